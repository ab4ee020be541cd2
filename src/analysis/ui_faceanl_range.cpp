// Face Analysis data range, colour legend and display tolerances: the radius
// kind and display type items, the minimum, middle and maximum of the range
// the host maps colours over, the scale factor, Reset and the fixed range,
// the blend and sharp legends, the display surface resolution and the
// "Customize Tolerance Setting" dialog.
#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/ui_faceanl.h"
#include "frame/item_values.h"
#include "frame/scope_guards.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_update.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"

namespace {

// The tolerance setting whose four values come from the user instead of from
// DISPLAY_map_analysis_tol.
constexpr int kCustomSetting = 5;
constexpr int kCustomizeResponse = 78;

// "Radius Type" option -> analysis kind.
constexpr int radius_kinds[8] = {FA_KIND_GAUSSIAN, FA_KIND_MAXIMUM, FA_KIND_MINIMUM, FA_KIND_MEAN,
                                 FA_KIND_NORMAL,   FA_KIND_SECTIONAL, FA_KIND_U,     FA_KIND_V};
// "Display Type" option -> host display code.
constexpr int display_codes[3] = {FA_DISPLAY_FRINGE, FA_DISPLAY_HEDGEHOG, FA_DISPLAY_CONTOURS};

// The data-range items: those always made sensitive, those only with a fixed range.
constexpr int always_range_items[] = {FA_ITEM_FIXED_RANGE, FA_ITEM_MIDDLE_SLIDER, 11, FA_ITEM_SCALE_SLIDER,
                                      FA_ITEM_RESET};
// These follow the fixed-range flag in enable_range_items. The table must not share items with the
// one above, or the second loop there would undo the first.
constexpr int fixed_range_items[] = {4, 5, 6, FA_ITEM_MINIMUM, FA_ITEM_MIDDLE, FA_ITEM_MAXIMUM};

UI_FA__state_t& settings() { return *UI_FACEANL__ask_faces_data(); }
// Slope and distance are shown as they are stored. The other kinds store the reciprocal of the
// number in the field, so a shown radius of 50 is a stored curvature of 0.02.
bool shows_raw(int kind) { return kind == FA_KIND_SLOPE || kind == FA_KIND_DISTANCE; }

void sensitive(DLG_cb_data_s* dialog, std::initializer_list<int> items, bool on) {
    for (int item : items) mtChangeItemSensitivity(dialog, item, on);
}

// Minimum or maximum field: a range end of the current range.
void edit_range_end(double value, int end) {
    UI_FA__state_t& state = settings();
    const int kind = state.host.kind;
    if (shows_raw(kind)) {
        state.current_range[end] = value;
    } else {
        // Zero has no reciprocal, so the entry is ignored and the earlier end stays.
        if (value == 0.0) return;
        state.current_range[end] = 1.0 / value;
    }
    const UI_FA__legend_t legend = UI_FACEANL__kind_legend(state);
    // The flag is raised here but not lowered when the user types the old value again;
    // apply_range_edits clears it once the edits are taken over.
    if (std::fabs(state.current_range[end] - legend.range[end]) > 1e-10) state.range_ends_edited = 1;
}

// A failed read gives the fallback, so a caller that passes the current value keeps it.
double read_real(DLG_cb_data_s* dialog, int item, double fallback) {
    QJUI_value_cb_s v{};
    return mtAskItemValue(dialog, item, &v) == 0 ? v.real : fallback;
}

}  // namespace

// ---- Numeric rules -------------------------------------------------------------

double UI_FACEANL__slider_of_scale(double factor) { return 2.0 * (std::log10(factor) + 4.0); }
// The inverse of slider_of_scale: position 8 gives 1, and position 6 gives 0.1.
double UI_FACEANL__scale_of_slider(double position) { return std::pow(10.0, position / 2.0 - 4.0); }

