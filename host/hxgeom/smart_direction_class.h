// The parameters classes of smart directions.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/types.h"

// The parameters class of directions normal to a plane (a datum plane or a
// planar face).
extern Norvik::OM::ClassId DIRR_plane_parmsClassId;
// The parameters classes of directions along a line (a datum axis) and
// from one point to another.
extern Norvik::OM::ClassId DIRR_line_parmsClassId;
extern Norvik::OM::ClassId DIRR_two_points_parmsClassId;
// Whether the direction's parameters are of `class_id`.
logical DIRR_is_of_subclass(tag_t direction, Norvik::OM::ClassId class_id);

// A direction's parameters object (SO_ask_parms) by its class: 0 for
// parameters of none of the three classes above.
Norvik::OM::ClassId DIRR_ask_parms_class(tag_t parms);
// The `flip` attribute of plane and line parameters, and the `start_point`
// and `end_point` attributes of two-point parameters. A change is undoable
// and takes effect when the direction is next evaluated (SO_evaluate). 0, or
// SO_ERR_BAD_INPUT for parameters of another class.
int DIRR_parms_ask_flip(tag_t parms, logical* flip);
int DIRR_parms_set_flip(tag_t parms, logical flip);
int DIRR_parms_ask_end_points(tag_t parms, tag_t* start_point, tag_t* end_point);
int DIRR_parms_set_end_points(tag_t parms, tag_t start_point, tag_t end_point);
