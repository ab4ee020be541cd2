// Points of a sketch made on a drawing sheet, taken between the sheet's
// drafting space and model space.
#pragma once

namespace Norvik::Sketch {
// Maps `count` points (x, y, z each) from drafting to model space in place.
// The stand-in has no drafting space: the points stay as they are. 0.
int MapPointsDraftToModel(int count, double points[]);
}  // namespace Norvik::Sketch
