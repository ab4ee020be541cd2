// Stored profiles made by the section builder (the spine strings of the
// blends): shown and hidden while the user decides about them, and put in
// the place of an older one.
#pragma once

#include "hxfeature/cmp_profile.h"

// Shows (`show` true) or hides the profile's output curves; `highlight`
// also highlights them. Recorded; 0.
int CMP_show_output_cm_profile(const CM_profile* profile, logical show, logical highlight);
// Whether the profile was made by the section builder (profiles from
// CMP_set_cm_from_cmp are).
logical CMP_has_section_builder(const CM_profile* profile);
// The new profile in *field stays; the old one is cleaned up with its
// snapshots for the feature (deleted, `mode` 1). 0, or CMP_ERR_BAD_SELECTION
// for a null field (nothing deleted).
int CMP_swap_and_clean_snapshot(FEATURE_RECORD_p_t frec, CM_profile* old_profile, int mode, CM_profile** field);
