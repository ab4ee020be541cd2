// The host's wildcard pattern match and bounded text formatting (comparison
// ignoring case is STR_compare_i in hxcore/error.h).
#pragma once

#include "hxcore/types.h"

// True when `text` matches `pattern`: "*" any run of characters, "?" any one
// character, everything else itself (letter case counts). A null pattern or
// text never matches.
logical l1021a(const char* pattern, const char* text);

// Formats into `buffer` of `size` bytes (always terminated when size > 0);
// answers the length of the formatted text, or -1 for a bad format.
int STR_snprintf(char* buffer, unsigned long size, const char* format, ...) __attribute__((format(printf, 3, 4)));
