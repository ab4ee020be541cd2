/*
 * Passes the title, navigator and event loop calls to hx::recorded, while the two overloads of
 * QJUI_enter_global_da2 run their callbacks directly, in order, before returning. Their event_loop
 * argument is noted only as null or not and is not called.
 */
#include "hxdialog/app_window.h"

#include "standin/host_call.h"

void MT_set_qj_title(const char* label, tag_t part) { hx::recorded<void>(HX_CALL_SITE(__func__), label, part); }
tag_t PARTNAV__ask_current_nav() { return hx::recorded<tag_t>(HX_CALL_SITE(__func__)); }
int PARTNAV_ask_state(tag_t nav) { return hx::recorded<int>(HX_CALL_SITE(__func__), nav); }
void PARTNAV_close(tag_t nav) { hx::recorded<void>(HX_CALL_SITE(__func__), nav); }
void PARTNAV_open(tag_t nav) { hx::recorded<void>(HX_CALL_SITE(__func__), nav); }

int QJUI_enter_global_da2(int (*event_loop)(), QJUI_entry_fn_t entry, void (*enter)(QJUI_entry_fn_t), int (*test)()) {
    hx::HostCall call(HX_CALL_SITE(__func__), event_loop != nullptr, entry != nullptr, enter != nullptr);
    if (call.programmed()) return call.result<int>();
    // A null test counts as consent; only a test that answers 0 keeps the entry from running.
    if (entry == nullptr || (test != nullptr && test() == 0)) return 0;
    if (enter != nullptr)
        enter(entry);
    else
        entry();
    return 0;
}

int QJUI_enter_global_da2(int (*event_loop)(), int (*command)(), int (*enter)(), int (*exit)(int)) {
    hx::HostCall call(HX_CALL_SITE(__func__), event_loop != nullptr, command != nullptr, enter != nullptr, exit != nullptr);
    if (call.programmed()) return call.result<int>();
    // An enter that answers 0 skips both command and exit. Without a command, exit still runs and
    // receives 0.
    if (enter != nullptr && enter() == 0) return 0;
    const int code = command != nullptr ? command() : 0;
    if (exit != nullptr) exit(code);
    return 0;
}

int UI_APP_event_loop() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
