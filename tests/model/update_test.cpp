// The model update as commands see it: the update list, the lock that makes
// an update wait, what an update in progress answers, and the edit-during-
// update options a command must put back.
#include <gmock/gmock.h>

#include <functional>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_protect.h"
#include "hxundo/undo.h"
#include "standin/host_state.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class UpdateTest : public HostTest {};

// Asked at every update, what the update answers about itself.
struct Observed {
    int updates = 0;
    bool in_progress = false;
    bool in_update = false;  // the edit commands' name of the question
    std::function<void()> during;  // what a command does inside the update
};
Observed& observed() {
    static Observed o;
    return o;
}
const hx::update::StepRegistrar observe{[] {
    ++observed().updates;
    observed().in_progress = UPDATE_is_update_in_progress();
    observed().in_update = UPDATE_is_in_update();
    if (observed().during) observed().during();
}};

TEST_F(UpdateTest, AnUpdateAskedWhileLockedRunsOnceAtUnlock) {
    observed() = {};
    FixturePart part("plate");
    const tag_t sheet = part.sheet(1);
    ASSERT_EQ(UPDATE_log_object_changed(sheet), 0);
    EXPECT_FALSE(UPDATE_is_list_empty());
    const int before = UPDATE_lock();
    EXPECT_EQ(before, 0);
    EXPECT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(UPDATE_do_update_no_message(), 0);
    EXPECT_EQ(observed().updates, 0) << "the update waits while locked";
    EXPECT_EQ(hx::update::deferred_updates(), 2);
    EXPECT_FALSE(UPDATE_is_list_empty());

    UPDATE_set_lock_state(before);
    EXPECT_EQ(observed().updates, 1);
    EXPECT_TRUE(observed().in_progress);
    EXPECT_TRUE(observed().in_update);
    EXPECT_FALSE(UPDATE_is_update_in_progress());
    EXPECT_FALSE(UPDATE_is_in_update());
    EXPECT_TRUE(UPDATE_is_list_empty());
    EXPECT_EQ(journal().count("model.updated"), 1u);
    EXPECT_TRUE(journal().contains_fields("update.deferred", {"2"}));
    // Nothing waits any more: unlocking again runs nothing.
    UPDATE_set_lock_state(UPDATE_lock());
    EXPECT_EQ(observed().updates, 1);
}

TEST_F(UpdateTest, TheListTakesObjectsOnAndOff) {
    FixturePart part("plate");
    const tag_t a = part.sheet(1), b = part.sheet(1), c = part.sheet(1);
    EXPECT_EQ(UPDATE_log_object_created(a), 0);
    EXPECT_EQ(UPDATE_log_object_changed(b), 0);
    EXPECT_EQ(UPDATE_log_entity_changed(c), 0);
    EXPECT_TRUE(journal().contains_fields("update.logged", {std::to_string(c), "changed"}));
    EXPECT_EQ(UPDATE_log_object_changed(NULL_TAG), UPDATE_ERR_NO_OBJECT);
    EXPECT_EQ(UPDATE_log_entity_changed(NULL_TAG), UPDATE_ERR_NO_OBJECT);
    EXPECT_TRUE(journal().contains_fields("update.logged", {std::to_string(a), "created"}));
    EXPECT_EQ(UPDATE_unlog_object(a, 0), 0);
    EXPECT_FALSE(UPDATE_is_object_logged(a));
    EXPECT_EQ(UPDATE_unlog_object(a, 0), 0) << "not on the list: nothing to do";
    EXPECT_TRUE(UPDATE_is_object_logged(b));
    EXPECT_EQ(UPDATE_check_empty_list(), 0);
    EXPECT_TRUE(UPDATE_is_list_empty());
    EXPECT_TRUE(journal().contains_fields("model.updated", {"2"}));
}

TEST_F(UpdateTest, AProgrammedUpdateFailureThrowsAndLeavesTheList) {
    FixturePart part("plate");
    const tag_t sheet = part.sheet(1);
    UPDATE_log_object_to_update(sheet);
    hx::program("UPDATE_do_update").throws(670024);
    try {
        UPDATE_do_update();
        FAIL() << "the update should have thrown";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 670024);
    }
    EXPECT_TRUE(UPDATE_is_object_logged(sheet));
    EXPECT_FALSE(UPDATE_is_update_in_progress());
}

TEST_F(UpdateTest, EduOptionsLeftChangedAreReported) {
    const int previous = UPDATE_disable_edu_options(7680);
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(UPDATE_disable_edu_options(0x3000), 7680);
    UPDATE_set_def_edu_option(1);
    EXPECT_EQ(UPDATE_ask_def_edu_option(), 1);
    EXPECT_THAT(hx::check_balance(), testing::Contains(testing::HasSubstr("disabled edu options 12288, was 0")));
    EXPECT_THAT(hx::check_balance(), testing::Contains(testing::HasSubstr("default edu option 1, was 0")));
    UPDATE_disable_edu_options(previous);
    UPDATE_set_def_edu_option(0);
    EXPECT_THAT(hx::check_balance(), testing::IsEmpty());
}

// The answer is the options disabled before: a failure cannot answer a code
// a caller would put back as options, so it raises and changes nothing.
TEST_F(UpdateTest, AFailingEduOptionsChangeRaisesAndKeepsTheOptions) {
    ASSERT_EQ(UPDATE_disable_edu_options(7680), 0);
    hx::fail_nth_call("UPDATE_disable_edu_options", 1, 1);
    EXPECT_THROW(UPDATE_disable_edu_options(0x3000), Norvik::Error::Exception);
    EXPECT_EQ(UPDATE_disable_edu_options(0), 7680);
}

// Outside an update a command's logged deletions go at once (undoably);
// inside one they wait for the update's own deletion step.
TEST_F(UpdateTest, DeletionsGoAtOnceUnlessAnUpdateRuns) {
    observed() = {};
    FixturePart part("plate");
    const tag_t now = part.sheet(1), later = part.sheet(1);
    const int mark = UNDO_QJ_set_mark(1, "Delete");
    ASSERT_EQ(UPDATE_log_entity_to_delete(now), 0);
    EXPECT_EQ(UPDATE_do_delete_if_no_update(), 0);
    EXPECT_EQ(hx::entity::find(now), nullptr);
    UNDO_QJ_undo_to_mark(mark, "Delete");
    EXPECT_NE(hx::entity::find(now), nullptr);

    bool kept_inside = false;
    observed().during = [&] {
        observed().during = nullptr;
        UPDATE_log_entity_to_delete(later);
        UPDATE_do_delete_if_no_update();
        kept_inside = hx::entity::find(later) != nullptr;
    };
    UPDATE_log_object_changed(later);
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_TRUE(kept_inside);
    UNDO_QJ_undo_to_mark(mark, "Delete");
    UPDATE_do_delete_if_no_update();  // nothing is logged after the undo
    EXPECT_NE(hx::entity::find(later), nullptr);
    UNDO_QJ_delete_mark(mark, "Delete");
}

TEST_F(UpdateTest, AProtectedUpdateMarkLeftSoIsReported) {
    EXPECT_EQ(UPDATE_protect_undo_mark(true), 0);
    EXPECT_TRUE(UPDATE_is_undo_mark_protected());
    EXPECT_THAT(hx::check_balance(), testing::Contains(testing::HasSubstr("undo mark is still protected")));
    EXPECT_EQ(UPDATE_protect_undo_mark(false), 0);
    EXPECT_FALSE(UPDATE_is_undo_mark_protected());
    EXPECT_THAT(hx::check_balance(), testing::IsEmpty());
}

}  // namespace
