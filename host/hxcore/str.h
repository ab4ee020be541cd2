// The host's wildcard pattern match and bounded text formatting (comparison
// ignoring case is STR_compare_i in hxcore/error.h).
#pragma once

#include "hxcore/types.h"

// True when `text` matches `pattern`: "*" any run of characters, "?" any one
// character, everything else itself (letter case counts). A null pattern or
// text never matches.
logical l1021a(const char* pattern, const char* text);
// The same match of the first `pattern_length` characters of the pattern
// against the first `text_length` of the text, written to *match and
// answered. `flag` is the host's matching option (the stand-in matches alike
// for every flag).
logical l1021a(const char* pattern, int pattern_length, const char* text, int text_length, int flag,
               logical* match);

// Formats into `buffer` of `size` bytes (always terminated when size > 0);
// answers the length of the formatted text, or -1 for a bad format.
int STR_snprintf(char* buffer, unsigned long size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The host's shortest "%g"-style text of a value, as the classic dialogs
// show numbers: into `text` of `size` bytes (always terminated when size >
// 0). Answers the length written, or -1 for a null text or a size below 1.
int percent_g(double value, char* text, int size);

// Compares at most the first `n` characters of the texts ignoring letter
// case, as STR_compare_i compares whole texts: <0, 0 or >0; a null text
// sorts before any other.
int STR_ncompare_i(const char* a, const char* b, int n);
// A lower-case copy of the text (ASCII letters), in a block of the host
// allocator the caller frees with SM_free; null for a null text.
char* QJ_STRING_lower_case(const char* text);
