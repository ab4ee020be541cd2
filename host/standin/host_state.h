// Registries that tie the stand-in's services together: how each one resets
// its state, and what each one checks is balanced after a command returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hx {

// When a service is reset, relative to the others. A reset may still call
// host functions and give blocks back, so the programmed answers go first
// (the resets then run as the host does), the services that own host blocks
// and objects next, then the allocator takes back whatever is left, and the
// records the resets write to (journal, system log, scripted user) last.
enum class ResetStage { answers, owners, allocator, records };

// Declared once per stateful service, at namespace scope:
//   const hx::StateRegistrar reset_marks{"undo", [] { ... }};
struct StateRegistrar {
    StateRegistrar(const char* name, std::function<void()> reset, ResetStage stage = ResetStage::owners);
};

// Puts every registered service back to its start-up state, stage by stage
// and within a stage by name: never in the order the services happened to
// be initialised.
void reset_host();
// The services in the order reset_host resets them.
std::vector<std::string> reset_order();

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
