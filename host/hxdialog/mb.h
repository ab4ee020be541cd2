// The main menubar: button availability and toggle state, menubar UI states,
// and the button callbacks the library exports. Pressing a button (a test or
// "press-button" in a session) calls its callback with an MB_callback_info_t.
#pragma once

#include <functional>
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

// One row of a table of standard menubar buttons.
struct MB_standard_buttons_t {
    int id;
    const char* name;
    MB_button_callback_t callback;
    void* client_data;
    int kind;             // the host's button kind
    const char* source;   // where the button's definition comes from
    int display_options;
};

MB_menubar_t MB_ask_main_menubar();
// Registers the rows' callbacks (event "button.registered" per row); 0, or 1
// for a null table or a row without callback (nothing registered).
int MB_register_standard_buttons(const MB_standard_buttons_t* rows, int count);
// Each answers 0, or 1 for a null menubar. A button never set is available
// and off.
int MB_set_availability(MB_menubar_t menubar, int button, logical available);
// The same on the main menubar.
int MB_main_set_availability(int button, logical available);
int MB_set_toggle_state(MB_menubar_t menubar, int button, logical on);
// The same on the main menubar.
int MB_main_set_toggle_state(int button, logical on);
int MB_hide_and_set_unavailable(MB_menubar_t menubar, int button);
logical MB_ask_sensitivity(MB_menubar_t menubar, int button);
// Activates a button as if the user chose it (journaled as event
// "button.activated"), calling its registered callback when it has one.
// Open item dialogs hear the command coming (host event 2059) and, for the
// host's Delete (button 2049), that it ran (2049, value 1).
// 0, or 1 for a null menubar or an unavailable button.
int MB_activate_button(MB_menubar_t menubar, int button);
// Runs the post actions registered under `name` (loading the application
// that provides them); true when they ran. The stand-in journals the call
// and answers what hx::menubar::set_post_actions gave, false for a name
// nothing provides.
logical MB_run_post_actions(MB_menubar_t menubar, const char* name);
// Sets a button's sensitivity and whether it shows at all; 0, or 1 for a null menubar.
int MB_set_button_availability(MB_menubar_t menubar, int button, logical sensitive, logical visible);
// The menu-bar label of an application (as APP_ask_current_application
// numbers it), or null when the menu bar has none.
const char* MB_ask_label_by_name(MB_menubar_t menubar, int application);

// UI states of the main menubar (such as 182, no-history modelling): a
// state is entered and left as a whole; entering a state already entered
// and leaving one not entered change nothing.
logical smUIinState(int state);
int smUIenterState(int state);
int smUIexitState(int state);

// Menubar UI states (numbered conditions of the application, such as "a
// drawing is shown"); a state never set is off.
logical smUIinState(MB_menubar_t menubar, int state);
logical qjUImenuBarInState(int state);
// A state expression: states listed up to a 0; holds when every one is on.
logical STATE_evaluate_states(const int* states);

namespace hx::menubar {

struct ButtonState {
    bool available = true;
    bool on = false;
    bool hidden = false;
    bool visible = true;  // MB_set_button_availability's second flag
};

ButtonState button(int id);
// Registered callbacks survive a host reset, like the library's other registrations.
void register_callback(int id, const std::string& name, MB_button_callback_t callback, void* client_data);
// Registers the callbacks of a table of standard buttons, telling the journal
// of each with `journal`: 1 and nothing registered for no table or a row
// without callback or name, else 0.
int register_rows(const MB_standard_buttons_t* rows, int count,
                  const std::function<void(const MB_standard_buttons_t&)>& journal);
// Calls the button's callback; false when none is registered or it is unavailable.
bool press(int id, int* answer = nullptr);
void set_ui_state(int state, bool on);
// The label the main menu bar shows for an application (MB_ask_label_by_name).
void set_application_label(int application, const std::string& label);
// What the post actions `name` do when run: true when they ran. Reset with the host.
void set_post_actions(const std::string& name, std::function<bool()> actions);

}  // namespace hx::menubar
