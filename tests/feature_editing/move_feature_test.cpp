// Move Feature (the features to move, the offsets dialog and its methods, the
// host's move) and Edit Direction (each axis through the vector dialog, the
// direction taken into the feature's frame).
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "feature_editing/ui_editf_move.h"
#include "hxcore/error.h"
#include "hxdialog/pscm.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/feature_move.h"
#include "hxmodel/iset.h"
#include "hxmodel/iset_frame.h"
#include "hxpartdoc/exp.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Plays the move and direction commands with scripted picks, typed offsets and points, and
// measures the outcome on the model. For a move that is the feature's accumulated translation; for
// a direction it is the values of the axis expressions. The journal adds what the model cannot
// show, such as how often a prompt appeared and whether temporary expressions were deleted. The
// direction tests build on the same block, give it axes first and call the axis edit directly.
class MoveFeatureTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("moved");
        block = part->feature(Norvik::BLOCK_PARMSClassId, "Block", {part->solid(6)});
    }

    // The translation of the feature's composite motion.
    std::vector<double> translation(tag_t feature) {
        double m[16];
        // A fatal assertion cannot be used here, since it returns without a value and this
        // function has one to return.
        EXPECT_EQ(get_composite_motion(FREC_ask_frec_of_tag(feature), m), 0);
        return {m[12], m[13], m[14]};
    }
    int run() {
        int response = 0;
        UI_EDITF__move_feature(&response);
        return response;
    }

    std::optional<FixturePart> part;
    tag_t block = NULL_TAG;
};

struct OffsetCase {
    const char* what;
    std::vector<std::string> typed;
    std::vector<double> translation_after;  // offsets are kept from run to run
};

// The second case leaves the translation at (5, 0, -2), as the first did. Only the journal can
// tell that a zero move was carried out, hence the check for the move call.
TEST_F(MoveFeatureTest, OkMovesByTheOffsetsEvenWhenTheyAreZero) {
    const OffsetCase cases[] = {
        {"offsets", {"5", "0", "-2"}, {5, 0, -2}},
        {"zero offsets still move", {"0", "0", "0"}, {5, 0, -2}},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The block keeps its motion between the cases, but the call counts have to start from
        // zero.
        journal().clear();
        hx::user().select({block}).type(c.typed);
        EXPECT_EQ(run(), 5);
        EXPECT_TRUE(journal().contains("ui_move_feature", ", 0, &out"));
        EXPECT_EQ(translation(block), c.translation_after);
        // One temporary expression for each of the three offsets, all deleted again by the end of
        // the run.
        EXPECT_EQ(journal().count("EXP_create_const"), 3);
        EXPECT_EQ(journal().count("EXP_delete_exp"), 3);
    }
}

// The move is destination minus the last reference given: (4, 5, 2) - (2, 2, 2) = (2, 3, 0). Had
// the first reference (1, 1, 1) survived the Back, the result would be (3, 4, 1).
TEST_F(MoveFeatureTest, ToAPointAsksTheReferenceAgainUntilBothPointsAreGiven) {
    hx::user()
        .select({block})
        .press("To a Point")
        .answer(3)  // the reference prompt answered OK: asked again
        .position(1, 1, 1)
        .answer(1)  // Back from the destination: the reference again
        .position(2, 2, 2)
        .position(4, 5, 2);
    EXPECT_EQ(run(), 5);
    // One prompt for each of the five scripted steps after the button.
    EXPECT_EQ(journal().count("b401"), 5);
    EXPECT_EQ(translation(block), (std::vector<double>{2, 3, 0}));
}

