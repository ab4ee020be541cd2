// Modeling preferences kept by the host: session preferences (JAX_MODL_PREFS_get_* /
// JA_MODL_PREFS_set_*) and preferences of a part (JAX_MODELING_PREFS_get_* /
// JA_MODELING_PREFS_set_*, with the part first). Getters write the value and
// return 0 (a getter that is not programmed writes nothing); setters return 0.
// The stand-in records them; tests program what the getters answer. The
// preview resolution is kept: -1 until it is set.
#pragma once

#include "hxcore/types.h"

// Declares the calls that read and change modeling settings one value at a time, first for the
// session, then for a given part, then for a few related switches such as the edit preference and
// the preview animation. The int that comes back is a status and the setting itself travels
// through the pointer, so the two must not be mixed up. Give the variable a value before the call,
// since a getter may leave it untouched. To change a setting for a while, read it, set the new
// value, and later pass the saved value to the matching setter; no call here restores a group of
// settings at once.
int JAX_MODL_PREFS_get_body_type(int* value);
// The -1 written before any set call means that no resolution was chosen, so test for it before
// using the number as a size or count.
int JAX_MODL_PREFS_get_preview_resolution(int* value);
int JAX_MODL_PREFS_get_spline_default_action_type(int* value);
int JAX_MODL_PREFS_get_enable_trimmed_animation(int* value);
int JAX_MODL_PREFS_get_use_triangular_mesh(int* value);
int JAX_MODL_PREFS_get_show_simuation_ui_in_modeling(int* value);
int JAX_MODL_PREFS_get_pmark_frequency(int* value);
int JAX_MODL_PREFS_get_free_form_construction_result(int* value);
int JAX_MODL_PREFS_get_curve_fit_method(int* value);
int JAX_MODL_PREFS_get_associative_edit_free_form(int* value);
int JAX_MODL_PREFS_get_notify_on_delete(int* value);
// Errors, warnings and missing references are three separate settings, so turning off one kind of
// interruption leaves the other two as they were. modl_query.h also declares a getter ending in
// on_warning, singular, which returns a logical directly instead of filling a pointer.
int JAX_MODL_PREFS_get_interrupt_update_on_errors(int* value);
int JAX_MODL_PREFS_get_interrupt_update_on_warnings(int* value);
int JAX_MODL_PREFS_get_interrupt_update_on_missing_references(int* value);
int JAX_MODL_PREFS_get_make_current_feature_on_error(int* value);
int JAX_MODL_PREFS_get_generate_update_failure_report(int* value);
int JAX_MODL_PREFS_get_make_datums_internal(int* value);
int JAX_MODL_PREFS_get_make_sketches_internal(int* value);
int JAX_MODL_PREFS_get_allow_editing_of_dimension_of_internal_sketch(int* value);
// modl_query.h declares an overload with the same name and no parameter. That one returns the
// action itself, while this one returns a status and writes the action through the pointer, so
// leaving out the argument still compiles but changes what the result means.
int JAX_MODL_PREFS_get_sketch_default_action(int* value);
int JAX_MODL_PREFS_get_sketch_edit_option(int* value);
// From here come four groups of three: pole and polyline, each for display and for edit, with an
// inherit flag, a colour and a style. Every value has its own call, so copying the look of one
// group takes three reads and three writes.
int JAX_MODL_PREFS_get_pole_display_inherit_color(int* value);
int JAX_MODL_PREFS_get_pole_display_color(int* value);
int JAX_MODL_PREFS_get_pole_display_style(int* value);
int JAX_MODL_PREFS_get_polyline_display_inherit_color(int* value);
int JAX_MODL_PREFS_get_polyline_display_color(int* value);
int JAX_MODL_PREFS_get_polyline_display_style(int* value);
int JAX_MODL_PREFS_get_pole_edit_inherit_color(int* value);
int JAX_MODL_PREFS_get_pole_edit_color(int* value);
int JAX_MODL_PREFS_get_pole_edit_style(int* value);
int JAX_MODL_PREFS_get_polyline_edit_inherit_color(int* value);
int JAX_MODL_PREFS_get_polyline_edit_color(int* value);
int JAX_MODL_PREFS_get_polyline_edit_style(int* value);
int JAX_MODL_PREFS_get_edit_with_rollback_upon_double_click(int* value);
// The setters from here to the rollback setting follow the getters above in the same order, one
// for one. Keep both runs in step when adding a preference, so that a missing partner is easy to
// spot.
int JA_MODL_PREFS_set_body_type(int value);
int JA_MODL_PREFS_set_preview_resolution(int value);
int JA_MODL_PREFS_set_spline_default_action_type(int value);
int JA_MODL_PREFS_set_enable_trimmed_animation(int value);
int JA_MODL_PREFS_set_use_triangular_mesh(int value);
// This setter starts with JAX_ where the other setters start with JA_, and "simuation" is spelled
// the same way in its getter. Callers link against these exact names, so a rename has to cover the
// declaration, the definition and every use together.
int JAX_MODL_PREFS_set_show_simuation_ui_in_modeling(int value);
int JA_MODL_PREFS_set_pmark_frequency(int value);
int JA_MODL_PREFS_set_free_form_construction_result(int value);
int JA_MODL_PREFS_set_curve_fit_method(int value);
int JA_MODL_PREFS_set_associative_edit_free_form(int value);
int JA_MODL_PREFS_set_notify_on_delete(int value);
int JA_MODL_PREFS_set_interrupt_update_on_errors(int value);
int JA_MODL_PREFS_set_interrupt_update_on_warnings(int value);
int JA_MODL_PREFS_set_interrupt_update_on_missing_references(int value);
int JA_MODL_PREFS_set_make_current_feature_on_error(int value);
int JA_MODL_PREFS_set_generate_update_failure_report(int value);
int JA_MODL_PREFS_set_make_datums_internal(int value);
int JA_MODL_PREFS_set_make_sketches_internal(int value);
int JA_MODL_PREFS_set_allow_editing_of_dimension_of_internal_sketch(int value);
int JA_MODL_PREFS_set_sketch_default_action(int value);
int JA_MODL_PREFS_set_sketch_edit_option(int value);
int JA_MODL_PREFS_set_pole_display_inherit_color(int value);
int JA_MODL_PREFS_set_pole_display_color(int value);
int JA_MODL_PREFS_set_pole_display_style(int value);
int JA_MODL_PREFS_set_polyline_display_inherit_color(int value);
int JA_MODL_PREFS_set_polyline_display_color(int value);
int JA_MODL_PREFS_set_polyline_display_style(int value);
int JA_MODL_PREFS_set_pole_edit_inherit_color(int value);
int JA_MODL_PREFS_set_pole_edit_color(int value);
int JA_MODL_PREFS_set_pole_edit_style(int value);
int JA_MODL_PREFS_set_polyline_edit_inherit_color(int value);
int JA_MODL_PREFS_set_polyline_edit_color(int value);
int JA_MODL_PREFS_set_polyline_edit_style(int value);
int JA_MODL_PREFS_set_edit_with_rollback_upon_double_click(int value);
// The six setters from here to immediate_children have no getter of the same name in this header,
// so code that wants to restore one of them must remember the earlier value itself.
int JA_MODL_PREFS_set_display_legacy_feature_name(int value);
int JA_MODL_PREFS_set_new_face_properties(int value);
int JA_MODL_PREFS_set_boolean_face_properties(int value);
int JA_MODL_PREFS_set_linked_and_extracted_geometry_properties(int value);
int JA_MODL_PREFS_set_dynamic_update(int value);
int JA_MODL_PREFS_set_immediate_children(int value);
// In the part family each getter is followed directly by its setter. The tag comes first in both,
// and as the setter takes the value by copy, only the getter needs an address.
int JAX_MODELING_PREFS_get_grid_line_u_count(tag_t part, int* value);
int JA_MODELING_PREFS_set_grid_line_u_count(tag_t part, int value);
int JAX_MODELING_PREFS_get_grid_line_v_count(tag_t part, int* value);
int JA_MODELING_PREFS_set_grid_line_v_count(tag_t part, int value);
int JAX_MODELING_PREFS_get_density_unit(tag_t part, int* value);
int JA_MODELING_PREFS_set_density_unit(tag_t part, int value);
int JAX_MODELING_PREFS_get_grid_line_color(tag_t part, int* value);
int JA_MODELING_PREFS_set_grid_line_color(tag_t part, int value);
int JAX_MODELING_PREFS_get_grid_line_font(tag_t part, int* value);
int JA_MODELING_PREFS_set_grid_line_font(tag_t part, int value);
// The use_body flags stand beside the line's own colour and font and do not replace them. Code
// that copies grid line settings to another part should carry the flags as well as the colour and
// font.
int JAX_MODELING_PREFS_get_grid_line_use_body_color(tag_t part, int* value);
int JA_MODELING_PREFS_set_grid_line_use_body_color(tag_t part, int value);
int JAX_MODELING_PREFS_get_grid_line_use_body_font(tag_t part, int* value);
int JA_MODELING_PREFS_set_grid_line_use_body_font(tag_t part, int value);
// Knot lines come in three sets, C0, C1 and C2, named after the continuity at the knot: position
// only, first derivative, second derivative. Each set has the same four settings, so a change to
// one set usually has to be repeated for the other two.
int JAX_MODELING_PREFS_get_c0_knot_line_color(tag_t part, int* value);
int JA_MODELING_PREFS_set_c0_knot_line_color(tag_t part, int value);
int JAX_MODELING_PREFS_get_c0_knot_line_font(tag_t part, int* value);
int JA_MODELING_PREFS_set_c0_knot_line_font(tag_t part, int value);
int JAX_MODELING_PREFS_get_c0_knot_line_use_body_color(tag_t part, int* value);
int JA_MODELING_PREFS_set_c0_knot_line_use_body_color(tag_t part, int value);
int JAX_MODELING_PREFS_get_c0_knot_line_use_body_font(tag_t part, int* value);
int JA_MODELING_PREFS_set_c0_knot_line_use_body_font(tag_t part, int value);
int JAX_MODELING_PREFS_get_c1_knot_line_color(tag_t part, int* value);
int JA_MODELING_PREFS_set_c1_knot_line_color(tag_t part, int value);
int JAX_MODELING_PREFS_get_c1_knot_line_font(tag_t part, int* value);
int JA_MODELING_PREFS_set_c1_knot_line_font(tag_t part, int value);
int JAX_MODELING_PREFS_get_c1_knot_line_use_body_color(tag_t part, int* value);
int JA_MODELING_PREFS_set_c1_knot_line_use_body_color(tag_t part, int value);
int JAX_MODELING_PREFS_get_c1_knot_line_use_body_font(tag_t part, int* value);
int JA_MODELING_PREFS_set_c1_knot_line_use_body_font(tag_t part, int value);
int JAX_MODELING_PREFS_get_c2_knot_line_color(tag_t part, int* value);
int JA_MODELING_PREFS_set_c2_knot_line_color(tag_t part, int value);
int JAX_MODELING_PREFS_get_c2_knot_line_font(tag_t part, int* value);
int JA_MODELING_PREFS_set_c2_knot_line_font(tag_t part, int value);
int JAX_MODELING_PREFS_get_c2_knot_line_use_body_color(tag_t part, int* value);
int JA_MODELING_PREFS_set_c2_knot_line_use_body_color(tag_t part, int value);
int JAX_MODELING_PREFS_get_c2_knot_line_use_body_font(tag_t part, int* value);
int JA_MODELING_PREFS_set_c2_knot_line_use_body_font(tag_t part, int value);
// The two tolerances and the density are doubles, unlike the counts, colours and flags above, so
// their getters need a double variable; the address of an int does not compile.
int JAX_MODELING_PREFS_get_distance_tolerance(tag_t part, double* value);
int JA_MODELING_PREFS_set_distance_tolerance(tag_t part, double value);
int JAX_MODELING_PREFS_get_angle_tolerance(tag_t part, double* value);
int JA_MODELING_PREFS_set_angle_tolerance(tag_t part, double value);
// The number means nothing without its unit. The conversion call below takes the new unit first
// and the previous one second: going from g/cm3 to kg/m3 is (3, 2, 1.0, &out), and 1 g/cm3 equals
// 1000 kg/m3.
int JAX_MODELING_PREFS_get_density(tag_t part, double* value);
int JA_MODELING_PREFS_set_density(tag_t part, double value);
// True while the part is modelled with history.
int JAX_MODELING_PREFS_get_history_mode(tag_t part, logical* history);

