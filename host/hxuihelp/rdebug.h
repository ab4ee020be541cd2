// Runtime debugging of the host: named debug flags and the interactive debugger.
#pragma once

int RDEBUG_ask_flag(const char* name, int default_value);
int RDEBUG_runtime_debugging();
