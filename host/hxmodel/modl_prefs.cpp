/*
 * Answers modeling preference calls, nearly all by passing the call site and the arguments to
 * hx::recorded and returning its result. Three functions do work of their own: the preview
 * resolution getter and setter share one static int, and the density conversion computes from a
 * table of factors. Those three open a HostCall first and let a programmed result take precedence
 * over their own logic. A value given to any other setter is not stored in this file, so nothing
 * here carries it over to the matching getter.
 */
#include "hxmodel/modl_prefs.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// The preview resolution is kept: -1 until something sets it.
int& preview_resolution() {
    // The function-local static gives the getter, the setter and the reset the same int through
    // one reference. Writing through that reference is the only way the value changes.
    static int value = -1;
    return value;
}

// The reset must write the same -1 the static starts with, or a getter called after a reset would
// answer differently from one called in a fresh process.
const hx::StateRegistrar reset_preview{"preview resolution", [] { preview_resolution() = -1; }};

}  // namespace

// The pattern of the forwarding functions: __func__ is the name of the function it stands in, so
// the call site has to be built in each body. Moved into a shared helper, it would carry the
// helper's name for every preference.
int JAX_MODL_PREFS_get_body_type(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
// Reads back what JA_MODL_PREFS_set_preview_resolution stored. With a programmed result the
// function returns before it writes *v, so the caller's variable gets nothing from the kept value.
// A null v is accepted and still answers 0.
int JAX_MODL_PREFS_get_preview_resolution(int* v) {
    hx::HostCall call(HX_CALL_SITE(__func__), v);
    if (call.programmed()) return call.result<int>();
    if (v != nullptr) *v = preview_resolution();
    return 0;
}
// From here the getters forward again. The pointer itself is the recorded argument, and no default
// is written to *v in these bodies, unlike the preview resolution with its -1.
int JAX_MODL_PREFS_get_spline_default_action_type(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_enable_trimmed_animation(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_use_triangular_mesh(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
// The spelling of the name is part of the interface: callers link to it, and __func__ passes it on
// as the name of the call. The setter further down is spelled the same way.
int JAX_MODL_PREFS_get_show_simuation_ui_in_modeling(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_pmark_frequency(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_free_form_construction_result(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_curve_fit_method(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_associative_edit_free_form(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_notify_on_delete(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
// Errors, warnings and missing references are three separate calls with three separate names; none
// of them implies or consults another here.
int JAX_MODL_PREFS_get_interrupt_update_on_errors(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_interrupt_update_on_warnings(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_interrupt_update_on_missing_references(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_make_current_feature_on_error(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_generate_update_failure_report(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_make_datums_internal(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_make_sketches_internal(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_allow_editing_of_dimension_of_internal_sketch(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_sketch_default_action(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_sketch_edit_option(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
// Twelve getters follow in four groups of three, for pole display, polyline display, pole edit and
// polyline edit. Each group has an inherit flag, a color and a style. The color getter does not
// look at the inherit flag, so a caller has to ask for both and combine them itself.
int JAX_MODL_PREFS_get_pole_display_inherit_color(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_pole_display_color(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_pole_display_style(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_polyline_display_inherit_color(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_polyline_display_color(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_polyline_display_style(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_pole_edit_inherit_color(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_pole_edit_color(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_pole_edit_style(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_polyline_edit_inherit_color(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_polyline_edit_color(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_polyline_edit_style(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JAX_MODL_PREFS_get_edit_with_rollback_upon_double_click(int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
// The setters take the value as a plain int, for on/off options as well as for colors and styles.
// No range is checked before the value is forwarded.
int JA_MODL_PREFS_set_body_type(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
// Stores any int as given, -1 included, which then reads back the same as a resolution that was
// never set. With a programmed result the function returns before the store, so the getter goes on
// answering the earlier value.
int JA_MODL_PREFS_set_preview_resolution(int v) {
    hx::HostCall call(HX_CALL_SITE(__func__), v);
    if (call.programmed()) return call.result<int>();
    preview_resolution() = v;
    return 0;
}
int JA_MODL_PREFS_set_spline_default_action_type(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_enable_trimmed_animation(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_use_triangular_mesh(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
// Carries the JAX_ prefix, while the setters around it start with JA_. A search for setters by
// prefix alone passes over it.
int JAX_MODL_PREFS_set_show_simuation_ui_in_modeling(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_pmark_frequency(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_free_form_construction_result(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_curve_fit_method(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_associative_edit_free_form(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_notify_on_delete(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_interrupt_update_on_errors(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_interrupt_update_on_warnings(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_interrupt_update_on_missing_references(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_make_current_feature_on_error(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_generate_update_failure_report(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_make_datums_internal(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_make_sketches_internal(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_allow_editing_of_dimension_of_internal_sketch(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_sketch_default_action(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_sketch_edit_option(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
// The setters of the same four groups, in the order of their getters. Setting a color leaves the
// inherit flag alone: a caller that wants its own color to count has to make both calls.
int JA_MODL_PREFS_set_pole_display_inherit_color(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_pole_display_color(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_pole_display_style(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_polyline_display_inherit_color(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_polyline_display_color(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_polyline_display_style(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_pole_edit_inherit_color(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_pole_edit_color(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_pole_edit_style(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_polyline_edit_inherit_color(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_polyline_edit_color(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_polyline_edit_style(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_edit_with_rollback_upon_double_click(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
// This setter and the five after it have no getter in this file, so a test of them can look at the
// recorded call but not read a value back through a counterpart here.
int JA_MODL_PREFS_set_display_legacy_feature_name(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_new_face_properties(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_boolean_face_properties(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_linked_and_extracted_geometry_properties(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_dynamic_update(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
int JA_MODL_PREFS_set_immediate_children(int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), v); }
// From here to the history mode, the calls take a tag p ahead of the value, and p is recorded as
// an argument of its own. Calls for two different tags therefore differ in their arguments, not in
// their name. The tag is not looked up or checked against NULL_TAG in these bodies.
int JAX_MODELING_PREFS_get_grid_line_u_count(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_grid_line_u_count(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_grid_line_v_count(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_grid_line_v_count(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
// The unit and the density are separate calls. Setting the unit rescales nothing here; a caller
// that changes it has to convert the density itself, for which
// JAUTL_MODELING_PREFS_convert_density_on_units_change takes both units.
int JAX_MODELING_PREFS_get_density_unit(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_density_unit(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
// Color and font each come with a flag for using the body's own. The flag and the value are
// forwarded independently, so setting a color does not switch the flag off.
int JAX_MODELING_PREFS_get_grid_line_color(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_grid_line_color(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_grid_line_font(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_grid_line_font(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_grid_line_use_body_color(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_grid_line_use_body_color(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_grid_line_use_body_font(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_grid_line_use_body_font(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
// The c0 knot lines repeat the eight calls of the grid lines, and c1 and c2 follow with the same
// eight. A change to the pattern has to be made in all four sets to keep them alike.
int JAX_MODELING_PREFS_get_c0_knot_line_color(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c0_knot_line_color(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c0_knot_line_font(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c0_knot_line_font(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c0_knot_line_use_body_color(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c0_knot_line_use_body_color(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c0_knot_line_use_body_font(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c0_knot_line_use_body_font(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c1_knot_line_color(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c1_knot_line_color(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c1_knot_line_font(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c1_knot_line_font(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c1_knot_line_use_body_color(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c1_knot_line_use_body_color(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c1_knot_line_use_body_font(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c1_knot_line_use_body_font(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c2_knot_line_color(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c2_knot_line_color(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c2_knot_line_font(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c2_knot_line_font(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c2_knot_line_use_body_color(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c2_knot_line_use_body_color(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_c2_knot_line_use_body_font(tag_t p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_c2_knot_line_use_body_font(tag_t p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
// The two tolerances and the density are doubles, where the calls before them carry ints. The
// argument is forwarded with that type, so an expected value has to be given as a double too.
int JAX_MODELING_PREFS_get_distance_tolerance(tag_t p, double* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_distance_tolerance(tag_t p, double v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_angle_tolerance(tag_t p, double* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_angle_tolerance(tag_t p, double v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JAX_MODELING_PREFS_get_density(tag_t p, double* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int JA_MODELING_PREFS_set_density(tag_t p, double v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
// The one call of this tag group that answers through a logical pointer, and one without a setter
// beside it.
int JAX_MODELING_PREFS_get_history_mode(tag_t p, logical* h) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, h); }

namespace {
// The host's density units, as factors to kg/m3.
constexpr double kDensityFactor[] = {27679.9047, 16.0184634, 1000.0, 1.0};
}  // namespace

// Converts by way of kg/m3: the factor of the previous unit leads into it, the factor of the new
// unit leads out. From unit 2 to unit 3, 7.85 becomes 7.85 * 1000 / 1 = 7850; from unit 0 to unit
// 1, 1 becomes 27679.9047 / 16.0184634, about 1728. The new unit comes first in the argument list,
// and swapping the two gives the inverse factor without any error.
int JAUTL_MODELING_PREFS_convert_density_on_units_change(int new_unit, int previous_unit, double density, double* converted) {
    hx::HostCall call(HX_CALL_SITE(__func__), new_unit, previous_unit, density, converted);
    if (call.programmed()) return call.result<int>();
    // The unit codes index the four-entry table directly, so the bounds 0 to 3 have to grow with
    // it. On this path *converted is left untouched and the answer is 1. The density itself is not
    // checked: zero and negative values are scaled like any other.
    if (converted == nullptr || new_unit < 0 || new_unit > 3 || previous_unit < 0 || previous_unit > 3) return 1;
    *converted = density * kDensityFactor[previous_unit] / kDensityFactor[new_unit];
    // Equal units take the same path; no shortcut returns the density unchanged.
    return 0;
}
// Both output pointers go into one recorded call, so one answer covers the two values.
int MODL_ask_inherit_face_display_prefs(int* n, int* b) { return hx::recorded<int>(HX_CALL_SITE(__func__), n, b); }
int MODL_ask_linked_and_extract_geometry_display_prefs(int* d) { return hx::recorded<int>(HX_CALL_SITE(__func__), d); }
int MODL_ask_edit_pref(int* e) { return hx::recorded<int>(HX_CALL_SITE(__func__), e); }
// Forwards the value without keeping it; MODL_ask_edit_pref has no variable here to read it from.
int MODL_set_edit_pref(int e) { return hx::recorded<int>(HX_CALL_SITE(__func__), e); }
// Takes no arguments and returns the logical itself, where the other calls here return an int
// code.
logical MODL_is_journal_on() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
int MODELING_ask_anim_grid_resolution(tag_t p, int* r) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, r); }
int ANIM_OBJ_ask_animation_trim_type(int* t) { return hx::recorded<int>(HX_CALL_SITE(__func__), t); }
int ANIM_OBJ_enable_trim_animation(logical on) { return hx::recorded<int>(HX_CALL_SITE(__func__), on); }
// A separate entry point from JAX_MODL_PREFS_get_use_triangular_mesh, with a logical where that
// one has an int. Each is recorded under its own name, and nothing here keeps the two in step.
int ANIM_OBJ_ask_use_triangular_mesh(logical* on) { return hx::recorded<int>(HX_CALL_SITE(__func__), on); }
int ANIM_OBJ_set_use_triangular_mesh(logical on) { return hx::recorded<int>(HX_CALL_SITE(__func__), on); }
