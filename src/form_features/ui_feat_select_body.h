// The feature selection of the older Offset, Taper and Instance commands:
// the user picks features of one solid in the host's feature list, and the
// command gets them back as a kernel-interface list with their solid.
#pragma once

#include "frame/brevel_export.h"

// The feature types the selection knows; any other type selects as Instance.
enum UI_FEATURE_TYPES : int {
    UI_FEATURE_TYPE_TAPER = 32,
    UI_FEATURE_TYPE_INSTANCE = 36,
    UI_FEATURE_TYPE_OFFSET = 44,
};

extern "C" {
// Lets the user pick features for `*type`. *features starts at 0 and is
// left so unless the answer is 3 or 5 with a feature picked; then each
// picked feature is examined (suppressed ones, for Taper and Offset those
// not on a solid, and those of another solid than the first are refused
// with a message) and the accepted ones, feature groups whole and the top
// features a control feature controls, come back in a new list (KI_crlist
// 10001, the caller deletes it) in *features, with their common solid
// (host tag, 0 when only groups and control features were picked) in
// *body. Nothing accepted gives no list and the answer 1 (Back). A null
// argument leaves everything as it was.
BREVEL_API void UI_FEAT__select_body_menu(UI_FEATURE_TYPES* type, unsigned* body, int* features, int* response);
}
