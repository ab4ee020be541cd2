// Snip Facet Body: what needs a body before it is offered, a preview that
// OK commits without cutting again, Divide after a preview keeping both
// pieces with the source's tag and layer, a moved region point that is no
// change, a failure that shows nothing and starts over, Cancel after Apply
// taking back only what came after it, the body step's filter, and the
// region points a snap gives.
#include "sheet_editing/fsnip.h"

#include <gmock/gmock.h>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity_display.h"
#include "hxmesh/facet_body.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

const char* const kPlaneSnip = "Norvik::Facet::Snip::PlaneSnip";

class FsnipTest : public HostTest {
public:
    FixturePart part{"mesh"};
    tag_t sheet = part.facet(hx::facet::grid(2, 4));  // x from 0 to 3, six triangles

    void SetUp() override {
        HostTest::SetUp();
        skip_balance_check("visible undo marks");
    }
    // The user picks the grid, gives the plane x = `at` and a region point on its far side.
    void plane_cut(double at, double point_x = 3.0) {
        const double normal[3] = {1, 0, 0}, origin[3] = {at, 0, 0};
        hx::user().choose("Snipping Method", {"Snip at Plane"}).select({sheet}, "Selection Steps").set("Selection Steps", "3");
        hx::user().press("Specify Plane").plane(normal, origin).set("Selection Steps", "4");
        hx::pick_at({point_x, 0.5, 0, true});
    }
    static int facets(tag_t body) { return static_cast<int>(hx::facet::find(body)->mesh.triangles.size()); }
};

TEST_F(FsnipTest, WithoutABodyTheStepsAfterItAndOkAndApplyWait) {
    struct Case {
        const char* method;
        std::vector<bool> steps;
    };
    const Case cases[] = {{"Snip Region", {true, false, true, false, false, false}},
                          {"Snip at Plane", {true, false, false, true, true, false}}};
    for (const Case& c : cases) {
        hx::user().choose("Snipping Method", {c.method});
        hx::user().inspect([&c] {
            const auto dialog = hx::dialog::current();
            const auto& steps = dialog.item("Selection Steps");
            for (std::size_t s = 0; s < 6; ++s) {
                if (!steps.entry_visible[s]) continue;
                EXPECT_EQ(steps.entry_sensitive[s], c.steps[s]) << c.method << " step " << s;
            }
            EXPECT_FALSE(dialog.ok_sensitive) << c.method;
            EXPECT_FALSE(dialog.apply_sensitive) << c.method;
        });
        hx::user().press("Cancel");
        FSNIP_create();
    }
}

TEST_F(FsnipTest, PreviewThenOkCommitsThePreviewWithoutCuttingAgain) {
    plane_cut(1.5);
    hx::user().set("Selection Steps", "5").press("OK");
    FSNIP_create();
    EXPECT_EQ(journal().count(kPlaneSnip), 1u);
    EXPECT_EQ(facets(sheet), 5);  // the far side, cut through the middle cell
}

TEST_F(FsnipTest, DivideAfterAPreviewCommitsBothPiecesAndTheSourceKeepsItsTag) {
    ES_set_layer(sheet, 7);
    plane_cut(1.5);
    hx::user().set("Selection Steps", "5").press("Divide").press("OK");
    FSNIP_create();
    EXPECT_EQ(journal().count(kPlaneSnip), 1u);
    ASSERT_NE(hx::facet::find(sheet), nullptr);
    EXPECT_EQ(facets(sheet), 5);
    const auto created = journal().named("facet.created");  // the grid, then the two pieces
    ASSERT_EQ(created.size(), 3u);
    const tag_t second = static_cast<tag_t>(std::stoul(created.back().fields[0]));
    ASSERT_NE(hx::facet::find(second), nullptr);
    EXPECT_EQ(facets(second), 5);
    EXPECT_EQ(ES_ask_entity_layer(second), 7);
}

