// What the area and mass analyses from curves share between their flows and
// their boundary menus: the module's remembered settings and the menu.
#pragma once

#include "hxcore/types.h"
#include "hxmath/math_records.h"

namespace brevel::areap {

// Boundary methods of the method menus (0 none chosen).
enum Method { kNoMethod = 0, kBoundaryPermanent = 1, kBoundaryTemporary = 2, kFacePermanent = 3, kFaceTemporary = 4 };

// The module's settings, one set per process; areap_init resets them unless
// the host re-enters with the same settings (start option 2).
struct AreapState {
    int start_option = 0;
    int method = kNoMethod;
    int units = 1;
    double sampler_tolerances[2] = {0.01, 0.01};
    int options[2] = {1, 2};
    int boundary_record[3] = {41, 0, 0};
};
AreapState& state();

// Defines the boundaries of the analysis of `kind` (2 area, 3 mass) with
// the boundary `method`; answers 1 Back, 2 Cancel or 3 OK.
int areap_boundary_menu(int kind, int method);

// The 2D record of `mascom` (its 32 reals only) from the sheet results of
// bounded planes computed at density 1.
void areap_store_plane_properties(const double results[MASS_RESULT_COUNT]);

// The default boundary tolerance of the part: 0.03 metric, else 0.001.
double default_boundary_tolerance();

}  // namespace brevel::areap
