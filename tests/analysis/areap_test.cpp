// The Analysis menu's area and mass analyses: the dispatch of its items,
// the boundary pickers, the plane properties of bounded planes, and what
// every way out of an analysis puts back.
#include "analysis/areap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/areap_internal.h"
#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxmachining/boundary.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/mass_analysis.h"
#include "hxmodelgeom/mass_props.h"
#include "hxdialog/sel.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Runs the analyses against a scripted host: a test queues the user's picks and answers in
// hx::user() where it needs them, calls an entry point such as AREAP_faces, be120 or AREAP_2d3d,
// then reads the journal and the globals acom, bedat, mascom and qxdens. The queue must be filled
// first, because the call runs to its end before the test goes on. The part is optional so that it
// is built after HostTest::SetUp and not together with the fixture object.
class AreapTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("analysed");
        acom.metric_part = 1;
        qxdens = QXDENS_s{7.8, 0.5, MASS_UNITS_GRAM_CM};
    }
    std::optional<FixturePart> part;
};

// The text of the first call of `function`, or "" when it was not called.
std::string first_call(hx::Journal& journal, const std::string& function) {
    const auto calls = journal.named(function);
    return calls.empty() ? "" : calls.front().args();
}

// ---------------------------------------------------------------- dispatch

TEST_F(AreapTest, MenuItemsRunTheirAnalysisOrCommand) {
    struct Case {
        int option;
        std::vector<int> answers;  // what the user answers at the first screen
        std::string call;          // the host call that shows the item ran
        std::string fragment;      // in its arguments
    };
    const Case cases[] = {
        {1, {2}, "ufexit", "23"},
        {2, {2}, "gt118", "Area Analysis"},
        {3, {2}, "s400t", ""},
        {4, {2}, "gt101", "Choose solid type"},
        {5, {}, "UIFW_create_command", "SimpleInterference"},
        {6, {}, "UIFW_create_command", "ExamineGeometry"},
        {7, {}, "VDAC_module_init_data", ""},
        {16, {}, "UIFW_create_command", "DeviationChecking"},
    };
    hx::program("VDAC_module_init_data").returns(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        journal().clear();
        for (int a : c.answers) hx::user().answer(a);
        // AREAP_faces takes a pointer to a writable int, so the const case's option is copied
        // first.
        int option = c.option;
        AREAP_faces(&option);
        EXPECT_NE(first_call(journal(), c.call).find(c.fragment), std::string::npos) << c.call;
        // An answer left over would be taken by the next case, so the queue must be empty here.
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

// Item 16 is left out because it runs a command; 17 and -1 stand for values outside the menu. An
// empty journal is the proof that no host call was recorded.
TEST_F(AreapTest, MenuItemsEightToFifteenDoNothing) {
    for (int option : {8, 9, 10, 11, 12, 13, 14, 15, 17, -1}) {
        journal().clear();
        AREAP_faces(&option);
        EXPECT_EQ(journal().size(), 0u) << option;
    }
}

// State 2 is the re-entered one; the method test below starts the same kind with state 1 and does
// get its menus. As code starts at 0, the 2 must come from the call itself, and no answers are
// queued because no screen may appear.
TEST_F(AreapTest, ReenteredCurveAnalysisDoesNothing) {
    acom.analysis_state = 2;
    acom.analysis_kind = 2;
    int code = 0;
    AREAP_2d3d(&code);
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(journal().contains("gt101"));
}

// ---------------------------------------------------------------- pickers

TEST_F(AreapTest, FaceBoundariesTakeThePartsDefaultTolerances) {
    const tag_t sheet = part->sheet(1);
    tag_t face = hx::entity::find(sheet)->faces.front();
    for (int metric : {1, 0}) {
        acom.metric_part = metric;
        int method = 1, count = 0;
        // be109 and be110 bracket each use of the pickers, so the second pass starts from fresh
        // boundary data and not from the metric pass's tolerances and count.
        be109();
        be125(&face, &method, &count);
        EXPECT_DOUBLE_EQ(bedat.in_tolerance, metric ? 0.03 : 0.001);
        EXPECT_DOUBLE_EQ(bedat.out_tolerance, metric ? 0.03 : 0.001);
        EXPECT_EQ(count, 1);
        // The box is still inside out, with a minimum of 939 above a maximum of -939, so it
        // contains no point yet.
        EXPECT_DOUBLE_EQ(bedat.box_min[0], 939.0);
        EXPECT_DOUBLE_EQ(bedat.box_max[2], -939.0);
        EXPECT_EQ(bedat.boundary_type, 0);
        be110();
    }
}

TEST_F(AreapTest, SecondBackInFacePickCancelsTheStep) {
    const tag_t sheet = part->sheet(2);
    const std::vector<tag_t> faces = hx::entity::find(sheet)->faces;
    be109();
    const C_MSG_s title = C_MSG_title("Select Face");
    int method = 1, count = 0, response = 0;
    // Two picks are followed by nothing but backs, so no pick survives: the count returns to 0 and
    // the response is 2, with be230 called twice for the two picked faces.
    hx::user().select({faces[0]}).select({faces[1]}).answer(1).answer(1).answer(1);
    be120(&title, &method, &count, &response);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(journal().count("be230"), 2u);
    EXPECT_TRUE(journal().contains("DSS_ATTN_clear_all"));
    be110();
}

TEST_F(AreapTest, BackInFacePickUndoesOnlyTheLastPick) {
    const tag_t sheet = part->sheet(2);
    const std::vector<tag_t> faces = hx::entity::find(sheet)->faces;
    be109();
    const C_MSG_s title = C_MSG_title("Select Face");
    int method = 1, count = 0, response = 0;
    // A single back after two picks leaves 2 - 1 = 1 face, and the answer 3 then comes back as the
    // response. The test above differs only in going on with backs.
    hx::user().select({faces[0]}).select({faces[1]}).answer(1).answer(3);
    be120(&title, &method, &count, &response);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(count, 1);
    be110();
}

TEST_F(AreapTest, TemporaryBoundaryMethodOffersThreeItems) {
    struct Case {
        const char* method;
        std::size_t items;  // "Chaining" and the boundary items
    };
    for (const Case& c : {Case{"Boundary (Temporary)", 4}, Case{"Boundary (Permanent)", 9}}) {
        SCOPED_TRACE(c.method);
        journal().clear();
        acom.analysis_state = 1;
        acom.analysis_kind = 2;
        hx::user().choose(c.method).answer(2);
        int code = 0;
        AREAP_2d3d(&code);
        EXPECT_EQ(code, 2);
        const auto menus = journal().named("menu");
        std::size_t entries = 0;
        // The first field is the menu's title and the rest are its entries, so five fields mean 5
        // - 1 = 4 items. If several menus match, the last one counts; if none does, entries stays
        // 0 and the check fails.
        for (const auto& m : menus)
            if (!m.fields.empty() && m.fields[0].rfind("2D Analysis", 0) == 0) entries = m.fields.size() - 1;
        EXPECT_EQ(entries, c.items);
    }
}

// ---------------------------------------------------------------- plane properties

TEST_F(AreapTest, PlanePropertiesScaleAndLeaveTheRestOfTheCommon) {
    double r[MASS_RESULT_COUNT] = {};
    r[0] = 4;     // perimeter
    r[1] = 1;     // area
    r[2] = 2;     // mass at density 1
    r[3] = 0.5, r[4] = 0.25, r[5] = 0.1;
    r[6] = 3, r[7] = 4;
    r[9] = 1.0, r[10] = 2.0;
    r[12] = 0.5, r[13] = 0.25;
    r[18] = 0.125, r[21] = 0.0625;
    // Each of these slots holds its own index, so a copied value tells where it came from: the 22
    // expected in d[13] is r[22], unscaled.
    for (int i = 22; i <= 30; ++i) r[i] = i;
    r[32] = 0.75, r[33] = 0.5;
    mascom.tolerance = 0.02, mascom.density = 7.8, mascom.solid_type = 3, mascom.units = 2;
    // Made after the four settings above and before the call, so that only what the call changes
    // can be reported. The area2d results do change, and the list must be empty all the same.
    hx::records::MascomGuard guard;
    brevel::areap::areap_store_plane_properties(r);
    EXPECT_TRUE(guard.changed().empty());
    const double* d = mascom.area2d;
    EXPECT_DOUBLE_EQ(d[0], 40);
    EXPECT_DOUBLE_EQ(d[1], 100);
    EXPECT_DOUBLE_EQ(d[2], 5);
    EXPECT_DOUBLE_EQ(d[5], 100 * 10 * 4);
    EXPECT_DOUBLE_EQ(d[6], 10000 * (1.0 - 2 * 0.01));
    EXPECT_DOUBLE_EQ(d[10], 10000 * 0.75);
    EXPECT_DOUBLE_EQ(d[13], 22);
    EXPECT_DOUBLE_EQ(d[23], 5000);
    EXPECT_DOUBLE_EQ(d[26], std::sqrt(5000.0 / 100));
    EXPECT_DOUBLE_EQ(d[29], 0);
}

TEST_F(AreapTest, PlanePropertiesWithoutAreaStopAfterIt) {
    // The 9.0 marks old contents: a 0 found afterwards was written by the call and is not a
    // leftover.
    std::fill(std::begin(mascom.area2d), std::end(mascom.area2d), 9.0);
    double r[MASS_RESULT_COUNT] = {};
    // The area stays 0, so nothing may be divided by it. The perimeter 3 still becomes 30, but
    // r[3] = 1 is not scaled to 10; its result is 0.
    r[0] = 3, r[3] = 1;
    brevel::areap::areap_store_plane_properties(r);
    EXPECT_DOUBLE_EQ(mascom.area2d[0], 30);
    EXPECT_DOUBLE_EQ(mascom.area2d[1], 0);
    EXPECT_DOUBLE_EQ(mascom.area2d[2], 0);
}

// ---------------------------------------------------------------- every way out

TEST_F(AreapTest, EveryEndingPutsBackDensityUnitsScopeAndUndoButton) {
    const tag_t solid = part->solid(6);
    struct Case {
        const char* name;
        int option;
        std::function<void()> script;
        bool thrown;
    };
    const Case cases[] = {
        {"solids: cancel at the options", 3, [] { hx::user().answer(2); }, false},
        {"solids: back at the options", 3, [] { hx::user().answer(1); }, false},
        {"solids: report OK then cancel", 3,
         [solid] {
             hx::user().choose("Accuracy").type({"0.5"}).select({solid}).answer(3).answer(3).answer(2);
         },
         false},
        {"solids: host error in the computation", 3,
         [solid] {
             hx::user().choose("Accuracy").type({"0.5"}).select({solid}).answer(3);
             // Armed for the next call of qxmass3, so the error comes after the options and the
             // selection have been accepted, when the analysis has already changed its settings.
             hx::program_next("qxmass3").throws(ERROR_INTERNAL_CODE);
         },
         true},
        {"boundaries: cancel at the curves", 1, [] { hx::user().choose("Boundary (Permanent)").answer(2); }, false},
        {"boundaries: back at the curves, then back", 1,
         [] { hx::user().choose("Boundary (Permanent)").answer(1).answer(1); }, false},
        {"boundaries: host error at the curves", 1,
         [] {
             hx::user().choose("Boundary (Permanent)");
             hx::program_next("b218").throws(ERROR_INTERNAL_CODE);
         },
         true},
        {"faces: back at the parameter", 2, [] { hx::user().answer(1); }, false},
    };
    // Read once before the loop, so a scope left changed by one case cannot become the expected
    // value of the next.
    const int scope = SEL_ask_default_scope();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The units differ from those of SetUp, so putting back a fixed default would not pass;
        // the values found on entry must return.
        qxdens = QXDENS_s{7.8, 0.5, MASS_UNITS_POUND_FOOT};
        journal().clear();
        c.script();
        int option = c.option;
        if (c.thrown)
            EXPECT_ANY_THROW(AREAP_faces(&option));
        else
            AREAP_faces(&option);
        EXPECT_DOUBLE_EQ(qxdens.density, 7.8);
        EXPECT_EQ(qxdens.units, MASS_UNITS_POUND_FOOT);
        EXPECT_EQ(SEL_ask_default_scope(), scope);
        // The journal was cleared for this case, so the two counts belong to this run alone. Equal
        // counts also hold for a path that pushes no context at all.
        EXPECT_EQ(journal().count("HELP_push_context"), journal().count("HELP_pop_context"));
        EXPECT_TRUE(undo_is_unlocked());
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

}  // namespace
