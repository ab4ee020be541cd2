// Curve on surface: the "Curve on Surface" dialog. A three-page selector
// switches between Select Surface (move the curves to another face), Create
// Curve (draw more curves) and Edit Points (drag, insert, delete and lock
// defining points); below it the creation toggles, the point-editing items,
// the (U,V) read-out and the fit options. Item values live in the settings
// record, so every run starts with the user's last choices.
#include <iterator>

#include "curves/cos_ui.h"
#include "feature_editing/ui_util_do_nothing.h"
#include "frame/item_values.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdefaults/cd.h"
#include "hxdialog/git.h"
#include "hxdialog/git_tcb.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_bitmap.h"
#include "hxdialog/sel_scope.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxmodelgeom/crvanl.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"
#include "studio_curves/ui_update_dialog_data.h"

using Norvik::COS_list;

namespace {

constexpr const char* kTitle = "Curve On Surface";
constexpr const char* kHelpContext = "DSN_curve_on_surface";
constexpr const char* kCue = "Select a Face on which to draw";
// The value handed to SelectionScope in COS_run_dialog; the scope lasts only as long as the dialog
// is up.
constexpr int kDefaultScope = 1;
constexpr int kToleranceError = 671233;
constexpr int kNoDefaultAction = 1;  // COS_update_dialog_navigation's c: the default action is off

// Each value is a row's position in kItems and also the item number passed to the mtChange calls.
// A row added or removed in the middle moves every later number, so enum and table must change
// together. The missing numbers are rows the code never addresses by name, such as the separators
// at 1, 6 and 10.
enum Item : int {
    ITEM_MODE = 0,
    ITEM_SMOOTH = 2,
    ITEM_SINGLE_SEGMENTS = 3,
    ITEM_CLOSED_CURVE = 4,
    ITEM_INSERT_POINT = 5,
    ITEM_DELETE = 7,
    ITEM_LOCK = 8,
    ITEM_MICRO_POSITION = 9,
    ITEM_UV = 11,
    ITEM_OPTIONS = 12,
    // First of the block that More Options folds away. It runs from the separator at 13 to Switch
    // U/V Direction at 19 without gaps, and apply_options_visibility loops over it by number.
    ITEM_OPTIONS_FIRST = 13,
    ITEM_TOLERANCE = 14,
    ITEM_FIT_METHOD = 15,
    ITEM_MAX_DEGREE = 16,
    ITEM_MAX_SEGMENTS = 17,
    ITEM_OPTIONS_LAST = 19,
    ITEM_COUNT = 26,
};

// build_item stores the dialog data as client data on every row with a callback, so this cast is
// valid for any callback registered through the table.
COS_dlg_data_s* state(void* client) { return static_cast<COS_dlg_data_s*>(client); }

// The message call takes an array of lines and a count; the address of the one pointer serves as
// an array of length 1.
void show_error(const char* text) { mtErrorDialog(kTitle, &text, 1, false, nullptr); }

// --- Item callbacks -------------------------------------------------------

int mode_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int smooth_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int single_segments_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int closed_curve_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int refresh_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int delete_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int micro_step_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int options_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int tolerance_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int fit_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int max_degree_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int max_segments_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int reverse_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int switch_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int initialise_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int complete_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);

// --- The items, as data -----------------------------------------------------

const char* const kModes[] = {"Select Surface", "Create Curve", "Edit Points"};
const char* const kModeBitmaps[] = {"cos.zbm", "cos.zbm", "cos.zbm"};
const char* const kMicroSteps[] = {"0.1", "0.01", "0.001", "0.0001"};
const char* const kFitMethods[] = {"Cubic", "Quintic", "##13Advanced"};
const char* const kReverse[] = {"Reverse U", "Reverse V"};
// Runs parallel to the labels in kMicroSteps: the radio box gives back an index, and micro_step_cb
// looks the number up here. Both arrays need the same length and order.
constexpr double kMicroStepValues[] = {0.1, 0.01, 0.001, 0.0001};
// Used twice: as the limits of the spin field and as the range check in limit_changed, so a typed
// value and the arrows obey the same bounds. Degrees run from 3 to 24.
constexpr MT_spin_options_s kDegreeRange{3, 24, 1};
constexpr MT_spin_options_s kSegmentRange{1, 999, 1};

// What an item shows: a field of the settings record, the dialog's
// selection, its navigation array, or nothing.
enum class Bound { none, setting_int, setting_real, selection, navigation };

// One dialog item as constant data. The settings record is known only at run time, so a row names
// its field by a pointer to member, and build_item turns that into an address. int_field is read
// only for setting_int and real_field only for setting_real; the other one stays null.
struct ItemRow {
    int kind;
    const char* label;
    const char* bitmap;
    int choice_count;
    const char* const* choices;
    const char* const* choice_bitmaps;
    Bound bound;
    int COS_settings_s::*int_field;
    double COS_settings_s::*real_field;
    int COS_settings_s::*sensitivity;  // initial sensitivity, when it has one
    MT_callback_t callback;
    int reason;  // 0: a callback entry (the kind says when it runs)
};

constexpr int kChanged = MT_REASON_VALUE_CHANGED;
constexpr int kActivated = MT_REASON_ACTIVATE;
using S = COS_settings_s;

