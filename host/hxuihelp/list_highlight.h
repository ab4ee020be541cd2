// Highlight of a whole kernel-interface list of display entities at once:
// each entity of the list is lit or darkened through the host's one
// highlight service (hxdisplay/dss_hilt.h).
#pragma once

#include "hxcore/types.h"

// Each answers 0, or the list error of KI_colist for a list that is gone.
int gt311s(tag_t list);  // highlights every entity of the list
int gt310s(tag_t list);  // unhighlights every entity of the list
