// Host errors: the exception host calls throw, the raise/internal/note
// reporting routines and assertions that run only above checking level zero.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "hxcore/types.h"

namespace Norvik::Error {

// The host's exception. Carries an error code and the source locations it
// passed through on its way to the handler.
class Exception : public std::exception {
public:
    explicit Exception(int code, std::string message = {});
    int askCode() const { return code_; }
    const std::string& askSyslogMessage() const { return message_; }
    // Adds "source:line" to the trail of the exception before it is rethrown.
    void addLocation(const char* source, int line);
    const std::string& askLocations() const { return locations_; }
    [[noreturn]] void reThrow() const { throw *this; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int code_;
    std::string message_;
    std::string locations_;
};

// Conversion of a foreign exception into a host one (code ERROR_INTERNAL_CODE).
class Severe : public Exception {
public:
    explicit Severe(const std::exception& foreign);
    explicit Severe(const std::string& message);
};

}  // namespace Norvik::Error

// Code of the host's internal errors (a foreign exception converted by Severe).
inline constexpr int ERROR_INTERNAL_CODE = 1;

extern "C" {
// The host's checking level; assertions run only above zero.
extern int MACH__checking_level;
}

// Throws Norvik::Error::Exception with the code and the formatted text.
[[noreturn]] void ERROR_raise(const char* source, int line, int code, const char* format, ...);
// The older form of ERROR_raise: throws Norvik::Error::Exception with the code.
[[noreturn]] void ERROR_exception(int code);
// Reports an internal error: the source, the line and the formatted text go
// to the system log (journaled as event "error.internal" {text, source:line}
// and "syslog"), and the call returns; the caller goes on.
void ERROR_internal(const char* source, int line, const char* format, ...);
// Writes a line to the system log (journaled as event "syslog").
void ERROR_note(const char* source, int line, const char* format, ...);
// Writes formatted text to the system log as it stands (no source position).
void ERROR_lprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Compares two texts ignoring case: <0, 0 or >0; a null text sorts first.
int STR_compare_i(const char* a, const char* b);
// When MACH__checking_level > 0, reports an internal error "assertion failed:
// CONDITION" as ERROR_internal does, and returns.
void ERROR_assertion_failed(const char* source, int line, const char* condition);
namespace Norvik::Diagnostic {
// Clears the diagnostics a failed operation left.
void CleanupDiagnostics();
}  // namespace Norvik::Diagnostic
// The host's message text for an error code: programmed by tests with
// hx::set_error_text, else "Error <code>". The text is owned by the host.
const char* ERROR_decode(int code);

namespace hx {
void set_error_text(int code, std::string text);
// Lines written to the system log since reset.
const std::vector<std::string>& system_log();
// Adds a line to the system log as it stands (journaled as event "syslog").
void write_system_log(const std::string& text);
// The internal errors reported since reset, as "source:line: text".
const std::vector<std::string>& internal_errors();
}  // namespace hx
