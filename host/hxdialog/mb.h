// The main menubar: button availability and toggle state, menubar UI states,
// and the button callbacks the library exports. Pressing a button (a test or
// "press-button" in a session) calls its callback with an MB_callback_info_t.
#pragma once

#include <string>

#include "hxcore/types.h"

struct MB_menubar_data_s;
using MB_menubar_t = MB_menubar_data_s*;

// The argument record of a button callback.
struct MB_callback_info_t {
    int button_id;        // the pressed button
    const char* name;     // its name, or null
    int reason;           // 0 activate
};

using MB_button_callback_t = int (*)(int, void* client_data, MB_callback_info_t* info);

MB_menubar_t MB_ask_main_menubar();
// Each answers 0, or 1 for a null menubar. A button never set is available
// and off.
int MB_set_availability(MB_menubar_t menubar, int button, logical available);
int MB_set_toggle_state(MB_menubar_t menubar, int button, logical on);
int MB_hide_and_set_unavailable(MB_menubar_t menubar, int button);
logical MB_ask_sensitivity(MB_menubar_t menubar, int button);

// Menubar UI states (such as 182, history-free modeling): entering one makes
// the buttons that depend on it change with it. Each answers 0.
int MB_enter_ui_state(int state);
int MB_leave_ui_state(int state);
logical MB_is_in_ui_state(int state);

namespace hx::menubar {

struct ButtonState {
    bool available = true;
    bool on = false;
    bool hidden = false;
};

ButtonState button(int id);
// Registered callbacks survive a host reset, like the library's other registrations.
void register_callback(int id, const std::string& name, MB_button_callback_t callback, void* client_data);
// Calls the button's callback; false when none is registered or it is unavailable.
bool press(int id, int* answer = nullptr);

}  // namespace hx::menubar
