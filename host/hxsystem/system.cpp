#include "hxsystem/system.h"

#include "standin/host_call.h"

int DisableThreadLibraryCalls(void* module) { return hx::recorded<int>(__func__, module) == 0 ? 1 : 0; }
