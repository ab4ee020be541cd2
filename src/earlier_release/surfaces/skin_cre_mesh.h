// What the Through Curve Mesh menu and its parameter dialog share about the
// host's rebuild record: where it keeps the four end constraints, and its
// tolerance texts replaced as the host's allocator wants them.
#pragma once

#include "hxmodelgeom/rebuild.h"

// End constraint `which` (0 first primary, 1 last primary, 2 first cross,
// 3 last cross): 0 none, 1 tangency, 2 curvature. The record keeps the
// four in its four boundary words, in that order.
int SKIN_mesh_constraint(const REBUILD_data_s* rebuild, int which);
void SKIN_mesh_set_constraint(REBUILD_data_s* rebuild, int which, int type);
// G tolerance text `which` (0 G0, 1 G1, 2 G2) becomes a copy of `text`.
void SKIN_mesh_set_rebuild_text(REBUILD_data_s* rebuild, int which, const char* text);