// Converts a density typed in one unit (0 lb/in3, 1 lb/ft3, 2 g/cm3, 3 kg/m3) to another.
int JAUTL_MODELING_PREFS_convert_density_on_units_change(int new_unit, int previous_unit, double density, double* converted);
// The two display preferences of new faces: inherit from the parent body (non-zero) and
// boolean faces from the target body (zero) or the tool body.
int MODL_ask_inherit_face_display_prefs(int* new_faces, int* boolean_faces);
// The name says "extract" where the session setter above says "extracted", so a text search for
// one does not find the other.
int MODL_ask_linked_and_extract_geometry_display_prefs(int* from_part_default);
// modl_query.h has an overload without a parameter that returns the preference itself. Here the
// return value is only a status.
int MODL_ask_edit_pref(int* edit_pref);
int MODL_set_edit_pref(int edit_pref);
// Answers directly with a logical, not with a status and a pointer, so zero here means no and not
// success.
logical MODL_is_journal_on();
// Asks about one part, whereas the preview resolution near the top belongs to the session.
int MODELING_ask_anim_grid_resolution(tag_t part, int* resolution);
// The animation objects of the preview.
int ANIM_OBJ_ask_animation_trim_type(int* type);
// Takes an on/off logical, while the ask call above writes an int type, so the value read there
// cannot simply be handed back here.
int ANIM_OBJ_enable_trim_animation(logical on);
// Works with a logical where the session getter for the triangular mesh writes an int; use a
// separate variable for each.
int ANIM_OBJ_ask_use_triangular_mesh(logical* on);
int ANIM_OBJ_set_use_triangular_mesh(logical on);
