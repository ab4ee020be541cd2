// Decimate Facet Body: the engine's targets, unit scaling and crease angle
// as the host's decimator receives them, an abort that takes back the whole
// run, the preview that serves only the bodies and settings it was made of;
// the dialog's availability without bodies, the method defaults of the
// part's units, Apply after a preview, and Cancel after two Applies.
#include "earlier_release/solids/fdcm.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "hxcore/array_area.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxmesh/facet_body.h"
#include "sheet_editing/futil.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Gives -1 for a tag that find does not resolve, so a body that is gone cannot pass for one with
// an empty mesh.
int facets(tag_t body) {
    const hx::facet::FacetBody* b = hx::facet::find(body);
    return b ? static_cast<int>(b->mesh.triangles.size()) : -1;
}

// The first argument the host was given in the last call of `name`.
double last_argument(const std::string& name) {
    const auto calls = hx::journal().named(name);
    // NAN stands for "no such call": EXPECT_NEAR fails on NAN, so an oracle the engine did not use
    // cannot pass by accident.
    if (calls.empty() || calls.back().fields.empty()) return NAN;
    return std::stod(calls.back().fields.front());
}

// A run's record over the bodies; its blocks go back with it.
struct Decimation {
    FDCM_apply_data_s data{};
    Decimation(std::initializer_list<tag_t> bodies, int method, double value) {
        data.method = method;
        data.value = value;
        data.angle_threshold = 15.0;
        data.body_count = static_cast<int>(bodies.size());
        // Comes from SM_alloc because FDCM_reset_apply_data gives the block back in the
        // destructor. An empty list asks for zero bytes and the copy below then writes nothing.
        data.bodies = static_cast<tag_t*>(SM_alloc(bodies.size() * sizeof(tag_t)));
        std::copy(bodies.begin(), bodies.end(), data.bodies);
    }
    ~Decimation() { FDCM_reset_apply_data(&data); }
};

class FdcmEngineTest : public HostTest {
public:
    // Declared before grid, since members are initialised in order and the initialiser of grid
    // calls part.
    FixturePart part{"scan"};
    tag_t grid = part.facet(hx::facet::grid(11, 11));  // 200 facets
};

TEST_F(FdcmEngineTest, PercentageTargetsKeepTheShareOfFacetsAndNeverFewerThanTwo) {
    struct Case {
        int facets;
        double percentage;
        int target;
    };
    // 0.01 % of 5 is far below one facet and is raised to 2; 50 % of 7 is 3.5 and becomes 4.
    for (const Case& c : {Case{1000, 10, 100}, Case{5, 0.01, 2}, Case{200, 25, 50}, Case{7, 50, 4}})
        EXPECT_EQ(FDCM_target_facets(FDCM_PERCENTAGE, c.facets, c.percentage), c.target) << c.facets << " " << c.percentage;

    Decimation run({grid}, FDCM_PERCENTAGE, 10);
    ASSERT_EQ(FDCM_do_decimation(&run.data), 1);
    EXPECT_EQ(facets(run.data.results[0]), 20);
    EXPECT_EQ(facets(grid), 200);  // the input stays as it was
}

TEST_F(FdcmEngineTest, TheDecimatorGetsTheValueInKernelUnitsAndTheCreaseAngleClamped) {
    struct Case {
        int method;
        double value;
        double angle;
        const char* oracle;
        double oracle_value;  // the part works at 0.001 kernel units per part unit
        double cosine;
    };
    // A length takes the factor 0.001 once, 0.25 to 0.00025; an area takes it twice, 1.0 to
    // 0.000001. The angle -30 must give the cosine of 30 degrees, and 120 that of 90 degrees, 0,
    // where an unclamped angle would give -0.5.
    const Case cases[] = {
        {FDCM_CHORDAL_DEVIATION, 0.25, -30, "Norvik::Facet::DcmOracleDeviation", 0.00025, std::cos(std::acos(-1.0) / 6)},
        {FDCM_SMALLEST_FACET, 1.0, 120, "Norvik::Facet::DcmOracleFsize", 0.000001, 0.0},
    };
    for (const Case& c : cases) {
        Decimation run({grid}, c.method, c.value);
        run.data.angle_threshold = c.angle;
        FDCM_do_decimation(&run.data);
        EXPECT_NEAR(last_argument(c.oracle), c.oracle_value, 1e-12) << c.oracle;
        // The crease call is common to both cases, so this reads the latest one, made by the run
        // just above.
        EXPECT_NEAR(last_argument("Norvik::Facet::VfTriMesh::MarkCreaseEdges"), c.cosine, 1e-9) << c.angle;
    }
}

