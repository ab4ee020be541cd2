// Buttons that applications add to the main menubar: standard buttons of
// an application, the application id lists of buttons, journal indicators
// of buttons, and the user buttons the host's menu files define (a name
// and its button id).
#pragma once

#include <string>
#include <vector>

#include "hxdialog/mb.h"

// How a button's command is written to the journal.
enum MB_journal_indicator_t : int {
    MB_JOURNAL_INDICATOR_NONE = 0,
    MB_JOURNAL_INDICATOR_PARTIAL = 1,
    MB_JOURNAL_INDICATOR_NOT_SUPPORTED = 2,
};

// Registers the rows as standard buttons of `application` (their callbacks
// as MB_register_standard_buttons does; event "button.app-registered"
// {application, id, name} per row). 0, or 1 for a null table or a row
// without callback or name (nothing registered).
int MB_register_app_std_buttons(int application, const MB_standard_buttons_t* rows, int count);
// Makes the rows' buttons the buttons of `application`'s id list. 0, or 1
// for a null table.
int MB_set_app_id_list(int application, const MB_standard_buttons_t* rows, int count);
// Registers how the named button is journaled (event
// "button.journal-indicator" {name, kind}). 0, or 1 for a null name.
int MB_register_journal_indicator(const char* name, MB_journal_indicator_t kind);
// True when the host's menu files define a button of that name; *id its
// button id (0 when false).
logical MB_is_user_button(const char* name, int* id);

namespace hx::menubar {
// The buttons an application's id list holds, in order.
std::vector<int> app_id_list(int application);
// The journal indicators registered, in order (a name registered twice
// shows twice).
std::vector<std::pair<std::string, int>> journal_indicators();
// A user button the menu files define besides the host's own (reset with
// the host).
void define_user_button(const std::string& name, int id);
}  // namespace hx::menubar
