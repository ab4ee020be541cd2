// The library's one way of passing an exception back to the host from a
// hook that caught it: a foreign exception becomes the host's, and the
// hook's source name and line are added to the exception's trail.
#pragma once

#include <exception>

#include "hxcore/error.h"

namespace brevel {

// Throws `caught` again as a host exception tagged with `source`:`line`
// (no tag when `source` is null).
[[noreturn]] inline void rethrow_as_host(std::exception_ptr caught, const char* source, int line) {
    try {
        std::rethrow_exception(caught);
    } catch (Norvik::Error::Exception& e) {
        if (source) e.addLocation(source, line);
        throw;
    } catch (const std::exception& e) {
        Norvik::Error::Severe converted(e);
        if (source) converted.addLocation(source, line);
        throw converted;
    } catch (...) {
        Norvik::Error::Severe converted("unknown exception");
        if (source) converted.addLocation(source, line);
        throw converted;
    }
}

}  // namespace brevel
