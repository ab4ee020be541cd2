// The Cylinder, Cone and Sphere commands of the earlier release: a method
// menu, then a fixed walk through direction, sizes, origin (or arcs) and the
// boolean operation; each pass makes one primitive under its own undo mark.
// Sizes typed are offered again for that method and unit system.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
BREVEL_API void UI_FEAT_cylinder_menu();
BREVEL_API void UI_FEAT_cone_menu();
BREVEL_API void UI_FEAT_sphere_menu();
}
