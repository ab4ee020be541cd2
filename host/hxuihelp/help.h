// Help contexts: what the host's help key shows while a command runs. A
// command pushes its context before its dialog and pops it on every exit.
#pragma once

#include <string>
#include <vector>

int HELP_push_context(const char* context);
int HELP_push_primary_context(const char* context);
// 1 when no context is pushed.
int HELP_pop_context();
// Shows a help page (an address taken from a library entry) in the user's
// web browser. Recorded only: the address is data, never run or opened, so
// a session or test never starts anything.
void HELP__display_inbrowser(const char* address);

namespace hx::help {
const std::vector<std::string>& contexts();  // innermost last
}
