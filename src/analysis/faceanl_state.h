// The face-analysis settings that outlive the face-analysis dialog. Other
// tools write the few settings they hand over (the styled blend edit: whether
// a radius run starts with the minimum radius).
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"

// The settings record. Only the start-with-minimum flag is kept so far; the
// dialog's own settings join it when the face-analysis dialog lands.
struct UI_FA__state_t {
    std::int32_t start_with_minimum;  // 1: a radius run opens with the minimum radius
};

// The one record of the library's lifetime: never null, always the same address.
BREVEL_API UI_FA__state_t* UI_FACEANL__ask_faces_data();
