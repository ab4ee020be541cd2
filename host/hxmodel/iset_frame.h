// Where features and instance arrays sit: a feature's transform from its
// master's place and its location expressions, an array's direction sets and
// rotation axis, and the 4 x 4 and 3 x 3 helpers the classic edit dialogs use
// with them. The stand-in keeps what tests and sessions give (undoable with
// the part model); a feature nobody placed has the identity transform and no
// location expressions, a circular array nobody placed turns about the
// absolute Z axis.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int ISET_ERR_NO_FRAME = 1080044;  // a feature that is no live feature, or a null out argument

namespace Norvik {
// One direction set of a linear array: the expressions of a point (first
// three) and of a direction (fourth to sixth) along which the array copies.
struct AXIS_TRAN_PARMS {
    tag_t exps[6];
};
}  // namespace Norvik

// Transforms are 4 x 4 in the host's layout: points are rows, the translation
// is the fourth row (elements 12 to 14), element 15 the homogeneous scale.
// The feature's transform (`instance` 1: as an instance of its array, 0: its
// own motion); `flag` is the caller's, kept as given. 0 or ISET_ERR_NO_FRAME.
int cm_eval_transform(FEATURE_RECORD_p_t frec, int instance, int flag, double transform[16]);
// The feature's composite motion (every move applied to it), same layout.
int get_composite_motion(FEATURE_RECORD_p_t frec, double transform[16]);
// The three expressions of the feature's location point (NULL_TAG each for a
// feature placed without one). 0 or ISET_ERR_NO_FRAME.
int get_location_tags(FEATURE_RECORD_p_t frec, tag_t location[3]);
// The two direction sets of a linear array (null each when the array was
// made without one). 0, or ISET_ERR_NOT_AN_ARRAY for another feature.
int ISET_ask_axis_tran_parms(FEATURE_RECORD_p_t iset, Norvik::AXIS_TRAN_PARMS* parms[2]);
// A circular array's rotation axis (point and unit direction) and the point
// the host falls back on for an instance placed without a location. 0, or
// ISET_ERR_NOT_AN_ARRAY for another feature.
int col_circ_iset_data(FEATURE_RECORD_p_t iset, double axis_point[3], double axis_direction[3], double fallback[3]);
// The foot of `point` on the axis through `axis_point` along `axis_direction`.
void get_axis_point(const double point[3], const double axis_point[3], const double axis_direction[3],
                    double foot[3]);
// out = a · b (4 x 4, out may be either operand).
void h121(const double a[16], const double b[16], double out[16]);
// Makes the rows orthonormal (X kept in direction, Y in X's plane, Z = X × Y).
// 0, or 1 for a degenerate matrix (left as it was).
int MTX3_ortho_normalize(double matrix[9]);
// Places the work coordinate system (rows X, Y, Z made orthonormal). 0, or 1
// for a degenerate matrix (the WCS stays).
int v6012(const double matrix[9], const double origin[3]);

namespace hx::iset {
// What tests and sessions place (undoable; false for no live feature or array).
bool set_transform(tag_t feature, const double transform[16]);
bool set_location(tag_t feature, const tag_t location[3]);
bool set_axis_tran(tag_t iset, const tag_t first[6], const tag_t second[6]);
bool set_rotation_axis(tag_t iset, const double point[3], const double direction[3], const double fallback[3]);
}  // namespace hx::iset