// Limits the range to the bound and picks the number of decimals for the middle slider, more for a
// narrow range. A span of 0.5 gives 2 decimals, a span of 0.01 gives 4 and a span of 1000 gives 0.
UI_FA__clamped_range_t UI_FACEANL__clamp_range(double low, double high) {
    low = std::max(low, -FA_RANGE_BOUND);
    high = std::min(high, FA_RANGE_BOUND);
    // An empty or inverted range is measured as about 1e-9 wide, so the logarithm below gets no
    // zero or negative argument and the precision comes out as 9.
    const double span = std::max(low + 1e-9, high) - low;
    int precision = 9;
    if (span > 1e-9) {
        double r = std::log10(3.0 * span);
        // Truncation goes towards zero, so negative logarithms are lowered by one first. For a
        // span of 0.01, log10(0.03) is about -1.52, becomes -2.52, is cut to -2 and gives 2 + 2 =
        // 4 decimals.
        if (r < 0.0) r -= 1.0;
        precision = std::clamp(2 - int(std::trunc(r)), 0, 9);
    }
    return {low, high, precision};
}

// Turns a stored value into the number for the field. A curvature within the tolerance of zero, of
// either sign, would give a huge or infinite radius and is shown as the range bound instead.
double UI_FACEANL__shown_value(int kind, double stored) {
    if (shows_raw(kind)) return stored;
    return std::fabs(stored) <= EQ_ask_number_tolerance() ? FA_RANGE_BOUND : 1.0 / stored;
}

int UI_FACEANL__kind_of_radius_option(int option) {
    return option >= 0 && option < 8 ? radius_kinds[option] : FA_KIND_GAUSSIAN;
}

// Reads the table backwards. Kinds that have no entry, such as slope and distance, give option 0,
// so going to an option and back does not preserve them.
int UI_FACEANL__radius_option_of_kind(int kind) {
    for (int option = 0; option < 8; ++option)
        if (radius_kinds[option] == kind) return option;
    return 0;
}

int UI_FACEANL__display_code_of_option(int option) {
    return option >= 0 && option < 3 ? display_codes[option] : FA_DISPLAY_FRINGE;
}

// Counterpart of display_codes; fringe and any unknown code give option 0. The numbers here have
// to change together with that table.
int UI_FACEANL__display_option_of_code(int code) {
    return code == FA_DISPLAY_HEDGEHOG ? 1 : code == FA_DISPLAY_CONTOURS ? 2 : 0;
}

UI_FA__angle_rule_t UI_FACEANL__limit_angle_tolerance(double angle, double t) {
    if (angle < -t) return {std::clamp(-angle, 1.0, 360.0), true};
    if (angle > t && angle < 1.0 - t) return {1.0, true};
    if (angle > 360.0 + t) return {360.0, true};
    return {angle, false};
}

// ---- Colour legend and item sensitivity ------------------------------------------

void UI_FACEANL__apply_color_legend() {
    const UI_FA__state_t& state = settings();
    const UI_FA__legend_t legend = UI_FACEANL__kind_legend(state);
    // For reflection no colour mapping is sent, so callers need not test for that kind themselves.
    if (legend.kind == FA_KIND_REFLECTION) return;
    if (UI_FACEANL__kind_legend_mode(state) == 0)
        DSS_SRF_blend_color_mapping(legend.kind, legend.scale, legend.range, legend.middle, legend.colour_count);
    else
        DSS_SRF_sharp_color_mapping(legend.scale, legend.range, legend.middle, legend.colour_count);
}

void UI_FACEANL__enable_range_items(DLG_cb_data_s* dialog) {
    for (int item : always_range_items) mtChangeItemSensitivity(dialog, item, true);
    // The flag must be up to date before this is called, which is why edit_fixed_datarange stores
    // it before it resets the range.
    const bool fixed = settings().fixed_data_range != 0;
    for (int item : fixed_range_items) mtChangeItemSensitivity(dialog, item, fixed);
}

void UI_FACEANL__disable_range_items(DLG_cb_data_s* dialog) {
    // Walks over the item numbers themselves, so the range items have to stay one unbroken run
    // from the fixed-range item to the Reset item.
    for (int item = FA_ITEM_FIXED_RANGE; item <= FA_ITEM_RESET; ++item) mtChangeItemSensitivity(dialog, item, false);
}

