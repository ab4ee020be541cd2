// The shared modal message box: an error, warning or information box with a
// title and lines. Commands of several subsystems show their messages
// through it.
#pragma once

#include "frame/brevel_export.h"

// The message box's kind.
enum QJUI_MESSAGE_BOX_TYPE : int {
    QJUI_MESSAGE_BOX_ERROR = 0,
    QJUI_MESSAGE_BOX_WARNING = 1,
    QJUI_MESSAGE_BOX_INFORMATION = 2,
};

extern "C" {
// Shows the box and answers the button the user pressed; an error box
// answers -2 (OK) whatever was pressed, and a kind outside 0 to 2 shows
// nothing and answers -2.
BREVEL_API int UI_show_message_box(int kind, const char* title, const char* const* lines, int line_count);
}
