// Styled Corner's construction options: trim curves with the twist check,
// interior curves, the controlled curve and its shape, the continuity of
// each boundary (carried to the curve ends that meet there), the
// attachment, and the reset to a triangle patch. Each change raises the
// flags of what it affects and runs one update of the preview.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "earlier_release/freeform/stycorner_ui_dlg.h"
#include "hxcore/sm.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/cmerr.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/stycorner_geometry.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"

namespace {

constexpr const char* kTitle = "Styled Corner";
// Value of a trim curve's option that stands for isoparametric. The twist rows below use 0 for
// tangent continuous.
constexpr int kIsoparametric = 2;

STYCORNER_UI_data_t* data_of(void* client) { return static_cast<STYCORNER_UI_data_t*>(client); }

// Gate for running an update. When it is false, the option callbacks still store the new value but
// leave the preview alone.
bool complete_and_active(const STYCORNER_UI_data_t* data) {
    return STYCORNER_UI_inputs_known(data) && data->preview_active;
}

// The mask keeps the result in 0 to 3 whatever the stored number is, so it can index the shape
// blocks: a stored 6 gives 2.
int control_of(const STYCORNER_UI_data_t* data) { return data->corner->curve_control & 3; }

// Returns a reference into the corner record, so a write through it changes the corner itself and
// not a copy.
STYCORNER_SHAPE_s& current_block(STYCORNER_UI_data_t* data) { return data->corner->shapes[control_of(data)]; }

// Called with true before an update and with false after it. The interior curves and the surface
// are set for every control, the top and bottom flags only for their own. Passing false also
// clears a flag that some other step had raised.
void raise_curve_flags(STYCORNER_data_t* c, int control, bool value) {
    if (control == STYCORNER_SHAPE_TOP) c->changed[STYCORNER_CHANGE_TOP_CURVE] = value;
    if (control == STYCORNER_SHAPE_BOTTOM) c->changed[STYCORNER_CHANGE_BOTTOM_CURVE] = value;
    c->changed[STYCORNER_CHANGE_ISO_U] = c->changed[STYCORNER_CHANGE_ISO_V] = value;
    c->changed[STYCORNER_CHANGE_SURFACE] = value;
}

// The result starts at 0, so an update that reports nothing counts as a success.
bool run_update(STYCORNER_UI_data_t* data) {
    int result = 0;
    STYCORNER_UI_do_animation(data, &result);
    return result == 0;
}

// The buffer must hold STYCORNER_UI_TEXT_SIZE characters; a longer number is cut there. A value of
// 25 becomes "25.000000".
void format_value(char* text, double value) { std::snprintf(text, STYCORNER_UI_TEXT_SIZE, "%6.6lf", value); }

// The curve a block's curve control names exists.
bool curve_built(const STYCORNER_data_t* c, int control) {
    switch (control) {
        case STYCORNER_SHAPE_TOP: return c->top.curve != nullptr;
        case STYCORNER_SHAPE_BOTTOM: return c->bottom.curve != nullptr;
        // The interior curves are indexed by their distance from STYCORNER_SHAPE_ISO_U, so control
        // must already be masked to 0 to 3.
        default: return c->iso[control - STYCORNER_SHAPE_ISO_U].curve != nullptr;
    }
}

// The twist questions and what Yes sets, by which trim curves are isoparametric.
struct TwistRow {
    // The pair is the key of the row: whether trim curve 1 and trim curve 2 are isoparametric at
    // the time of the check.
    bool iso_1, iso_2;
    const char* question;
    const char* title;
    int option_1, option_2;  // -1: unchanged
};

// The rows cover all four combinations of the two keys, so a lookup finds exactly one. Yes takes
// isoparametric curves back to 0; only when neither curve is isoparametric does it set both to 2.
constexpr TwistRow kTwistRows[] = {
    {true, true,
     "To avoid creating the twisted surface, the options for creating both trimcurves need to be changed from "
     "isoparametric to tangent continuous",
     "Styled Corner", 0, 0},
    {true, false,
     "To avoid creating the twisted surface, the option for creating trim curve 1 needs to be changed from "
     "isoparametric to tangent continuous",
     "Styled Corner", 0, -1},
    {false, true,
     "To avoid creating the twisted surface, the option for creating trim curve 2 needs to be changed from "
     "isoparametric to tangent continuous",
     "Styled Corner", -1, 0},
    {false, false,
     "To avoid creating the twisted surface, the options for creating both trimcurves need to be changed from "
     "tangent continuous to isoparametric",
     "STYLED CORNER", kIsoparametric, kIsoparametric},
};

// Keeps the settings, the corner record and the dialog item in step for trim curve k. It raises no
// flags and runs no update; that is left to the caller.
void set_trim_option(STYCORNER_UI_data_t* data, int k, int option) {
    data->settings->trim_curve_option[k] = option;
    data->corner->trim_curves[k].option = option;
    STYCORNER_UI_set_item_integer(data, k == 0 ? STYCORNER_ITEM_TRIM_CURVE_1 : STYCORNER_ITEM_TRIM_CURVE_2, option);
}

// Rebuilds the preview after the option of trim curve k (0 or 1) has been stored in the corner
// record. The twist check comes first because its answer may change that option.
void run_trim_curve(STYCORNER_UI_data_t* data, int k) {
    STYCORNER_data_t* c = data->corner;
    if (!complete_and_active(data)) return;
    // A nonzero code means the check itself failed. A twist that was found and reported still
    // returns 0 and goes on to the update.
    if (STYCONRER_UI__set_trimcurve_sense_for_selfintc(data) != 0) return;
    STYCORNER_UI_hide_all_handles(data);
    // Read after the twist check, since a Yes there may have just changed the option. If trim
    // curve 1 alone was isoparametric and the user accepts, its option is now 0 and iso is false.
    const bool iso = c->trim_curves[k].option == kIsoparametric;
    // Pointers to the flags are gathered once so that the same three are raised here and lowered
    // after the update.
    logical* const raised[] = {&c->changed[k == 0 ? STYCORNER_CHANGE_TRIM_CURVE_1 : STYCORNER_CHANGE_TRIM_CURVE_2],
                            &c->changed[STYCORNER_CHANGE_ISO_U], &c->changed[STYCORNER_CHANGE_SURFACE]};
    for (logical* flag : raised) *flag = true;
    // An isoparametric trim curve also involves the top curve and the second interior curve, so
    // their flags go up and down together with the others.
    if (iso) c->changed[STYCORNER_CHANGE_TOP_CURVE] = c->changed[STYCORNER_CHANGE_ISO_V] = true;
    // With the trimming attachment only the blend of this curve is marked: k of 1 gives false,
    // true, false.
    if (c->attachment_method == 1)
        for (int b = 0; b < 3; ++b) data->trim_flags[b] = b == k;
    const bool ok = run_update(data);
    if (!ok && k == 0) return;  // the named first callback leaves them raised
    // Reached after a success, and for trim curve 2 after a failure too, so its flags are lowered
    // before the failure return below.
    for (logical* flag : raised) *flag = false;
    if (iso) c->changed[STYCORNER_CHANGE_TOP_CURVE] = c->changed[STYCORNER_CHANGE_ISO_V] = false;
    if (!ok) return;
    // Buttons and handles are refreshed only after a good update, because they depend on which
    // curves now exist.
    STYCORNER_UI_update_shape_buttons(data);
    STYCORNER_UI_create_handle_with_option(data);
}

// The toggles of a curve: its mode when built (the bottom curve shows
// tangent magnitudes), else none; the mode follows the toggles.
void show_shape_toggles(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    const int control = control_of(data);
    STYCORNER_UI_settings_s& s = *data->settings;
    STYCORNER_SHAPE_s& shape = c->shapes[control];
    // Mode 3 means that no toggle is on. A curve that has not been built is shown this way
    // whatever mode its block holds.
    int mode = curve_built(c, control) ? shape.mode : 3;
    if (control == STYCORNER_SHAPE_BOTTOM && curve_built(c, control)) mode = 1;
    s.depth_and_skew = mode == 0, s.tangent_magnitude = mode == 1, s.template_curve = mode == 2;
    // The mode is written back from the toggles, so showing an unbuilt curve also changes its
    // block: a top curve with mode 0 and no curve leaves here with mode 3.
    shape.mode = s.depth_and_skew ? 0 : s.tangent_magnitude ? 1 : s.template_curve ? 2 : 3;
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_DEPTH_SKEW, s.depth_and_skew);
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_TANGENT_MAGNITUDE, s.tangent_magnitude);
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_TEMPLATE, s.template_curve);
}

