// Rigid transformations as parameter objects: point to point, distance
// along a direction, angle about an axis, axis to axis. A command that moves
// something keeps one object and creates, edits or deletes it through these
// calls; the values of the distance and angle are expressions of the work
// part. The stand-in keeps the objects outside the object manager (an edit
// or a deletion is not undone by undo marks).
#pragma once

#include "hxcore/types.h"

namespace Norvik {

// The kinds, as TRANS_ask_type answers them.
enum TRANS_type_t : int { TRANS_P_TO_P = 0, TRANS_DIST = 1, TRANS_ANGLE = 2, TRANS_A_TO_A = 3 };

class TRANS_parm {
public:
    virtual ~TRANS_parm() = default;
    TRANS_type_t type;

protected:
    explicit TRANS_parm(TRANS_type_t t) : type(t) {}
};

class TRANS_P_TO_P_parm : public TRANS_parm {
public:
    TRANS_P_TO_P_parm() : TRANS_parm(TRANS_P_TO_P) {}
    tag_t from_point = NULL_TAG, to_point = NULL_TAG;
};

class TRANS_DIST_parm : public TRANS_parm {
public:
    TRANS_DIST_parm() : TRANS_parm(TRANS_DIST) {}
    tag_t direction = NULL_TAG;
    tag_t displacement = NULL_TAG;  // expression
};

class TRANS_ANGLE_parm : public TRANS_parm {
public:
    TRANS_ANGLE_parm() : TRANS_parm(TRANS_ANGLE) {}
    tag_t axis = NULL_TAG, point = NULL_TAG;
    tag_t angle = NULL_TAG;  // expression
};

class TRANS_A_TO_A_parm : public TRANS_parm {
public:
    TRANS_A_TO_A_parm() : TRANS_parm(TRANS_A_TO_A) {}
    tag_t from_axis = NULL_TAG, to_axis = NULL_TAG, pivot_point = NULL_TAG;
};

}  // namespace Norvik

// Transformation modes of the dialogs and services.
enum TRANS_mode_t : int { TRANS_MODE_CREATE = 0, TRANS_MODE_EDIT = 1, TRANS_MODE_EDIT_DURING_PARENT_CREATE = 2 };

inline constexpr int TRANS_ERR_BAD_INPUT = 1900001;  // a missing object, or a value text that does not evaluate

// Creation answers the new object (null, nothing made, for bad input); edits
// answer 0 or an error code and leave the object as it was on an error. The
// *_during_parent_creation forms edit an object whose owner is not made yet.
Norvik::TRANS_P_TO_P_parm* TRANS_pp_create(tag_t from, tag_t to);
int TRANS_pp_edit(tag_t from, tag_t to, Norvik::TRANS_P_TO_P_parm* parm);
Norvik::TRANS_DIST_parm* TRANS_dist_create(tag_t direction, const char* displacement);
int TRANS_dist_edit(tag_t direction, const char* displacement, Norvik::TRANS_DIST_parm* parm);
int TRANS_dist_edit_during_parent_creation(tag_t direction, const char* displacement, Norvik::TRANS_DIST_parm* parm);
Norvik::TRANS_ANGLE_parm* TRANS_angle_create(tag_t axis, tag_t point, const char* angle);
int TRANS_angle_edit(tag_t axis, tag_t point, const char* angle, Norvik::TRANS_ANGLE_parm* parm);
int TRANS_angle_edit_during_parent_creation(tag_t axis, tag_t point, const char* angle, Norvik::TRANS_ANGLE_parm* parm);
Norvik::TRANS_A_TO_A_parm* TRANS_aa_create(tag_t from, tag_t to, tag_t pivot);
int TRANS_aa_edit(tag_t from, tag_t to, tag_t pivot, Norvik::TRANS_A_TO_A_parm* parm);
int TRANS_ask_type(const Norvik::TRANS_parm* parm);
void TRANS_delete(Norvik::TRANS_parm* parm);

// How two lines (a point and a direction each) lie to each other: 1 skew, 2
// parallel, 3 the same line, 4 meeting in one point.
int h632(const double point1[3], const double direction1[3], const double point2[3], const double direction2[3]);

// The expression field data a command hands a transformation dialog for its
// value field (the component's field).
struct UIFW_expression_s {
    void* field;
};