void UI_FACEANL__set_display_type_sensitivity(DLG_cb_data_s* dialog) {
    const int code = DSS_SRF_get_display_by_type();
    const bool texture = DSS_DVC_is_texture_mapping();
    const int kind = settings().host.kind;
    mtChangeItemSensitivity(dialog, FA_ITEM_SPIKE_LENGTH, code == FA_DISPLAY_HEDGEHOG);
    mtChangeItemSensitivity(dialog, FA_ITEM_REFERENCE_PLANE, kind == FA_KIND_SECTIONAL || kind == FA_KIND_DISTANCE);
    mtChangeItemSensitivity(dialog, FA_ITEM_REFERENCE_VECTOR, kind == FA_KIND_NORMAL || kind == FA_KIND_SLOPE);
    mtChangeItemSensitivity(dialog, FA_ITEM_CONTOURS, code == FA_DISPLAY_CONTOURS && texture);
    // Entry 2 of the menu is the contour display of display_codes. It is switched off without
    // texture mapping, as the contour count is above.
    if (!texture) mtChangeOptionMenuSens(dialog, FA_ITEM_DISPLAY_TYPE, 2, false);
}

// ---- Item callbacks ------------------------------------------------------------

void UI_FACEANL__edit_radius_type(int option, DLG_cb_data_s* dialog) {
    const int kind = UI_FACEANL__kind_of_radius_option(option);
    // The range on show belongs to the kind last applied. Returning to that kind makes the range
    // items usable again; another kind locks them and asks for a recomputation, since the old
    // numbers do not describe it.
    if (kind == UI_FACEANL__module().kind_at_last_apply) {
        UI_FACEANL__enable_range_items(dialog);
    } else {
        mtPromptArea("Hit apply to update the display");
        UI_FACEANL__disable_range_items(dialog);
        settings().range_recompute = 1;
        sensitive(dialog, {FA_ITEM_DISPLAY_TYPE, FA_ITEM_LEGEND_MODE, FA_ITEM_LEGEND_LABEL, FA_ITEM_COLOUR_COUNT}, false);
    }
    UI_FACEANL__change_record([kind](UI_FA__state_t& s) { s.host.kind = kind; });
    mtChangeItemSensitivity(dialog, FA_ITEM_REFERENCE_PLANE, kind == FA_KIND_SECTIONAL);
    mtChangeItemSensitivity(dialog, FA_ITEM_REFERENCE_VECTOR, kind == FA_KIND_NORMAL);
}

void UI_FACEANL__edit_display_type(int option, DLG_cb_data_s* dialog) {
    const int code = UI_FACEANL__display_code_of_option(option);
    UI_FACEANL__set_kind_display_type(code);
    UI_FACEANL__disable_range_items(dialog);
    mtChangeItemSensitivity(dialog, FA_ITEM_CONTOURS, code == FA_DISPLAY_CONTOURS);
    mtChangeItemSensitivity(dialog, FA_ITEM_SPIKE_LENGTH, code == FA_DISPLAY_HEDGEHOG);
}

void UI_FACEANL__edit_spike_length(double value) {
    UI_FACEANL__change_record([value](UI_FA__state_t& s) { s.host.spike_length = value; });
}

void UI_FACEANL__edit_num_contours(int value) {
    UI_FACEANL__change_record([value](UI_FA__state_t& s) { s.host.contour_lines = value; });
}

void UI_FACEANL__edit_min_datarange(double value) { edit_range_end(value, 0); }
void UI_FACEANL__edit_max_datarange(double value) { edit_range_end(value, 1); }

