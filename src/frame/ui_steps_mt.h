// The modeling application's side of the host's multi-target step dialogs:
// highlighting of each step's objects, the step's selected array, the
// active step and the selection filter built from the step's select option.
#pragma once

#include "frame/brevel_export.h"

using UI_STEPS_mt_fn1_t = void (*)(void*, int, int);
using UI_STEPS_mt_fn2_t = void (*)(void*, int);
using UI_STEPS_mt_fn3_t = void (*)(unsigned, int);
using UI_STEPS_mt_fn4_t = void (*)(void*, int, unsigned);
using UI_STEPS_mt_fn6_t = void (*)(void*, int, unsigned**, int*);
using UI_STEPS_mt_fn8_t = void (*)(void*, int, int*);
using UI_STEPS_mt_fn10_t = int (*)(void*, int, int);

// Forwards the ten functions, unchanged and in order, to the toolkit.
extern "C" BREVEL_API void UI_STEPS_register_mt_functions(UI_STEPS_mt_fn1_t f1, UI_STEPS_mt_fn2_t f2,
                                                          UI_STEPS_mt_fn3_t f3, UI_STEPS_mt_fn4_t f4,
                                                          UI_STEPS_mt_fn2_t f5, UI_STEPS_mt_fn6_t f6,
                                                          UI_STEPS_mt_fn4_t f7, UI_STEPS_mt_fn8_t f8,
                                                          UI_STEPS_mt_fn1_t f9, UI_STEPS_mt_fn10_t f10);

extern "C" BREVEL_API void UI_STEPS_mt_draw_selected_objects(void* mt, int step, int op);
extern "C" BREVEL_API void UI_STEPS_mt_update_sel_filter(void* mt, int step);
extern "C" BREVEL_API void UI_STEPS_mt_draw_object(unsigned object, int op);
extern "C" BREVEL_API void UI_STEPS_mt_add_to_selected(void* mt, int step, unsigned object);
extern "C" BREVEL_API void UI_STEPS_mt_clear_selected_array(void* mt, int step);
// The array stays the library's: the next call frees it.
extern "C" BREVEL_API void UI_STEPS_mt_ask_selected_array(void* mt, int step, unsigned** objects, int* count);
extern "C" BREVEL_API void UI_STEPS_mt_remove_from_selected(void* mt, int step, unsigned object);
extern "C" BREVEL_API void UI_STEPS_mt_ask_number_of_filter(void* mt, int step, int* index);
extern "C" BREVEL_API void UI_STEPS_mt_set_active_step(void* mt, int old_step, int new_step);
extern "C" BREVEL_API int UI_STEPS_mt_set_step_filter(void* mt, int step, int index);
