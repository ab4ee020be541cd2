// The "Studio Spline" dialog: the spline's method, degree and options, the
// inference, drawing-plane and micro-positioning settings, and the buttons
// that finish a spline. Each changed option becomes one manager event; a
// refused change shows why and puts the item back, so the settings always
// describe the spline on screen. Apply finishes the spline and starts the
// next, OK finishes and closes, Cancel takes the run back.
#include <exception>
#include <string>

#include "frame/scope_guards.h"
#include "frame/item_builders.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxdialog/git.h"
#include "hxdialog/mb.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_refresh.h"
#include "hxdialog/one_position_picker.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/view_query.h"
#include "hxgeom/smart_point.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_update.h"
#include "hxsketch/sket.h"
#include "hxsketch/sketch_spline.h"
#include "hxsketch/sketch_wcs.h"
#include "hxsketchui/sketchui.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cleanup.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/ui_update_dialog_data.h"

namespace {

constexpr const char* kTitle = "Studio Spline";
constexpr const char* kSource = "stsp_ui_dlg";
// dialog_init_cb registers this value as the accelerator and accelerator_cb compares against it,
// so the two uses have to stay on the same constant.
constexpr int kDeleteAccelerator = 2048;
constexpr int kSelectionScope = 3;
constexpr int kInheritedSplineOption = 8388608;  // selection option bit 23
constexpr int kSketchMenubarState = 209;
constexpr int kPlaneMode2 = 2;
constexpr int kXcYc = 1;
constexpr int kNavOk = 0, kNavApply = 1;

// The dialog's items, in order: the callbacks name them by position.
enum Item : int {
    // The values double as indices into kItems and as change codes for STSP_UI__update_dlg_items,
    // which the header gives as plain numbers: METHOD is 2, SINGLE_SEGMENT to ASSOCIATIVE are 5 to
    // 8, DIALOG_START is 26. Inserting an item shifts everything after it, so the table and the
    // codes used by callers must move along.
    GROUP_SPLINE = 0, CONTAINER_BEGIN, METHOD, DEGREE, CONTAINER_END, SINGLE_SEGMENT, MATCHED_KNOT, CLOSED,
    ASSOCIATIVE, GROUP_SPLINE_END, GROUP_INFERENCE, SURFACE_DIRECTION, FIX_TANGENT, GROUP_INFERENCE_END,
    GROUP_PLANE, DRAWING_PLANE, GROUP_PLANE_END, GROUP_MICRO, MICRO_ENABLE, RATE_LABEL, MICRO_RATE,
    GROUP_MICRO_END, GROUP_INPUT, INPUT_OPTION, GROUP_INPUT_END, SELECTION, DIALOG_START, APPLY, ACCELERATOR,
    FOCUS, ITEM_COUNT
};

// The first index is 0 before placing starts and 1 while points or poles are being placed; the
// second is 0 for through points and 1 for by poles.
constexpr const char* kPrompts[2][2] = {
    {"Specify point locations to build a spline or double click a spline to edit.",
     "Specify pole locations to build a spline or double click a spline to edit."},
    {"Add, insert or drag points, MB3 popup menu over points for more options.",
     "Add, insert or drag poles, MB3 popup menu over poles for more options."},
};

// The position of an entry is the integer stored in the bound setting, so the order here must
// match the values documented in STSP_UI_settings. Entry 0 is also the one the code enables and
// disables by number to block a return to through points.
constexpr const char* kMethods[] = {"Through Points", "By Poles"};
constexpr const char* kMethodBitmaps[] = {"spline_points", "spline_poles"};
constexpr const char* kDirections[] = {"Isoparametric", "Sectional"};
constexpr const char* kPlanes[] = {"View", "Xc-Yc", "Yc-Zc", "Zc-Xc"};
constexpr const char* kPlaneBitmaps[] = {"view_plane", "plane_xcyc", "plane_yczc", "plane_xczc"};
constexpr const char* kInputOptions[] = {"Keep", "Hide", "Delete"};

int method_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int rate_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int degree_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int single_segment_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int matched_knot_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int closed_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int associative_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int fix_tangent_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int input_curve_option_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int dialog_init_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int apply_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int accelerator_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);
int dialog_focus_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*);

using SettingsField = std::int32_t STSP_UI_settings::*;

// One item of the dialog. `field` binds an integer value; `callback` is the
// value callback (reason `reason`) or the entry of a callback item.
struct ItemRow {
    int kind;
    const char* label;
    // Null for items without an integer setting. The rate scale is one of them, because its value
    // is a double that fill_items binds separately.
    SettingsField field;
    int choice_count;
    const char* const* choices;
    const char* const* bitmaps;
    MT_callback_t callback;
    // Passed on only for value callbacks; fill_items ignores it for the open, apply, accelerator
    // and focus entries, which is why their rows hold 0.
    int reason;
};

constexpr int kGroupBegin = 67, kGroupEnd = 68, kContainerBegin = 58, kContainerEnd = 59;
constexpr int kRadioWithBitmaps = 12, kBitmapChoice = 8, kFocusItem = 50, kAcceleratorItem = 54;
constexpr int kEditApplyItem = 27;

