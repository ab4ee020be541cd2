// Points the user gives on a face: two diagonal corners of a parameter
// window (UI_CRV_select_diagonal), answered by the scripted user's
// `position` actions and laid onto the face's B-surface.
#pragma once

#include "hxcore/types.h"

// Asks for two points on the face ("Isoparametric Trim*Specify first point",
// then the second); each is laid onto the face's surface. values gets U1, U2,
// V1, V2 in the face's parameters and *response 3; an answer 1 or 2 at
// either point ends it with that response and `values` unchanged. A point
// on a face without a B-surface gives (0, 0).
int UI_CRV_select_diagonal(tag_t face, double values[4], int* response);

// The point a pick gives: 1 and the object's position for a picked point
// (its host type 2 in *kind) or the pick position for another object (its
// type in *kind); 0 and the pick position when nothing was picked. 0, 1, or
// 2 for an object that has no type.
int b405z(const double pick[3], tag_t object, int* kind, double point[3]);
