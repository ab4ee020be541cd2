// The Block dialog as the user drives it: each method hands the builder
// what it uses; with one target and Unite the target step is skipped; OK
// waits for an origin while the WCS sits where the last block went; a
// length of 0 is refused and keeps the dialog; Edit Block changes the
// edited block only.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/ui_feat_block.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxcore/om_object.h"
#include "hxdefaults/cd.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/wcs.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Plays scripted sessions of the Block dialog and checks both the builder calls in the journal and
// the block features left in the work part. Each test starts from a new part with non-zero default
// sizes, queues the user's steps, and then runs the dialog, which plays them in order. A run that
// ends in OK gives -2 and one that ends in Cancel gives -3, so the result also tells which button
// closed the dialog. Bodies made by the fixture carry a block feature too and count as blocks.
class BlockDialogTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("blocks");
        hx::part::set_work_part(part);
        // A length of 0 is refused, so tests that leave a size untouched rely on these defaults,
        // 100 under the _MU keys and 4 under the _EU keys.
        for (const char* key : {"Model_BlockXCLength_MU", "Model_BlockYCWidth_MU", "Model_BlockZCHeight_MU"})
            hx::set_customer_default(key, 100.0);
        for (const char* key : {"Model_BlockXCLength_EU", "Model_BlockYCWidth_EU", "Model_BlockZCHeight_EU"})
            hx::set_customer_default(key, 4.0);
    }
    // The body gets a block feature so that the dialog finds an earlier block in the part, both as
    // a possible target and as the last one placed.
    tag_t solid() {
        const tag_t made = hx::entity::create_body(part, false, 6);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {made}});
        return made;
    }
    tag_t point(double x, double y, double z) { return hx::entity::create_point(part, {x, y, z}); }
    static int run_block() {
        UICOMP_block_s component;
        return UI_FEAT_block(&component);
    }
    // The work part's live blocks.
    std::vector<tag_t> block_features() const {
        std::vector<tag_t> found;
        // The record is tested first, so parameters are only asked of features that still have
        // one.
        for (tag_t f : hx::part::find_part(part)->features)
            if (hx::feature::record(f) && OM_check_ptr_class(hx::feature::parms_of(f), Norvik::BLOCK_PARMSClassId))
                found.push_back(f);
        return found;
    }
    std::size_t blocks() const { return block_features().size(); }
    tag_t part = NULL_TAG;
};

// With 0 points nothing is picked; an empty height means that none is typed and the setter's
// arguments are not compared.
struct MethodCase {
    const char* choice;
    int points;
    const char* setter;
    const char* height;  // the text the builder must get ("" for none)
};

TEST_F(BlockDialogTest, EachMethodHandsTheBuilderOnlyWhatItUses) {
    const MethodCase cases[] = {
        {"0", 0, "JA_BLOCK_FEATURE_BUILDER_set_origin_and_lengths", "\"7\""},
        {"1", 2, "JA_BLOCK_FEATURE_BUILDER_set_two_points_and_height", "\"7\""},
        {"2", 2, "JA_BLOCK_FEATURE_BUILDER_set_two_diagonal_points", ""},
    };
    const char* setters[] = {"JA_BLOCK_FEATURE_BUILDER_set_origin_and_lengths",
                             "JA_BLOCK_FEATURE_BUILDER_set_two_points_and_height",
                             "JA_BLOCK_FEATURE_BUILDER_set_two_diagonal_points"};
    for (const MethodCase& c : cases) {
        SCOPED_TRACE(c.choice);
        journal().clear();
        const tag_t first = point(1, 2, 3), second = point(4, 6, 3);
        auto& user = hx::user().set("Type", c.choice);
        if (*c.height) user.set("Height (ZC)", "7");
        if (c.points > 0) user.select({first}).select({second});
        user.press("OK");
        EXPECT_EQ(run_block(), -2);
        // All three setters are looked up for each method: the expected one must be there and the
        // other two must not.
        for (const char* setter : setters) EXPECT_EQ(journal().contains(setter), std::string(setter) == c.setter);
        if (*c.height) { EXPECT_TRUE(journal().contains(c.setter, c.height)); }
        EXPECT_EQ(journal().count("builder.commit"), 1u);
    }
    // The cases share one part, so the three passes add up to three blocks.
    EXPECT_EQ(blocks(), 3u);
}

