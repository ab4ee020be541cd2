// Kernel transforms: a translation or a rotation made as free kernel
// geometry (class JQ_CLASS_TRANSFORM, kernel_geometry.h) for the body edits
// that move faces. The maker deletes a transform it does not hand over.
#pragma once

#include "hxcore/types.h"

// The classic translation maker: along `direction` (need not be unit) by
// *distance, in kernel units. *error and the answer are 0, or
// QX_ERR_ZERO_AXIS for a direction without length (no transform made).
int qxtmat(const double direction[3], const double* distance, tag_t* transform, int* error);
// A rotation by `angle` radians about the axis through `point` along `axis`.
// 0, or QX_ERR_ZERO_AXIS for an axis without length (no transform made).
int KI_crerot(const double point[3], const double axis[3], double angle, tag_t* transform);
