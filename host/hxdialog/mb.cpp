/*
 * Keeps the main menubar's state in one process-wide record and answers the host's menubar,
 * UI-state and state-expression calls from it. Button callbacks sit in a table of their own, keyed
 * by button id, which the host reset leaves alone. Most host-level functions open a HostCall first
 * and return its programmed result, if any, before they touch the state. A press, whether from a
 * session line, a test or MB_activate_button, ends in press, which checks registration and
 * availability and puts the callback between two journal events.
 */
#include "hxdialog/mb.h"
#include "hxdialog/mb_toggle.h"

#include <map>
#include <set>
#include <string>

#include "hxdialog/mt.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/session.h"

// An id missing from `buttons` counts as a default ButtonState, so a setter that creates an entry
// for one flag leaves the others at available, off and visible.
struct MB_menubar_data_s {
    std::map<int, hx::menubar::ButtonState> buttons;
    std::set<int> ui_states;
    std::map<int, std::string> application_labels;
    std::map<std::string, std::function<bool()>> post_actions;
};

namespace hx::menubar {

namespace {

// The static record is never replaced, only its maps are cleared, so a handle from
// MB_ask_main_menubar stays valid across a host reset.
MB_menubar_data_s& main_menubar() {
    static MB_menubar_data_s m;
    return m;
}

// Holds its own copy of the name, but client_data is only a pointer: what it points to must live
// as long as the button can be pressed.
struct Callback {
    std::string name;
    MB_button_callback_t fn;
    void* client_data;
};

std::map<int, Callback>& callbacks() {
    static std::map<int, Callback> c;
    return c;
}

// Each map is cleared by name, so a map added to the record needs a line here too. Afterwards a
// button that was unavailable can be pressed again with its old callback.
const hx::StateRegistrar reset_menubar{"menubar", [] {
    main_menubar().buttons.clear();
    main_menubar().ui_states.clear();
    main_menubar().application_labels.clear();
    main_menubar().post_actions.clear();
}};

}  // namespace

void set_post_actions(const std::string& name, std::function<bool()> actions) {
    main_menubar().post_actions[name] = std::move(actions);
}

void set_application_label(int application, const std::string& label) {
    main_menubar().application_labels[application] = label;
}

ButtonState button(int id) {
    auto it = main_menubar().buttons.find(id);
    return it == main_menubar().buttons.end() ? ButtonState{} : it->second;
}

// A second registration of an id replaces the first. `name` must come from a non-null string,
// which register_rows checks before it calls.
void register_callback(int id, const std::string& name, MB_button_callback_t callback, void* client_data) {
    callbacks()[id] = {name, callback, client_data};
}

int register_rows(const MB_standard_buttons_t* rows, int count,
                  const std::function<void(const MB_standard_buttons_t&)>& journal) {
    if (rows == nullptr || count < 0) return 1;
    // Checks the whole table before registering: if the third of three rows lacks a callback, the
    // first two stay unregistered as well.
    for (int i = 0; i < count; ++i)
        if (rows[i].callback == nullptr || rows[i].name == nullptr) return 1;
    for (int i = 0; i < count; ++i) {
        register_callback(rows[i].id, rows[i].name, rows[i].callback, rows[i].client_data);
        journal(rows[i]);
    }
    return 0;
}

// On false, *answer is left as it was and nothing is journaled.
bool press(int id, int* answer) {
    auto it = callbacks().find(id);
    if (it == callbacks().end() || !button(id).available) return false;
    hx::journal().add_event("button.pressed", {std::to_string(id), it->second.name});
    // `info` lives on this stack frame, so a callback must not keep the pointer after it returns.
    MB_callback_info_t info{id, it->second.name.c_str(), 0};
    int a = it->second.fn(id, it->second.client_data, &info);
    hx::journal().add_event("button.answer", {std::to_string(id), std::to_string(a)});
    if (answer) *answer = a;
    return true;
}

}  // namespace hx::menubar

