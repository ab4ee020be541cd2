// The parameter dialogs the earlier release's skin commands ask while they
// create a skin: the swept skin's alignment, fit and section location, the
// through-curves Patch Type option, and the faces the constrained ends of
// a through-curves or curve-mesh skin meet.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "earlier_release/surfaces/skin_cre_menu.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxfeature/cmerr.h"
#include "hxfeaturebuilders/builder.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/cmp_face_collector.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/skin_constr.h"

namespace {

constexpr int kBack = 1;
constexpr int kCancel = 2;
constexpr int kOk = 3;
// Added to a dialog's answer to get the codes above, so an answer of -4 comes out as 1, Back.
constexpr int kDialogOffset = 5;

// ---- swept parameters ------------------------------------------------------

// What the swept parameter dialog remembers for the host process.
struct SweptDialogMemory {
    int location = 0;        // 0 Ends of guides, 1 Anywhere along guides
    int preserve_shape = 0;  // the toggle
};
// The dialog items are given the addresses of these fields, so the record has to outlast each
// dialog call; after OK the choices are read back from here.
SweptDialogMemory& swept_memory() {
    static SweptDialogMemory memory;
    return memory;
}

// Radio buttons are numbered by their position in the caller's code list, not by code. With codes
// {1, 2, 6}, choice 2 is code 6 and shows "By Points". An unlisted code gets an empty label.
const char* alignment_label(int code) {
    switch (code) {
    case 1: return "Parameter";
    case 2: return "Arclength";
    case 6: return "By Points";
    default: return "";
    }
}

// Preserve Shape applies to the first and the third alignment choice only.
bool keeps_shape_choice(int choice) { return choice == 0 || choice == 2; }

constexpr const char* kLocations[2] = {"Ends of guides", "Anywhere along guides"};

// Holds the items for one showing of the dialog. It must live until the dialog returns, because
// the alignment callback receives the address of preserve_item.
struct SweptItems {
    MT_item_s items[4];
    int count = 0;
    // Depends on the layout: 2 when Section Location is shown, 1 when it is left out.
    int preserve_item = 0;
};

// Keeps the toggle in step with the radio box while the dialog is open: activating choice 1 greys
// Preserve Shape, activating 0 or 2 enables it again.
int swept_alignment_cb(DLG_cb_data_s* dialog, void* preserve_item, QJUI_value_cb_s* value) {
    if (value && preserve_item)
        mtChangeItemSensitivity(dialog, *static_cast<int*>(preserve_item), keeps_shape_choice(value->integer));
    return 1;
}

void build_swept_items(SweptItems& s, const std::vector<const char*>& labels, int* choice, bool with_location,
                       const char* const* location_labels, char* text, double* old_tolerance) {
    for (MT_item_s& item : s.items) MT_initialize_item(&item);
    SweptDialogMemory& memory = swept_memory();
    int next = 0;
    mtVaAddItems(MT_RADIO_BOX_ITEM, &s.items[next], choice, nat110("Alignment Method"),
                 static_cast<int>(labels.size()), labels.data(), 0);
    // Keeps hold of the alignment item while next moves on, as its callback is attached further
    // down.
    MT_item_s& alignment = s.items[next++];
    if (with_location)
        mtVaAddItems(MT_OPTION_MENU_ITEM, &s.items[next++], &memory.location, nat110("Section Location"), 2,
                     location_labels, 0);
    s.preserve_item = next;
    mtVaAddItems(MT_TOGGLE_ITEM, &s.items[next], &memory.preserve_shape, nat110("Preserve Shape"), 0);
    // Sets the starting state by the same test the callback uses, since the callback runs only
    // once the user activates an alignment.
    s.items[next++].insensitive = !keeps_shape_choice(*choice);
    mtVaAddItems(MT_TEXT_ITEM, &s.items[next], text, SKIN_TEXT_SIZE, nat110("Tolerance"), 0);
    brevel::add_item_callback(s.items[next++], MT_REASON_ACTIVATE, &SKIN_tolerance_item_cb, old_tolerance);
    brevel::add_item_callback(alignment, MT_REASON_ACTIVATE, &swept_alignment_cb, &s.preserve_item);
    s.count = next;
}

// The typed tolerance, refused with the dialog's messages.
bool accepted_tolerance(const char* text, double* value) {
    // A nonzero result means the text did not evaluate. Either refusal returns false, which makes
    // the caller show the dialog again.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value) != 0) {
        mtStatusArea(nat110("Invalid expression in tolerance"));
        return false;
    }
    return SKIN_check_tolerance_value(*value);
}

// ---- boundary constraint faces ---------------------------------------------

struct BoundaryQuestion {
    int count;
    const char* const* prompts;
};

constexpr const char* kThruCurvePrompts[2] = {"Specify constraint on first section string",
                                              "Specify constraint on last section string"};
