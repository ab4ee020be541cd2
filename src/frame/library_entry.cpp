// The library's entry routine: run by the loader once the static
// initialisers are done. The library uses no threads of its own, so it only
// turns off thread attach and detach notifications.
#include "hxsystem/system.h"

namespace {

__attribute__((constructor)) void library_entry() { DisableThreadLibraryCalls(nullptr); }

}  // namespace
