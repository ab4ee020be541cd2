// The fillet-bridge, clay-sweeper and swoop steps of the section surface
// command, and the classic edit loop of section surfaces. They belong to the
// section drag; until it is in the library each answers that no method
// serves it (FMI_ERR_NO_METHOD) and changes nothing, except that the edit
// loop already sends a law extension (method 25) to its edit.
#pragma once

#include "hxfeature/frec.h"

namespace brevel::secsrf {

struct Cycle;

// Method 16: the Bridge Section option and its steps; may create the
// feature itself and set cycle.method to 16, 21, 22, 23 or 24.
int two_points_fillet_cubic(Cycle& cycle);
// The swoop cycle: the rectangle step and the swoop's creation.
int create_swoop(Cycle& cycle);
// The edit of creation methods 23 and above (all methods in the earlier
// release): answers 0 with *response set, or an error code.
int edit_loop(Norvik::FEATURE_RECORD* frec, int* response);

}  // namespace brevel::secsrf
