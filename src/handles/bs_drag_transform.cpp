// The transform loop: scale, rotate and translate a face's surface about the
// three work axes with sliders, one control at a time.
#include <cstdio>

#include "handles/bs_drag_frame.h"
#include "hxmessages/messages.h"

namespace {

using namespace brevel::bsdrag;

// Runs a modal dialog whose three sliders stand for the axes of whichever control is selected,
// while the dialog record keeps all nine slider positions. A slider event stores its value in the
// selected row, and apply_values then converts the whole table to nine parameters and passes them
// to apply, so the settings of the other two controls stay in force. Changing the control only
// copies another row into the shown values. Position 50 is neutral throughout: it gives scale 1,
// angle 0 and shift 0, which is why entry and Reset fill the table with it.
enum Item {
    CONTROL, SEP1, X_LABEL, X_SLIDER, SEP2, Y_LABEL, Y_SLIDER, SEP3, Z_LABEL, Z_SLIDER, SEP4, RESET, ITEM_COUNT
};
constexpr int kSliders[3] = {X_SLIDER, Y_SLIDER, Z_SLIDER};
constexpr const char* kControls[] = {"Scale", "Rotate", "Translate"};

struct TransformDialog {
    BS_DRAG_animate_s* animate;
    double size;
    int control;
    double sliders[3][3];  // control × axis
    double shown[3];       // what items 3, 6, 9 show
    int changed;           // 3 × control + axis of the last slider, 9 after Reset, -1 at entry
};

// Two straight pieces that meet at 1 for s = 50: 0 gives 0.1, 25 gives 0.55, 75 gives 5.5 and 100
// gives 10, so the factor stays above zero from 0 to 100.
double scale_of(double s) { return s >= 50 ? 1 + (s - 50) * 0.18 : 1 - (50 - s) * 0.018; }

void apply_values(TransformDialog& d) {
    double parameters[9];
    for (int axis = 0; axis < 3; ++axis) {
        parameters[axis] = scale_of(d.sliders[0][axis]);
        // Positions 0 to 100 become -90 to 90, so 75 gives 45; the next line maps them to -size to
        // size in the same way, 75 giving half of size.
        parameters[3 + axis] = d.sliders[1][axis] * 1.8 - 90;
        parameters[6 + axis] = (d.sliders[2][axis] * 0.02 - 1) * d.size;
    }
    int status[2] = {0, d.changed};
    apply(d.animate, parameters, status);
}

void show_control(TransformDialog& d, DLG_cb_data_s* dialog) {
    for (int axis = 0; axis < 3; ++axis) {
        d.shown[axis] = d.sliders[d.control][axis];
        show_scale(dialog, kSliders[axis], d.shown[axis]);
    }
}

int control_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<TransformDialog*>(data);
    show_control(d, dialog);
    send_option(d.animate, 0, 0, 0);
    return 0;
}

int slider_moved(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<TransformDialog*>(data);
    const int axis = value->item_index == X_SLIDER ? 0 : value->item_index == Y_SLIDER ? 1 : 2;
    d.sliders[d.control][axis] = value->real;
    // The second axis of Rotate gives 3 * 1 + 1 = 4; slider codes run from 0 to 8, which leaves 9
    // free for Reset.
    d.changed = 3 * d.control + axis;
    apply_values(d);
    return 0;
}

int reset_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<TransformDialog*>(data);
    for (auto& row : d.sliders)
        for (double& s : row) s = 50;
    d.changed = 9;
    apply_values(d);
    d.control = 0;
    show_choice(dialog, CONTROL, 0);
    show_control(d, dialog);
    return 0;
}

}  // namespace

int BS_DRAG4_event_loop(BS_DRAG_animate_s* animate, double size, int /*unused*/) {
    begin_client(animate->client);
    TransformDialog d{animate, size, animate->client->initial_option, {}, {}, -1};
    // The value picks a row of sliders in the callbacks, so an initial option outside 0 to 2 falls
    // back to Scale.
    if (d.control < 0 || d.control > 2) d.control = 0;
    for (auto& row : d.sliders)
        for (double& s : row) s = 50;
    for (double& s : d.shown) s = 50;

    Bracket bracket(animate, HideRule::ParentBody, kSevenButtons, false);
    apply_values(d);
    mtPromptArea("Use sliders to transform sheet");

    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[CONTROL], &d.control, "Select Control", 3, kControls,
                 MT_SEPARATOR_ITEM, &items[SEP1], MT_LABEL_ITEM, &items[X_LABEL], "XC Axis",
                 MT_SCALE_ITEM, &items[X_SLIDER], &d.shown[0], "", percent_scale(1),
                 MT_SEPARATOR_ITEM, &items[SEP2], MT_LABEL_ITEM, &items[Y_LABEL], "YC Axis",
                 MT_SCALE_ITEM, &items[Y_SLIDER], &d.shown[1], "", percent_scale(1),
                 MT_SEPARATOR_ITEM, &items[SEP3], MT_LABEL_ITEM, &items[Z_LABEL], "ZC Axis",
                 MT_SCALE_ITEM, &items[Z_SLIDER], &d.shown[2], "", percent_scale(1),
                 MT_SEPARATOR_ITEM, &items[SEP4], MT_BUTTON_ITEM, &items[RESET], "Reset",
                 static_cast<const char*>(nullptr), 0);
    add_callback(items[CONTROL], MT_REASON_VALUE_CHANGED, control_changed, &d);
    for (int slider : kSliders) {
        add_callback(items[slider], MT_REASON_VALUE_CHANGED, slider_moved, &d);
        add_callback(items[slider], MT_REASON_DRAGGED, slider_moved, &d);
    }
    add_callback(items[RESET], MT_REASON_ACTIVATE, reset_pressed, &d);
    return mtDialogExtended("", "Transform Surface", ITEM_COUNT, items, nullptr);
}