constexpr const char* kCurveMeshPrompts[4] = {
    "Specify constraint on first primary string", "Specify constraint on last primary string",
    "Specify constraint on first cross string", "Specify constraint on last cross string"};

// Returns -1 when no earlier end is constrained, which the caller takes as Back from the first
// question. With {1, 0, 0, 1}, end 3 gives 0 and end 0 gives -1.
int previous_constrained(const int* constrained, int end) {
    for (int i = end - 1; i >= 0; --i)
        if (constrained[i]) return i;
    return -1;
}
// Passing -1 finds the first constrained end. The result is count when none is left, which stops
// the caller's loop.
int next_constrained(const int* constrained, int count, int end) {
    for (int i = end + 1; i < count; ++i)
        if (constrained[i]) return i;
    return count;
}

// The ends' collectors into one host block, in end order.
int hand_over(const std::vector<tag_t>& made, tag_t** collectors, int* counts) {
    const int total = static_cast<int>(std::count_if(made.begin(), made.end(), [](tag_t c) { return c != NULL_TAG; }));
    // With no collector made, the caller's null block and zero counts already are the answer, so
    // nothing is allocated.
    if (total == 0) return 0;
    auto* block = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(total)));
    if (block == nullptr) return CMP_ERR_NO_MEMORY;
    int k = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        // Made collectors {none, A, none, B} give counts {0, 1, 0, 1} and a block holding A, B.
        // The receiver uses the counts to tell which end each tag belongs to.
        counts[i] = made[i] != NULL_TAG ? 1 : 0;
        if (made[i] != NULL_TAG) block[k++] = made[i];
    }
    *collectors = block;
    return 0;
}

// Asks each constrained end for its faces. Back from an end asks the
// constrained end before it again (with its faces), Back from the first
// answers Back. The collectors the dialog made go again (with everything
// else the question changed) unless the question ends with OK.
void ask_boundary_faces(const BoundaryQuestion& q, const int* constrained, tag_t** collectors, int* counts,
                        int* response) {
    *collectors = nullptr;
    // Cleared before anything can fail, so each early return leaves a null block and zero counts.
    std::fill_n(counts, q.count, 0);
    int status = 0;
    // Set before the first dialog so that all the question creates lies after the mark and one
    // undo removes it.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, nullptr, &status);
    if (mark == 0) {
        cmerr(status);
        *response = kCancel;
        return;
    }
    // One slot for each end, constrained or not, so an end asked again after Back is given the
    // collector from its last OK.
    std::vector<tag_t> made(static_cast<std::size_t>(q.count), NULL_TAG);
    std::vector<tag_t> lit;  // collectors whose faces the dialog left highlighted
    bool keep = false;
    // Runs on each way out from here. The highlight goes first, while the collectors still exist;
    // the undo then removes them unless keep is set, and the mark is deleted last.
    brevel::ScopeExit end_question{[&] {
        brevel::end_all([&] { brevel::end_each(lit, [](tag_t c) { SKIN_CONSTR_unhighlight_collector(c); }); },
                        [&] { if (!keep) UNDO_QJ_undo_to_mark(mark, nullptr); },
                        [&] { UNDO_QJ_delete_mark(mark, nullptr); });
    }};
    UI_SC_data_s settings = SKIN_CONSTR_face_collector_settings(nullptr);
    *response = kOk;
    // With no constrained end the loop body never runs, and the response stays OK with no
    // collectors.
    for (int end = next_constrained(constrained, q.count, -1); end < q.count;) {
        tag_t collector = made[static_cast<std::size_t>(end)];
        // Asked again: the faces it held show as picked again, or not at all.
        if (const auto shown = std::find(lit.begin(), lit.end(), collector); shown != lit.end()) {
            lit.erase(shown);
            SKIN_CONSTR_unhighlight_collector(collector);
        }
        const int result =
            CMP_select_face_collector_dialog(nat110("Select Faces"), nat110(q.prompts[end]), &settings, &collector);
        if (result == MT_OK_RESPONSE) {
            // A collector is listed once only, so its highlight is also taken off once.
            if (collector != NULL_TAG && std::find(lit.begin(), lit.end(), collector) == lit.end())
                lit.push_back(collector);
            made[static_cast<std::size_t>(end)] = collector;
            end = next_constrained(constrained, q.count, end);
            continue;
        }
        if (result == MT_BACK_RESPONSE) {
            // With ends 0 and 3 constrained, Back at 3 asks end 0 again. Back at 0 finds no
            // earlier end and falls through to the code that answers Back and leaves.
            const int before = previous_constrained(constrained, end);
            if (before >= 0) {
                end = before;
                continue;
            }
        }
        *response = result + kDialogOffset;
        return;
    }
    // Done while keep is still false, so running out of memory here also undoes the collectors.
    if (const int error = hand_over(made, collectors, counts)) {
        cmerr(error);
        *response = kCancel;
        return;
    }
    // Set as the last act: from here on the collectors belong to the caller and the guard only
    // removes the highlight and the mark.
    keep = true;
}

}  // namespace

