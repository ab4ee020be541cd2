// Small routines of step dialogs: preloading the selections of a step
// dialog, and the apply step of the move-face dialog.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxsteps/ui_steps.h"

// The host's record of up to three preselected tag arrays, each with its
// count. Its layout is fixed by the host (64-bit).
struct MODL_steps_selected_arrays_s {
    std::uint8_t reserved0[16];
    tag_t* first;
    std::int32_t first_count;
    std::uint8_t reserved28[4];
    tag_t* second;
    std::int32_t second_count;
    std::uint8_t reserved44[36];
    tag_t* third;
    std::int32_t third_count;
};
static_assert(sizeof(void*) == 8, "the host's step records are laid out for 64-bit pointers");
static_assert(offsetof(MODL_steps_selected_arrays_s, first) == 16);
static_assert(offsetof(MODL_steps_selected_arrays_s, first_count) == 24);
static_assert(offsetof(MODL_steps_selected_arrays_s, second) == 32);
static_assert(offsetof(MODL_steps_selected_arrays_s, second_count) == 40);
static_assert(offsetof(MODL_steps_selected_arrays_s, third) == 80);
static_assert(offsetof(MODL_steps_selected_arrays_s, third_count) == 88);

// Selects the first array in step 0, and the second and third (when they
// hold anything) in steps 1 and 2.
BREVEL_API void MODL_ui_set_steps_selected_arrays(UI_STEPS_data_p data, const MODL_steps_selected_arrays_s* record);
// Creates the move-face feature, or edits the one the command's record names; 0.
BREVEL_API int MOVEF_ui_apply_step(UI_STEPS_data_p data);