// Rows stand in the order of the Item numbers. The callbacks are declared ahead of the table
// because their bodies use the same item numbers and come later. The last six rows are not
// ordinary fields: they carry the open, close, OK and apply callbacks, the selection and the
// navigation buttons.
const ItemRow kItems[ITEM_COUNT] = {
    {MT_BITMAP_CHOICE_ITEM, "", "cos.zbm", 3, kModes, kModeBitmaps, Bound::setting_int, &S::mode_page, nullptr, nullptr, mode_cb, kActivated},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, nullptr, 0},
    {MT_TOGGLE_ITEM, "Smooth", nullptr, 0, nullptr, nullptr, Bound::setting_int, &S::smooth, nullptr, &S::smooth_sensitivity, smooth_cb, kChanged},
    {MT_TOGGLE_ITEM, "Single Segments", nullptr, 0, nullptr, nullptr, Bound::setting_int, &S::single_segments, nullptr, &S::single_segments_sensitivity, single_segments_cb, kChanged},
    {MT_TOGGLE_ITEM, "Closed Curve", nullptr, 0, nullptr, nullptr, Bound::setting_int, &S::closed_curve, nullptr, &S::closed_curve_sensitivity, closed_curve_cb, kChanged},
    {MT_TOGGLE_ITEM, "Insert Point", nullptr, 0, nullptr, nullptr, Bound::setting_int, &S::insert_point, nullptr, &S::insert_point_sensitivity, refresh_cb, kChanged},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, nullptr, 0},
    {MT_BUTTON_ITEM, "Delete", "delete", 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, delete_cb, kActivated},
    {MT_TOGGLE_ITEM, "Lock", "lock", 0, nullptr, nullptr, Bound::setting_int, &S::lock, nullptr, nullptr, UI_update_dialog_data_cb, kChanged},
    {MT_RADIO_BOX_ITEM, "Micro Position", nullptr, 4, kMicroSteps, nullptr, Bound::setting_int, &S::micro_position, nullptr, nullptr, micro_step_cb, kActivated},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, nullptr, 0},
    {MT_LABEL_ITEM, "(U,V) =", nullptr, 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, nullptr, 0},
    {MT_BUTTON_ITEM, "More Options", "options_more_small", 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, options_cb, kActivated},
    {MT_SEPARATOR_ITEM, nullptr, nullptr, 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, nullptr, 0},
    {MT_REAL_ITEM, "Distance Tolerance", nullptr, 0, nullptr, nullptr, Bound::setting_real, nullptr, &S::distance_tolerance, nullptr, tolerance_cb, kActivated},
    {MT_OPTION_MENU_ITEM, "Curve Fit Method", nullptr, 3, kFitMethods, nullptr, Bound::setting_int, &S::fit_method, nullptr, nullptr, fit_method_cb, kChanged},
    {MT_INTEGER_ITEM, "Max Degree", nullptr, 0, nullptr, nullptr, Bound::setting_int, &S::max_degree, nullptr, nullptr, max_degree_cb, kActivated},
    {MT_INTEGER_ITEM, "Max Segments", nullptr, 0, nullptr, nullptr, Bound::setting_int, &S::max_segments, nullptr, nullptr, max_segments_cb, kActivated},
    {MT_BUTTON_ROW_ITEM, "", nullptr, 2, kReverse, nullptr, Bound::setting_int, &S::reverse_uv, nullptr, nullptr, reverse_cb, kActivated},
    {MT_BUTTON_ITEM, "Switch U/V Direction", nullptr, 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, switch_cb, kActivated},
    {MT_OPEN_CB_ITEM, nullptr, nullptr, 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, initialise_cb, 0},
    {MT_CLOSE_CB_ITEM, nullptr, nullptr, 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, UI_UTIL_do_nothing, 0},
    {MT_OK_CB_ITEM, nullptr, nullptr, 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, ok_cb, 0},
    {MT_APPLY_CB_ITEM, nullptr, nullptr, 0, nullptr, nullptr, Bound::none, nullptr, nullptr, nullptr, complete_cb, 0},
    {MT_SELECTION_ITEM, "", nullptr, 0, nullptr, nullptr, Bound::selection, nullptr, nullptr, nullptr, nullptr, 0},
    {MT_NAV_BUTTONS_ITEM, nullptr, nullptr, 0, nullptr, nullptr, Bound::navigation, nullptr, nullptr, nullptr, nullptr, 0},
};

// Turns one table row into a host item. The item receives addresses, not copies, of the settings
// field, the selection or the navigation array, so all of these must outlive the dialog call that
// uses the items.
void build_item(const ItemRow& row, MT_item_s& item, COS_dlg_data_s* dlg, int* navigation,
                const MT_spin_options_s* degrees, const MT_spin_options_s* segments) {
    MT_initialize_item(&item);
    COS_settings_s& settings = *dlg->settings;
    item.kind = row.kind;
    item.label = row.label;
    item.bitmap = row.bitmap;
    item.choice_count = row.choice_count;
    item.choices = row.choices;
    item.choice_bitmaps = row.choice_bitmaps;
    switch (row.bound) {
    case Bound::setting_int: item.value = &(settings.*row.int_field); break;
    case Bound::setting_real: item.value = &(settings.*row.real_field); break;
    case Bound::selection: item.value = dlg->selection; break;
    case Bound::navigation: item.value = navigation; break;
    case Bound::none: break;
    }
    // Sets only the state at opening, with the sense reversed: a sensitivity of 0 gives
    // insensitive true. Later changes reach the screen through sync_sensitivities.
    if (row.sensitivity) item.insensitive = !(settings.*row.sensitivity);
    if (row.callback == nullptr) return;
    // A row with reason 0 is itself a callback entry, and its function goes directly into the
    // item. For any other row the function is listed under its reason, as the item's single
    // callback.
    if (row.reason == 0) {
        item.callback = row.callback;
        item.client_data = dlg;
    } else {
        item.callbacks[0] = MT_item_callback_s{row.reason, row.callback, dlg};
        item.callback_count = 1;
    }
    // The row is recognised by its address, so the caller has to pass the element of kItems
    // itself; a copy of the row would get no spin limits.
    if (&row == &kItems[ITEM_MAX_DEGREE]) item.spin = degrees;
    if (&row == &kItems[ITEM_MAX_SEGMENTS]) item.spin = segments;
}

// --- Shared steps ---------------------------------------------------------

