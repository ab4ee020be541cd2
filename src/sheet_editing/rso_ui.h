// Rough Offset: an offset sheet of faces or sheet bodies within an allowed
// deviation along the Z axis of a coordinate system, with the surface
// generation, control and trimming options and a preview of its sections.
// The host's component "UICOMP_rough_offset" calls the entries.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodelcore/rso.h"

extern "C" {
// The create dialog "Rough Offset": the engine's response.
BREVEL_API int RSO_UI_create(Norvik::UICOMP_rough_offset* component);
// The edit dialog "Edit Rough Offset" on the feature: the engine's response
// in *response; returns 0.
BREVEL_API int RSO_UI_edit(Norvik::UICOMP_rough_offset* component, Norvik::FEATURE_RECORD* feature, int* response);
}

// The record's five expressions evaluated and its values checked: 0, the
// evaluator's 3270008, or what the host's report of 690000 answers. With
// System Defined surface control the U patches become 0.
int RSO_validate(RSO_data_t& data);
