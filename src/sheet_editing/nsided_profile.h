// The profile run-time record of the N-sided surface command; its
// feature-inquiry callback is set when the library loads.
#pragma once

#include "hxsteps/cmp_rt.h"

extern CMP_RT_profile_rt_s NSIDED_profile_rt;
