#include "hxundo/undo.h"

#include <algorithm>
#include <optional>

#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Change {
    std::string what;
    std::function<void()> revert;
    std::function<void()> forget;
};

struct Mark {
    int id;
    int visibility;
    std::string name;
    std::size_t position;  // number of changes logged before the mark was set
};

struct UndoState {
    std::vector<Change> log;
    std::vector<Mark> marks;  // oldest first
    int next_id = 1;
    bool restoring = false;
    // Fixture baseline and expectations.
    std::size_t baseline_invisible = 0;
    std::size_t baseline_visible = 0;
    std::optional<std::pair<std::size_t, std::size_t>> expected_left;
};

UndoState& state() {
    static UndoState s;
    return s;
}

void forget_changes(std::size_t from, std::size_t to) {
    auto& log = state().log;
    for (std::size_t i = from; i < to; ++i)
        if (log[i].forget) log[i].forget();
}

void reset_undo() {
    forget_changes(0, state().log.size());
    state() = UndoState{};
}

const hx::StateRegistrar reset_marks{"undo", reset_undo};

std::pair<std::size_t, std::size_t> count_marks() {
    std::size_t invisible = 0, visible = 0;
    for (auto& m : state().marks) (m.visibility == UNDO_QJ_visible ? visible : invisible)++;
    return {invisible, visible};
}

const hx::BalanceRegistrar mark_check{{
    "undo marks",
    [] {
        std::vector<std::string> problems;
        auto [invisible, visible] = count_marks();
        auto& s = state();
        std::size_t new_invisible = invisible > s.baseline_invisible ? invisible - s.baseline_invisible : 0;
        std::size_t new_visible = visible > s.baseline_visible ? visible - s.baseline_visible : 0;
        std::size_t want_invisible = s.expected_left ? s.expected_left->first : 0;
        if (new_invisible != want_invisible)
            problems.push_back(std::to_string(new_invisible) + " invisible mark(s) left, expected " +
                               std::to_string(want_invisible));
        if (s.expected_left && new_visible != s.expected_left->second)
            problems.push_back(std::to_string(new_visible) + " visible mark(s) left, expected " +
                               std::to_string(s.expected_left->second));
        return problems;
    },
    [] {
        auto [invisible, visible] = count_marks();
        state().baseline_invisible = invisible;
        state().baseline_visible = visible;
    },
}};

std::vector<Mark>::iterator find_mark(int id) {
    auto& marks = state().marks;
    return std::find_if(marks.begin(), marks.end(), [id](const Mark& m) { return m.id == id; });
}

// Changes older than the oldest mark can never be undone: release them.
void trim_unreachable_changes() {
    auto& s = state();
    std::size_t keep_from = s.marks.empty() ? s.log.size() : s.marks.front().position;
    if (keep_from == 0) return;
    forget_changes(0, keep_from);
    s.log.erase(s.log.begin(), s.log.begin() + static_cast<std::ptrdiff_t>(keep_from));
    for (auto& m : s.marks) m.position -= keep_from;
}

// Event fields of a mark: id, name, visibility.
std::vector<std::string> mark_text(const Mark& m) {
    return {std::to_string(m.id), m.name, m.visibility == UNDO_QJ_visible ? "visible" : "invisible"};
}

}  // namespace

int UNDO_QJ_set_mark(int visibility, const char* name) {
    hx::HostCall call("UNDO_QJ_set_mark", visibility, name);
    if (call.programmed()) return call.result<int>();
    auto& s = state();
    Mark m{s.next_id++, visibility, name ? name : "", s.log.size()};
    s.marks.push_back(m);
    hx::journal().add_event("mark.set", mark_text(m));
    return m.id;
}

int UNDO_QJ_set_mark(UNDO_QJ_visibility_t visibility, const char* name) {
    return UNDO_QJ_set_mark(static_cast<int>(visibility), name);
}

int UNDO_QJ_undo_to_mark(int mark, const char* name) {
    hx::HostCall call(__func__, mark, name);
    if (call.programmed()) return call.result<int>();
    auto it = find_mark(mark);
    if (it == state().marks.end()) return UNDO_QJ_ERR_NO_MARK;
    auto& s = state();
    const std::size_t position = it->position;
    hx::journal().add_event("mark.undone", mark_text(*it));
    s.marks.erase(it + 1, s.marks.end());
    s.restoring = true;
    while (s.log.size() > position) {
        Change change = std::move(s.log.back());
        s.log.pop_back();
        if (change.revert) change.revert();
    }
    s.restoring = false;
    return 0;
}

int UNDO_QJ_delete_to_mark(int mark, const char* name) {
    hx::HostCall call(__func__, mark, name);
    if (call.programmed()) return call.result<int>();
    auto it = find_mark(mark);
    if (it == state().marks.end()) return UNDO_QJ_ERR_NO_MARK;
    for (auto m = it; m != state().marks.end(); ++m) hx::journal().add_event("mark.deleted", mark_text(*m));
    state().marks.erase(it, state().marks.end());
    trim_unreachable_changes();
    return 0;
}

int UNDO_QJ_delete_mark(int mark, const char* name) {
    hx::HostCall call(__func__, mark, name);
    if (call.programmed()) return call.result<int>();
    auto it = find_mark(mark);
    if (it == state().marks.end()) return UNDO_QJ_ERR_NO_MARK;
    hx::journal().add_event("mark.deleted", mark_text(*it));
    state().marks.erase(it);
    trim_unreachable_changes();
    return 0;
}

logical UNDO_QJ_ask_mark_exist(int mark, const char* name) {
    hx::HostCall call(__func__, mark, name);
    if (call.programmed()) return call.result<logical>();
    return find_mark(mark) != state().marks.end();
}

int UNDO_QJ_set_mark_visibility(int mark, const char* name, int visibility) {
    hx::HostCall call(__func__, mark, name, visibility);
    if (call.programmed()) return call.result<int>();
    auto it = find_mark(mark);
    if (it == state().marks.end()) return UNDO_QJ_ERR_NO_MARK;
    it->visibility = visibility;
    return 0;
}

int UNDO_QJ_ask_mark_visibility(int mark, const char* name, int* visibility) {
    hx::HostCall call(__func__, mark, name, visibility);
    if (call.programmed()) return call.result<int>();
    auto it = find_mark(mark);
    if (it == state().marks.end()) return UNDO_QJ_ERR_NO_MARK;
    if (visibility) *visibility = it->visibility;
    return 0;
}

int UNDO_QJ_set_mark_importance(int mark, const char* name) {
    hx::HostCall call(__func__, mark, name);
    if (call.programmed()) return call.result<int>();
    return find_mark(mark) == state().marks.end() ? UNDO_QJ_ERR_NO_MARK : 0;
}

namespace hx::undo {

void log_change(std::string what, std::function<void()> revert, std::function<void()> forget) {
    auto& s = state();
    if (s.restoring) return;
    if (s.marks.empty()) {
        // No mark can reach this change: it is final at once.
        if (forget) forget();
        return;
    }
    s.log.push_back({std::move(what), std::move(revert), std::move(forget)});
}

bool restoring() { return state().restoring; }

std::vector<MarkInfo> marks() {
    std::vector<MarkInfo> out;
    for (auto& m : state().marks) out.push_back({m.id, m.visibility, m.name});
    return out;
}

std::size_t logged_changes() { return state().log.size(); }

void expect_marks_left(std::size_t invisible, std::size_t visible) {
    state().expected_left = std::make_pair(invisible, visible);
}

}  // namespace hx::undo
