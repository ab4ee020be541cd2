// The parameter dialog of the Through Curves menu: patch type, alignment,
// closed in V and V degree, the fitting tolerance, the end constraints with
// their direction and the Simple construction; and the tolerance field's
// callback, which the ruled menu's dialog shares.
#include <cstdio>
#include <cstring>

#include "earlier_release/surfaces/skin_cre_commands.h"
#include "earlier_release/surfaces/skin_cre_frame.h"
#include "earlier_release/surfaces/skin_cre_menu.h"
#include "earlier_release/surfaces/skin_cre_tables.h"
#include "frame/item_builders.h"
#include "hxdialog/mt.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_edit.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

// Shows the parameter dialog again and again until its values are accepted or the user leaves it,
// and only on acceptance hands the whole set back. The enumerators are positions in the item
// array; the numbers left out belong to separators and labels. A ThruDialog record holds the
// values and items of one call, while a static record keeps the alignment, Simple and constraint
// state that the callbacks need. Callbacks only adjust which items can be used and write status
// messages; the deciding checks come after OK. Simple travels to and from the caller as an offset
// of 10 on the patch type.
enum ThruItem : int {
    PATCH = 0,
    ALIGNMENT = 1,
    CLOSED_IN_V = 3,
    V_DEGREE = 4,
    TOLERANCE = 6,
    FIRST_CONSTRAINT = 9,
    LAST_CONSTRAINT = 11,
    DIRECTION = 12,
    SIMPLE = 14,
    ITEM_COUNT = 15,
};

// Position of Multiple in kPatchLabels. It is the one patch type for which Closed in V and V
// Degree can be edited.
constexpr int kMultiple = 1;
[[maybe_unused]] constexpr int kMatchString = 2;

constexpr const char* kPatchLabels[] = {"Single", "Multiple", "Match String"};
constexpr const char* kDirectionLabels[] = {"Not Specified", "Isoparametric", "Normal"};

// What the dialog remembers between runs, and what its callbacks share
// while it is up.
struct ThruDialogMemory {
    // A position in SKIN_menu_alignments, not a stored code: position 2 is By Points, whose code
    // is 6. SKIN_menu_alignment_code converts it.
    int alignment_index = 0;
    int simple = 0;
    // The tolerance the caller passed in, given back when exact fitting is accepted or the dialog
    // is left while the fit word is 1.
    double saved_tolerance = 0;
    // A copy of the two constraint choices for the callbacks, which are registered without client
    // data and so cannot reach the ThruDialog.
    int constraints[2] = {0, 0};
    // Points into the ThruDialog on the stack, so it is valid only while the dialog call runs and
    // is cleared at its end.
    int* v_degree = nullptr;
};
ThruDialogMemory& memory() {
    static ThruDialogMemory m;
    return m;
}

// The dialog's values and items for one showing.
struct ThruDialog {
    int patch = 0;
    int closed = 0;
    int v_degree = 0;
    // The text the user edits. It may be an expression, so it becomes a number only after OK.
    char tolerance[SKIN_TEXT_SIZE] = {};
    int constraints[2] = {0, 0};
    int direction = 0;
    int alignment_code = 1;  // the code the tolerance callback judges by
    // Client data of the patch type callback; it has to live as long as the dialog is up.
    SKIN_thru_patch_items patch_items{};
    const char* patch_labels[3] = {};
    const char* alignment_labels[SKIN_MENU_ALIGNMENTS] = {};
    const char* constraint_labels[3] = {};
    const char* direction_labels[3] = {};
    // The items are bound by address to the members above and to the static memory, so this record
    // must stay in place while the dialog is shown.
    MT_item_s items[ITEM_COUNT];
};

bool either_constraint() { return memory().constraints[0] != 0 || memory().constraints[1] != 0; }

