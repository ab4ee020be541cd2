// Curve replacement in the defining-curve lists of studio surfaces. The work
// lists mirror the arrays row by row (curve, shown flag 1), as the list
// builder of the interactive replacement fills them; the first shown row of
// the old curve is the one replaced.
#include "sheet_editing/ss_curve_replace.h"

#include "hxcore/wf.h"

namespace {

void fill_rows(int list, int count, const tag_t* curves) {
    for (int i = 0; i < count; ++i) {
        const int row[2] = {static_cast<int>(curves[i]), 1};
        wf228(list, row);
    }
}

int find_curve(int count, const tag_t* curves, tag_t curve) {
    for (int i = 0; i < count; ++i)
        if (curves[i] == curve) return i;
    return -1;
}

}  // namespace

void j4380f(int* n_primary, tag_t* primary, int* n_cross, tag_t* cross, int primary_list, int cross_list,
            int scratch_list, const tag_t pair[2], int /*mode*/, int* changed) {
    *changed = 0;
    fill_rows(primary_list, *n_primary, primary);
    fill_rows(cross_list, *n_cross, cross);
    if (int at = find_curve(*n_primary, primary, pair[1]); at >= 0) {
        primary[at] = pair[0];
    } else if (int at_cross = find_curve(*n_cross, cross, pair[1]); at_cross >= 0) {
        cross[at_cross] = pair[0];
    } else {
        return;
    }
    const int row[2] = {static_cast<int>(pair[0]), 1};
    wf228(scratch_list, row);
    *changed = 1;
}

void j43ssr2(int* count, tag_t* curves, int* directions, int primary_list, int scratch_list, const tag_t pair[2],
             int* direction, int /*mode*/, int* changed) {
    *changed = 0;
    fill_rows(primary_list, *count, curves);
    int at = find_curve(*count, curves, pair[1]);
    if (at < 0) return;
    curves[at] = pair[0];
    directions[at] = *direction;
    const int row[2] = {static_cast<int>(pair[0]), *direction};
    wf228(scratch_list, row);
    *changed = 1;
}
