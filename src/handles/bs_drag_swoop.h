// The swoop loop's link to the swoop client: the client's degree rebuild,
// which the loop calls when the designer changes the degree. Until a client
// sets it a degree change fails and the degree stays as it was.
#pragma once

#include "handles/bs_drag.h"

namespace brevel::bsdrag {
void set_swoop_degree_rebuild(BS_DRAG3_degree_cb_t rebuild);
}  // namespace brevel::bsdrag
