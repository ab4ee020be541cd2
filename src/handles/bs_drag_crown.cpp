// The crown loop ("Over Crown"): size, shape and position of a crown over a
// face, as percentage sliders.
#include <algorithm>

#include "handles/bs_drag_frame.h"

namespace {

using namespace brevel::bsdrag;

// Runs a dialog whose sliders reshape a crown preview live, then hands the final numbers back to
// the caller. The loop turns the caller's fractions into percentages in one shared CrownDialog,
// and the handlers end in apply_values, which passes all six values to the client's update. Shape
// and position travel by another path, the client's start call in tell_shape, which goes out
// before the update that follows the change. The enum gives the order in which the items are
// added, and a slider is recognised by that index.
enum Item {
    X_LABEL, X_SIZE, Y_LABEL, Y_SIZE, Z_LABEL, Z_SIZE, SEP1, SHAPE, SHAPE_VALUE, SEP2, POSITION, U_LABEL, U_PERCENT,
    V_LABEL, V_PERCENT, SEP3, RESET, ITEM_COUNT
};
// The sliders in the order of the caller's six values.
constexpr int kSliders[6] = {X_SIZE, Y_SIZE, Z_SIZE, SHAPE_VALUE, U_PERCENT, V_PERCENT};
constexpr const char* kShapes[] = {"Oval", "Rectangular"};
constexpr const char* kPositions[] = {"##31Original", "Surface U/V"};
constexpr double kIntegerFactor = 1.000001;

// Holds percentages, not fractions, while the dialog runs. The entry members keep the opening
// state for Reset and are not written again once the loop has filled them; position needs no such
// copy because it starts at 0.
struct CrownDialog {
    BS_DRAG_animate_s* animate;
    double values[6], entry[6];
    int shape, entry_shape;
    int position;  // 0 Original, 1 Surface U/V
};

void apply_values(CrownDialog& d) {
    int status = 0;
    apply(d.animate, d.values, &status);
}

// The shape index goes out as a double nudged upwards: 1 is sent as 1.000001, which still
// truncates to 1, and 0 stays 0.
void tell_shape(CrownDialog& d, bool position_on_surface) {
    double values[3] = {d.shape * kIntegerFactor, 0, 0};
    d.animate->start(d.animate, position_on_surface, values);
}

// Greying out U and V does not clear them: their percentages stay in values and still go to the
// client with each update.
void refresh_position(CrownDialog& d, DLG_cb_data_s* dialog) {
    for (int item : {U_LABEL, U_PERCENT, V_LABEL, V_PERCENT}) mtChangeItemSensitivity(dialog, item, d.position == 1);
}

int slider_moved(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<CrownDialog*>(data);
    // The place in kSliders is also the place in values: SHAPE_VALUE is item 8 at place 3, so it
    // sets values[3]. An item outside the table gives 6, and the check below keeps that from
    // writing past the array.
    const int k = static_cast<int>(std::find(std::begin(kSliders), std::end(kSliders), value->item_index) - kSliders);
    if (k < 6) d.values[k] = value->real;
    apply_values(d);
    return 0;
}

int shape_changed(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<CrownDialog*>(data);
    // The radio box is bound to d.shape, so the new choice is read from there and not from the
    // value record.
    tell_shape(d, d.position == 1);
    apply_values(d);
    return 0;
}

int position_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<CrownDialog*>(data);
    tell_shape(d, d.position == 1);
    refresh_position(d, dialog);
    apply_values(d);
    return 0;
}

int reset_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<CrownDialog*>(data);
    std::copy(std::begin(d.entry), std::end(d.entry), d.values);
    d.shape = d.entry_shape;
    d.position = 0;
    // The surface goes back to a copy of the loaded one before the client is told the shape and
    // the entry values are applied to it.
    surface_copy_reset(d.animate, false);
    tell_shape(d, false);
    apply_values(d);
    refresh_position(d, dialog);
    show_choice(dialog, POSITION, d.position);
    show_choice(dialog, SHAPE, d.shape);
    for (int k = 0; k < 6; ++k) show_scale(dialog, kSliders[k], d.values[k]);
    return 0;
}

}  // namespace

int BS_DRAG7_event_loop(BS_DRAG_animate_s* animate, double* fractions, int edit_flag) {
    BS_DRAG_client_s* client = animate->client;
    begin_client(client);
    CrownDialog d{};
    d.animate = animate;
    // A fraction of 0.25 becomes 25 on the slider and is turned back into 0.25 after the dialog.
    for (int k = 0; k < 6; ++k) d.values[k] = d.entry[k] = fractions[k] * 100;
    d.shape = d.entry_shape = client->initial_option;

    Bracket bracket(animate, HideRule::IfUsable, kSevenButtons, false, edit_flag);
    apply_values(d);

    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_LABEL_ITEM, &items[X_LABEL], "X Size", MT_SCALE_ITEM, &items[X_SIZE], &d.values[0], "", percent_scale(2),
                 MT_LABEL_ITEM, &items[Y_LABEL], "Y Size", MT_SCALE_ITEM, &items[Y_SIZE], &d.values[1], "", percent_scale(2),
                 MT_LABEL_ITEM, &items[Z_LABEL], "Z Size", MT_SCALE_ITEM, &items[Z_SIZE], &d.values[2], "", percent_scale(2),
                 MT_SEPARATOR_ITEM, &items[SEP1], MT_RADIO_BOX_ITEM, &items[SHAPE], &d.shape, "Shape Control", 2, kShapes,
                 MT_SCALE_ITEM, &items[SHAPE_VALUE], &d.values[3], "", percent_scale(2), MT_SEPARATOR_ITEM, &items[SEP2],
                 MT_RADIO_BOX_ITEM, &items[POSITION], &d.position, "Position Control", 2, kPositions,
                 MT_LABEL_ITEM, &items[U_LABEL], "Percentage along U", MT_SCALE_ITEM, &items[U_PERCENT], &d.values[4], "",
                 percent_scale(2), MT_LABEL_ITEM, &items[V_LABEL], "Percentage along V", MT_SCALE_ITEM, &items[V_PERCENT],
                 &d.values[5], "", percent_scale(2), MT_SEPARATOR_ITEM, &items[SEP3], MT_BUTTON_ITEM, &items[RESET],
                 "Reset", static_cast<const char*>(nullptr), 0);
    for (int slider : kSliders) {
        add_callback(items[slider], MT_REASON_VALUE_CHANGED, slider_moved, &d);
        add_callback(items[slider], MT_REASON_DRAGGED, slider_moved, &d);
    }
    for (int item : {U_LABEL, U_PERCENT, V_LABEL, V_PERCENT}) set_sensitive(items, nullptr, item, false);
    add_callback(items[SHAPE], MT_REASON_VALUE_CHANGED, shape_changed, &d);
    add_callback(items[POSITION], MT_REASON_VALUE_CHANGED, position_changed, &d);
    add_callback(items[RESET], MT_REASON_ACTIVATE, reset_pressed, &d);
    const int response = mtDialogExtended("", "Over Crown", ITEM_COUNT, items, nullptr);

    // The values are written back whatever the response was, so the caller has to look at the
    // return value to tell how the dialog ended.
    for (int k = 0; k < 6; ++k) fractions[k] = d.values[k] * 0.01;
    return response;
}
