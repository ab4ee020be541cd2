// The section-surface loop ("Shape Control"): how the surface meets its two
// walls (tangency or curvature, stiffness), its depth and skew over the whole
// surface or its start and end, its flow directions, and a Reverse button.
#include <algorithm>

#include "handles/bs_drag_frame.h"

namespace {

using namespace brevel::bsdrag;

// Keeps the shape of a section surface in one SectionDialog record and rebuilds the surface from
// it after each control change. Wall and stiffness choices are folded into one state number, which
// goes to the client as an option message ahead of the rebuild; reversing, resetting and flow
// directions send codes of their own. Depth and skew travel in the parameter record instead, for
// the whole surface, its start and its end. The Bracket built before the first rebuild keeps the
// preview going until the loop returns.
enum Item {
    REVERSE, SEP1, WALL1, WALL2, SEP2, REGION, DEPTH_LABEL, DEPTH, SEP3, SKEW_LABEL, SKEW, SEP4, STIFFNESS, SEP5,
    FLOW1_LABEL, FLOW1, SEP6, FLOW2_LABEL, FLOW2, SEP7, RESET, ITEM_COUNT
};
enum Match { TANGENCY = 0, CURVATURE = 1 };
// These values double as shape states 0 to 2 when both walls are set to Curvature, so they cannot
// be renumbered alone.
enum Stiffness { AUTO = 0, LOW = 1, HIGH = 2 };
constexpr const char* kMatches[] = {"Tangency", "Curvature"};
constexpr const char* kRegions[] = {"Entire", "Start", "End"};
constexpr const char* kStiffness[] = {"Auto", "##14Low", "##21High"};
constexpr const char* kFlows[] = {"Not Specified", "Perpendicular", "Iso Line U", "Iso Line V"};
// Option codes are doubles the client truncates: integers are sent scaled up
// a little so that the truncation gives them back exactly.
constexpr double kCodeFactor = 1.000001;
// Does the same for states, flow codes and the reset code: 14 goes out as 14.00014 and truncates
// to 14.
constexpr double kStateFactor = 1.00001;
// Shares the third option value with the stiffness (0 to 2), Reverse (3 and 4) and the flow
// directions (6 to 9 and 11 to 14), so a new code must stay clear of those.
constexpr int kResetCode = 5;

struct Controls {
    int wall1 = TANGENCY, wall2 = TANGENCY, stiffness = LOW;
};

// The shape state as the walls and the stiffness show it.
Controls controls_of(int state) {
    // Both walls are on Curvature here and the state itself is the stiffness; state 2, for
    // example, shows as High.
    if (state >= 0 && state <= 2) return {CURVATURE, CURVATURE, state};
    if (state == 3) return {TANGENCY, CURVATURE, LOW};
    if (state == 4) return {CURVATURE, TANGENCY, LOW};
    // Any other number, -1 included, means Tangency on both walls.
    return {TANGENCY, TANGENCY, LOW};
}

struct SectionDialog {
    BS_DRAG_animate_s* animate;
    // Percentages indexed by region: 0 for the entire surface, 1 for its start, 2 for its end.
    double depth[3], skew[3], entry_depth[3], entry_skew[3];
    // Holds 0 to 2 for Curvature on both walls, 3 for the second wall alone, 4 for the first wall
    // alone, and -1 for neither.
    int state, entry_state;
    Controls controls;
    bool flows_offered;
    int flow1, flow2, entry_flow1, entry_flow2;
    int region;
    int next_reverse;  // 3 on the first press of a call, then 4, 3, ...
    // The two sliders are bound to these copies, which show_region refills when another region is
    // chosen.
    double shown_depth, shown_skew;
};

// The state back from the controls; a stiffness outside Auto..High is set
// to Low and leaves the state as it was.
void compute_state(SectionDialog& d) {
    Controls& c = d.controls;
    // Stiffness counts only when both walls are on Curvature. The other branches leave the
    // control's value alone, so an earlier choice applies again once both walls return to
    // Curvature.
    if (c.wall1 == CURVATURE && c.wall2 == CURVATURE) {
        if (c.stiffness < AUTO || c.stiffness > HIGH)
            c.stiffness = LOW;
        else
            d.state = c.stiffness;
    } else if (c.wall1 == CURVATURE) {
        d.state = 4;
    } else if (c.wall2 == CURVATURE) {
        d.state = 3;
    } else {
        d.state = -1;
    }
}

void send_state(SectionDialog& d) {
    // State -1 sends -1 as the third value in place of a stiffness. Scaling works for the negative
    // state too: -1.00001 truncates toward zero to -1. State 3 with Low stiffness goes out as 0,
    // 3.00003, 1.00001.
    const double third = d.state == -1 ? -1 : d.controls.stiffness * kStateFactor;
    send_option(d.animate, 0, d.state * kStateFactor, third);
}

bool apply_values(SectionDialog& d, int item) {
    // The record opens with the pair for the entire surface and the number of the control that
    // changed, followed by the depth and skew pairs for entire, start and end. Start skew is
    // therefore at index 6 and end depth at index 7.
    double parameters[9] = {d.depth[0], d.skew[0], double(item), d.depth[0], d.skew[0],
                            d.depth[1], d.skew[1], d.depth[2], d.skew[2]};
    int status = 0;
    return apply(d.animate, parameters, &status);
}

void refresh_sensitivity(SectionDialog& d, DLG_cb_data_s* dialog) {
    // Everything is enabled first and then restricted, so the outcome depends on the present
    // choices and not on what was disabled before.
    for (int item : {REVERSE, WALL1, WALL2, REGION, DEPTH_LABEL, DEPTH, SKEW_LABEL, SKEW, STIFFNESS, FLOW1, FLOW2})
        mtChangeItemSensitivity(dialog, item, true);
    const bool both_curvature = d.controls.wall1 == CURVATURE && d.controls.wall2 == CURVATURE;
    if (!both_curvature) mtChangeItemSensitivity(dialog, STIFFNESS, false);
    if (!d.flows_offered) {
        mtChangeItemSensitivity(dialog, FLOW1, false);
        mtChangeItemSensitivity(dialog, FLOW2, false);
    }
}

void show_region(SectionDialog& d, DLG_cb_data_s* dialog) {
    d.shown_depth = d.depth[d.region];
    d.shown_skew = d.skew[d.region];
    show_scale(dialog, DEPTH, d.shown_depth);
    show_scale(dialog, SKEW, d.shown_skew);
}

int reverse_pressed(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<SectionDialog*>(data);
    // The code alternates between 3 and 4 on successive presses. It advances whether or not the
    // rebuild that follows succeeds.
    send_option(d.animate, 0, 0, d.next_reverse * kCodeFactor);
    d.next_reverse = d.next_reverse == 3 ? 4 : 3;
    apply_values(d, REVERSE);
    return 0;
}

int wall_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<SectionDialog*>(data);
    // The state has to be computed before it is sent, and sent before the rebuild. The stiffness
    // is shown again afterwards because compute_state may have set it to Low.
    compute_state(d);
    send_state(d);
    show_choice(dialog, STIFFNESS, d.controls.stiffness);
    refresh_sensitivity(d, dialog);
    if (!apply_values(d, value->item_index)) report_build_failure();
    return 0;
}

