// The host's string class: a text the host's formatting fills. Formats take
// printf's conversions (flags, a width or `*`, a precision; d i u c s g f e
// x %) and `%U`, which takes a pointer to another UString.
#pragma once

#include <string>

namespace Norvik {

class UString {
public:
    UString() = default;
    explicit UString(const char* text) : text_(text ? text : "") {}
    // Replaces the text with the formatted one. Raises the host's internal
    // error (1) for a conversion it does not know, leaving the text as it was.
    void format(const char* format, ...);
    const char* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }

private:
    std::string text_;
};

}  // namespace Norvik
