// Styled Sweep spine and scale: the reference the sections keep their
// orientation to (the guide, a spine curve or a spine vector), the hinge
// vector, the scale curve, and the vectors the direction sub-dialog makes.
#include "hxdialog/mt.h"
#include "hxdialog/ui_special.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "styled_surfaces/stysweep_ui.h"

namespace {

// Only these two methods make STYSWEEP_UI__vector_method_used create the vector at once. Any other
// leaves the selection running until STYSWEEP_UI__vector_done_cb brings a vector.
constexpr int kConstructedMethod = 19;
constexpr int kPickedMethod = 2;
constexpr int kHostDisplay = -2;

// Writes the dialog item and the setting that mirrors it together, so the two agree. An item other
// than these three would change in the dialog only.
void set_toggle(STYSWEEP_UI_data_t* data, int item, int value) {
    QJUI_value_cb_s v{};
    v.integer = value;
    mtSetItemValue(data->dialog, item, &v);
    if (item == STYSWEEP_UI_SPINE_CURVE_ITEM) data->settings->spine_curve_step = value;
    if (item == STYSWEEP_UI_SCALE_CURVE_ITEM) data->settings->scale_curve_toggle = value;
    if (item == STYSWEEP_UI_HINGE_ITEM) data->settings->hinge = value;
}

void deselect_lists(STYSWEEP_UI_data_t* data) {
    mtDeselectAllListItems(data->dialog, STYSWEEP_UI_GUIDE_LIST_ITEM);
    mtDeselectAllListItems(data->dialog, STYSWEEP_UI_SECTION_LIST_ITEM);
}

// The vector is logged for deletion and the tag cleared, so a second call cannot log the same
// vector again.
void forget_vector(STYSWEEP_UI_data_t* data) {
    if (data->vector != NULL_TAG) UPDATE_log_entity_to_delete(data->vector);
    data->vector = NULL_TAG;
}

// A string the user no longer wants: freed, and a new empty one in its place.
void renew(STYSWEEP_UI_data_t* data, STYSWEEP_UI_string_t** string) {
    // The label numbers are kept in the string itself, so its display has to go before the string
    // is freed.
    STYSWEEP_UI__erase_string_display(*string);
    STYSWEEP_UI__free_string(string);
    STYSWEEP_UI__new_string(string, data);
}

// The step logic with refresh runs for the current step: it becomes `step` first.
void refresh_step(STYSWEEP_UI_data_t* data, int step) {
    // With refresh true STYSWEEP_UI__set_step drops its step argument and goes by current_step, so
    // this assignment is what makes `step` count.
    data->current_step = step;
    STYSWEEP_UI__set_step(data, step, true);
}

UI_DIRR_frame_s* frame_of(STYSWEEP_UI_data_t* data) { return static_cast<UI_DIRR_frame_s*>(data->vector_frame); }

// The user gives a vector instead of collecting strings.
void ask_vector(STYSWEEP_UI_data_t* data, const char* title) {
    UI_SC_disable_collectors(data->selection);
    if (data->spare && data->spare->section) UI_SC_disable_section(data->spare->section);
    // The flag stops a second activation while one is running, and it is raised only when the
    // activation answers 0. STYSWEEP_UI__set_step closes the selection and lowers it.
    if (!data->vector_selection_active) {
        data->vector_selection_active =
            UI_DIRR_activate_selection(data->dialog, frame_of(data), title, &STYSWEEP_UI__vector_done_cb) == 0;
    }
}

// A new vector takes the place of the session's.
void take_vector(STYSWEEP_UI_data_t* data, tag_t vector) {
    // No vector, as after a failed creation, keeps the session's own. The same tag is left alone
    // too, since forgetting it would log a vector still in use for deletion.
    if (vector == NULL_TAG || vector == data->vector) return;
    forget_vector(data);
    data->vector = vector;
}

}  // namespace

// The session has one vector field for the spine vector and the hinge vector alike, so each change
// of reference drops it and turns the hinge off before the chosen case sets up its input.
void STYSWEEP_UI__reference_changed(STYSWEEP_UI_data_t* data, int reference) {
    STYSWEEP_UI_in_step in_step(data);
    STYSWEEP_UI_settings_t& settings = *data->settings;
    settings.reference = reference;
    forget_vector(data);
    set_toggle(data, STYSWEEP_UI_HINGE_ITEM, 0);
    switch (reference) {
        case STYSWEEP_TO_GUIDE:
            set_toggle(data, STYSWEEP_UI_SPINE_CURVE_ITEM, 0);
            renew(data, &data->spine);
            refresh_step(data, settings.selection_step);
            break;
        case STYSWEEP_TO_SPINE_CURVE:
            deselect_lists(data);
            set_toggle(data, STYSWEEP_UI_SPINE_CURVE_ITEM, 1);
            set_toggle(data, STYSWEEP_UI_SCALE_CURVE_ITEM, 0);
            refresh_step(data, STYSWEEP_UI_STEP_SPINE);
            break;
        case STYSWEEP_TO_SPINE_VECTOR:
            set_toggle(data, STYSWEEP_UI_SPINE_CURVE_ITEM, 0);
            renew(data, &data->spine);
            // This case stays away from STYSWEEP_UI__set_step, which would close the vector
            // selection just opened, and updates the menu and the preview itself.
            ask_vector(data, "Define spine vector");
            MT_control_menu(data->dialog);
            STYSWEEP_UI_update_preview(data, false);
            break;
        default: break;
    }
}

