// The extension evaluator: points of a law extension around a spine curve.
// At a spine parameter the extension's reference direction (a fixed
// direction, or the surface's) is turned by an angle about the spine tangent.
#pragma once

// Extension modes.
inline constexpr int EV_EXTEND_SURFACE = 5;
inline constexpr int EV_EXTEND_DIRECTION = 7;

// The extension point at spine parameter `t` for `angle` (radians): the spine
// point plus the unit reference direction, turned about the spine tangent
// (angle 0 is the reference direction itself; a quarter turn is tangent x
// reference). Direction mode takes `direction` (its part along the tangent
// is dropped). Surface mode takes the evaluator surface `surface` (a SURF)
// and as reference the surface normal, as the surface faces, at the point of
// the surface nearest the spine point: with `point_data` (em0159) on that
// surface, without it on the evaluator's face list (e8023_set_f), each face
// facing as its sense in its body says. 0, or 1 for a bad spine, a
// reference along the tangent, no surface or face list, or another mode.
int evextend1(void* spine, int mode, void* surface, void* point_data, const double direction[3], double t,
              double angle, double point[3]);
