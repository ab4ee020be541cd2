// The classic view queries: the sequence number of the work view, and the
// direction a view looks along (into the screen, model coordinates).
#pragma once

// 0, or 1 for no such view.
int dsp599(int* vseq);
int dsp412(const int* vseq, double direction[3]);
// The screen position of a model point in the view of a sequence number
// (the view's own coordinates; the first two are across the screen). 0, or 1
// for no such view.
int map501(const int* vseq, const double point[3], double screen[3]);
