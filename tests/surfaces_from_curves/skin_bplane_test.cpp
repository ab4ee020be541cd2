// Bounded planes made one after another from picked boundaries, with one
// undo mark per attempt, and the modelling menus' demonstration switch.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "hxcore/environment.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec.h"
#include "hxmodel/skin_create.h"
#include "hxmodel/skin_parms.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "surfaces_from_curves/skin_bplane.h"

namespace {

// Runs the bounded plane menu against a part with four lines: a test queues picks and answers,
// calls run, then compares the returned list with the part's features and the undo marks left
// behind. The menu goes on to a new attempt after each plane, so a script ends with Back or
// Cancel. The last answer comes back in state, and the list of planes belongs to the caller, which
// here means TearDown.
class BplaneTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("plates");
        for (int i = 0; i < 4; ++i) curves.push_back(hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE));
    }
    void TearDown() override {
        // The list is handed over by the menu and has to be deleted here. It is NULL_TAG when no
        // plane was made.
        if (result != NULL_TAG) KI_delist(result);
        HostTest::TearDown();
    }

    // Keeps the list in the fixture for TearDown. A second run in the same test overwrites it, so
    // the first should have returned no list.
    tag_t run(bool manage = true) {
        result = SKIN_create_bplane_menu_2(manage, &state);
        return result;
    }
    std::vector<tag_t> listed() {
        std::vector<tag_t> out;
        int count = 0;
        // No list counts as an empty one, so a test can ask for the planes of a run that made
        // none.
        if (result == NULL_TAG || KI_colist(result, &count) != 0) return out;
        for (int i = 1; i <= count; ++i) {
            tag_t entry = NULL_TAG;
            KI_gtinli(result, i, &entry);
            out.push_back(entry);
        }
        return out;
    }
    static std::vector<std::string> mark_names() {
        std::vector<std::string> names;
        for (const auto& m : hx::undo::marks()) names.push_back(m.name);
        return names;
    }
    std::vector<tag_t> features() const { return hx::part::find_part(part->tag())->features; }
    int bounded_planes() const {
        int n = 0;
        for (tag_t f : features()) {
            const Norvik::SKIN_PARMS* parms = hx::skin::parms_of(f);
            // A feature without skin parameters gives null and is passed over; type 5 is the one
            // counted as a bounded plane.
            n += parms != nullptr && parms->type == 5;
        }
        return n;
    }

    // Optional because the part can be made only after HostTest::SetUp has run, which is later
    // than the fixture's construction.
    std::optional<FixturePart> part;
    std::vector<tag_t> curves;
    tag_t result = NULL_TAG;
    int state = 0;
};

TEST_F(BplaneTest, CancelAtTheFirstSelectionMakesNothingAndLeavesNoMark) {
    hx::user().answer(2);
    EXPECT_EQ(run(), NULL_TAG);
    EXPECT_EQ(state, 2);
    EXPECT_THAT(mark_names(), ::testing::IsEmpty());
    EXPECT_EQ(bounded_planes(), 0);
    EXPECT_TRUE(journal().contains("HELP_push_context", "DSN_fff_bounded_plane"));
}

TEST_F(BplaneTest, EveryPlaneOfARunIsListedInTheOrderMade) {
    // Each plane takes a pick and an OK. The final 2 cancels the third attempt, which must not
    // cost the two planes already made.
    hx::user().select({curves[0]}).answer(3).select({curves[1]}).answer(3).answer(2);
    run();
    const std::vector<tag_t> made = listed();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(bounded_planes(), 2);
    EXPECT_THAT(features(), ::testing::ElementsAre(made[0], made[1]));
    // Each plane stays under the mark of its own attempt; the empty mark of
    // the cancelled attempt is gone.
    EXPECT_THAT(mark_names(), ::testing::ElementsAre("Bounded Plane", "Bounded Plane"));
    // The marks are hidden only while the user picks.
    EXPECT_TRUE(journal().has_subsequence({"UNDO_QJ_set_mark_visibility", "CMP_select_profiles_dialog",
                                           "UNDO_QJ_set_mark_visibility", "SKIN_ui_create"}));
}