// The continuity of a boundary goes to the curve ends that meet there.
bool set_max(int* end, int value) {
    // Stores the value as given, up or down; the maximum is worked out by the caller. The return
    // tells whether the end changed, which decides if its curve must be rebuilt.
    if (*end == value) return false;
    *end = value;
    return true;
}

// Reads the boundary values from the corner record, so the new value must be stored there before
// the call. It only sets curve ends and raises flags; the caller runs the update.
void spread_continuity(STYCORNER_UI_data_t* data, int boundary) {
    STYCORNER_data_t* c = data->corner;
    const int top = c->continuities[STYCORNER_BOUNDARY_TOP], bottom = c->continuities[STYCORNER_BOUNDARY_BOTTOM];
    const int trim1 = c->continuities[STYCORNER_BOUNDARY_TRIM_1], trim2 = c->continuities[STYCORNER_BOUNDARY_TRIM_2];
    bool first = false, second = false;
    switch (boundary) {
        case STYCORNER_BOUNDARY_TOP:
        case STYCORNER_BOUNDARY_BOTTOM: {
            const bool at_top = boundary == STYCORNER_BOUNDARY_TOP;
            const int own = at_top ? top : bottom;
            // A trim curve end lies on two boundaries and takes the stricter of them. If the top
            // goes from 1 to 2 while trim boundary 1 is already 2, the end stays at 2 and trim
            // curve 1 is not flagged.
            first = set_max(at_top ? &c->trim_curves[0].top_continuity : &c->trim_curves[0].bottom_continuity,
                            std::max(own, trim1));
            second = set_max(at_top ? &c->trim_curves[1].top_continuity : &c->trim_curves[1].bottom_continuity,
                             std::max(own, trim2));
            c->iso[1].continuities[at_top ? 1 : 0] = own;
            // Only an end that really changed flags its trim curve and the matching blend.
            if (first) c->changed[STYCORNER_CHANGE_TRIM_CURVE_1] = true, data->trim_flags[0] = true;
            if (second) c->changed[STYCORNER_CHANGE_TRIM_CURVE_2] = true, data->trim_flags[1] = true;
            c->changed[STYCORNER_CHANGE_ISO_U] = true;
            break;
        }
        default: {
            // Any boundary other than top, bottom and trim 1 is handled as trim 2.
            const int k = boundary == STYCORNER_BOUNDARY_TRIM_1 ? 0 : 1;
            const int own = k == 0 ? trim1 : trim2;
            // The same rule as for the trim curves: end k of the top and bottom curves takes the
            // larger of the two continuities that meet there.
            first = set_max(&c->top.continuities[k], std::max(top, own));
            second = set_max(&c->bottom.continuities[k], std::max(bottom, own));
            c->iso[0].continuities[k] = own;
            if (first) c->changed[STYCORNER_CHANGE_TOP_CURVE] = true;
            // The third trim flag goes with the bottom curve, as the first two go with the trim
            // curves. The top curve has none.
            if (second) c->changed[STYCORNER_CHANGE_BOTTOM_CURVE] = true, data->trim_flags[2] = true;
            c->changed[STYCORNER_CHANGE_ISO_V] = true;
            break;
        }
    }
}

