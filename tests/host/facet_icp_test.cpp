// The facet library's alignment objects: a multiple-view alignment iterated
// in passes, restored and undone; a point-set registration that needs three
// pairs and facet bodies, and moves nothing when it fails.
#include <gtest/gtest.h>

#include <vector>

#include "hxcore/om_object.h"
#include "hxmath/math_records.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/icp.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Drives two alignment classes through their method tables, with the motion per iteration
// programmed in advance so that positions can be predicted. A multiple-view object is initialised,
// iterated, then restored or released; a registration object collects point pairs and then moves
// bodies in one call. The position of the scan's first vertex shows whether anything moved. SetUp
// makes the classes before a table is fetched, and its motion applies until a test programs
// another.
class FacetIcpTest : public HostTest {
protected:
    FixturePart part{"scans"};
    tag_t scan = part.facet(hx::facet::tetra());
    tag_t reference = part.facet(hx::facet::grid(3, 3));

    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(ICP_init_schema(), 0);
        hx::icp::Motion shift;
        shift.translation[0] = 2;  // two model units along X per iteration
        hx::icp::program_motion(shift);
    }

    static const ICP_nviews_methods_s& nviews() {
        return *reinterpret_cast<const ICP_nviews_methods_s*>(OM_ask_class_descriptor(ICP_nviews_c)->methods);
    }
    static const ICP_cpreg_methods_s& cpreg() {
        return *reinterpret_cast<const ICP_cpreg_methods_s*>(OM_ask_class_descriptor(ICP_cpreg_c)->methods);
    }
    // The first vertex's x in model units.
    static double first_x(tag_t body) { return hx::facet::find(body)->mesh.vertices[0].x * qxsfac.kernel_to_part; }

    ICP_nviews_s* initialised(int iterations) {
        auto* object = static_cast<ICP_nviews_s*>(OM_create_object(ICP_nviews_c));
        // EXPECT rather than ASSERT, since a function that returns a value cannot use gtest's
        // fatal assertions; the object is returned even if this fails.
        EXPECT_TRUE(nviews().initialize(object, 1, &scan, 1, &reference, 1, 1, 0.0, 0.01, 10.0, iterations));
        return object;
    }
};

TEST_F(FacetIcpTest, MethodTablesAreInTheHostsOrder) {
    EXPECT_EQ(OM_ask_class_descriptor(ICP_nviews_c)->method_count, ICP_nviews_method_count);
    EXPECT_EQ(OM_ask_class_descriptor(ICP_cpreg_c)->method_count, ICP_cpreg_method_count);
    EXPECT_EQ(ICP_init_schema(), 0);  // a second call finds the classes
}

TEST_F(FacetIcpTest, IteratedThenRestoredPutsTheBodiesBackAndUndoTakesTheMoveBack) {
    // Set before the first move, so that undoing to it covers every later motion of the scan.
    const int mark = UNDO_QJ_set_mark(1, "align");
    ICP_nviews_s* object = initialised(4);
    // Starts as 1, so the false result below must have been written by iterate.
    logical converged = 1;
    ASSERT_TRUE(nviews().iterate(object, 2, &converged));
    EXPECT_FALSE(converged);
    // Two iterations of 2 units each give 4.
    EXPECT_DOUBLE_EQ(first_x(scan), 4.0);
    EXPECT_DOUBLE_EQ(first_x(reference), 0.0);  // a reference body stays
    nviews().restore(object);
    EXPECT_DOUBLE_EQ(first_x(scan), 0.0);

    // Restoring does not end the alignment: the same object iterates again, from 0 to 2.
    ASSERT_TRUE(nviews().iterate(object, 1, &converged));
    EXPECT_DOUBLE_EQ(first_x(scan), 2.0);
    nviews().release(object);  // the bodies stay where the fit left them
    EXPECT_DOUBLE_EQ(first_x(scan), 2.0);
    EXPECT_FALSE(nviews().iterate(object, 1, &converged));  // released: no more work
    OM_delete_object(object);
    // Undo works on the body, not the alignment object, which is already deleted: the scan goes
    // from 2 back to 0.
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, "align"), 0);
    EXPECT_DOUBLE_EQ(first_x(scan), 0.0);
    UNDO_QJ_delete_mark(mark, "align");
}