// Takes a typed middle only strictly inside the range and otherwise falls back to the midpoint and
// corrects the field. With a curvature range of 0.01 to 0.05, typing 40 stores 0.025; typing 10
// would be 0.1, so 0.03 is stored and about 33.3 is shown.
void UI_FACEANL__edit_mid_datarange(double value, DLG_cb_data_s* dialog) {
    UI_FA__state_t& state = settings();
    const UI_FA__legend_t legend = UI_FACEANL__kind_legend(state);
    const double low = legend.range[0], high = legend.range[1];
    const double midpoint = (low + high) / 2.0;
    double middle = 0.0;
    if (shows_raw(legend.kind)) {
        if (low < value && value < high) {
            middle = value;
        } else {
            middle = midpoint;
            brevel::show_item_real(dialog, FA_ITEM_MIDDLE, middle);
        }
    } else {
        const double tolerance = EQ_ask_number_tolerance();
        // A radius of practically zero has no usable curvature; the call ends here and leaves
        // middle, slider and legend as they were.
        if (std::fabs(value) <= tolerance) return;
        const double curvature = 1.0 / value;
        if (low < curvature && curvature < high) {
            // For a range such as -0.1 to 0.1 the midpoint is zero and has no reciprocal, so the
            // field gets the bound, the same number shown_value gives for a flat surface.
            middle = curvature;
        } else if (std::fabs(midpoint) <= tolerance) {
            middle = 0.0;
            brevel::show_item_real(dialog, FA_ITEM_MIDDLE, FA_RANGE_BOUND);
        } else {
            middle = midpoint;
            brevel::show_item_real(dialog, FA_ITEM_MIDDLE, 1.0 / midpoint);
        }
    }
    state.middle_field = middle;
    mtChangeScaleValueAndLimits(dialog, FA_ITEM_MIDDLE_SLIDER, middle, low, high);
    // The slider is brought into line in any case, but the colours are mapped again only when the
    // middle really moved.
    if (std::fabs(middle - legend.middle) > 1e-10) {
        UI_FACEANL__set_kind_middle(middle);
        DSS_ATTN_clear_all();
        UI_FACEANL__apply_color_legend();
    }
}

void UI_FACEANL__edit_midvalue(double value, DLG_cb_data_s* dialog) {
    UI_FACEANL__set_kind_middle(value);
    DSS_ATTN_clear_all();
    UI_FACEANL__apply_color_legend();
    UI_FACEANL__module().legend_edited = true;
    brevel::show_item_real(dialog, FA_ITEM_MIDDLE, value);
}

// The slider position is not a factor itself; it is converted first, and the legend is mapped
// afterwards so that it uses the new scale.
void UI_FACEANL__edit_scale_factor(double position) {
    DSS_ATTN_clear_all();
    UI_FACEANL__set_kind_scale(UI_FACEANL__scale_of_slider(position));
    UI_FACEANL__apply_color_legend();
    UI_FACEANL__module().legend_edited = true;
}

void UI_FACEANL__reset_datarange(DLG_cb_data_s* dialog) {
    UI_FA__state_t& state = settings();
    float low = 0.0f, high = 0.0f;
    // When the scalars' limits cannot be had, the kind keeps its range, and the rest of the reset
    // works with that.
    if (CGP_ask_scalar_min_and_max(&low, &high) == 0) {
        UI_FACEANL__set_kind_range(low, high);
        state.current_range[0] = low, state.current_range[1] = high;
    }
    UI_FACEANL__set_kind_scale(1.0);
    // Read only after the range and the scale are set, so that the middle is computed from the new
    // ends.
    const UI_FA__legend_t legend = UI_FACEANL__kind_legend(state);
    const double middle = (legend.range[0] + legend.range[1]) / 2.0;
    brevel::show_item_real(dialog, FA_ITEM_MIDDLE, middle);
    UI_FACEANL__set_kind_middle(middle);
    brevel::show_item_real(dialog, FA_ITEM_MINIMUM, state.current_range[0]);
    brevel::show_item_real(dialog, FA_ITEM_MAXIMUM, state.current_range[1]);
    DISPLAY_set_trans_scalar_data(state.current_range[0], state.current_range[1]);
    // The record has to be written before refresh_range_items runs, because that reads it back
    // into state.host.
    SRFANL_write_rec(&state.host);
    DSS_SRF_update_data_range(true);
    UI_FACEANL__apply_color_legend();
    // Replaces the stored numbers put into the fields above by their shown form, so a minimum of
    // 0.02 turns into 50 for a curvature kind.
    UI_FACEANL__refresh_range_items(dialog);
    UI_FACEANL__module().legend_edited = true;
}