// Row i describes the item whose Item value is i. A surplus row fails to compile, but a missing
// one leaves a zeroed row at the end without any message, so check the table against the enum
// after each change.
const ItemRow kItems[ITEM_COUNT] = {
    {kGroupBegin, "Spline Settings", &STSP_UI_settings::group_spline_settings, 0, nullptr, nullptr, UI_update_dialog_data_cb, 1},
    {kContainerBegin, "", nullptr, 0, nullptr, nullptr, nullptr, 0},
    {kRadioWithBitmaps, "Method", &STSP_UI_settings::method, 2, kMethods, kMethodBitmaps, method_cb, 13},
    {MT_INTEGER_ITEM, "Degree", &STSP_UI_settings::degree, 0, nullptr, nullptr, degree_cb, 13},
    {kContainerEnd, "", nullptr, 0, nullptr, nullptr, nullptr, 0},
    {MT_TOGGLE_ITEM, "Single Segment", &STSP_UI_settings::single_segment, 0, nullptr, nullptr, single_segment_cb, 1},
    {MT_TOGGLE_ITEM, "Matched Knot Position", &STSP_UI_settings::matched_knot, 0, nullptr, nullptr, matched_knot_cb, 1},
    {MT_TOGGLE_ITEM, "Closed", &STSP_UI_settings::closed, 0, nullptr, nullptr, closed_cb, 1},
    {MT_TOGGLE_ITEM, "##01Associative", &STSP_UI_settings::associative, 0, nullptr, nullptr, associative_cb, 1},
    {kGroupEnd, "", nullptr, 0, nullptr, nullptr, nullptr, 0},
    {kGroupBegin, "Inferred Constraint Settings", &STSP_UI_settings::group_inference, 0, nullptr, nullptr, UI_update_dialog_data_cb, 1},
    {MT_OPTION_MENU_ITEM, "Surface Constraint Direction", &STSP_UI_settings::surface_direction, 2, kDirections, nullptr, UI_update_dialog_data_cb, 1},
    {MT_TOGGLE_ITEM, "Fix tangent direction", &STSP_UI_settings::fix_tangent, 0, nullptr, nullptr, fix_tangent_cb, 1},
    {kGroupEnd, "", nullptr, 0, nullptr, nullptr, nullptr, 0},
    {kGroupBegin, "Drawing Plane", &STSP_UI_settings::group_drawing_plane, 0, nullptr, nullptr, UI_update_dialog_data_cb, 1},
    {kBitmapChoice, "Drawing Plane", &STSP_UI_settings::drawing_plane, 4, kPlanes, kPlaneBitmaps, UI_update_dialog_data_cb, 1},
    {kGroupEnd, "", nullptr, 0, nullptr, nullptr, nullptr, 0},
    {kGroupBegin, "Micro Positioning", &STSP_UI_settings::group_micro, 0, nullptr, nullptr, UI_update_dialog_data_cb, 1},
    {MT_TOGGLE_ITEM, "Enable", &STSP_UI_settings::micro_enable, 0, nullptr, nullptr, UI_update_dialog_data_cb, 1},
    {MT_LABEL_ITEM, "Rate", nullptr, 0, nullptr, nullptr, nullptr, 0},
    {MT_SCALE_ITEM, "", nullptr, 0, nullptr, nullptr, rate_cb, 1},
    {kGroupEnd, "", nullptr, 0, nullptr, nullptr, nullptr, 0},
    {kGroupBegin, "Input Curve Options", &STSP_UI_settings::group_input_curves, 0, nullptr, nullptr, UI_update_dialog_data_cb, 1},
    {MT_OPTION_MENU_ITEM, "", &STSP_UI_settings::input_curve_option, 3, kInputOptions, nullptr, input_curve_option_cb, 1},
    {kGroupEnd, "", nullptr, 0, nullptr, nullptr, nullptr, 0},
    {MT_SELECTION_ITEM, "", nullptr, 0, nullptr, nullptr, nullptr, 0},
    {MT_OPEN_CB_ITEM, "", nullptr, 0, nullptr, nullptr, dialog_init_cb, 0},
    {MT_APPLY_CB_ITEM, "", nullptr, 0, nullptr, nullptr, apply_cb, 0},
    {kAcceleratorItem, "", nullptr, 0, nullptr, nullptr, accelerator_cb, 0},
    {kFocusItem, "", nullptr, 0, nullptr, nullptr, dialog_focus_cb, 0},
};

// The module's one value the host keeps as a double: the scale of the rate.
struct DialogModule {
    // The starting 50 is replaced by fill_items with the rate from the settings before the dialog
    // is shown.
    double micro_rate = 50;
};

// The scale item holds the address of the value in this record, so the record has to outlive the
// dialog; a function-local static does.
DialogModule& module() {
    static DialogModule m;
    return m;
}

STSP_UI_data_t* record_of(void* client) { return static_cast<STSP_UI_data_t*>(client); }
STSP_UI_settings& settings_of(STSP_UI_data_t* data) { return *data->settings; }
bool by_poles(const STSP_UI_data_t* data) { return data->settings->method == STSP_UI_TYPE_BY_POLES; }
// A manager can exist while no spline has been started, so both the pointer and the tag are
// tested.
bool has_spline(const STSP_UI_data_t* data) { return data->manager != nullptr && data->manager->get_current_spline() != NULL_TAG; }

// The item values are read back into the settings; the scale's double
// into its integer field.
void refresh(STSP_UI_data_t* data) {
    // The dialog pointer is set in dialog_init_cb and cleared as soon as mtDialogExtended returns.
    // Outside that span this helper and the display helpers below do nothing, so callers need no
    // check of their own.
    if (data->dialog == nullptr) return;
    MT_update_dialog_data(data->dialog);
    // The cast drops the fraction, so a scale value of 37.9 is kept as 37.
    data->settings->micro_rate = static_cast<std::int32_t>(module().micro_rate);
}

// The opposite direction to refresh: the settings were changed by code and the items have to show
// them.
void redisplay(STSP_UI_data_t* data) {
    if (data->dialog != nullptr) mtUpdateItemValues(data->dialog);
}

void sensitive(STSP_UI_data_t* data, int item, bool on) {
    if (data->dialog != nullptr) mtChangeItemSensitivity(data->dialog, item, on);
}

void entry_sensitive(STSP_UI_data_t* data, int item, int entry, bool on) {
    if (data->dialog != nullptr) mtChangeSensWithinItem(data->dialog, item, entry, on);
}

