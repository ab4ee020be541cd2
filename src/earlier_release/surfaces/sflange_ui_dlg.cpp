// The Silhouette Flange dialog: entering a step, the collectors, the
// section and the direction picking of the steps, what is shown and
// sensitive, the dialog coming up, and the loop that runs the dialog until
// it ends.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "earlier_release/surfaces/sflange_ui_items.h"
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

// Result on which the dialog loop constructs a direction and opens the dialog again instead of
// ending.
constexpr int kDirectionResult = 5;

SFLANGE_ui_data_t* record_of(void* client) { return static_cast<SFLANGE_ui_data_t*>(client); }

// Copies the selection, tolerances and feature into the shared collector record on every call, so
// the collectors start with the current values. The feature is null unless an existing one is
// edited. The filter is not set here: the face steps store it in collector_data before they call
// this.
void enable_collectors(SFLANGE_ui_data_t* data, bool curves) {
    UI_SC_data_s& c = data->collector_data;
    c.selection = data->selection;
    c.distance_tolerance = data->distance_tolerance;
    c.chaining_tolerance = data->chaining_tolerance;
    c.angle_tolerance = data->angle_tolerance;
    c.feature = data->is_edit ? data->feature : nullptr;
    if (curves) {
        c.curve_rule = data->settings->curve_rule;
        c.curve_rule_mask = 5;
        c.option = 5;
    } else {
        c.face_rule = data->settings->face_rule;
        c.face_rule_mask = 16;
        c.option = 5;
    }
    UI_SC_enable_collectors(&c);
}

// Runs when the section's contents change. The menu is refreshed before the curves are counted,
// and the step is validated last so that it sees the new count. If the section can't list its
// entities, section_curve_count keeps its former value.
int section_changed(SC_section* section, void*, logical, void* client) {
    SFLANGE_ui_data_t* data = record_of(client);
    data->selection_changed = 1;
    SFLANGE_ui_refresh_menu(data);
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    if (SC_section_ask_entities(section, &n, &entities, &senses) == 0) data->section_curve_count = n;
    // Both arrays are released here whether or not the enquiry succeeded; just the count is kept.
    SM_free(entities);
    SM_free(senses);
    SFLANGE_ui_validate_step(data, true);
    return 0;
}
int section_complete(void*, void*) { return 0; }

// Stores a picked vector both in the data and as the single selected object of the direction step,
// so the two agree. selection_changed records that the step now holds new input.
void direction_picked(void* client, tag_t direction) {
    SFLANGE_ui_data_t* data = record_of(client);
    data->direction = direction;
    MT_steps_set_selected_array(data->dialog, SFLANGE_STEP_DIRECTION, 1, &direction);
    data->selection_changed = 1;
}

// Adapts the dialog's own object filter to the collector's callback form; client is the
// filter_data the face steps set.
int collector_filter(tag_t object, void*, void*, void* client) { return SFLANGE_ui_filter_object(record_of(client), object); }

}  // namespace

void SFLANGE_ui_refresh_menu(SFLANGE_ui_data_t* data) {
    MT_control_menu(data->dialog);
    SFLANGE_ui_update_navigation_access(data);
}

// Hands the caller an array to free with SM_free when the count is not zero. With no dialog, a
// failed enquiry or nothing selected, it returns 0 and a null pointer, having freed whatever the
// enquiry allocated.
int SFLANGE_ui_step_objects(SFLANGE_ui_data_t* data, int step, tag_t** objects) {
    *objects = nullptr;
    int count = 0;
    if (data->dialog == nullptr || MT_steps_ask_selected_array(data->dialog, step, objects, &count) != 0) {
        SM_free(*objects);
        *objects = nullptr;
        return 0;
    }
    if (count == 0) {
        SM_free(*objects);
        *objects = nullptr;
    }
    return count;
}

