// The swoop loop ("Swoop Shape Control"): stretch, bend, skew, twist and
// shift of a swoop surface about five controls, and its degree.
#include "handles/bs_drag_frame.h"
#include "handles/swoop_drag.h"
#include "hxdefaults/cd.h"

namespace {

using namespace brevel::bsdrag;

enum Item {
    CONTROL, DEGREE, SEP1, STRETCH_LABEL, STRETCH, SEP2, BEND_LABEL, BEND, SEP3, SKEW_LABEL, SKEW, SEP4, TWIST_LABEL,
    TWIST, SEP5, SHIFT_LABEL, SHIFT, SEP6, RESET, ITEM_COUNT
};
constexpr int kSliders[5] = {STRETCH, BEND, SKEW, TWIST, SHIFT};
constexpr const char* kControls[] = {"Horizontal", "Vertical", "V-Left", "V-Right", "V-Middle"};
constexpr const char* kDegrees[] = {"Cubic", "Quintic"};
// Which of stretch, bend, skew, twist, shift each control can use.
constexpr bool kSensitive[5][5] = {
    {true, true, true, false, false}, {true, true, true, false, false}, {true, true, true, true, true},
    {true, true, true, true, true},   {false, true, true, false, false},
};

// Kept while the library stays loaded: the first swoop dialog takes its
// degree from the customer default, later ones from the surface.
struct SwoopLoopSettings {
    bool degree_default_pending = true;
};

SwoopLoopSettings& settings() {
    static SwoopLoopSettings s;
    return s;
}

struct SwoopDialog {
    BS_DRAG_animate_s* animate;
    int control;
    int degree, entry_degree;
    int choice;  // the Degree menu's position; follows `degree` except while a change is tried
    double values[5][5], entry[5][5];
    double shown[5];
    bool touched;
};

void fill_parameters(const SwoopDialog& d, double* parameters) {
    for (int i = 0; i < 25; ++i) parameters[i] = d.values[i / 5][i % 5] * 0.01;
}

void apply_values(SwoopDialog& d) {
    double parameters[25];
    fill_parameters(d, parameters);
    int status = 0;
    apply(d.animate, parameters, &status);
}

// Rebuilds the live surface at the dialog's degree. A failed rebuild keeps
// the live surface and puts the degree choice back to `previous`, so that
// the dialog never shows a degree the surface does not have.
void rebuild_degree(SwoopDialog& d, DLG_cb_data_s* dialog, int previous) {
    double parameters[25];
    fill_parameters(d, parameters);
    int status = 1;
    SURF* surf = d.animate->surface->surface;
    BSURF_DATA* live = surf->bsurf;
    SWOOP_drag_degree_CB(parameters, d.degree, &live, &status);
    if (status == 0 && live != nullptr) {
        surf->bsurf = live;
        redraw(d.animate);
        return;
    }
    d.degree = d.choice = previous;
    if (dialog != nullptr) show_choice(dialog, DEGREE, d.degree);
}

void show_control(SwoopDialog& d, DLG_cb_data_s* dialog) {
    for (int k = 0; k < 5; ++k) {
        d.shown[k] = d.values[d.control][k];
        show_scale(dialog, kSliders[k], d.shown[k]);
        mtChangeItemSensitivity(dialog, kSliders[k] - 1, kSensitive[d.control][k]);
        mtChangeItemSensitivity(dialog, kSliders[k], kSensitive[d.control][k]);
    }
}

int control_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<SwoopDialog*>(data);
    d.touched = true;
    show_control(d, dialog);
    send_option(d.animate, 0, 0, 0);
    return 0;
}

int degree_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<SwoopDialog*>(data);
    d.touched = true;
    const int previous = d.degree;
    d.degree = d.choice;
    rebuild_degree(d, dialog, previous);
    return 0;
}

int slider_moved(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<SwoopDialog*>(data);
    d.touched = true;
    for (int k = 0; k < 5; ++k)
        if (kSliders[k] == value->item_index) d.values[d.control][k] = value->real;
    apply_values(d);
    return 0;
}

int reset_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<SwoopDialog*>(data);
    d.touched = true;
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k < 5; ++k) d.values[p][k] = d.entry[p][k];
    if (d.degree != d.entry_degree) {
        const int previous = d.degree;
        d.degree = d.choice = d.entry_degree;
        rebuild_degree(d, dialog, previous);
        show_choice(dialog, DEGREE, d.degree);
    }
    pole_restore(d.animate);
    apply_values(d);
    d.control = 0;
    show_choice(dialog, CONTROL, 0);
    show_control(d, dialog);
    return 0;
}

