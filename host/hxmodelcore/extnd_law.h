// The law extension feature: a sheet extended from a base curve, its length
// and its angle to the reference (faces, or a plane) each following a law.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodelgeom/law.h"

// The law and reference block: start values of the length and angle laws,
// the reference plane's unit normal and a point of it (zero with faces).
struct EXTND_LAW_block_s {
    double length_start;
    double angle_start;
    double plane_normal[3];
    double plane_point[3];
};
static_assert(sizeof(EXTND_LAW_block_s) == 8 * sizeof(double), "eight reals in this order");

inline constexpr int EXTND_LAW_MAX_FACES = 100;

// Creates the feature on the work part: `profiles` are the base curve and the
// spine (may be null), `laws` the length and angle laws. The error out is 0,
// or 2 too many faces, 5 no extended curve (no base curve, or a length that
// is not positive), 6 an illegal spine (one without curves), 7 no local
// coordinate system (neither faces nor a plane normal). The host makes the
// feature record before it builds the geometry: on an error the record made
// so far stays in the model and *feature names it. The journal event
// "law_extension.inputs" shows the face count, the law block and the spine.
int EXTND_LAW_pi_method(int n_faces, const tag_t* faces, const CM_profile* const profiles[2],
                        const Norvik::MODL_law* const laws[2], const EXTND_LAW_block_s* block,
                        const double tolerances[2], tag_t* feature, int* error);
