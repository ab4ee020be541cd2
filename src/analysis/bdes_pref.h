// Body Design Preferences: whether sheet and form features are output by
// punching holes or by embossing the sheet, a setting the host's body-design
// application keeps.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mb.h"

// The menubar callback of the preferences; its arguments are not read.
extern "C" BREVEL_API void BDES_PREF_dialog(int button, void* client_data, MB_callback_info_t* info);
