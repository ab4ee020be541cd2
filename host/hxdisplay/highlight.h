// Batches of highlights in the graphics window: a batch opened with its
// count, its objects highlighted or unhighlighted, and closed. Recorded: the
// journal shows what was highlighted.
#pragma once

#include "hxcore/types.h"

void gt30b(int count);     // opens a highlight batch of `count` objects
void gt311(tag_t object);  // highlights one object of the batch
void gt310(tag_t object);  // unhighlights one object of the batch
void gt30e();              // closes the batch
