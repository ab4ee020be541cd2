// Double-sided (body) tapers: the parting object's plane queries the taper
// command asks while the user picks.
#pragma once

#include "hxcore/types.h"

inline constexpr int DSTAPER_ERR_NOT_A_PLANE = 3430101;  // no datum plane or planar face

// Whether the object is a datum plane (a parting plane rather than a sheet).
logical DSTAPER_is_plane(tag_t object);
// The point and unit normal of a datum plane or planar face. 0, or
// DSTAPER_ERR_NOT_A_PLANE for anything else or a null argument (nothing written).
int DSTAPER_ask_plane_point_and_normal(tag_t plane, double point[3], double normal[3]);
