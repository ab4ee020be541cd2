// The classic numbered forms of CONTEXT_ask_in_context and
// CONTEXT_adjust_point (hxpartdoc/part.h), every argument by pointer.
#pragma once

// 1 when the work part is shown in context, else 0.
int context_ftn_ask_in_context();
// A point from context *from to *to: 0, or CONTEXT_ERR_BAD_CODE (out
// untouched).
int context_ftn_adjust_point(const int* from, const double in[3], const int* to, double out[3]);
