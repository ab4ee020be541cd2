// The Styled Sweep dialog: its items built from tables, the dialog-created
// set-up, the answers that end it (OK, Apply, Cancel) and the callbacks of
// its option items.
#include <cstdio>
#include <iterator>

#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "hxsteps/edited_list.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

// The host's item codes of this dialog where the toolkit's names differ.
constexpr int kOptionMenu = 8;
// Radio boxes are used for the shape control method, the two rebuild types and the body type; the
// other single-choice options use kOptionMenu.
constexpr int kRadioBox = 9;
// STYSWEEP_UI_create_dialog picks between these by the session's mode: 0 creates, and any other
// mode takes the edit code.
constexpr int kCreateDialog = 5633, kEditDialog = 5634;
constexpr int kAccelerator = 2048;
// A further answer of the host that ends the dialog as OK does.
constexpr int kHostOkResponse = 30;

// Valid just for callbacks registered with the session as their client. The value rows and the
// tolerance texts register their own records instead, so casting their client here would read the
// wrong type.
STYSWEEP_UI_data_t* session(void* client) { return static_cast<STYSWEEP_UI_data_t*>(client); }

// ---- tables ----------------------------------------------------------------------------

const char* const kTypes[] = {"1 Guide", "1 Guide, 1 Touch", "1 Guide, 1 Orientation", "2 Guides"};
// Positions match STYSWEEP_UI_STEP_SECTION (0) and STYSWEEP_UI_STEP_GUIDE (1), because
// step_changed hands the picked position straight to the step logic. The spine and scale steps
// have no button here; they start from toggles of their own.
const char* const kSteps[] = {"Section String", "Guide String"};
const char* const kStepBitmaps[] = {"section_string_lc.bmp", "guide_string_lc.bmp"};
const char* const kTransitions[] = {"Linear", "Cubic", "Blend"};
// Same order as the STYSWEEP_UI_FIX_ codes: the position is stored as the setting, so reordering
// the labels would change its meaning.
const char* const kFixedStrings[] = {"Guide", "Section", "Guide & Section"};
// Same order as the orientation codes, from STYSWEEP_TRANSLATE (0) to STYSWEEP_ARC_LENGTH (4). The
// item is bound directly to settings.orientation, so no translation table stands between label and
// code.
const char* const kOrientations[] = {"Translate", "Keep Angle", "Make Normal", "User Defined", "Arc Length"};
const char* const kReferences[] = {"To Guide", "To Spine Curve", "To Spine Vector"};
// Same order as STYSWEEP_PIVOT, STYSWEEP_ROTATION, STYSWEEP_SCALING and STYSWEEP_PARTIAL;
// kMethodBitmaps runs parallel to it and needs the same number of entries.
const char* const kMethods[] = {"Pivot Point Positioning", "Rotation", "Scaling", "Partial Sweeping"};
const char* const kMethodBitmaps[] = {"move_lc.bmp", "rt_port_rotate_vector_lc.bmp", "scale_profile_lc.bmp",
                                      "limits_lc.bmp"};
const char* const kScaleMethods[] = {"Uniform", "Non-Uniform", "Scale Curve"};
// rebuild_type_changed tests these positions as plain numbers: 1 is Manual and 2 is Advanced.
const char* const kRebuilds[] = {"None", "Manual", "##25Advanced"};
const char* const kRebuildBitmaps[] = {"none_lc.bmp", "rebuild_manual_lc.bmp", "rebuild_automatic_lc.bmp"};
const char* const kBodyTypes[] = {"Solid", "Surface"};
// UI_DIRR_add_menu is given the length of this list as the literal 13, so adding or removing a
// method means changing that call too.
constexpr int kVectorMethods[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 19};

// Group start items, in the order of the settings' group flags.
constexpr int kGroups[STYSWEEP_UI_GROUP_COUNT] = {1, 4, 6, 21, 34, 36, 44, 52, 65, 80, 81, 100, 104};
// Parallel to kGroups: label g titles the group that starts at item kGroups[g], and its open state
// is kept in group_expanded[g].
const char* const kGroupLabels[STYSWEEP_UI_GROUP_COUNT] = {
    "Sweeping Type", "Selection Steps", "Details", "Sweeping Attributes", "Shape Control",
    "Pivot Point Positioning", "Rotation", "Scaling", "Partial Sweeping", "Settings", "Rebuild", "Body Type",
    "Preview"};
// Begin and end items nest like brackets. Settings opens at 80 and closes at 103, with Rebuild (81
// to 99) and Body Type (100 to 102) inside it; moving an item across one of these numbers moves it
// to another group.
constexpr int kGroupEnds[] = {3, 19, 20, 33, 43, 51, 64, 68, 78, 79, 99, 102, 103, 106};

