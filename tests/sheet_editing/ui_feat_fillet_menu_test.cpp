// Fillet Sheet and Sheet from Curves as the host menu starts them: the
// creation options, the General type only with a spine, the next fillet
// between the same faces; the lasting toggles written into the hidden-line
// settings, the dialog again on status 1, and the failure reports.
#include "sheet_editing/ui_feat_fillet_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic_messages.h"
#include "hxdisplay/hidlin.h"
#include "hxentity/entity.h"
#include "hxeval/classic_curve.h"
#include "hxmodel/fillet_sheet.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsystem/ldr.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Used for the proper spine and for the curve without geometry alike, so the two differ only in
// whether points were set.
constexpr int kSplineType = 9;

// Supplies a two-face sheet whose faces serve as the two face sets. The order of the members
// matters: body is created in part, and both faces are looked up in body.
class FilletMenuTest : public HostTest {
protected:
    FixturePart part{"fillet"};
    tag_t body = part.sheet(2);
    tag_t face1 = hx::entity::find(body)->faces.at(0);
    tag_t face2 = hx::entity::find(body)->faces.at(1);

    tag_t spline() {
        const tag_t curve = hx::entity::create_curve(part.tag(), kSplineType);
        // These points are what makes the curve usable as a spine; a curve created without them is
        // refused by the command.
        hx::skin::set_curve_points(curve, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
        return curve;
    }
    // Each face set is one face confirmed with "Yes". The command asks for the faces before
    // anything else, so this has to be the first part of a script.
    void two_faces() { hx::user().select({face1}).choose("Yes").select({face2}).choose("Yes"); }
    // One element per showing of the menu, in order, with the title removed; index 1 therefore is
    // the second time the menu came up and its element 0 the first entry.
    std::vector<std::vector<std::string>> menus_titled(const std::string& title) const {
        std::vector<std::vector<std::string>> found;
        for (const hx::JournalEntry& e : hx::journal().named("menu"))
            if (!e.fields.empty() && e.fields[0] == title) found.emplace_back(e.fields.begin() + 1, e.fields.end());
        return found;
    }
};

// Choosing the first entry turns Create Fillet off while Create Curve is already off. Accepting
// that second showing would make nothing, so the menu comes a third time with Create Curve on, and
// accepting it then goes through.
TEST_F(FilletMenuTest, BothOptionsNoTurnsCreateCurveBackOn) {
    two_faces();
    hx::user().answer(3);                                                // no spine
    // The chosen text has to match the menu entry with its trailing blanks.
    hx::user().choose("Create Fillet - Yes    ").answer(3).answer(3);   // both No: shown again
    hx::user().answer(2);                                                // cross section: Cancel
    UI_FEAT_fillet_menu();
    const auto options = menus_titled("Fillet*Choose creation options");
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[1][0], "Create Fillet - No     ");
    EXPECT_EQ(options[1][1], "Create Curve - No     ");
    EXPECT_EQ(options[2][1], "Create Curve - Yes    ");
    EXPECT_EQ(fildt2.create_fillet, 0);
    EXPECT_EQ(fildt2.create_curve, 1);
    EXPECT_TRUE(hx::fillet::face_set(1).empty()) << "face set 1 is cleared when the command ends";
}

// Both cases give the same answers except for the spine, so the fourth type can only come from it.
TEST_F(FilletMenuTest, GeneralTypeOnlyWithASpine) {
    struct Case {
        bool with_spine;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {false, {"Constant", "Linear", "S-Shaped"}},
        {true, {"Constant", "Linear", "S-Shaped", "General"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.with_spine);
        journal().clear();
        two_faces();
        if (c.with_spine)
            hx::user().select({spline()});
        else
            hx::user().answer(3);
        // Keeps the creation options, takes the circular cross section and cancels at the type
        // menu, so that menu is shown just once.
        hx::user().answer(3).choose("Circular").answer(2);
        UI_FEAT_fillet_menu();
        const auto types = menus_titled("Fillet*Choose Fillet type");
        ASSERT_EQ(types.size(), 1u);
        EXPECT_EQ(types[0], c.types);
    }
}

// A picked spine goes into the host's curve record, where the fillet
// routines read it; one the host cannot evaluate is put down and asked again.
TEST_F(FilletMenuTest, APickedSpineIsEvaluatedIntoTheCurveRecord) {
    const tag_t bare = hx::entity::create_curve(part.tag(), kSplineType);  // no geometry
    const tag_t spine = spline();
    two_faces();
    // The first curve is turned down, so the same question takes the second selection.
    hx::user().select({bare}).select({spine});
    // Runs between the spine question and the next answer, which checks the record while the
    // command is still using it.
    hx::user().inspect([] { EXPECT_EQ(savcrv.planarity, 3) << "the spine's data is in the record"; });
    hx::user().answer(3).choose("Circular").answer(2);
    UI_FEAT_fillet_menu();
    EXPECT_EQ(journal().count("b109"), 2u) << "the curve without geometry was asked again";
    EXPECT_TRUE(journal().contains("gt310", std::to_string(bare)));
    EXPECT_EQ(journal().count("e7009"), 2u);
    const auto types = menus_titled("Fillet*Choose Fillet type");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].back(), "General") << "the evaluated curve is the spine";
}

