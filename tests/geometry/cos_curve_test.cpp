// Curves on surfaces: made from point objects on a face, their data asked
// back, edited and brought back by undo; data no curve can come from raises
// the host's error and makes nothing.
#include <vector>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxeval/evcrv.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

// Each test starts with a new part, one face to lie on and four point objects, and the data
// structs it builds borrow their point array from the fixture.
class CosCurveTest : public HostTest {
protected:
    // The host's own set-up runs first, and the part has to exist before the work part is asked
    // and anything is created in it.
    void SetUp() override {
        HostTest::SetUp();
        hx::part::create_part("model");
        part_ = CONTEXT_ask_work_part();
        face_ = hx::entity::find(hx::entity::create_body(part_, true, 1))->faces[0];
        for (double x : {0.0, 0.3, 0.6, 1.0}) points_.push_back(hx::entity::create_point(part_, {x, x * x, 0}));
    }
    // The struct points into points_ and holds no copy, so it is good only while that vector stays
    // unchanged, and n_points may be at most 4. Fields not set here are zero; max_segments is
    // later expected back as 0 for that reason. End code and end curve 77 are set at the first end
    // only, as values to recognise when the data are asked back.
    BCURVE_COS_data_t data(int n_points, int degree) {
        BCURVE_COS_data_t d{};
        d.face = face_;
        d.n_points = n_points;
        d.points = points_.data();
        d.tolerance = 0.01;
        d.degree = degree;
        d.end_codes[0] = BCURVE_COS_END_AT_END;
        d.end_curves[0] = 77;
        return d;
    }
    std::size_t splines() const { return hx::entity::entities_of(part_, ENTITY_TYPE_SPLINE).size(); }

    tag_t part_ = NULL_TAG, face_ = NULL_TAG;
    std::vector<tag_t> points_;
};

TEST_F(CosCurveTest, ACurvesDataComeBackAfterUndo) {
    const BCURVE_COS_data_t cubic = data(4, 3);
    const tag_t curve = BCURVE_create_cos_v18(1, &cubic);
    ASSERT_NE(curve, NULL_TAG);
    ASSERT_NE(hx::geom::bound_curve(curve), nullptr);
    // The order is the degree plus one: degree 3 gives 4 here, and the line of degree 1 below
    // gives 2.
    EXPECT_EQ(hx::geom::bound_curve(curve)->order, 4);

    // The mark comes after the creation and before both changes, so undoing to it keeps the curve
    // and takes back the edit and the parameters together.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Curve update");
    BCURVE_COS_data_t line = data(2, 1);
    line.tolerance = 0.5;
    BCURVE_edit_cos_v18(curve, &line, 1);
    // The second number, 9, is the one that comes back as max_segments.
    ASSERT_EQ(BCURVE_set_cos_parms_v18(curve, 7, 9), 0);
    BCURVE_COS_data_t* now = nullptr;
    ASSERT_EQ(BCURVE_ask_cos_data_v18(curve, &now), 0);
    EXPECT_EQ(now->n_points, 2);
    EXPECT_EQ(now->max_segments, 9);
    BCURVE_free_cos_data_v18(now);
    EXPECT_EQ(hx::geom::bound_curve(curve)->order, 2);

    // The tag stays valid over the undo; the data and the bound curve are asked for again and not
    // read through earlier pointers.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    BCURVE_COS_data_t* back = nullptr;
    ASSERT_EQ(BCURVE_ask_cos_data_v18(curve, &back), 0);
    EXPECT_EQ(back->face, face_);
    EXPECT_EQ(back->n_points, 4);
    EXPECT_EQ(back->points[3], points_[3]);
    EXPECT_EQ(back->degree, 3);
    EXPECT_EQ(back->tolerance, 0.01);
    EXPECT_EQ(back->end_codes[0], BCURVE_COS_END_AT_END);
    EXPECT_EQ(back->end_curves[0], 77u);
    EXPECT_EQ(back->max_segments, 0);
    BCURVE_free_cos_data_v18(back);
    EXPECT_EQ(hx::geom::bound_curve(curve)->order, 4);
    UNDO_QJ_delete_to_mark(mark, nullptr);
}

TEST_F(CosCurveTest, DataNoCurveComesFromRaisesAndMakesNothing) {
    // Each case breaks one thing only, so the error can be put down to it.
    struct Case {
        const char* what;
        int n_points, degree;
        bool bad_face, bad_point;
    } cases[] = {
        {"one point", 1, 3, false, false},
        {"degree 0", 3, 0, false, false},
        {"a face that is no face", 3, 3, true, false},
        {"a point that is no point", 3, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BCURVE_COS_data_t d = data(c.n_points, c.degree);
        // The wrong tags are live objects of another kind, a part for a face and below a face for
        // a point, so a mere test for existence would let them through.
        if (c.bad_face) d.face = part_;
        // A copy takes the bad tag, leaving points_ intact for the later cases and the edit at the
        // end.
        std::vector<tag_t> points(points_);
        if (c.bad_point) points[1] = face_;
        d.points = points.data();
        try {
            BCURVE_create_cos_v18(1, &d);
            ADD_FAILURE() << "no error raised";
        } catch (const Norvik::Error::Exception& e) {
            EXPECT_EQ(e.askCode(), BCURVE_ERR_COS_FAILED);
        }
        // The part starts without splines, so a count of 0 shows that the failed call left no
        // half-made object behind.
        EXPECT_EQ(splines(), 0u);
    }
    // An edit that fails leaves the curve's data as they were.
    const BCURVE_COS_data_t good = data(3, 2);
    const tag_t curve = BCURVE_create_cos_v18(1, &good);
    const BCURVE_COS_data_t bad = data(1, 2);
    EXPECT_THROW(BCURVE_edit_cos_v18(curve, &bad, 1), Norvik::Error::Exception);
    BCURVE_COS_data_t* kept = nullptr;
    ASSERT_EQ(BCURVE_ask_cos_data_v18(curve, &kept), 0);
    EXPECT_EQ(kept->n_points, 3);
    BCURVE_free_cos_data_v18(kept);
    // The face exists but is not a curve with such data, and that is answered by a code, not by an
    // exception.
    EXPECT_EQ(BCURVE_ask_cos_data_v18(face_, &kept), RM_ERR_NO_ENTITY);
}

}  // namespace