int region_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<SectionDialog*>(data);
    // Changing the region alters no depth or skew; it swaps which pair the sliders show and edit,
    // and the rebuild repeats the same values under this item's number.
    show_region(d, dialog);
    apply_values(d, REGION);
    return 0;
}

int slider_moved(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    // The item picks the array and the region picks the slot: moving Skew while End is chosen
    // writes skew[2] and leaves the entire and start values as they were.
    auto& d = *static_cast<SectionDialog*>(data);
    (value->item_index == DEPTH ? d.depth : d.skew)[d.region] = value->real;
    apply_values(d, value->item_index);
    return 0;
}

int stiffness_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<SectionDialog*>(data);
    compute_state(d);
    send_state(d);
    refresh_sensitivity(d, dialog);
    apply_values(d, STIFFNESS);
    return 0;
}

int flow_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<SectionDialog*>(data);
    const bool first = value->item_index == FLOW1;
    // The first wall uses codes 6 to 9 and the second 11 to 14, so one number names both wall and
    // choice: choice 3 on the second wall is 11 + 3 = 14.
    send_option(d.animate, 0, 0, ((first ? 6 : 11) + (first ? d.flow1 : d.flow2)) * kStateFactor);
    refresh_sensitivity(d, dialog);
    if (!apply_values(d, value->item_index)) report_build_failure();
    return 0;
}

