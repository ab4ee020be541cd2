// A feature keeping a pristine copy of its body before its faces are edited
// in place. In a file of its own: several commands save it.
#pragma once

#include "hxfeature/frec.h"

// Saves the feature's pristine body (recorded). 0 or a host error.
int FREC_save_pristine_body(FEATURE_RECORD_p_t frec);
