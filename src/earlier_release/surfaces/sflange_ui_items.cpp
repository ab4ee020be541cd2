// The Silhouette Flange dialog's items: the five selection steps with their
// filters, the 37 items as one table, and what each item and the steps item
// do when the user changes them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "earlier_release/surfaces/sflange_ui_items.h"
#include "frame/item_builders.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_accelerator.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"
#include "hxuihelp/help.h"

namespace {

// This code serves twice: filter_features enables the type for the parent step, and
// SFLANGE_ui_filter_object recognises it again and then checks the parameter class, because the
// number alone does not prove that a feature is a silhouette flange.
constexpr int kFeatureType = 205;

// The items' callbacks get the dialog record as their untyped client pointer.
// SFLANGE_ui_build_items registers them with `data`, so anything else passed here would be misread
// as a record.
SFLANGE_ui_data_t* record_of(void* client) { return static_cast<SFLANGE_ui_data_t*>(client); }

// ---- steps ------------------------------------------------------------------

int filter_edges(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    // The comma operator drops whatever the enabling call returns, so the filter callback reports
    // 1 in every case.
    return SEL_enable_all_edges(record_of(client)->selection, true), 1;
}
int filter_features(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    // The list holds one type, which is why the count passed with it is 1. Both must change
    // together if another feature type is to be selectable.
    const int types[] = {kFeatureType};
    return SEL_enable_rm_types(record_of(client)->selection, 1, types), 1;
}
int filter_faces(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    return SEL_enable_all_faces(record_of(client)->selection, true), 1;
}
// Used where a filter entry has no entity class to enable: the Vector entry of the direction step
// and the shape step, which works with handles.
int filter_nothing(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

const char* const kNone[] = {"None"};
const char* const kDirectionFilters[] = {"Vector", "Face"};
MT_callback_t kEdgeCallbacks[] = {filter_edges};
MT_callback_t kFeatureCallbacks[] = {filter_features};
MT_callback_t kFaceCallbacks[] = {filter_faces};
// Runs parallel to kDirectionFilters: entry 0 belongs to "Vector" and entry 1 to "Face". A new
// filter name needs a callback at the same position.
MT_callback_t kDirectionCallbacks[] = {filter_nothing, filter_faces};
MT_callback_t kNothingCallbacks[] = {filter_nothing};

// One row of kSteps. `filters` and `callbacks` must each hold at least `filter_count` entries,
// since the two arrays carry no length of their own.
struct StepRow {
    const char* label;
    const char* prompt;
    int mode;
    const char* const* filters;
    int filter_count;
    MT_callback_t* callbacks;
};

// The rows are indexed by step number, both here when the items are built and in
// SFLANGE_ui_step_prompt, so their order must follow the SFLANGE_STEP_ constants. Moving a row
// would give a step another step's prompt and filter.
const StepRow kSteps[SFLANGE_UI_STEP_COUNT] = {
    {"Base Curves or Edges", "Select curves or edges", 32, kNone, 1, kEdgeCallbacks},
    {"Existing Silhouette Flange", "Select existing silhouette flange feature", 4, kNone, 1, kFeatureCallbacks},
    {"Base Faces", "Select faces", 32, kNone, 1, kFaceCallbacks},
    {"Reference Direction", "Specify reference direction", 32, kDirectionFilters, 2, kDirectionCallbacks},
    {"Shape Silhouette Flange", "Drag handles to change angles and lengths", 4, kNone, 1, kNothingCallbacks},
};

// The step's objects into a host block of the record (the old one freed).
void take_objects(SFLANGE_ui_data_t* data, int step, tag_t** objects, int* count) {
    // The old block is released and the pointer cleared before the new objects are fetched, so the
    // record does not keep a pointer to freed memory if the fetch yields nothing.
    SM_free(*objects);
    *objects = nullptr;
    *count = SFLANGE_ui_step_objects(data, step, objects);
}

// ---- item callbacks ----------------------------------------------------------

void rebuild(SFLANGE_ui_data_t* data, bool new_pipe) {
    // Previews exist for the shape step only. In the earlier steps a changed value is just stored
    // and takes effect when the preview is built later.
    if (data->step == SFLANGE_STEP_SHAPE) SFLANGE_ui_rebuild_preview(data, new_pipe, false);
}

// A new type changes which inputs are needed, so the dialog goes back to the first step that
// matters for it: the base curve for Basic, the parent feature for the two gap types. Items are
// shown or hidden before the step is entered.
int type_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    SFLANGE_ui_data_t* data = record_of(client);
    SFLANGE_ui_settings_t& s = *data->settings;
    if (value->integer == s.flange_type) return 1;
    s.flange_type = value->integer;
    SFLANGE_ui_update_visibility(data);
    if (s.flange_type != SFLANGE_BASIC) {
        // Visual Gap is not combined with Face Normal. The method falls back to Vector, and the
        // menu is set as well so that it shows the value in the settings.
        if (s.flange_type == SFLANGE_VISUAL_GAP && s.direction_method == SFLANGE_FACE_NORMAL) {
            s.direction_method = SFLANGE_VECTOR;
            SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_DIRECTION, s.direction_method);
        }
        // The steps item is moved first and the step then entered by a direct call, so the work of
        // entering does not depend on the item reporting the change.
        MT_set_active_step(data->dialog, SFLANGE_ITEM_STEPS, SFLANGE_STEP_PARENT);
        SFLANGE_ui_enter_step(data, SFLANGE_STEP_PARENT, false);
    } else {
        MT_set_active_step(data->dialog, SFLANGE_ITEM_STEPS, SFLANGE_STEP_BASE_CURVE);
        SFLANGE_ui_enter_step(data, SFLANGE_STEP_BASE_CURVE, false);
    }
    // The old help context is popped before the new one is pushed, so repeated type changes leave
    // the help stack at the same depth.
    HELP_pop_context();
    constexpr const char* contexts[] = {"VLR_sflange_basic", "VLR_sflange_agap", "VLR_sflange_vgap"};
    // The contexts stand in the order of the type values. The clamp keeps the index inside the
    // array: 1 gives "VLR_sflange_agap", while a stray 5 would give the last entry.
    HELP_push_context(contexts[std::clamp(s.flange_type, 0, 2)]);
    return 1;
}