// Called before every showing, not just the first, because the sensitivities depend on the patch
// type and alignment, which a refused showing may have changed.
void build_items(ThruDialog& d) {
    ThruDialogMemory& m = memory();
    for (int i = 0; i < 3; ++i) {
        d.patch_labels[i] = nat110(kPatchLabels[i]);
        d.constraint_labels[i] = nat110(SKIN_menu_constraint_labels[i]);
        d.direction_labels[i] = nat110(kDirectionLabels[i]);
    }
    // The labels keep the table's order, so the option index the dialog returns can be looked up
    // directly for its code.
    for (int i = 0; i < SKIN_MENU_ALIGNMENTS; ++i) d.alignment_labels[i] = nat110(SKIN_menu_alignments[i].label);
    MT_item_s* it = d.items;
    for (int i = 0; i < ITEM_COUNT; ++i) MT_initialize_item(&it[i]);
    const bool spline_points = d.alignment_code == SKIN_ALIGN_SPLINE_POINTS;
    const bool multiple = d.patch == kMultiple;
    mtVaAddItems(MT_OPTION_MENU_ITEM, &it[PATCH], &d.patch, nat110("Patch Type"), 3, d.patch_labels, 0);
    // Bound to the static memory, so the chosen alignment is offered again the next time.
    mtVaAddItems(MT_OPTION_MENU_ITEM, &it[ALIGNMENT], &m.alignment_index, nat110("Alignment"), SKIN_MENU_ALIGNMENTS,
                 d.alignment_labels, 0);
    mtVaAddItems(MT_SEPARATOR_ITEM, &it[2], 0);
    mtVaAddItems(MT_TOGGLE_ITEM, &it[CLOSED_IN_V], &d.closed, nat110("Closed in V"), 0);
    mtVaAddItems(MT_INTEGER_ITEM, &it[V_DEGREE], &d.v_degree, nat110("V Degree"), 0);
    mtVaAddItems(MT_SEPARATOR_ITEM, &it[5], 0);
    mtVaAddItems(MT_TEXT_ITEM, &it[TOLERANCE], d.tolerance, SKIN_TEXT_SIZE, nat110("Tolerance"), 0);
    mtVaAddItems(MT_SEPARATOR_ITEM, &it[7], 0);
    mtVaAddItems(MT_LABEL_ITEM, &it[8], nat110("First Section String"), 0);
    // The item writes to the record, while its callback updates the copy in memory(); the
    // direction item's sensitivity follows the copy.
    mtVaAddItems(MT_OPTION_MENU_ITEM, &it[FIRST_CONSTRAINT], &d.constraints[0], "", 3, d.constraint_labels, 0);
    mtVaAddItems(MT_LABEL_ITEM, &it[10], nat110("Last Section String"), 0);
    mtVaAddItems(MT_OPTION_MENU_ITEM, &it[LAST_CONSTRAINT], &d.constraints[1], "", 3, d.constraint_labels, 0);
    mtVaAddItems(MT_OPTION_MENU_ITEM, &it[DIRECTION], &d.direction, nat110("Direction"), 3, d.direction_labels, 0);
    mtVaAddItems(MT_SEPARATOR_ITEM, &it[13], 0);
    mtVaAddItems(MT_TOGGLE_ITEM, &it[SIMPLE], &m.simple, nat110("Simple"), 0);
    it[CLOSED_IN_V].insensitive = it[V_DEGREE].insensitive = !multiple;
    // Spline Points takes no tolerance, constraints or Simple, and SKIN_ask_thru_curve_data clears
    // these on OK, so the items are closed to match.
    it[TOLERANCE].insensitive = it[FIRST_CONSTRAINT].insensitive = it[LAST_CONSTRAINT].insensitive =
        it[SIMPLE].insensitive = spline_points;
    // A direction has meaning only when at least one end is constrained.
    it[DIRECTION].insensitive = !either_constraint();
    // Gives the patch type callback the degree to work on, the index that counts as Multiple, and
    // the two items that depend on it.
    d.patch_items = {&d.v_degree, kMultiple, CLOSED_IN_V, V_DEGREE};
    brevel::add_item_callback(it[PATCH], MT_REASON_ACTIVATE, &SKIN_thru_patch_type_cb, &d.patch_items);
    // This callback and the tolerance callback share one address: the first writes the new
    // alignment code there, the second reads it to judge the tolerance.
    brevel::add_item_callback(it[ALIGNMENT], MT_REASON_ACTIVATE, &SKIN_thru_alignment_changed_cb, &d.alignment_code);
    brevel::add_item_callback(it[TOLERANCE], MT_REASON_ACTIVATE, &SKIN_skin_tolerance_cb, &d.alignment_code);
    brevel::add_item_callback(it[FIRST_CONSTRAINT], MT_REASON_ACTIVATE, &SKIN_thru_first_constraint_cb, nullptr);
    brevel::add_item_callback(it[LAST_CONSTRAINT], MT_REASON_ACTIVATE, &SKIN_thru_last_constraint_cb, nullptr);
    brevel::add_item_callback(it[SIMPLE], MT_REASON_ACTIVATE, &SKIN_thru_simple_toggled_cb, nullptr);
}