MB_menubar_t MB_ask_main_menubar() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return &hx::menubar::main_menubar();
}

int MB_register_standard_buttons(const MB_standard_buttons_t* rows, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), rows, count);
    if (call.programmed()) return call.result<int>();
    return hx::menubar::register_rows(rows, count, [](const MB_standard_buttons_t& row) {
        hx::journal().add_event("button.registered", {std::to_string(row.id), row.name});
    });
}


int MB_set_availability(MB_menubar_t menubar, int button, logical available) {
    hx::HostCall call(HX_CALL_SITE(__func__), menubar, button, available);
    if (call.programmed()) return call.result<int>();
    if (menubar == nullptr) return 1;
    menubar->buttons[button].available = available;
    return 0;
}

int MB_main_set_availability(int button, logical available) {
    return MB_set_availability(MB_ask_main_menubar(), button, available);
}

int MB_set_toggle_state(MB_menubar_t menubar, int button, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), menubar, button, on);
    if (call.programmed()) return call.result<int>();
    if (menubar == nullptr) return 1;
    menubar->buttons[button].on = on;
    return 0;
}

int MB_main_set_toggle_state(int button, logical on) {
    return MB_set_toggle_state(MB_ask_main_menubar(), button, on);
}

int MB_hide_and_set_unavailable(MB_menubar_t menubar, int button) {
    hx::HostCall call(HX_CALL_SITE(__func__), menubar, button);
    if (call.programmed()) return call.result<int>();
    if (menubar == nullptr) return 1;
    menubar->buttons[button].available = false;
    menubar->buttons[button].hidden = true;
    return 0;
}

// Availability is tested before any event, so a refused button journals no activation and sends
// open dialogs no notification. The result of press is dropped: a button without a callback still
// gives 0.
int MB_activate_button(MB_menubar_t menubar, int button) {
    hx::HostCall call(HX_CALL_SITE(__func__), menubar, button);
    if (call.programmed()) return call.result<int>();
    if (menubar == nullptr || !hx::menubar::button(button).available) return 1;
    hx::journal().add_event("button.activated", std::to_string(button));
    hx::dialog::notify_host_event(hx::dialog::kCommandNotification, 0);
    // press tests availability again, so a dialog that disables the button on hearing the
    // notification keeps the callback from running.
    hx::menubar::press(button);
    if (button == hx::dialog::kDeleteCommandEvent) hx::dialog::notify_host_event(hx::dialog::kDeleteCommandEvent, 1);
    return 0;
}

logical MB_run_post_actions(MB_menubar_t menubar, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), menubar, name);
    if (call.programmed()) return call.result<logical>();
    if (menubar == nullptr || name == nullptr) return false;
    auto it = menubar->post_actions.find(name);
    // An empty function counts as no provider, since calling it would throw; otherwise the
    // action's own answer is returned.
    return it != menubar->post_actions.end() && it->second && it->second();
}

logical MB_ask_sensitivity(MB_menubar_t menubar, int button) {
    hx::HostCall call(HX_CALL_SITE(__func__), menubar, button);
    if (call.programmed()) return call.result<logical>();
    if (menubar == nullptr) return false;
    auto it = menubar->buttons.find(button);
    return it == menubar->buttons.end() || it->second.available;
}

int MB_set_button_availability(MB_menubar_t menubar, int button, logical sensitive, logical visible) {
    hx::HostCall call(HX_CALL_SITE(__func__), menubar, button, sensitive, visible);
    if (call.programmed()) return call.result<int>();
    if (menubar == nullptr) return 1;
    menubar->buttons[button].available = sensitive;
    menubar->buttons[button].visible = visible;
    return 0;
}