void STYSWEEP_UI__hinge_changed(STYSWEEP_UI_data_t* data, bool on) {
    STYSWEEP_UI_in_step in_step(data);
    data->settings->hinge = on ? 1 : 0;
    forget_vector(data);
    // STYSWEEP_UI__vector_done_cb goes on from current_step when the vector arrives, so the step
    // to return to is fixed before the user is asked.
    data->current_step = data->settings->selection_step;
    if (!on) {
        refresh_step(data, data->current_step);
        return;
    }
    ask_vector(data, "Define hinge vector");
    MT_control_menu(data->dialog);
    STYSWEEP_UI_update_preview(data, false);
}

void STYSWEEP_UI__spine_curve_changed(STYSWEEP_UI_data_t* data, bool on) {
    STYSWEEP_UI_in_step in_step(data);
    data->settings->spine_curve_step = on ? 1 : 0;
    deselect_lists(data);
    set_toggle(data, STYSWEEP_UI_SCALE_CURVE_ITEM, 0);
    // Without refresh the spine step is taken as given. A refresh could end in the done step when
    // the default is already ok, and no spine would be collected.
    if (on) STYSWEEP_UI__set_step(data, STYSWEEP_UI_STEP_SPINE, false);
    else refresh_step(data, data->settings->selection_step);
}

void STYSWEEP_UI__scale_method_changed(STYSWEEP_UI_data_t* data, int method) {
    STYSWEEP_UI_in_step in_step(data);
    data->settings->scale_method = method;
    int step = data->settings->selection_step;
    if (method == STYSWEEP_SCALE_CURVE) {
        deselect_lists(data);
        set_toggle(data, STYSWEEP_UI_SCALE_CURVE_ITEM, 1);
        set_toggle(data, STYSWEEP_UI_SPINE_CURVE_ITEM, 0);
        step = STYSWEEP_UI_STEP_SCALE;
    } else {
        set_toggle(data, STYSWEEP_UI_SCALE_CURVE_ITEM, 0);
        renew(data, &data->scale);
    }
    refresh_step(data, step);
}

void STYSWEEP_UI__scale_curve_changed(STYSWEEP_UI_data_t* data, bool on) {
    STYSWEEP_UI_in_step in_step(data);
    data->settings->scale_curve_toggle = on ? 1 : 0;
    deselect_lists(data);
    set_toggle(data, STYSWEEP_UI_SPINE_CURVE_ITEM, 0);
    if (on) STYSWEEP_UI__set_step(data, STYSWEEP_UI_STEP_SCALE, false);
    else refresh_step(data, data->settings->selection_step);
}

void STYSWEEP_UI__vector_method_used(STYSWEEP_UI_data_t* data, QJUI_value_cb_s* value) {
    STYSWEEP_UI_in_step in_step(data);
    ask_vector(data, "Define vector");
    UI_DIRR_option_menu_cb(data->dialog, frame_of(data), value);
    const int method = UI_DIRR_ask_method(frame_of(data));
    if (method != kPickedMethod && method != kConstructedMethod) return;
    qjUIbeginSpecial();
    STYSWEEP_UI__create_vector(data);
    qjUIendSpecial();
}

void STYSWEEP_UI__create_vector(STYSWEEP_UI_data_t* data) {
    int response = 0;
    tag_t vector = NULL_TAG;
    if (UI_DIRR_ask_method(frame_of(data)) == kConstructedMethod) {
        const std::int32_t kept = data->vector_options.method;
        // The method is cleared for the construction and put back only when no vector came of it.
        // In that case take_vector also keeps the earlier vector, while the step refresh below
        // still closes the selection.
        data->vector_options.method = 0;
        vector = UI_DIRR_construct(&data->vector_options, kHostDisplay, &response);
        if (vector == NULL_TAG) data->vector_options.method = kept;
    } else {
        vector = UI_DIRR_create(frame_of(data), kHostDisplay, &response);
    }
    take_vector(data, vector);
    STYSWEEP_UI__set_step(data, data->current_step, true);
}

void STYSWEEP_UI__vector_done_cb(void* session, tag_t vector) {
    auto* data = static_cast<STYSWEEP_UI_data_t*>(session);
    // A vector that arrives after the selection was closed has no taker, so it is logged for
    // deletion, unless it is the one the session already holds.
    if (!data->vector_selection_active) {
        if (vector != NULL_TAG && vector != data->vector) UPDATE_log_entity_to_delete(vector);
        return;
    }
    take_vector(data, vector);
    mtPromptArea("Select vector");
    STYSWEEP_UI__set_step(data, data->current_step, true);
}