// The value rows: first item, label, range, whether the scale is adaptive.
struct RowDef {
    // A row takes consecutive items from here: first + 1 is the scale, which reports changes and
    // drags, and first + 2 is the text, which reports activation.
    int first;
    const char* label;
    double min, max;
    int adaptive;
    // Gives the address of the settings field the row edits. The table can then be constant while
    // the settings record is supplied when the dialog is built.
    double* (*bound)(STYSWEEP_UI_settings_t&);
};
// The four limit rows must stay last and in the order of settings.limits, because build_items
// finds them by counting back from the end of this table.
const RowDef kRowDefs[] = {
    {STYSWEEP_UI_ON_SECTION_ROW, "On Section", 0, 1, 0, [](STYSWEEP_UI_settings_t& s) { return &s.on_section; }},
    {STYSWEEP_UI_ON_GUIDE_ROW, "On Guide", 0, 1, 0, [](STYSWEEP_UI_settings_t& s) { return &s.on_guide; }},
    {STYSWEEP_UI_ANGLE_ROW, "Angle", -180, 180, 1, [](STYSWEEP_UI_settings_t& s) { return &s.angle; }},
    {STYSWEEP_UI_ROTATION_POSITION_ROW, "Position", 0, 1, 0,
     [](STYSWEEP_UI_settings_t& s) { return &s.rotation_position; }},
    {STYSWEEP_UI_VALUE_ROW, "Value", 0.1, 100, 1, [](STYSWEEP_UI_settings_t& s) { return &s.scale_value; }},
    {STYSWEEP_UI_CONTROL_ROW, "Control", -100, 100, 1, [](STYSWEEP_UI_settings_t& s) { return &s.scale_control; }},
    {STYSWEEP_UI_SCALE_POSITION_ROW, "Position", 0, 1, 0,
     [](STYSWEEP_UI_settings_t& s) { return &s.scale_position; }},
    {STYSWEEP_UI_U_START_ROW, "U Start", 0, 1, 0, [](STYSWEEP_UI_settings_t& s) { return &s.limits[0]; }},
    {STYSWEEP_UI_U_END_ROW, "U End", 0, 1, 0, [](STYSWEEP_UI_settings_t& s) { return &s.limits[1]; }},
    {STYSWEEP_UI_V_START_ROW, "V Start", 0, 1, 0, [](STYSWEEP_UI_settings_t& s) { return &s.limits[2]; }},
    {STYSWEEP_UI_V_END_ROW, "V End", 0, 1, 0, [](STYSWEEP_UI_settings_t& s) { return &s.limits[3]; }},
};
constexpr int kRowCount = std::size(kRowDefs);

// A tolerance text item: the host's record it is bound to, and whose it is.
struct ToleranceItem {
    // The text item's value points at this record's text buffer, so the record has to stay in
    // place while the dialog runs.
    STYSWEEP_UI_expression_value_t record;
    // The whole ToleranceItem is the callback's client, so it carries the session along with the
    // item number.
    STYSWEEP_UI_data_t* session;
    int item;
};

// What one run of the dialog keeps on the stack of STYSWEEP_UI_create_dialog.
struct DialogFrame {
    // The items hold pointers to other members of this frame (selection, rows, texts, spin
    // options), so the frame must not be copied or moved once build_items has filled it.
    MT_item_s items[STYSWEEP_UI_DIALOG_ITEM_COUNT];
    // Each row is the client of its own scale and text callbacks; the last four are also reachable
    // through settings.limit_items while the frame lives.
    STYSWEEP_UI_value_row_t rows[kRowCount];
    STYSWEEP_UI_expression_value_t row_texts[kRowCount];
    ToleranceItem tolerances[3];
    QJUI_selection_s selection;
    // One record serves both degree fields of each direction and the other serves the segment
    // fields; the items keep just the address.
    MT_spin_options_s degree_spin, segment_spin;
    int nav_options[4];
    // The steps item is bound to this copy and not to settings.selection_step, so what the dialog
    // writes for the item does not land in the kept settings.
    int selection_step;
    MT_attributes_s attributes;
};

// ---- item callbacks --------------------------------------------------------------------

int group_toggled(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // One callback serves all the groups: the item number of the event is looked up in kGroups to
    // find the flag to store. A number that matches no group changes nothing.
    for (int g = 0; g < STYSWEEP_UI_GROUP_COUNT; ++g)
        if (kGroups[g] == value->item_index) session(client)->settings->group_expanded[g] = value->integer;
    return 1;
}

