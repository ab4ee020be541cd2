// The face of a curve-on-surface run: moving every point and curve to
// another face (refused in the system's order of reasons, rolled back on a
// host failure) and switching or reversing the (U,V) of all points.
#include <array>

#include "curves/cos_fixture.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/face_trim.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

using Norvik::COS_list;

namespace {

// A point's position is kept in several places: the list entry, the point object, its handle and
// its marker. The helpers read them separately, so a change or a rollback that misses one of them
// is noticed.
class CosSelFaceTest : public CosTest {
protected:
    std::vector<std::array<double, 2>> uvs() {
        std::vector<std::array<double, 2>> out;
        for (int i = 0; i < length(COS_LIST_FEATURE_RP); ++i)
            out.push_back({entry(COS_LIST_FEATURE_RP, i)->ask_uv()[0], entry(COS_LIST_FEATURE_RP, i)->ask_uv()[1]});
        return out;
    }
    // Where the point object, its handle and its marker are.
    void expect_point_at(int index, double x, double y) {
        // x and y are model coordinates, not (U,V). On the fixture's face U = 0.2 is x = -0.3.
        const COS_list* p = entry(COS_LIST_FEATURE_RP, index);
        double at[3];
        ASSERT_EQ(ES_ask_coordinates_of_point(p->ask_smart_pt_tag(), at), 0);
        EXPECT_NEAR(at[0], x, 1e-9);
        EXPECT_NEAR(at[1], y, 1e-9);
        EXPECT_NEAR(p->ask_position()[0], x, 1e-9);
        for (tag_t display : {p->ask_handle_tag(), p->ask_disp_point_tag()}) {
            DISP_OBJ_object_attr_s a{};
            ASSERT_EQ(DISP_OBJ_ask_object_attr(display, &a), 0);
            EXPECT_NEAR(a.geometry.points[0][0], x, 1e-9);
            EXPECT_NEAR(a.geometry.points[0][1], y, 1e-9);
        }
    }
    tag_t curve_face(int i) {
        BCURVE_COS_data_t* d = nullptr;
        EXPECT_EQ(BCURVE_ask_cos_data_v18(entry(COS_LIST_SPLINE, i)->ask_cos_tag(), &d), 0);
        // d stays null when the question fails, and the answer is then the null tag, which matches
        // no face.
        const tag_t face = d ? d->face : NULL_TAG;
        BCURVE_free_cos_data_v18(d);
        return face;
    }
};

TEST_F(CosSelFaceTest, OrientationMapsEveryPointWithinANonSquareBox) {
    // A box twice as wide as it is high shows whether a switch scales between the ranges; on a
    // square box plain swapping would pass as well.
    ASSERT_TRUE(hx::trim::set_box(face_, 0, 2, 0, 1));
    ASSERT_EQ(COS_init_face(&dlg_, face_), 1);
    struct Case {
        const char* what;
        int type;
        double u, v;
    };
    // The values follow the first point, (1.5, 0.25). Switching takes each coordinate as a share
    // of its range: 0.25 of V becomes U = 0.5, and 1.5 of 2 becomes V = 0.75. Reversing U gives 2
    // - 1.5 = 0.5, and reversing V gives 1 - 0.25 = 0.75.
    const Case cases[] = {
        {"switch: the u range onto the v range", COS_SWITCH_UV, 0.5, 0.75},
        {"reverse U", COS_REVERSE_U, 0.5, 0.25},
        {"reverse V", COS_REVERSE_V, 1.5, 0.75},
    };
    curve({{1.5, 0.25}, {1.0, 0.5}, {0.2, 0.9}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Undoing to this mark after the checks lets every row start from (1.5, 0.25) and not from
        // the result of the row before.
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "case");
        COS_edit_curve_orientation(&dlg_, k.type);
        EXPECT_NEAR(uvs()[0][0], k.u, 1e-9);
        EXPECT_NEAR(uvs()[0][1], k.v, 1e-9);
        expect_point_at(0, k.u - 0.5, k.v - 0.5);
        EXPECT_TRUE(journal().contains("mark.deleted", "Curve orientation"));
        UNDO_QJ_undo_to_mark(mark, "case");
        UNDO_QJ_delete_mark(mark, "case");
        // Needed after the undo, because expect_point_at() in the next case also looks at the
        // handles and markers.
        COS_update_disp_obj_position(&dlg_);
    }
    // Reversing twice gives every point back.
    const auto before = uvs();
    COS_edit_curve_orientation(&dlg_, COS_REVERSE_U);
    COS_edit_curve_orientation(&dlg_, COS_REVERSE_U);
    const auto after = uvs();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i][0], before[i][0], 1e-12);
        EXPECT_NEAR(after[i][1], before[i][1], 1e-12);
    }
}

TEST_F(CosSelFaceTest, AMapThatLeavesATrimmedFaceIsRefusedAndChangesNothing) {
    // A hole where the switched or reversed points would land.
    ASSERT_TRUE(hx::trim::add_hole(face_, 0.6, 0.9, 0.1, 0.4));
    ASSERT_EQ(COS_init_face(&dlg_, face_), 1);
    // Each map sends one point into the hole: switching moves (0.2, 0.75) to (0.75, 0.2), and
    // reversing U moves (0.25, 0.3) to (0.75, 0.3). The other points stay clear of it, so one bad
    // point is enough for a refusal.
    curve({{0.2, 0.75}, {0.5, 0.5}, {0.25, 0.3}});
    for (int type : {COS_SWITCH_UV, COS_REVERSE_U}) {
        SCOPED_TRACE(type);
        hx::user().answer(1);
        journal().clear();
        const auto before = uvs();
        COS_edit_curve_orientation(&dlg_, type);
        EXPECT_TRUE(journal().contains("message", "Cannot swap uv of all points."));
        // No mark means that the refusal is decided before any point is changed, so there is
        // nothing to roll back.
        EXPECT_FALSE(journal().contains("mark.set"));
        EXPECT_EQ(uvs(), before);
    }
}