// End 0 is the first section string and 1 the last. Setting one end back to No Constraint leaves
// Direction open as long as the other is still constrained. Without a value nothing changes.
int constraint_changed(DLG_cb_data_s* dialog, int end, const QJUI_value_cb_s* value) {
    if (value == nullptr) return 1;
    memory().constraints[end] = value->integer;
    mtChangeItemSensitivity(dialog, DIRECTION, either_constraint());
    return 1;
}

}  // namespace

int SKIN_thru_alignment_changed_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    if (value == nullptr) return 1;
    // The dialog reports a list position; position 6, for example, becomes code 7, Spline Points.
    const int code = SKIN_menu_alignment_code(value->integer);
    if (auto* shown = static_cast<int*>(client)) *shown = code;
    const bool sensitive = code != SKIN_ALIGN_SPLINE_POINTS;
    // The same four items that build_items closes for Spline Points, switched here at once while
    // the dialog is still up.
    for (const int item : {TOLERANCE, FIRST_CONSTRAINT, LAST_CONSTRAINT, SIMPLE})
        mtChangeItemSensitivity(dialog, item, sensitive);
    return 1;
}

int SKIN_thru_first_constraint_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    return constraint_changed(dialog, 0, value);
}

int SKIN_thru_last_constraint_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    return constraint_changed(dialog, 1, value);
}

int SKIN_thru_simple_toggled_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    // Any nonzero toggle value is stored as 1, so the flag can be tested and turned into the patch
    // offset in one way.
    if (value) memory().simple = value->integer != 0 ? 1 : 0;
    return 1;
}

// Evaluates the text as an expression in the work part. On failure it only reports; putting an
// earlier text back is left to the caller.
bool SKIN_menu_read_tolerance(const char* text, double* value) {
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value) == 0) return true;
    mtStatusArea(nat110("Invalid expression in tolerance, reset to default"));
    return false;
}

// The deciding check after OK. A value of 0 passes with Parameter or By Points and is refused with
// Arclength. Spline Points is not excused here, because the caller handles that alignment before
// asking.
bool SKIN_menu_tolerance_allowed(double value, int alignment) {
    if (value >= SKIN_MENU_MIN_TOLERANCE || SKIN_menu_allows_zero_tolerance(alignment, false)) return true;
    mtStatusArea(nat110("Invalid tolerance"));
    return false;
}

// Gives advice while the user types and refuses nothing: each path returns 1, and the result shows
// only in the status area. Without client data the value is judged as for Parameter alignment.
int SKIN_skin_tolerance_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    if (value == nullptr) return 1;
    const int code = client ? *static_cast<const int*>(client) : SKIN_ALIGN_PARAMETER;
    double tolerance = 0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text ? value->text : "", &tolerance) != 0) {
        mtStatusArea(nat110("Invalid expression in tolerance"));
        return 1;
    }
    // The order of the tests matters. With Distance, 0 stops at the first; a value the fit method
    // treats as exact is announced as such; other values of at least 1e-6 clear the message. What
    // remains is too small without being exact.
    if (tolerance < SKIN_MENU_MIN_TOLERANCE && !SKIN_menu_allows_zero_tolerance(code, true))
        mtStatusArea(nat110("Invalid tolerance"));
    else if (SKIN_ask_fit_method(tolerance, code) == 1)
        mtStatusArea(nat110("Exact fitting"));
    else if (tolerance >= SKIN_MENU_MIN_TOLERANCE)
        mtClearStatusArea();
    else
        mtStatusArea(nat110("Invalid tolerance"));
    return 1;
}

