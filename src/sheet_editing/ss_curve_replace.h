// Replacement of one defining curve of a studio surface without interaction:
// the old curve's first shown entry in the lists takes the new curve.
#pragma once

#include "hxcore/types.h"

// Mesh: looks in the primary list, then in the cross list. The three work
// lists (hxcore/wf.h) get one row (curve, shown flag) per curve. `pair` is
// (new curve, old curve). *changed is 1 when a curve was replaced, else 0
// and the arrays are untouched.
void j4380f(int* n_primary, tag_t* primary, int* n_cross, tag_t* cross, int primary_list, int cross_list,
            int scratch_list, const tag_t pair[2], int mode, int* changed);
// One list of curves with directions: the replaced entry also takes
// *direction.
void j43ssr2(int* count, tag_t* curves, int* directions, int primary_list, int scratch_list, const tag_t pair[2],
             int* direction, int mode, int* changed);
