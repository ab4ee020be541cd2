// The code of the host exception a call throws, for tests of host calls
// whose failures are exceptions.
#pragma once

#include <functional>

#include "hxcore/error.h"

// The code `call` throws as a host exception, or 0 when it returns.
inline int thrown_code(const std::function<void()>& call) {
    try {
        call();
    } catch (const Norvik::Error::Exception& e) {
        return e.askCode();
    }
    return 0;
}
