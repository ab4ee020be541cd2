// The one undo log every stateful service of the stand-in writes to, so that
// one mark rolls back everything: after changing host state a service logs
// how to take the change back.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hx::undo {

// `revert` restores the state before the change. `forget` runs when the change
// can no longer be undone (the log is reset, or no mark precedes it) and
// releases what the entry kept alive, such as a deleted object.
void log_change(std::string what, std::function<void()> revert, std::function<void()> forget = {});

// True while an undo runs revert functions: services do not log then.
bool restoring();

struct MarkInfo {
    int id;
    int visibility;
    std::string name;
};

// The marks that exist, oldest first.
std::vector<MarkInfo> marks();
std::size_t logged_changes();

// Marks the fixture may leave: by default none of the invisible marks a
// command sets may outlive it; visible ones are the user's to undo.
void expect_marks_left(std::size_t invisible, std::size_t visible);

}  // namespace hx::undo
