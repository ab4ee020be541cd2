// The modelling application's classic reference selection: one pick of an
// object of the given host object types (the host's codes, recorded), asked
// of the registered pick filter (gt1052x_register_filter) first. The
// picked object is not left highlighted.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/gt.h"

// *response 5 with the object in *selected, else 1 Back, 2 Cancel, 3 OK or
// 4 the alternative; `second` and `option` are the host's. 0, or 1 for a
// null response.
int UI_MODL_ref_sel(C_MSG_PTR cue, C_MSG_PTR second, int option, int n_types, const int* types, int* response,
                    tag_t* selected);
