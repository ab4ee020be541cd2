// The facet commands' growable host arrays: typed access, growth one
// element at a time, and the objects of a selection step gathered into one.
#pragma once

#include "frame/scope_guards.h"
#include "hxcore/array_area.h"
#include "hxcore/sm.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"

namespace futil {

template <typename T>
T* elements(const ARRAY_area_s& array) {
    return static_cast<T*>(array.elements);
}

// False when the host refuses to grow the array (it stays as it was).
template <typename T>
bool push(ARRAY_area_s* array, const T& value) {
    if (ARRAY_chg_siz_area(-1, array, array->count + 1, sizeof(T)) != 0) return false;
    elements<T>(*array)[array->count - 1] = value;
    return true;
}

// The array holds the objects selected in the step now, in order.
inline void collect_step_objects(DLG_cb_data_s* dialog, int step, ARRAY_area_s* into) {
    into->count = 0;
    tag_t* objects = nullptr;
    int count = 0;
    if (dialog == nullptr || MT_steps_ask_selected_array(dialog, step, &objects, &count) != 0) return;
    const brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    for (int i = 0; i < count; ++i) push(into, objects[i]);
}

}  // namespace futil
