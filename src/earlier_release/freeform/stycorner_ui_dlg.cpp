// Styled Corner's item dialog as far as its command flow needs it: the
// selection and its five steps (three input blends, the base faces, the
// preview) and the navigation entries with the start, Apply and OK
// callbacks. The construction options, handles and value field come with
// the dialog's own items.
#include <cstring>

#include "earlier_release/freeform/stycorner_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/stycorner_geometry.h"

namespace {

constexpr const char* kTitle = "Styled Corner";
constexpr const char* kCue = "Start Process";
constexpr int kStepsItem = 1;
constexpr int kAccelerator = 2048;

enum Item { kSelection, kSteps, kNavigation, kStart, kApply, kOk, kItemCount };

struct StepRow {
    const char* label;
    const char* cue;
    int option;
};

constexpr StepRow kStepRows[STYCORNER_STEP_COUNT] = {
    {"Input Blend1", "Select a single face for input blend1", 132},
    {"Input Blend2", "Select a single face for input blend2", 132},
    {"Input Blend3", "Select a single face for input blend3", 132},
    {"Base Faces", "Select base faces", 32},
    {"Preview", "Preview styled corner surface", 4},
};

STYCORNER_UI_data_t* data_of(void* client) { return static_cast<STYCORNER_UI_data_t*>(client); }

struct Selected {
    tag_t* objects = nullptr;
    int count = 0;
    ~Selected() { SM_free(objects); }
};

void enter_step(STYCORNER_UI_data_t* data, int step);

// The step change, then the steps' filter menu and the dialog's menu.
void set_step(STYCORNER_UI_data_t* data, int step) {
    enter_step(data, step);
    if (DLG_cb_data_s* dialog = data->dialog) {
        MT_steps_change_filter_sens(dialog, step, -1, false);
        MT_control_menu(dialog);
    }
}

void enter_step(STYCORNER_UI_data_t* data, int step) {
    if (data->selection != nullptr) UI_SC_disable_collectors(data->selection);
    data->base_face_collector.face_rule = 0;
    data->current_step = step;
    if (step < STYCORNER_STEP_PREVIEW) {
        STYCORNER_UI_end_animation(data);
        data->preview_active = false;
        mtPromptArea(kStepRows[step].cue);
        return;
    }
    if (!STYCORNER_UI_inputs_known(data)) return;
    data->preview_active = true;
    STYCORNER_data_t* c = data->corner;
    for (logical& flag : c->changed) flag = true;
    if (data->mode == STYCORNER_UI_CREATE) data->applied = false;
    if (STYCORNER_UI_update(data) != 0) return;
    for (logical& flag : c->changed) flag = false;
    mtPromptArea(kStepRows[STYCORNER_STEP_PREVIEW].cue);
}

void take_blend(STYCORNER_UI_data_t* data, DLG_cb_data_s* dialog, int k, const Selected& picked) {
    if (picked.count == 0) return;
    const tag_t face = picked.objects[picked.count - 1];
    STYCORNER_INPUT_BLEND_s& blend = data->corner->input_blends[k];
    blend.face = face;
    blend.blend_index = k;
    if (picked.count > 1) MT_steps_set_selected_array(dialog, k, 1, &face);
    for (logical& flag : data->corner->changed) flag = true;
    data->vertices_stale = true;
    MT_set_active_step(dialog, kStepsItem, k + 1);
    set_step(data, k + 1);
}

int take_base_faces(STYCORNER_UI_data_t* data, const Selected& picked) {
    STYCORNER_data_t* c = data->corner;
    SM_free(c->base_faces);
    c->base_faces = nullptr;
    c->n_base_faces = 0;
    if (picked.count == 0) return 0;
    c->base_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(picked.count)));
    if (c->base_faces == nullptr) return STYCORNER_ERR_NO_MEMORY;
    std::memcpy(c->base_faces, picked.objects, sizeof(tag_t) * static_cast<std::size_t>(picked.count));
    c->n_base_faces = picked.count;
    data->vertices_stale = true;
    for (logical& flag : c->changed) flag = true;
    tag_t sewn = NULL_TAG;
    if (STYCORNER_create_sew_body(c->n_base_faces, c->base_faces, c->distance_tolerance, &sewn) != 0) return 0;
    c->sewn_base_body = c->trim_curves[0].sewn_base_body = c->trim_curves[1].sewn_base_body =
        c->top.sewn_base_body = sewn;
    if (!STYCORNER_UI_inputs_known(data)) return 0;
    if (const int code = STYCORNER_calculate_vertexes(c); code != 0) {
        STYCORNER_UI_raise_message(code, QJUI_MESSAGE_BOX_INFORMATION);
        return code;
    }
    data->vertices_stale = false;
    return STYCORNER_reorder_inputblends_new(c->vertices, c->open_vertices, c->trim_curves, &c->bottom, &c->top);
}

