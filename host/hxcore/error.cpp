/*
 * Turns host failures into exceptions, log lines and journal events. ERROR_raise and
 * ERROR_exception throw, while ERROR_internal, ERROR_note and ERROR_lprintf record their text and
 * return to the caller. The logs and the programmed texts share one ErrorState, which a host reset
 * replaces.
 */
#include <cctype>
#include "hxcore/error.h"

#include <cstdarg>
#include <cstdio>
#include <map>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

int MACH__checking_level = 0;

namespace {

struct ErrorState {
    std::map<int, std::string> texts;
    std::vector<std::string> system_log;
    std::vector<std::string> internal_errors;
    std::map<int, std::string> decoded;  // storage behind ERROR_decode answers, stable per code
};

ErrorState& error_state() {
    static ErrorState s;
    return s;
}

const hx::StateRegistrar reset_errors{"errors", [] {
    error_state() = ErrorState{};
    // The checking level lives outside ErrorState, so it needs its own reset.
    MACH__checking_level = 0;
}, hx::ResetStage::records};

// Formats in two passes, the first to measure and the second to write, so a text of any length
// fits. A null format gives an empty text.
std::string vformat(const char* format, va_list args) {
    if (format == nullptr) return {};
    // The measuring pass uses up the list it is given, so it gets a copy and args stays fresh for
    // the second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // When formatting fails, the bare format is still more use in a log than nothing.
    if (n < 0) return format;
    std::string out(static_cast<std::size_t>(n), '\0');
    // The extra byte is for the terminator, which lands on the string's own. For "%d" with 42, n
    // is 2 and the buffer size passed is 3.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string where(const char* source, int line) { return std::string(source ? source : "?") + ":" + std::to_string(line); }

std::string located(const char* source, int line, const std::string& text) { return where(source, line) + ": " + text; }

}  // namespace

namespace Norvik::Error {

Exception::Exception(int code, std::string message) : code_(code), message_(std::move(message)) {
    // Keeps what() from being empty: code 7 without a message reads "host error 7".
    if (message_.empty()) message_ = "host error " + std::to_string(code);
}

void Exception::addLocation(const char* source, int line) {
    // The trail grows to the right, as in "a.cpp:10 <- b.cpp:20", so the first place recorded
    // stays in front.
    if (!locations_.empty()) locations_ += " <- ";
    locations_ += std::string(source ? source : "?") + ":" + std::to_string(line);
}

Severe::Severe(const std::exception& foreign) : Exception(ERROR_INTERNAL_CODE, foreign.what()) {}
Severe::Severe(const std::string& message) : Exception(ERROR_INTERNAL_CODE, message) {}

}  // namespace Norvik::Error

// The event is journaled before the throw, so it is on record even if a handler swallows the
// exception. The exception leaves with the raising place as the first entry of its trail.
void ERROR_raise(const char* source, int line, int code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    hx::journal().add_event("error.raise", {std::to_string(code), text, where(source, line)});
    Norvik::Error::Exception e(code, text);
    e.addLocation(source, line);
    throw e;
}

void ERROR_exception(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    throw Norvik::Error::Exception(code);
}

// The journal gets two events, first "error.internal" with text and place apart, then "syslog"
// with both joined. The joined line also goes into both the internal errors and the system log.
void ERROR_internal(const char* source, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    hx::journal().add_event("error.internal", {text, where(source, line)});
    const std::string logged = located(source, line, text);
    error_state().internal_errors.push_back(logged);
    hx::write_system_log(logged);
}

void ERROR_note(const char* source, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = located(source, line, vformat(format, args));
    va_end(args);
    error_state().system_log.push_back(text);
    hx::journal().add_event("syslog", text);
}

void ERROR_lprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    error_state().system_log.push_back(text);
    hx::journal().add_event("syslog", text);
}

int STR_compare_i(const char* a, const char* b) {
    // Two null texts are equal, and a null one sorts even before an empty text.
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    for (;; ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        // Stops at the first difference or at the end of both texts. For "ab" and "ABC" the third
        // step compares 0 with 'c' and gives a negative result.
        if (ca != cb || ca == 0) return ca - cb;
    }
}

void ERROR_assertion_failed(const char* source, int line, const char* condition) {
    // At level zero or below nothing is recorded. Above it the caller still goes on after the
    // report, so it must cope with the failed condition itself.
    if (MACH__checking_level <= 0) return;
    ERROR_internal(source, line, "assertion failed: %s", condition ? condition : "");
}

const char* ERROR_decode(int code) {
    auto& s = error_state();
    auto it = s.texts.find(code);
    // The text is written anew on each call, so one programmed since the last call shows. Map
    // entries do not move, so pointers given out for other codes stay valid.
    std::string& text = s.decoded[code];
    text = it != s.texts.end() ? it->second : "Error " + std::to_string(code);
    return text.c_str();
}

namespace hx {
void set_error_text(int code, std::string text) { error_state().texts[code] = std::move(text); }
// A reference to the live list: lines logged later appear in it, and a host reset empties it.
const std::vector<std::string>& system_log() { return error_state().system_log; }
const std::vector<std::string>& internal_errors() { return error_state().internal_errors; }
void write_system_log(const std::string& text) {
    error_state().system_log.push_back(text);
    hx::journal().add_event("syslog", text);
}
}  // namespace hx

void Norvik::Diagnostic::CleanupDiagnostics() { hx::recorded<void>(HX_CALL_SITE("Norvik::Diagnostic::CleanupDiagnostics")); }