// The picked position is the sweep type itself: "2 Guides" arrives as 3, which is STYSWEEP_2G.
int type_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI__type_changed(session(client), value->integer);
    return 1;
}
int fixed_string_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI__fixed_string_changed(session(client), value->integer);
    return 1;
}
int orientation_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI__orientation_changed(session(client), value->integer);
    return 1;
}
int method_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI__method_changed(session(client), value->integer);
    return 1;
}
// The new value has to be stored before the preview is updated. The false argument says that the
// change did not come from a handle.
int transition_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    session(client)->settings->transition = value->integer;
    STYSWEEP_UI_update_preview(session(client), false);
    return 1;
}
int alternate_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYSWEEP_UI_data_t* data = session(client);
    // Toggles between 0 and 1; a stored value other than 1 becomes 1.
    data->settings->alternate_solution = data->settings->alternate_solution == 1 ? 0 : 1;
    STYSWEEP_UI_update_preview(data, false);
    return 1;
}
// The steps item: after a completed string (the in-step flag set) the
// current step runs again with refresh; a click of the user runs the clicked step.
int step_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI_data_t* data = session(client);
    // The answer is ignored here, unlike in ok_pressed: changing the step goes on whether or not a
    // handle was selected.
    STYSWEEP_UI__deselect_handle(data);
    mtDeselectAllListItems(dialog, STYSWEEP_UI_GUIDE_LIST_ITEM);
    mtDeselectAllListItems(dialog, STYSWEEP_UI_SECTION_LIST_ITEM);
    // A zeroed record carries integer 0, which switches a toggle off. The same record serves both
    // toggles, with just the item number changed between them.
    QJUI_value_cb_s off{};
    for (int item : {STYSWEEP_UI_SPINE_CURVE_ITEM, STYSWEEP_UI_SCALE_CURVE_ITEM}) {
        off.item_index = item;
        mtSetItemValue(dialog, item, &off);
    }
    // Setting the items above changes what is on screen; the settings are cleared as well so that
    // both agree that neither the spine nor the scale curve is being picked.
    data->settings->spine_curve_step = data->settings->scale_curve_toggle = 0;
    // While the flag is set, the step in the event is ignored in favour of current_step. For
    // example, if the session has moved on to step 1 and the event still carries 0, step 1 runs.
    if (data->in_step)
        STYSWEEP_UI__set_step(data, data->current_step, true);
    else
        STYSWEEP_UI__set_step(data, value->integer, false);
    // Cleared here so that the next event of this item counts as a click of the user.
    data->in_step = false;
    return 1;
}
int list_picked(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // Both lists share this callback; an item other than the guide list is taken to be the section
    // list, so a third list would need its own case.
    const int kind = value->item_index == STYSWEEP_UI_GUIDE_LIST_ITEM ? STYSWEEP_UI_GUIDE_STRING
                                                                       : STYSWEEP_UI_SECTION_STRING;
    STYSWEEP_UI__pick_list_entry(session(client), kind, value->integer);
    return 1;
}
// The list buttons act on the entry selected in either list (a section
// before a guide: Reverse String asks the section list first).
int list_button(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI_data_t* data = session(client);
    for (int kind : {STYSWEEP_UI_SECTION_STRING, STYSWEEP_UI_GUIDE_STRING}) {
        MT_list_query_s q{};
        const int list = kind == STYSWEEP_UI_GUIDE_STRING ? STYSWEEP_UI_GUIDE_LIST_ITEM : STYSWEEP_UI_SECTION_LIST_ITEM;
        // A list that cannot be queried is treated like one with nothing selected, and the other
        // list is still tried.
        if (mtQueryList(dialog, list, &q) != 0) continue;
        // Just the first selected entry counts. Its 0-based position is copied out before the
        // query is freed, as the selected array belongs to the query.
        const int p = q.selected_count > 0 ? q.selected[0] : -1;
        mtFreeListQuery(&q);
        if (p < 0) continue;
        switch (value->item_index) {
        case STYSWEEP_UI_UP_ITEM: STYSWEEP_UI__move_string(data, kind, p, true); break;
        case STYSWEEP_UI_DOWN_ITEM: STYSWEEP_UI__move_string(data, kind, p, false); break;
        case STYSWEEP_UI_REMOVE_ITEM: STYSWEEP_UI__remove_string(data, kind, p); break;
        // Reverse String is the default case, so a further button registered with this callback
        // would reverse the string unless it gets a case of its own.
        default: STYSWEEP_UI__reverse_string(data, kind, p); break;
        }
        // Leaving after the first list with a selection keeps one press to one string. With
        // entries selected in both lists, the section is the one acted on.
        return 1;
    }
    // With no entry selected in either list, the press does nothing.
    return 1;
}
// The session takes the new reference first and the layout follows, so the orientation items are
// arranged from the state the change leaves behind.
int reference_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI__reference_changed(session(client), value->integer);
    STYSWEEP_UI__layout_orientation_items(dialog, session(client));
    return 1;
}
int hinge_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI__hinge_changed(session(client), value->integer != 0);
    return 1;
}
int spine_curve_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI__spine_curve_changed(session(client), value->integer != 0);
    return 1;
}
// As with the reference, the session is changed before the layout, which then arranges the shape
// control items for the new method.
int scale_method_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI__scale_method_changed(session(client), value->integer);
    STYSWEEP_UI__layout_shape_control(dialog, session(client));
    return 1;
}
int scale_curve_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI__scale_curve_changed(session(client), value->integer != 0);
    return 1;
}
int vector_method_used(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI__vector_method_used(session(client), value);
    return 1;
}

// Items 82 and 88: a rebuild type shows its degree item (Manual) or its row (Advanced).
int rebuild_type_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI_data_t* data = session(client);
    // Section and guide share this callback. Section uses index 0 of the rebuild arrays and guide
    // index 1, the same order build_items uses when it binds the items.
    const bool section = value->item_index == STYSWEEP_UI_SECTION_REBUILD_ITEM;
    // Without a rebuild record there is nowhere to store the type, but the items below still
    // follow the choice.
    if (data->rebuild) data->rebuild->rebuild_type[section ? 0 : 1] = value->integer;
    // The two visibility calls exclude each other, and None hides both. Choosing Advanced (2) for
    // the guide hides item 89, its degree, and shows the row that starts at item 90.
    mtChangeItemVisibility(dialog, section ? STYSWEEP_UI_SECTION_DEGREE_ITEM : STYSWEEP_UI_GUIDE_DEGREE_ITEM,
                           value->integer == 1);
    mtChangeItemVisibility(dialog, section ? STYSWEEP_UI_SECTION_ADVANCED_ROW : STYSWEEP_UI_GUIDE_ADVANCED_ROW,
                           value->integer == 2);
    STYSWEEP_UI_update_preview(data, false);
    return 1;
}

