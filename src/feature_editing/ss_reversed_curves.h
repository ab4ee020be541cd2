// The list of a studio surface's defining curves whose direction is reversed,
// kept while its curves are edited.
#pragma once

#include "hxcore/types.h"

struct SS_reversed_entry_s {
    tag_t curve;
    int direction;  // 1 keeps the curve's sense, 0 or less reverses it
    tag_t old_curve;
};

inline constexpr int SS_REVERSED_ADD = 1;
inline constexpr int SS_REVERSED_REMOVE = -1;
inline constexpr int SS_REVERSED_REPLACE = 2;

// Add: appends the curve when reversed. Remove: takes the curve out. Replace:
// takes the old curve out, then adds the curve as Add does. *length is
// updated; the caller provides room for one more entry than it holds.
void ss_reversed_crv(int operation, int* length, tag_t* list, const SS_reversed_entry_s* entry);
// -1 when the curve is among the first `count` entries of the list, else 1.
int ss_crv_dir(int count, const tag_t* list, tag_t curve);
