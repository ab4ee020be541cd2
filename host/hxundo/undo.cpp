/*
 * Keeps one list of undo marks and one log of changes, and rolls back by running the logged
 * reverts. A mark stores the length of the log at the time it was set, so an undo pops changes,
 * newest first, until the log has that length again. Changes come in through log_change and stay
 * only as long as some mark can reach them; deleting marks releases the rest. The UNDO_QJ_*
 * routines wrap this shared state: as a rule they make a HostCall first, and a programmed answer
 * takes the place of the work done here.
 */
#include "hxundo/undo.h"
#include "hxundo/mark_refusal.h"

#include <algorithm>
#include <optional>
#include <set>

#include "hxcore/sm.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/rollback_check.h"

namespace {

// A logged change ends in one of two ways: an undo pops it and runs revert, or a trim or reset
// runs forget because no undo can reach it any more. Either function may be empty.
struct Change {
    std::string what;
    std::function<void()> revert;
    std::function<void()> forget;
};

struct Mark {
    int id;
    int visibility;
    std::string name;
    // If three changes are logged when the mark is set, position is 3: an undo to the mark keeps
    // log[0] to log[2] and reverts everything from log[3] on.
    std::size_t position;  // number of changes logged before the mark was set
    int service = 0;       // the extended mark's service and data
    void* data = nullptr;
    int importance = 0;
    bool recyclable = true;
};

struct UndoState {
    // Oldest first. Without marks the log is empty: log_change adds nothing then, and deleting the
    // last mark trims all that is left.
    std::vector<Change> log;
    std::vector<Mark> marks;  // oldest first
    // Ids start at 1 and are not reused before a reset, so 0 can stand for no mark and an outdated
    // id finds nothing.
    int next_id = 1;
    bool restoring = false;
    int untracked = 0;  // depth of Untracked scopes
    bool redo_enabled = true;
    unsigned long step_serial = 1;  // a new step starts at each mark set and each undo
    // Fixture baseline and expectations.
    std::size_t baseline_invisible = 0;
    std::size_t baseline_visible = 0;
    std::optional<std::pair<std::size_t, std::size_t>> expected_left;
    // Marks the host refused to undo to or to delete when asked: that they
    // stay is the host's doing, not the command's; the balance leaves them out.
    std::set<int> left_to_host;
};

// The state is built on first use, so code that runs during the static initialization of another
// file cannot meet it unconstructed.
UndoState& undo_state() {
    static UndoState s;
    return s;
}

// Covers from up to but not including to. The entries stay in the log; the caller has to remove
// them, or forget could run twice.
void forget_changes(std::size_t from, std::size_t to) {
    auto& log = undo_state().log;
    for (std::size_t i = from; i < to; ++i)
        if (log[i].forget) log[i].forget();
}

void reset_undo() {
    // Has to come before the assignment, which destroys the logged functions without calling them.
    forget_changes(0, undo_state().log.size());
    undo_state() = UndoState{};
}

const hx::StateRegistrar reset_marks{"undo", reset_undo};

// The invisible count comes first in the pair, and the callers unpack it in that order. Any
// visibility other than UNDO_QJ_visible counts as invisible.
std::pair<std::size_t, std::size_t> count_marks() {
    std::size_t invisible = 0, visible = 0;
    for (auto& m : undo_state().marks)
        if (!undo_state().left_to_host.count(m.id)) (m.visibility == UNDO_QJ_visible ? visible : invisible)++;
    return {invisible, visible};
}

// The first function reports marks left over since the baseline, the second takes the present
// counts as the new baseline.
const hx::BalanceRegistrar mark_check{{
    "undo marks",
    [] {
        std::vector<std::string> problems;
        auto [invisible, visible] = count_marks();
        auto& s = undo_state();
        // The counts are unsigned, so a count below the baseline is taken as 0 instead of wrapping
        // round. With a baseline of 2, three marks give 1 and one mark gives 0.
        std::size_t new_invisible = invisible > s.baseline_invisible ? invisible - s.baseline_invisible : 0;
        std::size_t new_visible = visible > s.baseline_visible ? visible - s.baseline_visible : 0;
        std::size_t want_invisible = s.expected_left ? s.expected_left->first : 0;
        if (new_invisible != want_invisible)
            problems.push_back(std::to_string(new_invisible) + " invisible mark(s) left, expected " +
                               std::to_string(want_invisible));
        // Visible marks are checked only when an expectation was set, whereas invisible ones are
        // then expected to be 0 by default.
        if (s.expected_left && new_visible != s.expected_left->second)
            problems.push_back(std::to_string(new_visible) + " visible mark(s) left, expected " +
                               std::to_string(s.expected_left->second));
        return problems;
    },
    [] {
        auto [invisible, visible] = count_marks();
        undo_state().baseline_invisible = invisible;
        undo_state().baseline_visible = visible;
    },
}};

}  // namespace