TEST_F(BplaneTest, AnOpenBoundaryIsShownAndTheSelectionStartsAgainOnTheSameMark) {
    hx::program_next("SKIN_ask_bplane_condition").returns(SKIN_ERR_BPLANE_NO_BOUNDARY);
    // The first boundary is turned down by the condition check, the second makes the one plane
    // listed, and the last answer cancels the attempt after it.
    hx::user().select({curves[0]}).answer(3).select({curves[1]}).answer(3).answer(2);
    run();
    EXPECT_EQ(listed().size(), 1u);
    // The string is displayed both before and after the error message, so the designer sees which
    // boundary is meant.
    EXPECT_TRUE(journal().has_subsequence({"CMP_display_string", "CMERR_print_error", "CMP_display_string"}));
    // The failed attempt's mark served the next attempt: two marks set in all.
    EXPECT_EQ(journal().count("CMERR_set_undo_mark"), 2);
}

TEST_F(BplaneTest, AFailedCreationIsTakenBackToItsAttemptsMark) {
    // The host made part of the plane before it failed: none of it stays.
    hx::program_next("SKIN_ui_create")
        .does([this] { hx::entity::create_body(part->tag(), true, 1); })
        .returns(SKIN_ERR_BPLANE_NO_BOUNDARY);
    // Counted before the run. The body is added only when the creation is called, so an equal
    // count afterwards means it was rolled back.
    const auto bodies_before = hx::entity::bodies_of_part(part->tag()).size();
    // After the failure the boundary is asked for again, and the 1 goes back from there; this is
    // the value found in state.
    hx::user().select({curves[0]}).answer(3).answer(1);
    EXPECT_EQ(run(), NULL_TAG);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(hx::entity::bodies_of_part(part->tag()).size(), bodies_before);
    EXPECT_TRUE(journal().contains("cmerr"));
    EXPECT_THAT(mark_names(), ::testing::IsEmpty());
}

TEST_F(BplaneTest, AStepAskedAgainAfterAHostErrorPutsOutTheBoundaryPickedBefore) {
    // The step's advance refused once: the boundary is asked for again,
    // and the designer goes back from there.
    hx::fail_nth_call("UI_FEAT_increment_index", 1, 0);
    hx::user().select({curves[0]}).answer(3).answer(1);
    run();
    // The picked curve was lit when the step was first answered. Asking again has to unlight it,
    // or it would stay lit once the designer goes back.
    EXPECT_EQ(hx::highlight::count(curves[0]), 0);
    EXPECT_EQ(bounded_planes(), 0);
}

TEST_F(BplaneTest, TheUndoButtonIsUnlockedForTheRunOnlyWhenManaged) {
    // Locked beforehand so that both the unlocking during a managed run and the return to the
    // locked state can be seen.
    lock_undo_button();
    hx::user().inspect([] { EXPECT_FALSE(hx::undo::undo_button_locked()); }).answer(2);
    run(true);
    EXPECT_TRUE(hx::undo::undo_button_locked());
    hx::user().inspect([] { EXPECT_TRUE(hx::undo::undo_button_locked()); }).answer(2);
    run(false);
    // The lock is not part of the fixture, so it is released here for whatever runs next.
    unlock_undo_button();
}

TEST_F(BplaneTest, TheDemonstrationSwitchIsOnForAnyValueButZero) {
    struct Case {
        const char* value;  // null: not set
        int flag;
    };
    // The value is compared as text: only the exact string 0 turns the switch off, while 00 turns
    // it on although it is zero as a number. A variable that is not set counts as off. This case
    // comes last, so the variable does not stay set after the test.
    for (const Case c : {Case{"0", 0}, Case{"00", 1}, Case{"1", 1}, Case{nullptr, 0}}) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            hx::set_environment("QJOV_MODL_DEMO", c.value);
        else
            hx::unset_environment("QJOV_MODL_DEMO");
        // Neither 0 nor 1, so the comparison fails if the function leaves the flag unwritten.
        int flag = -1;
        ck_modl_demo_flag(&flag);
        EXPECT_EQ(flag, c.flag);
    }
}

}  // namespace
