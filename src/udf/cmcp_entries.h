// Entry points of the feature copy and paste commands that the frame's
// feature clipboard client starts. Declared weak, as the other
// user-defined-feature entries are: the commands join the library on their
// own; until then an address is null and the caller raises that no method
// serves the request.
#pragma once

#include "hxdialog/mb.h"

// Copy Feature, in the menubar form; the clipboard client calls it as
// (19474, null, null). Stores the features the user confirms in the host's
// feature copy buffer.
void CMCP_ui_copy_feature(int button, void* client_data, MB_callback_info_t* info) __attribute__((weak));
// Paste Feature: pastes the features of the host's copy buffer, or says
// why it cannot.
void CMCP_ui_paste_feature() __attribute__((weak));
