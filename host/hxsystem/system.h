// The operating-system calls the library makes through the host's runtime.
#pragma once

// Turns off thread attach and detach notifications for a loaded module.
// Returns non-zero on success.
int DisableThreadLibraryCalls(void* module);
