// Moving unparameterised features and editing a feature's axis directions:
// which features may move, the host's move, its rotation and coordinate-
// system sub-dialogs, a feature's axes and their temporary display.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int MOVE_ERR_NOT_MOVABLE = 1080060;  // the feature is parameterised (a program may name another code)
inline constexpr int MOVE_ERR_NO_AXIS = 1080061;      // no such axis, or its expressions no longer evaluate

// Doubles of the point block the move dialogs fill and ui_move_feature reads:
// method 0 the reference point then the destination point; methods 1 and 2
// what get_raxis_daxis_data and get_csys_data write (two frames of origin and
// three axes).
inline constexpr int MOVE_POINTS_SIZE = 24;

// The host's filter of the features Move Feature offers, and its test of one
// feature: live, not suppressed, no instance-set feature.
logical filter_move_feature(FEATURE_RECORD_p_t frec);
logical MODL_is_feature_valid_to_move(FEATURE_RECORD_p_t frec);
// Whether the user may move the feature (live and not suppressed; an
// instance set too): *movable, and the error to report when not (0
// otherwise). Answers 0, or 1 for a null argument.
int FREC_is_moveable_by_user(FEATURE_RECORD_p_t frec, logical* movable, int* error);
// Moves every feature of the tag list (KI_crlist 10001) by the method's
// transform through `points`: method 0 translates by destination minus
// reference (the features' composite motion changes, undoably); methods 1 and 2
// are recorded. *error 0, or MOVE_ERR_NOT_MOVABLE for a list holding another
// entity than a live feature (nothing moved); answers *error.
int ui_move_feature(tag_t list, int method, double* points, int* error);
// The host's sub-dialogs of Move Feature: the user answers 1 Back, 2 Cancel
// or 3 OK (the host fills `points`, MOVE_POINTS_SIZE doubles). Answer 0.
int get_raxis_daxis_data(double* points, int* response);
int get_csys_data(double* points, int* response);

// The feature's axes for Edit Direction (at most two): each an axis-data
// block, which is the title record the vector dialog shows (a C_MSG_s laid
// out as ints), and its three direction expressions. The blocks and the
// expression arrays are the host's, valid while the feature lives. Absent
// axes are null. 0, or MOVE_ERR_NO_AXIS for a feature without axes.
int get_axis_tags(FEATURE_RECORD_p_t frec, int* axis_data[2], tag_t* axis_exps[2]);
// 0 when the axis of that block can be edited, else MOVE_ERR_NO_AXIS.
int is_axis_editable(const int* axis_data);
// The direction the three expressions give. 0, or MOVE_ERR_NO_AXIS.
int get_direction_values(const tag_t axis_exps[3], double direction[3]);
// Temporary displays of a feature's axis, coordinate system ("R") and a
// point (recorded; gone with the next screen refresh).
int cm_display_axis(FEATURE_RECORD_p_t frec, const int* axis_data);
int cm_display_csys(FEATURE_RECORD_p_t frec, const char* label);
int cm_display_point(FEATURE_RECORD_p_t frec, const double point[3]);
// The inverse of a 4 x 4 (host layout). 0, or 1 for a singular matrix.
int invert44(const double matrix[16], double inverse[16]);

namespace hx::move {
// Gives the feature its axes (one or two sets of three direction
// expressions), titled "Axis 1" and "Axis 2". False for no live feature.
bool set_axes(tag_t feature, const tag_t first[3], const tag_t* second);
}  // namespace hx::move
