// Resize Face: new diameters of cylindrical and spherical faces, or a new
// half angle of conical faces. The host's component "UICOMP_resizef" calls
// the entry, for a new feature or an older resize-face feature.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodelcore/resizef.h"

extern "C" {
// Edit mode when the component names a feature, else create mode; title
// "Resize Face". The engine's response goes to *response.
BREVEL_API void RESIZEF_ui_create(Norvik::UICOMP_resizef* component, int* response);
}

// Whether a face of kernel surface kind `type` passes the Face Type entry
// `face_type` and the size range of `data` (percent, the typed value).
bool RESIZEF_face_passes(const RESIZEF_data_t& data, tag_t face, int type);