// Does nothing before the dialog is up, so callers may change settings without testing for it. The
// record is zeroed first, leaving its other fields empty.
void SFLANGE_ui_set_item_int(SFLANGE_ui_data_t* data, int item, int value) {
    if (data->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(data->dialog, item, &v);
}

void SFLANGE_ui_set_item_text(SFLANGE_ui_data_t* data, int item, const char* text) {
    if (data->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.text = text;
    mtSetItemValue(data->dialog, item, &v);
}

// Shows what fits the flange type and settings. The parent and base curve steps exclude each
// other: a basic flange shows the base curve step, and the other types show the parent step and
// the gap item.
void SFLANGE_ui_update_visibility(SFLANGE_ui_data_t* data) {
    if (data->dialog == nullptr) return;
    const SFLANGE_ui_settings_t& s = *data->settings;
    const bool gap = s.flange_type != SFLANGE_BASIC;
    MT_set_step_visibility(data->dialog, SFLANGE_STEP_PARENT, gap);
    MT_set_step_visibility(data->dialog, SFLANGE_STEP_BASE_CURVE, !gap);
    mtChangeItemVisibility(data->dialog, SFLANGE_ITEM_GAP, gap);
    for (int item : {SFLANGE_ITEM_OPTIONS_SEPARATOR, SFLANGE_ITEM_DISTANCE_TOLERANCE, SFLANGE_ITEM_ANGLE_TOLERANCE})
        mtChangeItemVisibility(data->dialog, item, s.more_options != 0);
    mtChangeItemSensitivity(data->dialog, SFLANGE_ITEM_MERGE, !SFLANGE_ui_drafted(s.direction_method));
    mtChangeItemSensitivity(data->dialog, SFLANGE_ITEM_SHOW_PIPE, s.output != SFLANGE_PIPE_ONLY);
    // The first base continuity choice is insensitive in every case, while the first flange
    // continuity choice is sensitive just for the drafted direction methods.
    mtChangeSensWithinItem(data->dialog, SFLANGE_ITEM_BASE_CONTINUITY, 0, false);
    mtChangeSensWithinItem(data->dialog, SFLANGE_ITEM_FLANGE_CONTINUITY, 0, SFLANGE_ui_drafted(s.direction_method));
}

// Trimming is refused as soon as one base face lies on a solid body. With three faces of which the
// second is on a solid, the search ends there and the third isn't looked at. With no faces the
// item stays sensitive.
void SFLANGE_ui_update_trim_access(SFLANGE_ui_data_t* data) {
    bool on_solid = false;
    for (int i = 0; i < data->base_face_count && !on_solid; ++i) {
        const hx::entity::Entity* face = hx::entity::find(data->base_faces[i]);
        const hx::entity::Entity* body = face ? hx::entity::find(face->body) : nullptr;
        int type = 0;
        on_solid = body && JQ_BODY_ask_type(body->kernel, &type) == 0 && type == JQ_BODY_TYPE_SOLID;
    }
    if (on_solid) {
        // The setting and the item are cleared together, so a trim chosen earlier can't remain in
        // force behind an insensitive item. If the faces later change to sheet faces the item
        // becomes sensitive again, but the setting stays 0.
        data->settings->trim_base_faces = 0;
        SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_TRIM, 0);
    }
    mtChangeItemSensitivity(data->dialog, SFLANGE_ITEM_TRIM, !on_solid);
}

void SFLANGE_ui_update_sensitivity(SFLANGE_ui_data_t* data) {
    if (data->dialog == nullptr) return;
    const SFLANGE_ui_settings_t& s = *data->settings;
    const bool direction_step = data->step == SFLANGE_STEP_DIRECTION;
    mtChangeItemSensitivity(data->dialog, SFLANGE_ITEM_DIRECTION, direction_step);
    // A visual gap can't use face normals, so that choice is turned off and the direction menu
    // stays available whatever method is stored.
    if (direction_step && s.flange_type == SFLANGE_VISUAL_GAP) {
        for (int choice = 0; choice < 4; ++choice)
            mtChangeSensWithinItem(data->dialog, SFLANGE_ITEM_DIRECTION, choice, choice != SFLANGE_FACE_NORMAL);
        mtChangeItemSensitivity(data->dialog, SFLANGE_ITEM_DIRECTION_MENU, true);
    } else {
        // Turns all four choices on again, undoing what the visual gap branch may have switched
        // off before the step or type changed.
        for (int choice = 0; choice < 4; ++choice) mtChangeSensWithinItem(data->dialog, SFLANGE_ITEM_DIRECTION, choice, true);
        mtChangeItemSensitivity(data->dialog, SFLANGE_ITEM_DIRECTION_MENU,
                                direction_step && s.direction_method != SFLANGE_FACE_NORMAL);
    }
    mtChangeItemSensitivity(data->dialog, SFLANGE_ITEM_LAW_MODE, data->step == SFLANGE_STEP_SHAPE);
    SFLANGE_ui_update_trim_access(data);
}

// Switches between two ways of input: vector picking through the direction frame, or reference
// faces through the collectors. Collectors are disabled first, even when another step is current,
// so that picking a vector doesn't compete with face selection left from before. Call it again
// when the direction method changes during the step.
void SFLANGE_ui_setup_direction_step(SFLANGE_ui_data_t* data) {
    if (data->selection) UI_SC_disable_collectors(data->selection);
    if (data->step != SFLANGE_STEP_DIRECTION) return;
    if (data->settings->direction_method != SFLANGE_FACE_NORMAL) {
        for (int i = 0; i < data->reference_face_count; ++i) DSS_HILT_unhighlight_object(data->reference_faces[i]);
        MT_set_step_filter(data->dialog, SFLANGE_STEP_DIRECTION, 0);
        UI_DIRR_set_method(data->direction_frame, 0);
        UI_DIRR_activate_selection(data->dialog, data->direction_frame, "Define direction vector", direction_picked);
    } else {
        // In the face normal method the reference faces are the input, so they are highlighted;
        // the vector branch removes that highlight.
        for (int i = 0; i < data->reference_face_count; ++i) DSS_HILT_highlight_object(data->reference_faces[i]);
        MT_set_step_filter(data->dialog, SFLANGE_STEP_DIRECTION, 1);
        UI_DIRR_deactivate_selection(data->direction_frame);
        data->collector_data.filter = collector_filter;
        data->collector_data.filter_data = data;
        enable_collectors(data, false);
        mtPromptArea("Select faces (optional)");
    }
}

// Builds a direction from the frame's present method; method 15 takes its own constructor. A null
// result leaves the earlier direction and selection_changed as they were.
void SFLANGE_ui_construct_direction(SFLANGE_ui_data_t* data) {
    int response = 0;
    const tag_t direction = UI_DIRR_ask_method(data->direction_frame) == 15
                                ? UI_DIRR_construct(&data->direction_options, -2, &response)
                                : UI_DIRR_create(data->direction_frame, -2, &response);
    if (direction != NULL_TAG) {
        data->direction = direction;
        // The dialog coming up again tests this flag to return to the direction step.
        data->selection_changed = 1;
    }
}

// Leaves the old step before starting the new one: direction picking, collectors and section are
// shut down while data->step still names the old step, and then the new step enables just what it
// needs. The null tests allow a call before those objects exist.
void SFLANGE_ui_enter_step(SFLANGE_ui_data_t* data, int step, bool show) {
    data->selection_changed = 0;
    SFLANGE_manage_gls_deactivation(data);
    if (data->direction_frame) UI_DIRR_deactivate_selection(data->direction_frame);
    if (data->selection) UI_SC_disable_collectors(data->selection);
    if (data->section) UI_SC_disable_section(data->section);
    data->step = step;
    switch (step) {
        case SFLANGE_STEP_BASE_CURVE:
            // The section is created on the first visit and kept, so curves collected earlier
            // survive leaving the step and coming back. Later tolerance changes don't reach it
            // through this call.
            if (data->section == nullptr)
                data->section = SC_sectionFactory::object(CONTEXT_ask_work_part(), data->distance_tolerance,
                                                          data->chaining_tolerance, data->angle_tolerance);
            enable_collectors(data, true);
            // Creation may yield no section; the collectors are then enabled without one.
            if (data->section)
                UI_SC_complete_section(data->selection, data->section, section_changed, 0, section_complete, data);
            mtPromptArea(SFLANGE_ui_step_prompt(step));
            break;
        case SFLANGE_STEP_PARENT: mtPromptArea(SFLANGE_ui_step_prompt(step)); break;
        case SFLANGE_STEP_BASE_FACES:
            data->collector_data.filter = collector_filter;
            data->collector_data.filter_data = data;
            enable_collectors(data, false);
            mtPromptArea(SFLANGE_ui_step_prompt(step));
            break;
        case SFLANGE_STEP_DIRECTION: SFLANGE_ui_setup_direction_step(data); break;
        case SFLANGE_STEP_SHAPE:
            MT_set_default_action(data->dialog, MT_OK_RESPONSE, 1);
            mtPromptArea(SFLANGE_ui_step_prompt(step));
            // The shape step needs no further picks to show a result, so it overrides the caller's
            // request not to show.
            show = true;
            break;
        default: break;
    }
    MT_steps_change_filter_sens(data->dialog, step, -1, false);
    // Common end of every step: menu and sensitivity first, then validation, and the preview last,
    // when the new step is fully set up.
    SFLANGE_ui_refresh_menu(data);
    SFLANGE_ui_update_sensitivity(data);
    SFLANGE_ui_validate_step(data, show);
    SFLANGE_ui_rebuild_preview(data, true, true);
}

// Runs when the dialog appears, including after the loop has opened it again. Storing the dialog
// comes first, because the item setters do nothing while it is null.
int SFLANGE_ui_dialog_up_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SFLANGE_ui_data_t* data = record_of(client);
    data->dialog = dialog;
    if (data->direction_frame) UI_DIRR_set_dialog_data(data->direction_frame, dialog);
    // The way back from constructing a direction: the step is still the direction step and the
    // constructor set selection_changed. The step is resumed without entering it anew, since
    // entering would clear that flag.
    if (data->step == SFLANGE_STEP_DIRECTION && data->inputs_complete + 1 > 0 && data->selection_changed) {
        MT_set_active_step(dialog, SFLANGE_ITEM_STEPS, SFLANGE_STEP_DIRECTION);
        SFLANGE_ui_setup_direction_step(data);
        if (data->direction != NULL_TAG) MT_steps_set_selected_array(dialog, SFLANGE_STEP_DIRECTION, 1, &data->direction);
    } else {
        // Objects selected before the dialog opened are taken up before the first step is entered,
        // so that step starts with them.
        SFLANGE_ui_preselect(data);
        if (!data->is_edit) {
            // The first step must be one that is visible for the flange type: the base curve for a
            // basic flange, the parent for the others.
            const int first = data->settings->flange_type == SFLANGE_BASIC ? SFLANGE_STEP_BASE_CURVE : SFLANGE_STEP_PARENT;
            MT_set_active_step(dialog, SFLANGE_ITEM_STEPS, first);
            SFLANGE_ui_enter_step(data, first, false);
            MT_add_dialog_accelerator(dialog, SFLANGE_UI_DELETE_KEY);
            return 1;
        }
        // An edited feature already has its inputs, so the dialog opens at the shape step.
        MT_set_active_step(dialog, SFLANGE_ITEM_STEPS, SFLANGE_STEP_SHAPE);
        data->selection_changed = 1;
        SFLANGE_ui_enter_step(data, SFLANGE_STEP_SHAPE, true);
        MT_add_dialog_accelerator(dialog, SFLANGE_UI_DELETE_KEY);
        return 1;
    }
    // The resumed step didn't go through SFLANGE_ui_enter_step, so the updates made at its end are
    // repeated here.
    SFLANGE_ui_refresh_menu(data);
    SFLANGE_ui_update_sensitivity(data);
    SFLANGE_ui_validate_step(data, false);
    SFLANGE_ui_rebuild_preview(data, true, true);
    MT_add_dialog_accelerator(dialog, SFLANGE_UI_DELETE_KEY);
    return 1;
}

