/*
 * Passes each call to the host's recorder; DisableThreadLibraryCalls turns a recorded 0 into the
 * non-zero success answer.
 */
#include "hxsystem/system.h"

#include "standin/host_call.h"

int DisableThreadLibraryCalls(void* module) { return hx::recorded<int>(HX_CALL_SITE(__func__), module) == 0 ? 1 : 0; }

void mod_file_clear(const int* reset) { hx::recorded<void>(HX_CALL_SITE(__func__), reset ? *reset : 0); }
void garbage_collection() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