TEST_F(FacetIcpTest, ConvergenceStopsTheMotion) {
    hx::icp::Motion shift;
    shift.translation[0] = 1;
    // Replaces the shift from SetUp with 1 unit for three iterations. The first pass reaches 2;
    // the second moves once more to 3 and then converges, well short of the limit of 10.
    hx::icp::program_motion(shift, 3);
    ICP_nviews_s* object = initialised(10);
    logical converged = 0;
    ASSERT_TRUE(nviews().iterate(object, 2, &converged));
    EXPECT_FALSE(converged);
    ASSERT_TRUE(nviews().iterate(object, 2, &converged));
    EXPECT_TRUE(converged);
    EXPECT_DOUBLE_EQ(first_x(scan), 3.0);  // the fourth iteration found nothing left to do
    OM_delete_object(object);
}

TEST_F(FacetIcpTest, BadSetUpIsRefusedAndMovesNothing) {
    auto* object = static_cast<ICP_nviews_s*>(OM_create_object(ICP_nviews_c));
    const tag_t solid = part.sheet(1);
    logical converged = 0;
    EXPECT_FALSE(nviews().update(object, 1, &scan, 0, nullptr, 1, 1, 0.0, 0.01, 10.0, 10));  // never initialised
    EXPECT_FALSE(nviews().initialize(object, 0, nullptr, 1, &reference, 1, 1, 0.0, 0.01, 10.0, 10));
    EXPECT_FALSE(nviews().initialize(object, 1, &solid, 1, &reference, 1, 1, 0.0, 0.01, 10.0, 10));
    EXPECT_FALSE(nviews().initialize(object, 1, &scan, 1, &reference, 0, 0, 0.0, 0.01, 10.0, 10));
    // The refused initialisations must leave the object unusable, so iterate fails as well.
    EXPECT_FALSE(nviews().iterate(object, 1, &converged));
    EXPECT_DOUBLE_EQ(first_x(scan), 0.0);
    OM_delete_object(object);
}

TEST_F(FacetIcpTest, RegistrationNeedsThreePairsAndFacetBodies) {
    // Each point is paired with itself, so the later move to 2.0 comes from the programmed motion,
    // not from the pairs.
    const double p[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const tag_t solid = part.sheet(1);
    const tag_t both[2] = {scan, solid};
    auto* object = static_cast<ICP_cpreg_s*>(OM_create_object(ICP_cpreg_c));
    // A null point is refused and must not be counted: the final pair count is 3, not 4.
    EXPECT_EQ(cpreg().add_pair(object, 1, nullptr, 0, p[0], 0), 1);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(cpreg().add_pair(object, 1, p[i], 0, p[i], 0), 0);
    EXPECT_EQ(cpreg().register_and_transform(object, 1, &scan, 0), ICP_CPREG_REGISTRATION_FAILED);
    ASSERT_EQ(cpreg().add_pair(object, 1, p[2], 0, p[2], 0), 0);
    // Three pairs are now enough, so it is the last argument that fails: 4 is refused here, while
    // 0 and 3 get past this check below.
    EXPECT_EQ(cpreg().register_and_transform(object, 1, &scan, 4), ICP_CPREG_REGISTRATION_FAILED);
    // The valid scan comes first in the list, yet it must not have moved when the second body is
    // refused.
    EXPECT_EQ(cpreg().register_and_transform(object, 2, both, 0), ICP_CPREG_TRANSFORM_FAILED);
    EXPECT_DOUBLE_EQ(first_x(scan), 0.0);
    EXPECT_EQ(cpreg().register_and_transform(object, 1, &scan, 3), ICP_CPREG_OK);
    EXPECT_DOUBLE_EQ(first_x(scan), 2.0);
    EXPECT_EQ(hx::icp::last_pair_count(), 3);
    EXPECT_EQ(hx::icp::last_constraint(), 3);
    OM_delete_object(object);
}

}  // namespace
