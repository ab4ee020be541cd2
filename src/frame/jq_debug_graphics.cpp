// The kernel debug graphics the curve and surface framework calls while its
// algorithms run. Texts come from the framework's printf formats; they are
// formatted into a bounded buffer and from then on passed only as data,
// never as a format, so a percent sign in the result is shown as it is.
#include "frame/jq_debug_graphics.h"

#include <cstdarg>
#include <cstdio>

#include "hxcore/debug_switches.h"
#include "hxdialog/message_list.h"
#include "hxdisplay/dss_temp.h"
#include "hxmessages/messages.h"
#include "hxuihelp/rdebug.h"

namespace {

// Messages longer than this are cut at the buffer's end.
constexpr std::size_t kMessageSize = 2048;

constexpr int kLineWithMessage = 616;
constexpr int kLineNullMessage = 619;

enum PauseButton { CLEAR_DISPLAY = 1, RUNTIME_DEBUG = 2, CONTINUE = 3 };

}  // namespace

JqDebugGraphics::JqDebugGraphics() { csf::IDebugGraphics::inst = this; }

JqDebugGraphics::~JqDebugGraphics() {
    if (csf::IDebugGraphics::inst == this) csf::IDebugGraphics::inst = nullptr;
}

void JqDebugGraphics::pause(const char* format, ...) {
    char message[kMessageSize] = "NULL message";
    int line = kLineNullMessage;
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        line = kLineWithMessage;
    }
    char shown[kMessageSize + 64];
    std::snprintf(shown, sizeof shown, "%s ; %s, line %d", message, "JqDebugGraphics", line);
    const char* lines[] = {shown};
    MT_BUTTONS_t buttons{{{true, "Clear &Display"}, {true, "&Runtime Debug"}, {true, "&Continue"}}};
    int answer = MT_message_list_dialog("Debug Message", lines, 1, 2, &buttons, 10);
    if (answer == CLEAR_DISPLAY)
        DSS_TEMP_erase_temp_display(0);
    else if (answer == RUNTIME_DEBUG)
        RDEBUG_runtime_debugging();
}

void JqDebugGraphics::print(const char* format, ...) {
    if (format == nullptr) return;
    char text[kMessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (logFile_ != nullptr)
        std::fputs(text, logFile_);
    else
        ERROR_lprintf("%s", text);
}
