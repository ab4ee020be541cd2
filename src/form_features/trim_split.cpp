// Trim Body starts the host's block command. Split Body asks for the target
// bodies and a tool, has the host split the bodies (each split its own undo
// step "Split Body"), and asks again until the user leaves; before the
// first split after loading it warns that the bodies lose their parameters.
#include "form_features/trim_split.h"

#include <algorithm>
#include <vector>

#include "feature_editing/instance_edit.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_select.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/topology_refs.h"
#include "hxmessages/messages.h"
#include "hxmodel/promote.h"
#include "hxmodel/split_body.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "sheet_editing/ui_feat_offset_menu.h"

namespace {

constexpr const char* kTitle = "Split Body";
constexpr const char* kTempMark = "create_menu for trim-split";
constexpr int kTargetList = 10003;
constexpr int kSplit = 1;

// Set once the user accepted the warning; never cleared while loaded.
struct SplitModule {
    int warning_accepted = 0;
};
SplitModule& split_module() {
    static SplitModule module;
    return module;
}

bool warning_accepted() {
    SplitModule& m = split_module();
    if (m.warning_accepted) return true;
    static const char* const lines[] = {"This operation removes parameters from all involved bodies.",
                                        "Drafting information in section views will also be lost.",
                                        "Do you want to continue?", "(This warning will not be repeated.)"};
    const MT_BUTTONS_t buttons{{{true, nullptr}, {false, nullptr}, {true, nullptr}}};
    if (mtWarningDialog(kTitle, lines, 4, false, &buttons) != -2) return false;
    m.warning_accepted = 1;
    return true;
}

int refusal_of(tag_t body) {
    if (PROM_is_object_a_promotion(body)) return TRIM_SPLIT_ERR_PROMOTION;
    if (PROM_is_base_body_of_prom(body)) return TRIM_SPLIT_ERR_BASE_OF_PROMOTION;
    return 0;
}

// Leaves the command with the Undo button unlocked, the temporary mark
// undone and the lists given back.
struct SplitPass {
    tag_t targets = NULL_TAG;
    int tool = 0, tool_list = 0, side = 0, response = 0;
    int temp_mark = 0;

    void drop_lists() {
        if (targets != NULL_TAG) KI_delist(targets);
        if (tool_list != 0) KI_delist(static_cast<tag_t>(tool_list));
        targets = NULL_TAG;
        tool_list = 0;
    }
    void back_out() {
        if (temp_mark != 0) CMERR_undo_and_delete_mark(&temp_mark, kTempMark);
        unlock_undo_button();
        drop_lists();
    }
};

void show_tool_failure() {
    const char* line = "Cannot create tool for trim";
    mtErrorDialog("Trim Body", &line, 1, false, nullptr);
}

// Answers false when the command ends.
bool split_once(SplitPass& p) {
    int error = 0;
    lock_undo_button();
    UI_FEAT__select_target_bodies(kSplit, &p.targets, &error);
    if (error != 0) {
        // The command ends here; the Undo button must not stay locked.
        unlock_undo_button();
        return false;
    }
    if (p.temp_mark == 0) CMERR_set_temp_undo_mark(&p.temp_mark, kTempMark);
    lock_undo_button();
    try {
        define_solid_amputation(0, kSplit, static_cast<int>(p.targets), &p.tool, &p.tool_list, &p.side, &p.response);
    } catch (const Norvik::Error::Exception& e) {
        if (e.askCode() == 0) {
            p.back_out();
            throw;
        }
        show_tool_failure();
        p.back_out();
        return false;
    }
    if (p.response == 1 || p.response == 2) {
        p.back_out();
        return false;
    }
    mtStatusAreaImmediate("Performing Split Operation");
    const int mark = CMERR_set_undo_mark(kTitle);
    int count = 0;
    tag_t* bodies = nullptr;
    ui_split_solid(p.targets, static_cast<tag_t>(p.tool), static_cast<tag_t>(p.tool_list), &error, &count, &bodies);
    SM_free(bodies);
    mtClearStatusArea();
    p.drop_lists();
    if (error == 0) {
        const char* line = "Parameters have been deleted from resulting bodies";
        mtInformationDialog(kTitle, &line, 1, false, nullptr);
        UNDO_QJ_delete_mark(p.temp_mark, kTempMark);
        p.temp_mark = 0;
        return true;
    }
    if (UNDO_QJ_ask_mark_exist(mark, kTitle)) UNDO_QJ_delete_to_mark(mark, kTitle);
    unlock_undo_button();
    CMERR_undo_and_delete_mark(&p.temp_mark, kTempMark);
    CMERR_print_error(error);
    return false;
}

// The pick callback of the target selection: the Undo lock of every
// selection, and a note of what is picked, so that a way out can let go of
// the picks' highlight even when the host cannot hand out their list.
int note_pick(QJUI_selection_s* selection, tag_t object, logical selected, void* user_data) {
    auto& picked = *static_cast<std::vector<tag_t>*>(user_data);
    if (selected)
        picked.push_back(object);
    else
        picked.erase(std::remove(picked.begin(), picked.end(), object), picked.end());
    return UI_FEAT_lock_undo_cb(selection, object, selected, nullptr);
}

}  // namespace