void UI_FACEANL__edit_fixed_datarange(int flag, DLG_cb_data_s* dialog) {
    settings().fixed_data_range = flag;
    DSS_SRF_set_fixed_data_range(flag);
    UI_FACEANL__reset_datarange(dialog);
    if (flag != 0) {
        sensitive(dialog, {FA_ITEM_MINIMUM, FA_ITEM_MIDDLE, FA_ITEM_MAXIMUM}, true);
    } else {
        sensitive(dialog, {FA_ITEM_MINIMUM, FA_ITEM_MAXIMUM}, false);
        // The refresh inside the reset has just switched these off along with the other
        // fixed-range items, so they are switched on again afterwards.
        sensitive(dialog, {FA_ITEM_MIDDLE, 5}, true);
    }
}

void UI_FACEANL__edit_legend_color(const QJUI_value_cb_s* value) {
    UI_FACEANL__set_kind_legend_mode(value->integer);
    UI_FACEANL__apply_color_legend();
}

void UI_FACEANL__edit_num_of_legend_colors(int option) {
    UI_FACEANL__set_kind_colour_count(option);
    UI_FACEANL__apply_color_legend();
}

void UI_FACEANL__edit_display_res(DISPLAY_ui_adv_vis_tol_t option, DLG_cb_data_s* dialog) {
    UI_FA__state_t& state = settings();
    SRFANL_read_rec(&state.host);
    const int setting = DISPLAY_map_ui_adv_vis_tol_to_display_tol(option);
    state.host.tolerance_setting = setting;
    // The custom setting has no predefined tolerances to map. The event loop is ended with its own
    // response instead, and the record is not written here.
    if (setting == kCustomSetting) {
        mtEndEventLoop(dialog, kCustomizeResponse);
    } else {
        double* t = state.host.analysis_tolerances;
        DISPLAY_map_analysis_tol(setting, &t[0], &t[1], &t[2], &t[3]);
        SRFANL_write_rec(&state.host);
    }
    UI_FACEANL__apply_color_legend();
}

// ---- Refresh and Apply of the range ------------------------------------------------

void UI_FACEANL__refresh_range_items(DLG_cb_data_s* dialog) {
    UI_FA__state_t& state = settings();
    SRFANL_read_rec(&state.host);
    const UI_FA__legend_t legend = UI_FACEANL__kind_legend(state);
    brevel::show_item_real(dialog, FA_ITEM_SCALE_SLIDER, UI_FACEANL__slider_of_scale(legend.scale));
    const UI_FA__clamped_range_t range = UI_FACEANL__clamp_range(legend.range[0], legend.range[1]);
    state.middle_precision = range.precision;
    // The slider is parked at 0.5 between -1 and 1 while its precision changes, and gets its real
    // value and limits only after that.
    mtChangeScaleValueAndLimits(dialog, FA_ITEM_MIDDLE_SLIDER, 0.5, -1.0, 1.0);
    mtChangeScalePrecision(dialog, FA_ITEM_MIDDLE_SLIDER, range.precision);
    mtChangeScaleValueAndLimits(dialog, FA_ITEM_MIDDLE_SLIDER, legend.middle, range.low, range.high);
    brevel::show_item_real(dialog, FA_ITEM_MIDDLE, UI_FACEANL__shown_value(legend.kind, legend.middle));
    // The field follows the stored end, not the size of the shown number: for a curvature range of
    // 0.02 to 0.1 the minimum reads 50 and the maximum 10. edit_range_end uses the same assignment
    // on the way back.
    brevel::show_item_real(dialog, FA_ITEM_MINIMUM, UI_FACEANL__shown_value(legend.kind, range.low));
    brevel::show_item_real(dialog, FA_ITEM_MAXIMUM, UI_FACEANL__shown_value(legend.kind, range.high));
    UI_FACEANL__enable_range_items(dialog);
}

