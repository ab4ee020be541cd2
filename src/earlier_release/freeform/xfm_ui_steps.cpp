// R-Odid's micro positioning and step moves: the micro switch and its rate
// told to every edit object, and the "-" and "+" buttons that move the
// selected poles by one typed step, each press one undo step.
#include <cmath>

#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxdialog/git.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxmessages/messages.h"
#include "hxsteps/curve_ui.h"

namespace {

constexpr int kDragBits = 1638400;

// The step the user may go back to: the last one accepted, else the one
// the dialog opened with.
double& accepted_step() {
    static double step = 1.0;
    return step;
}

bool valid_step(double step) { return std::isfinite(step) && step != 0.0; }

// A typed step of 0 or no number: the field shows the accepted step again.
void refuse_step(XFM_DATA_s* data) {
    data->settings->step = accepted_step();
    if (data->dialog != nullptr) {
        QJUI_value_cb_s shown{};
        shown.item_index = XFM_ITEM_STEP;
        shown.real = accepted_step();
        mtSetItemValue(data->dialog, XFM_ITEM_STEP, &shown);
    }
    static const char* const lines[] = {"The step value must be a number other than 0."};
    mtInformationDialog("Input Validation", lines, 1, true, nullptr);
}

int dynamic_update_setting() {
    int setting = 0;
    CURVE_UI_ask_DynamicUpdate(&setting);
    return setting;
}

// One step of the movement type (Translate, Rotate, Translate Normal) on
// every edit object; the others do nothing.
void apply_step(XFM_DATA_s* data, int sign) {
    const XFM_SETTINGS_s& s = *data->settings;
    int mode = 0;
    switch (s.move_type) {
    case XFM_MOVE_TYPE_TRANSLATE: mode = 0; break;
    case XFM_MOVE_TYPE_ROTATE: mode = 6; break;
    case XFM_MOVE_TYPE_NORMAL: mode = 7; break;
    default: return;
    }
    // A step with no object to move would leave an empty undo step.
    if (xfm::active_count(data) == 0) return;
    xfm_set_undo_mark(data);
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    d.value = sign * s.step;
    d.mode = mode;
    if (!data->prop_on) {
        xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) {
            int status = 0;
            m.move(o, &d, 0, &status);
            m.redisplay(o);
        });
    } else {
        d.fair_done = 1;
        const bool dynamic = dynamic_update_setting() != 0;
        for (int i = 0; i < data->n_objects; ++i) {
            XFM_s* o = data->objects[i];
            const XFM_methods_s* m = XFM_ask_methods(o);
            if (m == nullptr) continue;
            int status = 0;
            m->begin_proportional(o, &d);
            m->prepare_proportional(o, &d, 0, &status);
            m->move_proportional(o, &d, data->prop_data, &status);
            if (!(dynamic && data->has_children[i])) m->redisplay(o);
        }
    }
    if (mark_changed_objects(data, true)) curve_dynamic_update(data);
    for (int i = 0; i < data->n_objects; ++i) data->changed[i] = 0;
    DISP_OBJ_make_display_current();
}

// The "-" (sign -1) and "+" (sign 1) buttons.
void step_button(XFM_DATA_s* data, int sign) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    if (!valid_step(data->settings->step)) {
        refuse_step(data);
        return;
    }
    GIT_pick_s pick{};
    GIT_ask_gesture_data(data->selection, &pick);
    const UIPOS_position_s position{pick.screen[0], pick.screen[1], pick.view};
    tag_t view = NULL_TAG;
    if (UIPOS_ask_view(&position, &view) == 0) d.view = view;
    data->step_mode = 1;
    d.begun = 0;
    d.in_drag = 0;
    if (data->lock_region_on) {
        lc_post_process(data);
        data->lock_region_on = 0;
        data->lock_applied = 1;
    }
    if (data->settings->move_type == XFM_MOVE_TYPE_TRANSLATE) set_move_poles_along_polygon(data, false);
    apply_step(data, sign);
    data->step_mode = 0;
    GIT_add_gesture_bits(data->selection, kDragBits);
}

}  // namespace

void XFM_remember_step(double step) { accepted_step() = valid_step(step) ? step : 1.0; }

void XFM_micro_act_cb(DLG_cb_data_s*, XFM_DATA_s* data, QJUI_value_cb_s* value) {
    const int on = value != nullptr ? value->integer : data->settings->micro;
    data->settings->micro = on;
    data->micro_on = on != 0;
}

void XFM_update_micro_action(XFM_DATA_s* data) {
    const XFM_SETTINGS_s& s = *data->settings;
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        m.set_micro(o, s.micro);
        m.set_rate(o, s.micro_rate);
    });
}

void XFM_step_act_cb(XFM_DATA_s* data, QJUI_value_cb_s* value) {
    const double typed = value != nullptr ? value->real : data->settings->step;
    if (!valid_step(typed)) {
        refuse_step(data);
        return;
    }
    data->step_mode = 1;
    data->settings->step = typed;
    accepted_step() = typed;
}

void XFM_act_minus_cb(XFM_DATA_s* data) { step_button(data, -1); }
void XFM_act_plus_cb(XFM_DATA_s* data) { step_button(data, 1); }