void visible(STSP_UI_data_t* data, int item, bool on) {
    if (data->dialog != nullptr) mtChangeItemVisibility(data->dialog, item, on);
}

// Changes only what the item shows, and only for items with an integer value. Callers also write
// the setting itself, otherwise the settings and the screen would disagree until the next refresh.
void set_shown(STSP_UI_data_t* data, int item, int value) {
    if (data->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(data->dialog, item, &v);
}

void nav_buttons(STSP_UI_data_t* data, bool on) {
    if (data->dialog == nullptr) return;
    mtChangeNavButtonSensitivity(data->dialog, kNavOk, on);
    mtChangeNavButtonSensitivity(data->dialog, kNavApply, on);
}

void prompt(STSP_UI_data_t* data, bool placing) { mtStatusArea(kPrompts[placing ? 1 : 0][by_poles(data) ? 1 : 0]); }

// Two degrees are remembered, one for sketches and one for the model, so a degree chosen in a
// sketch does not become the default outside it. The conditional yields the field itself, which is
// then assigned.
void keep_degree(STSP_UI_data_t* data) {
    STSP_UI_settings& s = settings_of(data);
    (STSP_UI_get_in_sketch() ? s.degree_in_sketch : s.model_degree) = s.degree;
}

// Rule A: single segment or matched knots exclude Closed, and the reverse.
void rule_a(STSP_UI_data_t* data) {
    STSP_UI_settings& s = settings_of(data);
    // The segmentation options win over Closed: with single_segment and closed both 1, closed
    // becomes 0 here and the second test no longer holds. The function only disables items and
    // never enables one, so it relies on rule_b having enabled them first.
    if (s.single_segment || s.matched_knot) {
        s.closed = 0;
        set_shown(data, CLOSED, 0);
        sensitive(data, CLOSED, false);
        if (s.single_segment && by_poles(data)) sensitive(data, DEGREE, false);
    }
    if (s.closed) {
        s.single_segment = s.matched_knot = 0;
        set_shown(data, SINGLE_SEGMENT, 0);
        set_shown(data, MATCHED_KNOT, 0);
        sensitive(data, SINGLE_SEGMENT, false);
        sensitive(data, MATCHED_KNOT, false);
    }
}

// Rule B: each method has its own segmentation option.
void rule_b(STSP_UI_data_t* data) {
    // Enables by method alone and ignores which options are switched on. Callers run rule_a
    // afterwards to take back what the current options exclude; in the reverse order an excluded
    // item would become available again.
    sensitive(data, SINGLE_SEGMENT, by_poles(data));
    sensitive(data, MATCHED_KNOT, !by_poles(data));
    sensitive(data, DEGREE, true);
    sensitive(data, CLOSED, true);
}

// Does the work of both rules in one pass, but changes only which items can be used, not their
// values. By poles with closed at 1, for example, leaves Single Segment disabled and Closed and
// Degree enabled; through points keeps Degree enabled in each case.
void method_changed(STSP_UI_data_t* data) {
    const STSP_UI_settings& s = settings_of(data);
    if (by_poles(data)) {
        sensitive(data, SINGLE_SEGMENT, !s.closed);
        sensitive(data, MATCHED_KNOT, false);
        sensitive(data, CLOSED, !s.single_segment);
        sensitive(data, DEGREE, !s.single_segment);
    } else {
        sensitive(data, SINGLE_SEGMENT, false);
        sensitive(data, MATCHED_KNOT, !s.closed);
        sensitive(data, CLOSED, !s.matched_knot);
        sensitive(data, DEGREE, true);
    }
    prompt(data, true);
}

void segment_changed(STSP_UI_data_t* data) {
    STSP_UI_settings& s = settings_of(data);
    if (s.single_segment) {
        // Closed is cleared in the settings and on screen together, and then disabled below.
        // Switching Single Segment off again enables Closed and Degree but does not bring back an
        // earlier Closed.
        s.closed = 0;
        set_shown(data, CLOSED, 0);
    }
    sensitive(data, CLOSED, !s.single_segment);
    sensitive(data, DEGREE, !s.single_segment);
}

// Works like segment_changed for the through-points option, except that Degree stays untouched
// because matched knots do not lock it.
void matched_changed(STSP_UI_data_t* data) {
    STSP_UI_settings& s = settings_of(data);
    if (s.matched_knot) {
        s.closed = 0;
        set_shown(data, CLOSED, 0);
    }
    sensitive(data, CLOSED, !s.matched_knot);
}

void closed_changed(STSP_UI_data_t* data) {
    STSP_UI_settings& s = settings_of(data);
    if (s.closed) {
        s.single_segment = s.matched_knot = 0;
        set_shown(data, SINGLE_SEGMENT, 0);
        set_shown(data, MATCHED_KNOT, 0);
        sensitive(data, SINGLE_SEGMENT, false);
        sensitive(data, MATCHED_KNOT, false);
    } else {
        // Only the option that belongs to the current method comes back; the other one stays
        // disabled, as rule_b demands.
        sensitive(data, by_poles(data) ? SINGLE_SEGMENT : MATCHED_KNOT, true);
    }
}

// Switching Associative on shows the input curve group only when a spline was loaded. Without a
// loaded spline the group is left as it is, which is hidden after dialog_started.
void associative_changed(STSP_UI_data_t* data) {
    if (!settings_of(data).associative)
        visible(data, GROUP_INPUT, false);
    else if (data->loaded)
        visible(data, GROUP_INPUT, true);
}

bool plane_mode_2(const STSP_UI_data_t* data) { return data->point_client.plane_mode == kPlaneMode2; }

// Runs when the dialog opens and again after each Apply, so it has to undo whatever the previous
// spline left disabled. That is why it first enables broadly with rule_b and entry 0 of Method,
// and only then narrows down by plane mode, options and run mode.
void dialog_started(STSP_UI_data_t* data) {
    STSP_UI_settings& s = settings_of(data);
    rule_b(data);
    prompt(data, data->mode == 1);
    entry_sensitive(data, METHOD, 0, true);
    if (data->dialog != nullptr) mtChangeItemLabel(data->dialog, ASSOCIATIVE, "Associative");
    if (plane_mode_2(data)) {
        // In this plane mode the forced values, here and for the drawing plane below, go into the
        // shared settings record and not just onto the screen, so code that reads the settings
        // sees them too.
        s.associative = 0;
        set_shown(data, ASSOCIATIVE, 0);
        sensitive(data, ASSOCIATIVE, false);
    } else {
        // When a given feature is being edited, Associative is shown but cannot be changed.
        sensitive(data, ASSOCIATIVE, data->mode != 1);
    }
    rule_a(data);
    visible(data, GROUP_INPUT, false);
    if (plane_mode_2(data)) {
        s.drawing_plane = kXcYc;
        set_shown(data, DRAWING_PLANE, kXcYc);
        sensitive(data, DRAWING_PLANE, false);
    }
    if (data->dialog == nullptr) return;
    if (data->mode == 1) {
        // A feature made by poles cannot be switched to through points while it is edited; this
        // takes back the entry enabled further up.
        if (by_poles(data)) entry_sensitive(data, METHOD, 0, false);
        MT_set_default_action(data->dialog, MT_OK_RESPONSE, 0);
        mtChangeNavButtonSensitivity(data->dialog, kNavOk, true);
    } else {
        MT_set_default_action(data->dialog, MT_OK_RESPONSE, 1);
        // A new run has nothing to finish yet, so OK and Apply start disabled. spline_changed
        // enables them once a spline exists, and after_undo sets them again when marks are taken
        // back.
        nav_buttons(data, false);
    }
}

void spline_loaded(STSP_UI_data_t* data, int change) {
    STSP_UI_settings& s = settings_of(data);
    rule_b(data);
    rule_a(data);
    if (data->dialog != nullptr) mtChangeItemLabel(data->dialog, ASSOCIATIVE, "Make Associative");
    // Only a spline loaded without associativity can be made associative here, and not in plane
    // mode 2, where the setting is forced to 0. For a loaded feature the item is locked.
    if (change == STSP_LOADED_NON_ASSOCIATIVE) {
        if (plane_mode_2(data)) {
            s.associative = 0;
            set_shown(data, ASSOCIATIVE, 0);
        }
        sensitive(data, ASSOCIATIVE, !plane_mode_2(data));
    } else {
        sensitive(data, ASSOCIATIVE, false);
    }
    prompt(data, data->loaded);
    // For a spline by poles the entry keeps the state it had, rather than being enabled or
    // disabled here.
    if (!by_poles(data)) entry_sensitive(data, METHOD, 0, true);
}

void after_undo(STSP_UI_data_t* data) {
    rule_b(data);
    rule_a(data);
    nav_buttons(data, has_spline(data));
    // While a spline by poles still has poles, entry 0 of Method is left as it was. Once the undo
    // has removed the last pole, or the method is through points, there is nothing to convert back
    // and the entry is enabled.
    const bool poles_left = by_poles(data) && data->manager != nullptr && data->manager->get_current_spline_size() > 0;
    if (!poles_left) entry_sensitive(data, METHOD, 0, true);
}

// ---- item callbacks ----

int rate_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    refresh(record_of(client));
    return 1;
}