void apply_options_visibility(DLG_cb_data_s* dialog, const COS_settings_s& settings) {
    const bool shown = !settings.options_hidden;
    for (int item = ITEM_OPTIONS_FIRST; item <= ITEM_OPTIONS_LAST; ++item) {
        bool visible = shown;
        // The two limits count only for the Advanced fit, choice 2. With the options unfolded and
        // Quintic chosen, items 13, 14, 15, 18 and 19 are shown while 16 and 17 stay hidden.
        if (item == ITEM_MAX_DEGREE || item == ITEM_MAX_SEGMENTS) visible = shown && settings.fit_method == 2;
        mtChangeItemVisibility(dialog, item, visible);
    }
}

// The settings hold the sensitivities, but the items took them over only once, when they were
// built. After a callback changes one of these four fields, this has to run for the user to see
// it.
void sync_sensitivities(DLG_cb_data_s* dialog, const COS_settings_s& s) {
    mtChangeItemSensitivity(dialog, ITEM_SMOOTH, s.smooth_sensitivity != 0);
    mtChangeItemSensitivity(dialog, ITEM_SINGLE_SEGMENTS, s.single_segments_sensitivity != 0);
    mtChangeItemSensitivity(dialog, ITEM_CLOSED_CURVE, s.closed_curve_sensitivity != 0);
    mtChangeItemSensitivity(dialog, ITEM_INSERT_POINT, s.insert_point_sensitivity != 0);
}

void refresh(DLG_cb_data_s* dialog, COS_dlg_data_s* dlg) {
    sync_sensitivities(dialog, *dlg->settings);
    MT_update_dialog_data(dialog);
}

// A creation run closes the feature being made: its curves become a feature
// under the run's mark (a failed creation is reported and rolled back to it).
void finish_created_feature(COS_dlg_data_s* dlg, logical finish) {
    // Processing comes first because it needs the working data that COS_close_feature ends. The
    // error is copied out between the two, so the code below does not depend on what closing does
    // to the record.
    COS_process_feature(dlg, finish);
    const int failure = dlg->creation_error;
    COS_close_feature(dlg);
    // COS_info_dialog reads this flag after the dialog has ended and does not release its
    // show_finished guard when it is set, even if the user then leaves with OK.
    if (failure != 0 && dlg->creation_run) dlg->creation_run->failed = true;
    if (failure != 0 && dlg->edit_mark) {
        CMERR_print_error(failure);
        UNDO_QJ_undo_to_mark(dlg->edit_mark, "Curve on Surface");
        UNDO_QJ_delete_mark(dlg->edit_mark, "Curve on Surface");
        // The zero tells the callers that no feature stands behind this mark: start_next_feature
        // then does not list it as finished, and COS_info_dialog does not add it at the end.
        dlg->edit_mark = 0;
    }
    dlg->creation_error = 0;
}

// A creation run goes back to Select Surface: the feature is made and the
// next one starts under a mark of its own.
void start_next_feature(COS_dlg_data_s* dlg) {
    // The order matters: the old feature is finished under the old mark, that mark is listed, and
    // only then does a new mark replace it. The new mark is set before COS_init_feature, so a
    // rollback to it also covers what the initialisation creates.
    finish_created_feature(dlg, true);
    // After a failed creation edit_mark is already 0 and nothing is listed.
    if (dlg->edit_mark && dlg->creation_run) dlg->creation_run->finished_marks.push_back(dlg->edit_mark);
    dlg->edit_mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Curve on Surface");
    COS_init_feature(dlg);
    // The reset's default tolerance would drop the one the dialog shows.
    dlg->distance_tolerance = dlg->settings->distance_tolerance;
    dlg->mode = COS_MODE_SELECT_SURFACE;
}

// Does the work of one page change while dlg->mode still holds the old page; mode_cb stores the
// new one afterwards. Each of the six pairs of different pages has its branch, and any other pair
// falls through without effect.
void leave_mode(COS_dlg_data_s* dlg, int from, int to) {
    const bool editing = dlg->editing != 0;
    // A mark the host could not delete stays known: closing the feature
    // deletes it at the latest.
    auto drop_add_mark = [dlg] {
        if (dlg->add_mark && UNDO_QJ_delete_mark(dlg->add_mark, "Add Curve on Surface") == 0) dlg->add_mark = 0;
    };
    if (from == COS_MODE_SELECT_SURFACE && to == COS_MODE_CREATE_CURVE) {
        // Only an edit run has curves to move to the newly picked face. In a creation run the last
        // return to Select Surface already made the earlier curves a feature, so the new face
        // starts with none.
        if (editing) COS_reparent_curves(dlg);
        COS_dlg_visible_objects(dlg, true);
    } else if (from == COS_MODE_CREATE_CURVE && to == COS_MODE_SELECT_SURFACE) {
        drop_add_mark();
        COS_dlg_visible_objects(dlg, false);
        if (!editing) start_next_feature(dlg);
    } else if (from == COS_MODE_CREATE_CURVE && to == COS_MODE_EDIT_POINTS) {
        drop_add_mark();
        // The added curves are handed over to editing before dragging is set up. The way back,
        // from Edit Points to Create Curve, undoes this in reverse: dragging ends first, then
        // COS_edit_to_add runs.
        COS_add_to_edit(dlg);
        COS_init_drag(dlg);
    } else if (from == COS_MODE_EDIT_POINTS && to == COS_MODE_CREATE_CURVE) {
        COS_end_drag(dlg);
        COS_edit_to_add(dlg);
    } else if (from == COS_MODE_EDIT_POINTS && to == COS_MODE_SELECT_SURFACE) {
        // Dragging stops before the handles it works on are deselected and hidden.
        // start_next_feature comes last because it closes the working data that these calls use.
        COS_end_drag(dlg);
        COS_deselect_unlock_handles(dlg);
        COS_display_handles(dlg, false);
        if (!editing) start_next_feature(dlg);
    } else if (from == COS_MODE_SELECT_SURFACE && to == COS_MODE_EDIT_POINTS) {
        COS_deselect_unlock_handles(dlg);
        if (editing) COS_reparent_curves(dlg);
        COS_init_drag(dlg);
        COS_display_handles(dlg, true);
    }
}

