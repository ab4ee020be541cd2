/*
 * Tells which of several kinds of measurement a feature record is. Each predicate reads nothing
 * from the record itself: it passes the record to hx::recorded under its own function name and
 * returns the answer, so the predicates share no state here and can be called in any order.
 */
#include "hxmodelgeom/measure_frec.h"

logical MEASURE_is_distance_frec(FEATURE_RECORD_p_t f) { return hx::recorded<logical>(HX_CALL_SITE(__func__), f); }
logical MEASURE_is_max_dist_frec(FEATURE_RECORD_p_t f) { return hx::recorded<logical>(HX_CALL_SITE(__func__), f); }
logical MEASURE_is_arc_radius_frec(FEATURE_RECORD_p_t f) { return hx::recorded<logical>(HX_CALL_SITE(__func__), f); }
logical MEASURE_is_angle_frec(FEATURE_RECORD_p_t f) { return hx::recorded<logical>(HX_CALL_SITE(__func__), f); }
logical MEASURE_is_angle_3_points_frec(FEATURE_RECORD_p_t f) { return hx::recorded<logical>(HX_CALL_SITE(__func__), f); }
logical MEASURE_is_length_frec(FEATURE_RECORD_p_t f) { return hx::recorded<logical>(HX_CALL_SITE(__func__), f); }
logical MEASURE_is_mass_property_frec(FEATURE_RECORD_p_t f) { return hx::recorded<logical>(HX_CALL_SITE(__func__), f); }
logical MEASURE_is_area_property_frec(FEATURE_RECORD_p_t f) { return hx::recorded<logical>(HX_CALL_SITE(__func__), f); }