// A refused change is put back in the settings and on screen.
void restore(STSP_UI_data_t* data, SettingsField field, int item, int old) {
    settings_of(data).*field = old;
    set_shown(data, item, old);
}

// An edit can leave the manager with another current spline, so the tag is fetched anew instead of
// kept. The buttons are only ever enabled here; switching them off is left to after_undo and
// dialog_started.
void spline_changed(STSP_UI_data_t* data) {
    data->current_spline = data->manager ? data->manager->get_current_spline() : NULL_TAG;
    if (data->current_spline != NULL_TAG) nav_buttons(data, true);
}

// With no spline the choice only sets up the next one. With a spline, going to poles is an event
// the manager may refuse, and going back to points is possible only as an undo of that event. All
// these paths end in the item update, which works from the method that finally stands.
int method_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STSP_UI_data_t* data = record_of(client);
    STSP_UI_settings& s = settings_of(data);
    refresh(data);
    // The other of the two entries: the host has written the choice already.
    const int old = s.method == STSP_UI_TYPE_BY_POLES ? STSP_UI_TYPE_THRU_POINTS : STSP_UI_TYPE_BY_POLES;
    if (data->manager == nullptr) return 1;
    if (!has_spline(data)) {
        data->manager->update_ui_data(true);
        data->manager->reset_infer_cnstr_method();
    } else if (old == STSP_UI_TYPE_BY_POLES && s.method == STSP_UI_TYPE_THRU_POINTS) {
        // A spline by poles is turned back only by undoing the change that made it.
        const char* newest = nullptr;
        // The marks are stored oldest first, so the last element belongs to the latest user event.
        // Its name decides whether that event was the method change itself.
        if (data->mark_count > 0) UNDO_QJ_ask_mark_name(data->marks[data->mark_count - 1], &newest);
        // The comparison is by exact text, so a change to the name of that mark would send each
        // attempt to go back into the refusing branch below.
        if (newest != nullptr && std::string(newest) == "Change Method") {
            STSP_UI__undo_and_delete_last(data);
        } else if (data->mark_count > 0) {
            // Something was done after the change to poles, so one undo would take back the wrong
            // step. The method returns to By Poles and the through-points entry is disabled, so
            // the user cannot ask again until an undo or a new start enables it.
            restore(data, &STSP_UI_settings::method, METHOD, STSP_UI_TYPE_BY_POLES);
            entry_sensitive(data, METHOD, 0, false);
        }
    } else if (old == STSP_UI_TYPE_THRU_POINTS && s.method == STSP_UI_TYPE_BY_POLES) {
        const int result = data->manager->manage_event(STSP_EVENT_CHANGE_METHOD, NULL_TAG, nullptr);
        if (result == STSP_CANNOT_BUILD_YET) {
            // The spline is by poles now and only waits for enough poles
            // (the status line says how many): the dialog keeps showing
            // "By Poles", as the other items do for a spline not built yet.
            data->manager->update_ui_data(true);
        } else if (result != STSP_DONE) {
            restore(data, &STSP_UI_settings::method, METHOD, old);
        } else {
            data->manager->update_ui_data(false);
            redisplay(data);
        }
    }
    STSP_UI__update_dlg_items(data, METHOD);
    return 1;
}