int reset_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<SectionDialog*>(data);
    std::copy(std::begin(d.entry_depth), std::end(d.entry_depth), d.depth);
    std::copy(std::begin(d.entry_skew), std::end(d.entry_skew), d.skew);
    d.state = d.entry_state;
    d.controls = controls_of(d.state);
    d.flow1 = d.entry_flow1;
    d.flow2 = d.entry_flow2;
    d.region = 0;
    // The next press of Reverse starts again with 3, as on a fresh entry.
    d.next_reverse = 3;
    // The loaded surface is put back before the options are sent and the rebuild runs, so the
    // rebuild does not start from the edited shape. The state goes out ahead of the reset code.
    surface_copy_reset(d.animate, true);
    send_state(d);
    send_option(d.animate, 0, 0, kResetCode * kStateFactor);
    apply_values(d, 1);
    refresh_sensitivity(d, dialog);
    show_choice(dialog, WALL1, d.controls.wall1);
    show_choice(dialog, WALL2, d.controls.wall2);
    show_choice(dialog, REGION, d.region);
    if (d.controls.wall1 == CURVATURE && d.controls.wall2 == CURVATURE) show_choice(dialog, STIFFNESS, d.controls.stiffness);
    show_choice(dialog, FLOW1, d.flow1);
    show_choice(dialog, FLOW2, d.flow2);
    // Comes after the region has gone back to Entire, so the sliders show slot 0 of the restored
    // arrays.
    show_region(d, dialog);
    return 0;
}

}  // namespace

