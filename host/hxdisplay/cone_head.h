// Cone heads: the temporary arrow heads that show a direction at a point
// (a face normal, an extraction side). A cone drawn stays until it is
// erased with the same point and direction; a view regeneration does not
// erase it. The stand-in keeps the cones shown for tests and balances them
// after each command (a cone left behind is an imbalance).
#pragma once

#include <array>
#include <vector>

#include "hxcore/types.h"

// Draws a cone head at the point along the direction; `attributes` and
// `flags` as the caller's display settings give them (-3, 0 for the
// default arrow). 0.
int base_Display_DrawConeHead(int attributes, int flags, const double point[3], const double direction[3]);
// Erases the cone head drawn at that point along that direction. 0, or 1
// when none is shown there.
int base_Display_EraseConeHead(int attributes, const double point[3], const double direction[3]);

namespace hx::display {
struct ConeHead {
    std::array<double, 3> point;
    std::array<double, 3> direction;
};
// The cone heads shown, oldest first.
const std::vector<ConeHead>& cone_heads();
}  // namespace hx::display
