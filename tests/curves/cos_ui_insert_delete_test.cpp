// Inserting defining points where the user picks near a curve, and deleting
// selected points, in Edit Points of the curve-on-surface dialog.
#include "curves/cos_fixture.h"
#include "hxeval/evcrv.h"
#include "hxmodelgeom/cos_curve.h"
#include "standin/scripted_user.h"

namespace {

using Uvs = std::vector<std::pair<double, double>>;

// The helpers serve one round trip: along() asks the evaluator where a curve really runs, and
// insert_at() scripts a pick there and runs the edit. Scripted input is queued in hx::user()
// before edit() starts the dialog, so a test has to finish its script before it calls edit().
class CosInsertDeleteTest : public CosFeatureTest {
protected:
    // The (U,V) of the curve at unit parameter t of its own range.
    std::pair<double, double> along(tag_t curve, double t) {
        int form = 0;
        void* evaluator = nullptr;
        EXPECT_EQ(evcrvu(curve, &form, &evaluator), 0);
        double range[2] = {}, p[3] = {};
        evcrvp(evaluator, range);
        // t is a fraction of the curve's own range, whatever that range is: with t = 0.85 on a
        // range of 0 to 2 the curve is evaluated at 1.7.
        evcrve(evaluator, range[0] + t * (range[1] - range[0]), 0, p);
        evcrvf(evaluator);
        // Holds only for a face where x = U - 0.5 and y = V - 0.5: a curve point at x = -0.3 is
        // answered as U = 0.2.
        return {p[0] + 0.5, p[1] + 0.5};
    }
    // One edit: Insert Point on, a pick at (U,V), OK.
    void insert_at(tag_t feature, std::pair<double, double> uv) {
        hx::user().set("Insert Point", "1");
        hx::pick_at(at(uv.first, uv.second));
        hx::user().press("OK");
        edit(feature);
    }
};

void expect_uvs(const Uvs& found, const Uvs& expected) {
    // A difference in length ends this helper before the loop can index past the shorter vector;
    // the calling test goes on.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(found[i].first, expected[i].first, 1e-6);
        EXPECT_NEAR(found[i].second, expected[i].second, 1e-6);
    }
}

TEST_F(CosInsertDeleteTest, APickOnACurveInsertsWhereTheCurveRuns) {
    const Uvs line = {{0.2, 0.3}, {0.5, 0.3}, {0.8, 0.3}};
    const Uvs loop = {{0.2, 0.6}, {0.5, 0.9}, {0.8, 0.6}};
    // Belongs to the feature in each case and lies at V = 0.1, away from the picks, so the curve
    // under test is the nearest one.
    const tag_t other = cos_curve({{0.1, 0.1}, {0.3, 0.1}});
    struct Case {
        const char* what;
        Uvs points;
        int periodic, single_segment;
        double t;          // where along the curve the user picks
        double off;        // how far beside it (V)
        int inserted_at;   // -1: nothing inserted
    };
    // On the open line the picks fall between defining points: t = 0.85 lies between U = 0.5 and
    // 0.8, which gives index 2, and t = 0.1 lies between 0.2 and 0.5, which gives index 1. On the
    // loop index 3 is the end of the list, because the closing span runs from the last point back
    // to the first.
    const Case cases[] = {
        {"near the end of an open curve: before its last point", line, 0, 0, 0.85, 0, 2},
        {"near its start: after its first point", line, 0, 0, 0.1, 0, 1},
        {"on the closing span of a periodic curve: after its last point", loop, 1, 0, 0.9, 0, 3},
        {"a pick farther than 3/16 inch from every curve", line, 0, 0, 0.5, 0.01, -1},
        {"a single-segment curve takes no point", {{0.2, 0.3}, {0.8, 0.3}}, 0, 1, 0.5, 0, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new curve for each case, since an accepted pick changes the points of the one before.
        const tag_t curve = cos_curve(k.points, k.periodic, k.single_segment);
        auto uv = along(curve, k.t);
        uv.second += k.off;
        // Without this a mark set by an earlier case would still be found by the last check of the
        // loop.
        journal().clear();
        insert_at(feature({curve, other}), uv);
        Uvs expected = k.points;
        // The new point is expected exactly at the pick. With index 2 the list becomes first,
        // second, picked, last.
        if (k.inserted_at >= 0) expected.insert(expected.begin() + k.inserted_at, uv);
        expect_uvs(points_of(curve), expected);
        // Checked in both directions: a refused pick must not leave an insertion mark behind.
        EXPECT_EQ(journal().contains("mark.set", "insert_pt"), k.inserted_at >= 0);
    }
}

TEST_F(CosInsertDeleteTest, ACurveLeftWithOnePointLeavesTheFeature) {
    const tag_t kept = cos_curve({{0.2, 0.7}, {0.5, 0.7}, {0.8, 0.7}});
    const tag_t emptied = cos_curve({{0.2, 0.3}, {0.5, 0.3}, {0.8, 0.3}});
    const tag_t f = feature({emptied, kept});
    // Two of the three points are selected, which leaves only (0.8, 0.3), too few for a curve.
    hx::pick_at(at(0.2, 0.3));
    hx::pick_at(at(0.5, 0.3));
    hx::user().press("Delete").press("OK");
    edit(f);
    EXPECT_EQ(curves_of(f), std::vector<tag_t>{kept});
    EXPECT_TRUE(journal().contains("UPDATE_log_entity_to_be_deleted", std::to_string(emptied)));
    EXPECT_FALSE(hx::cos_curve::visible(emptied));
    // The deletion must stay with the curve whose points were picked; its neighbour in the feature
    // keeps all three.
    EXPECT_EQ(points_of(kept).size(), 3u);
}

TEST_F(CosInsertDeleteTest, DeletingAnEndFreesTheCurveAttachedThere) {
    const tag_t base = cos_curve({{0.2, 0.3}, {0.5, 0.3}, {0.8, 0.3}});
    // A curve starting where the base ends, attached to that end.
    const tag_t branch = cos_curve({{0.8, 0.3}, {0.8, 0.6}, {0.8, 0.9}});
    BCURVE_COS_data_t* data = nullptr;
    // Has to stop the test on failure, because the next lines write through data.
    ASSERT_EQ(BCURVE_ask_cos_data_v18(branch, &data), 0);
    data->end_codes[0] = BCURVE_COS_END_AT_END;
    data->end_curves[0] = base;
    BCURVE_edit_cos_v18(branch, data, 1);
    BCURVE_free_cos_data_v18(data);
    const tag_t f = feature({base, branch});

    hx::pick_at(at(0.2, 0.3));
    hx::user().press("Delete").press("OK");
    edit(f);
    // Asks again, because the block read before the edit has been freed and would hold the old
    // attachment anyway.
    ASSERT_EQ(BCURVE_ask_cos_data_v18(branch, &data), 0);
    // Both values are copied out before the block is freed, so the expectations below don't read
    // freed memory.
    const int code = data->end_codes[0];
    const tag_t attached = data->end_curves[0];
    BCURVE_free_cos_data_v18(data);
    EXPECT_EQ(points_of(base).size(), 2u);
    EXPECT_EQ(code, BCURVE_COS_END_FREE);
    EXPECT_EQ(attached, NULL_TAG);
}

}  // namespace