// Indexed by boundary number, so the order must match the boundary constants. The continuity
// callback gets its boundary by subtracting the first item, so the item numbers must run in the
// same order.
constexpr int kContinuityItems[4] = {STYCORNER_ITEM_TRIM_1_CONTINUITY, STYCORNER_ITEM_TRIM_2_CONTINUITY,
                                     STYCORNER_ITEM_BOTTOM_CONTINUITY, STYCORNER_ITEM_TOP_CONTINUITY};

// Returns a pointer into the settings so that callers can write through it. Any boundary not named
// falls to the top one.
int* settings_continuity(STYCORNER_UI_settings_s& s, int boundary) {
    switch (boundary) {
        case STYCORNER_BOUNDARY_TRIM_1: return &s.trim_continuity[0];
        case STYCORNER_BOUNDARY_TRIM_2: return &s.trim_continuity[1];
        case STYCORNER_BOUNDARY_BOTTOM: return &s.bottom_continuity;
        default: return &s.top_continuity;
    }
}

// Gives all four boundaries one continuity. With update false only the boundary values, settings
// and items change.
void apply_to_all(STYCORNER_UI_data_t* data, int value, bool update) {
    STYCORNER_data_t* c = data->corner;
    for (int b = 0; b < 4; ++b) {
        c->continuities[b] = value;
        *settings_continuity(*data->settings, b) = value;
        STYCORNER_UI_set_item_integer(data, kContinuityItems[b], value);
    }
    if (!update) return;
    STYCORNER_UI_set_all_anim_flag(data, true);
    // Everything is flagged except the vertices and the overall flag, as a continuity change does
    // not move the corner points.
    c->changed[STYCORNER_CHANGE_VERTICES] = c->changed[STYCORNER_CHANGE_ALL] = false;
    // With all four boundaries equal, the larger of any two is the value itself, so the ends are
    // set directly without spread_continuity.
    for (STYCORNER_TRIMCURVE_s& trim : c->trim_curves) trim.bottom_continuity = trim.top_continuity = value;
    c->top.continuities[0] = c->top.continuities[1] = value;
    c->bottom.continuities[0] = c->bottom.continuities[1] = value;
    for (STYCORNER_ISOCURVE_s& iso : c->iso) iso.continuities[0] = iso.continuities[1] = value;
    for (bool& flag : data->trim_flags) flag = true;
    if (run_update(data)) STYCORNER_UI_create_handle_with_option(data);
    STYCORNER_UI_set_all_anim_flag(data, false);
}

