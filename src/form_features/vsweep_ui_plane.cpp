// The datum plane element of the variational-sweep dialogs: a plane that the
// user slides along a path, its position a percentage of the path's length.
#include "form_features/vsweep_ui_classes.h"

namespace Norvik {

// A percentage stays within the path: 100 or more is the end, 0 or less the
// start; only a value strictly inside is taken as typed.
bool VSWEEP_ui_plane::check_value(double* value) {
    if (*value >= 100.0) {
        *value = 100.0;
        return true;
    }
    if (*value > 0.0) return false;
    *value = 0.0;
    return true;
}

}  // namespace Norvik