// The degree and segment fields: clamped to their spin range and shown clamped.
int spin_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI_data_t* data = session(client);
    const int item = value->item_index;
    const bool segments = item == 86 || item == 92;
    // These limits repeat the ones given to the spin options in build_items; a change to one place
    // needs the same change in the other.
    const int lo = segments ? 1 : 2, hi = segments ? 1000 : 24;
    int* bound = nullptr;
    // Items 83 to 86 belong to the section (index 0) and 89 to 92 to the guide (index 1), matching
    // base plus offset in build_items. Item 92 falls to the default, so another field must be
    // given its own case before it may use this callback.
    if (REBUILD_data_s* r = data->rebuild) {
        switch (item) {
        case 83: bound = &r->degree[0]; break;
        case 85: bound = &r->max_degree[0]; break;
        case 86: bound = &r->max_segments[0]; break;
        case 89: bound = &r->degree[1]; break;
        case 91: bound = &r->max_degree[1]; break;
        default: bound = &r->max_segments[1]; break;
        }
    }
    // A degree of 30 becomes 24 and a degree of 1 becomes 2; a segment count of 0 becomes 1.
    // Values inside the range pass unchanged.
    const int clamped = value->integer < lo ? lo : value->integer > hi ? hi : value->integer;
    if (bound) *bound = clamped;
    // The field is rewritten just when clamping changed the number, so that the dialog shows the
    // value the rebuild record holds.
    if (clamped != value->integer) {
        QJUI_value_cb_s shown{};
        shown.item_index = item;
        shown.integer = clamped;
        mtSetItemValue(dialog, item, &shown);
    }
    STYSWEEP_UI_update_preview(data, false);
    return 1;
}

// Declared ahead because build_items registers it, while its body comes after build_items.
int tolerance_entered(DLG_cb_data_s*, void* client, QJUI_value_cb_s*);

int body_type_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI_data_t* data = session(client);
    // The old preview is ended without keeping its feature, and before the new type is stored.
    // Picking the type already set leaves the running preview alone at this point.
    if (value->integer != data->settings->body_type) STYSWEEP_UI_end_animation(data, false);
    data->settings->body_type = value->integer;
    STYSWEEP_UI_update_preview(data, false);
    return 1;
}
int preview_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    session(client)->settings->preview = value->integer;
    STYSWEEP_UI_update_preview(session(client), false);
    return 1;
}

// The dialog asks about one item at a time. The rule is computed from the session on each
// question, so no sensitivity state has to be kept up to date here.
int sensitivity_asked(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return STYSWEEP_UI__item_sensitive(session(client), value->item_index) ? 1 : 0;
}
int visibility_asked(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return STYSWEEP_UI__item_visible(session(client), value->item_index) ? 1 : 0;
}

// ---- OK and Apply ----------------------------------------------------------------------

// Up to the apply; true when the feature was made.
bool apply(DLG_cb_data_s* dialog, STYSWEEP_UI_data_t* data) {
    // Runs before anything below reads the settings, because the apply works from the session's
    // records and not from the dialog items.
    MT_update_dialog_data(dialog);
    UI_SC_disable_collectors(data->selection);
    // The string being collected has a section of its own, and both the string and its section may
    // be absent, so each is tested first.
    if (data->spare && data->spare->section) UI_SC_disable_section(data->spare->section);
    // Must come before the apply, which is to work with checked tolerances.
    STYSWEEP_UI__check_tolerances(data);
    // Zero means success. On failure the caller answers 0 and skips finish_feature, so the session
    // is neither cleaned nor reset.
    if (STYSWEEP_UI_apply_stysweep(data) != 0) return false;
    return true;
}

// Called after a successful apply: the true argument keeps the feature while the animation ends.
// The model update runs just for a new feature (mode 0), not for an edit or a redefinition.
void finish_feature(STYSWEEP_UI_data_t* data) {
    STYSWEEP_UI_end_animation(data, true);
    DSS_TEMP_erase_temp_display(0);
    if (data->mode == 0) UPDATE_do_update_no_message();
}

int ok_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYSWEEP_UI_data_t* data = session(client);
    // When a handle was still selected, this press ends there and answers 0 without applying; a
    // further OK then goes on to make the feature.
    if (STYSWEEP_UI__deselect_handle(data)) return 0;
    if (!apply(dialog, data)) return 0;
    finish_feature(data);
    // Comes last, since finish_feature still needs the session. The session record and its
    // settings pointer must stay readable even after this, because the scope guard in
    // STYSWEEP_UI_create_dialog uses both once the dialog returns.
    STYSWEEP_UI_clean_client_data(data);
    return 1;
}