// Picking two instances of one array must move the array once. A move per instance would give 2 in
// x instead of 1, and the instances' own translations stay zero.
TEST_F(MoveFeatureTest, InstanceMovesItsSetOnce) {
    const tag_t set = hx::iset::create_array(block, ISET_KIND_LINEAR, 3, "Array");
    const std::vector<tag_t> instances = hx::iset::find_array(set)->instances;
    hx::user().select({instances[0], instances[1]}).type({"1", "0", "0"});
    EXPECT_EQ(run(), 5);
    const auto appends = journal().named("CM_ptcmtgli");
    ASSERT_EQ(appends.size(), 1u) << "the set goes into the list once";
    EXPECT_EQ(translation(set), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(translation(instances[0]), (std::vector<double>{0, 0, 0}));
}

TEST_F(MoveFeatureTest, RefusedFeatureIsReportedAndTheFeaturesAreAskedForAgain) {
    // Answers the next query alone. The first pick is refused with error 4711, while the second
    // pick of the same block gets the normal answer and is moved.
    hx::program_next("FREC_is_moveable_by_user").returns(0).out(1, 0).out(2, 4711);
    hx::user().select({block}).select({block}).type({"1", "1", "1"});
    EXPECT_EQ(run(), 5);
    EXPECT_TRUE(journal().contains("CMERR_print_error", "4711"));
    EXPECT_EQ(journal().count("UI_MODL_frec_list_sel_menu"), 2);
    EXPECT_EQ(journal().count("ui_move_feature"), 1);
}

struct EndCase {
    const char* what;
    bool preselected;
    int dialog_answer;  // 1 Back or 2 Cancel in the offsets dialog
    int menus;          // feature lists shown
    // A response of 5 does not prove a move: the first case ends with it after Back in the feature
    // list.
    int response;
};

TEST_F(MoveFeatureTest, BackSelectsAgainUnlessTheFeaturesWerePreselectedAndCancelEnds) {
    const EndCase cases[] = {
        {"Back selects again", false, 1, 2, 5},
        {"Cancel ends", false, 2, 1, 2},
        {"Back with a persistent selection ends", true, 1, 0, 3},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // Set in every case, also to an empty list, so that no preselection is left over from
        // another case.
        hx::pscm::set_list(c.preselected ? std::vector<tag_t>{block} : std::vector<tag_t>{});
        if (!c.preselected) hx::user().select({block});
        hx::user().answer(c.dialog_answer);
        if (c.menus == 2) hx::user().answer(1);  // Back in the feature list ends
        EXPECT_EQ(run(), c.response);
        EXPECT_EQ(journal().count("UI_MODL_frec_list_sel_menu"), c.menus);
        EXPECT_FALSE(journal().contains("ui_move_feature"));
        // The flag is switched twice per round of selecting. A preselection shows no list but
        // still counts as one round, so the expected numbers are 4, 2 and 2.
        EXPECT_EQ(journal().count("set_iset_flag"), 2 * std::max(c.menus, 1));
    }
}

// The exception passes through to the caller, yet the three offset expressions are deleted and the
// flag is back at 0.
TEST_F(MoveFeatureTest, HostExceptionInTheDialogLeavesNothingBehind) {
    hx::program("UI_FEAT_dim_dialog").throws(5151);
    hx::user().select({block});
    int response = 0;
    EXPECT_THROW(UI_EDITF__move_feature(&response), Norvik::Error::Exception);
    EXPECT_EQ(journal().count("EXP_delete_exp"), 3);
    EXPECT_TRUE(journal().contains("KI_delent"));
    EXPECT_TRUE(journal().contains("set_iset_flag", "0"));
}

class EditDirectionTest : public MoveFeatureTest {
protected:
    // Makes two triples valued 0, 0, 1, so both axes start along z. With a count of 1 the second
    // triple exists but is not attached to the feature.
    void give_axes(int count) {
        for (int i = 0; i < 6; ++i) exps[i] = part->expression("a" + std::to_string(i), i % 3 == 2 ? "1" : "0");
        hx::move::set_axes(block, exps, count == 2 ? exps + 3 : nullptr);
        ASSERT_EQ(get_axis_tags(FREC_ask_frec_of_tag(block), axis_data, axis_exps), 0);
    }
    double value(tag_t exp) {
        double v = 0;
        EXP_ask_value_of_exp(exp, &v);
        return v;
    }
    int run_edit() {
        int response = 0;
        // The tests use the returned answer; the separate response is required by the call and
        // dropped.
        return edit_feature_axis(FREC_ask_frec_of_tag(block), axis_data, axis_exps, &response);
    }

    tag_t exps[6] = {};
    // Filled by give_axes and passed on to the edit, so give_axes has to come before run_edit.
    int* axis_data[2] = {};
    tag_t* axis_exps[2] = {};
};

// The feature's frame is scaled by 2, so the direction (0, 4, 0) becomes (0, 2, 0) in it. The
// length is kept and not normalized to 1.
TEST_F(EditDirectionTest, OneAxisTakesTheNewDirectionInTheFeatureFrame) {
    give_axes(1);
    const double scaled[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    hx::iset::set_transform(block, scaled);
    hx::user().vector(0, 4, 0);
    EXPECT_EQ(run_edit(), 3);
    EXPECT_EQ(journal().count("b600"), 1) << "no second vector dialog";
    EXPECT_TRUE(journal().contains("CMERR_set_undo_mark", "Edit Direction"));
    EXPECT_DOUBLE_EQ(value(exps[0]), 0);
    EXPECT_DOUBLE_EQ(value(exps[1]), 2);
    EXPECT_DOUBLE_EQ(value(exps[2]), 0);
    skip_balance_check("undo marks");
}

// Four dialogs appear: the first axis, Back on the second, the first again and the second again.
// The repeated answer (0, 1, 0) is the one that counts for the first axis.
TEST_F(EditDirectionTest, BackFromTheSecondAxisReturnsToTheFirst) {
    give_axes(2);
    hx::user().vector(1, 0, 0).answer(1).vector(0, 1, 0).vector(0, 0, 3);
    EXPECT_EQ(run_edit(), 3);
    EXPECT_EQ(journal().count("b600"), 4);
    EXPECT_DOUBLE_EQ(value(exps[1]), 1);
    EXPECT_DOUBLE_EQ(value(exps[5]), 3);
    EXPECT_EQ(journal().count("cm_display_csys"), 2);
    skip_balance_check("undo marks");
}

TEST_F(EditDirectionTest, CancelOnTheFirstAxisEndsWithoutAChange) {
    give_axes(2);
    hx::user().answer(2);
    EXPECT_EQ(run_edit(), 2);
    EXPECT_EQ(journal().count("b600"), 1);
    // Still the starting value from give_axes.
    EXPECT_DOUBLE_EQ(value(exps[2]), 1);
    skip_balance_check("undo marks");
}

}  // namespace
