// The section-string steps of the section-surface commands: one string into
// a profile slot, an optional one, a set of faces; and letting go of what a
// step selected. Each step answers the user's response: 3 OK, 1 Back,
// 2 Cancel.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"

// One string (curves or edges, one pick) into `slot` (created or all
// zero), highlighted until unselected. OK needs a string; the optional form
// takes OK without one and leaves the slot as it was. A pick that is no
// curve or edge is refused and the step waits on. Returns 0, or
// CMP_ERR_NOT_A_PROFILE for a dead slot (nothing asked). `spine` (1 for a
// spine step) is recorded.
int SECSRF_get_profile(const char* cue, int spine, FEATURE_RECORD_p_t frec, CMP_profile_s* slot, int* response);
int SECSRF_get_opt_profile(const char* cue, int spine, FEATURE_RECORD_p_t frec, CMP_profile_s* slot, int* response);
// A set of faces, picked at once: on 3, *faces is a new array of them from
// the host allocator (the caller frees it) and each face is highlighted
// until the caller unhighlights it. A pick of anything but faces is refused.
int SECSRF_get_face_wall(const char* cue, FEATURE_RECORD_p_t frec, tag_t** faces, int* count, const char* title,
                         int* response);
// Unhighlights the slot's strings and empties it, so the step asks again.
int SECSRF_unselect_profile(CMP_profile_s* slot);
// Unhighlights the slot's strings; the selection stays.
int SECSRF_unhilite_profile(CMP_profile_s* slot);
