// Reassociation of linked and extracted datums, points, sketches, strings
// and route ports: each entry fills the common linked-geometry edit dialog
// (feature_editing/ui_extract_curve_edit.h) for its kind of object, lets the
// user pick a new source of that kind and stores the new definition through
// the host when the dialog ends with OK. Each leaves 2 in *response after
// Cancel and 3 otherwise, and returns 0, or the code of a host exception the
// dialog raised (nothing stored).
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

extern "C" {
BREVEL_API int UI_EXTRACT_edit_csys(Norvik::FEATURE_RECORD* frec, tag_t csys, double display_scale, int* response);
BREVEL_API int UI_EXTRACT_point_edit(Norvik::FEATURE_RECORD* frec, int* response);
BREVEL_API int UI_EXTRACT_dplane_edit(Norvik::FEATURE_RECORD* frec, int* response);
BREVEL_API int UI_EXTRACT_daxis_edit(Norvik::FEATURE_RECORD* frec, int* response);
BREVEL_API int UI_EXTRACT_string_edit(Norvik::FEATURE_RECORD* frec, int* response);
BREVEL_API int UI_EXTRACT_route_port_edit(Norvik::FEATURE_RECORD* frec, int* response);
}

// The source-name functions of the "Parent" label: the object's name (its
// class name when it has none, "Unloaded" when it is not loaded), and the
// displayed name of the feature that made it ("Unloaded" when its part
// cannot be loaded fully). *text is a new text of the host allocator the
// caller frees. Return 0.
BREVEL_API int UI_EXTRACT_ask_object_name(tag_t object, char** text);
BREVEL_API int UI_EXTRACT_ask_feature_name(tag_t object, char** text);