// Keeps the options that depend on the direction method consistent. Drafted methods allow G0 at
// the flange but no merged faces; the other methods allow merging but need at least G1.
int direction_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    SFLANGE_ui_data_t* data = record_of(client);
    SFLANGE_ui_settings_t& s = *data->settings;
    s.direction_method = value->integer;
    // Face Normal takes its direction from the faces, so the vector menu is of use only with the
    // other three methods.
    mtChangeItemSensitivity(dialog, SFLANGE_ITEM_DIRECTION_MENU, s.direction_method != SFLANGE_FACE_NORMAL);
    mtChangeItemSensitivity(dialog, SFLANGE_ITEM_MERGE, !SFLANGE_ui_drafted(s.direction_method));
    // Index 0 within the continuity menu is the "G0" entry, so only that entry is switched on or
    // off and G1 to G3 stay selectable.
    mtChangeSensWithinItem(dialog, SFLANGE_ITEM_FLANGE_CONTINUITY, 0, SFLANGE_ui_drafted(s.direction_method));
    SFLANGE_ui_setup_direction_step(data);
    if (SFLANGE_ui_drafted(s.direction_method)) {
        // The merge option is cleared in the settings, in the shown item and in the API data if it
        // exists. The toggle has just been made insensitive, so the user could not correct a value
        // left on.
        s.merge_faces = 0;
        SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_MERGE, 0);
        if (data->api_data) data->api_data->merge_faces = 0;
    } else if (s.flange_continuity == 0) {
        // G0 has just become unavailable, so a flange still set to it is raised to G1. Higher
        // values are kept: G2 stays G2.
        s.flange_continuity = 1;
        SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_FLANGE_CONTINUITY, 1);
        if (data->api_data) data->api_data->flange_continuity = 1;
    }
    if (!data->is_edit) SFLANGE_init_api_data(1, &data->api_data);
    return 1;
}

int radius_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_data_t* data = record_of(client);
    // The texts are checked before any of them is read. When one does not fit, the callback ends
    // with the stored radius unchanged.
    if (!SFLANGE_ui_texts_fit(data)) return 1;
    const double radius = SFLANGE_ui_read_radius(data);
    // The distance tolerance is the lower limit for the radius: with a tolerance of 0.01 an entry
    // of 0.005 is refused, and data->radius keeps its former value. In the shape step the refusal
    // also blocks navigation through message 34.
    if (radius < data->distance_tolerance) {
        const char* lines[2] = {"The radius is too small.", ""};
        SFLANGE_ui_show_message_box(lines, 2, "Create Silhouette Flange", 0);
        if (data->step == SFLANGE_STEP_SHAPE) {
            data->blocking_message = 34;
            SFLANGE_ui_update_navigation_access(data);
        }
        return 1;
    }
    // The Radius item reports an activation even if the number is the same. Differences below the
    // system's length tolerance count as no change and spare a rebuild.
    if (std::fabs(radius - data->radius) < EQ_ask_length_tolerance()) return 1;
    data->radius = radius;
    // The new radius is stored before the start handle is set, so the handles and the record agree
    // when the preview is rebuilt below.
    SFLANGE_ui_set_radius_start_value(data);
    if (data->step == SFLANGE_STEP_SHAPE) {
        SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_LAW_MODE, 1);
        data->recompute = 1;
        if (!data->radius_mode) {
            data->radius_mode = 1;
            data->radius_client_used = 1;
            data->settings->law_mode = 1;
        }
    }
    rebuild(data, true);
    return 1;
}