TEST_F(FsnipTest, OnlyTheCountOfRegionPointsIsCompared) {
    FSNIP_snip_apply_data_s& saved = fsnip::module().saved;
    FSNIP__init_apply_data(&saved);
    saved.method = FSNIP_METHOD_PLANE;
    saved.plane = FSNIP__new_plane();
    saved.plane->explicit_plane = 1;
    saved.seed_points = static_cast<double*>(SM_calloc(3, sizeof(double)));
    saved.seed_count = 1;
    FSNIP_snip_apply_data_s request;
    FSNIP__init_apply_data(&request);
    request.method = FSNIP_METHOD_PLANE;
    request.plane = FSNIP__new_plane();
    request.plane->explicit_plane = 1;
    request.seed_points = static_cast<double*>(SM_calloc(6, sizeof(double)));
    request.seed_points[0] = 5;  // moved
    request.seed_count = 1;
    EXPECT_FALSE(FSNIP__is_request_changed(&request));
    request.seed_count = 2;
    EXPECT_TRUE(FSNIP__is_request_changed(&request));
    request.seed_count = 1;
    request.plane->origin[0] = 1e-5;
    EXPECT_TRUE(FSNIP__is_request_changed(&request));
    FSNIP__free_apply_data(&request);
    FSNIP__free_apply_data(&saved);
}

TEST_F(FsnipTest, ACodeThreeShowsNothingAndStartsAgainAtTheBodies) {
    plane_cut(1.5);
    hx::program_next(kPlaneSnip).returns(3);
    hx::user().press("Apply");
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Selection Steps").value, "0"); });
    hx::user().press("Cancel");
    FSNIP_create();
    EXPECT_FALSE(journal().contains("message"));
    EXPECT_EQ(facets(sheet), 6);
}

TEST_F(FsnipTest, CancelAfterApplyTakesBackOnlyWhatCameAfter) {
    plane_cut(1.5);
    hx::user().press("Apply");
    plane_cut(2.5);
    hx::user().set("Selection Steps", "5").press("Cancel");
    FSNIP_create();
    EXPECT_EQ(journal().count(kPlaneSnip), 2u);
    EXPECT_EQ(facets(sheet), 5);  // the first cut stays, the previewed second is gone
}

// The body step judges what the host hands as a facet object; anything
// else passes, without the facet filter's assertion under checking.
TEST_F(FsnipTest, TheBodyStepRefusesOnlyFacetObjectsTheFacetFilterRefuses) {
    tag_t derived = NULL_TAG;
    hx::facet::create_body(part.tag(), FACET_SUBTYPE_BODY, hx::facet::tetra(), &derived);
    hx::facet::set_definition(derived, part.sheet(1));
    const tag_t solid = part.sheet(2);
    MACH__checking_level = 1;
    hx::user().select({derived, solid, sheet}, "Selection Steps");
    hx::user().inspect([&] {
        EXPECT_THAT(hx::dialog::current().item("Selection Steps").objects, testing::ElementsAre(solid, sheet));
    });
    hx::user().press("Cancel");
    FSNIP_create();
    MACH__checking_level = 0;
    EXPECT_TRUE(hx::internal_errors().empty());
}

// Outside Snip at Plane only a snap gives a region point, and only a snap
// onto one of the command's bodies.
TEST_F(FsnipTest, ARegionPointComesFromASnapOntoACommandBody) {
    const tag_t other = part.facet(hx::facet::grid(2, 2));
    struct Case {
        const char* what;
        tag_t snapped;
        std::size_t points;
    };
    const Case cases[] = {{"a snap onto another facet body", other, 0}, {"a snap onto the selected body", sheet, 1}};
    for (const Case& c : cases) {
        journal().clear();
        hx::user().choose("Snipping Method", {"Snip Region"}).select({sheet}, "Selection Steps").set("Selection Steps", "4");
        hx::pick(c.snapped, {1.0, 0.5, 0, true}, true);
        hx::user().press("Cancel");
        FSNIP_create();
        EXPECT_EQ(journal().count("INFER_PT_ask_rectified_pos"), c.points) << c.what;
    }
}

}  // namespace
