// What a rubber-band rectangle over the work view takes: the shown display
// objects (handles) and the shown entities of the work part whose whole
// display lies inside it. An object drawn partly outside is not taken.
#pragma once

#include <array>
#include <vector>

#include "hxcore/types.h"

namespace hx::gesture {

// A rectangle of work-view screen positions: low x, low y, high x, high y.
using ScreenRect = std::array<double, 4>;

// Display objects first, then entities, each in creation order. Entities
// are drawn through their points: a point, datum or face without edges at
// its place, a curve through its points, an edge between its vertices, a
// face by its edges and a body by its faces; an entity drawn through no
// point (an edge without vertices) is never inside.
std::vector<tag_t> objects_inside(const ScreenRect& rect);

}  // namespace hx::gesture
