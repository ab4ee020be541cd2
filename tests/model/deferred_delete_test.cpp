// Deferred deletion: objects and entities logged for deletion go at the next
// delete-update, undoably; logging twice logs once.
#include <gmock/gmock.h>

#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxentity/entity.h"
#include "hxmodel/ffu_list.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class DeferredDeleteTest : public HostTest {};

TEST_F(DeferredDeleteTest, LoggedObjectsVanishAtTheFlushAndReturnAfterUndo) {
    FixturePart part("plate");
    const tag_t sheet = part.sheet(2);
    const tag_t point = hx::entity::create_point(part.tag(), {1, 2, 3});
    Norvik::OM::Set* section = OM_create_set();
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Through Curves");
    EXPECT_EQ(FFU_ja_log_object_to_delete(section), 0);
    EXPECT_EQ(FFU_ja_log_entity_to_delete(point), 0);
    EXPECT_EQ(UPDATE_log_entity_to_delete(sheet), 0);
    EXPECT_EQ(UPDATE_log_entity_to_delete(point), 0);  // once is enough
    EXPECT_TRUE(OM_valid_pointer(section)) << "nothing goes before the flush";
    ASSERT_EQ(UPDATE_do_delete_no_update(), 0);
    EXPECT_FALSE(OM_valid_pointer(section));
    EXPECT_EQ(hx::entity::find(point), nullptr);
    EXPECT_EQ(hx::entity::find(sheet), nullptr);
    EXPECT_TRUE(journal().contains_fields("model.deleted", {"3"}));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_TRUE(OM_valid_pointer(section));
    EXPECT_NE(hx::entity::find(point), nullptr);
    EXPECT_NE(hx::entity::find(sheet), nullptr);
    // The undo took the log back too: a flush now deletes nothing.
    journal().clear();
    UPDATE_do_delete_no_update();
    EXPECT_TRUE(OM_valid_pointer(section));
    EXPECT_EQ(journal().count("model.deleted"), 0u);
    UNDO_QJ_delete_mark(mark, nullptr);
    OM_delete_object(section);
}

// Undo takes back the logs made after its mark, one by one, and leaves the
// earlier ones (a drag logs its preview's objects at every event).
TEST_F(DeferredDeleteTest, UndoTakesBackOnlyTheLogsAfterItsMark) {
    FixturePart part("plate");
    const tag_t kept = hx::entity::create_point(part.tag(), {0, 0, 0});
    const tag_t first = hx::entity::create_point(part.tag(), {1, 0, 0});
    const tag_t second = hx::entity::create_point(part.tag(), {2, 0, 0});
    const int outer = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Law Surface");
    EXPECT_EQ(UPDATE_log_entity_to_delete(first), 0);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Drag");
    EXPECT_EQ(UPDATE_log_entity_to_delete(second), 0);
    EXPECT_EQ(UPDATE_log_entity_to_delete(first), 0);  // logged before the mark: stays after the undo
    EXPECT_EQ(UPDATE_log_entity_to_delete(kept), 0);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    ASSERT_EQ(UPDATE_do_delete_no_update(), 0);
    EXPECT_EQ(hx::entity::find(first), nullptr);
    EXPECT_NE(hx::entity::find(second), nullptr);
    EXPECT_NE(hx::entity::find(kept), nullptr);
    EXPECT_TRUE(journal().contains_fields("model.deleted", {"1"}));
    // Logged again after the flush, an object goes at the next one.
    EXPECT_EQ(UPDATE_log_entity_to_delete(second), 0);
    ASSERT_EQ(UPDATE_do_delete_no_update(), 0);
    EXPECT_EQ(hx::entity::find(second), nullptr);
    UNDO_QJ_undo_to_mark(outer, nullptr);
    EXPECT_NE(hx::entity::find(first), nullptr) << "the flushes are undone with their logs";
    EXPECT_NE(hx::entity::find(second), nullptr);
    ASSERT_EQ(UPDATE_do_delete_no_update(), 0);
    EXPECT_NE(hx::entity::find(first), nullptr) << "nothing is left logged";
    UNDO_QJ_delete_mark(outer, nullptr);
}

TEST_F(DeferredDeleteTest, TheUpdateFlushesTooAndGoneObjectsAreSkipped) {
    FixturePart part("plate");
    const tag_t point = hx::entity::create_point(part.tag(), {0, 0, 0});
    Norvik::OM::Set* set = OM_create_set();
    UPDATE_log_entity_to_delete(point);
    FFU_ja_log_object_to_delete(set);
    OM_delete_object(set);  // gone before the update
    EXPECT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(hx::entity::find(point), nullptr);
    EXPECT_EQ(UPDATE_log_entity_to_delete(NULL_TAG), UPDATE_ERR_NO_OBJECT);
    EXPECT_EQ(FFU_ja_log_object_to_delete(set), UPDATE_ERR_NO_OBJECT) << "a dead object has no tag";
}

}  // namespace
