// Highlight of single objects in the graphics window: a batch of highlights
// opened with its count and closed, and the single-object highlight service.
// Recorded: the journal shows what was highlighted.
#pragma once

#include "hxcore/types.h"

void gt30b(int count);     // opens a highlight batch of `count` objects
void gt311(tag_t object);  // highlights one object of the batch
void gt310(tag_t object);  // unhighlights one object of the batch
void gt30e();              // closes the batch
int DSS_HILT_highlight_object(tag_t object);
int DSS_HILT_unhighlight_object(tag_t object);
