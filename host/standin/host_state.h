// Registries that tie the stand-in's services together: how each one resets
// its state, and what each one checks is balanced after a command returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hx {

// Declared once per stateful service, at namespace scope:
//   const hx::StateRegistrar reset_marks{"undo", [] { ... }};
struct StateRegistrar {
    StateRegistrar(const char* name, std::function<void()> reset);
};

// Puts every registered service back to its start-up state.
void reset_host();

// A balance check returns one line per problem it finds ("2 blocks still
// allocated: ..."); `baseline` records the state a check compares against
// (the depth of a stack before the command, say) and may be empty.
struct BalanceCheck {
    std::string name;
    std::function<std::vector<std::string>()> check;
    std::function<void()> baseline;
};

struct BalanceRegistrar {
    explicit BalanceRegistrar(BalanceCheck check);
};

// Records every check's baseline; the test fixture calls it before the command.
void record_balance_baseline();
// Runs every check, or only those whose name is not in `skip`.
std::vector<std::string> check_balance(const std::vector<std::string>& skip = {});
// The names of the registered checks, in registration order.
std::vector<std::string> balance_check_names();

}  // namespace hx
