// The Offset Faces command of the earlier release: offsets chosen faces,
// the faces of chosen features or all faces of a body of one solid by a
// value, on the classic menus.
#pragma once

#include "frame/brevel_export.h"

extern "C" BREVEL_API void UI_FEAT_offset_faces_menu();