int mode_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    COS_dlg_data_s* dlg = state(client);
    const int page = value->integer;
    // Picking the current page again skips the transition. Otherwise a second click on Select
    // Surface during a creation run could not be told from a real return to it.
    if (page != dlg->mode) leave_mode(dlg, dlg->mode, page);
    // A page number outside the three leaves the mode as it was; leave_mode has no branch for such
    // a number either.
    if (page >= COS_MODE_SELECT_SURFACE && page <= COS_MODE_EDIT_POINTS) dlg->mode = page;
    MT_update_dialog_data(dialog);
    COS_update_dialog(dialog, dlg);
    // Runs after COS_update_dialog because both write the prompt area: the page's general prompt
    // is set first, and a more specific one from navigation_of replaces it where there is one.
    COS_set_navigation(dlg);
    return 1;
}

// Smooth and Closed Curve: turning either on rules out single segments.
void smooth_or_closed_changed(DLG_cb_data_s* dialog, COS_dlg_data_s* dlg, bool on, int other) {
    COS_settings_s& s = *dlg->settings;
    if (on) {
        s.single_segments = 0;
        s.single_segments_sensitivity = 0;
        dlg->smooth_mode = 1;
    } else if (!other) {
        // Single Segments becomes available only when both toggles are off. With Smooth and Closed
        // Curve both on, turning Smooth off arrives with other = 1 and changes nothing here;
        // turning Closed Curve off next arrives with other = 0 and enables it. smooth_mode stays 1
        // until Single Segments itself is turned on.
        s.single_segments_sensitivity = 1;
    }
    refresh(dialog, dlg);
    COS_set_navigation(dlg);
}

int smooth_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    COS_dlg_data_s* dlg = state(client);
    smooth_or_closed_changed(dialog, dlg, value->integer != 0, dlg->settings->closed_curve);
    return 1;
}

int closed_curve_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    COS_dlg_data_s* dlg = state(client);
    smooth_or_closed_changed(dialog, dlg, value->integer != 0, dlg->settings->smooth);
    return 1;
}

int single_segments_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    COS_dlg_data_s* dlg = state(client);
    COS_settings_s& s = *dlg->settings;
    // Points picked before the switch would otherwise be carried into the other drawing mode, so
    // two or more are first made into a curve. A single point is not enough for one and stays in
    // the list.
    if (dlg->mode == COS_MODE_CREATE_CURVE && COS_list_length(dlg, COS_LIST_REGION_PT) >= 2) {
        const tag_t curve = COS__create(dlg, false);
        if (curve != NULL_TAG) {
            // The next segment is tied to the end of the curve just made, while its own far end is
            // left free. When no curve came back, the conditions stay as they were.
            dlg->start_condition = BCURVE_COS_END_AT_END;
            dlg->start_curve = curve;
            dlg->end_condition = 0;
            dlg->end_curve = NULL_TAG;
            COS_display_point_objs(dlg, false);
            COS_dlg_visible_objects(dlg, true);
        }
    }
    const bool on = value->integer != 0;
    // Turning Single Segments on clears and disables both other toggles; turning it off enables
    // them again but does not switch either on. smooth_mode is the opposite of this toggle from
    // here on.
    s.smooth = on ? 0 : s.smooth;
    s.closed_curve = on ? 0 : s.closed_curve;
    s.smooth_sensitivity = on ? 0 : 1;
    s.closed_curve_sensitivity = on ? 0 : 1;
    dlg->smooth_mode = on ? 0 : 1;
    refresh(dialog, dlg);
    COS_set_navigation(dlg);
    return 1;
}

int refresh_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    COS_dlg_data_s* dlg = state(client);
    MT_update_dialog_data(dialog);
    COS_set_navigation(dlg);
    return 1;
}

int delete_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    COS_dlg_data_s* dlg = state(client);
    COS_delete(dlg);
    // Deleting can remove the last curve or the selected points, and in Edit Points both decide
    // whether button 1 and the default action are available.
    COS_set_navigation(dlg);
    return 1;
}

int micro_step_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    COS_dlg_data_s* dlg = state(client);
    const int choice = value->integer;
    // An index outside the table falls back to a step of 1.0. Choice 2 gives 0.001, while -1 gives
    // 1.0.
    dlg->micro_step = choice >= 0 && choice < static_cast<int>(std::size(kMicroStepValues)) ? kMicroStepValues[choice] : 1.0;
    MT_update_dialog_data(dialog);
    return 1;
}

int options_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    COS_settings_s& s = *state(client)->settings;
    s.options_hidden = s.options_hidden ? 0 : 1;
    // The label names what the next press will do, so hidden options read "More Options".
    // COS__create_dialog makes the same choice when it builds the items, because the folded state
    // is remembered between runs.
    mtChangeItemLabel(dialog, ITEM_OPTIONS, s.options_hidden ? "More Options" : "Less Options");
    mtChangeItemBitmap(dialog, ITEM_OPTIONS, s.options_hidden ? "options_more_small" : "options_less_small");
    apply_options_visibility(dialog, s);
    MT_update_dialog_data(dialog);
    return 1;
}

// A tolerance not above 0 is refused: the host's error, the tolerance in use
// back in the item. (Only 0 was refused; a negative one reached the fit.)
int tolerance_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    COS_dlg_data_s* dlg = state(client);
    // Two copies of the tolerance exist: dlg->distance_tolerance is the one the curves are fitted
    // with, and the settings field is the one the item is bound to. This callback brings them
    // together again on every path.
    const double typed = value->real;
    if (typed <= 0) {
        CMERR_print_error(kToleranceError);
        brevel::show_item_real(dialog, ITEM_TOLERANCE, dlg->distance_tolerance);
    } else if (typed != dlg->distance_tolerance) {
        const double before = dlg->distance_tolerance;
        // Has to be stored before the fit, since COS_update_curves takes the tolerance from here.
        // With 0.01 in use and 0.001 typed, a failed fit puts 0.01 back in the record and in the
        // item.
        dlg->distance_tolerance = typed;
        if (COS_update_curves(dlg) != 0) {
            dlg->distance_tolerance = before;
            brevel::show_item_real(dialog, ITEM_TOLERANCE, before);
        }
    }
    dlg->settings->distance_tolerance = dlg->distance_tolerance;
    return 1;
}

