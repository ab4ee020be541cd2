// The host's further undo calls over the one mark list: extended and session
// marks, the misc undo callbacks every undo runs, the host callback lists,
// the Undo button's refusals, kernel partitions and the kernel failure log.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdisplay/direction_arrows.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmerr.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"
#include "hxundo/undo_keld.h"
#include "hxundo/undo_log.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

// A piece of host state that logs its changes as every stateful service does.
struct LoggedValue {
    // Starting at 0 gives the tests their baseline: a rollback past the first set must bring 0
    // back.
    int value = 0;
    // The old value is read before it is overwritten and captured by copy, so every change carries
    // its own way back. From 0, set(7) logs "put 0 back" and a following set(8) logs "put 7 back".
    // The closure also holds this, so the object must stay at its address for as long as the
    // change can still be undone.
    void set(int v) {
        int old = value;
        value = v;
        hx::undo::log_change("value", [this, old] { value = old; });
    }
};

// What the misc undo callbacks heard: kind, mark and the value at that time.
struct Heard {
    // A pointer rather than a copy, so that a callback reads the value as it stands at the moment
    // it runs. It must be filled in before an undo can reach hear, which dereferences it
    // unchecked.
    const LoggedValue* value = nullptr;
    std::vector<std::string> calls;
};

// The callback receives only the mark and the client data, not its own kind, so the kind is baked
// in as a template argument. hear<2> and hear<3> can then share one Heard, and the order of its
// entries shows which ran first. With mark 12 and value 7, hear<2> adds "2:12:7".
template <int Kind>
int hear(int mark, void* data) {
    auto* h = static_cast<Heard*>(data);
    h->calls.push_back(std::to_string(Kind) + ":" + std::to_string(mark) + ":" + std::to_string(h->value->value));
    // Zero is the only answer given here, so these tests don't show what an undo does when a
    // callback returns something else.
    return 0;
}

class UndoExtrasTest : public HostTest {};

