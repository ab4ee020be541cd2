// The main window of the host application: the current application, the
// window title and the part navigator.
#pragma once

#include "hxcore/types.h"

#include "hxmessages/app.h"  // APP_ask_current_application

// Runs `entry` inside the application's event loop: when `test` answers
// non-zero, `enter` runs it (or the loop itself without `enter`). Answers 0.
using QJUI_entry_fn_t = void (*)();
int QJUI_enter_global_da2(int (*event_loop)(), QJUI_entry_fn_t entry, void (*enter)(QJUI_entry_fn_t), int (*test)());
// The dialog-area form: a command run between an enter and an exit
// callback. `enter` runs first; when it answers non-zero, `command` runs
// and its answer goes to `exit`. Answers 0.
int QJUI_enter_global_da2(int (*event_loop)(), int (*command)(), int (*enter)(), int (*exit)(int));
int UI_APP_event_loop();

// Sets the main window title from an application label and a part.
void MT_set_qj_title(const char* label, tag_t part);
// The part navigator that is current, NULL_TAG when none is.
tag_t PARTNAV__ask_current_nav();
// The navigator's own state (1: it is to be shown open).
int PARTNAV_ask_state(tag_t nav);
void PARTNAV_close(tag_t nav);
void PARTNAV_open(tag_t nav);