int gap_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_data_t* data = record_of(client);
    if (!SFLANGE_ui_texts_fit(data)) return 1;
    const double gap = SFLANGE_ui_read_gap(data);
    // Negative gaps are ignored without a message, and so are entries that equal the stored gap
    // within tolerance. Zero is accepted as a gap.
    if (gap < 0 || std::fabs(gap - data->gap) < EQ_ask_length_tolerance()) return 1;
    data->gap = gap;
    rebuild(data, true);
    return 1;
}

// Serves both tolerance fields. The item index decides which text is read and which member
// `current` refers to, and anything but the distance item is taken as the angle.
int tolerance_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    SFLANGE_ui_data_t* data = record_of(client);
    if (!SFLANGE_ui_texts_fit(data)) return 1;
    const bool distance = value->item_index == SFLANGE_ITEM_DISTANCE_TOLERANCE;
    const double read = distance ? SFLANGE_ui_read_distance_tolerance(data) : SFLANGE_ui_read_angle_tolerance(data);
    double& current = distance ? data->distance_tolerance : data->angle_tolerance;
    if (read < 0 || std::fabs(read - current) < EQ_ask_length_tolerance()) return 1;
    current = read;
    if (distance) {
        // Chaining follows the distance tolerance. The collector call then passes the new value in
        // both distance places and -1 for the angle; the other branch does the reverse, with -1
        // standing for the values that did not change.
        data->chaining_tolerance = read;
        UI_SC_process_tol_change(&data->collector_data, 0, nullptr, 0, nullptr, read, read, -1);
    } else {
        UI_SC_process_tol_change(&data->collector_data, 0, nullptr, 0, nullptr, -1, -1, read);
    }
    // For the Basic type the base curve is built from the section with these tolerances, so it has
    // to be made again before the preview that rests on it. If that fails, the message is raised
    // and the preview is left alone.
    if (data->settings->flange_type == SFLANGE_BASIC && data->section) {
        if (const int code = SFLANGE_ui_build_base_curve(data); code != 0) {
            SFLANGE_ui_raise_message(data, code, 0);
            return 1;
        }
    }
    if (data->step == SFLANGE_STEP_SHAPE) SFLANGE_ui_rebuild_preview(data, true, distance);
    return 1;
}

int reverse_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    SFLANGE_ui_data_t* data = record_of(client);
    // The reference picks the sign to flip, so one routine serves both buttons. Pressing a button
    // twice gives the first state back: 1, -1, 1.
    int& sign = value->item_index == SFLANGE_ITEM_REVERSE_SIDE ? data->side_sign : data->direction_sign;
    sign = -sign;
    rebuild(data, true);
    return 1;
}

// The continuity option menus, the lead-in fields and the sliders of the
// two transitions: one routine, the flange's or the base's fields.
void transition_changed(SFLANGE_ui_data_t* data, bool flange) {
    SFLANGE_ui_settings_t& s = *data->settings;
    // The API data may not exist yet. The choice is then held by the settings alone, which the
    // items are bound to.
    if (data->api_data) {
        (flange ? data->api_data->flange_continuity : data->api_data->base_continuity) =
            flange ? s.flange_continuity : s.base_continuity;
        (flange ? data->api_data->flange_lead_in : data->api_data->base_lead_in) = flange ? s.flange_lead_in : s.base_lead_in;
    }
    // The zero lead-in check can end the change here. The values have already been copied to the
    // API data at that point, and only the rebuild is skipped.
    if (SFLANGE_ui_check_zero_lead_in(data, flange)) return;
    rebuild(data, true);
}

// Registered for the two continuity menus. The settings already hold the chosen value through the
// item's binding, so only the side has to be worked out.
int continuity_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    transition_changed(record_of(client), value->item_index == SFLANGE_ITEM_FLANGE_CONTINUITY);
    return 1;
}

