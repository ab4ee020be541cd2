// Display queries of drawing views, datum-plane grids and section views.
// The stand-in answers what a test programs, or false, 0 and null; a
// view's type is kept with the view.
#pragma once

#include "hxcore/types.h"

tag_t SKELETON_FindDatumPlaneGridFromDatumPlane(tag_t plane);
logical DSS_LYT_is_drawing();
logical VIEW_is_circle_on_parent(tag_t object);
logical VIEW_is_boundary_segment(tag_t object);
// The type of a view as it was set up (hx::view::ViewSetup::type), 0 for
// an unknown one.
int VIEW_ask_type(tag_t view);

namespace Norvik::PMI {
logical IsLightweightSectionViewCurve(tag_t object);
}  // namespace Norvik::PMI