void UI_FACEANL__apply_range_edits(DLG_cb_data_s* dialog) {
    UI_FA__state_t& state = settings();
    if (state.host.kind == FA_KIND_REFLECTION) return;
    double* current = state.current_range;
    if (current[1] < current[0]) std::swap(current[0], current[1]);
    const UI_FA__legend_t legend = UI_FACEANL__kind_legend(state);
    if (std::fabs(current[0] - legend.range[0]) > 1e-9 || std::fabs(current[1] - legend.range[1]) > 1e-9) {
        // Typed ends are used only if the kind is still that of the snapshot. After a change of
        // kind they describe other scalars, so in fast switching mode the scalars are computed
        // anew and their own limits are taken.
        if (state.host.kind == UI_FACEANL__module().snapshot.host.kind) {
            UI_FACEANL__set_kind_range(current[0], current[1]);
            DISPLAY_set_trans_scalar_data(current[0], current[1]);
        } else if (SRFANL_ask_fast_switching_mode() == 1) {
            CGP_recompute_vertex_scalars(CONTEXT_ask_root_part());
            DSS_REND_post_error_dialog_1();
            float low = 0.0f, high = 0.0f;
            if (CGP_ask_scalar_min_and_max(&low, &high) == 0) DISPLAY_set_trans_scalar_data(low, high);
        }
    }
    // Cleared last, after the display and the fields show the new range, so that another Apply
    // without edits skips this work.
    if (state.range_ends_edited != 0) {
        DSS_SRF_update_data_range(true);
        UI_FACEANL__apply_color_legend();
        UI_FACEANL__refresh_range_items(dialog);
        state.range_ends_edited = 0;
    }
}

// ---- "Customize Tolerance Setting" -----------------------------------------------

namespace {

// The first four names are also indices into tolerance_values and analysis_tolerances, so they
// must stay at 0 to 3 in this order.
enum { TOL_EDGE, TOL_FACE, TOL_ANGLE, TOL_WIDTH, TOL_CREATED, TOL_OK, TOL_APPLY, TOL_CANCEL, TOL_ITEM_COUNT };

int tolerance_dialog_created(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    settings().tolerance_dialog = dialog;
    return 1;
}

int tolerance_dialog_ok(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    // The typed values are brought into the dialog data before apply_custom_tolerance reads the
    // fields.
    MT_update_dialog_data(dialog);
    UI_FACEANL__apply_custom_tolerance(dialog);
    return 1;
}

int tolerance_dialog_apply(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    // Uses the dialog remembered by tolerance_dialog_created, not the pointer passed in.
    UI_FACEANL__apply_custom_tolerance(settings().tolerance_dialog);
    return 1;
}

// A length tolerance made positive when negative, and shown again then.
double positive_tolerance(DLG_cb_data_s* dialog, int item, double value, double tolerance) {
    // Values down to minus the tolerance count as zero and pass unchanged, so rounding noise does
    // not rewrite the field; -0.5 becomes 0.5.
    if (value >= -tolerance) return value;
    brevel::show_item_real(dialog, item, -value);
    return -value;
}

}  // namespace

int UI_FACEANL__tolerance_dialog() {
    UI_FA__state_t& state = settings();
    SRFANL_read_rec(&state.host);
    double* t = state.tolerance_values;
    MT_item_s items[TOL_ITEM_COUNT];
    mtVaAddItems(MT_REAL_ITEM, &items[TOL_EDGE], &t[0], "Edge Tolerance", MT_REAL_ITEM, &items[TOL_FACE], &t[1],
                 "Face Tolerance", MT_REAL_ITEM, &items[TOL_ANGLE], &t[2], "Angle Tolerance", MT_REAL_ITEM,
                 &items[TOL_WIDTH], &t[3], "Width Tolerance", MT_ROLE22_CB_ITEM, &items[TOL_CREATED],
                 tolerance_dialog_created, nullptr, MT_OK_CB_ITEM, &items[TOL_OK], tolerance_dialog_ok, nullptr,
                 MT_APPLY_CB_ITEM, &items[TOL_APPLY], tolerance_dialog_apply, nullptr, MT_CANCEL_CB_ITEM,
                 &items[TOL_CANCEL], static_cast<MT_callback_t>(nullptr), nullptr, 0);
    items[TOL_APPLY].label = "Apply";
    // Clears the remembered pointer on every way out, since it would otherwise outlive the dialog
    // it points to.
    brevel::ScopeExit forget_dialog([&state] { state.tolerance_dialog = nullptr; });
    return mtDialog("Please specify curve, face and angle tolerances.", "Customize Tolerance Setting", TOL_ITEM_COUNT,
                    items);
}