hx::undo::CallOnMark::~CallOnMark() {
    // If the call threw before answered ran, succeeded_ is still false and the mark counts as
    // refused. Repeated refusals of one mark leave a single entry in the set.
    if (!succeeded_) undo_state().left_to_host.insert(mark_);
}

namespace {
using hx::undo::CallOnMark;

// The iterator holds only until the mark list changes, which is why undo_to searches again after
// its callbacks.
std::vector<Mark>::iterator find_mark(int id) {
    auto& marks = undo_state().marks;
    return std::find_if(marks.begin(), marks.end(), [id](const Mark& m) { return m.id == id; });
}

// Changes older than the oldest mark can never be undone: release them.
void trim_unreachable_changes() {
    auto& s = undo_state();
    // The oldest mark has the smallest position, since marks are appended while the log grows. If
    // it stands at 4 in a log of 6, four changes are forgotten and erased, its position becomes 0,
    // and a mark at 5 moves to 1. Without marks the whole log goes.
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

// A call that names no live mark (0, or one deleted or undone past) is
// refused with UNDO_QJ_ERR_NO_MARK and leaves an event, so that a session
// sees the refusal; nothing changes.
int no_mark(int mark) {
    hx::journal().add_event("mark.unknown", std::vector<std::string>{std::to_string(mark)});
    return UNDO_QJ_ERR_NO_MARK;
}

// The pointer leads into the mark vector, so it must not be kept across a call that sets or
// deletes marks.
Mark* live_mark(int id) {
    auto it = find_mark(id);
    return it == undo_state().marks.end() ? nullptr : &*it;
}

int add_mark(int visibility, const char* name, int service, void* data) {
    auto& s = undo_state();
    hx::rollback::mark_set(s.next_id, visibility == UNDO_QJ_visible);  // the model the mark gives back, before it exists
    // A null name is stored as an empty one. The position is taken here, so changes logged from
    // now on belong to this mark.
    Mark m{s.next_id++, visibility, name ? name : "", s.log.size(), service, data};
    s.marks.push_back(m);
    hx::journal().add_event("mark.set", mark_text(m));
    ++s.step_serial;
    return m.id;
}

}  // namespace


// A failure answers 0: no mark could be set.
const hx::AnswersOnFailure UNDO_QJ_set_mark_on_failure{"UNDO_QJ_set_mark", 0};

int UNDO_QJ_set_mark(int visibility, const char* name) {
    hx::HostCall call(HX_CALL_SITE("UNDO_QJ_set_mark"), visibility, name);
    if (call.programmed()) return call.result<int>();
    return add_mark(visibility, name, 0, nullptr);
}

int UNDO_QJ_set_mark(UNDO_QJ_visibility_t visibility, const char* name) {
    return UNDO_QJ_set_mark(static_cast<int>(visibility), name);
}

int UNDO_QJ_set_mark(UNDO_QJ_user_visibility_t visibility, const char* name) {
    // The user enum is translated and not cast: whatever is not UNDO_QJ_user_visible becomes
    // invisible.
    return UNDO_QJ_set_mark(visibility == UNDO_QJ_user_visible ? UNDO_QJ_visible : UNDO_QJ_invisible, name);
}

int UNDO_QJ_set_mark(int visibility, const char* name, int* status) {
    hx::HostCall call(HX_CALL_SITE("UNDO_QJ_set_mark"), visibility, name, status);
    if (call.programmed()) {
        // The programmed result is a mark id, so the status is derived from it: an id of 7 gives
        // status 0, an id of 0 gives UNDO_QJ_ERR_NO_MARK.
        const int id = call.result<int>();
        if (status) *status = id == 0 ? UNDO_QJ_ERR_NO_MARK : 0;
        return id;
    }
    if (status) *status = 0;
    return add_mark(visibility, name, 0, nullptr);
}

// A failure answers 0: no mark could be set.
const hx::AnswersOnFailure UNDO_QJ_set_mark_extended_on_failure{"UNDO_QJ_set_mark_extended", 0};

// Only the data pointer is stored. Deleting the mark does not free what it points to, so the
// caller keeps ownership; mark_detail hands the pointer back.
int UNDO_QJ_set_mark_extended(int visibility, const char* name, int service, void* data, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), visibility, name, service, data, status);
    if (call.programmed()) {
        const int id = call.result<int>();
        if (status) *status = id == 0 ? UNDO_QJ_ERR_NO_MARK : 0;
        return id;
    }
    if (status) *status = 0;
    return add_mark(visibility, name, service, data);
}

