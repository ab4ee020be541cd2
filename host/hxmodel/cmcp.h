// Copy/paste services of the host that the reference-mapping commands use:
// names of objects as lists show them, reference directions of objects and
// the pick point the host keeps for a (reference, object) pair.
#pragma once

#include "hxcore/types.h"

inline constexpr int CMCP_name_size = 133;
// Error code: the object has no reference direction, or no pick point is kept.
inline constexpr int CMCP_ERR_NO_DIRECTION = 1090001;

// The object's name as lists show it: its user name, else the entity's
// name, else "Object <tag>". Answers 0.
int CMCP_get_entity_name(tag_t object, char name[CMCP_name_size]);
// Reference point and direction of the object: a face's midpoint and
// normal, a datum's origin and direction. 0 or CMCP_ERR_NO_DIRECTION.
int CMCP_get_ref_direction(tag_t object, double point[3], double direction[3]);
// The pick point kept for the pair, with its reverse and start-side flags.
// 0, or an error code when none is kept (the stand-in answers what a test
// programs, or 0 with a zero point and both flags clear).
int CMCP_ask_object_pick_point(tag_t reference, tag_t object, double point[3], int* reverse, int* start_side);

// The feature copy and paste commands of the user-defined-feature layer.
// Recorded: copying fills the host's feature copy buffer, pasting runs the
// host's paste dialog.
int CMCP_ui_copy_feature(int command, void* features, void* options);
int CMCP_ui_paste_feature();
