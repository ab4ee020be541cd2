// Placing a feature in the part's order.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Inserts `frec` relative to `relative` (mode 1: before it) without checking
// the order's dependencies; *objects (a host block, SM_free) gets the objects
// the move touched: the stand-in reports the inserted feature. 0, or
// FREC_INSERT_ERR_NO_FEATURE for no (or a deleted) feature, with no objects.
inline constexpr int FREC_INSERT_ERR_NO_FEATURE = 670421;
int FREC_insert_feature_no_checking(Norvik::FEATURE_RECORD* frec, Norvik::FEATURE_RECORD* relative, int mode,
                                    int* n_objects, tag_t** objects);
