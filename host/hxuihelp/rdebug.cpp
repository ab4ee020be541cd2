/*
 * Keeps named integer flags in one map that queries, registration and set_debug_flag share. A
 * programmed answer comes before the map.
 */
#include "hxuihelp/rdebug.h"

#include <map>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<std::string, int>& flags() {
    static std::map<std::string, int> all;
    return all;
}

const hx::StateRegistrar reset_flags{"debug flags", [] { flags().clear(); }};

}  // namespace

// A failure answers 0: a flag that is not set.
const hx::AnswersOnFailure RDEBUG_ask_flag_on_failure{"RDEBUG_ask_flag", 0};

// Looks the name up with find, so asking for an unknown flag does not add it.
int RDEBUG_ask_flag(const char* name, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, option);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr) return 0;
    auto it = flags().find(name);
    return it == flags().end() ? 0 : it->second;
}

int RDEBUG_runtime_debugging() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

int RDEBUG_register_token(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr) return 1;
    // emplace keeps an existing entry: a flag set to 1 before it is registered stays 1.
    flags().emplace(name, 0);
    return 0;
}

namespace hx {
// Adds the flag or overwrites its value.
void set_debug_flag(const std::string& name, int value) { flags()[name] = value; }
}  // namespace hx
