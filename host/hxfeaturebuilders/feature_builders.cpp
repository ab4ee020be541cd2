// Studio spline, hole, block and overcrown builders, and the recorded
// feature calls of the builder layer.
#include "hxfeaturebuilders/feature_builders.h"

#include "standin/host_call.h"

namespace {

using hx::builders::Kind;

int create(const char* function, Kind kind, tag_t part, tag_t feature, unsigned* builder) {
    hx::HostCall call(function, part, feature, builder);
    if (call.programmed()) return call.result<int>();
    return hx::builders::create(kind, part, feature, builder);
}

// A setter: journaled, answers what was programmed, else whether the
// builder is a live one of the kind.
template <typename... Args>
int set(const char* function, Kind kind, unsigned builder, const Args&... args) {
    hx::HostCall call(function, builder, args...);
    if (call.programmed()) return call.result<int>();
    return hx::builders::find(builder, kind) ? 0 : JA_BUILDER_ERR_NO_BUILDER;
}

int get_curve(const char* function, unsigned builder, tag_t* curve) {
    if (curve) *curve = NULL_TAG;
    hx::HostCall call(function, builder, curve);
    if (call.programmed()) return call.result<int>();
    return hx::builders::find(builder, Kind::studio_spline) ? 0 : JA_BUILDER_ERR_NO_BUILDER;
}

}  // namespace

int JA_FEATURE_create_studio_spline_builder(tag_t part, tag_t feature, unsigned* builder) {
    return create(__func__, Kind::studio_spline, part, feature, builder);
}
int JA_STUDIO_SPLINE_BUILDER_set_associative(unsigned builder, logical associative) {
    return set(__func__, Kind::studio_spline, builder, associative);
}
int JA_STUDIO_SPLINE_BUILDER_set_input_curve_option(unsigned builder, int option) {
    return set(__func__, Kind::studio_spline, builder, option);
}
int JA_STUDIO_SPLINE_BUILDER_set_spline_method(unsigned builder, int method) {
    return set(__func__, Kind::studio_spline, builder, method);
}
int JA_STUDIO_SPLINE_BUILDER_set_degree(unsigned builder, int degree) {
    return set(__func__, Kind::studio_spline, builder, degree);
}
int JA_STUDIO_SPLINE_BUILDER_set_is_periodic(unsigned builder, logical periodic) {
    return set(__func__, Kind::studio_spline, builder, periodic);
}
int JA_STUDIO_SPLINE_BUILDER_set_match_knots(unsigned builder, int match) {
    return set(__func__, Kind::studio_spline, builder, match);
}
int JA_STUDIO_SPLINE_BUILDER_set_knots(unsigned builder, int count, const double* knots) {
    return set(__func__, Kind::studio_spline, builder, count, knots);
}
int JA_STUDIO_SPLINE_BUILDER_set_parameters(unsigned builder, int count, const double* parameters) {
    return set(__func__, Kind::studio_spline, builder, count, parameters);
}
int JA_STUDIO_SPLINE_BUILDER_set_non_parametric_spline(unsigned builder, tag_t curve, int method) {
    return set(__func__, Kind::studio_spline, builder, curve, method);
}
int JA_STUDIO_SPLINE_BUILDER_get_curve(unsigned builder, tag_t* curve) { return get_curve(__func__, builder, curve); }
int JAX_STUDIO_SPLINE_BUILDER_get_curve(unsigned builder, tag_t* curve) { return get_curve(__func__, builder, curve); }

int JA_FEATURE_create_hole_feature_builder(tag_t part, tag_t feature, unsigned* builder) {
    return create(__func__, Kind::hole, part, feature, builder);
}