int UNDO_QJ_set_extended_data(int mark, int service, void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, service, data);
    if (call.programmed()) return call.result<int>();
    Mark* m = live_mark(mark);
    if (m == nullptr) return no_mark(mark);
    m->service = service;
    m->data = data;
    return 0;
}

namespace hx::undo {

// Every undo of the host comes here: the misc undo callbacks of kind 2 hear
// of it before the rollback and those of kind 3 after it, each with the mark
// reached; the mark stays.
int undo_to(int mark) {
    // Comes before the lookup, so an undo to an unknown mark is noted as well.
    hx::rollback::undo_ran();
    auto it = find_mark(mark);
    if (it == undo_state().marks.end()) return no_mark(mark);
    auto& s = undo_state();
    hx::journal().add_event("mark.undone", mark_text(*it));
    run_misc_callbacks(kMiscBeforeUndo, mark);
    // A callback may have deleted the mark it heard of (nothing to go back to
    // then) or others before it (the log moved).
    auto reached = find_mark(mark);
    if (reached == s.marks.end()) return no_mark(mark);
    const std::size_t position = reached->position;
    // Marks set after the reached one must go, because their positions would point past the end of
    // the shortened log.
    s.marks.erase(reached + 1, s.marks.end());
    // Makes log_change drop what the reverts report; otherwise such changes would be pushed onto
    // the very log the loop is emptying.
    s.restoring = true;
    // With position 2 and five logged changes, log[4], log[3] and log[2] are reverted in that
    // order. Each one is popped before its revert runs, so the revert sees a log that no longer
    // contains it.
    while (s.log.size() > position) {
        Change change = std::move(s.log.back());
        s.log.pop_back();
        if (change.revert) change.revert();
    }
    s.restoring = false;
    ++s.step_serial;
    // restoring is already false here and the mark still exists, so changes made by these
    // callbacks can be logged as new ones.
    run_misc_callbacks(kMiscAfterUndo, mark);
    return 0;
}

int delete_to(int mark) {
    auto it = find_mark(mark);
    if (it == undo_state().marks.end()) return no_mark(mark);
    // The ids are copied because the erase below invalidates the iterators, and mark_deleted is
    // called only once the list and the log are up to date.
    std::vector<int> deleted;
    for (auto m = it; m != undo_state().marks.end(); ++m) {
        hx::journal().add_event("mark.deleted", mark_text(*m));
        deleted.push_back(m->id);
    }
    undo_state().marks.erase(it, undo_state().marks.end());
    // The changes are not reverted. While an older mark remains they stay in the log and can still
    // be undone through it; if none remains they are forgotten.
    trim_unreachable_changes();
    for (int id : deleted) hx::rollback::mark_deleted(id);
    return 0;
}

int delete_one(int mark) {
    auto it = find_mark(mark);
    if (it == undo_state().marks.end()) return no_mark(mark);
    hx::journal().add_event("mark.deleted", mark_text(*it));
    const int id = it->id;
    undo_state().marks.erase(it);
    // Matters when the oldest mark was the one deleted: with marks at 0 and 3, deleting the first
    // forgets three changes and moves the second to 0. Deleting the second leaves the log whole.
    trim_unreachable_changes();
    hx::rollback::mark_deleted(id);
    return 0;
}

// Walks from the back, so newest means set last. 0 is the answer for an empty list or when no mark
// qualifies.
int newest_mark(bool visible_only) {
    const auto& marks = undo_state().marks;
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        if (!visible_only || it->visibility == UNDO_QJ_visible) return it->id;
    return 0;
}

int set_visibility(int mark, int visibility) {
    Mark* m = live_mark(mark);
    if (m == nullptr) return no_mark(mark);
    m->visibility = visibility;
    hx::rollback::mark_visibility_set(mark, visibility == UNDO_QJ_visible);
    return 0;
}

}  // namespace hx::undo

