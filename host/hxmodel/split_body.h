// Split Body: the host splits solid bodies with a tool; the results lose
// their parameters.
#pragma once

#include "hxcore/types.h"

// Splits each body of `targets` (a host list, KI_crlist 10003, of kernel
// bodies) with the tool: the sheet `tool`, or the faces and datum planes of
// `tool_list` (a host list, kind 10001). Undoably, each body is cut in two:
// it stays and a new solid body of the same part is made beside it. On
// success *error is 0 and *bodies (host allocator, SM_free; null with 0)
// holds the new bodies' kernel tags; otherwise *error is
// SPLIT_ERR_NO_TOOL (neither tool) or SPLIT_ERR_NO_TARGET (no body in the
// list), nothing is made and *bodies is null. Event `split.done` {count}.
// Answers 0; a programmed answer makes nothing and writes the programmed outs.
inline constexpr int SPLIT_ERR_NO_TOOL = 1750020;
inline constexpr int SPLIT_ERR_NO_TARGET = 1750021;
int ui_split_solid(tag_t targets, tag_t tool, tag_t tool_list, int* error, int* count, tag_t** bodies);
