// The host services the collector and taper dialogs lean on: an edge's end
// tangents, the distance from a point to topology, the curve parameter
// nearest to a pick in the view plane, the top body reference through meta
// features, a feature's name, a command's selection cue, an item's bitmap
// and a direction shown for the moment.
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <cstring>

#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/git_selection_cue.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/evc.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_refs.h"
#include "hxgeom/dirr_temp_display.h"
#include "hxsteps/sc_collector.h"
#include "hxgeom/smart_direction.h"
#include "hxmodel/dstaper.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace collector_dialog_services_test {

using ::testing::DoubleNear;
using ::testing::ElementsAre;

// Each test builds its own geometry in a new part that is also the work part, so tests may count
// what they created.
class CollectorDialogServicesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("services");
        hx::part::set_work_part(part);
    }
    tag_t part = NULL_TAG;
};

TEST_F(CollectorDialogServicesTest, AnEdgeRunsStraightBetweenItsEnds) {
    const tag_t grid = hx::topology::create_grid(part, 1, 1);
    // The entity and its kernel object have different tags. The JQ and KI calls here take the
    // kernel one, so it is fetched through the entity first.
    const tag_t edge = hx::entity::find(hx::entity::find(grid)->edges[0])->kernel;
    double start[3], start_tangent[3], end[3], end_tangent[3], a[3], b[3];
    ASSERT_EQ(JQ_EDGE_find_end_tangents(edge, start, start_tangent, end, end_tangent), 0);
    ASSERT_EQ(KI_ougeef(edge, a, b), 0);
    EXPECT_THAT(start, ElementsAre(a[0], a[1], a[2]));
    EXPECT_THAT(end, ElementsAre(b[0], b[1], b[2]));
    const double length = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    for (int i = 0; i < 3; ++i) {
        // On a straight edge both tangents are the same unit vector, from start to end: the
        // difference of the ends divided by their distance. The end tangent does not point back
        // into the edge.
        EXPECT_DOUBLE_EQ(start_tangent[i], (b[i] - a[i]) / length);
        EXPECT_DOUBLE_EQ(end_tangent[i], start_tangent[i]);
    }
    // The sheet's kernel tag is valid but no edge, which gives a class error, while a null output
    // pointer gives 1.
    EXPECT_EQ(JQ_EDGE_find_end_tangents(hx::entity::find(grid)->kernel, start, start_tangent, end, end_tangent),
              JQ_ERR_WRONG_CLASS);
    EXPECT_EQ(JQ_EDGE_find_end_tangents(edge, nullptr, start_tangent, end, end_tangent), 1);
}

TEST_F(CollectorDialogServicesTest, TheRangeToTopologyIsToItsNearestPoint) {
    // One unit square at z 0: its face's plane, one of its edges, the sheet.
    const hx::entity::Entity& sheet = *hx::entity::find(hx::topology::create_grid(part, 1, 1));
    const hx::entity::Entity& face = *hx::entity::find(sheet.faces[0]);
    const tag_t edge = hx::entity::find(face.edges[0])->kernel;
    double a[3], b[3];
    ASSERT_EQ(KI_ougeef(edge, a, b), 0);
    // From the edge's end, one more edge length along it and 3 up. The nearest point is the end
    // itself, not a point on the extended line: with a length of 1 the distance is the root of 1 +
    // 9, about 3.162.
    const double beyond_end[3] = {2 * b[0] - a[0], 2 * b[1] - a[1], 2 * b[2] - a[2] + 3};
    // Straight above the inside of the square, so the nearest point has the same x and y at z 0,
    // and the distance is the height, 2.
    const double above[3] = {0.25, 0.75, 2};
    struct Case {
        const char* name;
        tag_t topol;
        const double* point;
        double distance;
        std::array<double, 3> nearest;
    };
    const double edge_length = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const Case cases[] = {
        {"the face's plane", face.kernel, above, 2, {0.25, 0.75, 0}},
        {"beyond the edge's end", edge, beyond_end, std::hypot(edge_length, 3.0), {b[0], b[1], b[2]}},
        {"the sheet's nearest face", sheet.kernel, above, 2, {0.25, 0.75, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double distance = -1, nearest[3] = {};
        ASSERT_EQ(JQ_TOPOL_range_vector(c.topol, c.point, &distance, nearest), 0);
        EXPECT_NEAR(distance, c.distance, 1e-12);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(nearest[i], c.nearest[i], 1e-12);
    }
    double distance = -1, nearest[3];
    EXPECT_EQ(JQ_TOPOL_range_vector(NULL_TAG, above, &distance, nearest), JQ_ERR_NOT_AN_ENTITY);
    // A refused call leaves the output as the caller set it; here it is not cleared.
    EXPECT_EQ(distance, -1);
}

TEST_F(CollectorDialogServicesTest, APartingPlaneIsADatumPlaneOrAPlanarFace) {
    // The normal is given with length 2 and read back below with length 1, so the query returns a
    // unit vector whatever length was stored.
    const tag_t datum = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 5}, {0, 0, 2});
    const tag_t face = hx::entity::find(hx::topology::create_grid(part, 1, 1))->faces[0];
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    EXPECT_TRUE(DSTAPER_is_plane(datum));
    // The two calls draw the line differently: this one is true for the datum plane only, while
    // the point and normal can also be asked of a planar face. A false here does not mean that the
    // query below would fail.
    EXPECT_FALSE(DSTAPER_is_plane(face));
    double point[3] = {-1, -1, -1}, normal[3] = {};
    ASSERT_EQ(DSTAPER_ask_plane_point_and_normal(datum, point, normal), 0);
    EXPECT_THAT(point, ElementsAre(0, 0, 5));
    EXPECT_THAT(normal, ElementsAre(0, 0, 1));
    ASSERT_EQ(DSTAPER_ask_plane_point_and_normal(face, point, normal), 0);
    // A face answers with the middle of its unit square, a datum plane with the point it was
    // created at.
    EXPECT_THAT(point, ElementsAre(0.5, 0.5, 0));
    point[0] = -1;
    EXPECT_EQ(DSTAPER_ask_plane_point_and_normal(curve, point, normal), DSTAPER_ERR_NOT_A_PLANE);
    EXPECT_EQ(point[0], -1);
}

