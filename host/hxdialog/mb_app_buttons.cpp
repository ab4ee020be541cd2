// Application buttons of the stand-in's main menubar.
#include "hxdialog/mb_app_buttons.h"

#include <map>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// User buttons of the host's own menu files: the die-engineering feature
// operations of its automotive application.
struct UserButton {
    const char* name;
    int id;
};
// An id here must not be 0, which MB_is_user_button takes for not found.
constexpr UserButton kHostUserButtons[] = {
    {"QJ_MODELING_DIE_EDIT_TASKS", 0x9101},  {"QJ_MODELING_DIE_REORDER_TASK", 0x9102},
    {"QJ_MODELING_DIE_OP_DELETE", 0x9103},   {"QJ_MODELING_SHOW_ANGLES", 0x9104},
    {"QJ_MODELING_HIDE_ANGLES", 0x9105},     {"QJ_MODELING_SHOW_SCRAP", 0x9106},
    {"QJ_MODELING_HIDE_SCRAP", 0x9107},
};

struct AppButtons {
    std::map<int, std::vector<int>> id_lists;
    std::vector<std::pair<std::string, int>> indicators;
    std::map<std::string, int> user_buttons;
};

AppButtons& app_buttons() {
    static AppButtons a;
    return a;
}

// Assigning a fresh record resets fields added later as well; the callbacks registered through
// register_rows are kept elsewhere and stay.
const hx::StateRegistrar reset_app_buttons{"menubar application buttons", [] { app_buttons() = AppButtons{}; }};

}  // namespace

// Callbacks land in the one table shared by the whole menubar: `application` goes only into the
// journal event, so two applications that register the same id leave the later callback in force.
int MB_register_app_std_buttons(int application, const MB_standard_buttons_t* rows, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), application, rows, count);
    if (call.programmed()) return call.result<int>();
    return hx::menubar::register_rows(rows, count, [application](const MB_standard_buttons_t& row) {
        hx::journal().add_event("button.app-registered", {std::to_string(application), std::to_string(row.id), row.name});
    });
}

// Reads only the ids of the rows and replaces the former list, so a count of 0 empties it. Order
// and repeated ids are kept, and no callback is registered.
int MB_set_app_id_list(int application, const MB_standard_buttons_t* rows, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), application, rows, count);
    if (call.programmed()) return call.result<int>();
    if (rows == nullptr || count < 0) return 1;
    std::vector<int>& ids = app_buttons().id_lists[application];
    ids.clear();
    for (int i = 0; i < count; ++i) ids.push_back(rows[i].id);
    return 0;
}

int MB_register_journal_indicator(const char* name, MB_journal_indicator_t kind) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, kind);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr) return 1;
    app_buttons().indicators.emplace_back(name, static_cast<int>(kind));
    hx::journal().add_event("button.journal-indicator", {name, std::to_string(static_cast<int>(kind))});
    return 0;
}

logical MB_is_user_button(const char* name, int* id) {
    // Cleared before anything can return, so a programmed result or a null name does not leave the
    // caller's old value in *id.
    if (id) *id = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), name, id);
    if (call.programmed()) return call.result<logical>();
    if (name == nullptr) return false;
    int found = 0;
    for (const UserButton& b : kHostUserButtons)
        if (std::string(b.name) == name) found = b.id;
    // Names defined at run time are looked up last and win over the host's table:
    // QJ_MODELING_SHOW_ANGLES defined as 5 gives 5, not 0x9104, and defined as 0 it is no user
    // button at all.
    if (auto it = app_buttons().user_buttons.find(name); it != app_buttons().user_buttons.end()) found = it->second;
    if (found == 0) return false;
    if (id) *id = found;
    return true;
}

namespace hx::menubar {

// Gives a copy; an application never given a list and one given an empty list look the same.
std::vector<int> app_id_list(int application) {
    auto it = app_buttons().id_lists.find(application);
    return it == app_buttons().id_lists.end() ? std::vector<int>{} : it->second;
}

std::vector<std::pair<std::string, int>> journal_indicators() { return app_buttons().indicators; }

void define_user_button(const std::string& name, int id) { app_buttons().user_buttons[name] = id; }

}  // namespace hx::menubar
