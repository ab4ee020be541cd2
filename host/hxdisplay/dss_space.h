// Points between the spaces of a view and the view's full matrix, as a
// command turns a pick point into model space and fires rays along the
// direction the user looks.
#pragma once

#include "hxcore/types.h"

inline constexpr int DSS_SPACE_VIEW_TO_MODEL = 5;

// Mode 5 turns a view point into model space (MAP_view_to_abs); any other
// mode copies the point. 0 or DSS_VIEW_ERR_NO_VIEW.
int dssSpace_point_to_point(tag_t view, int mode, const double in[3], double out[3]);
// The view's 4x4 matrix by rows: rows X, Y, Z of its orientation with the
// view coordinates of the model origin as the last column, then 0 0 0 1.
// 0 or DSS_VIEW_ERR_NO_VIEW.
int DSS_VIEW_ask_4x4(tag_t view, double matrix[16]);
