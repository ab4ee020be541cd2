/*
 * Keeps one entry name for the session. The pointer handed out looks into that string, so it holds
 * only until the next set_current or state reset.
 */
#include "hxuihelp/apply_table.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
std::string& current_entry() {
    static std::string entry;
    return entry;
}
const hx::StateRegistrar reset_entry{"apply table", [] { current_entry().clear(); }};
}  // namespace

const char* UI_APPLY_get_nth_table_entry() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return current_entry().c_str();
}

namespace hx::apply_table {
void set_current(std::string name) { current_entry() = std::move(name); }
}  // namespace hx::apply_table
