/*
 * Resizes a caller's array header in place, unless a programmed answer ends the call first. Only a
 * count above the capacity touches the block; a smaller one just lowers the count.
 */
#include "hxcore/array_area.h"

#include <cstring>

#include "hxcore/sm.h"
#include "standin/host_call.h"

int ARRAY_chg_siz_area(int area, ARRAY_area_s* array, int new_count, int element_size) {
    hx::HostCall call(HX_CALL_SITE(__func__), area, array, new_count, element_size);
    if (call.programmed()) return call.result<int>();
    if (array == nullptr || new_count < 0 || element_size <= 0) return ARRAY_ERR_BAD_SIZE;
    if (new_count > array->capacity) {
        const int step = array->growth > 0 ? array->growth : 1;
        // Rounds up to whole steps: 10 elements with a growth of 8 give 16.
        const int capacity = ((new_count + step - 1) / step) * step;
        void* grown = SM_realloc(array->elements, static_cast<std::size_t>(capacity) * element_size);
        // Returning before the header is written keeps its old values.
        if (grown == nullptr) return ARRAY_ERR_NO_MEMORY;
        std::memset(static_cast<char*>(grown) + static_cast<std::size_t>(array->capacity) * element_size, 0,
                    static_cast<std::size_t>(capacity - array->capacity) * element_size);
        array->elements = grown;
        array->capacity = capacity;
    }
    array->count = new_count;
    return 0;
}