// The change of one boundary's continuity; `failed_before` hides the
// handles first after a failed change through the same control.
void change_continuity(STYCORNER_UI_data_t* data, int boundary, int value) {
    STYCORNER_data_t* c = data->corner;
    // Kept for the whole run of the program and shared by every dialog, one entry per boundary.
    // The boundary is used as an index and must be 0 to 3.
    static bool failed_before[4] = {false, false, false, false};
    // With the values linked, the change is dropped only if all four already match. Values 1, 1,
    // 1, 0 and a new 1 still go on, even when the item used already held 1.
    if (data->all_continuities) {
        if (std::all_of(c->continuities, c->continuities + 4, [value](int v) { return v == value; })) return;
    } else if (c->continuities[boundary] == value) {
        return;
    }
    *settings_continuity(*data->settings, boundary) = value;
    c->continuities[boundary] = value;
    if (data->all_continuities) {
        apply_to_all(data, value, complete_and_active(data));
        return;
    }
    // Without a running preview the curve ends are still brought up to date for the next build,
    // and then the flags are cleared because no update follows.
    if (!complete_and_active(data)) {
        spread_continuity(data, boundary);
        STYCORNER_UI_set_all_anim_flag(data, false);
        return;
    }
    if (failed_before[boundary]) STYCORNER_UI_hide_all_handles(data);
    // Clearing comes before the surface flag and the spreading, so the update sees only what this
    // change affects.
    STYCORNER_UI_set_all_anim_flag(data, false);
    c->changed[STYCORNER_CHANGE_SURFACE] = true;
    spread_continuity(data, boundary);
    const bool ok = run_update(data);
    failed_before[boundary] = !ok;
    if (ok) STYCORNER_UI_create_handle_with_option(data);
    STYCORNER_UI_set_all_anim_flag(data, false);
    // The blend marks are dropped after a failed update as well as after a good one.
    for (bool& flag : data->trim_flags) flag = false;
}

// A shape toggle switched: the block's mode, the update, the other toggles.
void switch_shape(STYCORNER_UI_data_t* data, int mode, bool on, bool named) {
    STYCORNER_data_t* c = data->corner;
    STYCORNER_SHAPE_s& shape = current_block(data);
    // A named call works on the mode already stored in the block; the mode and on arguments count
    // only for a toggle item.
    if (!named) {
        // Nothing to do when the toggle agrees with the stored mode. With mode 1 stored, switching
        // toggle 0 off is ignored, while switching toggle 1 off sets mode 3.
        if ((shape.mode == mode) == on) return;
        shape.mode = on ? mode : 3;
    }
    // Leaving every mode puts the tangent magnitudes back to 1, so the curve returns to its plain
    // form.
    if (shape.mode == 3) shape.tangent_magnitude[0] = shape.tangent_magnitude[1] = 1.0;
    if (named && shape.mode == 3) return;
    STYCORNER_UI_hide_all_handles(data);
    if (data->preview_active) {
        raise_curve_flags(c, control_of(data), true);
        const bool ok = run_update(data);
        // Lowered whether or not the update worked; only the handles depend on the result.
        raise_curve_flags(c, control_of(data), false);
        if (ok) STYCORNER_UI_create_handle_with_option(data);
    }
    STYCORNER_UI_settings_s& s = *data->settings;
    // All three toggles are derived from the one mode, so at most one is on and switching one on
    // switches the others off.
    s.depth_and_skew = shape.mode == 0, s.tangent_magnitude = shape.mode == 1, s.template_curve = shape.mode == 2;
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_DEPTH_SKEW, s.depth_and_skew);
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_TANGENT_MAGNITUDE, s.tangent_magnitude);
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_TEMPLATE, s.template_curve);
    STYCORNER_UI_show_shape_values(data, shape);
}

// Which shape buttons a curve offers.
struct ShapeButtons {
    // One flag per toggle: depth and skew, tangent magnitude, template. False greys the button.
    bool depth, tangent, templ;
};

ShapeButtons buttons_of(const STYCORNER_UI_data_t* data) {
    const STYCORNER_data_t* c = data->corner;
    const int control = c->curve_control & 3, interior = c->interior_curve_option;
    // The edit lock concerns only the top and bottom curves; the comparison relies on their
    // numbers coming before the interior ones.
    const bool locked = STYCORNER_UI_edit_locked(data) && control <= STYCORNER_SHAPE_BOTTOM;
    if (locked) return {false, false, false};
    switch (control) {
        case STYCORNER_SHAPE_TOP:
            // A top boundary shrunk to a point has no curve to shape, so nothing is offered.
            return STYCORNER_UI_top_is_point(c) ? ShapeButtons{false, false, false} : ShapeButtons{true, true, true};
        case STYCORNER_SHAPE_BOTTOM: return {false, true, false};
        case STYCORNER_SHAPE_ISO_U:
            // Interior option 1 has the first interior curve, 2 the second and 3 both, so this
            // block can be shaped under 1 or 3.
            return interior == 1 || interior == 3 ? ShapeButtons{true, true, true} : ShapeButtons{false, false, false};
        default:
            // The second interior curve offers no template, unlike the first.
            return interior == 2 || interior == 3 ? ShapeButtons{true, true, false} : ShapeButtons{false, false, false};
    }
}

}  // namespace

