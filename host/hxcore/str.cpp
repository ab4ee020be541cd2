// The host's wildcard pattern match and text formatting.
#include "hxcore/str.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "hxcore/sm.h"
#include "standin/host_call.h"

namespace {
// Backtracking glob match; the last "*" seen is the only one ever retried.
bool glob(const char* p, const char* t) {
    // `star` is the last "*" met, and `resume` is where the text after its run starts, at first
    // with an empty run.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*t) {
        // The "*" is tested before equality, so it stays a wildcard even when the text has a "*"
        // at this place.
        if (*p == '*') {
            star = p++;
            resume = t;
        } else if (*p == '?' || *p == *t) {
            ++p, ++t;
        } else if (star) {
            // On a mismatch the star takes one more character and the pattern restarts just behind
            // it. For "a*bc" against "abbc", "c" fails on the second "b"; the star then takes the
            // first "b" and "bc" matches the rest.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // Once the text is used up, only stars may remain in the pattern, since they alone match
    // nothing.
    return *p == '\0';
}
}  // namespace

logical l1021a(const char* pattern, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), pattern, text);
    if (call.programmed()) return call.result<logical>();
    return pattern != nullptr && text != nullptr && glob(pattern, text);
}

logical l1021a(const char* pattern, int pattern_length, const char* text, int text_length, int flag,
               logical* match) {
    hx::HostCall call(HX_CALL_SITE(__func__), pattern, pattern_length, text, text_length, flag, match);
    if (call.programmed()) {
        if (match) *match = call.result<logical>();
        return call.result<logical>();
    }
    // glob needs terminated strings, so each part is copied. strnlen stops at the terminator when
    // the given length is longer than the text.
    const auto part = [](const char* t, int length) {
        return t == nullptr || length < 0 ? std::string() : std::string(t, strnlen(t, static_cast<std::size_t>(length)));
    };
    const bool found = pattern != nullptr && text != nullptr && pattern_length >= 0 && text_length >= 0 &&
                       glob(part(pattern, pattern_length).c_str(), part(text, text_length).c_str());
    if (match) *match = found;
    return found;
}

// A failure answers -1: as for a bad format.
const hx::AnswersOnFailure STR_snprintf_on_failure{"STR_snprintf", -1};

int STR_snprintf(char* buffer, unsigned long size, const char* format, ...) {
    hx::HostCall call(HX_CALL_SITE(__func__), size, format);
    if (call.programmed()) return call.result<int>();
    if (buffer == nullptr || format == nullptr) return -1;
    va_list args;
    va_start(args, format);
    // vsnprintf answers the length of the whole text even when it was cut: 12345 as "%d" into 4
    // bytes leaves "123" and answers 5.
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

// A failure answers -1: as for a null text.
const hx::AnswersOnFailure percent_g_on_failure{"percent_g", -1};

int percent_g(double value, char* text, int size) {
    if (!text || size < 1) return -1;
    const int n = std::snprintf(text, static_cast<std::size_t>(size), "%.15g", value);
    // Unlike STR_snprintf, this answers what was really written: 0.125 into 4 bytes leaves "0.1"
    // and answers 3.
    return n < size ? n : size - 1;
}

int STR_ncompare_i(const char* a, const char* b, int n) {
    if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
    for (int i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        // Equal characters that are both the terminator end the comparison, so nothing is read
        // past the end of equal texts.
        if (ca != cb || ca == 0) return ca - cb;
    }
    return 0;
}

char* QJ_STRING_lower_case(const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), text);
    if (text == nullptr) return nullptr;
    char* copy = SM_string_copy(text);
    // The test for a null `c` covers a copy that could not be had; null is then answered.
    for (char* c = copy; c != nullptr && *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return copy;
}
