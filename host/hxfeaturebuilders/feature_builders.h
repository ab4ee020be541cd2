// The other feature builders the commands use: studio spline, hole, block
// and overcrown. Their setters are recorded (journaled, answering what a
// test programs) once the builder is known to be a live builder of their
// kind (JA_BUILDER_ERR_NO_BUILDER otherwise); their commit makes a feature
// record (JA_FEATURE_BUILDER_commit_feature, builder.h). Besides, the
// builder layer's feature calls, recorded.
#pragma once

#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/positioning.h"

int JA_FEATURE_create_studio_spline_builder(tag_t part, tag_t feature, unsigned* builder);
int JA_STUDIO_SPLINE_BUILDER_set_associative(unsigned builder, logical associative);
int JA_STUDIO_SPLINE_BUILDER_set_input_curve_option(unsigned builder, int option);
int JA_STUDIO_SPLINE_BUILDER_set_spline_method(unsigned builder, int method);
int JA_STUDIO_SPLINE_BUILDER_set_degree(unsigned builder, int degree);
int JA_STUDIO_SPLINE_BUILDER_set_is_periodic(unsigned builder, logical periodic);
int JA_STUDIO_SPLINE_BUILDER_set_match_knots(unsigned builder, int match);
int JA_STUDIO_SPLINE_BUILDER_set_knots(unsigned builder, int count, const double* knots);
int JA_STUDIO_SPLINE_BUILDER_set_parameters(unsigned builder, int count, const double* parameters);
// Takes the spline as the builder's curve by `method` (0 through points, 1
// by poles), undoably: a new general B-curve of the work part through a new
// smart point at each defining point the spline keeps (through points, its
// data interpolating), else at each pole (by poles). 0; 1 for a curve with no
// B-curve, 2 for a rational one (nothing made).
int JA_STUDIO_SPLINE_BUILDER_set_non_parametric_spline(unsigned builder, tag_t curve, int method);
// The builder's curve: the one it adopted, else NULL_TAG (unless programmed).
int JA_STUDIO_SPLINE_BUILDER_get_curve(unsigned builder, tag_t* curve);
int JAX_STUDIO_SPLINE_BUILDER_get_curve(unsigned builder, tag_t* curve);

int JA_FEATURE_create_hole_feature_builder(tag_t part, tag_t feature, unsigned* builder);
int JA_HOLE_FEATURE_BUILDER_set_target_body(unsigned builder, tag_t body);
int JA_HOLE_FEATURE_BUILDER_set_thru_face(unsigned builder, tag_t face);
int JAX_HOLE_FEATURE_BUILDER_set_thru_face(unsigned builder, tag_t face);
int JA_HOLE_FEATURE_BUILDER_set_depth_and_tip_angle(unsigned builder, const char* depth, const char* tip_angle);
int JAX_HOLE_FEATURE_BUILDER_set_depth_and_tip_angle(unsigned builder, const char* depth, const char* tip_angle);
int JA_HOLE_FEATURE_BUILDER_set_simple_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                            const char* diameter);
int JAX_HOLE_FEATURE_BUILDER_set_simple_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                             const char* diameter);
int JA_HOLE_FEATURE_BUILDER_set_counterbore_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                                 const char* diameter, const char* first, const char* second);
int JAX_HOLE_FEATURE_BUILDER_set_counterbore_hole(unsigned builder, const double point[3], logical reversed,
                                                  tag_t face, const char* diameter, const char* first,
                                                  const char* second);
int JA_HOLE_FEATURE_BUILDER_set_countersink_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                                 const char* diameter, const char* first, const char* second);
int JAX_HOLE_FEATURE_BUILDER_set_countersink_hole(unsigned builder, const double point[3], logical reversed,
                                                  tag_t face, const char* diameter, const char* first,
                                                  const char* second);
// Makes the hole of the builder's last set_*_hole (undoably): a feature of
// type "SIMPLE HOLE", "CBORE_HOLE" or "CSUNK_HOLE" that the builder places
// and its commit keeps. JA_BUILDER_ERR_BAD_ARGUMENT before any hole was set.
int JA_HOLE_FEATURE_BUILDER_create_hole(unsigned builder);

// Positioning of the feature a builder makes: hxfeaturebuilders/positioning.h.

int JA_FEATURE_create_block_feature_builder(tag_t part, tag_t feature, unsigned* builder);
int JA_BLOCK_FEATURE_BUILDER_set_origin_and_lengths(unsigned builder, const double origin[3], const char* x_length,
                                                    const char* y_length, const char* z_length);
int JA_BLOCK_FEATURE_BUILDER_set_two_points_and_height(unsigned builder, const double origin[3],
                                                       const double second[3], const char* height);
int JA_BLOCK_FEATURE_BUILDER_set_two_diagonal_points(unsigned builder, const double origin[3], const double second[3]);
int JA_BLOCK_FEATURE_BUILDER_set_boolean_operation_and_target(unsigned builder, int boolean, tag_t target);