int JA_HOLE_FEATURE_BUILDER_set_target_body(unsigned builder, tag_t body) {
    return set(__func__, Kind::hole, builder, body);
}
int JA_HOLE_FEATURE_BUILDER_set_thru_face(unsigned builder, tag_t face) {
    return set(__func__, Kind::hole, builder, face);
}
int JAX_HOLE_FEATURE_BUILDER_set_thru_face(unsigned builder, tag_t face) {
    return set(__func__, Kind::hole, builder, face);
}
int JA_HOLE_FEATURE_BUILDER_set_depth_and_tip_angle(unsigned builder, const char* depth, const char* tip_angle) {
    return set(__func__, Kind::hole, builder, depth, tip_angle);
}
int JAX_HOLE_FEATURE_BUILDER_set_depth_and_tip_angle(unsigned builder, const char* depth, const char* tip_angle) {
    return set(__func__, Kind::hole, builder, depth, tip_angle);
}
int JA_HOLE_FEATURE_BUILDER_set_simple_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                            const char* diameter) {
    return set(__func__, Kind::hole, builder, point, reversed, face, diameter);
}
int JAX_HOLE_FEATURE_BUILDER_set_simple_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                             const char* diameter) {
    return set(__func__, Kind::hole, builder, point, reversed, face, diameter);
}
int JA_HOLE_FEATURE_BUILDER_set_counterbore_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                                 const char* diameter, const char* first, const char* second) {
    return set(__func__, Kind::hole, builder, point, reversed, face, diameter, first, second);
}
int JAX_HOLE_FEATURE_BUILDER_set_counterbore_hole(unsigned builder, const double point[3], logical reversed,
                                                  tag_t face, const char* diameter, const char* first,
                                                  const char* second) {
    return set(__func__, Kind::hole, builder, point, reversed, face, diameter, first, second);
}
int JA_HOLE_FEATURE_BUILDER_set_countersink_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                                 const char* diameter, const char* first, const char* second) {
    return set(__func__, Kind::hole, builder, point, reversed, face, diameter, first, second);
}
int JAX_HOLE_FEATURE_BUILDER_set_countersink_hole(unsigned builder, const double point[3], logical reversed,
                                                  tag_t face, const char* diameter, const char* first,
                                                  const char* second) {
    return set(__func__, Kind::hole, builder, point, reversed, face, diameter, first, second);
}
int JA_HOLE_FEATURE_BUILDER_create_hole(unsigned builder) { return set(__func__, Kind::hole, builder); }

int JA_FEATURE_create_block_feature_builder(tag_t part, tag_t feature, unsigned* builder) {
    return create(__func__, Kind::block, part, feature, builder);
}
int JA_BLOCK_FEATURE_BUILDER_set_origin_and_lengths(unsigned builder, const double origin[3], const char* x_length,
                                                    const char* y_length, const char* z_length) {
    return set(__func__, Kind::block, builder, origin, x_length, y_length, z_length);
}
int JA_BLOCK_FEATURE_BUILDER_set_two_points_and_height(unsigned builder, const double origin[3],
                                                       const double second[3], const char* height) {
    return set(__func__, Kind::block, builder, origin, second, height);
}
int JA_BLOCK_FEATURE_BUILDER_set_two_diagonal_points(unsigned builder, const double origin[3], const double second[3]) {
    return set(__func__, Kind::block, builder, origin, second);
}
int JA_BLOCK_FEATURE_BUILDER_set_boolean_operation_and_target(unsigned builder, int boolean, tag_t target) {
    return set(__func__, Kind::block, builder, boolean, target);
}

int JA_FEATURE_create_overcrown_feature_builder(tag_t part, tag_t feature, unsigned* builder) {
    return create(__func__, Kind::overcrown, part, feature, builder);
}

int JA_FEATURE_create_unite_feature(tag_t target, tag_t tool, tag_t* feature) {
    if (feature) *feature = NULL_TAG;
    return hx::recorded<int>(__func__, target, tool, feature);
}
int JA_FEATURE_create_subtract_feature(tag_t target, tag_t tool, tag_t* feature) {
    if (feature) *feature = NULL_TAG;
    return hx::recorded<int>(__func__, target, tool, feature);
}
int JA_FEATURE_create_intersect_feature(tag_t target, tag_t tool, tag_t* feature) {
    if (feature) *feature = NULL_TAG;
    return hx::recorded<int>(__func__, target, tool, feature);
}
int JA_FEATURE_suppress_features(int count, const tag_t* features) {
    return hx::recorded<int>(__func__, count, features);
}
int JA_FEATURE_unsuppress_features(int count, const tag_t* features) {
    return hx::recorded<int>(__func__, count, features);
}
int JA_FEATURE_show_parents(tag_t feature) { return hx::recorded<int>(__func__, feature); }
int JA_FEATURE_hide_parents(tag_t feature) { return hx::recorded<int>(__func__, feature); }
int JA_FEATURE_remove_for_edit(tag_t feature) { return hx::recorded<int>(__func__, feature); }
