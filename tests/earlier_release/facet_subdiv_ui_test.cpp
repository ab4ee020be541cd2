// Subdivide Facet Body: whole bodies without a region, a deleted region
// group giving back its vertex indices, By Edge Length forcing Cubic, the
// first edge length of each unit system, and a body whose edges are too
// short for the length failing alone.
#include <gmock/gmock.h>

#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxmesh/facet_body.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

// The dialog under test, declared with C linkage. It takes and returns nothing, so the tests queue
// the user's actions before calling it and judge by the triangle counts, the values displayed and
// the journal.
extern "C" void FACET_subdiv_ui_dialog();

namespace {

// The lookup is not checked, so the tag must be that of an existing facet body.
int facets(tag_t body) { return static_cast<int>(hx::facet::find(body)->mesh.triangles.size()); }

// Leaves visible undo marks out of the fixture's balance check, which is told so only after the
// base set-up has run.
class SubdivTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        skip_balance_check("visible undo marks");
    }
    // The user draws a closed square region from (x0, y0) to (x1, y1).
    static void draw_square(double x0, double y0, double x1, double y1) {
        // The corners are picked in order round the square, and closing the region joins the last
        // to the first. The region step must be active before this.
        for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}}) hx::pick_at({x, y});
        hx::user().press(3);  // Close Region
    }
};

// A 3 by 3 grid has 2 by 2 cells of two triangles, 8 in all; each split into four gives 32.
TEST_F(SubdivTest, WithoutARegionTheWholeBodyIsSplitIntoFour) {
    FixturePart part{"scan"};
    const tag_t grid = part.facet(hx::facet::grid(3, 3));
    hx::user().select({grid}).set("Selection Steps", "2").press("OK");
    FACET_subdiv_ui_dialog();
    EXPECT_EQ(facets(grid), 32);
}

// Two equal grids are compared: one gets a single region, the other the same region and a second
// that is deleted before OK. Equal counts show that the deleted group left nothing behind, and
// more than the initial 32 triangles shows that the first region was really split.
TEST_F(SubdivTest, DeletingTheLastGroupGivesBackItsVertices) {
    FixturePart part{"scan"};
    const tag_t one_region = part.facet(hx::facet::grid(5, 5));
    const tag_t deleted = part.facet(hx::facet::grid(5, 5));
    hx::user().select({one_region}).set("Selection Steps", "1");
    draw_square(-0.5, -0.5, 1.5, 1.5);
    hx::user().press("OK");
    FACET_subdiv_ui_dialog();

    hx::user().select({deleted}).set("Selection Steps", "1");
    draw_square(-0.5, -0.5, 1.5, 1.5);
    draw_square(1.5, 1.5, 3.5, 3.5);
    hx::user().press(4).press("OK");  // Delete the last group
    FACET_subdiv_ui_dialog();
    EXPECT_GT(facets(one_region), 32);
    EXPECT_EQ(facets(deleted), facets(one_region));
}

// Linear is chosen first, so the value "1" can only come from the switch to By Edge Length, which
// must also lock the item.
TEST_F(SubdivTest, ByEdgeLengthForcesCubicInterpolation) {
    FixturePart part{"scan"};
    hx::user().choose("Interpolation", {"Linear"}).choose("Subdivision", {"By Edge Length"});
    hx::user().inspect([] {
        const auto dialog = hx::dialog::current();
        EXPECT_EQ(dialog.item("Interpolation").value, "1");
        EXPECT_FALSE(dialog.item("Interpolation").sensitive);
        EXPECT_TRUE(dialog.item("Edge Length").visible);
    });
    hx::user().press("Cancel");
    FACET_subdiv_ui_dialog();
}

// The mode is chosen first because the edge length belongs to it. Cancel ends the run without any
// body picked.
void expect_first_edge_length(int units, const char* length) {
    FixturePart part{"scan", units};
    hx::user().choose("Subdivision", {"By Edge Length"});
    hx::user().inspect([length] { EXPECT_EQ(hx::dialog::current().item("Edge Length").value, length); });
    hx::user().press("Cancel");
    FACET_subdiv_ui_dialog();
}
TEST_F(SubdivTest, TheFirstEdgeLengthInAPartOfUnitsOneIsFourHundredths) { expect_first_edge_length(PART_UNITS_INCH, "0.04"); }
TEST_F(SubdivTest, TheFirstEdgeLengthInOtherPartsIsOne) { expect_first_edge_length(PART_UNITS_MM, "1"); }

// The length of 5 exceeds the fine grid's edges of about 1 but not the coarse triangle's, which
// are 20 or longer. The fine body is picked first, so the coarse one's preview proves that the run
// went on after the failure.
TEST_F(SubdivTest, AnEdgeLengthTooBigForOneBodyStopsOnlyThatBody) {
    FixturePart part{"scan"};
    const tag_t fine = part.facet(hx::facet::grid(3, 3));  // edges about 1
    hx::facet::MeshSpec big;
    big.vertices = {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}};
    big.triangles = {{0, 1, 2}};
    const tag_t coarse = part.facet(big);
    journal().clear();
    hx::user().select({fine, coarse}).choose("Subdivision", {"By Edge Length"}).set("Edge Length", "5");
    hx::user().set("Selection Steps", "2");
    hx::user().inspect([this] {
        EXPECT_TRUE(journal().contains_fields("status", {"Edge Length is too big."}));
        EXPECT_EQ(journal().count("FACET_subdiv"), 2u) << "the coarse body after the fine one";
        EXPECT_EQ(journal().count("facet.created"), 1u) << "the coarse body's preview";
    });
    hx::user().press("Cancel");
    FACET_subdiv_ui_dialog();
    // Cancel must leave both bodies with their first meshes, the previewed one included.
    EXPECT_EQ(facets(fine), 8);
    EXPECT_EQ(facets(coarse), 1);
}

}  // namespace
