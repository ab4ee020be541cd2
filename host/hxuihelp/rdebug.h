// Runtime debug flags, switched on by name.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"

logical RDEBUG_ask_flag(const char* name);
