// The "Surface Display Parameters" menu of foreign surfaces: how a surface
// shows (sem, boundary, grid curves, translucency, silhouette).
#pragma once

#include "frame/brevel_export.h"
#include "hxmath/math_records.h"

extern "C" {
// Runs the menu for the surface type code *surface_type on the host's
// display settings; *result gets the response that ended it (above 3
// reported as 3). Answers the host's settings record.
BREVEL_API ACOM_s* d7116(const int* surface_type, int* result);
}
