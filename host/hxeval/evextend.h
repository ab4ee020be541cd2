// The extension evaluator: points of a law extension around a spine curve.
// At a spine parameter the extension's reference direction (a fixed
// direction, or the surface's) is turned by an angle about the spine tangent.
#pragma once

// Extension modes.
inline constexpr int EV_EXTEND_SURFACE = 5;
inline constexpr int EV_EXTEND_DIRECTION = 7;

// The extension point at spine parameter `t` for `angle` (radians): the spine
// point plus the unit reference direction, turned about the spine tangent.
// Direction mode takes `direction` (its part along the tangent is dropped);
// surface mode takes the evaluator surface `surface` and its point data.
// 0, or 1 for a bad spine, a direction along the tangent or a mode the
// evaluator cannot serve.
int evextend1(void* spine, int mode, void* surface, void* point_data, const double direction[3], double t,
              double angle, double point[3]);
