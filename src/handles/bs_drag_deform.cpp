// The deform loop: stretch, bend, skew, twist and shift a face's surface
// about one of five pivots, with a switch that exchanges the horizontal and
// vertical directions.
#include "handles/bs_drag_frame.h"
#include "hxmessages/messages.h"

namespace {

using namespace brevel::bsdrag;

// Runs a dialog that deforms a surface preview from a table of percentages, five for each of five
// pivots. The sliders show one pivot's row at a time, but apply_values sends the whole table, so
// settings made under one pivot remain in force while another is shown. Changing the pivot
// therefore only reloads the sliders, while Reset and the switch first restore the table and the
// poles. Each slider directly follows its label in the enum, and the index arithmetic in the
// handlers depends on that.
enum Item {
    PIVOT, SWITCH, SEP, STRETCH_LABEL, STRETCH, BEND_LABEL, BEND, SKEW_LABEL, SKEW, TWIST_LABEL, TWIST,
    SHIFT_LABEL, SHIFT, RESET, ITEM_COUNT
};
// The place here is the column in values, entry, shown and kSensitive, so all of them keep the
// order stretch, bend, skew, twist, shift.
constexpr int kSliders[5] = {STRETCH, BEND, SKEW, TWIST, SHIFT};
constexpr const char* kPivots[] = {"Horizontal", "Vertical", "V-Low", "V-High", "V-Middle"};
// Only the wording changes with the switch: a pivot keeps its index, and with it its row of values
// and its sensitivities.
constexpr const char* kSwitchedPivots[] = {"Vertical", "Horizontal", "H-Low", "H-High", "H-Middle"};
// Which of stretch, bend, skew, twist, shift each pivot can use.
constexpr bool kSensitive[5][5] = {
    {true, true, true, false, false},  {true, true, true, false, false}, {true, true, true, true, true},
    {true, true, true, true, true},    {false, true, true, false, false},
};

// The sliders are bound to shown, a copy of the current pivot's row. The table itself changes only
// in slider_moved and restore_entry, so a change of pivot must refresh shown.
struct DeformDialog {
    BS_DRAG_animate_s* animate;
    int pivot;
    int switched;
    double values[5][5];  // percentages per pivot: stretch, bend, skew, twist, shift
    double entry[5][5];
    double shown[5];
};

void apply_values(DeformDialog& d) {
    double parameters[25];
    // The table is flattened row by row: parameter 7 is pivot 1, column 2, its skew, and 30
    // percent is sent as 0.3.
    for (int i = 0; i < 25; ++i) parameters[i] = d.values[i / 5][i % 5] * 0.01;
    // The first element brings the client's result back, and the second carries the switch flag
    // in.
    int status[2] = {0, d.switched};
    apply(d.animate, parameters, status);
}

void show_pivot(DeformDialog& d, DLG_cb_data_s* dialog) {
    for (int k = 0; k < 5; ++k) {
        d.shown[k] = d.values[d.pivot][k];
        show_scale(dialog, kSliders[k], d.shown[k]);
        // The item just before a slider is its label, so both are greyed or enabled together.
        mtChangeItemSensitivity(dialog, kSliders[k] - 1, kSensitive[d.pivot][k]);
        mtChangeItemSensitivity(dialog, kSliders[k], kSensitive[d.pivot][k]);
    }
}

// Warns when the surface has too few poles across the direction that bend
// and skew act in; the value is applied all the same.
void check_poles(DeformDialog& d) {
    // The orders are only looked at on a B-surface; other surface types get no message.
    if (d.animate->surface->surface->type != BSURF_SURFACE_TYPE) return;
    const BSURF_DATA* live = live_surface(d.animate);
    bool horizontal = d.pivot == 0;
    // The switch exchanges the two directions: pivot 0 counts as horizontal with the switch off
    // and as vertical with it on, so order_u is then tested instead of order_v. Pivots 1 to 4 go
    // the other way.
    if (d.switched) horizontal = !horizontal;
    const int tested = horizontal ? live->order_v : live->order_u;
    // An order of 2 brings up the message, an order of 3 does not.
    if (tested >= 3) return;
    mtStatusArea(horizontal ? "Number of control poles is not sufficient to deform the surface horizontally."
                            : "Number of control poles is not sufficient to deform the surface vertically.");
}

void restore_entry(DeformDialog& d) {
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k < 5; ++k) d.values[p][k] = d.entry[p][k];
}

int pivot_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<DeformDialog*>(data);
    mtClearStatusArea();
    show_pivot(d, dialog);
    // No update is needed here because the percentages have not changed; the client only gets a
    // start call with three zeros.
    send_option(d.animate, 0, 0, 0);
    return 0;
}

