/*
 * Matches the kind by its exact name, then checks the text against it; an unknown kind or unfit
 * text ends in a SessionError quoting it.
 */
#include "standin/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "standin/session.h"

namespace hx {

SettingValue parse_setting(const std::string& kind, const std::string& text) {
    using hx::session::SessionError;
    if (kind == "string") return text;
    if (kind == "logical") {
        if (text == "true" || text == "1") return 1;
        if (text == "false" || text == "0") return 0;
        throw SessionError("expected true or false, got \"" + text + "\"");
    }
    char* end = nullptr;
    // strtol and strtod set errno only on failure, so an old ERANGE would reject a good number.
    errno = 0;
    if (kind == "int") {
        // Base 0 reads "0x10" as 16 and "010" as 8.
        long v = std::strtol(text.c_str(), &end, 0);
        if (text.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
            throw SessionError("expected an integer, got \"" + text + "\"");
        return static_cast<int>(v);
    }
    if (kind == "real") {
        double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
            throw SessionError("expected a number, got \"" + text + "\"");
        return v;
    }
    throw SessionError("expected int, real, logical or string, got \"" + kind + "\"");
}

}  // namespace hx