// Takes six fractions as depth and skew pairs for entire, start and end, and overwrites them with
// the edited ones. Returns the dialog's response.
int BS_DRAG2_event_loop(BS_DRAG_animate_s* animate, double* depth_skew, int edit_flag) {
    BS_DRAG_client_s* client = animate->client;
    begin_client(client);
    SectionDialog d{};
    d.animate = animate;
    for (int r = 0; r < 3; ++r) {
        // Pairs are interleaved: the start skew is depth_skew[3], and 0.25 there is shown as 25.
        d.depth[r] = d.entry_depth[r] = depth_skew[2 * r] * 100;
        d.skew[r] = d.entry_skew[r] = depth_skew[2 * r + 1] * 100;
    }
    // The client stores a flow direction one above its menu choice, with 0 meaning none. Both
    // walls need one before the menus are offered; 1 then becomes choice 0, "Not Specified".
    d.flows_offered = client->client_int1 != 0 && client->client_int2 != 0;
    d.flow1 = d.entry_flow1 = d.flows_offered ? client->client_int1 - 1 : 0;
    d.flow2 = d.entry_flow2 = d.flows_offered ? client->client_int2 - 1 : 0;
    d.state = d.entry_state = client->initial_option;
    d.controls = controls_of(d.state);
    d.next_reverse = 3;
    d.shown_depth = d.depth[0];
    d.shown_skew = d.skew[0];

    // Has to exist before the first rebuild, which draws into the preview. Its destructor ends the
    // preview on return and when an exception passes through.
    Bracket bracket(animate, HideRule::IfUsable, kSevenButtons, false, edit_flag);
    apply_values(d, 1);

    MT_item_s items[ITEM_COUNT];
    // The items are bound to fields of d and must follow the order of the Item enum, because
    // callbacks compare item_index with it.
    mtVaAddItems(MT_BUTTON_ITEM, &items[REVERSE], "Reverse Direction", static_cast<const char*>(nullptr),
                 MT_SEPARATOR_ITEM, &items[SEP1],
                 MT_OPTION_MENU_ITEM, &items[WALL1], &d.controls.wall1, "1st Wall Match", 2, kMatches,
                 MT_OPTION_MENU_ITEM, &items[WALL2], &d.controls.wall2, "2nd Wall Match", 2, kMatches,
                 MT_SEPARATOR_ITEM, &items[SEP2],
                 MT_RADIO_BOX_ITEM, &items[REGION], &d.region, "Control Region", 3, kRegions,
                 MT_LABEL_ITEM, &items[DEPTH_LABEL], "Bridge Depth", MT_SCALE_ITEM, &items[DEPTH], &d.shown_depth, "",
                 percent_scale(2), MT_SEPARATOR_ITEM, &items[SEP3],
                 MT_LABEL_ITEM, &items[SKEW_LABEL], "Bridge Skew", MT_SCALE_ITEM, &items[SKEW], &d.shown_skew, "",
                 percent_scale(2), MT_SEPARATOR_ITEM, &items[SEP4],
                 MT_RADIO_BOX_ITEM, &items[STIFFNESS], &d.controls.stiffness, "Stiffness Control", 3, kStiffness,
                 MT_SEPARATOR_ITEM, &items[SEP5],
                 MT_LABEL_ITEM, &items[FLOW1_LABEL], "Flow Direction on 1st Wall",
                 MT_OPTION_MENU_ITEM, &items[FLOW1], &d.flow1, "", 4, kFlows, MT_SEPARATOR_ITEM, &items[SEP6],
                 MT_LABEL_ITEM, &items[FLOW2_LABEL], "Flow Direction on 2nd Wall",
                 MT_OPTION_MENU_ITEM, &items[FLOW2], &d.flow2, "", 4, kFlows, MT_SEPARATOR_ITEM, &items[SEP7],
                 MT_BUTTON_ITEM, &items[RESET], "Reset", static_cast<const char*>(nullptr), 0);
    add_callback(items[REVERSE], MT_REASON_ACTIVATE, reverse_pressed, &d);
    add_callback(items[WALL1], MT_REASON_ACTIVATE, wall_changed, &d);
    add_callback(items[WALL2], MT_REASON_ACTIVATE, wall_changed, &d);
    add_callback(items[REGION], MT_REASON_VALUE_CHANGED, region_changed, &d);
    // Registered for both reasons so that the surface follows a drag and also takes the final
    // value.
    for (int slider : {DEPTH, SKEW}) {
        add_callback(items[slider], MT_REASON_VALUE_CHANGED, slider_moved, &d);
        add_callback(items[slider], MT_REASON_DRAGGED, slider_moved, &d);
    }
    add_callback(items[STIFFNESS], MT_REASON_VALUE_CHANGED, stiffness_changed, &d);
    add_callback(items[FLOW1], MT_REASON_ACTIVATE, flow_changed, &d);
    add_callback(items[FLOW2], MT_REASON_ACTIVATE, flow_changed, &d);
    add_callback(items[RESET], MT_REASON_ACTIVATE, reset_pressed, &d);
    const bool both_curvature = d.controls.wall1 == CURVATURE && d.controls.wall2 == CURVATURE;
    // The dialog is not open yet, so a null dialog is passed and the item records are set
    // directly. The conditions match those in refresh_sensitivity, which takes over once the
    // dialog is open.
    set_sensitive(items, nullptr, STIFFNESS, both_curvature);
    set_sensitive(items, nullptr, FLOW1, d.flows_offered);
    set_sensitive(items, nullptr, FLOW2, d.flows_offered);
    const int response = mtDialogExtended("", "Shape Control", ITEM_COUNT, items, nullptr);

    // Runs whatever the response was. Depth and skew are all that is returned through the array;
    // state and flow choices have gone to the client as option messages.
    for (int r = 0; r < 3; ++r) {
        depth_skew[2 * r] = d.depth[r] * 0.01;
        depth_skew[2 * r + 1] = d.skew[r] * 0.01;
    }
    return response;
}