struct MessageRow {
    int result;
    bool error_box;
    // The second line is null for messages of one line; show_message counts the lines from that.
    const char* lines[2];
};

constexpr MessageRow kDegreeMessages[] = {
    {6, true, {"Unable to change the degree due to out of memory problem.", nullptr}},
    {8, true, {"Unable to lower the degree.", nullptr}},
    {207, false, {"Cannot increase the degree.", "The total number of poles are not sufficient to honor the new degree."}},
    {208, false, {"Unable to change the degree.", "The permissible degree limits are 1 and 24."}},
    {209, false, {"Cannot lower the degree.", "Spline with tangency constraint needs to be at least of degree 2."}},
    {210, false, {"Cannot lower the degree.", "Spline with curvature constraint needs to be at least of degree 3."}},
    {212, false, {"Cannot lower the degree.", "Spline with symmetric constraint needs to be at least of degree 3."}},
};

// The closing messages; result 213 words points or poles by the method.
constexpr MessageRow kClosingMessages[] = {
    {213, false, {"Cannot close the spline.", "Minimum three points are expected to close it."}},
    {-213, false, {"Cannot close the spline.", "Minimum three poles are needed to close it."}},
    {214, false, {"Cannot close the spline.", "There is constraint at the start of the spline."}},
    {215, false, {"Cannot close the spline.", "There is constraint at the end of the spline."}},
    {216, false, {"Cannot close the spline.", "Defining points at the start and end are coincident."}},
};

template <std::size_t N>
bool show_message(const MessageRow (&rows)[N], int result) {
    // The first row with the result is shown. A result without a row gives false and shows
    // nothing: closed_cb then falls back to a general text, while degree_cb ignores the answer and
    // stays silent.
    for (const MessageRow& row : rows) {
        if (row.result != result) continue;
        const int count = row.lines[1] != nullptr ? 2 : 1;
        if (row.error_box)
            mtErrorDialog(kTitle, row.lines, count, false, nullptr);
        else
            mtInformationDialog(kTitle, row.lines, count, false, nullptr);
        return true;
    }
    return false;
}

constexpr int kDegreeOutOfRange = 208;

int degree_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STSP_UI_data_t* data = record_of(client);
    STSP_UI_settings& s = settings_of(data);
    // The degree before the change: the spline's, or the one kept for new
    // splines (the host may have written the typed value already).
    const int old = data->manager && data->manager->GetCurrentSplineObject()
                        ? data->manager->get_current_spline_degree()
                        : (STSP_UI_get_in_sketch() ? s.degree_in_sketch : s.model_degree);
    refresh(data);
    // The result starts as a refusal, so a degree outside 1 to 24 never reaches the manager. A
    // value of 25, for example, keeps 208, shows the message about the limits and is put back to
    // the old degree.
    int result = kDegreeOutOfRange;
    if (s.degree >= 1 && s.degree <= 24)
        result = data->manager ? data->manager->manage_event(STSP_EVENT_CHANGE_DEGREE, NULL_TAG, nullptr) : STSP_DONE;
    if (result == STSP_DONE) {
        spline_changed(data);
        // Once the degree of a spline by poles has been changed, the way back to through points is
        // closed, just as update_dlg_items does after a segmentation or closing change.
        if (has_spline(data) && by_poles(data)) entry_sensitive(data, METHOD, 0, false);
    } else if (result == STSP_CANNOT_BUILD_YET) {
        // This result can only have come from the manager, so the pointer is known to be set here.
        // The new degree is kept and applies once there are enough points or poles.
        data->manager->update_ui_data(true);
    } else {
        // 211 and any other refusal have no text: the degree goes back silently.
        show_message(kDegreeMessages, result);
        restore(data, &STSP_UI_settings::degree, DEGREE, old);
    }
    // Runs after a possible restore, so the remembered degree is either the accepted one or the
    // old one and never a refused value.
    keep_degree(data);
    return 1;
}

int closed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STSP_UI_data_t* data = record_of(client);
    STSP_UI_settings& s = settings_of(data);
    // The event sent below carries no value. The toggle therefore has to be read into the settings
    // before the manager is called.
    refresh(data);
    const int old = s.closed ? 0 : 1;  // a toggle flips
    const int result = data->manager ? data->manager->manage_event(STSP_EVENT_CHANGE_PERIODICITY, NULL_TAG, nullptr)
                                     : STSP_DONE;
    if (result == STSP_DONE) {
        spline_changed(data);
    } else if (result == STSP_CANNOT_BUILD_YET) {
        data->manager->update_ui_data(true);
    } else {
        // The sign picks the wording: result 213 by poles becomes -213 and finds the row that
        // speaks of poles, while through points keeps 213 and the row that speaks of points.
        const int key = result == STSP_CLOSED_NEEDS_3 && by_poles(data) ? -result : result;
        if (!show_message(kClosingMessages, key)) {
            const char* line[] = {"Unable to close the spline."};
            mtErrorDialog(kTitle, line, 1, false, nullptr);
        }
        restore(data, &STSP_UI_settings::closed, CLOSED, old);
    }
    // Called after a refusal as well. The old value is back in the settings by then, so the
    // neighbouring items are set to fit it.
    STSP_UI__update_dlg_items(data, CLOSED);
    return 1;
}

