// Reversed-curve list of studio-surface curve editing.
#include "feature_editing/ss_reversed_curves.h"

namespace {

void remove_curve(int* length, tag_t* list, tag_t curve) {
    for (int i = 0; i < *length; ++i) {
        if (list[i] != curve) continue;
        // Later entries move down one place, so the order is kept: taking 7 out of {5, 7, 9}
        // leaves {5, 9}.
        for (int k = i + 1; k < *length; ++k) list[k - 1] = list[k];
        --*length;
        return;
    }
}

}  // namespace

void ss_reversed_crv(int operation, int* length, tag_t* list, const SS_reversed_entry_s* entry) {
    if (operation == SS_REVERSED_REMOVE || operation == SS_REVERSED_REPLACE)
        remove_curve(length, list, operation == SS_REVERSED_REMOVE ? entry->curve : entry->old_curve);
    // Replace runs both blocks: with {5, 7}, old_curve 5, curve 9 and direction 0 the list becomes
    // {7, 9}; with direction 1 it becomes {7}, as absence means not reversed.
    if ((operation == SS_REVERSED_ADD || operation == SS_REVERSED_REPLACE) && entry->direction <= 0)
        list[(*length)++] = entry->curve;
}

int ss_crv_dir(int count, const tag_t* list, tag_t curve) {
    for (int i = 0; i < count; ++i)
        if (list[i] == curve) return -1;
    return 1;
}
