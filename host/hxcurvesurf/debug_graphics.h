// The curve and surface framework's debug-graphics interface: while its
// algorithms run, the framework draws intermediate geometry through the one
// implementation a library installs in `inst` (none: nothing is drawn).
#pragma once

#include <cstdio>

namespace csf {

class IDebugGraphics {
public:
    virtual ~IDebugGraphics();

    // The developer's pause between steps, and one text to the log; both
    // take a printf format and its arguments.
    virtual void pause(const char* format, ...) = 0;
    virtual void print(const char* format, ...) = 0;
    // The log file (null: the host's system log); the caller owns it.
    virtual void setLogFile(std::FILE* file) = 0;

    static IDebugGraphics* inst;
};

}  // namespace csf
