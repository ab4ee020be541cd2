// The host's scale items of a curve (used to bring a derivative length to
// the curve's own parameter range): how many there are, and each value.
#pragma once

#include "hxcore/types.h"

// The number of scale items of the curve (recorded; 0 unless programmed).
int es0918i(tag_t curve);
// The index-th scale value (recorded; 0 unless programmed).
double es0918p(tag_t curve, int index);
