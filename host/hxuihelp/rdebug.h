// Runtime debugging of the host: named debug flags and the interactive
// debugger. Flags are off until a test (or a session) switches them on.
#pragma once

#include <string>

// The value of the named flag, 0 when it is not set. `option` is passed as
// the library passes it (1 or true at every call) and does not change the answer.
int RDEBUG_ask_flag(const char* name, int option);
int RDEBUG_runtime_debugging();
// Makes a named flag known to the host's debugger (off). 0, or 1 for no name.
int RDEBUG_register_token(const char* name);

namespace hx {
void set_debug_flag(const std::string& name, int value);
}  // namespace hx