int single_segment_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STSP_UI_data_t* data = record_of(client);
    refresh(data);
    const int old = settings_of(data).single_segment ? 0 : 1;  // a toggle flips
    const int result = data->manager ? data->manager->manage_event(STSP_EVENT_CHANGE_SEGMENTATION, NULL_TAG, nullptr)
                                     : STSP_DONE;
    // This test uses the order of the status codes: every result up to STSP_CANNOT_BUILD_YET keeps
    // the new setting, and only larger ones put it back. New codes have to be numbered with that
    // in mind.
    if (result > STSP_CANNOT_BUILD_YET) {
        restore(data, &STSP_UI_settings::single_segment, SINGLE_SEGMENT, old);
    } else {
        spline_changed(data);
        if (data->manager) data->manager->update_ui_data(false);
        redisplay(data);
    }
    STSP_UI__update_dlg_items(data, SINGLE_SEGMENT);
    return 1;
}

int matched_knot_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STSP_UI_data_t* data = record_of(client);
    refresh(data);
    const int old = settings_of(data).matched_knot ? 0 : 1;  // a toggle flips
    const int result = data->manager ? data->manager->manage_event(STSP_EVENT_CHANGE_MATCH_KNOTS, NULL_TAG, nullptr)
                                     : STSP_DONE;
    if (result == STSP_DONE) {
        if (data->manager) data->manager->update_ui_data(false);
        redisplay(data);
    } else if (result == STSP_CANNOT_BUILD_YET) {
        data->manager->update_ui_data(true);
    } else {
        restore(data, &STSP_UI_settings::matched_knot, MATCHED_KNOT, old);
    }
    STSP_UI__update_dlg_items(data, MATCHED_KNOT);
    return 1;
}

int associative_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STSP_UI_data_t* data = record_of(client);
    refresh(data);
    if (data->manager) data->manager->update_ui_data(true);
    STSP_UI__update_dlg_items(data, ASSOCIATIVE);
    return 1;
}

int fix_tangent_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STSP_UI_data_t* data = record_of(client);
    refresh(data);
    // The argument is the reverse of the toggle: 1 passes false and 0 passes true.
    if (data->manager) data->manager->ChangeAutoProperty(settings_of(data).fix_tangent != 1);
    return 1;
}

int input_curve_option_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STSP_UI_data_t* data = record_of(client);
    refresh(data);
    if (data->manager) data->manager->update_ui_data(true);
    return 1;
}

// ---- the dialog's own callbacks ----

void inherit_selection(STSP_UI_data_t* data) {
    data->inheriting = true;
    int taken = 0;
    {
        // The flag is on only while the selection list is being taken over. The guard clears it
        // even if that call throws, and in any case before the manager handles the event.
        brevel::ScopeExit done([data] { data->inheriting = false; });
        taken = SEL_inherit_persistent_list(0, 0, data->selection);
    }
    // Exactly one inherited object starts an edit. A count of 0 is the normal start without a
    // preselection and needs no action.
    if (taken == 1) {
        const int result = data->manager->manage_event(STSP_EVENT_INHERIT, NULL_TAG, nullptr);
        STSP_UI__update_client_data_after_event(data, STSP_EVENT_INHERIT, result);
    } else if (taken > 1) {
        mtStatusArea("Mutiple objects were selected before launching the dialog. Single selection required");
        // Nothing of several splines is taken: the selection lets them go.
        SEL_clear_list(data->selection);
    }
}

// A spline of the active sketch, or the one the run started from.
bool spline_in_sketch(tag_t sketch, tag_t spline) {
    // In the sketch task the answer is yes without looking at the tags. Elsewhere both tags must
    // be set, so a missing sketch never matches a missing spline.
    if (STSP_UI_get_in_sketch()) return true;
    return sketch != NULL_TAG && spline != NULL_TAG && SKET_ask_parent_sketch(spline) == sketch;
}

void one_position_picked_cb(Norvik::GitUI::OnePositionPicker* picker, void* notification) {
    STSP_UI_data_t* data = record_of(notification);
    picker->Deactivate();
    brevel::ScopeExit drop([data] {
        delete data->picker;
        // Clearing the pointer tells dialog_ended that the picker is already gone, since that
        // function deletes any picker it still finds in the record.
        data->picker = nullptr;
    });
    GIT_one_pp_data_s* pp = picker->AskOnePPData();
    const tag_t sketch = Norvik::SketchUI::CreateActiveSketchFrom1PPData(pp, 1);
    if (sketch == NULL_TAG) ERROR_raise(kSource, __LINE__, ERROR_INTERNAL_CODE, "sketch != NULL_TAG");
    if (pp == nullptr || pp->point == NULL_TAG) return;
    double at[3] = {}, projected[3] = {};
    POINT_ask_coordinates(pp->point, at);
    // The picked point need not lie on the plane of the new sketch, so its position on that plane
    // is worked out before a constraint is built on it.
    SKET_project_point_onto_sketch_plane(sketch, at, projected);
    double d2 = 0;
    for (int k = 0; k < 3; ++k) d2 += (projected[k] - at[k]) * (projected[k] - at[k]);
    // The limit applies to the squared distance, so it stands for 1e-10 in length. A point 3e-10
    // off the plane gives 9e-20 and is moved; one 1e-11 off gives 1e-22 and keeps its coordinates.
    if (d2 > 1e-20) JA_POINT_set_coordinates(pp->point, projected);
    if (data->manager != nullptr && data->manager->GetCurrentSplineObject() != nullptr)
        data->manager->GetCurrentSplineObject()->create_g0_constraint(pp->point, false);
}

