// Reference hand-over as the surface commands use it: references of the
// faces a command replaces follow to the faces it made, every pair in one
// recorded call, and an undo takes the hand-over back.
#include "hxentity/entity.h"
#include "hxpartdoc/ao.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The two faces of one sheet handed over to the three faces of another.
class ReferenceHandOverTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        old_faces_ = hx::entity::find(part_.sheet(2))->faces;
        new_faces_ = hx::entity::find(part_.sheet(3))->faces;
    }

    FixturePart part_{"plate"};
    std::vector<tag_t> old_faces_;
    std::vector<tag_t> new_faces_;
};

TEST_F(ReferenceHandOverTest, AllPairsGoInOneRecordedCallAndUndoTakesThemBack) {
    const int mark = UNDO_QJ_set_mark(1, "Hand Over");
    ASSERT_EQ(AO_replace_multi_references(2, old_faces_.data(), 3, new_faces_.data()), 0);

    const auto calls = journal().named("AO_replace_multi_references");
    ASSERT_EQ(calls.size(), 1u);
    const auto list = [](const std::vector<tag_t>& tags) {
        std::string text;
        for (tag_t t : tags) text += (text.empty() ? "" : ", ") + std::to_string(t);
        return "[" + text + "]";
    };
    EXPECT_EQ(calls[0].args(), "2, " + list(old_faces_) + ", 3, " + list(new_faces_));
    for (tag_t old_face : old_faces_) EXPECT_EQ(hx::ao::replacement_of(old_face), new_faces_);

    // A single hand-over of a face handed over already replaces the first.
    ASSERT_EQ(AO_replace_reference(old_faces_[0], new_faces_[2]), 0);
    EXPECT_EQ(hx::ao::replacement_of(old_faces_[0]), std::vector<tag_t>{new_faces_[2]});

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, "Hand Over"), 0);
    for (tag_t old_face : old_faces_) EXPECT_TRUE(hx::ao::replacement_of(old_face).empty());
    UNDO_QJ_delete_mark(mark, "Hand Over");
}

TEST_F(ReferenceHandOverTest, BadListsHandNothingOver) {
    struct Case {
        const char* what;
        int old_count;
        const tag_t* old_objects;
        int new_count;
        const tag_t* new_objects;
        int answer;
    };
    const Case cases[] = {
        {"a negative count", -1, old_faces_.data(), 1, new_faces_.data(), AO_ERR_BAD_ARGUMENT},
        {"no old objects for a count", 2, nullptr, 1, new_faces_.data(), AO_ERR_BAD_ARGUMENT},
        {"no new objects for a count", 2, old_faces_.data(), 1, nullptr, AO_ERR_BAD_ARGUMENT},
        {"no new objects at all: the references stay", 2, old_faces_.data(), 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AO_replace_multi_references(c.old_count, c.old_objects, c.new_count, c.new_objects), c.answer);
        for (tag_t old_face : old_faces_) EXPECT_TRUE(hx::ao::replacement_of(old_face).empty());
    }
}

}  // namespace