// The text belongs to the label table, so the pointer holds only until that label is set again or
// the host is reset.
const char* MB_ask_label_by_name(MB_menubar_t menubar, int application) {
    hx::HostCall call(HX_CALL_SITE(__func__), menubar, application);
    if (menubar == nullptr) return nullptr;
    auto it = menubar->application_labels.find(application);
    return it == menubar->application_labels.end() ? nullptr : it->second.c_str();
}

logical smUIinState(int state) {
    hx::HostCall call(HX_CALL_SITE(__func__), state);
    if (call.programmed()) return call.result<logical>();
    return hx::menubar::main_menubar().ui_states.count(state) > 0;
}

int smUIenterState(int state) {
    hx::HostCall call(HX_CALL_SITE(__func__), state);
    if (call.programmed()) return call.result<int>();
    // insert reports true just for a new state, so entering 182 twice journals one event.
    if (hx::menubar::main_menubar().ui_states.insert(state).second)
        hx::journal().add_event("ui-state.enter", std::to_string(state));
    return 0;
}

int smUIexitState(int state) {
    hx::HostCall call(HX_CALL_SITE(__func__), state);
    if (call.programmed()) return call.result<int>();
    if (hx::menubar::main_menubar().ui_states.erase(state) > 0)
        hx::journal().add_event("ui-state.exit", std::to_string(state));
    return 0;
}

namespace hx::menubar {
// Tests first, so a refused press leaves the toggle unchanged, and sets the state before press so
// that the callback reads the new one.
bool press_toggle(int id, bool on, int* answer) {
    if (callbacks().find(id) == callbacks().end() || !button(id).available) return false;
    main_menubar().buttons[id].on = on;
    return press(id, answer);
}
}  // namespace hx::menubar

logical MB_ask_toggle_state(MB_menubar_t menubar, int button) {
    hx::HostCall call(HX_CALL_SITE(__func__), menubar, button);
    if (call.programmed()) return call.result<logical>();
    return menubar != nullptr && menubar->buttons[button].on;
}

namespace hx::session {
namespace {
const KeywordRegistrar press_kw{{
    "press-button", "press-button ID [on|off]", 1, 2,
    [](Replay&, const Line& line) {
        int id = static_cast<int>(line.integer(0));
        bool pressed = false;
        if (line.arg_count() == 1) {
            pressed = hx::menubar::press(id);
        } else {
            const std::string& state = line.arg(1);
            if (state != "on" && state != "off") throw SessionError("press-button takes on or off after the ID");
            pressed = hx::menubar::press_toggle(id, state == "on");
        }
        if (!pressed) throw SessionError("button " + std::to_string(id) + " has no callback or is unavailable");
    },
}};
}  // namespace
}  // namespace hx::session

namespace hx::menubar {
// Changes the state without a HostCall or a journal event, unlike smUIenterState and
// smUIexitState.
void set_ui_state(int state, bool on) {
    if (on)
        main_menubar().ui_states.insert(state);
    else
        main_menubar().ui_states.erase(state);
}
}  // namespace hx::menubar

logical smUIinState(MB_menubar_t menubar, int state) {
    hx::HostCall call(HX_CALL_SITE(__func__), menubar, state);
    if (call.programmed()) return call.result<logical>();
    return menubar != nullptr && menubar->ui_states.count(state) > 0;
}

logical qjUImenuBarInState(int state) {
    hx::HostCall call(HX_CALL_SITE(__func__), state);
    if (call.programmed()) return call.result<logical>();
    return smUIinState(MB_ask_main_menubar(), state);
}

// A 0 ends the list, so state 0 cannot be asked for. With only 182 on, {182, 0} holds, {182, 7, 0}
// stops at 7 with false, {0} holds for want of a state that is off, and a null list gives false.
logical STATE_evaluate_states(const int* states) {
    hx::HostCall call(HX_CALL_SITE(__func__), states);
    if (call.programmed()) return call.result<logical>();
    for (const int* s = states; s != nullptr && *s != 0; ++s)
        if (!qjUImenuBarInState(*s)) return false;
    return states != nullptr;
}
