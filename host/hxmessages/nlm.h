// The host's message formatting: printf-like, bounded by the buffer, with
// the host's own conversion %T (a text passed through message translation).
// Conversions: %s and %T (const char*, null shows as "(null)"), %d (int),
// %%; anything else is copied as it stands. The text is cut to fit.
#pragma once

#include <cstddef>

// Returns the length of the formatted text (what fit, without the terminator).
int NLM_format_string(char* buffer, std::size_t size, const char* format, ...);