// The faces are selected once, yet the spine is asked twice: the second question follows the
// finished fillet directly, and cancelling there ends the command.
TEST_F(FilletMenuTest, AfterAFilletANewSpineIsAskedBetweenTheSameFaces) {
    two_faces();
    hx::user().answer(3).answer(3);                         // no spine, options as they are
    hx::user().choose("Circular").choose("Constant");
    hx::user().answer(3).answer(3).choose("Yes");           // one limit, radius as shown
    // Has to look while the command is running, because the face sets are cleared at its end. Both
    // must still hold their face for the next fillet.
    hx::user().inspect([] {
        EXPECT_EQ(hx::fillet::face_set(1).size(), 1u);
        EXPECT_EQ(hx::fillet::face_set(2).size(), 1u);
    });
    hx::user().answer(2);                                   // the next spine: Cancel
    UI_FEAT_fillet_menu();
    EXPECT_EQ(journal().count("b109"), 2u);
    EXPECT_TRUE(journal().contains("CMERR_set_undo_mark", "\"Fillet Sheet\""));
    EXPECT_TRUE(journal().contains("k23500"));
    EXPECT_TRUE(journal().contains("UPDATE_do_update"));
    EXPECT_TRUE(journal().contains("HELP_push_primary_context", "\"DSN_fff_fillet\""));
}

// The answers match those of a successful fillet up to the final "Yes"; only the outcome of k23500
// differs. The undo mark set for the fillet must be gone afterwards.
TEST_F(FilletMenuTest, AFailedFilletIsReportedAndLeavesNoMark) {
    two_faces();
    hx::user().answer(3).answer(3).choose("Circular").choose("Constant").answer(3).answer(3).choose("Yes");
    // Puts -2 into output 3 of the next k23500 call, which the command reports as a failed trace.
    hx::program_next("k23500").out(3, -2);
    hx::user().answer(1);  // "Unable to Trace "
    hx::user().answer(2);
    UI_FEAT_fillet_menu();
    EXPECT_TRUE(message_shown("Unable to Trace "));
    int mark = 0;
    EXPECT_EQ(UNDO_QJ_ask_latest_mark(&mark), UNDO_QJ_ERR_NO_MARK);
}

// Runs the sheet command against a programmed HIDLN_auto_surface, so the tests decide the status
// and can look at the settings it is given.
class SheetMenuTest : public HostTest {
protected:
    FixturePart part{"curves"};
    // What the hidden-line library was handed at each run.
    std::vector<HIDLIN_s> handed;
    void record_settings() {
        // Stays in force over several runs, unlike program_next. It stores a copy of the global
        // hidlin, so later changes by the command do not alter what was recorded.
        hx::program("HIDLN_auto_surface").does([this] { handed.push_back(hidlin); });
    }
};

// The cases form one sequence and cannot be reordered: each run starts from the toggles the one
// before left. Cycle by Layer gives mode 4 when off and 1 when on; Warnings gives 2 when off and 1
// when on, so no field is a plain 0 or 1.
TEST_F(SheetMenuTest, TogglesAreWrittenIntoTheSettingsAndLast) {
    record_settings();
    struct Case {
        const char* what;
        const char* cycle;  // null: left as shown
        const char* warnings;
        int cycle_mode, warnings_field;
    };
    const Case cases[] = {
        {"first run, toggles off", nullptr, nullptr, 4, 2},
        {"both toggles on", "1", "1", 1, 1},
        {"remembered from the last run", nullptr, nullptr, 1, 1},
        {"warnings off", nullptr, "0", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.cycle) hx::user().set("Cycle by Layer", c.cycle);
        if (c.warnings) hx::user().set("Warnings", c.warnings);
        hx::user().press("OK");
        UI_FEAT_sheet_menu();
        ASSERT_FALSE(handed.empty());
        EXPECT_EQ(handed.back().cycle_mode, c.cycle_mode);
        EXPECT_EQ(handed.back().warnings, c.warnings_field);
        EXPECT_EQ(handed.back().setting_a, 1);
        EXPECT_NE(handed.back().made_surfaces, 0);
    }
}

// The status 1 applies to the first call only, so the second "OK" ends the command. Each pass
// through the dialog sets its own undo mark, hence two.
TEST_F(SheetMenuTest, StatusOneShowsTheDialogAgain) {
    hx::program_next("HIDLN_auto_surface").out(0, 1);
    hx::user().press("OK").press("OK");
    UI_FEAT_sheet_menu();
    EXPECT_EQ(journal().count("mtDialogExtended"), 2u);
    EXPECT_EQ(journal().count("HIDLN_auto_surface"), 2u);
    EXPECT_EQ(journal().count("CMERR_set_undo_mark"), 2u);
}

// Output 0 is the status and output 1 the error. Error 5 has a text of its own, 17 falls back to
// its number padded with blanks, and status 4 raises a warning dialog that the user must answer.
TEST_F(SheetMenuTest, FailuresAreReportedByTheirError) {
    struct Case {
        int status, error;
        const char* line;
    };
    const Case cases[] = {
        {3, 5, "--Error--*Sheets from Curves Failure"},
        {3, 17, "Undefined Error = 17        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        journal().clear();
        hx::program_next("HIDLN_auto_surface").out(0, c.status).out(1, c.error);
        hx::user().press("OK");
        UI_FEAT_sheet_menu();
        EXPECT_TRUE(message_shown(c.line));
        EXPECT_TRUE(journal().contains("mtClearStatusArea"));
    }
    hx::program_next("HIDLN_auto_surface").out(0, 4);
    hx::user().press("OK").answer(1);
    UI_FEAT_sheet_menu();
    EXPECT_TRUE(journal().contains("mtWarningDialog", "\"Sheet from Curves\""));
}

// The load comes first, so its failure ends the command before the dialog and the undo mark. No
// user answer is scripted for that reason.
TEST_F(SheetMenuTest, AMissingLibraryEndsTheCommandCleanly) {
    hx::program_next("LDR_load_module").returns(LDR_ERR_NOT_FOUND);
    UI_FEAT_sheet_menu();
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    EXPECT_FALSE(journal().contains("CMERR_set_undo_mark"));
}

}  // namespace