// A lead-in from its field or slider: clamped to 0..100, both shown alike.
void lead_in_changed(SFLANGE_ui_data_t* data, bool flange, int typed, bool from_slider) {
    SFLANGE_ui_settings_t& s = *data->settings;
    // `value` is the integer the field is bound to and `slider` the last position of its scale.
    // References let the same steps run for the flange and the base.
    int& value = flange ? s.flange_lead_in : s.base_lead_in;
    int& slider = flange ? s.flange_lead_in_slider : s.base_lead_in_slider;
    const int field_item = flange ? SFLANGE_ITEM_FLANGE_LEAD_IN : SFLANGE_ITEM_BASE_LEAD_IN;
    const int slider_item = flange ? SFLANGE_ITEM_FLANGE_SLIDER : SFLANGE_ITEM_BASE_SLIDER;
    // An entry of 130 becomes 100 and one of -5 becomes 0. The field is rewritten only if its
    // number was out of range; slider values take the other path below.
    const int clamped = std::clamp(typed, 0, 100);
    if (!from_slider && clamped != typed) SFLANGE_ui_set_item_int(data, field_item, clamped);
    // The field writes to `value` itself, so `value` can already hold the new number when this
    // runs, and it is `slider` that reveals the change. With both at 30 and 40 typed, `slider` is
    // still 30 and the work goes on. An entry that had to be clamped also goes on.
    if (clamped == slider && clamped == value && !(clamped != typed)) return;
    value = slider = clamped;
    // Only the other control is updated: a slider move sets the field, and a typed value moves the
    // scale, whose limits are given again as 0 to 100.
    if (from_slider) SFLANGE_ui_set_item_int(data, field_item, clamped);
    else mtChangeScaleValueAndLimits(data->dialog, slider_item, clamped, 0, 100);
    transition_changed(data, flange);
}

int lead_in_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    lead_in_changed(record_of(client), value->item_index == SFLANGE_ITEM_FLANGE_LEAD_IN, value->integer, false);
    return 1;
}
int slider_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // The scale delivers a real number and the lead-in is whole, so it is rounded to the nearest
    // integer: 42.6 is stored as 43.
    lead_in_changed(record_of(client), value->item_index == SFLANGE_ITEM_FLANGE_SLIDER,
                    static_cast<int>(std::lround(value->real)), true);
    return 1;
}

// s.output already holds the new choice through the menu's binding. The pipe toggle follows it:
// Pipe Only switches the pipe on and locks the toggle, Flange Only switches it off but leaves it
// usable, and Blend and Flange keeps its state.
int output_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_data_t* data = record_of(client);
    SFLANGE_ui_settings_t& s = *data->settings;
    if (s.output == SFLANGE_PIPE_ONLY) {
        s.show_pipe = 1;
        SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_SHOW_PIPE, 1);
    } else if (s.output == SFLANGE_FLANGE_ONLY) {
        s.show_pipe = 0;
        SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_SHOW_PIPE, 0);
    }
    mtChangeItemSensitivity(dialog, SFLANGE_ITEM_SHOW_PIPE, s.output != SFLANGE_PIPE_ONLY);
    if (data->api_data) data->api_data->output = s.output;
    // The handles depend on the output too: SFLANGE_ui_activate_length_angle blanks and
    // deactivates its client for Pipe Only, so a change of output has to run the activation again.
    if (data->step == SFLANGE_STEP_SHAPE) SFLANGE_manage_gls_activation(data);
    return 1;
}

int trim_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_data_t* data = record_of(client);
    SFLANGE_ui_settings_t& s = *data->settings;
    if (data->api_data) data->api_data->trim_base_faces = s.trim_base_faces;
    // Trimming the base faces requires an extended flange. The extend toggle is therefore forced
    // on and locked until trimming is switched off again; switching off frees the toggle but
    // leaves it on.
    if (s.trim_base_faces) {
        // Remembers the extend state before it is overwritten, since a rebuild is needed only if
        // the flange was not extended already.
        const bool was = s.extend_flange != 0;
        s.extend_flange = 1;
        SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_EXTEND, 1);
        mtChangeItemSensitivity(dialog, SFLANGE_ITEM_EXTEND, false);
        if (data->api_data) data->api_data->extend_flange = 1;
        if (!was) {
            data->recompute = 1;
            rebuild(data, true);
        }
    } else {
        mtChangeItemSensitivity(dialog, SFLANGE_ITEM_EXTEND, true);
    }
    // What follows works on a computed result. Without the silhouette curve and the first trim
    // curve there is nothing to trim or to restore, and the setting simply waits for the next
    // build.
    if (data->step != SFLANGE_STEP_SHAPE || data->api_data == nullptr || data->api_data->silhouette_curve == nullptr ||
        data->api_data->trim_curve_a == nullptr)
        return 1;
    if (!s.trim_base_faces) {
        // Message 17 is the one raised below when the trim fails. With trimming off it no longer
        // applies, so the block is lifted; a block with another number is left standing.
        if (data->blocking_message == 17) {
            data->blocking_message = 0;
            SFLANGE_ui_update_navigation_access(data);
        }
        SFLANGE_ui_blank_base_bodies(data, false);
    } else if (data->trim_preview_count > 0) {
        SFLANGE_ui_blank_base_bodies(data, true);
        SFLANGE_ui_show_trim_previews(data);
    } else if (SFLANGE_ui_trim_base(data, true) != 0) {
        SFLANGE_ui_raise_message(data, 17, 0);
    }
    return 1;
}

