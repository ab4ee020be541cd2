// The host's growable array header: count, growth step, capacity and the
// elements (a host block). ARRAY_chg_siz_area changes the count, growing the
// block by whole growth steps.
#pragma once

#include <cstddef>

struct ARRAY_area_s {
    int count;
    int growth;
    int capacity;
    void* elements;
};
static_assert(offsetof(ARRAY_area_s, count) == 0 && offsetof(ARRAY_area_s, growth) == 4 &&
              offsetof(ARRAY_area_s, capacity) == 8);

inline constexpr int ARRAY_ERR_BAD_SIZE = 1390101;  // a negative count or element size, or no header
inline constexpr int ARRAY_ERR_NO_MEMORY = 1390102;

// Sets the array's count to `new_count` elements of `element_size` bytes;
// `area` is the host's allocation area (-1 the default). New elements are
// zero. 0, ARRAY_ERR_BAD_SIZE or ARRAY_ERR_NO_MEMORY (the array unchanged).
int ARRAY_chg_siz_area(int area, ARRAY_area_s* array, int new_count, int element_size);