// Does nothing without a dialog, so the code above can run the same steps when none is open. The
// value block starts zeroed and only the index and the number are filled in.
void STYCORNER_UI_set_item_integer(STYCORNER_UI_data_t* data, int item, int value) {
    if (data->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(data->dialog, item, &v);
}

void STYCORNER_UI_set_item_text(STYCORNER_UI_data_t* data, int item, const char* text) {
    if (data->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.text = text;
    mtSetItemValue(data->dialog, item, &v);
}

// Writes the numbers of a shape block into the settings texts and the items, then shows only the
// fields that its mode uses. The texts are updated even when no dialog is open.
void STYCORNER_UI_show_shape_values(STYCORNER_UI_data_t* data, const STYCORNER_SHAPE_s& shape) {
    STYCORNER_UI_settings_s& s = *data->settings;
    if (shape.mode == 0 && control_of(data) != STYCORNER_SHAPE_BOTTOM) {
        // Depth and skew are stored as fractions and shown as percentages: 0.25 appears as
        // "25.000000". The value callback divides by 100 again. Tangent magnitudes are shown as
        // stored.
        format_value(s.depth_text, shape.depth * 100);
        format_value(s.skew_text, shape.skew * 100);
        STYCORNER_UI_set_item_text(data, STYCORNER_ITEM_DEPTH, s.depth_text);
        STYCORNER_UI_set_item_text(data, STYCORNER_ITEM_SKEW, s.skew_text);
    } else if (shape.mode == 1) {
        format_value(s.tangent_magnitude_text[0], shape.tangent_magnitude[0]);
        format_value(s.tangent_magnitude_text[1], shape.tangent_magnitude[1]);
        STYCORNER_UI_set_item_text(data, STYCORNER_ITEM_TANGENT_1, s.tangent_magnitude_text[0]);
        STYCORNER_UI_set_item_text(data, STYCORNER_ITEM_TANGENT_2, s.tangent_magnitude_text[1]);
    }
    if (DLG_cb_data_s* dialog = data->dialog) {
        // The bottom curve has no depth and skew, so mode 0 there shows neither pair of fields.
        // Modes 2 and 3 hide both pairs for any curve.
        const bool depth = shape.mode == 0 && control_of(data) != STYCORNER_SHAPE_BOTTOM;
        mtChangeItemVisibility(dialog, STYCORNER_ITEM_DEPTH, depth);
        mtChangeItemVisibility(dialog, STYCORNER_ITEM_SKEW, depth);
        mtChangeItemVisibility(dialog, STYCORNER_ITEM_TANGENT_1, shape.mode == 1);
        mtChangeItemVisibility(dialog, STYCORNER_ITEM_TANGENT_2, shape.mode == 1);
    }
}

void STYCORNER_UI_update_shape_buttons(STYCORNER_UI_data_t* data) {
    // The button rules and the current block both read the corner, so a missing one has to stop
    // here.
    if (data->corner == nullptr) return;
    const ShapeButtons b = buttons_of(data);
    if (DLG_cb_data_s* dialog = data->dialog) {
        mtChangeItemSensitivity(dialog, STYCORNER_ITEM_DEPTH_SKEW, b.depth);
        mtChangeItemSensitivity(dialog, STYCORNER_ITEM_TANGENT_MAGNITUDE, b.tangent);
        mtChangeItemSensitivity(dialog, STYCORNER_ITEM_TEMPLATE, b.templ);
    }
    STYCORNER_UI_show_shape_values(data, current_block(data));
}

// Asks the geometry check whether the present pair of options twists the surface, then informs the
// user or offers the opposite option. Returns the code of a failed check, otherwise 0, also when
// the user keeps the twisted choice.
int STYCONRER_UI__set_trimcurve_sense_for_selfintc(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    const bool iso_1 = c->trim_curves[0].option == kIsoparametric, iso_2 = c->trim_curves[1].option == kIsoparametric;
    logical twisted = false;
    if (const int code = STYCORNER_is_self_intersect_for_iso(c, iso_1, iso_2, &twisted); code != 0) return code;
    data->twist_detected = twisted;
    if (!twisted) return 0;
    for (const TwistRow& row : kTwistRows) {
        if (row.iso_1 != iso_1 || row.iso_2 != iso_2) continue;
        // Decides between telling and asking. With no isoparametric curve both trim curves must
        // exist; otherwise only the isoparametric ones are looked at, so with trim curve 1
        // isoparametric a missing trim curve 2 does not matter.
        const bool built = (!iso_1 && !iso_2) ? c->trim_curves[0].curve != nullptr && c->trim_curves[1].curve != nullptr
                                              : (!iso_1 || c->trim_curves[0].curve != nullptr) &&
                                                    (!iso_2 || c->trim_curves[1].curve != nullptr);
        if (built) {
            const char* const lines[] = {" A twist surface will be created "};
            mtInformationDialog(kTitle, lines, 1, true, nullptr);
        } else {
            // Three button slots with the middle one left out.
            static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
            const char* const lines[] = {row.question};
            // The value -2 is taken as Yes. Any other answer keeps the options and leaves
            // twist_detected set.
            if (mtInformationDialog(row.title, lines, 1, true, &yes_no) == -2) {
                if (row.option_1 >= 0) set_trim_option(data, 0, row.option_1);
                if (row.option_2 >= 0) set_trim_option(data, 1, row.option_2);
                data->twist_detected = false;
            }
        }
        break;
    }
    if (data->dialog != nullptr) MT_update_dialog_data(data->dialog);
    return 0;
}

int STYCORNER_UI_trim_curve_item_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    if (data->corner == nullptr) return 1;
    // Any item other than the first trim curve's is taken as the second's.
    const int k = value->item_index == STYCORNER_ITEM_TRIM_CURVE_1 ? 0 : 1;
    if (data->corner->trim_curves[k].option == value->integer) return 1;
    // Both copies are written before the run, because the twist check reads the options from the
    // corner record.
    data->settings->trim_curve_option[k] = value->integer;
    data->corner->trim_curves[k].option = value->integer;
    run_trim_curve(data, k);
    return 1;
}

void STYCORNER_trimcurve_1_cb(STYCORNER_UI_data_t* data) {
    if (STYCONRER_UI__set_trimcurve_sense_for_selfintc(data) != 0) return;
    // Copied after the check: a Yes there has already changed the settings through
    // set_trim_option, so the copy keeps the answer instead of undoing it.
    data->corner->trim_curves[0].option = data->settings->trim_curve_option[0];
    run_trim_curve(data, 0);
}

void STYCORNER_trimcurve_2_cb(STYCORNER_UI_data_t* data) {
    if (STYCONRER_UI__set_trimcurve_sense_for_selfintc(data) != 0) return;
    // The same order as for trim curve 1, so an answer to the twist question survives the copy.
    data->corner->trim_curves[1].option = data->settings->trim_curve_option[1];
    run_trim_curve(data, 1);
}

int STYCORNER_UI_interior_item_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    STYCORNER_data_t* c = data->corner;
    if (c == nullptr || c->interior_curve_option == value->integer) return 1;
    const int option = value->integer;
    c->interior_curve_option = data->settings->interior_curve_option = option;
    // Each direction is kept if the option includes it. Going from 3 to 1 keeps the first interior
    // curve and deletes the second one's construction curve below.
    const bool keep_u = option == 1 || option == 3, keep_v = option == 2 || option == 3;
    for (int k = 0; k < 2; ++k) {
        tag_t& curve = data->construction_curves[STYCORNER_CURVE_ISO_U + k];
        if (!(k == 0 ? keep_u : keep_v) && curve != NULL_TAG) {
            STYCORNER_delete_animcrv_eid(curve);
            // The tag is cleared so that the deleted curve is not used or deleted a second time.
            curve = NULL_TAG;
        }
    }
    STYCORNER_UI_hide_all_handles(data);
    STYCORNER_UI_update_sensitivities(data);
    STYCORNER_UI_update_shape_buttons(data);
    if (!complete_and_active(data)) return 1;
    for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? keep_u : keep_v)) continue;
        c->changed[STYCORNER_CHANGE_ISO_U + k] = true;
        // A direction that has no curve yet asks for both of its rebuild flags; an existing curve
        // keeps its own.
        if (c->iso[k].curve == nullptr) c->iso[k].rebuild_flags[0] = c->iso[k].rebuild_flags[1] = 1;
    }
    // Raised even when no interior curve is kept, because the surface must then be made without
    // the one removed.
    c->changed[STYCORNER_CHANGE_SURFACE] = true;
    if (run_update(data)) STYCORNER_UI_create_handle_with_option(data);
    c->changed[STYCORNER_CHANGE_ISO_U] = c->changed[STYCORNER_CHANGE_ISO_V] = false;
    c->changed[STYCORNER_CHANGE_SURFACE] = false;
    return 1;
}

