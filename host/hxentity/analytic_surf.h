// The kernel's analytic surfaces: the placement and size of a cylinder, a
// cone or a sphere (kernel units, angles in radians). The stand-in's faces
// of those kinds have radius 0.005 (5 mm) and (cones) a semi-angle of 30
// degrees, open in both directions, unless a test sets their size; their
// axis runs through the face's midpoint along the face's direction.
#pragma once

#include "hxcore/types.h"

struct JQ_AXIS2_sf_s {
    double location[3];
    double axis[3];
    double ref_direction[3];
};
struct JQ_CYL_sf_s {
    JQ_AXIS2_sf_s basis_set;
    double radius;
};
struct JQ_CONE_sf_s {
    JQ_AXIS2_sf_s basis_set;
    double radius;  // at the basis location
    double sin_semi_angle;
    double semi_angle;
};
struct JQ_SPHERE_sf_s {
    JQ_AXIS2_sf_s basis_set;
    double radius;
};

// The surface's description. 0; JQ_ERR_NOT_AN_ENTITY for no face surface,
// JQ_ERR_WRONG_CLASS for a surface of another kind (nothing written).
int JQ_CYL_ask(tag_t cylinder, JQ_CYL_sf_s* sf);
int JQ_CONE_ask(tag_t cone, JQ_CONE_sf_s* sf);
int JQ_SPHERE_ask(tag_t sphere, JQ_SPHERE_sf_s* sf);

namespace hx::entity {
struct Analytic {
    double radius = 0.005;                      // kernel units: 5 in a millimetre part
    double semi_angle = 0.52359877559829882;    // cones: 30 degrees
    bool closed_u = false, closed_v = false;    // a full turn around the axis
};
// A face's size (host tag): what the calls above answer for its surface.
void set_analytic(tag_t face, const Analytic& size);
Analytic analytic_of(tag_t face);
}  // namespace hx::entity
