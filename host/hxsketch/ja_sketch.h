// The builder layer's sketch calls: geometry added to a sketch, the
// constraints the sketcher infers between a curve's vertices and other
// objects, the sketch's update and its auto-dimensioning preference. Like
// the other builder calls they throw the host exception (the SKET_ERR_*
// codes of hxsketch/sket.h) instead of answering an error.
#pragma once

#include "hxcore/types.h"

// One side of a constraint: the geometry, which of its vertices (1 start,
// 2 end, 4 a defining point; the sketcher's vertex type of another object),
// the defining point's index, and where the vertex lies.
struct JA_SKETCH_geometry_s {
    tag_t geometry;
    int vertex_type;
    int index;
    double position[3];
};

// Adds the geometry to the sketch's members.
void JA_SKETCH_add_geometry(tag_t sketch, tag_t geometry);
// Constraints between `first` (geometry of the sketch) and `second`; each
// answers the new constraint's tag. The midpoint constraint needs a line or
// an arc as `second` and answers NULL_TAG, making nothing, for any other.
tag_t JA_SKETCH_create_coincident_constraint(tag_t sketch, const JA_SKETCH_geometry_s* first,
                                             const JA_SKETCH_geometry_s* second);
tag_t JA_SKETCH_create_point_on_curve_constraint(tag_t sketch, const JA_SKETCH_geometry_s* first,
                                                 const JA_SKETCH_geometry_s* second);
tag_t JA_SKETCH_create_midpoint_constraint(tag_t sketch, const JA_SKETCH_geometry_s* first,
                                           const JA_SKETCH_geometry_s* second);
// Solves the sketch, or only redraws its constraint symbols, or dimensions
// what is not dimensioned (each journaled; the stand-in solves nothing).
void JA_SKETCH_update(tag_t sketch);
void JA_SKETCH_update_constraint_display(tag_t sketch);
void JA_SKETCH_run_auto_dimension(tag_t sketch);
// The preference that dimensions new sketch geometry as it is made.
void JA_SKETCH_PREFS_set_continuous_auto_dimensioning_setting(logical on);
logical GetSketchContinuousAutoDimensioning();
