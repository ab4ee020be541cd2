// The edit of an older offset-surface feature: its base face and its
// creation parameters, chosen from a menu until OK.
#pragma once

#include "hxfeature/frec.h"

namespace brevel::ss_edit {

// *response is the menu's last answer; *status -1 for a record of another
// type, else 0.
void edit_offset_surface(Norvik::FEATURE_RECORD* feature, int* response, int* status);

}  // namespace brevel::ss_edit