int merge_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    // The one call of rebuild() here that passes false for a new pipe. The other callbacks pass
    // true because they change what the pipe is made from.
    rebuild(record_of(client), false);
    return 1;
}

// Runs when the user changes the toggle, which is possible only while trimming is off. When
// trimming forces the extension, trim_cb does the same copying and rebuilding itself.
int extend_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_data_t* data = record_of(client);
    if (data->api_data) data->api_data->extend_flange = data->settings->extend_flange;
    if (data->step == SFLANGE_STEP_SHAPE) {
        data->recompute = 1;
        rebuild(data, true);
    }
    return 1;
}

int show_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_data_t* data = record_of(client);
    if (data->step == SFLANGE_STEP_SHAPE) SFLANGE_manage_gls_activation(data);
    SFLANGE_ui_check_zero_lead_in(data, false);
    return 1;
}

int more_options_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_settings_t& s = *record_of(client)->settings;
    // The item is a push button with no bound value, so the state is kept in the settings and
    // flipped on each press.
    s.more_options = !s.more_options;
    MT_change_pixmap(dialog, SFLANGE_ITEM_MORE_OPTIONS, s.more_options ? "options_less_small_lc" : "options_more_small_lc");
    mtChangeItemLabel(dialog, SFLANGE_ITEM_MORE_OPTIONS, s.more_options ? "Less Options" : "More Options");
    // These three items are the same ones that SFLANGE_ui_build_items hides at the start. Both
    // lists must be extended together, or a new option would show at first and only then follow
    // the button.
    for (int item : {SFLANGE_ITEM_OPTIONS_SEPARATOR, SFLANGE_ITEM_DISTANCE_TOLERANCE, SFLANGE_ITEM_ANGLE_TOLERANCE})
        mtChangeItemVisibility(dialog, item, s.more_options != 0);
    return 1;
}

int law_mode_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    SFLANGE_ui_data_t* data = record_of(client);
    // SFLANGE_ui_change_law_mode toggles and takes no target mode. Without this comparison, a
    // report of the mode already active would switch to the other one.
    if ((value->integer != 0) != (data->radius_mode != 0)) SFLANGE_ui_change_law_mode(data);
    return 1;
}

int direction_menu_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    // The host's vector menu expects its own frame as client data, not the dialog record.
    // UI_DIRR_add_menu was given the address of direction_frame for this when the items were
    // built.
    return UI_DIRR_option_menu_cb(dialog, record_of(client)->direction_frame, value);
}

// ---- the steps item's callbacks -------------------------------------------------

int step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    SFLANGE_ui_data_t* data = record_of(client);
    // A report of the step already active is ignored, so the step is not entered a second time.
    // The last argument is true for the shape step alone.
    if (value->integer != data->step) SFLANGE_ui_enter_step(data, value->integer, value->integer == SFLANGE_STEP_SHAPE);
    return 1;
}

int steps_refresh_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_refresh_menu(record_of(client));
    return 1;
}

// Copies the changed selection of the current step to the record, then refreshes the menu and
// validates the step. The refresh and validation come last because the counts have to be up to
// date by then.
int selection_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_data_t* data = record_of(client);
    data->selection_changed = 1;
    switch (data->step) {
        case SFLANGE_STEP_PARENT: {
            // The parents can also be a block the record does not own, so it is freed only if the
            // flag says so. The array fetched next belongs to the record, hence the flag is set to
            // 1.
            if (data->parents_owned) SM_free(data->parents);
            data->parents = nullptr;
            data->parents_owned = 1;
            data->parent_count = SFLANGE_ui_step_objects(data, SFLANGE_STEP_PARENT, &data->parents);
            // An empty parent selection is not counted as a change, so the flag set above is taken
            // back.
            if (data->parent_count == 0) data->selection_changed = 0;
            break;
        }
        case SFLANGE_STEP_BASE_FACES:
            take_objects(data, SFLANGE_STEP_BASE_FACES, &data->base_faces, &data->base_face_count);
            // The list is emptied before the current faces are added. Adding alone would leave
            // deselected faces in it and repeat the others.
            EDITED_LIST_refresh(1);
            EDITED_LIST_add_objects_to_list(1, data->base_face_count, data->base_faces);
            break;
        case SFLANGE_STEP_DIRECTION: {
            take_objects(data, SFLANGE_STEP_DIRECTION, &data->reference_faces, &data->reference_face_count);
            int kept = 0;
            // Objects of type 217 are removed in place and the order of the rest is kept: from A,
            // 217, B the array becomes A, B and the count 2. `kept` never passes `i`, so no entry
            // is overwritten before it is read.
            for (int i = 0; i < data->reference_face_count; ++i)
                if (RM_ask_entity_type(data->reference_faces[i]) != 217) data->reference_faces[kept++] = data->reference_faces[i];
            data->reference_face_count = kept;
            break;
        }
        // The base curve and shape steps store no objects here; they only get the flag, the
        // refresh and the validation.
        default: break;
    }
    SFLANGE_ui_refresh_menu(data);
    MT_steps_change_filter_sens(data->dialog, data->step, -1, false);
    SFLANGE_ui_validate_step(data, true);
    return 1;
}