TEST_F(FdcmEngineTest, AnAbortOnTheSecondBodyTakesBackTheFirst) {
    const tag_t second = part.facet(hx::facet::grid(5, 5));
    // Drops what building the two bodies recorded, so that the creations counted below belong to
    // the run.
    journal().clear();
    hx::facet::abort_after(1);  // the first body's result raises the request
    Decimation run({grid, second}, FDCM_PERCENTAGE, 50);
    EXPECT_EQ(FDCM_do_decimation(&run.data), -1);
    EXPECT_EQ(run.data.results[0], NULL_TAG);
    EXPECT_EQ(run.data.results[1], NULL_TAG);
    // One creation shows that the first body did get a result before the abort. Without this check
    // a run that did nothing would pass too.
    ASSERT_EQ(journal().count("facet.created"), 1u);
    for (const auto& made : journal().named("facet.created")) {
        // The journal keeps the tag as text, so it is turned back into a number for the lookup.
        const tag_t tag = static_cast<tag_t>(std::stoul(made.fields.front()));
        EXPECT_EQ(hx::facet::find(tag), nullptr) << "the first body's result is undone";
    }
    EXPECT_EQ(facets(grid), 200);
}

TEST_F(FdcmEngineTest, BadInputLeavesTheBodyAloneAndTheOthersAreDecimated) {
    const tag_t solid = part.solid(2);
    Decimation run({solid, grid}, FDCM_PERCENTAGE, 50);
    EXPECT_EQ(FDCM_do_decimation(&run.data), 1);
    // Results stand at the index of their body: the solid leaves NULL_TAG at 0 and the grid's
    // result stays at 1, not moved up.
    EXPECT_EQ(run.data.results[0], NULL_TAG);
    EXPECT_EQ(facets(run.data.results[1]), 100);

    // 7 is no method the engine knows; the run answers 0 and makes no result, although the body
    // itself is good.
    Decimation unknown({grid}, 7, 50);
    EXPECT_EQ(FDCM_do_decimation(&unknown.data), 0);
    EXPECT_EQ(unknown.data.results[0], NULL_TAG);
}

TEST_F(FdcmEngineTest, ARegionLimitsTheDecimationToItsVertices) {
    Decimation run({grid}, FDCM_PERCENTAGE, 10);
    run.data.regions = static_cast<region_sel_info_s*>(SM_calloc(1, sizeof(region_sel_info_s)));
    run.data.region_count = 1;
    FUTIL_init_region_data(&run.data.regions[0]);
    run.data.regions[0].body = grid;
    // A row of the grid has 11 vertices, so 11 and 12 lie next to 0 and 1 in the following row.
    const int inside[] = {0, 1, 11, 12};  // one cell's corners
    // The area needs room for four ints before the copy below writes through elements.
    ARRAY_chg_siz_area(-1, &run.data.regions[0].vertex_ids, 4, sizeof(int));
    std::copy(std::begin(inside), std::end(inside), static_cast<int*>(run.data.regions[0].vertex_ids.elements));
    ASSERT_EQ(FDCM_do_decimation(&run.data), 1);
    // Only the facets touching the region's vertices could go.
    int touching = 0;
    // Counts each triangle with at least one corner in the region. That is a handful near one
    // corner of the grid, while 10 % of 200 would need 180 to go, so the region sets the result
    // and not the target.
    for (const auto& t : hx::facet::find(grid)->mesh.triangles)
        touching += std::any_of(t.begin(), t.end(), [&](int v) { return std::count(std::begin(inside), std::end(inside), v) > 0; });
    EXPECT_EQ(facets(run.data.results[0]), 200 - touching);
}

TEST_F(FdcmEngineTest, ThePreviewServesOnlyTheBodiesAndSettingsItWasMadeOf) {
    Decimation previewed({grid}, FDCM_PERCENTAGE, 50);
    ASSERT_EQ(FDCM_decimation_preview(&previewed.data), FDCM_RESULT_OK);
    const tag_t preview = previewed.data.results[0];

    Decimation same({grid}, FDCM_PERCENTAGE, 50);
    EXPECT_EQ(FDCM_decimation_preview(&same.data), FDCM_RESULT_INVALID);  // stands as it is
    ASSERT_EQ(FDCM__execute(&same.data), FDCM_RESULT_OK);
    // Execute hands over the previewed body itself, which is why the decimator's count stays at
    // one.
    EXPECT_EQ(same.data.results[0], preview);
    EXPECT_EQ(journal().count("Norvik::Facet::VfMeshEcDecimator::Decimate"), 1u);

    // Answers OK where the same request was refused above: execute has taken the first preview, so
    // a new one can be made.
    ASSERT_EQ(FDCM_decimation_preview(&previewed.data), FDCM_RESULT_OK);
    Decimation other({grid}, FDCM_PERCENTAGE, 25);
    ASSERT_EQ(FDCM__execute(&other.data), FDCM_RESULT_OK);
    // 25 % of the 200 input facets is 50. Had the 50 % preview been handed over, there would be
    // 100.
    EXPECT_EQ(facets(other.data.results[0]), 50) << "decimated again with its own value";
    EXPECT_EQ(hx::facet::find(previewed.data.results[0]), nullptr) << "the stale preview is undone";
}