int UNDO_QJ_undo_to_mark(int mark, const char* name) {
    // Notes the request before the HostCall can answer it; undo_ran, in hx::undo::undo_to, notes
    // the undos that get as far as the mark list.
    hx::rollback::undo_asked();
    CallOnMark on_mark(mark);
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
    if (call.programmed()) return on_mark.answered(call.result<int>());
    return on_mark.answered(hx::undo::undo_to(mark));
}

// Returns the same codes as UNDO_QJ_undo_to_mark, in spite of its name.
int UNDO_QJ_undo_to_mark_no_status(int mark, const char* name) {
    hx::rollback::undo_asked();
    CallOnMark on_mark(mark);
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
    if (call.programmed()) return on_mark.answered(call.result<int>());
    return on_mark.answered(hx::undo::undo_to(mark));
}

int UNDO_QJ_delete_to_mark(int mark, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
    if (call.programmed()) return call.result<int>();
    return hx::undo::delete_to(mark);
}

int UNDO_QJ_delete_mark(int mark, const char* name) {
    CallOnMark on_mark(mark);
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
    if (call.programmed()) return on_mark.answered(call.result<int>());
    return on_mark.answered(hx::undo::delete_one(mark));
}

// An unknown id gives false and no mark.unknown event, so this can be used to probe for a mark
// without leaving a refusal in the journal.
logical UNDO_QJ_ask_mark_exist(int mark, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
    if (call.programmed()) return call.result<logical>();
    return find_mark(mark) != undo_state().marks.end();
}

int UNDO_QJ_set_mark_visibility(int mark, const char* name, int visibility) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name, visibility);
    if (call.programmed()) return call.result<int>();
    return hx::undo::set_visibility(mark, visibility);
}

int UNDO_QJ_set_mark_visibility(int mark, const char* name, UNDO_QJ_user_visibility_t visibility) {
    return UNDO_QJ_set_mark_visibility(mark, name, visibility == UNDO_QJ_user_visible ? UNDO_QJ_visible : UNDO_QJ_invisible);
}

int UNDO_QJ_ask_mark_visibility(int mark, const char* name, int* visibility) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name, visibility);
    if (call.programmed()) return call.result<int>();
    Mark* m = live_mark(mark);
    if (m == nullptr) return no_mark(mark);
    // A null visibility is accepted; the call then only tells whether the mark exists.
    if (visibility) *visibility = m->visibility;
    return 0;
}

int UNDO_QJ_set_mark_importance(int mark, const char* name, logical* flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name, flag);
    if (call.programmed()) return call.result<int>();
    Mark* m = live_mark(mark);
    if (m == nullptr) return no_mark(mark);
    // The flag receives the state before this call: the first call gives false and raises the
    // count to 1, the second gives true and raises it to 2.
    if (flag != nullptr) *flag = m->importance > 0;
    ++m->importance;
    return 0;
}

int UNDO_QJ_restore_mark_importance(int mark, const char* name, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name, flag);
    if (call.programmed()) return call.result<int>();
    Mark* m = live_mark(mark);
    if (m == nullptr) return no_mark(mark);
    // Each restore cancels one set, and one restore too many leaves the count at 0.
    if (m->importance > 0) --m->importance;
    return 0;
}

int UNDO_QJ_set_mark_recyclable(int mark, const char* name, logical recyclable) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name, recyclable);
    if (call.programmed()) return call.result<int>();
    Mark* m = live_mark(mark);
    if (m == nullptr) return no_mark(mark);
    m->recyclable = recyclable != 0;
    return 0;
}

