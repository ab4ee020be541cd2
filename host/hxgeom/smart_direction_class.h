// The parameters classes of smart directions.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/types.h"

// The parameters class of directions normal to a plane (a datum plane or a
// planar face).
extern Norvik::OM::ClassId DIRR_plane_parmsClassId;
// Whether the direction's parameters are of `class_id` (DIRR_plane_parmsClassId).
logical DIRR_is_of_subclass(tag_t direction, Norvik::OM::ClassId class_id);