int object_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return SFLANGE_ui_filter_object(record_of(client), value->object);
}
// The same test as object_filter_cb in the form the vector options ask for, so the direction menu
// and the steps accept the same objects.
int direction_filter(tag_t object, void* client) { return SFLANGE_ui_filter_object(record_of(client), object); }

int dialog_up_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return SFLANGE_ui_dialog_up_cb(dialog, client, value);
}

// ---- the items ---------------------------------------------------------------------

const char* const kTypes[] = {"Basic", "Absolute Gap", "Visual Gap"};
const char* const kTypeBitmaps[] = {"ui_sflange_type.zbm", "ui_sflange_type.zbm", "ui_sflange_type.zbm"};
// The position in this table is the number stored in direction_method, so the order must match the
// constants that direction_cb compares it with. The same holds for the other name tables and their
// settings.
const char* const kDirections[] = {"Face Normal", "Vector", "Normal Draft", "Vector Draft"};
const char* const kLawModes[] = {"Length and Angle", "Radius"};
const char* const kContinuities[] = {"G0", "G1", "G2", "G3"};
const char* const kOutputs[] = {"Blend and Flange", "Pipe Only", "Flange Only"};
// The vector methods offered in the direction menu: 0 to 13 and 15, with 14 left out. The count is
// taken from the array, so an entry can be added here alone as long as the options record has room
// for it.
constexpr int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15};

}  // namespace