TEST_F(FdcmEngineTest, WithoutBodiesThePreviewIsRefused) {
    Decimation none({}, FDCM_PERCENTAGE, 10);
    EXPECT_EQ(FDCM_decimation_preview(&none.data), FDCM_RESULT_INVALID);
    // A null record counts as nothing to do and answers 0, not the -1 of an abort.
    EXPECT_EQ(FDCM_do_decimation(nullptr), 0);
}

// ------------------------------------------------------------ the dialog

class FdcmDialogTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        skip_balance_check("visible undo marks");
    }
    // Static, so that inspection lambdas without a capture can call it.
    static std::string value_of(const char* label) { return hx::dialog::current().item(label).value; }
};

TEST_F(FdcmDialogTest, WithoutABodyTheLaterStepsOkAndApplyWait) {
    FixturePart part{"scan"};
    // The user's steps are scripted before FDCM_create, because the dialog runs through them
    // inside that call.
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        const auto& steps = dialog.item("Selection Steps");
        EXPECT_THAT(steps.entry_sensitive, testing::ElementsAre(true, false, false));
        EXPECT_FALSE(dialog.ok_sensitive);
        EXPECT_FALSE(dialog.apply_sensitive);
    });
    hx::user().press("Cancel");
    FDCM_create();
}

TEST_F(FdcmDialogTest, EachMethodShowsItsLabelAndTheDefaultOfThePartsUnits) {
    struct Case {
        int units;
        const char* method;
        const char* label;
        const char* value;
    };
    const Case cases[] = {{PART_UNITS_INCH, "Smallest Facet", "Minimum Area", "0.0016"},
                          {PART_UNITS_INCH, "Chordal Deviation", "Tolerance", "0.01"},
                          {PART_UNITS_MM, "Smallest Facet", "Minimum Area", "1"},
                          {PART_UNITS_MM, "Percentage", "Percentage", "10"}};
    for (const Case& c : cases) {
        // Method and units together give each case a part name of its own.
        FixturePart part{std::string("p") + c.method + std::to_string(c.units), c.units};
        hx::user().set("Angle Threshold", "20").choose("Decimation Method", {c.method});
        hx::user().inspect([&c] {
            const auto dialog = hx::dialog::current();
            // The item is found by position, since its label is what changes with the method.
            EXPECT_EQ(dialog.at(8).label, c.label) << c.method;
            EXPECT_EQ(dialog.at(8).value, c.value) << c.method << " units " << c.units;
        });
        hx::user().press("Cancel");
        FDCM_create();
    }
}

TEST_F(FdcmDialogTest, ApplyAfterAPreviewKeepsItAndAChangedSettingDecimatesAgain) {
    FixturePart part{"scan"};
    const tag_t grid = part.facet(hx::facet::grid(11, 11));
    hx::user().choose("Decimation Method", {"Percentage"}).select({grid}, "Selection Steps").set("Selection Steps", "2");
    hx::user().press("Apply");
    hx::user().select({grid}, "Selection Steps").set("Selection Steps", "2").set("Percentage", "50").press("OK");
    FDCM_create();
    // The three runs are the first preview, which Apply keeps, the second preview at 10 %, and the
    // run at 50 % when OK finds the setting changed.
    EXPECT_EQ(journal().count("Norvik::Facet::VfMeshEcDecimator::Decimate"), 3u);
    EXPECT_EQ(facets(grid), 10);  // 10 % of 200, then 50 % of those 20
}

TEST_F(FdcmDialogTest, APercentageOutsideItsRangeIsRefusedAndNothingIsDecimated) {
    FixturePart part{"scan"};
    const tag_t grid = part.facet(hx::facet::grid(5, 5));
    for (const char* typed : {"0", "-5", "150"}) {
        // The answer is queued for the message that refuses the typed value; the inspection then
        // finds the default 10 back in the field.
        hx::user().choose("Decimation Method", {"Percentage"}).set("Percentage", typed).answer(1);
        hx::user().inspect([] { EXPECT_EQ(value_of("Percentage"), "10"); });
        hx::user().select({grid}, "Selection Steps").press("Cancel");
        FDCM_create();
    }
    EXPECT_EQ(journal().count("Norvik::Facet::VfMeshEcDecimator::Decimate"), 0u);
}

TEST_F(FdcmDialogTest, CancelAfterTwoAppliesTakesBackOnlyWhatCameAfterTheLast) {
    FixturePart part{"scan"};
    const tag_t grid = part.facet(hx::facet::grid(11, 11));
    // The percentage is set once and holds through both Applies: 200 facets become 100, then 50.
    // The preview that follows would leave 25 if Cancel did not take it back.
    hx::user().choose("Decimation Method", {"Percentage"}).set("Percentage", "50");
    hx::user().select({grid}, "Selection Steps").press("Apply");
    hx::user().select({grid}, "Selection Steps").press("Apply");
    hx::user().select({grid}, "Selection Steps").set("Selection Steps", "2").press("Cancel");
    FDCM_create();
    EXPECT_EQ(facets(grid), 50);  // both Applies stay; the last preview is gone
}

}  // namespace
