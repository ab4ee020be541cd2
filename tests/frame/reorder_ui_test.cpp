// Reorder Feature: the reference and reposition lists, the method that
// decides which side is offered, Apply/OK/Cancel with their undo, errors of
// the host's reorder, graphic picks and instance references.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/reorder_ui.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxuihelp/rdebug.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// The two lists are addressed by their position in the dialog, the method and the filter by label.
constexpr int kReferenceList = 2;
constexpr int kRepositionList = 7;

// Works on a part whose four features are numbered by creation, so the dialog shows "BLOCK(1)" to
// "CHAMFER(4)" while order() gives the bare names. A test queues the whole user script first and
// then calls run(), which plays it.
class ReorderTest : public HostTest {
protected:
    FixturePart part{"bracket"};
    // Members are initialised in the order they are declared, and that order gives the numbers 1
    // to 4. Swapping two of them would change entries such as "HOLE(3)" that the tests look up by
    // text.
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "BLOCK");
    tag_t blend = part.feature(Norvik::BLEND_PARMSClassId, "BLEND");
    tag_t hole = part.feature(Norvik::BLOCK_PARMSClassId, "HOLE");
    tag_t chamfer = part.feature(Norvik::BLEND_PARMSClassId, "CHAMFER");

    // The part's features in feature order, by name.
    std::vector<std::string> order(tag_t of_part = NULL_TAG) {
        // The default NULL_TAG reads the fixture's own part; tests that build another part pass
        // its tag.
        std::vector<std::string> names;
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(of_part ? of_part : part.tag(), &count, &frecs);
        for (int i = 0; i < count; ++i) names.push_back(hx::feature::name_of(frecs[i]));
        SM_free(frecs);
        return names;
    }
    // list() and selected() read the dialog that is up at that moment, so the tests call them from
    // inspect steps.
    static std::vector<std::string> list(int position) { return hx::dialog::current().at(position).entries; }
    static std::vector<int> selected(int position) { return hx::dialog::current().at(position).selected; }
    int run() {
        int response = 0;
        reorder_feature_menu(&response);
        return response;
    }
};