int fit_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    COS_dlg_data_s* dlg = state(client);
    // Every value other than 0 and 1 counts as Advanced, so the record never holds a method
    // outside 0 to 2 from this callback.
    const int chosen = value->integer == 0 || value->integer == 1 ? value->integer : 2;
    if (chosen != dlg->fit_method) {
        const int before = dlg->fit_method;
        dlg->fit_method = chosen;
        if (COS_update_curves(dlg) != 0) {
            dlg->fit_method = before;
            // The settings copy must be back before apply_options_visibility runs below, because
            // that function decides from it whether the two limit fields are shown.
            dlg->settings->fit_method = before;
            brevel::show_item_integer(dialog, ITEM_FIT_METHOD, before);
        } else if (chosen == 2) {
            COS_report_rebuild_status();
        }
    }
    apply_options_visibility(dialog, *dlg->settings);
    return 1;
}

// Max Degree and Max Segments: the curves are fitted again with the new
// limit; a fit that fails brings the limit in use back.
void limit_changed(DLG_cb_data_s* dialog, COS_dlg_data_s* dlg, int item, int COS_settings_s::*field, int& accepted,
                   int typed) {
    // A typed value outside the spin field's range goes back as the arrows would keep it.
    const MT_spin_options_s& range = item == ITEM_MAX_DEGREE ? kDegreeRange : kSegmentRange;
    // Typing 25 for the degree exceeds the maximum of 24, so the last accepted value returns to
    // the setting and the item, and no curve is fitted.
    if (typed < range.minimum || typed > range.maximum) {
        dlg->settings->*field = accepted;
        brevel::show_item_integer(dialog, item, accepted);
        return;
    }
    // COS_update_curves reads the limits from the settings, unlike the tolerance and method, which
    // it reads from the dialog data. The new limit therefore has to be in the settings before the
    // call.
    dlg->settings->*field = typed;
    if (COS_update_curves(dlg) != 0) {
        dlg->settings->*field = accepted;
        brevel::show_item_integer(dialog, item, accepted);
        return;
    }
    // accepted refers to the field in the dialog data that belongs to this item. It moves only
    // after a successful fit, so it always names a limit to fall back on.
    accepted = typed;
    COS_report_rebuild_status();
}

int max_degree_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    COS_dlg_data_s* dlg = state(client);
    limit_changed(dialog, dlg, ITEM_MAX_DEGREE, &COS_settings_s::max_degree, dlg->accepted_max_degree, value->integer);
    return 1;
}

int max_segments_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    COS_dlg_data_s* dlg = state(client);
    limit_changed(dialog, dlg, ITEM_MAX_SEGMENTS, &COS_settings_s::max_segments, dlg->accepted_max_segments,
                  value->integer);
    return 1;
}

int reverse_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    COS_edit_curve_orientation(state(client), value->integer == 0 ? COS_REVERSE_U : COS_REVERSE_V);
    return 1;
}

int switch_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    COS_edit_curve_orientation(state(client), COS_SWITCH_UV);
    return 1;
}

int initialise_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    COS_dlg_data_s* dlg = state(client);
    // Stored first, because COS_update_dialog_navigation finds the dialog through this field and
    // would leave the buttons on screen untouched while it is null.
    dlg->dialog = dialog;
    mtSetFocusToItem(dialog, ITEM_OPTIONS);
    apply_options_visibility(dialog, *dlg->settings);
    // The arguments are button 1, button 0 and the default action. An edit run opens with button 0
    // on and the default action off; a creation run opens with both buttons off and the default
    // action on.
    if (dlg->editing) COS_update_dialog_navigation(dlg, 0, 1, kNoDefaultAction);
    else COS_update_dialog_navigation(dlg, 0, 0, 0);
    COS_update_dialog(dialog, dlg);
    return 1;
}

int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    COS_dlg_data_s* dlg = state(client);
    if (dlg->editing) {
        // In an edit run, OK on the Select Surface page must still carry out the move to the
        // picked face, which otherwise happens on leaving that page.
        if (dlg->mode == COS_MODE_SELECT_SURFACE) COS_reparent_curves(dlg);
        COS_process_feature(dlg, true);
        COS_close_feature(dlg);
    } else {
        finish_created_feature(dlg, true);
    }
    return 1;
}

int complete_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    COS_dlg_data_s* dlg = state(client);
    // The blanks overwrite the last (U,V) read-out, which belongs to the point just finished with.
    if (dlg->dialog) mtChangeItemLabel(dlg->dialog, ITEM_UV, "                      ");
    switch (dlg->mode) {
    case COS_MODE_CREATE_CURVE:
        // In smooth mode the points collected so far become one curve. With single segments,
        // completing ends the chain instead: pending points are dropped and the end conditions
        // cleared, so the next segment is not tied to an earlier curve.
        if (dlg->smooth_mode == 1) {
            COS__create(dlg, true);
        } else {
            COS_discard_region_points(dlg);
            dlg->start_condition = dlg->end_condition = 0;
            dlg->start_curve = dlg->end_curve = NULL_TAG;
            COS_delete_preview(dlg);
            DSS_TEMP_erase_temp_display(0);
        }
        COS_display_handles(dlg, false);
        COS_display_point_objs(dlg, false);
        COS_dlg_visible_objects(dlg, true);
        break;
    case COS_MODE_EDIT_POINTS:
        COS_deselect_unlock_handles(dlg);
        break;
    case COS_MODE_SELECT_SURFACE:
        // Completing on this page moves straight on to Create Curve, but only when
        // COS_reparent_curves reports success; otherwise the page stays. leave_mode is not
        // involved, so the display step of that page change is repeated here.
        if (COS_reparent_curves(dlg)) {
            // Set before COS_update_dialog, which derives the shown page, the prompt and the page
            // sensitivities from the mode.
            dlg->mode = COS_MODE_CREATE_CURVE;
            COS_update_dialog(dialog, dlg);
            COS_dlg_visible_objects(dlg, true);
        }
        break;
    default:
        break;
    }
    COS_set_navigation(dlg);
    return 0;
}

