// Every feature of a body reference.
#pragma once

#include "hxfeature/frec.h"

// In creation order (a host block the caller frees with SM_free). 0, or
// FREC_ERR_NO_BODY.
int BREF_ask_all_frecs_of_bref(tag_t bref, int* count, FEATURE_RECORD_p_t** frecs);
