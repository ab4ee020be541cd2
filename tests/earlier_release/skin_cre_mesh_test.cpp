// Through Curve Mesh from the classic menu: the parameter dialog's clamps,
// G tolerances and construction options, and the commit's results -2 and
// -3 (the skin kept with its note) against a real failure (rolled back).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "earlier_release/surfaces/skin_cre_commands.h"
#include "earlier_release/surfaces/skin_cre_mesh.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/builder.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "surfaces_from_curves/skin_fixture.h"

namespace {

// Reads the dialog that is open at that moment, so the tests call it from inside an inspect step.
// The position is a zero-based index into the items, and at() throws if the dialog has fewer of
// them.
std::string value_of(int position) {
    return hx::dialog::current().items.at(static_cast<std::size_t>(position)).value;
}

// Holds the arguments of the parameter dialog as members, so a test can preset them, run the
// dialog through ask() and read back what it wrote.
class SkinMeshMenuTest : public SkinTest {
protected:
    // The ASSERT is fatal: if the rebuild data cannot be created, gtest skips the test body, which
    // would otherwise dereference a null pointer.
    void SetUp() override {
        SkinTest::SetUp();
        ASSERT_EQ(REBUILD_init_api_data(REBUILD_CREATE, &rebuild), 0);
    }
    // Releases in the reverse order of SetUp, the rebuild data before the base fixture.
    void TearDown() override {
        REBUILD_init_api_data(REBUILD_FREE, &rebuild);
        SkinTest::TearDown();
    }
    // The dialog run once; the values it hands back.
    void ask() {
        // The members go in as starting values and come back changed, so a test that calls this in
        // a loop must reset whatever its next case depends on.
        SKIN_ask_curve_mesh_data(&intersection, text, &emphasis, constraints, &construction, rebuild, &response);
    }
    int skins() {
        int n = 0;
        // Features without a record are passed over before their parameters are looked at, and
        // other kinds of feature are not counted.
        for (tag_t tag : hx::part::find_part(part)->features)
            if (hx::feature::record(tag) && OM_check_ptr_class(hx::feature::parms_of(tag), Norvik::SKIN_PARMS_c)) ++n;
        return n;
    }
    REBUILD_data_s* rebuild = nullptr;
    double intersection = 0.05;
    // The tolerance travels as a number and as its text; both start at 0.05 so that they agree.
    char text[SKIN_TEXT_SIZE] = "0.05";
    int emphasis = 0, construction = 0, response = 0;
    int constraints[4] = {0, 0, 0, 0};
};

TEST_F(SkinMeshMenuTest, RebuildValuesAreClampedAndWrittenBack) {
    const struct {
        const char* item;
        int position;
        const char* typed;
        int kept;
    } cases[] = {
        {"Max Segments above 1000", 16, "1500", 1000},
        {"Max Segments below 1", 16, "0", 1},
        {"Max Degree above 24", 15, "30", 24},
        {"cross Degree below 2", 20, "1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Set again for each case because rebuild is shared by the whole loop. The maximum items
        // at 15 and 16 are checked in direction 0, the plain degree at 20 in direction 1.
        rebuild->rebuild_type[0] = REBUILD_ADVANCED;
        rebuild->rebuild_type[1] = REBUILD_MANUAL;
        std::string shown;
        // The inspect step runs between typing and OK, so it sees the clamped text while the
        // dialog is still up: "1500" must already read "1000".
        hx::user().set(c.position, c.typed).inspect([&] { shown = value_of(c.position); }).press("OK");
        ask();
        EXPECT_EQ(response, 3);
        EXPECT_EQ(shown, std::to_string(c.kept)) << "the item shows the clamped value";
        const int kept = c.position == 16 ? rebuild->max_segments[0]
                         : c.position == 15 ? rebuild->max_degree[0]
                                            : rebuild->degree[1];
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(SkinMeshMenuTest, AGTwoToleranceOfZeroBecomesTheDefault) {
    constraints[0] = 2;  // a curvature constraint makes G2 sensitive
    std::string shown;
    // Position 29 is the G2 item; its text is captured before OK closes the dialog.
    hx::user().set("G2", "0").inspect([&] { shown = value_of(29); }).press("OK");
    ask();
    EXPECT_DOUBLE_EQ(rebuild->tolerance[2], 0.5);
    EXPECT_EQ(shown, "0.5");
    ASSERT_NE(rebuild->tolerance_text, nullptr);
    EXPECT_STREQ(rebuild->tolerance_text[2], "0.5");
}

TEST_F(SkinMeshMenuTest, UseSplinePointsClearsTheConstraintsAndSimpleAddsTen) {
    const struct {
        const char* choice;
        int construction;
        int emphasis;
        int constraint;
        bool constraints_sensitive;
    } cases[] = {
        {"Use Spline Points", 1, 1, 0, false},
        {"Simple", 0, 11, 1, true},
        {"Normal", 0, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // The previous case left its results here: after "Simple", emphasis is 11, that is 1 for
        // Primary plus 10.
        emphasis = 0;
        construction = 0;
        // Starting from 1 makes the clearing visible: "Use Spline Points" must turn it into 0, the
        // other choices must leave it.
        std::fill_n(constraints, 4, 1);
        bool sensitive = false;
        hx::user()
            .choose("Emphasis", {"Primary"})
            .choose("Construction Options", {c.choice})
            .inspect([&] { sensitive = hx::dialog::current().items.at(4).sensitive; })
            .press("OK");
        ask();
        EXPECT_EQ(construction, c.construction);
        EXPECT_EQ(emphasis, c.emphasis);
        EXPECT_EQ(constraints[0], c.constraint);
        EXPECT_EQ(SKIN_mesh_constraint(rebuild, 3), c.constraint);
        EXPECT_EQ(sensitive, c.constraints_sensitive);
    }
}

TEST_F(SkinMeshMenuTest, AnIntersectionToleranceBelowTheLengthToleranceIsAskedAgain) {
    // One ask() consumes all three OKs: 0.001 is refused as a value, "1+" as an expression, and
    // 0.2 is accepted.
    hx::user().set("Intersection Tolerance", "0.001").press("OK").set("Intersection Tolerance", "1+").press("OK");
    hx::user().set("Intersection Tolerance", "0.2").press("OK");
    ask();
    EXPECT_TRUE(journal().contains("status", "Invalid tolerance"));
    EXPECT_TRUE(journal().contains("status", "Invalid expression in tolerance"));
    EXPECT_DOUBLE_EQ(intersection, 0.2);
    EXPECT_STREQ(text, "0.2");
}

TEST_F(SkinMeshMenuTest, CommitResultsMinusTwoAndMinusThreeKeepTheSkin) {
    const struct {
        int result;
        int kept;
        const char* note;  // status text, or null
    } cases[] = {{-2, 1, nullptr}, {-3, 1, "Created Surface Does Not Match A Selected String"}, {1920002, 0, nullptr}};
    // The fixture's curves run along Y: a spine along X is across them.
    const tag_t across = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(across, {{0, 0.5, 0}, {5, 0.5, 0}});
    // Running total, since skins kept by earlier cases stay in the part: 1 after -2, 2 after -3,
    // and still 2 after the failure.
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Without this, a status or undo entry from an earlier case could satisfy or spoil the
        // checks below.
        journal().clear();
        hx::program_next("JA_FEATURE_BUILDER_commit_feature").returns(c.result);
        // Primary, cross strings and a spine across the primaries.
        hx::user().select({curves[0]}).select({curves[1]}).answer(3);
        hx::user().select({curves[2]}).select({curves[3]}).answer(3);
        hx::user().select({across});
        hx::user().set("Intersection Tolerance", "0.05").press("OK").answer(1);
        SKIN_create_mesh_menu();
        made += c.kept;
        EXPECT_EQ(skins(), made);
        EXPECT_EQ(journal().contains("JA_SESSION_undo_to_mark"), c.kept == 0);
        if (c.note) { EXPECT_TRUE(journal().contains("status", c.note)); }
        // The builder must be released whichever way the commit ends.
        EXPECT_EQ(hx::builders::live_count(), 0u);
        for (const auto& m : hx::undo::marks()) EXPECT_NE(m.name, "Through Curve Mesh create");
    }
}

}  // namespace

namespace {

// Counts how often the command put up a menu with this cue; the size test guards the two field
// reads.
std::size_t menus(const std::string& cue) {
    std::size_t n = 0;
    for (const auto& e : hx::journal().named("menu"))
        if (e.fields.size() >= 2 && e.fields[0] == "Through Curve Mesh" && e.fields[1] == cue) ++n;
    return n;
}

TEST_F(SkinMeshMenuTest, SimpleAsksBothTemplatesAndBackFromTheCrossOneAsksThePrimaryAgain) {
    const tag_t across = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(across, {{0, 0.5, 0}, {5, 0.5, 0}});
    hx::user().select({curves[0]}).select({curves[1]}).answer(3);
    hx::user().select({curves[2]}).select({curves[3]}).answer(3);
    hx::user().select({across});
    hx::user().set("Intersection Tolerance", "0.05").choose("Construction Options", {"Simple"}).press("OK");
    // Primary template, Back at the cross one, the primary again, then the cross.
    hx::user().select({curves[5]}).answer(1).select({curves[6]}).select({curves[7]});
    hx::user().answer(1);
    SKIN_create_mesh_menu();
    EXPECT_EQ(menus("Select primary template"), 2u);
    EXPECT_EQ(menus("Select cross template"), 2u);
    EXPECT_EQ(skins(), 1);
    const auto* kept = hx::builders::skin_of(hx::part::find_part(part)->features.back());
    ASSERT_NE(kept, nullptr);
    // 13 is 3 plus the 10 that Simple adds.
    EXPECT_EQ(kept->parameters[0], 13) << "Both with Simple";
}

}  // namespace
