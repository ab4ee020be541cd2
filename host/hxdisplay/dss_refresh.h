// Redraw of the graphics window.
#pragma once

void DSS_REFRSH_refresh_display();
// Clears the attention display (the emphasis of picked objects).
void DSS_clear_attention_display();
