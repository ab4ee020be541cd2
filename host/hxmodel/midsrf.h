// Mid-surface features of the host's modelling.
#pragma once

#include "hxfeature/frec.h"

// True when the feature is a mid-surface feature, made by the command or
// user-defined (its parameters are of either class or derived from one).
logical MIDSRF_is_a(FEATURE_RECORD_p_t frec);