int STYCORNER_UI_curve_control_item_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    if (data->corner == nullptr) return 1;
    // Masked like control_of, so both copies hold a number that can index the shape blocks.
    data->corner->curve_control = data->settings->curve_control = value->integer & 3;
    STYCORNER_UI_hide_all_handles(data);
    if (data->preview_active) {
        show_shape_toggles(data);
        STYCORNER_UI_create_handle_with_option(data);
    }
    // Comes after the toggles, since showing them may change the block's mode and the visible
    // value fields follow that mode.
    STYCORNER_UI_update_shape_buttons(data);
    return 1;
}

// Takes the control from the settings rather than from an item and leaves the handles alone, which
// lets the reset call it before the new preview exists.
void STYCORNER__curve_control_cb(STYCORNER_UI_data_t* data) {
    data->corner->curve_control = data->settings->curve_control & 3;
    if (data->preview_active) show_shape_toggles(data);
    STYCORNER_UI_update_shape_buttons(data);
}

// Wraps the plain change in hiding the old handles and making new ones for the chosen curve.
void STYCORNER__retain_curve_control_cb(STYCORNER_UI_data_t* data) {
    STYCORNER_UI_hide_all_handles(data);
    STYCORNER__curve_control_cb(data);
    if (data->preview_active) STYCORNER_UI_create_handle_with_option(data);
}

