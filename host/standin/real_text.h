// A real as the stand-in writes it in the journal, in listings and in what a
// session reads back: printf's "%.Ng" (10 significant digits by default; 17
// where the text must read back to the same double), without the cost of the
// C library's formatter.
#pragma once

#include <charconv>
#include <string>

namespace hx {

inline std::string real_text(double value, int digits = 10) {
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    return std::string(text, written.ptr);
}

}  // namespace hx
