#include "hxsystem/system.h"

#include "standin/host_call.h"

int DisableThreadLibraryCalls(void* module) { return hx::recorded<int>(__func__, module) == 0 ? 1 : 0; }

void mod_file_clear(const int* reset) { hx::recorded<void>(__func__, reset ? *reset : 0); }
void garbage_collection() { hx::recorded<void>(__func__); }
