// The operating-system calls the library makes through the host's runtime.
#pragma once

// Turns off thread attach and detach notifications for a loaded module.
// Returns non-zero on success.
int DisableThreadLibraryCalls(void* module);

// Clears the module file state of the application (`reset` 1); recorded.
void mod_file_clear(const int* reset);
// Collects the host's garbage between commands; recorded.
void garbage_collection();