// --- Navigation -------------------------------------------------------------

struct Navigation {
    // button0 and button1 go to places 0 and 1 of nav_sensitivity. A value-initialised record
    // means everything off and no text.
    bool button0 = false;
    bool button1 = false;
    bool default_action = false;
    // A null prompt or status leaves the text already shown in that area.
    const char* prompt = nullptr;
    const char* status = nullptr;
};

// Works out the buttons, default action and texts purely from the mode, the picked face, the list
// lengths and the selected points. It changes nothing, so it can be asked again after any step.
Navigation navigation_of(COS_dlg_data_s* dlg) {
    const COS_settings_s& s = *dlg->settings;
    const int points = COS_list_length(dlg, COS_LIST_REGION_PT);
    const int curves = COS_list_length(dlg, COS_LIST_SPLINE);
    constexpr const char* kDefine = "Select/Indicate defining points";
    constexpr const char* kComplete = "MB2 completes current curve";
    switch (dlg->mode) {
    case COS_MODE_SELECT_SURFACE:
        // Without a face both buttons are off. Once there is one, previous_face decides: if it is
        // set, button 1 and the default action are on; if not, only button 0 is.
        if (dlg->face == NULL_TAG) return {false, false, true};
        if (dlg->previous_face != NULL_TAG) return {false, true, true};
        return {true, false, false};
    case COS_MODE_CREATE_CURVE:
        if (dlg->smooth_mode == 1) {
            // A closed curve needs three points and an open one two. With Closed Curve on, two
            // points give 2 > 2, which is false, and the user is told the minimum; the third point
            // makes completing possible.
            if (points > (s.closed_curve ? 2 : 1)) return {true, true, true, kComplete};
            // No points pending but curves drawn: the run could end here, so button 0 is on, while
            // there is nothing to complete and the default action is off.
            if (points == 0 && curves > 0) return {true, false, false, kDefine};
            return {false, false, true, kDefine,
                    s.closed_curve ? "Closed Curve requires minimum three points" : "Curve requires minimum two points"};
        }
        if (points == 1) return {true, true, true};
        if (points == 0 && curves > 0) return {true, false, false, kDefine};
        return {false, false, true, kComplete};
    case COS_MODE_EDIT_POINTS: {
        if (curves == 0) return {true, false, false};
        bool selected = false;
        // Stops at the first selected point, since one is enough to turn on button 1 and the
        // default action.
        for (int i = 0; i < COS_list_length(dlg, COS_LIST_FEATURE_RP) && !selected; ++i)
            selected = COS_list_entry(dlg, COS_LIST_FEATURE_RP, i)->ask_selected();
        return {true, selected, selected};
    }
    default:
        return {};
    }
}

}  // namespace

void COS_report_rebuild_status() {
    const char* message = nullptr;
    // Stays silent unless the rebuild reports something and supplies a text for it.
    if (bc_rebuild_ask_status(&message) && message != nullptr) mtWarningDialog("COS: Create", &message, 1, false, nullptr);
}

void COS_update_dialog_navigation(COS_dlg_data_s* dlg, int a, int b, int c) {
    // The parameters are crossed: b drives button 0 and a drives button 1. A nonzero c turns the
    // default action off. For button 0 alone, with no default action, COS_set_navigation passes a
    // = 0, b = 1, c = 1.
    dlg->nav_sensitivity[0] = static_cast<std::uint8_t>(b != 0);
    dlg->nav_sensitivity[1] = static_cast<std::uint8_t>(a != 0);
    DLG_cb_data_s* dialog = dlg->dialog;
    // Before the dialog opens and after it has closed there is nothing to update on screen, but
    // the states recorded above are still kept.
    if (dialog == nullptr) return;
    mtChangeNavButtonSensitivity(dialog, 0, b != 0);
    mtChangeNavButtonSensitivity(dialog, 1, a != 0);
    MT_set_default_action(dialog, MT_OK_RESPONSE, c == 0 ? 1 : 0);
    MT_update_dialog_data(dialog);
}

void COS_set_navigation(COS_dlg_data_s* dlg) {
    // Needs to be called after anything that changes the mode, the face, the points, the curves or
    // the selection, since the buttons are not tied to those by themselves.
    const Navigation n = navigation_of(dlg);
    COS_update_dialog_navigation(dlg, n.button1, n.button0, n.default_action ? 0 : kNoDefaultAction);
    if (n.prompt) mtPromptArea(n.prompt);
    if (n.status) mtStatusArea(n.status);
}

void COS_update_dialog(DLG_cb_data_s* dialog, COS_dlg_data_s* dlg) {
    COS_dlg_config_selection(dlg);
    // A creation run picks its face before it draws or edits.
    const bool waiting_for_face = !dlg->editing && dlg->mode == COS_MODE_SELECT_SURFACE;
    for (int page = 0; page < 3; ++page) {
        // While a creation run is on Select Surface, the other two pages are greyed out. The way
        // forward is complete_cb, which switches to Create Curve once the face is accepted.
        const bool sensitive = page == COS_MODE_SELECT_SURFACE || !waiting_for_face;
        dlg->mode_sensitivity[page] = static_cast<std::uint8_t>(sensitive);
        mtChangeSensWithinItem(dialog, ITEM_MODE, page, sensitive);
    }
    COS_settings_s& s = *dlg->settings;
    if (dlg->mode >= COS_MODE_SELECT_SURFACE && dlg->mode <= COS_MODE_EDIT_POINTS) s.mode_page = dlg->mode;
    static const char* const prompts[] = {"Select a face on which to draw", "Select/Indicate defining points",
                                          "Select defining points to edit"};
    if (dlg->mode >= 0 && dlg->mode < 3) mtPromptArea(prompts[dlg->mode]);
    // Points can be inserted only while editing them. Set before refresh, which passes the value
    // on to the item.
    s.insert_point_sensitivity = dlg->mode == COS_MODE_EDIT_POINTS ? 1 : 0;
    refresh(dialog, dlg);
}

