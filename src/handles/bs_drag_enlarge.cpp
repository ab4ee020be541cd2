// The enlarge loop ("Percentage Control"): how far a sheet is extended in
// each direction, as percentages, with a master slider that scales them all.
#include <algorithm>
#include <cmath>

#include "handles/bs_drag_frame.h"

namespace {

using namespace brevel::bsdrag;

// Runs a dialog that extends a sheet by a percentage in two or four directions and returns the
// resulting percentages. A single slider serves every direction: the chosen direction picks the
// slot of percent that the slider shows and writes, and the last choice is a master that scales
// the others. The stored percentages stay unscaled, and the master is worked in by scaled() when
// values go to the client or back to the caller. The extension type reaches the client separately,
// through send_option.
enum Item { TYPE, SEP1, DIRECTION, SEP2, PERCENT_LABEL, PERCENT, SEP3, RESET, ITEM_COUNT };
constexpr const char* kTypes[] = {"Linear", "Natural"};
constexpr const char* kFourDirections[] = {"Umin", "Umax", "Vmin", "Vmax", "All"};
constexpr const char* kTwoDirections[] = {"U", "V", "Both"};
constexpr double kIntegerFactor = 1.000001;  // lets the client's truncation recover the integer

// The slot in percent equals the index in the direction radio box. The master takes the slot after
// the real directions, 4 or 2, so master() and directions() return the same number for different
// uses.
struct EnlargeDialog {
    BS_DRAG_animate_s* animate;
    bool four;           // four directions and All, else U, V and Both
    int type, entry_type;
    int direction, entry_direction;
    double percent[5], entry_percent[5];
    double shown;
    int master() const { return four ? 4 : 2; }
    int directions() const { return four ? 4 : 2; }
};

// A direction's percentage scaled by the master; a master at 50 leaves it.
double scaled(const EnlargeDialog& d, int slot) {
    // A master of 50 means a factor of 1: 30 stays 30, becomes 60 with the master at 100 and 15
    // with it at 25. Within 0.02 of 50 the stored value is returned untouched, so rounding in the
    // slider does not shift it.
    const double m = d.percent[d.master()];
    return std::fabs(m - 50) <= 0.02 ? d.percent[slot] : d.percent[slot] * m * 0.02;
}

void apply_values(EnlargeDialog& d, int item) {
    double parameters[4] = {};
    for (int i = 0; i < d.directions(); ++i) parameters[i] = scaled(d, i);
    // Status carries the index of the control that caused the update in, and the client's result
    // out; apply redraws only when it comes back as 0.
    int status = item;
    apply(d.animate, parameters, &status);
}

// To be called after each change of direction or of the percentages from code, since the one
// slider would otherwise go on showing the old slot.
void show_percent(EnlargeDialog& d, DLG_cb_data_s* dialog) {
    d.shown = d.percent[d.direction];
    show_scale(dialog, PERCENT, d.shown);
}

int type_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<EnlargeDialog*>(data);
    // Choosing Natural sets every slot to 50, the master included, so no scaling remains; choosing
    // Linear keeps the percentages as they are.
    if (d.type == 1) {
        std::fill(std::begin(d.percent), std::end(d.percent), 50.0);
        show_percent(d, dialog);
    }
    // The type is sent before the update that follows, so that update already runs under the new
    // type.
    send_option(d.animate, 0, 0, d.type * kIntegerFactor);
    apply_values(d, TYPE);
    return 0;
}

int direction_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<EnlargeDialog*>(data);
    show_percent(d, dialog);
    apply_values(d, DIRECTION);
    return 0;
}

int percent_moved(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<EnlargeDialog*>(data);
    // With All or Both chosen this is the master's slot, and the next update then changes every
    // direction at once.
    d.percent[d.direction] = value->real;
    apply_values(d, PERCENT);
    return 0;
}

int reset_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<EnlargeDialog*>(data);
    d.type = d.entry_type;
    send_option(d.animate, 0, 0, d.type * kIntegerFactor);
    d.direction = d.entry_direction;
    std::copy(std::begin(d.entry_percent), std::end(d.entry_percent), d.percent);
    surface_copy_reset(d.animate, false);
    show_choice(dialog, TYPE, d.type);
    show_choice(dialog, DIRECTION, d.direction);
    show_percent(d, dialog);
    // Runs last, when type, percentages and surface are all back in their entry state.
    apply_values(d, RESET);
    return 0;
}

}  // namespace

int BS_DRAG6_event_loop(BS_DRAG_animate_s* animate, double* percentages, int edit_flag) {
    BS_DRAG_client_s* client = animate->client;
    begin_client(client);
    EnlargeDialog d{};
    d.animate = animate;
    d.four = client->initial_option != 0;
    d.type = d.entry_type = client->second_option == 1 ? 1 : 0;
    // Four values are read even in the two-direction form, so the caller's array needs four
    // elements. These are percentages from 0 to 100, not fractions.
    for (int i = 0; i < 4; ++i) d.percent[i] = std::clamp(percentages[i], 0.0, 100.0);
    d.percent[d.master()] = 50;  // in two directions this overrides the third input
    d.direction = d.entry_direction = d.master();
    std::copy(std::begin(d.percent), std::end(d.percent), d.entry_percent);
    d.shown = d.percent[d.direction];

    Bracket bracket(animate, HideRule::IfUsable, kSevenButtons, false, edit_flag);
    // The handlers pass 0, 2, 5 or 7 as the item, so 1 occurs only for this opening update.
    apply_values(d, 1);

    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[TYPE], &d.type, "Extension Type", 2, kTypes, MT_SEPARATOR_ITEM, &items[SEP1],
                 MT_RADIO_BOX_ITEM, &items[DIRECTION], &d.direction, "Extension Direction", d.four ? 5 : 3,
                 d.four ? kFourDirections : kTwoDirections, MT_SEPARATOR_ITEM, &items[SEP2], MT_LABEL_ITEM,
                 &items[PERCENT_LABEL], "Extension Percentage", MT_SCALE_ITEM, &items[PERCENT], &d.shown, "",
                 percent_scale(2), MT_SEPARATOR_ITEM, &items[SEP3], MT_BUTTON_ITEM, &items[RESET], "Reset",
                 static_cast<const char*>(nullptr), 0);
    // In the two-direction form the type stays as the client set it.
    set_sensitive(items, nullptr, TYPE, d.four);
    add_callback(items[TYPE], MT_REASON_VALUE_CHANGED, type_changed, &d);
    add_callback(items[DIRECTION], MT_REASON_VALUE_CHANGED, direction_changed, &d);
    add_callback(items[PERCENT], MT_REASON_VALUE_CHANGED, percent_moved, &d);
    add_callback(items[PERCENT], MT_REASON_DRAGGED, percent_moved, &d);
    add_callback(items[RESET], MT_REASON_ACTIVATE, reset_pressed, &d);
    const int response = mtDialogExtended("", "Percentage Control", ITEM_COUNT, items, nullptr);

    // The master is folded in here: 40 under a master of 75 is returned as 60. This happens
    // whatever the response, and only the directions in use are written.
    for (int i = 0; i < d.directions(); ++i) percentages[i] = scaled(d, i);
    return response;
}