int apply_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYSWEEP_UI_data_t* data = session(client);
    if (!apply(dialog, data)) return 0;
    // The lists are emptied after the apply has succeeded, so a failed apply leaves the user's
    // entries on screen.
    mtDeleteAllListItems(dialog, STYSWEEP_UI_GUIDE_LIST_ITEM);
    mtDeleteAllListItems(dialog, STYSWEEP_UI_SECTION_LIST_ITEM);
    finish_feature(data);
    // Apply starts another sweep in the same dialog: the session is reset with a new undo mark,
    // and the step logic then runs with refresh. The step is read after the reset, so it is the
    // one the reset left.
    STYSWEEP_UI_reset_client_data(data, true);
    STYSWEEP_UI__set_step(data, data->current_step, true);
    STYSWEEP_UI__set_result_state(data, false);
    return 1;
}

int dialog_created(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYSWEEP_UI_data_t* data = session(client);
    STYSWEEP_UI_settings_t& s = *data->settings;
    // Stored first because the calls below are given the session and may reach the dialog through
    // it.
    data->dialog = dialog;
    // The direction frame was made by build_items, before the dialog existed, so it learns of its
    // dialog here.
    UI_DIRR_set_dialog_data(static_cast<UI_DIRR_frame_s*>(data->vector_frame), dialog);
    // An edit or redefinition starts with strings of the existing feature to show; a new sweep has
    // none yet.
    if (data->mode != 0) STYSWEEP_UI__show_all_strings(data);
    STYSWEEP_UI__register_gestures(data);
    STYSWEEP_UI__set_step(data, data->current_step, true);
    // The adaptive rows need their scale window fitted to the starting value. The item is the
    // row's first plus one, and the ranges repeat those in kRowDefs, so the two must be changed
    // together.
    STYSWEEP_UI__adapt_scale_window(dialog, STYSWEEP_UI_ANGLE_ROW + 1, -180, 180, s.angle);
    STYSWEEP_UI__adapt_scale_window(dialog, STYSWEEP_UI_VALUE_ROW + 1, 0.1, 100, s.scale_value);
    STYSWEEP_UI__adapt_scale_window(dialog, STYSWEEP_UI_CONTROL_ROW + 1, -100, 100, s.scale_control);
    STYSWEEP_UI__update_partial_limits(data);
    STYSWEEP_UI__update_type_options(data, false);
    STYSWEEP_UI__layout_shape_control(dialog, data);
    STYSWEEP_UI__layout_orientation_items(dialog, data);
    // The accelerator's answer is also the answer of this callback.
    return MT_add_dialog_accelerator(dialog, kAccelerator);
}

// ---- building --------------------------------------------------------------------------

void choice(MT_item_s* item, int kind, int* value, const char* label, int count, const char* const* labels,
            const char* const* bitmaps = nullptr) {
    // Initializing comes first because it resets the item. The value pointer is kept, not read
    // once, so it must point to storage that outlives the dialog run.
    MT_initialize_item(item);
    item->kind = kind;
    item->value = value;
    item->label = label;
    item->choice_count = count;
    item->choices = labels;
    item->choice_bitmaps = bitmaps;
}

// Sets no value: a caller that binds one does so after this call, since initializing the item
// again would drop it.
void plain(MT_item_s* item, int kind, const char* label = nullptr, const char* bitmap = nullptr) {
    MT_initialize_item(item);
    item->kind = kind;
    item->label = label;
    item->bitmap = bitmap;
}

void text_item(MT_item_s* item, const char* label, STYSWEEP_UI_expression_value_t* record, const char* text) {
    *record = STYSWEEP_UI_expression_value_t{};
    record->format = -1;
    // A text longer than the record's buffer is cut to fit and still ends with a null; a null text
    // leaves the buffer empty.
    if (text) std::snprintf(record->text, sizeof record->text, "%s", text);
    plain(item, MT_TEXT_ITEM, label);
    item->value = record->text;
    item->text_size = STYSWEEP_UI_VALUE_TEXT_SIZE;
}

