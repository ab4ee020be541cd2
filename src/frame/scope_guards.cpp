// The system-log line of an error a guard's end dropped because another
// error was already leaving the scope.
#include "frame/scope_guards.h"

#include <exception>

#include "hxcore/error.h"

namespace brevel {

void log_dropped_host_error() noexcept {
    try {
        try {
            throw;
        } catch (const Norvik::Error::Exception& error) {
            ERROR_note(__FILE__, __LINE__, "error %d while ending a scope after an earlier error; dropped",
                       error.askCode());
        } catch (const std::exception& error) {
            ERROR_note(__FILE__, __LINE__, "error \"%s\" while ending a scope after an earlier error; dropped",
                       error.what());
        } catch (...) {
            ERROR_note(__FILE__, __LINE__, "unknown error while ending a scope after an earlier error; dropped");
        }
    } catch (...) {
        // The system log itself failed: nothing more can be told.
    }
}

}  // namespace brevel
