// The services the free-form editor and the four-point surface reach
// besides the edit objects: selection-list ends, point lists, display-space
// transforms, the classic planarity test, the surface constructor and the
// body feature made from a surface, the curves a picked feature stands for,
// and the refusals of bad input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_map.h"
#include "hxdisplay/dss_space.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxeval/classic_curve.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/point3.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/brep_frec.h"
#include "hxmodel/ff_feat_u.h"
#include "hxmodelgeom/bcurve_feature.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

class FreeformServicesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model.prt");
        hx::part::set_work_part(part);
    }

    tag_t spline(std::vector<std::array<double, 3>> points) {
        const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(curve, std::move(points));
        return curve;
    }

    // The bilinear sheet of four corners as the four-point surface builds it:
    // rows (P0, P1) and (P3, P2), order 2 both ways, knots (0, 0, 1, 1).
    static BSURF_DATA* four_point_surface(const std::array<std::array<double, 3>, 4>& p) {
        const double knots[4] = {0, 0, 1, 1};
        std::vector<double> poles;
        for (int corner : {0, 1, 3, 2}) poles.insert(poles.end(), {p[corner][0], p[corner][1], p[corner][2], 1.0});
        return ev43p0(2, 2, 2, 2, knots, knots, poles.data());
    }

    tag_t part = NULL_TAG;
};

// The ends of a list and an object appended by its tag, on lists of none, one
// and three objects; a null list or object is refused and adds nothing.
TEST_F(FreeformServicesTest, SelectionListEndsAndTagsAppended) {
    struct Case {
        std::vector<tag_t> objects;
        tag_t head, tail;
    } cases[] = {{{}, NULL_TAG, NULL_TAG}, {{41}, 41, 41}, {{41, 42, 43}, 41, 43}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects.size());
        SEL_list_p list = nullptr;
        ASSERT_EQ(SEL_initialize_selection_list(&list), 0);
        for (tag_t object : c.objects) ASSERT_EQ(SEL_add_tag_to_list(list, object), 0);
        EXPECT_EQ(SEL_find_head_of_list(list), c.head);
        EXPECT_EQ(SEL_find_tail_of_list(list), c.tail);
        EXPECT_EQ(SEL_find_in_list(list, 42), c.objects.size() == 3 ? 1 : -1);
        EXPECT_EQ(SEL_add_tag_to_list(list, NULL_TAG), 1);
        EXPECT_EQ(list->count, static_cast<int>(c.objects.size()));
        SEL_free_list(list);
    }
    EXPECT_EQ(SEL_find_head_of_list(nullptr), NULL_TAG);
    EXPECT_EQ(SEL_find_tail_of_list(nullptr), NULL_TAG);
    EXPECT_EQ(SEL_add_tag_to_list(nullptr, 41), 1);
}

TEST_F(FreeformServicesTest, ClearingThePromptEmptiesIt) {
    mtPromptArea("Specify Surface Corner #2:");
    mtClearPromptArea();
    EXPECT_EQ(hx::messages::prompt_text(), "");
}

TEST_F(FreeformServicesTest, PointListsComeZeroedFromTheHostAllocator) {
    IPNT3_LST_p_t list = IPNT3_LST_alloc(3);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(list->points[i][k], 0.0);
    list->points[2][1] = 5.0;
    IPNT3_LST_free(list);
    IPNT3_LST_p_t empty = IPNT3_LST_alloc(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->points, nullptr);
    IPNT3_LST_free(empty);
    EXPECT_EQ(IPNT3_LST_alloc(-1), nullptr);
    IPNT3_LST_free(nullptr);
}