void COS_init_dialog(COS_dlg_data_s* dlg) {
    COS_settings_s& s = *dlg->settings;
    // A smooth value of -1 marks settings no dialog has used yet. They get a consistent start:
    // Smooth on, Single Segments off and unavailable.
    if (s.smooth == -1) {
        s.mode_page = 0;
        s.smooth = 1, s.smooth_sensitivity = 1;
        s.single_segments = 0, s.single_segments_sensitivity = 0;
        s.closed_curve = 0, s.closed_curve_sensitivity = 1;
        s.insert_point = 0, s.insert_point_sensitivity = 0;
        dlg->smooth_mode = 1;
    } else {
        // Remembered toggles are made consistent again. Single Segments wins over the other two;
        // without it, it is available only if both are off, so Smooth = 1 and Closed Curve = 0
        // give a sensitivity of 0.
        if (s.single_segments) {
            s.single_segments_sensitivity = 1;
            s.smooth = 0, s.closed_curve = 0;
            s.smooth_sensitivity = 0, s.closed_curve_sensitivity = 0;
            dlg->smooth_mode = 0;
        } else {
            s.single_segments_sensitivity = !s.smooth && !s.closed_curve;
            s.smooth_sensitivity = 1;
            s.closed_curve_sensitivity = 1;
            dlg->smooth_mode = 1;
        }
        // Holds for an edit run only; the creation branch below sets the page back to Select
        // Surface.
        s.mode_page = COS_MODE_EDIT_POINTS;
    }
    // The preference limits are read once and kept in the settings, so later runs use the same
    // numbers without asking again.
    if (!s.preference_limits_read) {
        s.preference_max_degree = modl_prefs_rebuild_ask_max_degree();
        s.preference_max_segments = modl_prefs_rebuild_ask_max_segments();
        s.preference_limits_read = true;
    }
    if (s.fit_method == -1) s.max_degree = s.preference_max_degree, s.max_segments = s.preference_max_segments;

    if (dlg->editing) {
        s.fit_method = dlg->fit_method;
        // An edited feature brings its own limits, but only when it was fitted with method 2. For
        // the other methods the limits from the settings stay.
        if (dlg->fit_method == 2) s.max_degree = s.loaded_max_degree, s.max_segments = s.loaded_max_segments;
        s.distance_tolerance = dlg->distance_tolerance;
    } else {
        // A creation run starts from the customer default and the modelling
        // tolerance when either changed since the last run, else from what
        // the user left.
        s.mode_page = COS_MODE_SELECT_SURFACE;
        int quintic = 0;
        cdUIaskoutput_quintic(&quintic);
        // The default is compared with the one seen last time, not with the current method. If it
        // goes from 0 to 1, the method becomes Quintic and the limits return to the preferences;
        // if it is unchanged, the user's last method stays.
        if (s.fit_method == -1 || quintic != s.last_output_quintic) {
            s.fit_method = quintic ? 1 : 0;
            s.max_degree = s.preference_max_degree, s.max_segments = s.preference_max_segments;
            s.last_output_quintic = quintic;
        }
        const double model_tolerance = srfc1.distance_tolerance;
        // Exact comparison is meant here: any change of the modelling tolerance since the last run
        // replaces what the user left, and an equal value keeps it.
        if (s.distance_tolerance == -1.0 || model_tolerance != s.last_model_tolerance) {
            s.distance_tolerance = model_tolerance;
            s.last_model_tolerance = model_tolerance;
        }
        dlg->fit_method = s.fit_method;
        dlg->distance_tolerance = s.distance_tolerance;
        s.drag_cancel = 0;
    }
    // Taken after all sources of the limits have been settled, because limit_changed falls back to
    // these values when a new limit is refused.
    dlg->accepted_max_degree = s.max_degree;
    dlg->accepted_max_segments = s.max_segments;
    // Starting states until the dialog opens: only the first page is available. initialise_cb then
    // computes the real ones through COS_update_dialog.
    const std::uint8_t nav[4] = {0, 0, 0, 1}, pages[3] = {1, 0, 0};
    std::copy(std::begin(nav), std::end(nav), dlg->nav_sensitivity);
    std::copy(std::begin(pages), std::end(pages), dlg->mode_sensitivity);
}

int COS__create_dialog(COS_dlg_data_s* dlg) {
    dlg->settings = &COS_settings();
    // Must come before the items are built, because build_item reads the sensitivities from the
    // settings this call fills in.
    COS_init_dialog(dlg);
    // The record keeps bytes while the item is given integers, so the values are widened into a
    // local array. It lives until the dialog call returns, which is as long as the item points to
    // it.
    int navigation[4];
    for (int i = 0; i < 4; ++i) navigation[i] = dlg->nav_sensitivity[i];
    MT_item_s items[ITEM_COUNT];
    for (int i = 0; i < ITEM_COUNT; ++i) build_item(kItems[i], items[i], dlg, navigation, &kDegreeRange, &kSegmentRange);
    // The table row has the folded wording fixed, so label and bitmap are replaced to match the
    // remembered state.
    items[ITEM_OPTIONS].label = dlg->settings->options_hidden ? "More Options" : "Less Options";
    items[ITEM_OPTIONS].bitmap = dlg->settings->options_hidden ? "options_more_small" : "options_less_small";
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    const int code = mtDialogExtended(kCue, COS_DIALOG_TITLE, ITEM_COUNT, items, &attributes);
    // The dialog is gone once the call returns. Clearing the handle keeps later navigation
    // updates, for instance during a rollback, from addressing it.
    dlg->dialog = nullptr;
    return code;
}

