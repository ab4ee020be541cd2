// Curve evaluators: `evcrvu` opens one and reports the curve form (1: a B-curve), `evcrvf` releases it.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"

int evcrvu(tag_t curve, int* form, void** evaluator);
void evcrvf(void* evaluator);