int JA_FEATURE_create_overcrown_feature_builder(tag_t part, tag_t feature, unsigned* builder);

// Boolean features of a target and tool bodies in `part`: one feature per
// tool (a meta feature on the target and the tool, undoable), keeping the
// target or the tools when asked and copying a tool of another part when
// `copy_tool` is set. *unparameterized is set when the result lost its
// parameters (never, unless programmed); *made and *features (host
// allocator, SM_free) the features made. A tool that is the target or no
// body makes none. 0, or FREC_ERR_NO_BODY for a target that is no body or no
// tools (nothing made). Programmed, they make nothing and answer the outs.
int JA_FEATURE_create_unite_feature(tag_t part, tag_t target, logical retain_target, int n_tools, const tag_t* tools,
                                    logical retain_tool, logical copy_tool, logical* warned, logical* unparameterized,
                                    int* made, tag_t** features);
int JA_FEATURE_create_subtract_feature(tag_t part, tag_t target, logical retain_target, int n_tools,
                                       const tag_t* tools, logical retain_tool, logical copy_tool, logical* warned,
                                       logical* unparameterized, int* made, tag_t** features);
int JA_FEATURE_create_intersect_feature(tag_t part, tag_t target, logical retain_target, int n_tools,
                                        const tag_t* tools, logical retain_tool, logical copy_tool, logical* warned,
                                        logical* unparameterized, int* made, tag_t** features);

// The checks of the boolean dialogs. Whether the target or a tool lies
// outside the work part (recorded: false unless programmed); whether a
// candidate may be a tool of the target (any body but the target); the
// readiness of the operation's bodies (0, or 670331 sheet tool on a solid
// target, 674056 no valid tools, 674057 no valid target, 674058 related
// target and tool; the stand-in finds the last two); whether a tool of
// another part must be copied into the work part (recorded: false unless
// programmed).
logical JAUTL_BOOLEAN__boolean_body_not_in_work_part(tag_t target, int n_tools, const tag_t* tools);
logical JAUTL_BOOLEAN__boolean_validate_tool_body(tag_t target, tag_t candidate);
int JAUTL_BOOLEAN__validate_data(int operation, tag_t target, int n_tools, const tag_t* tools);
logical JAUTL_BOOLEAN_must_copy_tool(tag_t target, tag_t tool);
// Suppresses the features of the part (as the user does) and every feature
// built on them, undoably. 0, or FREC_ERR_NO_FEATURE for a feature that is
// gone or of another part (nothing suppressed).
int JA_FEATURE_suppress_features(tag_t part, int count, const tag_t* features);
// Takes the user's suppression off the features of the part, undoably; the
// features an expression keeps suppressed stay so and come back in
// *n_left and *left (host allocator, SM_free; null with a count of 0). 0, or
// FREC_ERR_NO_FEATURE as above (nothing unsuppressed).
int JA_FEATURE_unsuppress_features(tag_t part, int count, const tag_t* features, int* n_left, tag_t** left);
// Shows the hidden parents of the feature (their curves may go to the work
// layer with the flag); hides its shown parents (recorded).
int JA_FEATURE_show_parents(tag_t feature, logical to_work_layer);
int JA_FEATURE_hide_parents(tag_t feature);
// Takes the feature out of the model for its edit (`remove` true), or puts
// it back (recorded).
int JA_FEATURE_remove_for_edit(tag_t feature, logical remove);

// The hole builder's preview and dimensions. The preview body is a solid of
// the work part made from the builder's last hole (3 expressions of a
// simple hole, 5 of the others); each made must be deleted (balance check
// "hole preview bodies"). *body the displayed body, *kernel_body its
// kernel tag. JA_BUILDER_ERR_NO_BUILDER, JA_BUILDER_ERR_BAD_ARGUMENT (a
// count other than 3 or 5, or no hole set yet).
int JAUTL_HOLE_FEATURE_BUILDER_create_hole_body(unsigned builder, int count, const tag_t* expressions, tag_t* body,
                                                tag_t* kernel_body);
// Deletes one preview body the builder made (NULL_TAG: nothing); the
// builder's answer for a body it did not make is JA_BUILDER_ERR_BAD_ARGUMENT.
int JAUTL_HOLE_FEATURE_BUILDER_delete_hole_body(unsigned builder, tag_t body);
// Deletes every preview body the builder made.
int JAUTL_HOLE_FEATURE_BUILDER_delete_hole_preview_body(unsigned builder);
// Highlights (or unhighlights) the preview dimension of parameter `index`; recorded.
int JAUTL_HOLE_FEATURE_BUILDER_highlight_dimension(unsigned builder, int index, logical on);
// The builder's answer for a placement face that is not planar.
inline constexpr int HOLE_ERR_NOT_PLANAR = 670052;

// The boss builder: a builder of the work part whose feature the boss
// dialog makes with FORMF_create_boss_exp (hxmodel/formf.h).
int JAUTL_FEATURE_create_boss_feature_builder(tag_t part, unsigned* builder);
