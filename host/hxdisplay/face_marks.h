// Temporary marks on faces: the face's parameter directions shown at a point
// of its parameter box (b614 with a mode, b614_adjust with a mode and the
// count of arrows) and a point marker (gt502_adjust). Recorded.
#pragma once

#include "hxcore/types.h"

int b614(tag_t face, const double uv[2], int mode);
int b614_adjust(tag_t face, const double uv[2], int mode, int count);
int gt502_adjust(const double point[3], int kind);
