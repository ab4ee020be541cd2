// What the user gives an item dialog while a direction or point sub-dialog
// inside it has its selection active: the item dialog hands it on.
#pragma once

#include <string>
#include <vector>

namespace hx::dirr {
// A vector: the first frame whose selection is active makes a direction of
// it and hands it to its selection callback. False when no frame's selection
// is active (or for a zero vector).
bool take_vector(const double vector[3]);
}  // namespace hx::dirr

namespace hx::point {
// Three typed coordinates: the frame whose selection is active makes a point
// (as UI_POINT_construct does) and, when the options' filter accepts it,
// hands it to its selection callback. False when no frame's selection is
// active or the values are not three numbers.
bool take_typed(const std::vector<std::string>& values);
}  // namespace hx::point
