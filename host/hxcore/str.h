// Text utilities of the host: comparison ignoring letter case and the
// host's wildcard pattern match.
#pragma once

#include "hxcore/types.h"

// Compares like strcmp, ignoring letter case (ASCII); a null text sorts first.
int STR_compare_i(const char* a, const char* b);
// True when `text` matches `pattern`: "*" any run of characters, "?" any one
// character, everything else itself (letter case counts). A null pattern or
// text never matches.
logical l1021a(const char* pattern, const char* text);
