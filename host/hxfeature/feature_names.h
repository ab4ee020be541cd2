// Names of features as the host shows them to the user.
#pragma once

#include "hxfeature/frec.h"

#include "hxfeature/feature_data.h"  // get_proper_feature_name

// The feature's type text ("DATUM_PLANE", ...), from the host allocator
// (SM_free); null for no feature. The stand-in's features are named by type.
char* FREC_ask_type_text(FEATURE_RECORD_p_t frec);