// The customer default's degree: 0 or 1 when set so, else Quintic.
int default_degree() {
    int mode = -1;
    if (cdUIgetDefault("Model_Swoop_Degree_Mode", cdUI_INT, cdUI_ANY_UNITS, &mode) == 1 && (mode == 0 || mode == 1))
        return mode;
    return 1;
}

// The first swoop dialog after loading starts at the customer default's
// degree. The surface is rebuilt at that degree, so that the dialog shows
// the degree the preview has and OK stores what was shown; when it cannot
// be, the dialog keeps the surface's degree. Reset returns to the surface's.
void start_at_default_degree(SwoopDialog& d) {
    const int wanted = default_degree();
    if (wanted == d.degree) return;
    const int previous = d.degree;
    d.degree = wanted;
    rebuild_degree(d, nullptr, previous);
}

}  // namespace

int BS_DRAG3_event_loop(BS_DRAG_animate_s* animate, const double* fractions, int /*edit_flag*/, bool* touched) {
    BS_DRAG_client_s* client = animate->client;
    begin_client(client);
    SwoopDialog d{};
    d.animate = animate;
    d.control = client->initial_option >= 0 && client->initial_option < 5 ? client->initial_option : 0;
    for (int i = 0; i < 25; ++i) d.values[i / 5][i % 5] = d.entry[i / 5][i % 5] = fractions[i] * 100;
    d.degree = d.entry_degree = live_surface(animate)->order_v == 4 ? 0 : 1;
    for (int k = 0; k < 5; ++k) d.shown[k] = d.values[d.control][k];

    Bracket bracket(animate, HideRule::IfUsable, kThreeButtons, false);
    if (settings().degree_default_pending) {
        settings().degree_default_pending = false;
        start_at_default_degree(d);
    }
    d.choice = d.degree;
    apply_values(d);
    BS_DRAG5_display_direction(live_surface(animate));

    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[CONTROL], &d.control, "Select Control", 5, kControls,
                 MT_OPTION_MENU_ITEM, &items[DEGREE], &d.choice, "Degree", 2, kDegrees, MT_SEPARATOR_ITEM, &items[SEP1],
                 MT_LABEL_ITEM, &items[STRETCH_LABEL], "Stretch", MT_SCALE_ITEM, &items[STRETCH], &d.shown[0], "", percent_scale(2),
                 MT_SEPARATOR_ITEM, &items[SEP2], MT_LABEL_ITEM, &items[BEND_LABEL], "Bend",
                 MT_SCALE_ITEM, &items[BEND], &d.shown[1], "", percent_scale(2),
                 MT_SEPARATOR_ITEM, &items[SEP3], MT_LABEL_ITEM, &items[SKEW_LABEL], "Skew",
                 MT_SCALE_ITEM, &items[SKEW], &d.shown[2], "", percent_scale(2),
                 MT_SEPARATOR_ITEM, &items[SEP4], MT_LABEL_ITEM, &items[TWIST_LABEL], "Twist",
                 MT_SCALE_ITEM, &items[TWIST], &d.shown[3], "", percent_scale(2),
                 MT_SEPARATOR_ITEM, &items[SEP5], MT_LABEL_ITEM, &items[SHIFT_LABEL], "##03Shift",
                 MT_SCALE_ITEM, &items[SHIFT], &d.shown[4], "", percent_scale(2),
                 MT_SEPARATOR_ITEM, &items[SEP6], MT_BUTTON_ITEM, &items[RESET], "Reset",
                 static_cast<const char*>(nullptr), 0);
    add_callback(items[CONTROL], MT_REASON_VALUE_CHANGED, control_changed, &d);
    add_callback(items[DEGREE], MT_REASON_VALUE_CHANGED, degree_changed, &d);
    for (int k = 0; k < 5; ++k) {
        add_callback(items[kSliders[k]], MT_REASON_VALUE_CHANGED, slider_moved, &d);
        add_callback(items[kSliders[k]], MT_REASON_DRAGGED, slider_moved, &d);
        set_sensitive(items, nullptr, kSliders[k] - 1, kSensitive[d.control][k]);
        set_sensitive(items, nullptr, kSliders[k], kSensitive[d.control][k]);
    }
    add_callback(items[RESET], MT_REASON_ACTIVATE, reset_pressed, &d);
    const int response = mtDialogExtended("", "Swoop Shape Control", ITEM_COUNT, items, nullptr);

    if (touched != nullptr) *touched = d.touched;
    return response;
}