// Binds each item to the session's settings, its rebuild record or the frame, and registers the
// callbacks. The session's selection must already point at the frame's, and the frame must stay
// where it is afterwards.
void build_items(DialogFrame& f, STYSWEEP_UI_data_t* data) {
    STYSWEEP_UI_settings_t& s = *data->settings;
    MT_item_s* it = f.items;
    // Initializes the whole array first, so that item numbers not filled below still hold a valid
    // item.
    for (int i = 0; i < STYSWEEP_UI_DIALOG_ITEM_COUNT; ++i) MT_initialize_item(&it[i]);
    const auto V = MT_REASON_VALUE_CHANGED;

    plain(&it[0], MT_SELECTION_ITEM);
    it[0].value = &f.selection;
    for (int g = 0; g < STYSWEEP_UI_GROUP_COUNT; ++g) {
        plain(&it[kGroups[g]], MT_TITLED_GROUP_BEGIN_ITEM, kGroupLabels[g]);
        it[kGroups[g]].value = &s.group_expanded[g];
        brevel::add_item_callback(it[kGroups[g]], V, group_toggled, data);
    }
    for (int end : kGroupEnds) plain(&it[end], MT_TITLED_GROUP_END_ITEM);

    choice(&it[STYSWEEP_UI_TYPE_ITEM], kOptionMenu, &s.sweep_type, "Number of Guides", 4, kTypes);
    brevel::add_item_callback(it[STYSWEEP_UI_TYPE_ITEM], V, type_changed, data);

    // Copied before the steps item is bound, so the dialog opens on the remembered step.
    f.selection_step = s.selection_step;
    choice(&it[STYSWEEP_UI_STEPS_ITEM], MT_BITMAP_CHOICE_ITEM, &f.selection_step, "", 2, kSteps, kStepBitmaps);
    brevel::add_item_callback(it[STYSWEEP_UI_STEPS_ITEM], V, step_changed, data);
    plain(&it[7], MT_LABEL_ITEM, "Guides");
    plain(&it[15], MT_LABEL_ITEM, "Sections");
    for (int frame : {8, 16}) plain(&it[frame], MT_FRAME_BEGIN_ITEM);
    for (int frame : {10, 18}) plain(&it[frame], MT_FRAME_END_ITEM);
    for (int list : {STYSWEEP_UI_GUIDE_LIST_ITEM, STYSWEEP_UI_SECTION_LIST_ITEM}) {
        plain(&it[list], MT_LIST_ITEM);
        // The two texts have the same type, but the item's value is untyped, hence the casts.
        it[list].value = list == STYSWEEP_UI_GUIDE_LIST_ITEM ? static_cast<void*>(s.guide_list_text)
                                                              : static_cast<void*>(s.section_list_text);
        brevel::add_item_callback(it[list], MT_REASON_VALUE_CHANGED, list_picked, data);
    }
    const struct {
        int item;
        const char* label;
        const char* bitmap;
    } buttons[] = {{STYSWEEP_UI_UP_ITEM, "Up", "arrowup.bmp"},
                   {STYSWEEP_UI_DOWN_ITEM, "Down", "arrowdown.bmp"},
                   {STYSWEEP_UI_REMOVE_ITEM, "Remove String", "delete.bmp"},
                   {STYSWEEP_UI_REVERSE_ITEM, "Reverse String", "reverse_direction_lc.bmp"}};
    for (const auto& b : buttons) {
        plain(&it[b.item], MT_BUTTON_ITEM, b.label, b.bitmap);
        brevel::add_item_callback(it[b.item], MT_REASON_ACTIVATE, list_button, data);
    }

    choice(&it[STYSWEEP_UI_TRANSITION_ITEM], kOptionMenu, &s.transition, "Transition Control", 3, kTransitions);
    brevel::add_item_callback(it[STYSWEEP_UI_TRANSITION_ITEM], V, transition_changed, data);
    choice(&it[STYSWEEP_UI_FIXED_STRING_ITEM], kOptionMenu, &s.fixed_string, "Fixed String", 3, kFixedStrings);
    brevel::add_item_callback(it[STYSWEEP_UI_FIXED_STRING_ITEM], V, fixed_string_changed, data);
    choice(&it[STYSWEEP_UI_ORIENTATION_ITEM], kOptionMenu, &s.orientation, "Section Orientation", 5, kOrientations);
    brevel::add_item_callback(it[STYSWEEP_UI_ORIENTATION_ITEM], V, orientation_changed, data);
    choice(&it[STYSWEEP_UI_REFERENCE_ITEM], kOptionMenu, &s.reference, "Reference", 3, kReferences);
    brevel::add_item_callback(it[STYSWEEP_UI_REFERENCE_ITEM], V, reference_changed, data);
    plain(&it[STYSWEEP_UI_HINGE_ITEM], MT_TOGGLE_ITEM, "Specify Hinge Vector");
    it[STYSWEEP_UI_HINGE_ITEM].value = &s.hinge;
    brevel::add_item_callback(it[STYSWEEP_UI_HINGE_ITEM], V, hinge_changed, data);
    plain(&it[STYSWEEP_UI_SPINE_LABEL_ITEM], MT_LABEL_ITEM, "Select Curve");
    plain(&it[STYSWEEP_UI_SPINE_CURVE_ITEM], MT_TOGGLE_ITEM, "Select Curve", "select_curve_lc.bmp");
    it[STYSWEEP_UI_SPINE_CURVE_ITEM].value = &s.spine_curve_step;
    brevel::add_item_callback(it[STYSWEEP_UI_SPINE_CURVE_ITEM], V, spine_curve_changed, data);
    plain(&it[STYSWEEP_UI_VECTOR_LABEL_ITEM], MT_LABEL_ITEM, "Specify Spine Vector");

    // The options live in the session and not in a local variable, because the menu is given their
    // address and uses them while the dialog runs.
    UI_DIRR_init_options(&data->vector_options);
    std::snprintf(data->vector_options.cue, sizeof data->vector_options.cue, "%s", "Define spine vector");
    data->vector_options.client_data = data;
    data->vector_options.reverse_allowed = 1;
    UI_DIRR_frame_s* frame = nullptr;
    // The whole item array is passed with the number of the item to fill. The callback is added
    // after this call so that filling the item cannot drop it.
    UI_DIRR_add_menu(STYSWEEP_UI_VECTOR_METHOD_ITEM, it, nullptr, 13, kVectorMethods, "", &data->vector_options,
                     &frame);
    // Kept for dialog_created, which attaches the dialog to it, and for the scope guard, which
    // frees it.
    data->vector_frame = frame;
    brevel::add_item_callback(it[STYSWEEP_UI_VECTOR_METHOD_ITEM], V, vector_method_used, data);

    plain(&it[STYSWEEP_UI_ALTERNATE_LABEL_ITEM], MT_LABEL_ITEM, "Show Alternate Solution");
    plain(&it[STYSWEEP_UI_ALTERNATE_ITEM], MT_BUTTON_ITEM, "Show Alternate Solution", "cycle_solutions_lc.bmp");
    brevel::add_item_callback(it[STYSWEEP_UI_ALTERNATE_ITEM], MT_REASON_ACTIVATE, alternate_pressed, data);

    choice(&it[STYSWEEP_UI_METHOD_ITEM], kRadioBox, &s.shape_control, "", 4, kMethods, kMethodBitmaps);
    brevel::add_item_callback(it[STYSWEEP_UI_METHOD_ITEM], V, method_changed, data);
    choice(&it[STYSWEEP_UI_SCALE_METHOD_ITEM], kOptionMenu, &s.scale_method, "Method", 3, kScaleMethods);
    brevel::add_item_callback(it[STYSWEEP_UI_SCALE_METHOD_ITEM], V, scale_method_changed, data);
    plain(&it[STYSWEEP_UI_SCALE_CURVE_ITEM], MT_TOGGLE_ITEM, "Scale Curve", "select_curve_lc.bmp");
    it[STYSWEEP_UI_SCALE_CURVE_ITEM].value = &s.scale_curve_toggle;
    brevel::add_item_callback(it[STYSWEEP_UI_SCALE_CURVE_ITEM], V, scale_curve_changed, data);

    // Row r takes its range, label and settings field from kRowDefs[r]. The row's items are made
    // before their callbacks are added, and those callbacks receive the row, not the session, as
    // their client.
    for (int r = 0; r < kRowCount; ++r) {
        const RowDef& d = kRowDefs[r];
        STYSWEEP_UI_value_row_t* row = &f.rows[r];
        STYSWEEP_UI__init_value_row(row, d.adaptive, d.label, it, &f.row_texts[r], d.first, d.first + 1, d.first + 2,
                                    d.bound(s), d.min, d.max, 0.01, STYSWEEP_UI__value_row_cb, data);
        STYSWEEP_UI__add_value_row_items(row);
        brevel::add_item_callback(it[d.first + 1], MT_REASON_VALUE_CHANGED, STYSWEEP_UI__value_row_scale_cb, row);
        brevel::add_item_callback(it[d.first + 1], MT_REASON_DRAGGED, STYSWEEP_UI__value_row_scale_cb, row);
        brevel::add_item_callback(it[d.first + 2], MT_REASON_ACTIVATE, STYSWEEP_UI__value_row_text_cb, row);
    }
    // With 11 rows, k from 0 to 3 picks rows 7 to 10: U start, U end, V start, V end. These
    // pointers lead into the stack frame, so the scope guard clears them when the dialog ends.
    for (int k = 0; k < 4; ++k) s.limit_items[k] = &f.rows[kRowCount - 4 + k];

    // May be null; the rebuild items are then still built, but with no value bound to them.
    REBUILD_data_s* rebuild = data->rebuild;
    MT_init_spin_options_extended(&f.degree_spin, 2, 24, 1, 0);
    MT_init_spin_options_extended(&f.segment_spin, 1, 1000, 1, 0);
    for (int b = 0; b < 2; ++b) {
        // The section block starts at item 82 and the guide block at 88. Both have the same inner
        // layout, so one set of offsets serves both.
        const int base = b == 0 ? STYSWEEP_UI_SECTION_REBUILD_ITEM : STYSWEEP_UI_GUIDE_REBUILD_ITEM;
        choice(&it[base], kRadioBox, rebuild ? &rebuild->rebuild_type[b] : nullptr, b == 0 ? "Section" : "Guide", 3,
               kRebuilds, kRebuildBitmaps);
        brevel::add_item_callback(it[base], V, rebuild_type_changed, data);
        const struct {
            int offset;
            const char* label;
            int* value;
            const MT_spin_options_s* spin;
        } spins[] = {{1, "Degree", rebuild ? &rebuild->degree[b] : nullptr, &f.degree_spin},
                     {3, "Max degree", rebuild ? &rebuild->max_degree[b] : nullptr, &f.degree_spin},
                     {4, "Max segments", rebuild ? &rebuild->max_segments[b] : nullptr, &f.segment_spin}};
        for (const auto& sp : spins) {
            plain(&it[base + sp.offset], MT_INTEGER_ITEM, sp.label);
            it[base + sp.offset].value = sp.value;
            it[base + sp.offset].spin = sp.spin;
            brevel::add_item_callback(it[base + sp.offset], V, spin_changed, data);
        }
        // The Advanced row runs from offset 2 to offset 5 and holds the two maximum fields. For
        // the section that is items 84 to 87, with the maximum degree at 85 and the maximum
        // segments at 86.
        plain(&it[base + 2], MT_GROUP_BEGIN_ITEM);
        it[base + 2].integer_option = 1;
        plain(&it[base + 5], MT_GROUP_END_ITEM);
    }
    plain(&it[94], MT_GROUP_BEGIN_ITEM);
    it[94].integer_option = 3;
    const char* const tolerance_labels[3] = {"G0", "G1", "G2"};
    for (int t = 0; t < 3; ++t) {
        // Both the rebuild record and its text array may be missing; the field then starts empty.
        const char* text = rebuild && rebuild->tolerance_text ? rebuild->tolerance_text[t] : nullptr;
        f.tolerances[t].session = data;
        f.tolerances[t].item = STYSWEEP_UI_G0_ITEM + t;
        text_item(&it[STYSWEEP_UI_G0_ITEM + t], tolerance_labels[t], &f.tolerances[t].record, text);
        brevel::add_item_callback(it[STYSWEEP_UI_G0_ITEM + t], MT_REASON_ACTIVATE, tolerance_entered, &f.tolerances[t]);
    }
    plain(&it[98], MT_GROUP_END_ITEM);

    choice(&it[STYSWEEP_UI_BODY_TYPE_ITEM], kRadioBox, &s.body_type, "", 2, kBodyTypes);
    brevel::add_item_callback(it[STYSWEEP_UI_BODY_TYPE_ITEM], V, body_type_changed, data);
    plain(&it[STYSWEEP_UI_PREVIEW_ITEM], MT_TOGGLE_ITEM, "Preview");
    it[STYSWEEP_UI_PREVIEW_ITEM].value = &s.preview;
    brevel::add_item_callback(it[STYSWEEP_UI_PREVIEW_ITEM], V, preview_changed, data);

    // The items from 107 on carry callbacks for the dialog as a whole, not fields the user sees:
    // sensitivity, visibility, opening, Apply and OK. Item 109, the navigation buttons, is the
    // exception.
    brevel::callback_item(it[107], MT_SENSITIVITY_CB_ITEM, sensitivity_asked, data);
    brevel::callback_item(it[108], MT_VISIBILITY_CB_ITEM, visibility_asked, data);
    f.nav_options[0] = f.nav_options[1] = f.nav_options[2] = 0;
    f.nav_options[3] = 1;
    plain(&it[109], MT_NAV_BUTTONS_ITEM);
    it[109].value = f.nav_options;
    brevel::callback_item(it[110], MT_OPEN_CB_ITEM, dialog_created, data);
    brevel::callback_item(it[111], MT_APPLY_CB_ITEM, apply_pressed, data);
    brevel::callback_item(it[112], MT_OK_CB_ITEM, ok_pressed, data);

    // Static visibility the rules give before the dialog asks them.
    for (int i = 0; i < STYSWEEP_UI_DIALOG_ITEM_COUNT; ++i)
        if (!STYSWEEP_UI__item_visible(data, i) && (i == STYSWEEP_UI_G2_ITEM || i >= 100)) it[i].hidden = true;
}