int UNDO_QJ_ask_mark_name(int mark, const char** name) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark, name);
    if (call.programmed()) return call.result<int>();
    Mark* m = live_mark(mark);
    // The text belongs to the mark, so the pointer is good only until marks are set, deleted or
    // undone past; a caller that needs it longer has to copy it. An unknown mark gives a null
    // pointer.
    if (name) *name = m ? m->name.c_str() : nullptr;
    return m ? 0 : no_mark(mark);
}

int UNDO_QJ_ask_next_vis_mark(int* mark) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark);
    if (call.programmed()) return call.result<int>();
    const int id = hx::undo::newest_mark(true);
    // Without a visible mark the caller gets both the id 0 and the error code.
    if (mark) *mark = id;
    return id == 0 ? UNDO_QJ_ERR_NO_MARK : 0;
}

int UNDO_QJ_ask_latest_mark(int* mark) {
    hx::HostCall call(HX_CALL_SITE(__func__), mark);
    if (call.programmed()) return call.result<int>();
    const int id = hx::undo::newest_mark(false);
    if (mark) *mark = id;
    return id == 0 ? UNDO_QJ_ERR_NO_MARK : 0;
}

int UNDO_QJ_ask_mark_list(int which, UNDO_QJ_mark_pair_t** marks, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), which, marks, count);
    if (call.programmed()) return call.result<int>();
    if (marks == nullptr || count == nullptr || which < 0 || which > 2) return UNDO_QJ_ERR_BAD_ARGUMENT;
    std::vector<UNDO_QJ_mark_pair_t> pairs;
    // The pairs come out oldest first. A value of 2 takes every mark, while 0 or 1 takes those
    // whose stored visibility equals it.
    for (const Mark& m : undo_state().marks)
        if (which == 2 || m.visibility == which) pairs.push_back({m.id, m.visibility});
    *count = hx::copy_to_block(pairs, marks);
    return 0;
}

void UNDO_QJ_enable_redo_for_command(logical enable) {
    hx::HostCall call(HX_CALL_SITE(__func__), enable);
    // There is no result to return, so no programmed answer is looked for and the setting takes
    // effect after the HostCall.
    undo_state().redo_enabled = enable != 0;
}

namespace hx::undo {

void log_change(std::string what, std::function<void()> revert, std::function<void()> forget) {
    auto& s = undo_state();
    // Tested first: a change reported while an undo is running is dropped, and neither of its
    // functions is called.
    if (s.restoring) return;
    if (s.marks.empty() || s.untracked > 0) {
        // No mark can reach this change (or it is host state outside undo): it is final at once.
        if (forget) forget();
        return;
    }
    s.log.push_back({std::move(what), std::move(revert), std::move(forget)});
}

bool restoring() { return undo_state().restoring; }

// True under the same conditions in which log_change keeps a change, so a caller can ask before
// preparing one.
bool logging() {
    const auto& s = undo_state();
    return !s.restoring && !s.marks.empty() && s.untracked == 0;
}

// A depth and not a flag, so that scopes can nest: after two constructors and one destructor it is
// 1 and changes still stay out of the log.
Untracked::Untracked() { ++undo_state().untracked; }
Untracked::~Untracked() { --undo_state().untracked; }

bool redo_enabled() { return undo_state().redo_enabled; }

// Two equal readings mean that no mark was set and no undo completed in between; deleting marks
// does not alter the number.
unsigned long step_serial() { return undo_state().step_serial; }

// Returns a copy, and an unknown id gives an empty result without a journal event.
std::optional<MarkDetail> mark_detail(int id) {
    Mark* m = live_mark(id);
    if (m == nullptr) return std::nullopt;
    return MarkDetail{m->service, m->data, m->importance, m->recyclable};
}

// A snapshot, oldest first, which later changes to the mark list do not touch.
std::vector<MarkInfo> marks() {
    std::vector<MarkInfo> out;
    for (auto& m : undo_state().marks) out.push_back({m.id, m.visibility, m.name});
    return out;
}

std::size_t logged_changes() { return undo_state().log.size(); }

// The numbers count marks beyond the baseline, and a later call replaces the earlier expectation.
void expect_marks_left(std::size_t invisible, std::size_t visible) {
    undo_state().expected_left = std::make_pair(invisible, visible);
}

}  // namespace hx::undo