void SKIN_ask_thru_curve_data(int* patch, int* alignment, int* fit, int* closed_in_v, int* v_degree,
                              double tolerances[3], char* const texts[3], int constraints[2], int* direction, int*,
                              int* response) {
    // The answer is set to cancel before the other pointers are checked, so a call with a missing
    // argument reads as if the user had cancelled.
    if (response == nullptr) return;
    *response = SKIN_MENU_CANCEL;
    if (!patch || !alignment || !fit || !closed_in_v || !v_degree || !tolerances || !texts || !texts[0] ||
        !constraints || !direction)
        return;
    ThruDialogMemory& m = memory();
    ThruDialog d;
    d.patch = *patch;
    // A patch of 11 is shown as Multiple with Simple switched on.
    if (d.patch >= 10) {
        m.simple = 1;
        d.patch -= 10;
    }
    // Only a code of 0 returns the choice to the first entry; with other codes the remembered
    // position is shown. The range check keeps that position valid for the option menu.
    if (*alignment == 0) m.alignment_index = 0;
    if (m.alignment_index < 0 || m.alignment_index >= SKIN_MENU_ALIGNMENTS) m.alignment_index = 0;
    m.saved_tolerance = tolerances[0];
    char entry_text[SKIN_TEXT_SIZE];
    // Exact fitting is shown as a tolerance of 0, while saved_tolerance holds the real value so
    // that it is not lost.
    if (*fit == 1) {
        tolerances[0] = 0;
        std::snprintf(entry_text, sizeof entry_text, "0");
    } else {
        std::snprintf(entry_text, sizeof entry_text, "%s", texts[0]);
    }
    std::snprintf(d.tolerance, sizeof d.tolerance, "%s", entry_text);
    d.closed = *closed_in_v;
    d.v_degree = *v_degree;
    // The record and the callbacks' copy start out equal; otherwise Direction would open or close
    // by the constraints of an earlier run.
    d.constraints[0] = m.constraints[0] = constraints[0];
    d.constraints[1] = m.constraints[1] = constraints[1];
    d.direction = *direction;
    m.v_degree = &d.v_degree;
    // Goes round again only for an unreadable expression or a refused tolerance. Leaving the
    // dialog or an accepted OK ends it.
    for (;;) {
        d.alignment_code = SKIN_menu_alignment_code(m.alignment_index);
        build_items(d);
        const int result = mtDialogExtended(nat110("Specify parameters"), nat110("Through Curves"), ITEM_COUNT,
                                            d.items, nullptr);
        *response = result + SKIN_MENU_DIALOG_OFFSET;
        if (*response != SKIN_MENU_OK) break;
        double tolerance = 0;
        if (!SKIN_menu_read_tolerance(d.tolerance, &tolerance)) {
            // An unreadable text is replaced by the one the dialog opened with, whereas a
            // tolerance refused further down stays in the field to be corrected.
            std::snprintf(d.tolerance, sizeof d.tolerance, "%s", entry_text);
            continue;
        }
        // Read again because the alignment item may have changed the index since the code was
        // worked out for this showing.
        const int code = SKIN_menu_alignment_code(m.alignment_index);
        // Whatever the closed items still hold is cleared, so a Simple or constraint setting made
        // under another alignment is not handed back with Spline Points.
        if (code == SKIN_ALIGN_SPLINE_POINTS) {
            m.simple = 0;
            tolerance = 0;
            d.constraints[0] = d.constraints[1] = 0;
        } else if (!SKIN_menu_tolerance_allowed(tolerance, code)) {
            continue;
        }
        // Accepted: every value is handed back together.
        *alignment = code;
        *fit = SKIN_ask_fit_method(tolerance, code);
        // The fit method has already been asked with the small value, so the usable tolerance can
        // be put back now. Opening with 0.01 and entering 0 under By Points judges the fit by 0
        // but returns 0.01, as number and as text.
        if (tolerance < SKIN_MENU_MIN_TOLERANCE) {
            tolerance = m.saved_tolerance;
            EXP_format_value(tolerance, d.tolerance);
        }
        tolerances[0] = tolerance;
        // The caller's buffer must have room for SKIN_TEXT_SIZE characters.
        std::snprintf(texts[0], SKIN_TEXT_SIZE, "%s", d.tolerance);
        *patch = d.patch + (m.simple ? 10 : 0);
        *closed_in_v = d.closed;
        *v_degree = d.v_degree;
        constraints[0] = d.constraints[0];
        constraints[1] = d.constraints[1];
        *direction = d.direction;
        mtClearStatusArea();
        break;
    }
    m.v_degree = nullptr;
    // A refused or left dialog keeps the tolerance it was given.
    if (*response != SKIN_MENU_OK && *fit == 1) tolerances[0] = m.saved_tolerance;
}
