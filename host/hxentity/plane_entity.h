// Plane entities of the part (type 46): a point on the plane and its
// normal, as a fixture makes them with hx::entity::create_datum
// (ENTITY_TYPE_PLANE, origin, normal); and the global work layer new
// entities of the facet tools go on.
#pragma once

#include "hxcore/types.h"

inline constexpr int ENTITY_TYPE_PLANE = 46;

// The plane's point and normal (model units). 0, or RM_ERR_NO_ENTITY for
// anything that is no plane (outputs untouched).
int ES_ask_plane_data(tag_t plane, double point[3], double normal[3]);

// The work layer of the session (1 unless a test sets another).
int LAYER_ask_global_work();
namespace hx::layer {
void set_global_work(int layer);
}  // namespace hx::layer