// The client is the ToleranceItem of the field, which supplies the session, the item number and
// the bound record together.
int tolerance_entered(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* t = static_cast<ToleranceItem*>(client);
    return STYSWEEP_UI__tolerance_entered(t->session, t->item, &t->record);
}

}  // namespace

void STYSWEEP_UI_create_dialog(STYSWEEP_UI_data_t* data, int* result) {
    // Declared outside the loop, so it runs when the function is left, after the last frame and
    // its rows are gone.
    brevel::ScopeExit forget([] { STYSWEEP_UI__forget_value_rows(); });
    *result = 0;
    // A result of 0 is not an answer: the dialog is built again from the session's current
    // settings, with a new frame each time round.
    while (*result == 0) {
        DialogFrame f{};
        // Whatever way the dialog ends, its frame and selection go with it.
        brevel::ScopeExit end_frame([data] {
            // The guard is declared after the frame, so it runs while the frame still exists. It
            // frees the direction frame and clears each session pointer into the stack before that
            // memory goes away.
            if (data->vector_frame) UI_DIRR_free(static_cast<UI_DIRR_frame_s*>(data->vector_frame));
            data->vector_frame = nullptr;
            data->dialog = nullptr;
            data->selection = nullptr;
            if (data->sc_data) data->sc_data->selection = nullptr;
            for (void*& row : data->settings->limit_items) row = nullptr;
        });
        // The selection is set up and stored in the session and its collector data before
        // build_items binds it to item 0.
        GIT_init_context(&f.selection, data);
        data->selection = &f.selection;
        if (data->sc_data) data->sc_data->selection = &f.selection;
        build_items(f, data);
        MT_init_attributes(&f.attributes, data->mode != 0 ? kEditDialog : kCreateDialog);
        if (data->mode != 0) f.attributes.edit_flag = 3;
        *result = mtDialogExtended("Select guide string", "Styled Sweep", STYSWEEP_UI_DIALOG_ITEM_COUNT, f.items,
                                   &f.attributes);
    }
    // Cancel and Back both undo the session. This happens after the loop, when the session's
    // dialog and selection pointers are already null, so the cancelling code must not rely on
    // them.
    if (*result == MT_CANCEL_RESPONSE || *result == MT_BACK_RESPONSE) {
        UI_SC_disable_collectors(nullptr);
        STYSWEEP_UI__cancel_session(data);
    } else if (*result != MT_OK_RESPONSE && *result != kHostOkResponse) {
        // OK, Apply and Cancel are the only ways out of this dialog.
        ERROR_assertion_failed(__FILE__, __LINE__, "a Styled Sweep dialog ends by OK or Cancel");
    }
    // Runs for each outcome, including a cancelled or unexpected one.
    EDITED_LIST_refresh(0);
}

void STYSWEEP_UI__run_dialog(STYSWEEP_UI_data_t* data, int* result) { STYSWEEP_UI_create_dialog(data, result); }