TEST_F(CosSelFaceTest, ACurveTheHostCannotRebuildRollsTheOrientationBack) {
    curve({{0.2, 0.2}, {0.5, 0.6}, {0.9, 0.3}});
    const auto before = uvs();
    hx::program("BCURVE_edit_cos_v18").throws(BCURVE_ERR_COS_FAILED);
    hx::user().answer(1);
    COS_edit_curve_orientation(&dlg_, COS_REVERSE_V);
    EXPECT_TRUE(journal().contains("message", "Cannot edit curves."));
    EXPECT_TRUE(journal().contains("mark.undone", "Curve orientation"));
    // Compared exactly, without a tolerance: the old values have to come back, not be worked out
    // again by a second reversal.
    EXPECT_EQ(uvs(), before);
    expect_point_at(0, 0.2 - 0.5, 0.2 - 0.5);
}

TEST_F(CosSelFaceTest, ReparentingIsRefusedInTheOrderOfItsReasonsAndTheOldFaceTakenBack) {
    // Order of creation matters here: this face is made before the feature and the next two after
    // it, which is what makes them newer.
    const tag_t small_old = make_face({3, 0, 0});
    ASSERT_TRUE(hx::trim::set_box(small_old, 0, 0.5, 0, 0.5));
    const tag_t cos_feature = part_->feature(Norvik::FEATURE_PARMSClassId, "Curve on Surface");
    dlg_.feature = hx::feature::record(cos_feature);
    const tag_t newer = make_face({6, 0, 0});
    ASSERT_TRUE(hx::trim::set_box(newer, 0, 0.5, 0, 0.5));
    // Fails for all three reasons, being also newer than the feature and too small, so the message
    // shows which reason is tested first.
    const tag_t unreferenced = make_face({9, 0, 0}, false);
    ASSERT_TRUE(hx::trim::set_box(unreferenced, 0, 0.5, 0, 0.5));
    curve({{0.2, 0.2}, {0.7, 0.7}});  // its second point lies off every small face

    struct Case {
        const char* what;
        tag_t face;
        const char* message;
    };
    const Case cases[] = {
        {"no reference, points off", unreferenced, "Unable to reference the face"},
        {"newer, points off", newer, "Cannot reparent to the face.\nFace belongs to newer feature."},
        {"points off", small_old, "Cannot transfer all points to new face."},
    };
    // The rows drop one reason at a time: no reference, then newer, then only the points that
    // don't fit.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        hx::user().answer(1);
        journal().clear();
        COS_sel_face(&dlg_, k.face);
        EXPECT_TRUE(DSS_HILT_is_highlighted(k.face));
        // COS_sel_face() has only made the face pending and highlighted it. The move is decided
        // here, and 0 means that no curve was moved.
        EXPECT_EQ(COS_reparent_curves(&dlg_), 0);
        EXPECT_TRUE(journal().contains("message", k.message));
        EXPECT_FALSE(journal().contains("mark.set"));
        EXPECT_EQ(dlg_.face, face_);
        // The pending change has to be cleared as well, or a later call would try the refused face
        // again.
        EXPECT_EQ(dlg_.previous_face, NULL_TAG);
        EXPECT_FALSE(DSS_HILT_is_highlighted(k.face));
        EXPECT_TRUE(DSS_HILT_is_highlighted(face_));
        EXPECT_EQ(curve_face(0), face_);
    }
}

TEST_F(CosSelFaceTest, ReparentingMovesEveryPointAndCurveOrRollsBackOnAHostFailure) {
    const tag_t other = make_face({3, 0, 0});
    curve({{0.2, 0.2}, {0.5, 0.7}, {0.9, 0.4}});

    // The same face again: nothing pending.
    COS_sel_face(&dlg_, face_);
    EXPECT_EQ(COS_reparent_curves(&dlg_), 0);

    // Only the next rebuild fails, so the same move can succeed when it is tried again further
    // down.
    hx::program_next("BCURVE_edit_cos_v18").throws(BCURVE_ERR_COS_FAILED);
    hx::user().answer(1);
    COS_sel_face(&dlg_, other);
    EXPECT_EQ(COS_reparent_curves(&dlg_), 0);
    EXPECT_TRUE(journal().contains("message", "Cannot transfer curves."));
    EXPECT_EQ(dlg_.face, face_);
    EXPECT_EQ(curve_face(0), face_);
    // The second point, (0.5, 0.7), is at (0.0, 0.2) on the old face. It must be there again
    // although the move had started.
    expect_point_at(1, 0.0, 0.2);

    COS_sel_face(&dlg_, other);
    EXPECT_EQ(COS_reparent_curves(&dlg_), 1);
    EXPECT_EQ(dlg_.face, other);
    EXPECT_EQ(curve_face(0), other);
    expect_point_at(1, 3.0, 0.2);  // the same (U,V) on the other face
    EXPECT_TRUE(journal().contains("mark.deleted", "COS reparent"));
}

}  // namespace