int selection_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYCORNER_UI_data_t* data = data_of(client);
    const int step = data->current_step;
    if (step > STYCORNER_STEP_BASE_FACES || data->corner == nullptr) return 1;
    Selected picked;
    MT_steps_ask_selected_array(dialog, step, &picked.objects, &picked.count);
    if (step == STYCORNER_STEP_BASE_FACES)
        take_base_faces(data, picked);
    else
        take_blend(data, dialog, step, picked);
    MT_control_menu(dialog);
    return 1;
}

int step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    if (value->integer != data->current_step) set_step(data, value->integer);
    return 1;
}

int start_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYCORNER_UI_data_t* data = data_of(client);
    data->dialog = dialog;
    for (int k = 0; k < 3; ++k)
        if (const tag_t face = data->corner->input_blends[k].face; face != NULL_TAG)
            MT_steps_set_selected_array(dialog, k, 1, &face);
    const int step = data->mode == STYCORNER_UI_CREATE ? data->current_step : STYCORNER_STEP_PREVIEW;
    MT_set_active_step(dialog, kStepsItem, step);
    set_step(data, step);
    MT_add_dialog_accelerator(dialog, kAccelerator);
    return 0;
}

int apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYCORNER_UI_apply(data_of(client));
    return 0;
}

int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) { return STYCORNER_UI_ok(data_of(client)); }

void add_callback(MT_item_s& item, MT_callback_t callback, int reason, void* client) {
    item.callbacks[item.callback_count++] = {reason, callback, client};
}

}  // namespace

void STYCORNER__create_dialog(STYCORNER_UI_data_t* data, int* result) {
    QJUI_selection_s selection{};
    data->selection = &selection;
    data->base_face_collector.selection = &selection;
    brevel::ScopeExit forget([data] {
        data->selection = nullptr;
        data->dialog = nullptr;
        data->base_face_collector.selection = nullptr;
    });
    MT_step_s steps[STYCORNER_STEP_COUNT];
    for (int s = 0; s < STYCORNER_STEP_COUNT; ++s) {
        steps[s] = MT_step_s{};
        steps[s].label = kStepRows[s].label;
        steps[s].cue = kStepRows[s].cue;
        steps[s].mode = kStepRows[s].option;
    }
    int navigation[4] = {1, 1, 1, 1};
    MT_item_s items[kItemCount];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    items[kSelection].kind = MT_SELECTION_ITEM;
    items[kSelection].value = &selection;
    items[kSteps].kind = MT_STEPS_ITEM;
    items[kSteps].label = "Selection Steps";
    items[kSteps].bitmap = "stycorner_sel_step.zbm";
    items[kSteps].steps = steps;
    items[kSteps].step_count = STYCORNER_STEP_COUNT;
    // The step the dialog shows; the command's own step moves when the
    // step-change callback has run.
    int shown_step = data->current_step;
    items[kSteps].value = &shown_step;
    items[kSteps].application_data = data;
    add_callback(items[kSteps], step_changed_cb, MT_REASON_STEP_CHANGED, data);
    add_callback(items[kSteps], selection_cb, MT_REASON_SELECTION_CHANGED, data);
    items[kNavigation].kind = MT_NAV_BUTTONS_ITEM;
    items[kNavigation].value = navigation;
    items[kStart] = MT_item_s{};
    MT_initialize_item(&items[kStart]);
    items[kStart].kind = MT_OPEN_CB_ITEM, items[kStart].callback = start_cb, items[kStart].client_data = data;
    if (data->mode == STYCORNER_UI_CREATE)
        items[kApply].kind = MT_APPLY_CB_ITEM, items[kApply].callback = apply_cb, items[kApply].client_data = data;
    else
        items[kApply].kind = MT_APPLY_CB_ITEM;
    items[kOk].kind = MT_OK_CB_ITEM, items[kOk].callback = ok_cb, items[kOk].client_data = data;
    int response = 0;
    do {
        MT_attributes_s attributes{};
        MT_init_attributes(&attributes, STYCORNER_UI_list_id(data));
        response = mtDialogExtended(kCue, kTitle, kItemCount, items, &attributes);
        data->dialog = nullptr;
        if (response == 0) ERROR_assertion_failed("stycorner_ui_dlg", __LINE__, "FALSE");
    } while (response == 0);
    if (response == -5) {
        data->applied = false;
    } else if (response != MT_OK_RESPONSE) {
        // An answer that is not the dialog's ends the command as Cancel does,
        // so that nothing of it stays behind.
        if (response != MT_BACK_RESPONSE && response != MT_CANCEL_RESPONSE)
            ERROR_assertion_failed("stycorner_ui_dlg", __LINE__, "FALSE");
        STYCORNER_UI_cancel(data);
    }
    *result = response;
}
