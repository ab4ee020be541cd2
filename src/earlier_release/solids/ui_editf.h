// The earlier release's small edit-feature menu commands: Delete Feature,
// Assign Solid Density and Subdivide Face. Each runs to its end inside the
// menu call.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
BREVEL_API void UI_EDITF_delete();
BREVEL_API void UI_EDITF_solid_density();
BREVEL_API void UI_EDITF_subdivide_face();
}

// Density units codes of Assign Solid Density.
enum UI_EDITF_density_units { UI_EDITF_LB_IN3 = 1, UI_EDITF_LB_FT3 = 2, UI_EDITF_G_CM3 = 3, UI_EDITF_KG_M3 = 4 };

// A density in the units `from` expressed in the units `to` (codes 1 to 4;
// a code outside them leaves the density as it is).
double UI_EDITF_convert_density(double density, int from, int to);
