// The "Studio Spline" dialog as the user sees it: refused degrees and
// closings with their messages and the item put back, the option rules,
// the method that goes back only by undo, the fixed settings of a drawing,
// the preselection taken over, and a failed commit at OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/pscm.h"
#include "hxentity/entity.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "hxprefs/pman.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

std::vector<std::string> mark_names() {
    std::vector<std::string> names;
    for (const auto& m : hx::undo::marks()) names.push_back(m.name);
    return names;
}

class StspDialogTest : public HostTest {
protected:
    FixturePart part{"plate"};

    void SetUp() override {
        HostTest::SetUp();
        brevel::stsp::settings().method = STSP_UI_TYPE_THRU_POINTS;
    }
    // Clicks in space, one position each.
    static void click_positions(int n) {
        for (int i = 0; i < n; ++i) hx::pick_at({10.0 * i, (i % 2) * 5.0, 0, false});
    }
    static hx::dialog::ItemView item(const std::string& label) { return hx::dialog::current().item(label); }
    int run() {
        int response = 0;
        return STSP_UI__create_or_edit(nullptr, &response);
    }
};

TEST_F(StspDialogTest, ADegreeOutsideTheLimitsIsRefusedAndPutBack) {
    for (const char* typed : {"0", "25"}) {
        SCOPED_TRACE(typed);
        journal().clear();
        click_positions(3);
        hx::user()
            .set("Degree", typed)
            .answer(1)
            .inspect([] {
                EXPECT_EQ(item("Degree").value, "5");
                EXPECT_EQ(brevel::stsp::settings().degree, 5);
            })
            .press("Cancel");
        run();
        EXPECT_TRUE(journal().contains_fields(
            "message", {"information", "Studio Spline", "Unable to change the degree.",
                        "The permissible degree limits are 1 and 24."}));
        EXPECT_EQ(journal().count("JA_STUDIO_SPLINE_BUILDER_set_degree"), 0);
    }
}

TEST_F(StspDialogTest, ClosingTwoPositionsShowsItsTextAndStaysOpen) {
    struct Case {
        int method;
        const char* line;
    };
    const Case cases[] = {{STSP_UI_TYPE_THRU_POINTS, "Minimum three points are expected to close it."},
                          {STSP_UI_TYPE_BY_POLES, "Minimum three poles are needed to close it."}};
    // Degree 1: two poles already make a curve.
    hx::set_preference("Model_Spline_Degree", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        journal().clear();
        brevel::stsp::settings().method = c.method;
        click_positions(2);
        hx::user()
            .press("Closed")
            .answer(1)
            .inspect([] { EXPECT_EQ(item("Closed").value, "0"); })
            .press("Cancel");
        run();
        EXPECT_TRUE(journal().contains_fields("message", {"information", "Studio Spline", "Cannot close the spline.", c.line}));
        EXPECT_EQ(brevel::stsp::settings().closed, 0);
    }
}

// Closed excludes single segment and matched knots, and the reverse.
TEST_F(StspDialogTest, ClosedAndTheSegmentOptionsExcludeEachOther) {
    click_positions(3);
    hx::user()
        .press("Matched Knot Position")
        .inspect([] {
            EXPECT_EQ(item("Closed").value, "0");
            EXPECT_FALSE(item("Closed").sensitive);
        })
        .press("Matched Knot Position")
        .press("Closed")
        .inspect([] {
            EXPECT_EQ(item("Closed").value, "1");
            EXPECT_FALSE(item("Matched Knot Position").sensitive);
            EXPECT_FALSE(item("Single Segment").sensitive);
            EXPECT_EQ(brevel::stsp::settings().matched_knot, 0);
        })
        .press("Cancel");
    run();
    brevel::stsp::settings().closed = 0;
}

// By Poles goes back to Through Points only as the undo of the change just
// before; after any other event the method stays and the entry is locked.
TEST_F(StspDialogTest, ByPolesGoesBackOnlyByUndoingTheChange) {
    struct Case {
        const char* what;
        bool event_between;
        int method_after;
    };
    const Case cases[] = {{"right after", false, STSP_UI_TYPE_THRU_POINTS},
                          {"after another event", true, STSP_UI_TYPE_BY_POLES}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        brevel::stsp::settings().method = STSP_UI_TYPE_THRU_POINTS;
        click_positions(3);
        hx::user().choose("Method", {"By Poles"});
        if (c.event_between) hx::pick_at({30, 5, 0, false});
        hx::user()
            .choose("Method", {"Through Points"})
            .inspect([&c] {
                EXPECT_EQ(brevel::stsp::settings().method, c.method_after);
                EXPECT_EQ(item("Method").entry_sensitive.at(0), !c.event_between);
            })
            .press("Cancel");
        run();
    }
}

// A drafting application draws non-associative splines in Xc-Yc.
TEST_F(StspDialogTest, InADrawingAssociativeIsOffAndThePlaneIsFixed) {
    hx::program("APP_ask_current_application").returns(1);
    hx::user()
        .inspect([] {
            EXPECT_EQ(item("Associative").value, "0");
            EXPECT_FALSE(item("Associative").sensitive);
            const auto plane = hx::dialog::current().at(15);  // the choice, after its group of that label
            EXPECT_EQ(plane.value, "1");
            EXPECT_FALSE(plane.sensitive);
        })
        .press("Cancel");
    run();
}

TEST_F(StspDialogTest, SeveralPreselectedCurvesAreNotTakenOver) {
    const tag_t first = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    const tag_t second = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    hx::program("Sketch::IsSplineEditable").returns(1);
    hx::pscm::set_list({first, second});
    hx::user().press("Cancel");
    run();
    EXPECT_TRUE(journal().contains(
        "status", "Mutiple objects were selected before launching the dialog. Single selection required"));
    EXPECT_FALSE(journal().contains("Sketch::ShowAlertForConstraintsAndDimensions"));
}

// A commit the builder refuses at OK takes the run back; when the host gave
// the run no mark there is nothing to undo to, and no undo is asked for.
TEST_F(StspDialogTest, AFailedCommitAtOkTakesTheRunBackAndLeavesNoMark) {
    for (bool command_mark : {true, false}) {
        SCOPED_TRACE(command_mark ? "with the run's mark" : "without it");
        journal().clear();
        hx::program("JA_FEATURE_BUILDER_commit_feature").returns(1920004);
        if (!command_mark) hx::program_next("JA_SESSION_set_undo_mark").returns(1);
        click_positions(3);
        hx::user().press("OK");
        run();
        EXPECT_EQ(journal().count("JA_SESSION_undo_to_mark"), command_mark ? 1 : 0);
        EXPECT_TRUE(mark_names().empty());
        hx::clear_program("JA_FEATURE_BUILDER_commit_feature");
    }
}

}  // namespace
