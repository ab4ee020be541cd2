// Names of features as the host shows them to the user.
#pragma once

#include "hxfeature/frec.h"

#include "hxfeature/feature_data.h"  // get_proper_feature_name

// The feature's type text ("DATUM_PLANE", ...), from the host allocator
// (SM_free); null for no feature. A feature given a type name
// (hx::feature::set_flags) answers it, any other its name.
char* FREC_ask_type_text(FEATURE_RECORD_p_t frec);
