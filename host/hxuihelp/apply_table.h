// The host's table of named analysis actions: when the user applies one of
// its entries the host calls the library's UI_APPLY_actions, which asks the
// name of the entry applied.
#pragma once

#include <string>

// The name of the current table entry ("" when none was applied).
const char* UI_APPLY_get_nth_table_entry();

namespace hx::apply_table {
// The entry the next UI_APPLY_get_nth_table_entry names.
void set_current(std::string name);
}  // namespace hx::apply_table