int STYCORNER_UI_shape_toggle_item_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    if (data->corner == nullptr) return 1;
    // The toggle items must be numbered in mode order: depth and skew 0, tangent magnitude 1,
    // template 2.
    const int mode = value->item_index - STYCORNER_ITEM_DEPTH_SKEW;
    switch_shape(data, mode, value->integer != 0, false);
    return 1;
}

void STYCORNER_depth_skew_cb(STYCORNER_UI_data_t* data) { switch_shape(data, 0, true, true); }
void STYCORNER_tangent_mag_cb(STYCORNER_UI_data_t* data) { switch_shape(data, 1, true, true); }
void STYCORNER_template_crv_cb(STYCORNER_UI_data_t* data) { switch_shape(data, 2, true, true); }

// Takes a typed shape value. Enter runs the update at once; leaving the field only stores the
// value and raises flags. A text that cannot be evaluated changes nothing in the corner.
int STYCORNER_UI_shape_value_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    STYCORNER_data_t* c = data->corner;
    if (c == nullptr) return 1;
    const int item = value->item_index;
    STYCORNER_UI_settings_s& s = *data->settings;
    // The order must match the item numbers from STYCORNER_ITEM_DEPTH on, and the field list
    // further down must keep the same order.
    char* const texts[] = {s.depth_text, s.skew_text, s.tangent_magnitude_text[0], s.tangent_magnitude_text[1]};
    char* setting = texts[item - STYCORNER_ITEM_DEPTH];
    mtClearStatusArea();
    const bool enter = value->reason == MT_REASON_ACTIVATE;
    double typed = 0;
    if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text, &typed);
        code != 0 || !std::isfinite(typed)) {
        // On Enter the user is told and sent back to the field; otherwise the last accepted text
        // is simply put back. An infinite result has no error code of its own and is reported as a
        // syntax error.
        if (enter) {
            CMERR_print_error(code != 0 ? code : EXP_ERR_SYNTAX);
            mtSetFocusToItem(dialog, item);
        } else {
            STYCORNER_UI_set_item_text(data, item, setting);
        }
        return 1;
    }
    STYCORNER_SHAPE_s& shape = current_block(data);
    double* const fields[] = {&shape.depth, &shape.skew, &shape.tangent_magnitude[0], &shape.tangent_magnitude[1]};
    double* field = fields[item - STYCORNER_ITEM_DEPTH];
    // The first two items are percentages, so a typed 25 is stored as 0.25; tangent magnitudes are
    // stored as typed.
    const double stored = item <= STYCORNER_ITEM_SKEW ? typed * 0.01 : typed;
    // Compared after scaling, so retyping the shown number does not start an update. The typed
    // text is then not stored either.
    if (std::fabs(stored - *field) <= 1e-10) return 1;
    std::snprintf(setting, STYCORNER_UI_TEXT_SIZE, "%s", value->text);
    *field = stored;
    if (!complete_and_active(data)) return 1;
    raise_curve_flags(c, control_of(data), true);
    if (!enter) return 1;  // the next update takes the raised flags
    const bool ok = run_update(data);
    raise_curve_flags(c, control_of(data), false);
    // A top boundary that is a point gets no handles.
    if (ok && !(control_of(data) == STYCORNER_SHAPE_TOP && STYCORNER_UI_top_is_point(c)))
        STYCORNER_UI_create_handle_with_option(data);
    return 1;
}

int STYCORNER_UI_continuity_item_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    if (data->corner == nullptr) return 1;
    // The difference of the item numbers is the boundary number, in the order of kContinuityItems.
    change_continuity(data, value->item_index - STYCORNER_ITEM_TRIM_1_CONTINUITY, value->integer);
    return 1;
}

