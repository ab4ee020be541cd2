/*
 * Defines the profile record once, value-initialised, for the code that fills it.
 */
#include "sheet_editing/nsided_profile.h"

CMP_RT_profile_rt_s NSIDED_profile_rt = {};
