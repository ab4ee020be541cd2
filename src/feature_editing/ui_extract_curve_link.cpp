// Link To New Part of the linked-curve edit (see ui_extract_curve_link.h).
#include "feature_editing/ui_extract_curve_link.h"

#include <vector>

#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/vesko_display.h"

namespace brevel::linked_geometry {
namespace {

// Puts the part of a new curve source on screen beside the feature's part, and later takes that
// display down again. link_to_new_part saves the work occurrence, work part and root part in the
// dialog's record before it builds the temporary assembly, and restore_display reads them back
// from there. The split layout is held in a file-level pointer instead of the record, so only one
// edit can own a layout at a time.
constexpr const char* kLinkSource = "ui_extract_curve_link";

// The split layout of the running edit: made with the layout, freed when it
// is restored.
UI_split_screen_layout_data_s* split_layout = nullptr;

// Copies the host's array into a vector and frees it here, so callers own nothing of the host's. A
// null array or a count of zero or less gives an empty vector.
std::vector<tag_t> occurrences_in(tag_t assembly, tag_t part) {
    tag_t* occurrences = nullptr;
    const int count = OCC_ask_occs_of_part_in_assy(assembly, part, &occurrences);
    std::vector<tag_t> out(occurrences, occurrences + (occurrences && count > 0 ? count : 0));
    SM_free(occurrences);
    return out;
}

void split_screen(tag_t feature, tag_t feature_part, tag_t chosen) {
    split_layout = static_cast<UI_split_screen_layout_data_s*>(SM_alloc(sizeof(UI_split_screen_layout_data_s)));
    if (split_layout == nullptr) return;
    *split_layout = UI_split_screen_layout_data_s{};
    // Asked after the temporary assembly call, so that both parts are looked up under the root
    // that call left; running this earlier would search the previous root.
    const tag_t root = CONTEXT_ask_root_part();
    const std::vector<tag_t> feature_occs = occurrences_in(root, feature_part);
    const std::vector<tag_t> chosen_occs = occurrences_in(root, chosen);
    // Without an occurrence of both parts there is nothing to pair, so the screen stays unsplit
    // and no error is raised.
    if (feature_occs.empty() || chosen_occs.empty()) return;
    split_layout->feature = feature;
    split_layout->part = chosen;
    split_layout->feature_occurrence = feature_occs.front();
    split_layout->part_occurrence = chosen_occs.front();
    UI_VESKO__create_layout(split_layout);
}

// Sets the displayed part first, then the work context within it: the saved occurrence if there
// was one, otherwise the plain work part.
void restore_work_context(const UI_EXTRACT_parms_data_s& r) {
    PART_set_display_part(r.saved_root_part);
    if (r.saved_work_occurrence != NULL_TAG) {
        PART_load_status_t status{};
        brevel::ScopeExit free_status([&status] { PART_free_load_status(&status); });
        JA_PART_set_work_component_with_options(r.saved_work_occurrence, 0, 0, &status);
    } else {
        CONTEXT_set_work_part_quiet(r.saved_work_part);
    }
}

}  // namespace

bool link_to_new_part(UI_EXTRACT_parms_data_s& r) {
    char* file_name = nullptr;
    tag_t chosen = NULL_TAG;
    void* intent = nullptr;
    // Captures by reference, so it frees what the chooser stores later, on cancel, success or a
    // raised error alike.
    brevel::ScopeExit free_choice([&file_name, &intent] {
        SM_free(file_name);
        SM_free(intent);
    });
    // Any answer but 2 leaves before the record is touched.
    if (MENU_select_part_filename("Choose part for new source geometry", &file_name, &chosen, &intent) != 2) return false;
    r.context_changed = false;
    r.temporary_assembly = NULL_TAG;
    r.saved_work_occurrence = CONTEXT_ask_work_occ();
    r.saved_work_part = CONTEXT_ask_work_part();
    r.saved_root_part = CONTEXT_ask_root_part();
    const tag_t feature_part = PART_ask_part_of_object(r.feature->Tag());
    const tag_t parts[2] = {feature_part, chosen};
    tag_t assembly = NULL_TAG;
    logical changed = false;
    const int code = UI_VESKO__create_temp_display_assy("reparent", PART_ask_units(feature_part), 2, parts, true,
                                                        &assembly, &changed);
    // Recorded before the code is checked, so that restore_display can still undo a partly
    // completed switch after the raise.
    r.temporary_assembly = assembly;
    r.context_changed = changed != 0;
    if (code != 0) ERROR_raise(kLinkSource, __LINE__, code, "Unexpected error while creating temporary assembly");
    split_screen(r.feature->Tag(), feature_part, chosen);
    return true;
}

// Each step clears its own state before calling the host, so a second call does nothing. The
// assembly is closed last, after the saved parts are displayed again.
void restore_display(UI_EXTRACT_parms_data_s& r) {
    const auto restore_layout = [] {
        if (split_layout == nullptr) return;
        UI_split_screen_layout_data_s* held = split_layout;
        split_layout = nullptr;
        brevel::ScopeExit free_layout([held] { SM_free(held); });
        UI_VESKO__restore_layout(held);
    };
    const auto restore_context = [&r] {
        if (!r.context_changed) return;
        r.context_changed = false;
        restore_work_context(r);
    };
    const auto close_assembly = [&r] {
        if (r.temporary_assembly == NULL_TAG) return;
        const tag_t assembly = r.temporary_assembly;
        r.temporary_assembly = NULL_TAG;
        base_Part_Close(assembly, 0, 1);
    };
    brevel::end_all(restore_layout, restore_context, close_assembly);
}

// Turns a caught exception into its host code by rethrowing it and noting the message. It relies
// on rethrow_as_host to throw, as no value is returned after the handler.
int exception_code(std::exception_ptr caught, const char* source, int line) {
    try {
        brevel::rethrow_as_host(caught, source, line);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(source, line, "exception %d while editing the extracted curve: %s", e.askCode(), e.what());
        return e.askCode();
    }
}

}  // namespace brevel::linked_geometry