// The four named callbacks take the value from the settings. They do nothing when the corner
// already holds it, unless the boundaries are linked and another one differs.
void STYCORNER_trimbnd1_cont_cb(STYCORNER_UI_data_t* data) {
    change_continuity(data, STYCORNER_BOUNDARY_TRIM_1, data->settings->trim_continuity[0]);
}
void STYCORNER_trimbnd2_cont_cb(STYCORNER_UI_data_t* data) {
    change_continuity(data, STYCORNER_BOUNDARY_TRIM_2, data->settings->trim_continuity[1]);
}
void STYCORNER_bottom_cont_cb(STYCORNER_UI_data_t* data) {
    change_continuity(data, STYCORNER_BOUNDARY_BOTTOM, data->settings->bottom_continuity);
}
// Base here is the top boundary.
void STYCORNER_base_cont_cb(STYCORNER_UI_data_t* data) {
    change_continuity(data, STYCORNER_BOUNDARY_TOP, data->settings->top_continuity);
}

// Method 1 trims the input blends to the corner; any other value removes the trimmed ones and
// shows the inputs again.
int STYCORNER_UI_attachment_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    STYCORNER_data_t* c = data->corner;
    if (c == nullptr || c->attachment_method == value->integer) return 1;
    const bool trim = value->integer == 1;
    if (trim) data->trim_switched_on = true;
    c->attachment_method = data->settings->attachment_method = value->integer;
    // All three blends are marked for trimming; the other methods clear the marks again below.
    for (bool& flag : data->trim_flags) flag = true;
    if (trim) {
        if (data->preview_active && c->surface != nullptr) STYCORNER_hide_all_input_blends(c);
    } else {
        STYCORNER_delete_exist_trimblends(data);
        STYCORNER_show_all_input_blends(c);
        for (bool& flag : data->trim_flags) flag = false;
    }
    MT_update_dialog_data(dialog);
    // Trimming needs an existing surface to cut against, so without one the choice is only stored.
    if (!trim || !complete_and_active(data) || c->surface == nullptr) return 1;
    // The geometry call takes an array of logical, so the marks are copied and the originals stay
    // as they are.
    logical flags[3] = {data->trim_flags[0], data->trim_flags[1], data->trim_flags[2]};
    tag_t made[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
    if (const int code = STYCORNER_trim_input_blend(c, flags, made); code != 0) {
        STYCORNER_UI_raise_message(code, QJUI_MESSAGE_BOX_INFORMATION);
        return 1;
    }
    // The old trimmed blends go only after the new ones have been made, so a failed trim leaves
    // them in place.
    STYCORNER_delete_exist_trimblends(data);
    for (int k = 0; k < 3; ++k) {
        // A blend that was not made is skipped and its slot is not overwritten; each one made is
        // also entered in the edited list.
        if (made[k] == NULL_TAG) continue;
        data->trimmed_blends[k] = made[k];
        EDITED_LIST_add_to_list(1, made[k]);
    }
    return 1;
}

// Hides the present preview, puts options and items back to their defaults and builds again from
// the start. The attachment method is kept.
void STYCORNER_UI_reset_back_to_triangle(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    if (c == nullptr) return;
    STYCORNER__hide_anim_for_reset(data);
    STYCORNER_UI_hide_all_handles(data);
    // Relies on the change constants being consecutive from the vertices to the surface.
    for (int flag = STYCORNER_CHANGE_VERTICES; flag <= STYCORNER_CHANGE_SURFACE; ++flag) c->changed[flag] = true;
    if (c->attachment_method == 1)
        for (bool& flag : data->trim_flags) flag = true;
    STYCORNER_UI_reset_dialog_data(data);
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_TRIM_CURVE_1, 0);
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_TRIM_CURVE_2, 0);
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_INTERIOR, 0);
    for (const int item : {STYCORNER_ITEM_MORE_OPTIONS, STYCORNER_ITEM_SHOW_SYMBOLS, STYCORNER_ITEM_ALL})
        STYCORNER_UI_set_item_integer(data, item, 0);
    for (const int item : kContinuityItems) {
        // Continuity goes back to 1 in every item, and the items are hidden because the reset also
        // switches off the extra options.
        STYCORNER_UI_set_item_integer(data, item, 1);
        if (data->dialog != nullptr) mtChangeItemVisibility(data->dialog, item, false);
    }
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_CURVE_CONTROL, 0);
    // Reads the control from the settings, so it must follow STYCORNER_UI_reset_dialog_data.
    STYCORNER__curve_control_cb(data);
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_ATTACHMENT, c->attachment_method);
    data->all_continuities = 0;
    // Set before the update, as the preview counts as running from here on, even if the update
    // then fails.
    data->preview_active = true;
    data->applied = false;
    data->topology_changed = true;
    STYCORNER_UI_begin_animation(data);
    // After a failure the change flags stay raised and no handles are made.
    if (!run_update(data)) return;
    STYCORNER_UI_set_all_anim_flag(data, false);
    STYCORNER_UI_update_shape_buttons(data);
    STYCORNER_UI_create_handle_with_option(data);
    // The value field is created once and kept over later resets.
    if (data->value_field == nullptr) STYCORNER_create_gwif(data);
}
