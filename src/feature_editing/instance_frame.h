// Where an instance of an array sits: the frame (origin and axes) whose
// coordinates read as the instance's offsets from its regular place, and the
// mapping of points by the host's feature transforms.
#pragma once

#include "hxfeature/frec.h"

namespace brevel::feature_editing {

struct InstanceFrame {
    double origin[3] = {0, 0, 0};
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows X, Y, Z
};

// The host's transform (points as rows) turned to columns.
void transpose44(const double in[16], double out[16]);
// `in` mapped by a 4 x 4 of column form; the homogeneous divisor is kept at
// least 1e-19 in magnitude (0 counts as positive).
void map_point(const double matrix[16], const double in[3], double out[3]);
// The three rows of a column-form transform applied to a direction.
void rotate_vector(const double matrix[16], const double in[3], double out[3]);

// The frame of an instance of a rectangular array: X and Y along the array's
// two directions turned by the array's transform, Z = X × Y, the origin at the
// instance's location (the WCS origin when the master has no location). A
// linear array without direction sets keeps the WCS axes. False when the host
// could not answer (nothing is placed then).
bool linear_instance_frame(FEATURE_RECORD_p_t instance, FEATURE_RECORD_p_t iset, const double wcs_origin[3],
                           const double wcs_matrix[9], InstanceFrame& frame);
// The frame of an instance of a circular array: Z along the rotation axis, the
// origin the instance's location projected onto the axis, both mapped by the
// array's transform; unit axes.
bool circular_instance_frame(FEATURE_RECORD_p_t instance, FEATURE_RECORD_p_t iset, InstanceFrame& frame);

}  // namespace brevel::feature_editing
