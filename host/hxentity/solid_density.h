// Densities of solid bodies without a material, and the material a body's
// geometry is assigned: what Assign Solid Density reads and sets. A density
// is kept with its units code (1 lb/in^3, 2 lb/ft^3, 3 g/cm^3, 4 kg/m^3).
#pragma once

#include "hxcore/types.h"

inline constexpr int ES_DENSITY_ERR_BAD_INPUT = 1260101;  // no solid body, another units code, a density not above 0

// Gives the solid body the density (undoable; event "solid.density" {body,
// units, density}); `flag` is the host's, kept as given. 0, or
// ES_DENSITY_ERR_BAD_INPUT with the body's density unchanged.
int ES_set_solid_density(tag_t solid, int units, double density, int flag);
// The material assigned to the body (NULL_TAG for none). 0, or 1 for no
// output (the stand-in's bodies carry a material only where a test set one).
int PHYS_MAT_ask_mat_from_geom(tag_t solid, tag_t* material);

namespace hx::density {
struct Density {
    int units = 0;
    double value = 0;
};
// The density set on the body, or null.
const Density* density_of(tag_t body);
// Assigns a material to the body, as the material library would (undoable).
void assign_material(tag_t body, tag_t material);
}  // namespace hx::density
