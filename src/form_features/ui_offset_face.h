// Offset Face: the item dialog that the host's component "UICOMP_face_offset"
// opens to offset faces of one solid along their normals, or to edit such
// an offset's value and faces.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodel/offset_face.h"

extern "C" {
// Runs the dialog for the component's feature (null: a new offset). Answers
// -2 after OK, the dialog's response after Cancel when creating, -4 after any
// other ending of an edit, -3 when the user declines the existing-offset warning.
BREVEL_API int UI_OFFSET_FACE__create_dialog(Norvik::UICOMP_face_offset* component);
}
