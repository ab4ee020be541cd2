// A message dialog of several lines with up to three labelled buttons;
// answers the button pressed (1 to 3).
#pragma once

#include "hxmessages/messages.h"

int MT_message_list_dialog(const char* title, const char* const* lines, int count, int box_type,
                           const MT_BUTTONS_t* buttons, int options);
