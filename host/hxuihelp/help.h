// Help contexts: what the host's help key shows while a command runs. A
// command pushes its context before its dialog and pops it on every exit.
#pragma once

#include <string>
#include <vector>

int HELP_push_context(const char* context);
int HELP_push_primary_context(const char* context);
// 1 when no context is pushed.
int HELP_pop_context();

namespace hx::help {
const std::vector<std::string>& contexts();  // innermost last
}
