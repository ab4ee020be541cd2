// The host's attention display: markers and labels drawn to draw the user's
// eye while a classic command runs, cleared together. Recorded: the journal
// shows what was drawn.
#pragma once

// Clears every attention marker and label.
int DSS_ATTN_clear_all();
// Draws a direction marker at `point` along `direction` (modes 2 and 3).
int b611(const double point[3], const double direction[3], int mode, int style);
// Draws the label `text` at `point`.
int gt522(const double point[3], const char* text);