int dialog_init_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STSP_UI_data_t* data = record_of(client);
    tag_t planar = NULL_TAG;
    // A plane is needed only when the command runs in the sketch task but no sketch is active yet;
    // the picker set up at the end then leads to one.
    const bool pick_plane = STSP_UI_get_in_sketch() && SKET_ask_active_sketch() == NULL_TAG;
    // Asked before the selection is configured and inherited below, because those steps work on
    // the selection this answer depends on.
    if (pick_plane) planar = Norvik::SketchUI::GetPreSelectedPlanarObject();
    // Has to come before the item updates: as long as this pointer is null, the display helpers
    // return without doing anything.
    data->dialog = dialog;
    STSP_UI__configure_selection(data);
    STSP_UI__update_dlg_items(data, DIALOG_START);
    MT_add_dialog_accelerator(dialog, kDeleteAccelerator);
    inherit_selection(data);
    if (DSS_LYT_is_drawing() && data->manager != nullptr &&
        spline_in_sketch(SKET_ask_active_sketch(), data->manager->GetOriginalSpline()))
        SEL_add_to_options_mask(data->selection, kInheritedSplineOption);
    if (pick_plane) {
        // The record owns the picker. It is deleted by one_position_picked_cb after a pick, or by
        // dialog_ended if the dialog closes first.
        data->picker = new Norvik::GitUI::OnePositionPicker();
        data->picker->RegisterPickedCallback(one_position_picked_cb, data);
        data->picker->Activate(planar, 1, 1);
    }
    return 1;
}

// A model update that failed takes the run back to the command mark, which
// goes too; without one there is nothing to go back to.
void undo_to_command_mark(STSP_UI_data_t* data) {
    if (data->command_mark == 0) return;
    const int mark = data->command_mark;
    // The field is cleared before the undo starts, so a second call finds 0 and does not go back
    // to the same mark twice.
    data->command_mark = 0;
    brevel::stsp::CleanupSteps steps;
    // The undo comes before the deletion, because a mark that has been deleted can no longer be
    // undone to.
    steps.run([&] { JA_SESSION_undo_to_mark(mark, kTitle); });
    steps.run([&] { STSP_UI__delete_command_marks(mark); });
    steps.finish();
}

// Finishes the current spline and then sets up the record, selection and dialog for the next one.
// A failed commit takes the run back but still goes on to the fresh start; any other refusal
// leaves everything as it is, so the user can correct the spline.
int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STSP_UI_data_t* data = record_of(client);
    const int result = data->manager ? data->manager->manage_event(STSP_EVENT_FINISH, NULL_TAG, nullptr) : STSP_DONE;
    if (result == STSP_COMMIT_FAILED) {
        STSP_UI__undo_run(data);
    } else if (result != STSP_DONE) {
        return 0;  // the spline stays open
    } else {
        // The degree is read from the manager, so it is stored before the record is cleaned and
        // initialised again. dialog_ended keeps the same order.
        STSP_UI__store_degree(data, true);
        STSP_UI__clean_ui_data(data);
        STSP_UI__update_model(data);
    }
    // Must follow the model update, which decides by this value. If an edit in mode 2 were reset
    // to 0 first, an associative setting would make the update be skipped.
    data->mode = 0;
    if (smUIinState(kSketchMenubarState)) {
        // In this menu state the coordinate system from outside the sketch is put back while the
        // session mark is set, and the sketch matrix is pushed again afterwards. The push happens
        // only when something was restored, so the two stay paired.
        const bool restored = Norvik::Sketch::RestoreNonSTEWCS() != 0;
        STSP_UI__set_session_mark(data);
        if (restored) Norvik::Sketch::PushSketchMatrixIntoWCS();
    } else {
        STSP_UI__set_session_mark(data);
    }
    STSP_UI__init_sdata(data);
    STSP_UI__configure_selection(data);
    STSP_UI__update_dlg_items(data, DIALOG_START);
    return 0;
}

int accelerator_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // Other accelerators, and a call without a value, are ignored. The delete event names no
    // handle, so it applies to what is selected.
    if (value != nullptr && value->integer == kDeleteAccelerator)
        STSP_UI__delete_constraint(record_of(client), STSP_EVENT_DELETE_SELECTED, NULL_TAG, nullptr);
    return 0;
}

// The host tells the focus state in the reason: 1 when the dialog has the
// focus (it opened, or a dialog over it closed).
int dialog_focus_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STSP_UI_data_t* data = record_of(client);
    // A call without a value record counts as losing the focus.
    if (data->manager != nullptr) data->manager->manage_dialog_focus(value != nullptr && value->reason == 1);
    return 1;
}

// Turns the constant table into the host's items: values are bound by address, callbacks get the
// command record as client data, and a few items are completed by hand after the loop. The spin
// and scale options belong to the caller, because the items keep pointers to them while the dialog
// is open.
void fill_items(STSP_UI_data_t* data, MT_item_s (&items)[ITEM_COUNT], MT_spin_options_s& spin,
                MT_scale_options_s& scale) {
    // The limits match the range that degree_cb accepts; both places have to change together.
    MT_init_spin_options_extended(&spin, 1, 24, 1, 0);
    MT_init_scale_options_extended(&scale, 1, 100, 1, 1, 1, 0, true, true, nullptr, nullptr);
    module().micro_rate = data->settings->micro_rate;
    for (int i = 0; i < ITEM_COUNT; ++i) {
        const ItemRow& row = kItems[i];
        MT_item_s& it = items[i];
        MT_initialize_item(&it);
        it.kind = row.kind;
        it.label = row.label;
        // The item works directly on the shared settings record, so a choice made in one run is
        // still there when the next dialog opens.
        if (row.field != nullptr) it.value = &(data->settings->*row.field);
        it.choice_count = row.choice_count;
        it.choices = row.choices;
        it.choice_bitmaps = row.bitmaps;
        // These four kinds are called by the dialog itself and take their callback directly in the
        // item. The others get theirs through add_item_callback, together with a reason.
        const bool entry = row.kind == MT_OPEN_CB_ITEM || row.kind == MT_APPLY_CB_ITEM ||
                           row.kind == kAcceleratorItem || row.kind == kFocusItem;
        if (entry) {
            it.callback = row.callback;
            it.client_data = data;
        } else if (row.callback != nullptr) {
            brevel::add_item_callback(it, row.reason, row.callback, data);
        }
    }
    items[DEGREE].spin = &spin;
    items[MICRO_RATE].value = &module().micro_rate;
    items[MICRO_RATE].scale = &scale;
    items[SELECTION].value = data->selection;
    // The group starts hidden; associative_changed shows it once a spline is loaded and
    // Associative is on.
    items[GROUP_INPUT].hidden = true;
    if (data->mode != 0) {
        // Editing has no Apply: the entry stays without a callback.
        items[APPLY].kind = kEditApplyItem;
        items[APPLY].callback = nullptr;
    }
}