TEST_F(BlockDialogTest, OneTargetWithUniteSkipsTheTargetStepAndUsesIt) {
    const tag_t target = solid();
    const double away[3] = {10, 0, 0}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    hx::wcs::set(away, identity);
    // Starts as true so that the check fails if the inspect step never runs.
    bool target_step_shown = true;
    hx::user()
        .set("Boolean Operation", "1")
        .select({point(5, 5, 5)})
        .inspect([&] { target_step_shown = hx::steps::current().step == 2; })
        .press("OK");
    EXPECT_EQ(run_block(), -2);
    EXPECT_FALSE(target_step_shown);
    // The fragment is the operation followed by the target's tag, so the single solid must have
    // been taken without a pick.
    EXPECT_TRUE(journal().contains("JA_BLOCK_FEATURE_BUILDER_set_boolean_operation_and_target",
                                   ", 1, " + std::to_string(target)));
}

TEST_F(BlockDialogTest, OkWaitsForAnOriginWhileTheWcsSitsAtTheLastDefaultOrigin) {
    solid();
    // Both start at the wrong value, so a skipped inspect step cannot pass for a right answer.
    bool ok_at_default = true, ok_after_pick = false;
    hx::user()
        .inspect([&] { ok_at_default = hx::dialog::current().ok_sensitive; })
        .select({point(3, 0, 0)})
        .inspect([&] { ok_after_pick = hx::dialog::current().ok_sensitive; })
        .press("OK");
    EXPECT_EQ(run_block(), -2);
    EXPECT_FALSE(ok_at_default);
    EXPECT_TRUE(ok_after_pick);
}

TEST_F(BlockDialogTest, AZeroOrBadLengthIsRefusedWithItsCodeAndTheDialogStays) {
    struct Case {
        const char* item;
        const char* text;
        const char* code;
    } cases[] = {{"Length (XC)", "0", "670080"}, {"Width (YC)", "0", "670081"}, {"Height (ZC)", "0", "670082"},
                 {"Width (YC)", "2*", nullptr}};
    // The last row is an expression that cannot be evaluated. It has no code of its own and is
    // reported through EXP_display_error instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.text);
        journal().clear();
        // The item under test is set last and overrides its valid 5; the other two stay valid, so
        // only one error can be raised.
        hx::user().set("Length (XC)", "5").set("Width (YC)", "5").set("Height (ZC)", "5").set(c.item, c.text)
            .press("OK").press("Cancel");
        // Had OK been accepted, the result would be -2. Getting -3 shows that the dialog stayed
        // open until Cancel.
        EXPECT_EQ(run_block(), -3);
        if (c.code) EXPECT_TRUE(journal().contains_fields("error.print", {c.code}));
        else EXPECT_TRUE(journal().contains("EXP_display_error"));
        EXPECT_EQ(blocks(), 0u);
        EXPECT_FALSE(journal().contains("builder.commit"));
    }
}

TEST_F(BlockDialogTest, EditBlockChangesTheEditedBlockAndMakesNoOther) {
    hx::user().set("Length (XC)", "5").press("OK");
    ASSERT_EQ(run_block(), -2);
    const auto made = block_features();
    ASSERT_EQ(made.size(), 1u);
    // Drops the calls of the first run, so the matches below can only come from the edit.
    journal().clear();
    // The block now is a target, and the WCS sits where it went: an origin is picked.
    hx::user().set("Length (XC)", "9").select({point(1, 1, 1)}).press("OK");
    int response = 0;
    EXPECT_EQ(UI_FEAT_edit_block(hx::feature::record(made[0]), &response), 0);
    // Unlike the creating call, the edit returns 0 and hands the -2 for OK back through the
    // pointer.
    EXPECT_EQ(response, -2);
    EXPECT_EQ(blocks(), 1u);
    // The builder is opened on the tag of the existing block, which is why the count above stays
    // at one.
    EXPECT_TRUE(journal().contains("JA_FEATURE_create_block_feature_builder", std::to_string(made[0])));
    EXPECT_TRUE(journal().contains("JA_BLOCK_FEATURE_BUILDER_set_origin_and_lengths", "\"9\""));
}

}  // namespace