// Every way the host undoes: kind 2 hears the mark before the rollback (the
// changed value), kind 3 after it (the value back), once each.
TEST_F(UndoExtrasTest, EveryUndoRunsTheMiscCallbacksAroundItsRollback) {
    // The mark is passed by reference because cmtemp and CM_temp_with_display take the address of
    // the mark word; the other entries only read it or ignore it.
    struct Case {
        const char* name;
        std::function<int(int& mark)> undo;
    };
    // Each entry must return 0 on success. The button's entry is given no mark and has to find "M"
    // by itself, although that mark is invisible; its UndoRefusal is cast so that it can be
    // compared with 0 like the status codes.
    const Case cases[] = {
        {"UNDO_QJ_undo_to_mark", [](int& m) { return UNDO_QJ_undo_to_mark(m, nullptr); }},
        {"UNDO_QJ_undo_to_mark_no_status", [](int& m) { return UNDO_QJ_undo_to_mark_no_status(m, nullptr); }},
        {"CMERR_undo_to_mark", [](int& m) { return CMERR_undo_to_mark(m); }},
        {"JA_SESSION_undo_to_mark", [](int& m) { return JA_SESSION_undo_to_mark(m, nullptr); }},
        {"JA_SESSION_undo_to_mark_with_status", [](int& m) { return JA_SESSION_undo_to_mark_with_status(m, "M"); }},
        {"JAX_SESSION_undo_to_mark", [](int& m) { return JAX_SESSION_undo_to_mark(m, nullptr); }},
        {"cmtemp with the mark", [](int& m) { return cmtemp(&m); }},
        {"CM_temp_with_display with the mark", [](int& m) { return CM_temp_with_display(&m); }},
        {"Undo button", [](int&) { return static_cast<int>(hx::undo::press_undo_button()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedValue v;
        Heard heard{&v, {}};
        int before = 0, after = 0;
        // Registered with -2 in place of a mark id, because the mark doesn't exist yet. The
        // callback must still hear the mark set below.
        ASSERT_EQ(UNDO_QJ_register_misc_cb(2, -2, 2, &hear<2>, &heard, &before), 0);
        ASSERT_EQ(UNDO_QJ_register_misc_cb(3, -2, 2, &hear<3>, &heard, &after), 0);
        int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "M");
        // Gives the rollback something to change, so that "before" and "after" can be told apart:
        // 7 while the change stands, 0 once it is undone.
        v.set(7);
        EXPECT_EQ(c.undo(mark), 0);
        EXPECT_EQ(v.value, 0);
        const std::string m = std::to_string(mark);
        EXPECT_THAT(heard.calls, ElementsAre("2:" + m + ":7", "3:" + m + ":0"));
        EXPECT_EQ(UNDO_QJ_unregister_misc_cb(before), 0);
        EXPECT_EQ(UNDO_QJ_unregister_misc_cb(after), 0);
        // A new change and an empty call list make the second undo a real one whose silence can be
        // checked.
        v.set(8);
        heard.calls.clear();
        // The ways of undoing differ in whether the mark survives: the button takes it away, while
        // cmtemp leaves it for the next pass. Only a surviving mark can be undone to again, and it
        // is then deleted so that the next case starts without it.
        if (UNDO_QJ_ask_mark_exist(mark, nullptr)) {
            EXPECT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
            EXPECT_TRUE(heard.calls.empty()) << "nothing hears an undo after unregistering";
            UNDO_QJ_delete_mark(mark, nullptr);
        }
    }
}

// The inner mark is undone first, while both marks are still there. The value is never set in this
// test, so the one call that is heard ends in ":0".
TEST_F(UndoExtrasTest, AMiscCallbackForOneMarkHearsOnlyThatMark) {
    LoggedValue v;
    Heard heard{&v, {}};
    const int outer = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Outer");
    const int inner = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Inner");
    int id = 0;
    // Passing a mark's id where the other tests pass -2 narrows the registration to that mark.
    ASSERT_EQ(UNDO_QJ_register_misc_cb(3, outer, 2, &hear<3>, &heard, &id), 0);
    UNDO_QJ_undo_to_mark(inner, nullptr);
    EXPECT_TRUE(heard.calls.empty());
    UNDO_QJ_undo_to_mark(outer, nullptr);
    EXPECT_THAT(heard.calls, ElementsAre("3:" + std::to_string(outer) + ":0"));
    UNDO_QJ_unregister_misc_cb(id);
    // Deletes the outer mark itself along with anything set after it, so no separate call is
    // needed for the inner one.
    UNDO_QJ_delete_to_mark(outer, nullptr);
}

TEST_F(UndoExtrasTest, MiscCallbackRegistrationsAreCheckedAndBalanced) {
    // No value is attached, which is fine only because this test runs no undo while hear<2> is
    // registered.
    Heard heard;
    // Starting at -1 proves that the refused call below writes 0 to the id instead of leaving it
    // alone.
    int id = -1;
    EXPECT_EQ(UNDO_QJ_register_misc_cb(4, -2, 2, &hear<2>, &heard, &id), UNDO_QJ_ERR_BAD_ARGUMENT);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(UNDO_QJ_register_misc_cb(2, -2, 2, nullptr, &heard, &id), UNDO_QJ_ERR_BAD_ARGUMENT);
    EXPECT_EQ(UNDO_QJ_register_misc_cb(2, -2, 2, &hear<2>, &heard, nullptr), UNDO_QJ_ERR_BAD_ARGUMENT);
    EXPECT_EQ(UNDO_QJ_unregister_misc_cb(12345), UNDO_QJ_ERR_BAD_ARGUMENT);
    // The one accepted registration here. It is left in place across the balance check, which must
    // then report exactly one entry.
    ASSERT_EQ(UNDO_QJ_register_misc_cb(2, -2, 0, &hear<2>, &heard, &id), 0);
    EXPECT_THAT(hx::check_balance(), ElementsAre(::testing::HasSubstr("1 misc undo callback(s) not unregistered")));
    EXPECT_EQ(UNDO_QJ_unregister_misc_cb(id), 0);
    EXPECT_EQ(UNDO_QJ_unregister_misc_cb(id), UNDO_QJ_ERR_BAD_ARGUMENT) << "an id names one registration once";
}

// The builder layer's marks are the same marks: set, undone, made invisible,
// found as the newest visible one and deleted like UNDO_QJ_ marks.
TEST_F(UndoExtrasTest, SessionMarksUndoLikeTheOtherMarks) {
    // Both families have the same signatures, so plain function pointers let one test body run
    // against either.
    struct Twin {
        const char* name;
        int (*set)(int, const char*, int*);
        int (*undo)(int, const char*);
        int (*newest)();
        int (*visibility)(int, const char*, int);
        int (*delete_up_to)(int, const char*, logical);
        int (*delete_one)(int, const char*);
    };
    const Twin twins[] = {
        {"JA_SESSION", JA_SESSION_set_undo_mark, JA_SESSION_undo_to_mark, JA_SESSION_get_newest_visible_undo_mark,
         JA_SESSION_set_undo_mark_visibility, JA_SESSION_delete_undo_marks_up_to_mark, JA_SESSION_delete_undo_mark},
        {"JAX_SESSION", JAX_SESSION_set_undo_mark, JAX_SESSION_undo_to_mark, JAX_SESSION_get_newest_visible_undo_mark,
         JAX_SESSION_set_undo_mark_visibility, JAX_SESSION_delete_undo_marks_up_to_mark, JAX_SESSION_delete_undo_mark},
    };
    for (const Twin& t : twins) {
        SCOPED_TRACE(t.name);
        LoggedValue v;
        int hole = 0, step = 0;
        ASSERT_EQ(t.set(1, "Hole", &hole), 0);
        // The value differs at the two marks, so the result tells which mark an undo went back to:
        // 0 at "Hole", 1 at "Step", and 2 after the last change.
        v.set(1);
        ASSERT_EQ(t.set(1, "Step", &step), 0);
        v.set(2);
        EXPECT_EQ(t.newest(), step);
        // Going back to "Step" reverts only the change from 1 to 2. The mark itself stays, which
        // is why it can still be named in the delete call that follows.
        EXPECT_EQ(t.undo(step, nullptr), 0);
        EXPECT_EQ(v.value, 1);
        // The named mark goes too: "Step" was the newest visible mark before this call, and "Hole"
        // is afterwards.
        EXPECT_EQ(t.delete_up_to(step, nullptr, false), 0);
        EXPECT_EQ(t.newest(), hole);
        EXPECT_EQ(t.visibility(hole, nullptr, 0), 0);
        EXPECT_EQ(t.newest(), 0) << "an invisible mark is no visible one";
        EXPECT_EQ(UNDO_QJ_undo_to_mark(hole, nullptr), 0) << "an UNDO_QJ_ call reaches a session mark";
        EXPECT_EQ(v.value, 0);
        EXPECT_EQ(t.delete_one(hole, nullptr), 0);
        EXPECT_TRUE(hx::undo::marks().empty());
        // With no place to return the mark, the call is refused, since the caller could never name
        // the mark it had set.
        EXPECT_EQ(t.set(1, "No place", nullptr), UNDO_QJ_ERR_BAD_ARGUMENT);
    }
}

// Mark 0, a deleted mark and one undone past: each call refuses with
// UNDO_QJ_ERR_NO_MARK, says so in the journal and changes nothing.
TEST_F(UndoExtrasTest, AMarkThatIsNotThereChangesNothing) {
    // The mark names are passed as null, so the number alone has to identify the mark. The
    // remaining arguments are plain fillers, as each call should stop at the unknown mark.
    const std::vector<std::pair<const char*, std::function<int(int)>>> calls = {
        {"UNDO_QJ_undo_to_mark", [](int m) { return UNDO_QJ_undo_to_mark(m, nullptr); }},
        {"UNDO_QJ_undo_to_mark_no_status", [](int m) { return UNDO_QJ_undo_to_mark_no_status(m, nullptr); }},
        {"UNDO_QJ_delete_mark", [](int m) { return UNDO_QJ_delete_mark(m, nullptr); }},
        {"UNDO_QJ_delete_to_mark", [](int m) { return UNDO_QJ_delete_to_mark(m, nullptr); }},
        {"UNDO_QJ_set_extended_data", [](int m) { return UNDO_QJ_set_extended_data(m, 2, nullptr); }},
        {"UNDO_QJ_set_mark_importance", [](int m) { return UNDO_QJ_set_mark_importance(m, nullptr, nullptr); }},
        {"UNDO_QJ_restore_mark_importance", [](int m) { return UNDO_QJ_restore_mark_importance(m, nullptr, false); }},
        {"UNDO_QJ_set_mark_recyclable", [](int m) { return UNDO_QJ_set_mark_recyclable(m, nullptr, false); }},
        {"JA_SESSION_undo_to_mark", [](int m) { return JA_SESSION_undo_to_mark(m, nullptr); }},
        {"JA_SESSION_delete_undo_mark", [](int m) { return JA_SESSION_delete_undo_mark(m, nullptr); }},
        {"JAX_SESSION_set_undo_mark_visibility", [](int m) { return JAX_SESSION_set_undo_mark_visibility(m, nullptr, 1); }},
        {"CMERR_undo_to_mark", [](int m) { return CMERR_undo_to_mark(m); }},
    };
    LoggedValue v;
    // The one live mark. It must be the only entry in the list after each refused call, so a call
    // that wrongly fell back to another mark would show up.
    const int kept = UNDO_QJ_set_mark(UNDO_QJ_visible, "Kept");
    const int gone = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Gone");
    UNDO_QJ_delete_mark(gone, nullptr);
    // Set after the kept mark, so an undo that took that mark by mistake would turn 5 back into 0.
    v.set(5);
    // Twelve calls with two marks each make 24 runs, all against the same value and the same kept
    // mark.
    for (const auto& [name, call] : calls)
        for (int mark : {0, gone}) {
            SCOPED_TRACE(std::string(name) + " with mark " + std::to_string(mark));
            // Cleared for each run, so that the "mark.unknown" entry found below comes from this
            // call and not from an earlier one.
            journal().clear();
            EXPECT_EQ(call(mark), UNDO_QJ_ERR_NO_MARK);
            EXPECT_EQ(v.value, 5);
            EXPECT_TRUE(journal().contains_fields("mark.unknown", {std::to_string(mark)}));
            EXPECT_EQ(journal().count("mark.undone"), 0u);
            ASSERT_EQ(hx::undo::marks().size(), 1u);
            EXPECT_EQ(hx::undo::marks()[0].id, kept);
        }
    // Runs the logged change while v is still alive, since its closure points at v.
    UNDO_QJ_undo_to_mark(kept, nullptr);
    UNDO_QJ_delete_mark(kept, nullptr);
}

TEST_F(UndoExtrasTest, ExtendedMarksCarryTheirServiceNameAndState) {
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int status = -1;
    // The first argument is the visibility, as in UNDO_QJ_set_mark: this mark is invisible and the
    // session mark below, set with 1, is visible.
    int step = UNDO_QJ_set_mark_extended(0, "R-Odid", 2, nullptr, &status);
    ASSERT_NE(step, 0);
    EXPECT_EQ(status, 0);
    int session = UNDO_QJ_set_mark(1, "Studio Spline", &status);
    EXPECT_EQ(status, 0);
    const char* name = nullptr;
    EXPECT_EQ(UNDO_QJ_ask_mark_name(step, &name), 0);
    EXPECT_STREQ(name, "R-Odid");
    int data = 0;
    // The mark keeps the pointer it is given, not a copy of the int, so the data has to outlive
    // its use through the mark.
    EXPECT_EQ(UNDO_QJ_set_extended_data(step, 0, &data), 0);
    EXPECT_EQ(hx::undo::mark_detail(step)->service, 0);
    EXPECT_EQ(hx::undo::mark_detail(step)->data, &data);
    // Importance nests, and each set tells whether the mark was important
    // before it; recyclability is kept.
    logical was_important = true;
    // Importance is a count. The first set takes it from 0 to 1 and reports false, the second from
    // 1 to 2 and reports true, and the one restore brings it down to 1, so the mark is still
    // important.
    EXPECT_EQ(UNDO_QJ_set_mark_importance(session, nullptr, &was_important), 0);
    EXPECT_FALSE(was_important);
    EXPECT_EQ(UNDO_QJ_set_mark_importance(session, nullptr, &was_important), 0);
    EXPECT_TRUE(was_important);
    UNDO_QJ_restore_mark_importance(session, "Studio Spline", false);
    EXPECT_EQ(hx::undo::mark_detail(session)->importance, 1);
    UNDO_QJ_set_mark_recyclable(session, nullptr, false);
    EXPECT_FALSE(hx::undo::mark_detail(session)->recyclable);
    // The newest visible and the newest of either visibility.
    int found = -1;
    EXPECT_EQ(UNDO_QJ_ask_next_vis_mark(&found), 0);
    EXPECT_EQ(found, session);
    // A newer but invisible mark separates the two questions: the newest visible mark was the
    // session mark, while the newest of either kind is now this one.
    const int last = UNDO_QJ_set_mark_extended(0, "R-Odid", 2, nullptr, &status);
    EXPECT_EQ(UNDO_QJ_ask_latest_mark(&found), 0);
    EXPECT_EQ(found, last);
    // The list of marks by visibility, oldest first.
    struct ListCase {
        // 0 selects the invisible marks, 1 the visible ones and 2 both; the call below with 3 is
        // refused.
        int which;
        std::vector<int> ids;
    };
    for (const ListCase& c : {ListCase{0, {step, last}}, ListCase{1, {session}}, ListCase{2, {step, session, last}}}) {
        SCOPED_TRACE(c.which);
        UNDO_QJ_mark_pair_t* pairs = nullptr;
        int count = -1;
        ASSERT_EQ(UNDO_QJ_ask_mark_list(c.which, &pairs, &count), 0);
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(pairs[i].mark);
        EXPECT_EQ(ids, c.ids);
        // The caller owns the returned array and releases it with SM_free, once for each
        // successful call.
        SM_free(pairs);
    }
    UNDO_QJ_mark_pair_t* pairs = nullptr;
    int count = 0;
    EXPECT_EQ(UNDO_QJ_ask_mark_list(3, &pairs, &count), UNDO_QJ_ERR_BAD_ARGUMENT);
    // Removes the oldest mark and the two set after it, which leaves no mark for the queries
    // below.
    UNDO_QJ_delete_to_mark(step, nullptr);
    // A failed query also resets its output: found held the last mark's id and name a valid
    // string, and they become 0 and null, so no stale answer is left behind.
    EXPECT_EQ(UNDO_QJ_ask_next_vis_mark(&found), UNDO_QJ_ERR_NO_MARK);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(UNDO_QJ_ask_mark_name(step, &name), UNDO_QJ_ERR_NO_MARK);
    EXPECT_EQ(name, nullptr);
}

// The word's content picks the action. At 0, cmtemp sets a mark and stores its id in the word;
// otherwise it undoes to the mark stored there and keeps it. A command can therefore make the same
// call at the start of every pass.
TEST_F(UndoExtrasTest, ModelingUndoAndTheTemporaryMarkWord) {
    LoggedValue v;
    int pass = 0;
    ASSERT_EQ(cmtemp(&pass), 0);
    ASSERT_NE(pass, 0);
    v.set(3);
    EXPECT_EQ(cmtemp(&pass), 0) << "a set word takes the model back";
    EXPECT_EQ(v.value, 0);
    EXPECT_TRUE(UNDO_QJ_ask_mark_exist(pass, nullptr)) << "the mark stays for the next pass";
    v.set(4);
    // cmundo takes no mark: it goes back to the newest one and removes it, unlike cmtemp. The
    // second call finds nothing left and is refused.
    EXPECT_EQ(cmundo(), 0);
    EXPECT_EQ(v.value, 0);
    EXPECT_FALSE(UNDO_QJ_ask_mark_exist(pass, nullptr));
    EXPECT_EQ(cmundo(), UNDO_QJ_ERR_NO_MARK);
    EXPECT_EQ(cmtemp(nullptr), UNDO_QJ_ERR_BAD_ARGUMENT);
}

// The temporary mark word of a command that previewed its result: the
// rollback also takes away what the preview drew.
TEST_F(UndoExtrasTest, TheTemporaryMarkWordWithDisplayRefreshesAfterItsRollback) {
    LoggedValue v;
    int pass = 0;
    ASSERT_EQ(CM_temp_with_display(&pass), 0);
    ASSERT_NE(pass, 0);
    v.set(5);
    const double at[3] = {0, 0, 0}, along[3] = {0, 0, 1};
    // Puts one arrow on display. It is not part of v, so its disappearance below shows that the
    // call clears the display as well as rolling back the value.
    ASSERT_EQ(b601(at, along), 0);
    ASSERT_EQ(hx::arrows::shown_count(), 1u);
    EXPECT_EQ(CM_temp_with_display(&pass), 0);
    EXPECT_EQ(v.value, 0);
    EXPECT_EQ(hx::arrows::shown_count(), 0u);
    // The order matters: a refresh before the rollback would redraw the state that is about to be
    // undone.
    EXPECT_TRUE(journal().has_subsequence({"mark.undone", "DSS_REFRSH_refresh_display"}));
    EXPECT_TRUE(UNDO_QJ_ask_mark_exist(pass, nullptr)) << "the mark stays for the next pass";

    // A word naming no live mark, or none at all, changes nothing.
    v.set(6);
    // The word still holds the deleted mark's id. Being nonzero, it is taken as a mark to go back
    // to, so the call is refused instead of setting a new mark.
    UNDO_QJ_delete_mark(pass, nullptr);
    EXPECT_EQ(CM_temp_with_display(&pass), UNDO_QJ_ERR_NO_MARK);
    EXPECT_EQ(CM_temp_with_display(nullptr), UNDO_QJ_ERR_BAD_ARGUMENT);
    EXPECT_EQ(v.value, 6);
}

// The host callback lists: functions added for a reason run with the call
// data and their client data; a function may remove itself while it runs.
TEST_F(UndoExtrasTest, HostCallbackListsRunTheirFunctionsUntilRemoved) {
    // The handle travels with the client data because a function that removes itself needs it, and
    // it is known only after the function has been added.
    struct Log {
        std::vector<std::string> calls;
        int handle = 0;
    };
    const int reason = hx::register_callback_reason("weights invalidated");
    Log first, second;
    // Neither lambda captures anything, which lets them convert to plain function pointers; their
    // state comes in through the client pointer.
    auto note = [](void* call_data, void* client) {
        static_cast<Log*>(client)->calls.push_back(std::to_string(*static_cast<int*>(call_data)));
    };
    auto once = [](void* call_data, void* client) {
        auto* log = static_cast<Log*>(client);
        log->calls.push_back(std::to_string(*static_cast<int*>(call_data)));
        // Removes the entry that is running at this moment. The list must cope with that and still
        // reach the function after it in the same pass.
        CALLBACK_remove_function(log->handle);
    };
    // The handle is stored before the list is first called, so it is valid by the time the
    // function reads it.
    first.handle = CALLBACK_add_function(reason, once, &first);
    second.handle = CALLBACK_add_function(reason, note, &second);
    ASSERT_NE(first.handle, 0);
    ASSERT_NE(second.handle, 0);
    // The first pass gives 41 to both functions. By the second pass the first has removed itself,
    // so 42 reaches only the other.
    int member = 41;
    EXPECT_EQ(CALLBACK_call_list(reason, &member), 0);
    member = 42;
    EXPECT_EQ(CALLBACK_call_list(reason, &member), 0);
    EXPECT_THAT(first.calls, ElementsAre("41"));
    EXPECT_THAT(second.calls, ElementsAre("41", "42"));
    EXPECT_THAT(hx::check_balance(), ElementsAre(::testing::HasSubstr("1 host callback function(s) not removed")));
    EXPECT_EQ(CALLBACK_remove_function(second.handle), 0);
    EXPECT_EQ(CALLBACK_remove_function(second.handle), CALLBACK_ERR_BAD_HANDLE);
    // Adding reports failure as handle 0 and not as an error code, whereas calling a list with an
    // unknown reason returns CALLBACK_ERR_BAD_HANDLE.
    EXPECT_EQ(CALLBACK_add_function(reason + 1000, note, &first), 0) << "an unknown reason";
    EXPECT_EQ(CALLBACK_add_function(reason, nullptr, &first), 0);
    EXPECT_EQ(CALLBACK_call_list(reason + 1000, &member), CALLBACK_ERR_BAD_HANDLE);
}

// The user's Undo: refused while the button is locked, while a step engine
// that does not allow undo runs, or with no mark; otherwise the newest mark
// goes and the post-user-undo list hears which.
TEST_F(UndoExtrasTest, TheUndoButtonRefusesOrTellsThePostUndoListeners) {
    using hx::undo::UndoRefusal;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        UndoRefusal refusal;
    };
    const Case cases[] = {
        {"unlocked", [] {}, UndoRefusal::none},
        {"locked", [] { lock_undo_button(); }, UndoRefusal::locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared anew for each case, as its address is the client data; the callback is removed
        // before the vector goes out of scope.
        std::vector<int> heard;
        const int handle = CALLBACK_add_function(
            QJUI_UNDO_ask_post_user_undo_reason(),
            [](void* mark, void* client) { static_cast<std::vector<int>*>(client)->push_back(*static_cast<int*>(mark)); },
            &heard);
        // Two visible marks show that the button takes the newest one: the listener must hear the
        // second, and only that mark is checked for removal.
        const int first = UNDO_QJ_set_mark(UNDO_QJ_visible, "First");
        const int second = UNDO_QJ_set_mark(UNDO_QJ_visible, "Second");
        c.arrange();
        EXPECT_EQ(hx::undo::press_undo_button(), c.refusal);
        if (c.refusal == UndoRefusal::none) {
            EXPECT_THAT(heard, ElementsAre(second));
            EXPECT_FALSE(UNDO_QJ_ask_mark_exist(second, nullptr));
        } else {
            EXPECT_TRUE(heard.empty());
            EXPECT_TRUE(UNDO_QJ_ask_mark_exist(second, nullptr));
        }
        // The lock must not outlast its case, or the presses below would meet it instead of the
        // refusals they expect.
        unlock_undo_button();
        CALLBACK_remove_function(handle);
        // Clears whatever the case left: only the first mark after a successful undo, both after a
        // refusal.
        UNDO_QJ_delete_to_mark(first, nullptr);
    }
    {
        const int m = UNDO_QJ_set_mark(UNDO_QJ_visible, "Step");
        // The refusal lasts as long as this object lives. The last press comes after the block has
        // ended and therefore reports no_mark, not not_allowed.
        hx::undo::UndoDisallowed no_undo;
        EXPECT_EQ(hx::undo::press_undo_button(), UndoRefusal::not_allowed);
        EXPECT_TRUE(UNDO_QJ_ask_mark_exist(m, nullptr));
        UNDO_QJ_delete_mark(m, nullptr);
    }
    EXPECT_EQ(hx::undo::press_undo_button(), UndoRefusal::no_mark);
}

TEST_F(UndoExtrasTest, KernelPartitionsGoBackWithUndoAndAreBalanced) {
    // Set before any partition is created, so that undoing to it has to take back all of them.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit a Copy");
    int copy = 0;
    ASSERT_EQ(UNDO_KELD_create_partition(&copy), 0);
    EXPECT_EQ(UNDO_KELD_set_current_partition(copy), 0);
    // A refused id leaves the current partition as it was, which the next line confirms.
    EXPECT_EQ(UNDO_KELD_set_current_partition(copy + 100), UNDO_KELD_ERR_BAD_PARTITION);
    EXPECT_EQ(UNDO_KELD_ask_current_partition(), copy);
    // The mark is still open on purpose, so "undo marks" is named to keep it out of the report and
    // leave the partition as the only entry.
    EXPECT_THAT(hx::check_balance({"undo marks"}), ElementsAre(::testing::HasSubstr("kernel partition")));
    // The default partition for a preview, then back.
    const int previous = UNDO_KELD_set_default_partition();
    EXPECT_EQ(previous, copy);
    EXPECT_EQ(UNDO_KELD_ask_current_partition(), UNDO_KELD_DEFAULT_PARTITION);
    UNDO_KELD_set_current_partition(previous);
    // Unlike UNDO_KELD_create_partition, this returns the id directly, and the new partition is
    // already the current one without a separate call.
    const int opened = UNDO_KELD_cre_partition();
    EXPECT_EQ(UNDO_KELD_ask_current_partition(), opened);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    // The current partition no longer exists after the rollback, so the default one takes its
    // place.
    EXPECT_EQ(UNDO_KELD_ask_current_partition(), UNDO_KELD_DEFAULT_PARTITION);
    EXPECT_EQ(UNDO_KELD_set_current_partition(opened), UNDO_KELD_ERR_BAD_PARTITION) << "undo took the partition back";
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(UndoExtrasTest, TheJournalStateIsWhatATestPrograms) {
    EXPECT_EQ(JAM_get_journal_state(), JournalState(false, false, false));
    // The programmed number is read as bits, one for each flag: 1 sets only the first, and 6,
    // which is 4 + 2, sets the other two.
    hx::program("JAM_get_journal_state").returns(1);
    EXPECT_EQ(JAM_get_journal_state(), JournalState(true, false, false));
    hx::program("JAM_get_journal_state").returns(6);
    EXPECT_EQ(JAM_get_journal_state(), JournalState(false, true, true));
}

TEST_F(UndoExtrasTest, TheLastKernelFailureIsKeptUntilTheLogsAreCleared) {
    EXPECT_FALSE(CMERR_is_keld_failure(7));
    const tag_t faces[] = {101, 102};
    // Records code 914, state 0, detail 3 and two entities. The query below returns all of these
    // but the detail, which is read from the failure log instead.
    ASSERT_EQ(CMERR_set_keld_failure_reason(914, 0, 3, 2, faces), 0);
    EXPECT_TRUE(CMERR_is_keld_failure(7));
    int code = 0, state = -1, count = 0;
    tag_t* entities = nullptr;
    ASSERT_EQ(CMERR_ask_keld_failure_reason(&code, &state, &count, &entities), 0);
    EXPECT_EQ(code, 914);
    EXPECT_EQ(state, 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(entities[0], 101u);
    EXPECT_EQ(entities[1], 102u);
    // The entities come back in an array the caller must free. The pointer dangles after this
    // until the later query overwrites it.
    SM_free(entities);
    EXPECT_EQ(hx::cmerr::failure_log().detail, 3);
    // A count of 2 without an array is contradictory, so the record is refused as a whole before
    // anything is stored.
    EXPECT_EQ(CMERR_set_keld_failure_reason(1, 0, 0, 2, nullptr), UNDO_QJ_ERR_BAD_ARGUMENT);
    EXPECT_EQ(hx::cmerr::failure_log().code, 914) << "a refused record keeps the last failure";
    // Switches edge logging on first, so that the 0 checked after the clearing is a real reset.
    CMERR_log_error_edge(1);
    CMERR_clear_error_logs();
    EXPECT_FALSE(CMERR_is_keld_failure(7));
    EXPECT_EQ(hx::cmerr::failure_log().log_edges, 0);
    // Asking with nothing recorded still succeeds. It answers with code 0, no entities and a null
    // array, so there is nothing to free.
    ASSERT_EQ(CMERR_ask_keld_failure_reason(&code, &state, &count, &entities), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(entities, nullptr);
}

}  // namespace