// Fills the items in dialog order. The index in `it` must equal the item's SFLANGE_ITEM_ constant,
// since the callbacks address items by those constants. The items hold pointers into `d` and the
// settings, so both must stay in place while the dialog is in use.
void SFLANGE_ui_build_items(SFLANGE_ui_dialog_items_t& d, SFLANGE_ui_data_t* data) {
    SFLANGE_ui_settings_t& s = *data->settings;
    MT_item_s* it = d.items;
    // Each item is initialised before any is filled; doing it later would wipe the values and
    // callbacks set below.
    for (MT_item_s& item : d.items) MT_initialize_item(&item);
    for (int i = 0; i < SFLANGE_UI_STEP_COUNT; ++i) {
        MT_step_s& step = d.steps[i];
        step = MT_step_s{};
        step.label = kSteps[i].label;
        step.cue = kSteps[i].prompt;
        step.mode = kSteps[i].mode;
        step.filter_name = kSteps[i].filters[0];
        MT_init_step_filter_definition(&step.filter, kSteps[i].filters, kSteps[i].filter_count, nullptr,
                                       kSteps[i].callbacks);
    }
    MT_init_scale_options_extended(&d.slider, 0, 100, 0, 1, 0, 0, false, false, nullptr, nullptr);
    // The scales bind doubles while the settings hold integers, so the start positions are copied
    // here. Later changes come back through slider_cb, not through the settings.
    d.base_slider = s.base_lead_in_slider;
    d.flange_slider = s.flange_lead_in_slider;
    d.shown_step = data->step;
    // The argument list is variadic and ends with 0. The compiler cannot check it, so each item
    // kind must be followed by exactly the arguments it takes. The list stops at item 4 because
    // item 5 is added by the host's own call.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &it[0], &s.flange_type, "Type", 3, kTypes, kTypeBitmaps,
                 MT_SELECTION_ITEM, &it[1], data->selection, "",
                 MT_STEPS_ITEM, &it[2], "Selection Steps", "ui_sflange_ss.zbm", d.steps, SFLANGE_UI_STEP_COUNT, data,
                 &d.shown_step,
                 MT_SEPARATOR_ITEM, &it[3],
                 MT_OPTION_MENU_ITEM, &it[4], &s.direction_method, "Direction", 4, kDirections,
                 0);
    UI_DIRR_init_options(&data->direction_options);
    UI_DIRR_options_s& o = data->direction_options;
    // The copy is limited to the size of the cue field, so a longer text would be cut and still be
    // terminated.
    std::snprintf(o.cue, sizeof o.cue, "%s", "Define Vector");
    o.method_count = static_cast<int>(std::size(kDirectionMethods));
    std::copy(std::begin(kDirectionMethods), std::end(kDirectionMethods), o.methods);
    o.filter = direction_filter;
    o.filter_data = data;
    o.client_data = data;
    UI_DIRR_add_menu(SFLANGE_ITEM_DIRECTION_MENU, it, nullptr, 0, nullptr, "Define Vector", &o, &data->direction_frame);
    // Continues with item 6. Item 34 depends on the use of the dialog: when a feature is edited it
    // is a cancel item without a callback, and when one is created it is the apply item with
    // SFLANGE_ui_apply_cb.
    mtVaAddItems(MT_TEXT_ITEM, &it[6], s.radius_text, SFLANGE_UI_TEXT_SIZE, "Radius",
                 MT_TEXT_ITEM, &it[7], s.gap_text, SFLANGE_UI_TEXT_SIZE, "Gap",
                 MT_SEPARATOR_ITEM, &it[8],
                 MT_RADIO_BOX_ITEM, &it[9], &s.law_mode, "Dynamic Law", 2, kLawModes,
                 MT_BUTTON_ITEM, &it[10], "Reverse Side", "reverse_side",
                 MT_BUTTON_ITEM, &it[11], "Reverse Direction", "reverse_flange_direction",
                 MT_SEPARATOR_ITEM, &it[12],
                 MT_OPTION_MENU_ITEM, &it[13], &s.base_continuity, "Base and Pipe", 4, kContinuities,
                 MT_INTEGER_ITEM, &it[14], &s.base_lead_in, "",
                 MT_SCALE_ITEM, &it[15], &d.base_slider, "", &d.slider,
                 MT_OPTION_MENU_ITEM, &it[16], &s.flange_continuity, "Flange and Pipe", 4, kContinuities,
                 MT_INTEGER_ITEM, &it[17], &s.flange_lead_in, "",
                 MT_SCALE_ITEM, &it[18], &d.flange_slider, "", &d.slider,
                 MT_SEPARATOR_ITEM, &it[19],
                 MT_OPTION_MENU_ITEM, &it[20], &s.output, "Output", 3, kOutputs,
                 MT_TOGGLE_ITEM, &it[21], &s.trim_base_faces, "Trim Base Faces",
                 MT_TOGGLE_ITEM, &it[22], &s.merge_faces, "Merge Faces if Possible",
                 MT_TOGGLE_ITEM, &it[23], &s.extend_flange, "Extend Flange",
                 MT_TOGGLE_ITEM, &it[24], &s.create_curves, "Create Curves",
                 MT_SEPARATOR_ITEM, &it[25],
                 MT_TOGGLE_ITEM, &it[26], &s.show_preview, "Show Preview",
                 MT_TOGGLE_ITEM, &it[27], &s.show_pipe, "Show Pipe",
                 MT_BUTTON_ITEM, &it[28], s.more_options ? "Less Options" : "More Options",
                 s.more_options ? "options_less_small_lc" : "options_more_small_lc.bmp",
                 MT_SEPARATOR_ITEM, &it[29],
                 MT_TEXT_ITEM, &it[30], s.distance_tolerance_text, SFLANGE_UI_TEXT_SIZE, "Distance Tolerance",
                 MT_TEXT_ITEM, &it[31], s.angle_tolerance_text, SFLANGE_UI_TEXT_SIZE, "Angle Tolerance",
                 MT_NAV_BUTTONS_ITEM, &it[32], d.navigation,
                 MT_OPEN_CB_ITEM, &it[33], dialog_up_cb, data,
                 data->is_edit ? MT_CANCEL_CB_ITEM : MT_APPLY_CB_ITEM, &it[34],
                 data->is_edit ? nullptr : SFLANGE_ui_apply_cb, data,
                 MT_OK_CB_ITEM, &it[35], SFLANGE_ui_ok_cb, data,
                 0);
    // The accelerator item is filled by hand, outside the variadic lists. Its callback passes the
    // delete key on to the law handles.
    it[36].kind = MT_ACCELERATOR_CB_ITEM;
    it[36].callback = SFLANGE_ui_delete_system_cb;
    it[36].client_data = data;
    for (int item : {SFLANGE_ITEM_OPTIONS_SEPARATOR, SFLANGE_ITEM_DISTANCE_TOLERANCE, SFLANGE_ITEM_ANGLE_TOLERANCE})
        it[item].hidden = !s.more_options;

    // Item 24, the curves toggle, gets no callback: its value reaches the settings through the
    // binding and nothing else has to follow at once.
    brevel::add_item_callback(it[0], {MT_REASON_VALUE_CHANGED}, type_cb, data);
    brevel::add_item_callback(it[2], {MT_REASON_STEP_CHANGED}, step_changed_cb, data);
    brevel::add_item_callback(it[2], {MT_REASON_REFRESH}, steps_refresh_cb, data);
    brevel::add_item_callback(it[2], {MT_REASON_SELECTION_CHANGED}, selection_cb, data);
    brevel::add_item_callback(it[2], {MT_REASON_OBJECT_FILTER}, object_filter_cb, data);
    brevel::add_item_callback(it[4], {MT_REASON_ACTIVATE, MT_REASON_VALUE_CHANGED}, direction_cb, data);
    brevel::add_item_callback(it[5], {MT_REASON_ACTIVATE}, direction_menu_cb, data);
    brevel::add_item_callback(it[6], {MT_REASON_ACTIVATE}, radius_cb, data);
    brevel::add_item_callback(it[7], {MT_REASON_ACTIVATE}, gap_cb, data);
    brevel::add_item_callback(it[9], {MT_REASON_VALUE_CHANGED}, law_mode_cb, data);
    brevel::add_item_callback(it[10], {MT_REASON_ACTIVATE}, reverse_cb, data);
    brevel::add_item_callback(it[11], {MT_REASON_ACTIVATE}, reverse_cb, data);
    brevel::add_item_callback(it[13], {MT_REASON_ACTIVATE, MT_REASON_VALUE_CHANGED}, continuity_cb, data);
    brevel::add_item_callback(it[14], {MT_REASON_ACTIVATE}, lead_in_cb, data);
    // Dragging is reported as well as the final value, so the number field and the preview follow
    // the slider while it moves.
    brevel::add_item_callback(it[15], {MT_REASON_VALUE_CHANGED, MT_REASON_DRAGGED}, slider_cb, data);
    brevel::add_item_callback(it[16], {MT_REASON_ACTIVATE, MT_REASON_VALUE_CHANGED}, continuity_cb, data);
    brevel::add_item_callback(it[17], {MT_REASON_ACTIVATE}, lead_in_cb, data);
    brevel::add_item_callback(it[18], {MT_REASON_VALUE_CHANGED, MT_REASON_DRAGGED}, slider_cb, data);
    brevel::add_item_callback(it[20], {MT_REASON_ACTIVATE, MT_REASON_VALUE_CHANGED}, output_cb, data);
    brevel::add_item_callback(it[21], {MT_REASON_VALUE_CHANGED}, trim_cb, data);
    brevel::add_item_callback(it[22], {MT_REASON_VALUE_CHANGED}, merge_cb, data);
    brevel::add_item_callback(it[23], {MT_REASON_VALUE_CHANGED}, extend_cb, data);
    brevel::add_item_callback(it[26], {MT_REASON_VALUE_CHANGED}, show_cb, data);
    brevel::add_item_callback(it[27], {MT_REASON_VALUE_CHANGED}, show_cb, data);
    brevel::add_item_callback(it[28], {MT_REASON_ACTIVATE}, more_options_cb, data);
    brevel::add_item_callback(it[30], {MT_REASON_ACTIVATE}, tolerance_cb, data);
    brevel::add_item_callback(it[31], {MT_REASON_ACTIVATE}, tolerance_cb, data);
}


