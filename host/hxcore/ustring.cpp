/*
 * Builds a formatted text one conversion at a time. UString::format copies plain characters, cuts
 * each % sequence out as its own small format and hands it to convert, which takes the matching
 * argument and runs snprintf on it. Both walk the same va_list, so arguments are used up strictly
 * in format order. The result gathers in a local string and replaces text_ only after the whole
 * format was understood.
 */
#include "hxcore/ustring.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "hxcore/error.h"
#include "standin/host_call.h"

namespace {

// One conversion with its own printf call; false for an unknown one.
bool convert(const std::string& spec, char conversion, va_list& args, std::string& out) {
    // A `*` takes an int argument that stands before the value, so it must be fetched first or the
    // arguments after it shift.
    const bool star = spec.find('*') != std::string::npos;
    const int width = star ? va_arg(args, int) : 0;
    char buffer[512];
    int n = -1;
    auto put = [&](auto value) {
        n = star ? std::snprintf(buffer, sizeof buffer, spec.c_str(), width, value)
                 : std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    };
    switch (conversion) {
        case 'd': case 'i': case 'c': put(va_arg(args, int)); break;
        case 'u': case 'x': put(va_arg(args, unsigned)); break;
        case 'g': case 'f': case 'e': put(va_arg(args, double)); break;
        case 's': {
            const char* text = va_arg(args, const char*);
            put(text ? text : "(null)");
            break;
        }
        case 'U': {
            const Norvik::UString* text = va_arg(args, const Norvik::UString*);
            // snprintf has no U, so "%-8U" runs as "%-8s" on the other string's characters.
            std::string s = spec;
            s.back() = 's';
            n = star ? std::snprintf(buffer, sizeof buffer, s.c_str(), width, text ? text->c_str() : "")
                     : std::snprintf(buffer, sizeof buffer, s.c_str(), text ? text->c_str() : "");
            break;
        }
        default: return false;
    }
    if (n < 0) return false;
    // snprintf returns the full length even when it cut the text: a 600 character value gives n =
    // 600, yet 511 characters are appended.
    out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
    return true;
}

}  // namespace

namespace Norvik {

void UString::format(const char* format, ...) {
    hx::HostCall call(HX_CALL_SITE("Norvik::UString::format"), format);
    if (call.programmed()) return;
    if (format == nullptr) ERROR_raise(__FILE__, __LINE__, 1, "UString::format: no format");
    std::string out;
    va_list args;
    va_start(args, format);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out.push_back(*p);
            continue;
        }
        if (p[1] == '%') {
            out.push_back('%');
            ++p;
            continue;
        }
        const char* start = p++;
        while (*p != '\0' && std::strchr("-+ #0123456789.*", *p) != nullptr) ++p;
        // The spec runs from the % through the conversion letter. A length modifier is no flag, so
        // "%ld" stops at l and is refused as unknown.
        const std::string spec(start, static_cast<std::size_t>(p - start + 1));
        if (*p == '\0' || !convert(spec, *p, args, out)) {
            va_end(args);
            ERROR_raise(__FILE__, __LINE__, 1, "UString::format: unknown conversion in \"%s\"", format);
        }
    }
    va_end(args);
    // Assigned last, so an argument may point to this very string and is still read unchanged.
    text_ = std::move(out);
}

}  // namespace Norvik
