// The classic evaluator's points on a face: the face's surface entered in
// the evaluator's table, where a line through a screen point meets it, and
// whether a parameter pair lies on the face.
#pragma once

#include "hxcore/types.h"

// Enters the surface of `face` in the evaluator's table (*handle; evfsf
// releases it). 0, or EVSRF_ERR_NO_SURFACE (*handle 0) for a face without a
// surface the evaluator takes.
int evfs71(tag_t face, int* handle);

// *status of em75c.
inline constexpr int EM_POINT_FOUND = 0;
inline constexpr int EM_POINT_OFF_FACE = 1;
// Where the line through `point` along `direction` meets the surface of the
// handle: its (u, v) with *status EM_POINT_FOUND, else EM_POINT_OFF_FACE
// (uv untouched). Answers 0, or EVSRF_ERR_NO_SURFACE.
int em75c(const int* handle, const double point[3], const double direction[3], double uv[2], int* status);
// Whether the point at (u, v) of the handle's surface lies on its face:
// *on_face 1 when it lies within the face's boundary (the stand-in's faces
// span their parameter box), widened by the modelling distance tolerance,
// else 0. Answers 0, or EVSRF_ERR_NO_SURFACE.
int em_ftn_72c(const int* handle, const double uv[2], int* on_face);