int slider_moved(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<DeformDialog*>(data);
    mtClearStatusArea();
    // Sliders sit two items apart: SKEW is item 8 and STRETCH is 4, so (8 - 4) / 2 gives column 2.
    const int k = (value->item_index - STRETCH) / 2;
    d.values[d.pivot][k] = value->real;
    if (value->item_index == BEND || value->item_index == SKEW) check_poles(d);
    apply_values(d);
    return 0;
}

// The poles go back first, so the entry values are applied to the restored surface. The pivot
// returns to 0, not to the one the dialog opened with, and the switch keeps its current state.
void reset_to_entry(DeformDialog& d, DLG_cb_data_s* dialog) {
    restore_entry(d);
    pole_restore(d.animate);
    apply_values(d);
    d.pivot = 0;
    show_choice(dialog, PIVOT, 0);
    show_pivot(d, dialog);
}

int switch_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<DeformDialog*>(data);
    mtClearStatusArea();
    restore_entry(d);
    pole_restore(d.animate);
    apply_values(d);  // with the old switched flag
    // Flipped after the update, so the client first sees the new flag at the next slider move or
    // Reset.
    d.switched = !d.switched;
    const char* const* labels = d.switched ? kSwitchedPivots : kPivots;
    for (int p = 0; p < 5; ++p) MT_change_label_within_item(dialog, PIVOT, p, labels[p]);
    d.pivot = 0;
    show_choice(dialog, PIVOT, 0);
    show_pivot(d, dialog);
    return 0;
}

int reset_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<DeformDialog*>(data);
    mtClearStatusArea();
    reset_to_entry(d, dialog);
    return 0;
}

}  // namespace

int BS_DRAG5_event_loop(BS_DRAG_animate_s* animate, const double* fractions, double* /*unused*/, int /*unused2*/) {
    begin_client(animate->client);
    DeformDialog d{animate, animate->client->initial_option, 0, {}, {}, {}};
    // The pivot indexes the tables below, so a value outside 0 to 4 falls back to 0.
    if (d.pivot < 0 || d.pivot > 4) d.pivot = 0;
    for (int i = 0; i < 25; ++i) d.values[i / 5][i % 5] = d.entry[i / 5][i % 5] = fractions[i] * 100;
    // The sliders are bound to shown, which has to hold the opening pivot's row before the items
    // are added.
    for (int k = 0; k < 5; ++k) d.shown[k] = d.values[d.pivot][k];

    Bracket bracket(animate, HideRule::Always, kThreeButtons, true);
    apply_values(d);
    // Drawn after the first update, so the arrows start on the surface as already deformed.
    BS_DRAG5_display_direction(live_surface(animate));
    mtPromptArea("Use sliders to deform sheet");

    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[PIVOT], &d.pivot, "Pivot Control", 5, kPivots,
                 MT_BUTTON_ITEM, &items[SWITCH], "Switch H and V", static_cast<const char*>(nullptr),
                 MT_SEPARATOR_ITEM, &items[SEP],
                 MT_LABEL_ITEM, &items[STRETCH_LABEL], "Stretch", MT_SCALE_ITEM, &items[STRETCH], &d.shown[0], "", percent_scale(1, false),
                 MT_LABEL_ITEM, &items[BEND_LABEL], "Bend", MT_SCALE_ITEM, &items[BEND], &d.shown[1], "", percent_scale(1, false),
                 MT_LABEL_ITEM, &items[SKEW_LABEL], "Skew", MT_SCALE_ITEM, &items[SKEW], &d.shown[2], "", percent_scale(1, false),
                 MT_LABEL_ITEM, &items[TWIST_LABEL], "Twist", MT_SCALE_ITEM, &items[TWIST], &d.shown[3], "", percent_scale(1, false),
                 MT_LABEL_ITEM, &items[SHIFT_LABEL], "##03Shift", MT_SCALE_ITEM, &items[SHIFT], &d.shown[4], "", percent_scale(1, false),
                 MT_BUTTON_ITEM, &items[RESET], "Reset", static_cast<const char*>(nullptr), 0);
    add_callback(items[PIVOT], MT_REASON_VALUE_CHANGED, pivot_changed, &d);
    add_callback(items[SWITCH], MT_REASON_ACTIVATE, switch_pressed, &d);
    for (int k = 0; k < 5; ++k) {
        add_callback(items[kSliders[k]], MT_REASON_VALUE_CHANGED, slider_moved, &d);
        add_callback(items[kSliders[k]], MT_REASON_DRAGGED, slider_moved, &d);
        set_sensitive(items, nullptr, kSliders[k] - 1, kSensitive[d.pivot][k]);
        set_sensitive(items, nullptr, kSliders[k], kSensitive[d.pivot][k]);
    }
    add_callback(items[RESET], MT_REASON_ACTIVATE, reset_pressed, &d);
    // The callbacks hold the address of d, which must stay alive until this call returns. The
    // percentages are not handed back: fractions is read only.
    return mtDialogExtended("", "Deform Surface", ITEM_COUNT, items, nullptr);
}