// Opens the dialog until a result other than the direction request ends it, and returns that
// result. The items and selection live on this stack frame, so the data may point to them no
// longer than this call.
void SFLANGE_ui_run_dialog(SFLANGE_ui_data_t* data, int* result) {
    SFLANGE_ui_dialog_items_t items{};
    QJUI_selection_s selection{};
    data->selection = &selection;
    // Declared after the items and the selection, so it is destroyed before them and clears the
    // pointers while they still exist. It covers every way out of the function.
    struct Release {
        SFLANGE_ui_data_t* data;
        ~Release() {
            if (data->direction_frame) UI_DIRR_free(data->direction_frame);
            data->direction_frame = nullptr;
            data->selection = nullptr;
            data->dialog = nullptr;
        }
    } release{data};
    SFLANGE_ui_build_items(items, data);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, data->is_edit ? SFLANGE_UI_DIALOG_EDIT : SFLANGE_UI_DIALOG_CREATE);
    attributes.edit_flag = data->is_edit != 0;
    *result = 0;
    // A nonzero result ends the loop. Result 5 is set back to 0 after the direction is
    // constructed, so the dialog opens again with the same items and data.
    while (*result == 0) {
        *result = mtDialogExtended("Select curves or edges", "Silhouette Flange", SFLANGE_UI_ITEM_COUNT, items.items,
                                   &attributes);
        switch (*result) {
            case MT_OK_RESPONSE:
            case -5: break;
            case MT_CANCEL_RESPONSE:
            case MT_BACK_RESPONSE: SFLANGE_ui_cancel(data); break;
            case kDirectionResult:
                SFLANGE_ui_construct_direction(data);
                *result = 0;
                break;
            default:
                // An unknown result is reported at a raised checking level, and in either case it
                // ends the loop and goes to the caller.
                if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "FALSE");
                break;
        }
    }
}
