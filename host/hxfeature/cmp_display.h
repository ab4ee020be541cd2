// Display of section strings, stored profiles, their direction cones and
// curve snapshots. Recorded: each call is journaled and answers 0 unless
// programmed. Modes: 1 shows (highlights), 2 erases; 3 shows a profile for
// a prompt, 8 unmarks strings; -1 erases a cone.
#pragma once

#include "hxfeature/cmp_profile.h"

// A string (its kernel list of objects); `option` -999 marks a candidate.
int CMP_display_string(int mode, int option, FEATURE_RECORD_p_t frec, tag_t string);
int CMP_display_profile(int mode, int option, FEATURE_RECORD_p_t frec, const CM_profile* profile);
// The cone at the start of a string's first curve; `sense` -1 when reversed.
int CMP_display_cone_direction(int mode, tag_t curve, int sense);
// A snapshot curve standing for an edge.
int CMP_display_snapshot(int mode, int option, tag_t curve);
