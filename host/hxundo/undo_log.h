// The one undo log every stateful service of the stand-in writes to, so that
// one mark rolls back everything: after changing host state a service logs
// how to take the change back.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hx::undo {

// `revert` restores the state before the change. `forget` runs when the change
// can no longer be undone (the log is reset, or no mark precedes it) and
// releases what the entry kept alive, such as a deleted object.
void log_change(std::string what, std::function<void()> revert, std::function<void()> forget = {});

// True while an undo runs revert functions: services do not log then.
bool restoring();

// False while log_change would drop a change at once (an undo running, no
// mark set, an Untracked scope): a service may then change its state without
// building the revert, which costs more than the change itself when
// thousands of handles move in one event.
bool logging();

// While one lives, changes are final at once: host state that lies outside
// undo (the free-form commands' edit objects and their handles) is made and
// changed in such a scope.
class Untracked {
public:
    Untracked();
    ~Untracked();
    Untracked(const Untracked&) = delete;
    Untracked& operator=(const Untracked&) = delete;
};

struct MarkInfo {
    int id;
    int visibility;
    std::string name;
};

// A step is the time between two marks (or a mark and an undo): a service
// that logs an object once per step compares this serial.
unsigned long step_serial();

// The host's undo operations, shared by every entry point (UNDO_QJ, CMERR,
// JA_SESSION, the Undo button). Each answers 0 or UNDO_QJ_ERR_NO_MARK.
int undo_to(int mark);
int delete_to(int mark);
int delete_one(int mark);
int set_visibility(int mark, int visibility);
// The newest mark (visible ones only, or any), 0 when none.
int newest_mark(bool visible_only);

// Misc undo callbacks: kind 2 runs before an undo's rollback, kind 3 after it.
inline constexpr int kMiscBeforeUndo = 2;
inline constexpr int kMiscAfterUndo = 3;
void run_misc_callbacks(int kind, int mark);

struct MarkDetail {
    int service;
    void* data;
    int importance;
    bool recyclable;
};
std::optional<MarkDetail> mark_detail(int mark);
bool redo_enabled();

// The marks that exist, oldest first.
std::vector<MarkInfo> marks();
std::size_t logged_changes();

// Marks the fixture may leave: by default none of the invisible marks a
// command sets may outlive it; visible ones are the user's to undo.
void expect_marks_left(std::size_t invisible, std::size_t visible);

}  // namespace hx::undo
