// The Block command: a selection-step dialog that makes a rectangular block
// by origin and edge lengths, by two points and a height, or by two diagonal
// points, optionally united with, subtracted from or intersected with a
// target solid. The method, the boolean operation and the last lengths are
// offered again at the next run in the same host process.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"
#include "hxmodel/uicomp_block.h"

// Started by the host's "UICOMP_block" component; answers the step run's
// answer (-2 OK, -3 Cancel).
extern "C" BREVEL_API int UI_FEAT_block(UICOMP_block_s* component);
// Edit Block: runs the dialog on the block `feature`, starting from its
// lengths, and changes that block through the builder. The run's answer
// goes into *response; answers 0.
extern "C" BREVEL_API int UI_FEAT_edit_block(FEATURE_RECORD_s* feature, int* response);

// Lengths of at most this are refused (670080 XC, 670081 YC, 670082 ZC).
inline constexpr double BLOCK_MIN_LENGTH = 1e-7;
inline constexpr int BLOCK_ERR_XC_LENGTH = 670080;
inline constexpr int BLOCK_ERR_YC_LENGTH = 670081;
inline constexpr int BLOCK_ERR_ZC_LENGTH = 670082;