// The edit run's Cancel rolls back to "COS edit undo"; a creation run's
// rolls back the feature being made to its "Curve on Surface" mark (the
// features finished by earlier returns to Select Surface stay).
void cancel_run(COS_dlg_data_s* dlg) {
    if (dlg->face != NULL_TAG && DSS_HILT_is_highlighted(dlg->face)) DSS_HILT_unhighlight_object(dlg->face);
    // Raised only for the time of closing and rolling back a creation run, and lowered again
    // before this function ends, so the next run does not start with it set.
    if (!dlg->editing) dlg->settings->drag_cancel = 1;
    // The working data is closed before the rollback takes its objects away.
    if (dlg->lists) {
        COS_dlg_visible_objects(dlg, false);
        COS_close_feature(dlg);
    }
    const char* name = dlg->editing ? "COS edit undo" : "Curve on Surface";
    if (dlg->edit_mark) {
        UNDO_QJ_undo_to_mark(dlg->edit_mark, name);
        UNDO_QJ_delete_mark(dlg->edit_mark, name);
        // The zero keeps COS_info_dialog from treating the cancelled feature as a finished one or
        // rolling back to the same mark twice.
        dlg->edit_mark = 0;
    }
    dlg->settings->drag_cancel = 0;
    DSS_TEMP_erase_temp_display(0);
}

void COS_run_dialog(COS_dlg_data_s* dlg, int* out_code) {
    QJUI_selection_s* selection = dlg->selection;
    // Selection context and callback are tied to the dialog data before the dialog opens, so picks
    // made in it find their data from the start.
    GIT_init_context(selection, dlg);
    GIT_TCB_register_callback(selection, COS_git_tcb_callback, dlg);
    GIT_TCB_set_state(selection, true);
    dlg->motion_callback = reinterpret_cast<void*>(&COS_git_tcb_callback);
    int code = 0;
    {
        // The inner block ends the help context and the selection scope as soon as the dialog
        // closes, before any rollback below.
        brevel::HelpContext help(kHelpContext);
        brevel::SelectionScope scope(kDefaultScope);
        code = COS__create_dialog(dlg);
    }
    // A dialog that could not run (an error code, no response) takes back
    // what the run began, as Cancel does.
    if (code == MT_CANCEL_RESPONSE || code > 0) {
        cancel_run(dlg);
    } else if (code == MT_OK_RESPONSE && dlg->editing && dlg->edit_mark) {
        // OK keeps the edit, so its mark is deleted without undoing. A creation run keeps its mark
        // here; COS_info_dialog still needs it for the list of finished ones.
        UNDO_QJ_delete_mark(dlg->edit_mark, "COS edit undo");
        dlg->edit_mark = 0;
    }
    if (out_code) *out_code = code;
}

// Fits every curve in the list again with the current tolerance, method and limits. Returns 0 when
// all succeeded and 1 when a fit failed and everything was put back; other errors are thrown.
// Callers store the new value first and restore the old one on 1.
int COS_update_curves(COS_dlg_data_s* dlg) {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Curve update");
    // The mark is needed only during the call, and the guard deletes it on every way out, a thrown
    // error included.
    brevel::ScopeExit delete_mark([&] { UNDO_QJ_delete_mark(mark, "Curve update"); });
    const COS_settings_s& s = *dlg->settings;
    // Cubic, method 0, gives degree 3; Quintic and Advanced both give 5.
    const int degree = dlg->fit_method != 0 ? 5 : 3;
    bool failed = false;
    try {
        for (int i = 0; i < COS_list_length(dlg, COS_LIST_SPLINE); ++i) {
            COS_list* entry = COS_list_entry(dlg, COS_LIST_SPLINE, i);
            const tag_t curve = entry->ask_cos_tag();
            // A list entry may have no curve behind it yet; it is passed over and does not count
            // as a failure.
            if (curve == NULL_TAG) continue;
            CRVANL_REC_s record{};
            // The analysis record is read before the edit and written back after it, so the curve
            // keeps the same analysis settings through the new fit.
            CRVANL_read_CARecord(curve, &record);
            BCURVE_COS_data_t* data = nullptr;
            if (int status = BCURVE_ask_cos_data_v18(curve, &data); status != 0)
                ERROR_raise(__FILE__, __LINE__, status, "%u is no curve on a surface", curve);
            brevel::ScopeExit free_data([&] { BCURVE_free_cos_data_v18(data); });
            data->tolerance = dlg->distance_tolerance;
            data->degree = degree;
            data->fit_method = dlg->fit_method;
            data->max_degree = s.max_degree;
            data->max_segments = s.max_segments;
            BCURVE_edit_cos_v18(curve, data, 1);
            free_data.end();
            // The list entry holds its own copy of the degree, which has to follow the one just
            // given to the curve.
            entry->set_int(COS_list::degreeAttId, degree);
            CRVANL_write_CARecord(curve, &record);
            DSS_regenerate_object(curve);
        }
    } catch (const Norvik::Error::Exception& e) {
        // Only a failed fit becomes a return value with a message; any other error goes on to the
        // caller.
        if (e.askCode() != BCURVE_ERR_COS_FAILED) throw;
        show_error("Failed to update tolerance or degree of existing curves");
        DSS_TEMP_erase_temp_display(0);
        failed = true;
    }
    if (failed) {
        // Takes back the curves already refitted before the failing one. If the third of five
        // fails, the first two return to their old shape as well, so the curves never end up with
        // mixed settings.
        UNDO_QJ_undo_to_mark(mark, "Curve update");
        // The undo moved the curves back, so the displayed objects have to be placed again to
        // match them.
        COS_update_disp_obj_position(dlg);
        return 1;
    }
    COS_refresh_curve_displays(dlg, false);
    return 0;
}
