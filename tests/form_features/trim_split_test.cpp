// Trim Body and Split Body: the once-per-load warning, the target checks
// (no target, promotions), the tool, repeated splits under "Split Body",
// a failed split taken back, and the Undo button unlocked at every end.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "form_features/trim_split.h"
#include "hxcore/error.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class SplitTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("blocks");
        first = part->solid(6);
        second = part->solid(6);
        tool_face = hx::entity::find(part->sheet(1))->faces[0];
    }
    std::size_t bodies() {
        std::size_t n = 0;
        tag_t e = NULL_TAG;
        while (ES_cycle_entities_by_subtype(part->tag(), ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_BODY, &e) == 0 &&
               e != NULL_TAG)
            ++n;
        return n;
    }
    std::size_t messages_with(const std::string& line) {
        std::size_t n = 0;
        for (const auto& m : journal().named("message"))
            for (const auto& f : m.fields) n += f == line;
        return n;
    }
    hx::ScriptedUser& accept_warning() { return hx::user().answer(1); }

    std::optional<FixturePart> part;
    tag_t first = 0, second = 0, tool_face = 0;
};

TEST_F(SplitTest, SplitsRepeatUntilCancelAndWarnOnlyBeforeTheFirst) {
    const std::size_t before = bodies();
    accept_warning()
        .select({first})
        .answer(3)
        .select({tool_face})
        .answer(1)  // the information message
        .select({second})
        .answer(3)
        .select({tool_face})
        .answer(1)
        .answer(2);  // Cancel the next target choice
    UI_FEAT_split_menu();
    EXPECT_EQ(journal().count("split.done"), 2u);
    EXPECT_EQ(bodies(), before + 2);
    EXPECT_EQ(messages_with("This operation removes parameters from all involved bodies."), 1u);
    EXPECT_EQ(messages_with("Parameters have been deleted from resulting bodies"), 2u);
    EXPECT_EQ(journal().count("mark.set"), 4u);  // per split: the temporary mark and "Split Body"
    EXPECT_TRUE(undo_is_unlocked());

    // A later Split Body in the same load starts with the targets.
    hx::user().answer(2);
    UI_FEAT_split_menu();
    EXPECT_EQ(messages_with("This operation removes parameters from all involved bodies."), 1u);
}

TEST_F(SplitTest, DecliningTheWarningChangesNothingAndWarnsAgain) {
    hx::user().answer(3);
    UI_FEAT_split_menu();
    hx::user().answer(3);
    UI_FEAT_split_menu();
    EXPECT_EQ(messages_with("Do you want to continue?"), 2u);
    EXPECT_FALSE(journal().contains("selection"));
    EXPECT_FALSE(journal().contains("mark.set"));
}

// A promotion stops the choice at that body: the bodies chosen before it
// are unhighlighted, the code reported, no split runs, Undo unlocked.
TEST_F(SplitTest, APromotionStopsTheSplitAndUnlightsEarlierBodies) {
    hx::program_next("PROM_is_object_a_promotion").returns(0);
    hx::program_next("PROM_is_object_a_promotion").returns(1);
    accept_warning().select({first, second}).answer(3);
    UI_FEAT_split_menu();
    EXPECT_TRUE(journal().contains("CMERR_print_error", "1750016"));
    EXPECT_FALSE(journal().contains("ui_split_solid"));
    EXPECT_EQ(hx::highlight::count(first), 0);
    EXPECT_EQ(hx::highlight::count(second), 0);
    EXPECT_TRUE(undo_is_unlocked());
}

TEST_F(SplitTest, TheBaseBodyOfAPromotionIsRefusedWithItsCode) {
    hx::program("PROM_is_base_body_of_prom").returns(1);
    accept_warning().select({first}).answer(3);
    UI_FEAT_split_menu();
    EXPECT_TRUE(journal().contains("CMERR_print_error", "1750015"));
    EXPECT_TRUE(undo_is_unlocked());
}

TEST_F(SplitTest, APartWithoutBodiesReportsNoTarget) {
    hx::part::create_part("empty");
    hx::part::set_work_part(hx::part::find_part_by_name("empty"));
    accept_warning();
    UI_FEAT_split_menu();
    EXPECT_TRUE(journal().contains("CMERR_print_error", "670056"));
    EXPECT_TRUE(undo_is_unlocked());
}

// Backing out of the tool, or a tool that cannot be made, undoes the
// temporary mark and ends with Undo unlocked.
TEST_F(SplitTest, BackFromTheToolOrAToolFailureEndsClean) {
    accept_warning().select({first}).answer(3).answer(1);
    UI_FEAT_split_menu();
    EXPECT_TRUE(journal().contains("mark.undone", "create_menu for trim-split"));
    EXPECT_TRUE(undo_is_unlocked());

    hx::program("sel_ftn_select_with_menu_x").throws(1750030);
    hx::user().select({first}).answer(3).answer(1);
    UI_FEAT_split_menu();
    EXPECT_EQ(messages_with("Cannot create tool for trim"), 1u);
    EXPECT_TRUE(undo_is_unlocked());
    EXPECT_FALSE(journal().contains("ui_split_solid"));
}

// A failed split goes back: what the host made is gone, the code reported.
TEST_F(SplitTest, AFailedSplitIsTakenBackAndReported) {
    const std::size_t before = bodies();
    hx::program("ui_split_solid")
        .out("ui_split_solid", "error", 1750040)
        .does([this] { part->solid(1); });
    accept_warning().select({first}).answer(3).select({tool_face});
    UI_FEAT_split_menu();
    EXPECT_EQ(bodies(), before);
    EXPECT_TRUE(journal().contains("CMERR_print_error", "1750040"));
    EXPECT_FALSE(journal().contains("split.done"));
    EXPECT_TRUE(undo_is_unlocked());
}

TEST_F(SplitTest, TrimBodyStartsTheHostCommand) {
    hx::script_command("Norvik::ModlFeatureUI::TrimBody2", -2);
    UI_FEAT_trim_menu();
    EXPECT_TRUE(journal().contains("command.create", "Norvik::ModlFeatureUI::TrimBody2"));
    EXPECT_FALSE(journal().contains("message"));
}

// The target list holds the chosen bodies' kernel bodies in the order
// chosen; an append the host refuses leaves no gap for the next one (the
// choice counts what it appended instead of asking the list).
TEST_F(SplitTest, TheTargetListHoldsTheChosenBodiesInOrder) {
    const tag_t third = part->solid(6);
    const auto kernel = [](tag_t body) { return hx::entity::find(body)->kernel; };
    struct Case {
        const char* what;
        int refused_append;  // 0 for none
        std::vector<tag_t> listed;
    };
    const Case cases[] = {
        {"every append taken", 0, {kernel(second), kernel(first), kernel(third)}},
        {"the second append refused", 2, {kernel(second), kernel(third)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused_append) hx::fail_nth_call("KI_pttgli", c.refused_append, 1);
        hx::user().select({second}).select({first}).select({third}).answer(3);
        tag_t list = NULL_TAG;
        int error = -1;
        UI_FEAT__select_target_bodies(1, &list, &error);
        EXPECT_EQ(error, 0);
        ASSERT_NE(list, NULL_TAG);
        int count = 0;
        ASSERT_EQ(KI_colist(list, &count), 0);
        std::vector<tag_t> listed(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) KI_gtinli(list, i + 1, &listed[static_cast<std::size_t>(i)]);
        EXPECT_EQ(listed, c.listed);
        KI_delist(list);
        unlock_undo_button();  // the split's end lets go of the lock the picks took
    }
}

}  // namespace