void UI_FACEANL__apply_custom_tolerance(DLG_cb_data_s* dialog) {
    UI_FA__state_t& state = settings();
    double* t = state.tolerance_values;
    // A field that cannot be read keeps its previous tolerance.
    for (int item = TOL_EDGE; item <= TOL_WIDTH; ++item) t[item] = read_real(dialog, item, t[item]);

    int setting = 0;
    double before[4] = {0.0, 0.0, 0.0, 0.0};
    DSS_REND_ask_analysis_tol(&setting, &before[0], &before[1], &before[2], &before[3]);
    const double number_tolerance = EQ_ask_number_tolerance();

    t[TOL_EDGE] = positive_tolerance(dialog, TOL_EDGE, t[TOL_EDGE], number_tolerance);
    t[TOL_FACE] = positive_tolerance(dialog, TOL_FACE, t[TOL_FACE], number_tolerance);
    // The facet width's lower limit is 1e-5 apart from the length tolerance;
    // taken as a distance, so that a width of 0 is too small whichever of
    // the two is larger.
    if (t[TOL_WIDTH] < std::fabs(1e-5 - EQ_ask_length_tolerance())) {
        t[TOL_WIDTH] = 0.3;
        mtStatusArea("Facet Width tolerance too small, resetting value.");
        brevel::show_item_real(dialog, TOL_WIDTH, t[TOL_WIDTH]);
    }
    t[TOL_WIDTH] = positive_tolerance(dialog, TOL_WIDTH, t[TOL_WIDTH], number_tolerance);
    const UI_FA__angle_rule_t angle = UI_FACEANL__limit_angle_tolerance(t[TOL_ANGLE], number_tolerance);
    t[TOL_ANGLE] = angle.value;
    if (angle.message) {
        mtStatusArea("Angle tolerance must be >= 1.0 and <= 360; resetting value.");
        brevel::show_item_real(dialog, TOL_ANGLE, angle.value);
    }

    // Compares with the tolerances the renderer reports, which come in the order edge, face,
    // angle, width. If none differs, the function ends before the regeneration.
    const bool changed = std::fabs(t[TOL_EDGE] - before[0]) > 1e-8 || std::fabs(t[TOL_FACE] - before[1]) > 1e-8 ||
                         std::fabs(t[TOL_WIDTH] - before[3]) > 1e-8 ||
                         std::fabs(t[TOL_ANGLE] - before[2]) > number_tolerance;
    if (!changed) return;

    UI_FACEANL__change_record([t](UI_FA__state_t& s) {
        s.host.tolerance_setting = kCustomSetting;
        for (int i = 0; i < 4; ++i) s.host.analysis_tolerances[i] = t[i];
    });
    // The new tolerances must reach the display and the renderer before the regeneration that uses
    // them. The snapshot comes last, so that it holds the state now on the screen.
    DISPLAY_set_analysis_tol(kCustomSetting, t[0], t[1], t[2], t[3]);
    if (DSS_DVC_is_shading() && DISPLAY_ask_shade_update_mode() == 0) DSS_CVVR_reset_iif_tol_status();
    DSS_REND_set_analysis_tol(kCustomSetting, t[0], t[1], t[2], t[3]);
    DSS_REND_reset_analysis_scale();
    DSS_REGEN_regen_from_tol_change(false, true);
    DSS_update_ws_immediate();
    UI_FACEANL__take_snapshot();
}
