// Points between the spaces of a view and the view's full matrix, as a
// command turns a pick point into model space and fires rays along the
// direction the user looks.
#pragma once

#include "hxcore/types.h"

inline constexpr int DSS_SPACE_VIEW_TO_MODEL = 5;

// Display spaces a transform record maps between: model space and the
// coordinates of one view (a cursor position over it).
inline constexpr int DSS_SPACE_MODEL = 4;
inline constexpr int DSS_SPACE_VIEW = 6;
// A space the transform records do not know.
inline constexpr int DSS_SPACE_ERR_BAD_SPACE = 730201;

// A transform between two spaces of a view, kept by the caller: made once,
// brought up to date when the view may have turned, applied to points.
struct dssSpace_xform_s {
    tag_t view;
    int from_space;
    int to_space;
    double matrix[12];  // rows of the affine map: 3 x 3 and the offset as the last column
};
// Makes the transform of `view` from `from_space` to `to_space` (either
// DSS_SPACE_MODEL or DSS_SPACE_VIEW; the same space twice is the identity).
// 0, DSS_VIEW_ERR_NO_VIEW or DSS_SPACE_ERR_BAD_SPACE with *xform unchanged.
int dssSpace_make_xform(tag_t view, int from_space, int to_space, dssSpace_xform_s* xform);
// Reads the view's orientation and centre again. 0, or DSS_VIEW_ERR_NO_VIEW
// (the view is gone, or no record) with the record unchanged.
int dssSpace_update_xform(dssSpace_xform_s* xform);
// `out` := the point `in` of the record's first space in its second.
// 0, or DSS_VIEW_ERR_NO_VIEW for no record or point.
int dssSpace_xform(const dssSpace_xform_s* xform, const double in[3], double out[3]);

// Mode 5 turns a view point into model space (MAP_view_to_abs); any other
// mode copies the point. 0 or DSS_VIEW_ERR_NO_VIEW.
int dssSpace_point_to_point(tag_t view, int mode, const double in[3], double out[3]);
// The view's 4x4 matrix by rows: rows X, Y, Z of its orientation with the
// view coordinates of the model origin as the last column, then 0 0 0 1.
// 0 or DSS_VIEW_ERR_NO_VIEW.
int DSS_VIEW_ask_4x4(tag_t view, double matrix[16]);
