// Geometric queries other code asks of the library: on which facet of a
// rapid surface's facet body a snapped point lies, and whether a face no
// longer lies on the face it replaced.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodel/rapid_surface.h"

namespace Norvik::ModlFacetUI {
// The facet identifier of the snapped point; 0 when no facet is found
// (never the polylines' "no facet" mark).
BREVEL_API int FindPolylineObjectSnapPointFacetID(ModlFacet::RapidSurfaceParameters* parms,
                                                  INFER_PT_snap_type_t snap_type, tag_t point);
}  // namespace Norvik::ModlFacetUI

// 1 when the middle of `new_face` lies off the surface of `old_face` by more
// than the modelling tolerance (or the old surface is not a B-surface), 0
// otherwise; both are kernel face tags.
int is_face_replaced(tag_t new_face, tag_t old_face);