// The end of the dialog: OK finishes the spline, Cancel takes the run back.
// A plane picker the user never answered goes with the dialog.
void dialog_ended(STSP_UI_data_t* data, int response) {
    if (data->picker != nullptr) {
        Norvik::GitUI::OnePositionPicker* picker = data->picker;
        // The pointer is taken out of the record first, and the guard deletes the picker even if
        // Deactivate throws.
        data->picker = nullptr;
        brevel::ScopeExit drop([picker] { delete picker; });
        picker->Deactivate();
    }
    if (response == MT_OK_RESPONSE) {
        const int result = data->manager ? data->manager->manage_event(STSP_EVENT_FINISH, NULL_TAG, nullptr) : STSP_DONE;
        // The degree is stored before either branch below ends the run. No redisplay is asked for,
        // because the dialog has already closed.
        STSP_UI__store_degree(data, false);
        if (result == STSP_COMMIT_FAILED)
            STSP_UI__undo_run(data);
        else
            STSP_UI__clean_ui_data(data);
        STSP_UI__update_model(data);
    } else {
        // Cancel, Back, or a dialog the host could not run (its error is the
        // answer): the run is taken back alike.
        const tag_t original = data->manager ? data->manager->GetOriginalSpline() : NULL_TAG;
        // The tag of the original spline was fetched from the manager before this call, since the
        // run ends here. The original is then regenerated so that the display shows it again.
        STSP_UI__undo_run(data);
        if (original != NULL_TAG) DSS_REGEN_regen_object(original);
    }
}

}  // namespace

void STSP_UI__create_dialog(STSP_UI_data_t* data, int* response) {
    // The items and both option records live on the stack. That works because mtDialogExtended
    // returns only when the dialog has closed, so nothing points to them afterwards.
    MT_item_s items[ITEM_COUNT];
    MT_spin_options_s spin{};
    MT_scale_options_s scale{};
    fill_items(data, items, spin, scale);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    // The answer is kept for the whole dialog, so the pop matches the push even if the sketch
    // state changes while the dialog is open.
    const bool scoped = !STSP_UI_get_in_sketch();
    if (scoped) SEL_push_default_scope(kSelectionScope);
    brevel::ScopeExit pop([scoped] {
        if (scoped) SEL_pop_default_scope();
    });
    *response = mtDialogExtended(kPrompts[0][by_poles(data) ? 1 : 0], kTitle, ITEM_COUNT, items, &attributes);
    // Cleared before the end handling, so the helpers it reaches do not touch a dialog that is
    // gone.
    data->dialog = nullptr;
    dialog_ended(data, *response);
}

void STSP_UI__update_dlg_items(STSP_UI_data_t* data, int change) {
    // The codes mix item positions with codes for loading and undo. The item cases leave by break
    // to reach the check after the switch, which blocks the way back to through points once a
    // spline by poles has been segmented or closed; the other cases return at once. Unknown codes
    // do nothing.
    switch (change) {
    case METHOD: method_changed(data); break;
    case SINGLE_SEGMENT: segment_changed(data); break;
    case MATCHED_KNOT: matched_changed(data); break;
    case CLOSED: closed_changed(data); break;
    case ASSOCIATIVE: associative_changed(data); break;
    case DIALOG_START: dialog_started(data); return;
    case STSP_LOADED_NON_ASSOCIATIVE:
    case STSP_LOADED_FEATURE: spline_loaded(data, change); return;
    case 112: after_undo(data); return;
    default: return;
    }
    if ((change == SINGLE_SEGMENT || change == CLOSED) && has_spline(data) && by_poles(data))
        entry_sensitive(data, METHOD, 0, false);
}

void STSP_UI__store_degree(STSP_UI_data_t* data, bool refresh_values) {
    STSP_UI_settings& s = settings_of(data);
    // Without a manager the degree already in the settings is the one that is kept.
    if (data->manager != nullptr) s.degree = data->manager->get_current_spline_degree();
    keep_degree(data);
    if (refresh_values) redisplay(data);
}

// The model follows a spline made outside a feature, or an edited loaded
// spline; an update that fails is taken back with the run, silently.
void STSP_UI__update_model(STSP_UI_data_t* data) {
    // A new spline counts only if it is not associative. So mode 0 with associative at 0 updates,
    // mode 0 with associative at 1 does not, mode 1 never does and mode 2 does either way; inside
    // a sketch none of them do.
    const bool loose = data->mode == 0 && data->settings->associative == 0;
    if (STSP_UI_get_in_sketch() || !(loose || data->mode == 2)) return;
    try {
        FFU_ja_update_do_update();
    } catch (const Norvik::Error::Exception& e) {
        // Only the host's own exception type is caught, and the failure is noted without a message
        // to the user. Anything else passes on to the caller with the run not taken back.
        ERROR_note(kSource, __LINE__, "model update failed: %d", e.askCode());
        undo_to_command_mark(data);
    }
}
