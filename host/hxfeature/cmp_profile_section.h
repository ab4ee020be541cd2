// The section a stored profile was built from: profiles of current
// features carry the section their strings came from.
#pragma once

#include "hxfeature/cmp_profile.h"

// The number of entries of the profile's section in *n_entries (0 when it
// carries none); recorded, a test programs the answer.
int CMP_ask_cm_profile_section_entries(const CM_profile* profile, int* n_entries);
