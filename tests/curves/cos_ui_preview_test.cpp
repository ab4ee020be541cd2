// Following the cursor in the curve-on-surface dialog: the rubber-band
// spline of Create Curve, and where Insert Point would insert in Edit Points.
#include "curves/cos_fixture.h"
#include "hxdialog/git_tcb.h"
#include "hxmodelgeom/bca.h"
#include "standin/scripted_user.h"

namespace {

// Each test starts from a feature with curves at V = 0.1 and V = 0.9. The space between them is
// free for the placed points and cursor positions of the rubber-band cases.
class CosPreviewTest : public CosFeatureTest {
protected:
    void SetUp() override {
        CosFeatureTest::SetUp();
        feature_ = feature({cos_curve({{0.2, 0.1}, {0.5, 0.1}, {0.8, 0.1}}), cos_curve({{0.2, 0.9}, {0.8, 0.9}})});
    }
    // Moves a position in screen units, not in (U,V), because the nearness limit is measured on
    // the screen.
    static hx::GesturePoint nudged(hx::GesturePoint p, double dx) { return {p.x + dx, p.y}; }
    tag_t feature_ = NULL_TAG;
};

TEST_F(CosPreviewTest, TheRubberBandFollowsTheCursorOnceItCanMakeACurve) {
    struct Case {
        const char* what;
        bool closed;
        std::vector<hx::GesturePoint> placed;
        hx::GesturePoint cursor;
        bool preview;
    };
    // 4 device units are 0.04 screen units at 100 units a screen unit.
    const Case cases[] = {
        {"one point, the cursor away from it", false, {at(0.3, 0.5)}, at(0.6, 0.5), true},
        {"one point, the cursor within 4 device units of it", false, {at(0.3, 0.5)}, nudged(at(0.3, 0.5), 0.03), false},
        {"closed: two points in line with the cursor", true, {at(0.3, 0.5), at(0.5, 0.5)}, at(0.7, 0.5), false},
        {"closed: two points and the cursor off their line", true, {at(0.3, 0.5), at(0.5, 0.5)}, at(0.5, 0.7), true},
    };
    // The nudge of 0.03 screen units is 3 device units, which is under the limit of 4, so that row
    // expects no preview.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The settings outlast a dialog, so Closed Curve pressed in one case would otherwise still
        // be on in the next.
        COS_settings() = COS_settings_s{};
        hx::user().choose(0, {"Create Curve"});
        if (k.closed) hx::user().press("Closed Curve");
        for (const auto& p : k.placed) hx::pick_at(p);
        hx::cursor(k.cursor);
        // Runs while the dialog is open, the only time the preview curve may exist; the count
        // after edit() must be 0 again.
        hx::user().inspect([&] { EXPECT_EQ(hx::bca::live_count(), k.preview ? 1 : 0); });
        hx::user().press("Cancel");
        journal().clear();
        edit(feature_);
        EXPECT_EQ(journal().contains("COS_fit_spline"), k.preview);
        // The cursor label doesn't depend on the preview: it is expected in the rows without a
        // curve too.
        EXPECT_TRUE(journal().contains("mtChangeItemLabel", "(U,V) = ("));
        EXPECT_EQ(hx::bca::live_count(), 0);
    }
}

TEST_F(CosPreviewTest, WithInsertPointOnTheCursorShowsTheInsertionOnly) {
    hx::user().set("Insert Point", "1");
    // Lies on the lower curve, between its points at U = 0.2 and 0.5, so there is a place to
    // insert.
    hx::cursor(at(0.35, 0.1));
    hx::user().press("Cancel");
    edit(feature_);
    EXPECT_TRUE(journal().contains("DSS_TEMP_display_markers", "11"));
    EXPECT_TRUE(journal().contains("mtChangeItemLabel", "(U,V) = (0.350, 0.100)"));
    // Moving the cursor only displays the place. The mark belongs to a real insertion, and nothing
    // was picked.
    EXPECT_FALSE(journal().contains("mark.set", "insert_pt"));
}

}  // namespace
