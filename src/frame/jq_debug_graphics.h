// The library's implementation of the curve and surface framework's
// debug-graphics interface. One object exists, built at load and installed
// as the framework's instance; the drawing operations arrive with the kernel
// debug-graphics command.
#pragma once

#include <cstdio>

#include "hxcurvesurf/debug_graphics.h"

class JqDebugGraphics : public csf::IDebugGraphics {
public:
    // Installs this object as csf::IDebugGraphics::inst.
    JqDebugGraphics();
    // Uninstalls it.
    ~JqDebugGraphics() override;
    JqDebugGraphics(const JqDebugGraphics&) = delete;
    JqDebugGraphics& operator=(const JqDebugGraphics&) = delete;

    // Shows "Debug Message" with the formatted text (or "NULL message") and
    // this source's name and line; the developer may clear the temporary
    // display or start the runtime debugger before continuing.
    void pause(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // Writes the formatted text, unchanged, to the log file or the system log.
    void print(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // The log file is the caller's: never opened or closed here. Null: the
    // host's system log.
    void setLogFile(std::FILE* file) override { logFile_ = file; }
    std::FILE* logFile() const { return logFile_; }

private:
    std::FILE* logFile_ = nullptr;
};
