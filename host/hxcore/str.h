// The host's wildcard pattern match (comparison ignoring case is
// STR_compare_i in hxcore/error.h).
#pragma once

#include "hxcore/types.h"

// True when `text` matches `pattern`: "*" any run of characters, "?" any one
// character, everything else itself (letter case counts). A null pattern or
// text never matches.
logical l1021a(const char* pattern, const char* text);