TEST_F(CollectorDialogServicesTest, ADirectionShownForTheMomentIsAConeAtItsPoint) {
    const double point[3] = {1, 2, 3}, vector[3] = {0, 0, 1};
    const tag_t direction = DIRR_create_doubles(part, 0, point, vector);
    // The display leaves a cone in the temporary graphics, which stays there until they are
    // erased. The failing call further down must add none.
    ASSERT_EQ(DIRR_temp_display(direction, -3, 0), 0);
    const std::vector<hx::temp::Cone> cones = hx::temp::cones();
    ASSERT_EQ(cones.size(), 1u);
    EXPECT_THAT(cones[0].point, ElementsAre(1, 2, 3));
    EXPECT_THAT(cones[0].direction, ElementsAre(0, 0, 1));
    DSS_TEMP_erase_temp_display(0);
    EXPECT_TRUE(hx::temp::cones().empty());
    EXPECT_NE(DIRR_temp_display(NULL_TAG, -3, 0), 0);
    EXPECT_TRUE(hx::temp::cones().empty());
}

TEST_F(CollectorDialogServicesTest, TheNearestParameterLeavesTheViewDepthOut) {
    // A line from (0, 0, 0) to (10, 0, 10) seen along Z: a pick at x = 4 far
    // in front of it is nearest at 40 %, not where the 3D distance is least.
    const tag_t line = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(line, {{0, 0, 0}, {10, 0, 10}});
    void* evaluator = nullptr;
    ASSERT_EQ(EVC_initialize(line, &evaluator), 0);
    // The evaluator has its own parameter range, so the checks turn t into a fraction of that
    // range before comparing.
    double limits[2];
    ASSERT_EQ(EVC_ask_curve_limits(evaluator, limits), 0);
    // Seen from the top, x and y count and z is depth. The front view below keeps x and z and
    // drops y.
    const double top_view[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double front_view[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    // In the top view the pick falls on x = 4 of a line that runs from 0 to 10, hence 0.4. With z
    // counted the foot lies at (4 * 10 + 100 * 10) / 200 = 5.2, far past the end, so the answer is
    // held at 1.0.
    const double pick[3] = {4, 0, 100};
    double t = -1;
    ASSERT_EQ(EVC_ask_parm_of_closest_point(evaluator, pick, top_view, &t), 0);
    EXPECT_THAT((t - limits[0]) / (limits[1] - limits[0]), DoubleNear(0.4, 1e-6));
    // Seen from the front the pick's height counts: it lies beyond the end.
    ASSERT_EQ(EVC_ask_parm_of_closest_point(evaluator, pick, front_view, &t), 0);
    EXPECT_THAT((t - limits[0]) / (limits[1] - limits[0]), DoubleNear(1.0, 1e-6));
    EXPECT_EQ(EVC_ask_parm_of_closest_point(evaluator, pick, nullptr, &t), 1);
    // The evaluator belongs to the caller from EVC_initialize on and must be freed once, after the
    // last query.
    EVC_free(evaluator);
}

TEST_F(CollectorDialogServicesTest, TheTopBodyReferenceFollowsOlderMetaFeatures) {
    const tag_t tool = hx::entity::create_body(part, true, 1);
    const tag_t target = hx::entity::create_body(part, true, 1);
    // The order of creation is what counts here: the tool's feature is older than the patch, and
    // the last one is younger. The second argument of the query picks the moment from which the
    // chain is followed.
    const tag_t tool_feature = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Tool", {tool}});
    const tag_t patch = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Patch", {target}});
    const tag_t later = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Later", {target}});
    const tag_t tool_bref = BREF_ask_bref_of_eidbody(tool);
    const tag_t target_bref = BREF_ask_bref_of_eidbody(target);
    // Makes the patch the meta feature of the tool's body reference. From then on the tool body
    // leads on to the patch's body, the target.
    hx::feature::set_meta_frec(tool_bref, patch);

    EXPECT_EQ(BREF_ask_top_bref_of_bref(tool_bref, nullptr), target_bref);
    EXPECT_EQ(BREF_ask_top_bref_of_bref(tool_bref, hx::feature::record(later)), target_bref);
    // As the tool's own feature sees it, the patch has not taken the body yet.
    EXPECT_EQ(BREF_ask_top_bref_of_bref(tool_bref, hx::feature::record(tool_feature)), tool_bref);
    // Asked by feature, the chain is followed to its end, although the same feature given as the
    // viewpoint above stops it at the tool.
    EXPECT_EQ(BREF_ask_top_bref_of_frec(hx::feature::record(tool_feature)), target_bref);
    // A body is not a body reference, so the answer is null even though the body has one.
    EXPECT_EQ(BREF_ask_top_bref_of_bref(tool, nullptr), NULL_TAG);

    char* name = nullptr;
    ASSERT_EQ(FMI_invoke_ask_name(hx::feature::record(patch), &name), 0);
    char* displayed = FREC_ask_displayed_name(hx::feature::record(patch));
    EXPECT_STREQ(name, displayed);
    SM_free(name);
    SM_free(displayed);
    EXPECT_EQ(FMI_invoke_ask_name(nullptr, &name), FREC_ERR_NO_FEATURE);
    // The pointer still held the string freed above; a failed call sets it to null, so it cannot
    // be used or freed again by mistake.
    EXPECT_EQ(name, nullptr);
}

// Answers 1 after writing a cue and 0 when it has none for the candidate. It compares the address
// of the rule given as client data, so it speaks up only for a candidate that stands for that very
// rule.
int all_of_intent(QJUI_selection_s*, const SEL_selected_object_s* candidate, char* cue, void* client_data) {
    if (candidate->all_of_intent != static_cast<SC_rule_s*>(client_data)) return 0;
    std::strcpy(cue, "All of Intent");
    return 1;
}

TEST_F(CollectorDialogServicesTest, AContextShowsTheCommandsCueForItsCandidates) {
    QJUI_selection_s selection{};
    // The same object stands alone or for all of its rule: the record tells them apart.
    SC_rule_s intent{};
    SEL_selected_object_s all{}, plain{};
    all.object = plain.object = 77;
    all.all_of_intent = &intent;
    // Only a gesture context takes a cue callback.
    EXPECT_EQ(GIT_register_selection_cue_cb(&selection, &all_of_intent, &intent), 1);
    EXPECT_EQ(hx::gesture::selection_cue(&selection, all), "");
    // The context has to be set up before a callback can be registered; the same registration
    // without it was refused above and left no cue.
    ASSERT_EQ(GIT_init_context(&selection, nullptr), 0);
    ASSERT_EQ(GIT_register_selection_cue_cb(&selection, &all_of_intent, &intent), 0);
    EXPECT_EQ(hx::gesture::selection_cue(&selection, all), "All of Intent");
    EXPECT_EQ(hx::gesture::selection_cue(&selection, plain), "");
    // Registering null takes the callback away, and the candidate that had a cue before has none
    // again.
    ASSERT_EQ(GIT_register_selection_cue_cb(&selection, nullptr, nullptr), 0);
    EXPECT_EQ(hx::gesture::selection_cue(&selection, all), "");
}

// Runs while the dialog is open and changes the item at index 0, which is the button that was
// pressed. Returning 0 lets the dialog go on, so the script can look at the new bitmap before it
// cancels.
int show_less(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    MT_change_pixmap(dialog, 0, "options_less_small");
    return 0;
}

TEST_F(CollectorDialogServicesTest, AnOptionItemTakesItsEntriesFromAnOptionsRecordAndAButtonItsNewBitmap) {
    const char* const labels[] = {"Distance", "Percentage", "Until Selected"};
    MT_options_s options{3, labels, 0};
    int limit = 1;
    MT_item_s items[2];
    // Each item is initialised first and then given only the fields it needs; initialising later
    // would put those at risk.
    MT_initialize_item(&items[0]);
    items[0].kind = 10;
    items[0].label = "More Options";
    items[0].bitmap = "options_more_small";
    items[0].callback_count = 1;
    items[0].callbacks[0] = {MT_REASON_ACTIVATE, &show_less, nullptr};
    MT_initialize_item(&items[1]);
    items[1].kind = 8;
    items[1].label = "Limit";
    items[1].value = &limit;
    items[1].options = &options;
    // The script has to be queued before mtDialog is called, because that call returns only once
    // the dialog is closed. The steps run in this order: look, press, look again, cancel.
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().item("More Options").bitmap, "options_more_small");
        EXPECT_THAT(hx::dialog::current().item("Limit").entries, ElementsAre("Distance", "Percentage", "Until Selected"));
    });
    hx::user().press("More Options");
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("More Options").bitmap, "options_less_small"); });
    hx::user().press("Cancel");
    // The Cancel at the end of the script is what ends this call, and it comes back as -3. Without
    // it the script would leave the dialog open.
    EXPECT_EQ(mtDialog("Options", "Trim and Extend", 2, items), -3);
}

}  // namespace collector_dialog_services_test
