// The host's classic reattach of a feature: the user picks new placement
// references for it (recorded; *changed programmable, false).
#pragma once

#include "hxfeature/frec.h"

int MODL_REDEF_reattach(FEATURE_RECORD_p_t frec, logical* changed);
