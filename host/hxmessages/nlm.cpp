/*
 * Expands the whole format into a string first and only then copies what fits into the caller's
 * buffer, so the length limit is applied in one place.
 */
#include "hxmessages/nlm.h"

#include <cstdarg>
#include <string>

#include "hxmessages/messages.h"
#include "standin/host_call.h"

int NLM_format_string(char* buffer, std::size_t size, const char* format, ...) {
    hx::HostCall call(HX_CALL_SITE(__func__), buffer, size, format);
    if (buffer == nullptr || size == 0) return 0;
    std::string out;
    va_list args;
    va_start(args, format);
    for (const char* p = format ? format : ""; *p; ++p) {
        // A lone % at the very end is copied as text; reading a conversion letter there would step
        // onto the terminator and the loop would run past it.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        char c = *++p;
        if (c == 's' || c == 'T') {
            const char* text = va_arg(args, const char*);
            out += text ? (c == 'T' ? nat110(text) : text) : "(null)";
        } else if (c == 'd') {
            out += std::to_string(va_arg(args, int));
        } else if (c == '%') {
            out += '%';
        } else {
            out += '%';
            out += c;
        }
    }
    va_end(args);
    // One byte is kept for the terminator: with size 4 and the text "abcd", n is 3 and the buffer
    // holds "abc".
    std::size_t n = out.size() < size ? out.size() : size - 1;
    out.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