// A point projected onto planes of any normal length lands on the plane at
// the foot of its perpendicular; a zero normal is refused.
TEST_F(FreeformServicesTest, PointsProjectAlongThePlaneNormal) {
    struct Case {
        std::array<double, 3> point, origin, normal, foot;
    } cases[] = {
        {{1, 2, 3}, {0, 0, 0}, {0, 0, 5}, {1, 2, 0}},
        {{1, 2, 3}, {0, 0, 1}, {0, 0, -1}, {1, 2, 1}},
        {{2, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, -1, 0}},
    };
    for (const Case& c : cases) {
        double foot[3];
        ASSERT_EQ(normal_proj_pt_onto_plane(c.point.data(), c.origin.data(), c.normal.data(), foot), 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(foot[k], c.foot[k], 1e-12);
    }
    const double zero[3] = {0, 0, 0}, p[3] = {1, 1, 1};
    double untouched[3] = {7, 7, 7};
    EXPECT_EQ(normal_proj_pt_onto_plane(p, zero, zero, untouched), 1);
    EXPECT_EQ(untouched[0], 7.0);
}

// A transform from view to model space and one back compose to the
// identity, agree with the view mapping, and follow the view once updated.
TEST_F(FreeformServicesTest, DisplaySpaceTransformsFollowTheView) {
    const tag_t view = DSS_VIEW_ask_work_view();
    ASSERT_TRUE(hx::view::set_work_view({{0, 1, 0, 0, 0, 1, 1, 0, 0}, {5, 6, 7}}));
    dssSpace_xform_s to_model{}, to_view{};
    ASSERT_EQ(dssSpace_make_xform(view, DSS_SPACE_VIEW, DSS_SPACE_MODEL, &to_model), 0);
    ASSERT_EQ(dssSpace_make_xform(view, DSS_SPACE_MODEL, DSS_SPACE_VIEW, &to_view), 0);
    const double cursor[3] = {1, 2, 0};
    double model[3], expected[3], back[3];
    ASSERT_EQ(dssSpace_xform(&to_model, cursor, model), 0);
    ASSERT_EQ(MAP_view_to_abs(view, cursor, expected), 0);
    ASSERT_EQ(dssSpace_xform(&to_view, model, back), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(model[k], expected[k], 1e-12);
        EXPECT_NEAR(back[k], cursor[k], 1e-12);
    }
    // The view turns; the kept transform answers the old view until updated.
    ASSERT_TRUE(hx::view::set_work_view({{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}));
    ASSERT_EQ(dssSpace_xform(&to_model, cursor, model), 0);
    EXPECT_NEAR(model[0], expected[0], 1e-12);
    ASSERT_EQ(dssSpace_update_xform(&to_model), 0);
    ASSERT_EQ(dssSpace_xform(&to_model, cursor, model), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(model[k], cursor[k], 1e-12);
    // map06 is the same mapping by its classic name.
    ASSERT_EQ(map06(view, cursor, model), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(model[k], cursor[k], 1e-12);
    // Unknown spaces and views are refused and leave the record.
    dssSpace_xform_s untouched{};
    EXPECT_EQ(dssSpace_make_xform(view, 5, DSS_SPACE_MODEL, &untouched), DSS_SPACE_ERR_BAD_SPACE);
    EXPECT_EQ(dssSpace_make_xform(0x7F00FFFFu, DSS_SPACE_VIEW, DSS_SPACE_MODEL, &untouched), DSS_VIEW_ERR_NO_VIEW);
    EXPECT_EQ(untouched.view, NULL_TAG);
    EXPECT_EQ(dssSpace_xform(nullptr, cursor, model), DSS_VIEW_ERR_NO_VIEW);
}

// Sequence numbers name the views: the work view is 1 and shown; a copied
// view gets the next number but is not active until a layout shows it.
TEST_F(FreeformServicesTest, ViewSequenceNumbersAndTheActiveLayout) {
    const tag_t work = DSS_VIEW_ask_work_view();
    EXPECT_EQ(DISPLAY_ask_tag_of_vseq(1), work);
    EXPECT_EQ(DSS_VIEW_ask_active_vseq_of_tag(work), 1);
    const tag_t copy = VIEW_copy_view(work);
    ASSERT_NE(copy, NULL_TAG);
    const int vseq = DSS_VIEW_ask_vseq_of_tag(copy);
    EXPECT_EQ(DISPLAY_ask_tag_of_vseq(vseq), copy);
    EXPECT_EQ(DSS_VIEW_ask_active_vseq_of_tag(copy), 0) << "not shown by the current layout";
    EXPECT_EQ(DISPLAY_ask_tag_of_vseq(99), NULL_TAG);
    const double vdc[3] = {0.5, -0.25, 0};
    double in_view[3];
    ASSERT_EQ(DSS_MAP_map_vdc_to_view(1, vdc, in_view), 0);
    EXPECT_EQ(in_view[1], -0.25);
    EXPECT_EQ(DSS_MAP_map_vdc_to_view(99, vdc, in_view), DSS_VIEW_ERR_NO_VIEW);
}

// The planarity test: a planar curve answers 3 with its plane in the record,
// a twisted one 1; a record of no curve answers 0 and stays as it was.
TEST_F(FreeformServicesTest, PlanarityTestTellsAPlanarCurveFromATwistedOne) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> points;
        int planarity;
    } cases[] = {
        {"planar", {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 2, 2}}, 3},
        {"twisted", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, 1},
        {"straight", {{0, 0, 0}, {3, 0, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tag_t curve = spline(c.points);
        savcrv_s record{};
        int area = 0;
        ASSERT_EQ(e7009(&curve, &area, &record), 0);
        record.planarity = -5;  // e7000 decides afresh
        EXPECT_EQ(e7000(&record), c.planarity);
        EXPECT_EQ(em51(&record), c.planarity);
        if (c.planarity == 3) { EXPECT_NEAR(std::fabs(record.matrix[8]), 1.0, 1e-12) << "the plane's normal is Z"; }
    }
    savcrv_s none{};
    none.planarity = 9;
    EXPECT_EQ(e7000(&none), 0);
    EXPECT_EQ(none.planarity, 9);
    EXPECT_EQ(e7000(nullptr), 0);
}

// The four-point sheet: ev43p0 builds the 2 x 2 surface, j_create_brep_frec
// makes a body feature of the body-parameters class holding it, and undo to
// the mark set before takes feature and body away.
TEST_F(FreeformServicesTest, BodyFeatureOfAFourPointSurfaceHoldsItsPolesAndUndoes) {
    BSURF_DATA* surface = four_point_surface({{{0, 0, 0}, {4, 0, 0}, {4, 3, 1}, {0, 3, 0}}});
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->order_u, 2);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "4 Point Surface");
    tag_t feature = NULL_TAG;
    ASSERT_EQ(j_create_brep_frec(surface, &feature), 0);
    ev4350(surface);
    FEATURE_RECORD_p_t record = FREC_ask_frec_of_tag(feature);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(OM_check_ptr_class(FREC_ask_parms_of_frec(record), BREP_PARMS_c));
    const std::vector<tag_t> bodies = hx::feature::bodies_of(feature);
    ASSERT_EQ(bodies.size(), 1u);
    const tag_t face = hx::entity::find(bodies[0])->faces.front();
    const BSURF_DATA* held = hx::geom::face_surface(face);
    ASSERT_NE(held, nullptr);
    // Rows (P0, P1) and (P3, P2): pole (1, 1) is the third corner.
    EXPECT_EQ(BSURF_pole(held, 1, 1)[0], 4.0);
    EXPECT_EQ(BSURF_pole(held, 1, 1)[2], 1.0);
    EXPECT_EQ(BSURF_pole(held, 0, 1)[1], 3.0);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(hx::feature::live(FREC_ask_frec_of_tag(feature)), nullptr);
    EXPECT_EQ(hx::entity::find(bodies[0]), nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
}

// A session reads the sheet back through the feature it binds: `pole` on a
// body feature looks at the first face of its bodies with a B-surface; a
// feature without one fails the line instead of reading another entity.
TEST_F(FreeformServicesTest, SessionsReadTheFourPointSheetThroughItsFeature) {
    BSURF_DATA* surface = four_point_surface({{{0, 0, 0}, {4, 0, 0}, {4, 3, 1}, {0, 3, 0}}});
    ASSERT_NE(surface, nullptr);
    tag_t feature = NULL_TAG;
    ASSERT_EQ(j_create_brep_frec(surface, &feature), 0);
    ev4350(surface);
    hx::session::Replay replay;
    hx::session::run(replay, hx::session::parse_file(write_session_file("feature sheet last BREP_PARMS\n"
                                                                        "expect pole sheet 1 1 4 3 1\n"
                                                                        "expect pole sheet 0 1 0 3 0\n"
                                                                        "expect pole sheet 1 0 4 0 1\n"
                                                                        "expect pole sheet 2 0 0 0 0\n"
                                                                        "feature bare BLOCK_PARMS \"Bare\"\n"
                                                                        "expect pole bare 0 0 0 0 0\n")));
    ASSERT_EQ(replay.failures.size(), 3u);
    EXPECT_NE(replay.failures[0].find("the pole is at 4 0 0"), std::string::npos) << replay.failures[0];
    EXPECT_NE(replay.failures[1].find("has no such pole"), std::string::npos) << replay.failures[1];
    EXPECT_NE(replay.failures[2].find("has no face with a B-surface"), std::string::npos) << replay.failures[2];
}

TEST_F(FreeformServicesTest, BadSurfacesMakeNothing) {
    const double knots[4] = {0, 0, 1, 1};
    const double poles[16] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0};  // a zero weight
    EXPECT_EQ(ev43p0(2, 2, 2, 2, knots, knots, poles), nullptr);
    EXPECT_EQ(ev43p0(0, 2, 2, 2, knots, knots, poles), nullptr);
    EXPECT_EQ(ev43p0(2, 2, 2, 2, knots, knots, nullptr), nullptr);
    auto feature_count = [&] {
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part, &count, &frecs);
        SM_free(frecs);
        return count;
    };
    const int features = feature_count();
    tag_t feature = 77;
    EXPECT_EQ(j_create_brep_frec(nullptr, &feature), J_BREP_ERR_BAD_SURFACE);
    EXPECT_EQ(feature, NULL_TAG);
    BSURF_DATA* surface = four_point_surface({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}});
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(j_create_brep_frec(surface, nullptr), J_BREP_ERR_BAD_SURFACE);
    ev4350(surface);
    EXPECT_EQ(feature_count(), features);
}

// A picked B-curve feature stands for its spline; a feature without curves
// for none; no feature is refused.
TEST_F(FreeformServicesTest, CurvesOfAPickedFeature) {
    const tag_t curve = spline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    const tag_t with_curve = hx::feature::create_feature(part, {Norvik::BCURVE_feature_parmsClassId, "SPLINE", {}});
    ASSERT_EQ(OM_set_tag(hx::feature::parms_of(with_curve), Norvik::BCURVE_feature_parms::bcurveAttId, curve), 0);
    const tag_t without = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "BLOCK", {}});
    int count = -1;
    tag_t* curves = nullptr;
    ASSERT_EQ(FF_FEAT_U_ask_curves_from_frec(FREC_ask_frec_of_tag(with_curve), &count, &curves), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(curves[0], curve);
    SM_free(curves);
    ASSERT_EQ(FF_FEAT_U_ask_curves_from_frec(FREC_ask_frec_of_tag(without), &count, &curves), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(curves, nullptr);
    EXPECT_EQ(FF_FEAT_U_ask_curves_from_frec(nullptr, &count, &curves), FF_FEAT_U_ERR_NOT_A_FEATURE);
}

}  // namespace
