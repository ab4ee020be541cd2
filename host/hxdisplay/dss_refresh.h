// Redraw of the graphics window.
#pragma once

#include "hxcore/types.h"

void DSS_REFRSH_refresh_display();
// Clears the attention display (the emphasis of picked objects).
void DSS_clear_attention_display();
// Regenerates the display; `code` chooses what is regenerated (5: the work part).
int DSS_REGEN_regenerate_display(int code);
// The same with the host's view list (null: every view).
int DSS_REGEN_regenerate_display(int code, const tag_t* views);
// Redraws one object of the model from its current data and display
// settings. 0; the stand-in journals it.
int DSS_REGEN_regen_object(tag_t object);
// Draws a vector at a point as a temporary arrow (recorded).
int b601(const double point[3], const double vector[3]);
// Draws the rubber line of a drag from `from` to `to` (recorded).
int gt_line_end(const double from[3], const double to[3]);
// Marks a face at unit parameters (u, v) (recorded).
int b614(tag_t face, double u, double v);
