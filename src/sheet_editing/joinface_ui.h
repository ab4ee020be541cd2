// Join Faces: faces of one body joined into one, either every face of a
// picked body that lies on one surface ("On Same Surface") or two or more
// picked rectangular faces converted into one B-surface face ("Convert to
// B-Surface"). Each join is an attempt under a visible undo mark of its own;
// a successful join stays and the next attempt starts with the same method.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// Host menu entry.
BREVEL_API void UI_FEAT_joinface_menu();
// The dialog: method menu, then the attempts.
BREVEL_API void UI_EDITF_join_face();
}
