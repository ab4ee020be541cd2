/*
 * Dereferences its argument once and passes the result to SM_free; null does nothing.
 */
#include "frame/ui_util_free.h"

#include "hxcore/sm.h"

void UI_UTIL_free_indirect(void* pointer) {
    if (pointer != nullptr) SM_free(*static_cast<void**>(pointer));
}