void UI_FEAT__select_target_bodies(int, tag_t* list, int* error) {
    *list = NULL_TAG;
    *error = 0;
    int solids = 0, targets = 0;
    BREF_ask_num_of_top_targets(CONTEXT_ask_work_part(), &solids, &targets);
    if (solids == 0 && targets == 0) {
        *error = TRIM_SPLIT_ERR_NO_TARGET;
        CMERR_print_error(*error);
        return;
    }
    static constexpr int kSolidBodies[1][3] = {{ENTITY_TYPE_SOLID, 0, 0}};
    QJUI_selection_s selection{};
    std::vector<tag_t> picked;
    // Without its pick callback the command could not let go of the picks'
    // highlight on a way out: a refused set-up selects nothing.
    if (const int status = SEL_set_defaults(&selection, 20, 0, nullptr, &note_pick, &picked); status != 0) {
        *error = status;
        CMERR_print_error(*error);
        return;
    }
    SEL_enable_filter_triples(&selection, 1, kSolidBodies);
    const int response = SEL_select_multiple("Select target bodies", kTitle, 0, nullptr, &selection);
    SEL_list_p chosen = nullptr;
    // Until the choice is complete, a way out (a refusal, a host error, one
    // asking for the list too) lets go of the chosen bodies' highlight and
    // of the list.
    bool complete = false;
    brevel::ScopeExit release([&] {
        if (complete) return;
        if (response == 3 || response == 5)
            for (tag_t object : picked) DSS_HILT_unhighlight_object(object);
        if (chosen) SEL_free_list(chosen);
        if (*list != NULL_TAG) KI_delist(*list);
        *list = NULL_TAG;
    });
    chosen = SEL_ask_list(&selection);
    if (response != 3 && response != 5) {
        *error = TRIM_SPLIT_ERR_NO_TARGET;
        release.end();
        return;
    }
    if (chosen == nullptr && !picked.empty()) {
        // Bodies were picked but the host could not hand out their list.
        *error = TRIM_SPLIT_ERR_NO_TARGET;
        CMERR_print_error(*error);
        release.end();
        return;
    }
    KI_crlist(kTargetList, list);
    // The bodies taken out of the host's records in one pass, before the
    // host calls of each body touch other memory.
    std::vector<tag_t> bodies;
    if (chosen)
        for (int i = 0; i < chosen->count; ++i) bodies.push_back(chosen->objects[i].object);
    // The list is this choice's own: what it holds is what was appended.
    int listed = 0;
    for (const tag_t body : bodies) {
        *error = refusal_of(body);
        if (*error != 0) {
            CMERR_print_error(*error);
            release.end();
            return;
        }
        const tag_t kernel = ES_solid_ask_keldon_tag(body);
        if (KI_pttgli(*list, listed + 1, 1, &kernel) == 0) ++listed;
        BREF_set_current_bref(BREF_ask_bref_of_target(kernel));
    }
    mtStatusAreaImmediate("Target Body Defined");
    complete = true;
    SEL_free_list(chosen, true);
}

void UI_FEAT_trim_menu() {
    brevel::HelpContext help("DSN_trim_body_feature");
    UIFW_create_command("Norvik::ModlFeatureUI::TrimBody2", nullptr, nullptr);
}

void UI_FEAT_split_menu() {
    brevel::HelpContext help("DSN_split_body_feature");
    if (!warning_accepted()) return;
    lock_undo_button();
    SplitPass pass;
    try {
        while (split_once(pass)) {
        }
    } catch (...) {
        // A host error leaving the command: what it began ends, then the
        // error goes on to the host.
        try {
            pass.back_out();
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        throw;
    }
}
