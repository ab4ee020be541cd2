// Six-decimal number texts (see number_text.h).
#include "frame/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace brevel {

int format_fixed6(double value, char* out, std::size_t size) {
    // A finite double has at most 309 integer digits: sign, digits, point and
    // six decimals fit. The shortest exact conversion rounds as printf does
    // (to nearest, ties as the binary value lies); inf and nan keep printf's
    // spelling.
    char text[400];
    std::to_chars_result r{};
    if (std::isfinite(value)) r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    if (!std::isfinite(value) || r.ec != std::errc{}) return std::snprintf(out, size, "%6.6lf", value);
    const std::size_t length = static_cast<std::size_t>(r.ptr - text);
    if (size > 0) {
        const std::size_t kept = length < size ? length : size - 1;
        std::memcpy(out, text, kept);
        out[kept] = '\0';
    }
    return static_cast<int>(length);
}

}  // namespace brevel
