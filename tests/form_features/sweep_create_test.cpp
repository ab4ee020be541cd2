// Sweep along Guide and Tube: one feature per section loop with the warning
// when some loops fail, the tube diameters kept between runs, going back
// from the offsets to the guide, and the guide that leaves the section
// normal.
#include <vector>

#include "form_features/sweep_create.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Runs the sweep and tube creation menus with a scripted user and checks the features, warnings
// and kept diameters through the host journal. The fixture makes a part with three separate square
// loops and a straight guide normal to them. A test queues its answers before it calls the menu,
// because the call uses them up in order and returns when they have led it out. Journal counts add
// up over menu calls, so a test that runs a menu twice clears the journal in between.
constexpr int kLoopFailure = 1070099;

class SweepCreateTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("sweeps");
        hx::part::set_work_part(part);
        // The squares are 10 wide and start 20 apart, so a gap of 10 keeps them three separate
        // loops.
        for (double x : {0.0, 20.0, 40.0}) {
            std::vector<tag_t> square;
            // The fifth corner repeats the first, so the line made for i = 3 closes the square.
            const double corners[5][2] = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}, {x, 0}};
            for (int i = 0; i < 4; ++i)
                square.push_back(line(corners[i][0], corners[i][1], 0, corners[i + 1][0], corners[i + 1][1], 0));
            squares.push_back(square);
        }
        // The squares lie at z = 0, so this guide along z is normal to them and raises no
        // perpendicularity message.
        guide = line(0, 0, 0, 0, 0, 20);
    }

    tag_t line(double x0, double y0, double z0, double x1, double y1, double z1) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{x0, y0, z0}, {x1, y1, z1}});
        return c;
    }
    std::vector<tag_t> all_loops() const {
        std::vector<tag_t> all;
        for (const auto& square : squares) all.insert(all.end(), square.begin(), square.end());
        return all;
    }
    // Section, guide, offsets and a new body; the next section is left with Back.
    void script_one_sweep(const std::vector<tag_t>& section, tag_t along) {
        // The four 3s accept the section, the guide, the offsets and the new body in turn. The
        // caller must still queue the answer 1 that leaves the next section prompt.
        hx::user().select(section).answer(3).select({along}).answer(3).answer(3).answer(3);
    }

    tag_t part = NULL_TAG;
    std::vector<std::vector<tag_t>> squares;
    tag_t guide = NULL_TAG;
};

TEST_F(SweepCreateTest, APartialFailureOfSeveralLoopsAsksWhetherToKeepTheRest) {
    struct Case {
        const char* what;
        int button;  // 1 "&Yes", 2 "&No"
        bool error_reported;
    };
    for (const Case& c : {Case{"Yes keeps the two features", 1, false}, Case{"No reports the error", 2, true}}) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // Three loops mean three calls, and the second one fails. That gives the counts below: 3
        // calls, 2 features and 1 undo.
        hx::fail_nth_call("SWEEP__create_sweeps", 2, kLoopFailure);
        script_one_sweep(all_loops(), guide);
        // The first answer goes to the warning about the failed loop, the second is Back at the
        // next section.
        hx::user().answer(c.button).answer(1);
        SWEEP_create_swp_menu();
        EXPECT_EQ(journal().count("SWEEP__create_sweeps"), 3u);
        EXPECT_EQ(journal().count("sweep.created"), 2u);
        EXPECT_TRUE(journal().contains("mtWarningDialog", "Sweep Profile"));
        // The error number is printed for No and must be absent for Yes, so one comparison covers
        // both cases.
        EXPECT_EQ(journal().contains("CMERR_print_error", std::to_string(kLoopFailure)), c.error_reported);
        EXPECT_EQ(journal().count("CMERR_undo_and_delete_mark"), 1u) << "only the failed loop is undone";
    }
}

TEST_F(SweepCreateTest, OneLoopCreatesOneSolidWithoutTheWarning) {
    script_one_sweep(squares[0], guide);
    hx::user().answer(1);
    SWEEP_create_swp_menu();
    EXPECT_EQ(journal().count("sweep.created"), 1u);
    EXPECT_FALSE(journal().contains("mtWarningDialog"));
    EXPECT_TRUE(journal().contains("status", "Solid body created"));
    EXPECT_FALSE(journal().contains("status", "Guide is not perpendicular to section"));
}

TEST_F(SweepCreateTest, AGuideOffTheSectionNormalWarnsAndStillCreates) {
    // This guide climbs 10 in z while moving 10 in x, which puts it 45 degrees off the section
    // normal.
    script_one_sweep(squares[0], line(0, 0, 0, 10, 0, 10));
    hx::user().answer(1);
    SWEEP_create_swp_menu();
    EXPECT_TRUE(journal().contains("status", "Guide is not perpendicular to section"));
    EXPECT_EQ(journal().count("sweep.created"), 1u);
}

TEST_F(SweepCreateTest, BackFromTheOffsetsDropsTheLastGuideAndAsksForItAgain) {
    // The 1 at the offsets steps back to the guide alone. The section is not selected again on the
    // next line, so it must survive the step.
    hx::user().select(squares[0]).answer(3).select({guide}).answer(3).answer(1);  // offsets: Back
    hx::user().select({guide}).answer(3).answer(3).answer(3).answer(1);
    SWEEP_create_swp_menu();
    EXPECT_EQ(journal().count("CMP_sc_profile_delete_last_section"), 1u);
    EXPECT_EQ(journal().count("sweep.created"), 1u);
}

TEST_F(SweepCreateTest, ASecondTubeStartsWithTheFirstTubesDiameters) {
    hx::user().set("Outer Diameter", "4").set("Inner Diameter", "1").press("OK");
    // The Cancel answers the diameter dialog that comes up again after the first tube.
    hx::user().select({guide}).answer(3).answer(3).press("Cancel");
    EXPECT_EQ(SWEEP_create_cable_menu(nullptr), 0);
    EXPECT_EQ(journal().count("sweep.created"), 1u);
    const SWEEP_create_defaults_s& kept = SWEEP__create_defaults();
    EXPECT_DOUBLE_EQ(kept.tube_diameters[0], 4);
    EXPECT_DOUBLE_EQ(kept.tube_diameters[1], 1);

    // Without this the first tube's feature would still be counted and the count below would be 2.
    journal().clear();
    // No field is set here, so OK accepts the diameters the dialog opens with, which must be the 4
    // and 1 kept from the first run.
    hx::user().press("OK").select({guide}).answer(3).answer(3).press("Cancel");
    SWEEP_create_cable_menu(nullptr);
    EXPECT_TRUE(journal().contains_fields("EXP_format_value", {"4"}));
    EXPECT_EQ(journal().count("sweep.created"), 1u);
    EXPECT_DOUBLE_EQ(SWEEP__create_defaults().tube_diameters[0], 4);
}

TEST_F(SweepCreateTest, AnInvalidDiameterIsNamedAndAskedAgain) {
    // The text 1+ lacks its second operand and is refused. The 3 passes, then the answer 2 leaves
    // before a guide is picked.
    hx::user().set("Outer Diameter", "1+").press("OK").set("Outer Diameter", "3").press("OK").answer(2);
    SWEEP_create_cable_menu(nullptr);
    EXPECT_TRUE(journal().contains("status", "Expression is not valid: 1+"));
    // The accepted 3 is not kept either, because diameters are stored only once a tube exists.
    EXPECT_DOUBLE_EQ(SWEEP__create_defaults().tube_diameters[0], 1.0) << "no tube was made: nothing kept";
}

}  // namespace
