// Sorting curves into loops: the curves that meet end to end (as
// CMP_is_two_curves_connnected says) form one loop.
#pragma once

#include "hxcore/types.h"

// *loops is a host block (SM_free) of *n_loops kernel tag lists, one per
// loop with its curves (each deleted with KI_delist). 0, or
// SC_ERR_BAD_WIREFRAMES for a bad argument (nothing made).
inline constexpr int SC_ERR_BAD_WIREFRAMES = 1140301;
int SC_sort_wireframes(int count, const tag_t* objects, double tolerance, int* n_loops, tag_t** loops);