const char* SFLANGE_ui_step_prompt(int step) {
    // Step numbers outside the table give an empty prompt, so a caller may pass -1 when no step is
    // active.
    return step >= 0 && step < SFLANGE_UI_STEP_COUNT ? kSteps[step].prompt : "";
}

// The common test for the steps and the vector menu. It relies on data->step being current,
// because the parent step is stricter than the others.
int SFLANGE_ui_filter_object(SFLANGE_ui_data_t* data, tag_t object) {
    if (object == NULL_TAG) return 0;
    const int type = RM_ask_entity_type(object);
    if (type == 134 || type == 196 || type == 197) return 0;
    // While a feature is edited, an object must also pass the time stamp check against that
    // feature. During creation there is no feature to compare with, so the check is left out.
    if (data->is_edit && !MODL_check_eid_time_stamp(data->feature, object, 0)) return 0;
    // Features other than silhouette flanges share this type number, so the class of the
    // parameters decides. A feature without a record is refused, and in the other steps this test
    // does not apply.
    if (data->step == SFLANGE_STEP_PARENT && type == kFeatureType) {
        FEATURE_RECORD_p_t feature = FREC_ask_frec_of_tag(object);
        return feature && OM_check_ptr_class(FREC_ask_parms_of_frec(feature), Norvik::SFLANGE_feature_parmsClassId) ? 1 : 0;
    }
    return 1;
}

