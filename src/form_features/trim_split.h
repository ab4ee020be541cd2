// Trim Body and Split Body: Trim Body is the host's block command; Split
// Body cuts the chosen solid bodies with a tool, one split after another,
// and warns once that the bodies lose their parameters.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

inline constexpr int TRIM_SPLIT_ERR_NO_TARGET = 670056;
inline constexpr int TRIM_SPLIT_ERR_BASE_OF_PROMOTION = 1750015;
inline constexpr int TRIM_SPLIT_ERR_PROMOTION = 1750016;

extern "C" {
BREVEL_API void UI_FEAT_trim_menu();
BREVEL_API void UI_FEAT_split_menu();
}

// The chosen targets of a split (kind 1): a host list (kind 10003) of their
// kernel bodies in *list, or an error in *error (then no list).
void UI_FEAT__select_target_bodies(int kind, tag_t* list, int* error);
