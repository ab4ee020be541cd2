#include "hxuihelp/rdebug.h"

#include "standin/host_call.h"

int RDEBUG_ask_flag(const char* name, int default_value) {
    hx::HostCall call(__func__, name, default_value);
    return call.result<int>(default_value);
}
int RDEBUG_runtime_debugging() { return hx::recorded<int>(__func__); }