// Works on local copies of the choice and the tolerance text, and writes to the caller's values
// only after OK with an accepted tolerance. Back and Cancel therefore change nothing but the
// response.
void SKIN_ask_swept_data(int count, const int* codes, int* option, int* fit, double tolerances[3], char* const texts[3],
                         int* location, int* response) {
    if (response == nullptr) return;
    if (count <= 0 || codes == nullptr || option == nullptr || fit == nullptr || tolerances == nullptr ||
        texts == nullptr || texts[0] == nullptr || location == nullptr) {
        cmerr(JA_BUILDER_ERR_BAD_ARGUMENT);
        *response = kCancel;
        return;
    }
    std::vector<const char*> labels;
    for (int i = 0; i < count; ++i) labels.push_back(nat110(alignment_label(codes[i])));
    // An option outside the list starts the dialog on its first alignment instead of indexing past
    // codes.
    int choice = *option >= 0 && *option < count ? *option : 0;
    // The argument works both ways: 1 on entry asks for the Section Location item, and on OK it
    // receives the chosen location, or 0 when the item was not shown.
    const bool with_location = *location == 1;
    const char* location_labels[2] = {nat110(kLocations[0]), nat110(kLocations[1])};
    double old_tolerance = tolerances[0];
    char text[SKIN_TEXT_SIZE];
    // Filled once, before the loop, so a refused text is still in the field when the dialog comes
    // up again.
    std::snprintf(text, sizeof text, "%s", texts[0]);
    for (;;) {
        // The items are rebuilt for each showing from choice, text and the remembered settings.
        SweptItems s;
        build_swept_items(s, labels, &choice, with_location, location_labels, text, &old_tolerance);
        const int result = mtDialogExtended(nat110("Specify parameters"), nat110("Swept"), s.count, s.items, nullptr);
        *response = result + kDialogOffset;
        if (result != MT_OK_RESPONSE) return;
        double value = 0;
        if (!accepted_tolerance(text, &value)) continue;
        // Accepted: everything is written together.
        tolerances[0] = value;
        std::snprintf(texts[0], SKIN_TEXT_SIZE, "%s", text);
        *option = choice;
        *location = with_location ? swept_memory().location : 0;
        // The toggle may still be on from an earlier alignment. With choice 1 it is ignored here,
        // yet stays remembered for a later choice of 0 or 2.
        const bool preserve = keeps_shape_choice(choice) && swept_memory().preserve_shape != 0;
        *fit = SKIN_ask_fit_for_alignment(preserve, codes[choice]);
        return;
    }
}

int SKIN_thru_patch_type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    const auto* items = static_cast<const SKIN_thru_patch_items*>(client);
    if (items == nullptr || value == nullptr) return 1;
    const bool multiple = value->integer == items->multiple_choice;
    // Multiple needs a V degree, so a degree of 0 becomes 3; any other value is left as it is.
    if (multiple && items->v_degree && *items->v_degree == 0) {
        *items->v_degree = 3;
        // Changing the variable does not redraw the field, so the new degree is also sent to the
        // open dialog.
        QJUI_value_cb_s shown{};
        shown.item_index = items->v_degree_item;
        shown.integer = 3;
        mtSetItemValue(dialog, items->v_degree_item, &shown);
    }
    mtChangeItemSensitivity(dialog, items->closed_item, multiple);
    mtChangeItemSensitivity(dialog, items->v_degree_item, multiple);
    return 1;
}

void SKIN_ask_thru_curve_boundary(int closed_in_v, const int constrained[2], tag_t** collectors, int counts[2],
                                  int* response) {
    if (response == nullptr) return;
    if (constrained == nullptr || collectors == nullptr || counts == nullptr) {
        cmerr(JA_BUILDER_ERR_BAD_ARGUMENT);
        *response = kCancel;
        return;
    }
    *collectors = nullptr;
    counts[0] = counts[1] = 0;
    // A surface closed in V has no end strings to constrain. Answering Back returns the user to
    // the earlier question, with the outputs already cleared.
    if (closed_in_v == 1) {
        mtStatusArea(nat110("Tangency constraint not applied to v-closed surface"));
        *response = kBack;
        return;
    }
    ask_boundary_faces({2, kThruCurvePrompts}, constrained, collectors, counts, response);
}

// The four flags and counts follow the order of the prompts: first primary, last primary, first
// cross, last cross.
void SKIN_ask_curve_mesh_boundary(const int constrained[4], tag_t** collectors, int counts[4], int* response) {
    if (response == nullptr) return;
    if (constrained == nullptr || collectors == nullptr || counts == nullptr) {
        cmerr(JA_BUILDER_ERR_BAD_ARGUMENT);
        *response = kCancel;
        return;
    }
    ask_boundary_faces({4, kCurveMeshPrompts}, constrained, collectors, counts, response);
}