TEST_F(ReorderTest, MethodDecidesWhichSideIsOffered) {
    struct Case {
        const char* method;
        std::vector<std::string> offered;
    };
    // The reference is BLEND(2) in both cases. Before offers what comes later in the order, 3 and
    // 4, and After offers what comes earlier, 1. The reference itself is in neither list.
    const Case cases[] = {
        {"Before", {"HOLE(3)", "CHAMFER(4)"}},
        {"After", {"BLOCK(1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        hx::user()
            .inspect([] {
                EXPECT_THAT(list(kReferenceList), ElementsAre("BLOCK(1)", "BLEND(2)", "HOLE(3)", "CHAMFER(4)"));
                EXPECT_FALSE(hx::dialog::current().ok_sensitive);
                EXPECT_FALSE(hx::dialog::current().apply_sensitive);
            })
            .choose("Choose Method", {c.method})
            .choose(kReferenceList, {"BLEND(2)"})
            .inspect([&] {
                EXPECT_EQ(list(kRepositionList), c.offered);
                EXPECT_EQ(hx::messages::status_text(), "Reference Feature: BLEND(2)");
                EXPECT_FALSE(hx::dialog::current().ok_sensitive);
            })
            .press("Cancel");
        EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    }
    // The method chosen last is where the next dialog starts.
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Choose Method").value, "1"); }).press("Cancel");
    run();
}

TEST_F(ReorderTest, OkMovesThePickedFeaturesBeforeTheReference) {
    hx::user()
        .choose("Choose Method", {"Before"})
        .choose(kReferenceList, {"BLEND(2)"})
        .choose(kRepositionList, {"HOLE(3)", "CHAMFER(4)"})
        .inspect([] {
            EXPECT_TRUE(hx::dialog::current().ok_sensitive);
            EXPECT_TRUE(hx::dialog::current().apply_sensitive);
            // These are rows of the reposition list, not feature numbers: HOLE(3) and CHAMFER(4)
            // are rows 0 and 1 because Before leaves out the features up to the reference.
            EXPECT_THAT(selected(kRepositionList), ElementsAre(0, 1));
            EXPECT_EQ(hx::messages::prompt_text(), "Select Reposition Feature");
        })
        .press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    EXPECT_THAT(order(), ElementsAre("BLOCK", "HOLE", "CHAMFER", "BLEND"));
    EXPECT_TRUE(journal().contains_fields("feature.reordered", {"BLEND", "before", "2"}));
}

// Apply reorders at once; the dialog's mark lets Cancel take every Apply back.
TEST_F(ReorderTest, ApplyThenCancelUndoesAndApplyThenOkKeeps) {
    struct Case {
        const char* close;
        std::vector<std::string> after;
    };
    // Both cases apply the same move, BLOCK and HOLE after CHAMFER, which turns 1, 2, 3, 4 into 2,
    // 4, 1, 3. The button that closes the dialog decides whether that order stays.
    const Case cases[] = {
        {"Cancel", {"BLOCK", "BLEND", "HOLE", "CHAMFER"}},
        {"OK", {"BLEND", "CHAMFER", "BLOCK", "HOLE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.close);
        // Each case gets its own part, because the OK case leaves its features reordered.
        FixturePart fresh{std::string("bracket_") + c.close};
        for (const char* name : {"BLOCK", "BLEND", "HOLE", "CHAMFER"}) fresh.feature(Norvik::BLOCK_PARMSClassId, name);
        hx::user()
            .choose("Choose Method", {"After"})
            .choose(kReferenceList, {"CHAMFER(4)"})
            .choose(kRepositionList, {"BLOCK(1)", "HOLE(3)"})
            .press("Apply")
            .inspect([] {
                // Ready for the next reorder, in the new order; OK still closes.
                EXPECT_THAT(list(kReferenceList), ElementsAre("BLEND(2)", "CHAMFER(4)", "BLOCK(1)", "HOLE(3)"));
                // A moved feature keeps its number, so the entries above now run 2, 4, 1, 3.
                EXPECT_TRUE(list(kRepositionList).empty());
                // OK is off when the dialog first opens, but after an Apply it is on even with
                // nothing picked.
                EXPECT_TRUE(hx::dialog::current().ok_sensitive);
                EXPECT_FALSE(hx::dialog::current().apply_sensitive);
                EXPECT_EQ(hx::messages::prompt_text(), "Select Reference Feature");
            })
            .press(c.close);
        run();
        EXPECT_EQ(order(fresh.tag()), c.after);
    }
}

TEST_F(ReorderTest, FailedReorderIsReportedAndLeavesTheOrder) {
    struct Case {
        const char* button;
        hx::FailMode mode;
    };
    const Case cases[] = {
        {"Apply", hx::FailMode::return_code},
        {"OK", hx::FailMode::return_code},
        {"OK", hx::FailMode::throw_exception},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Without this the 777 journalled by an earlier case would satisfy the check for the
        // current one.
        journal().clear();
        hx::fail_nth_call("reorder_feature", 1, 777, c.mode);
        // The reference is picked before the method here, so the reposition list has to follow a
        // method chosen afterwards. BLOCK(1) needs Before, as no feature comes earlier than 1.
        hx::user()
            .choose(kReferenceList, {"BLOCK(1)"})
            .choose("Choose Method", {"Before"})
            .choose(kRepositionList, {"CHAMFER(4)"})
            .press(c.button);
        // A failed Apply leaves the dialog open with the picks dropped, so the script needs a
        // Cancel to end it. A failed OK gets no further step.
        if (std::string(c.button) == "Apply")
            hx::user()
                .inspect([] {
                    EXPECT_EQ(hx::dialog::current().title, "Reorder Feature");
                    EXPECT_TRUE(list(kRepositionList).empty());
                })
                .press("Cancel");
        run();
        EXPECT_TRUE(journal().contains_fields("error.print", {"777"}));
        EXPECT_THAT(order(), ElementsAre("BLOCK", "BLEND", "HOLE", "CHAMFER"));
    }
}

TEST_F(ReorderTest, FilterNarrowsTheReferenceList) {
    struct Case {
        const char* filter;
        std::vector<std::string> shown;
    };
    // The pattern is matched against the whole entry, number included. "*L?(*" wants an L, one
    // character and a bracket: "HOLE(3)" has "LE(", while in "BLOCK(1)" and "BLEND(2)" more
    // letters follow the L.
    const Case cases[] = {
        {"B*", {"BLOCK(1)", "BLEND(2)"}},
        {"*L?(*", {"HOLE(3)"}},
        {"nothing*", {}},
        {"*", {"BLOCK(1)", "BLEND(2)", "HOLE(3)", "CHAMFER(4)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        hx::user().set("Filter", c.filter).inspect([&] { EXPECT_EQ(list(kReferenceList), c.shown); }).press("Cancel");
        run();
    }
}

TEST_F(ReorderTest, SuppressedInInsertModeIsNotOffered) {
    // The standing answer is 0, and the two queued below are used first: 0 for BLOCK, 1 for BLEND,
    // then 0 again for HOLE and CHAMFER. This relies on the list asking once for each feature, in
    // feature order.
    hx::program("SUP_is_insert_mode_suppressed_frec").returns(0);
    hx::program_next("SUP_is_insert_mode_suppressed_frec").returns(0);
    hx::program_next("SUP_is_insert_mode_suppressed_frec").returns(1);  // BLEND, as the list fills
    hx::user().inspect([] { EXPECT_THAT(list(kReferenceList), ElementsAre("BLOCK(1)", "HOLE(3)", "CHAMFER(4)")); }).press("Cancel");
    run();
}

// Graphic picks: the first feature picked is the reference, the next ones
// are moved; picking the reference again starts over.
TEST_F(ReorderTest, GraphicPicksToggleAndPickingTheReferenceAgainClears) {
    tag_t sheet = part.sheet(1);
    tag_t extrude = part.feature(Norvik::BLOCK_PARMSClassId, "EXTRUDE", {sheet});
    hx::user()
        .choose("Choose Method", {"Before"})
        .select({blend})
        .inspect([] { EXPECT_THAT(selected(kReferenceList), ElementsAre(1)); })
        .select({sheet})  // the body's feature
        .inspect([&] {
            EXPECT_EQ(list(kRepositionList), (std::vector<std::string>{"HOLE(3)", "CHAMFER(4)", "EXTRUDE(5)"}));
            EXPECT_THAT(selected(kRepositionList), ElementsAre(2));
            // The selection holds the feature, not the sheet that was picked, and the reference
            // comes first.
            EXPECT_THAT(hx::dialog::current().item("Features").objects, ElementsAre(blend, extrude));
            EXPECT_TRUE(hx::dialog::current().ok_sensitive);
        })
        .deselect({blend})  // releasing the reference while others are picked starts over
        .inspect([] {
            EXPECT_TRUE(selected(kReferenceList).empty());
            EXPECT_TRUE(list(kRepositionList).empty());
            EXPECT_TRUE(hx::dialog::current().item("Features").objects.empty());
            EXPECT_FALSE(hx::dialog::current().ok_sensitive);
            EXPECT_EQ(hx::messages::prompt_text(), "Select Reference Feature");
        })
        .select({hole})
        .select({block})
        .press("OK");
    run();
    // After the restart HOLE is the reference and BLOCK is moved. BLOCK was already ahead of HOLE
    // with BLEND between them and ends up directly before it, so a graphic pick is not bound to
    // the side the list offers.
    EXPECT_THAT(order(), ElementsAre("BLEND", "BLOCK", "HOLE", "CHAMFER", "EXTRUDE"));
}

TEST_F(ReorderTest, ReferenceListScrollsToThePickedRow) {
    for (int i = 0; i < 8; ++i) part.feature(Norvik::BLOCK_PARMSClassId, "PAD" + std::to_string(i));
    struct Case {
        const char* row;
        int top;
    };
    // PAD0 is feature 5, so "PAD2(7)" is row 6 counted from zero. The tops fit a window of seven
    // rows with the picked row in the middle: row 6 gives 6 - 3 = 3, row 2 would give -1 and stays
    // at 0, and row 11 would give 8 but stops at 12 - 7 = 5.
    const Case cases[] = {{"HOLE(3)", 0}, {"PAD2(7)", 3}, {"PAD7(12)", 5}};  // 12 rows
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        hx::user()
            .choose(kReferenceList, {c.row})
            .inspect([&] { EXPECT_EQ(hx::dialog::current().at(kReferenceList).top_row, c.top); })
            .press("Cancel");
        run();
    }
}

// An instance is moved through the head of its set: a transform set
// through its master, any other set through the set itself.
TEST_F(ReorderTest, InstanceReferenceIsReplacedByItsSetHead) {
    struct Case {
        const char* set_type;
        std::vector<std::string> after;
    };
    // CHAMFER is moved after INSTANCE(6) in both cases, which would put it last if the instance
    // itself were used. It lands instead behind BLOCK, the master, or behind the circular set.
    const Case cases[] = {
        {"TRANSFORM_ISET", {"BLOCK", "CHAMFER", "BLEND", "HOLE", "TRANSFORM_ISET", "INSTANCE"}},
        {"CIRCULAR_ISET", {"BLOCK", "BLEND", "HOLE", "CIRCULAR_ISET", "CHAMFER", "INSTANCE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set_type);
        FixturePart other{std::string("p_") + c.set_type};
        tag_t master = other.feature(Norvik::BLOCK_PARMSClassId, "BLOCK");
        other.feature(Norvik::BLEND_PARMSClassId, "BLEND");
        other.feature(Norvik::BLOCK_PARMSClassId, "HOLE");
        other.feature(Norvik::BLEND_PARMSClassId, "CHAMFER");
        tag_t set = other.feature(Norvik::BLOCK_PARMSClassId, c.set_type);
        tag_t instance = other.feature(Norvik::BLOCK_PARMSClassId, "INSTANCE");
        hx::feature::make_instance(instance, set, master);
        hx::user()
            .choose("Choose Method", {"After"})
            .choose(kReferenceList, {"INSTANCE(6)"})
            .choose(kRepositionList, {"CHAMFER(4)"})
            .press("OK");
        run();
        EXPECT_EQ(order(other.tag()), c.after);
    }
}

TEST_F(ReorderTest, AutoTestLineIsWrittenOnRequest) {
    // The checking level and the debug flag are both set before the dialog runs. The level goes
    // back to 0 afterwards because it is a global that later tests would see.
    MACH__checking_level = 1;
    hx::set_debug_flag("AT_write_auto_test", 1);
    hx::user()
        .choose(kReferenceList, {"HOLE(3)"})
        .choose("Choose Method", {"After"})
        .choose(kRepositionList, {"BLOCK(1)", "BLEND(2)"})
        .press("OK");
    run();
    MACH__checking_level = 0;
    EXPECT_TRUE(journal().has_subsequence({"syslog", "syslog", "syslog", "syslog"}));
    EXPECT_TRUE(journal().contains("syslog", "REORDER_FEATURE HOLE(3) {"));
    EXPECT_TRUE(journal().contains("syslog", "} AFTER\n"));
    EXPECT_THAT(order(), ElementsAre("HOLE", "BLOCK", "BLEND", "CHAMFER"));
}

}  // namespace
