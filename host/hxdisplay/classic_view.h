// The classic view queries: the sequence number of the work view, and the
// direction a view looks along (into the screen, model coordinates).
#pragma once

// 0, or 1 for no such view.
int dsp599(int* vseq);
int dsp412(const int* vseq, double direction[3]);
