// The creation run of the curve-on-surface dialog (earlier release): one
// feature per return to Select Surface, and the settings each run starts from.
#include "brevel_release.h"

#ifdef BREVEL_EARLIER_RELEASE

#include "curves/cos_fixture.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/cos_feature.h"
#include "hxmath/math_records.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace {

class CosCreateRunTest : public CosFeatureTest {
protected:
    // Picks the face, indicates two points and completes the curve.
    void draw_curve(double v) {
        hx::pick(face_);
        hx::pick_at(at(0.3, v));
        hx::pick_at(at(0.7, v));
        hx::user().press("Apply");
    }
    int features() {
        int n = 0;
        for (tag_t f : hx::part::find_part(part_->tag())->features)
            n += hx::cos_feature::curves_of(f).empty() ? 0 : 1;
        return n;
    }
};

TEST_F(CosCreateRunTest, EachReturnToSelectSurfaceMakesAFeature) {
    for (double v : {0.2, 0.5, 0.8}) {
        draw_curve(v);
        hx::user().choose(0, {"Select Surface"});
    }
    // Cancel drops only the feature begun after the last return: none.
    hx::user().press("Cancel");
    COS_info_dialog();
    EXPECT_EQ(journal().count("COS_create_frec"), 3u);
    EXPECT_EQ(features(), 3);
    skip_balance_check("undo marks");  // each feature keeps its "Curve on Surface" mark
}

TEST_F(CosCreateRunTest, CancelDropsTheFeatureBeingDrawnOnly) {
    draw_curve(0.2);
    hx::user().choose(0, {"Select Surface"});
    draw_curve(0.6);
    hx::user().press("Cancel");
    COS_info_dialog();
    EXPECT_EQ(features(), 1);
    EXPECT_TRUE(journal().contains("mark.undone", "Curve on Surface"));
    skip_balance_check("undo marks");
}

// A creation the host refuses is reported and taken back with its curves;
// the run goes on with the next feature.
TEST_F(CosCreateRunTest, ARefusedCreationIsReportedAndRolledBack) {
    hx::program_next("COS_create_frec").returns(COS_ERR_NO_CURVES);
    draw_curve(0.2);
    hx::user().choose(0, {"Select Surface"});
    draw_curve(0.6);
    hx::user().choose(0, {"Select Surface"}).press("Cancel");
    COS_info_dialog();
    EXPECT_TRUE(journal().contains("error.print", std::to_string(COS_ERR_NO_CURVES)));
    EXPECT_TRUE(journal().contains("mark.undone", "Curve on Surface"));
    EXPECT_EQ(features(), 1);
    skip_balance_check("undo marks");
}

TEST_F(CosCreateRunTest, ARunStartsFromANewModellingToleranceElseFromTheUsersLast) {
    const double model = srfc1.distance_tolerance;
    struct Run {
        const char* what;
        double model_tolerance;
        const char* typed;  // null: the user types nothing
        const char* shown_at_start;
    };
    const Run runs[] = {
        {"first run: the modelling tolerance", model, "0.05", "0.0254"},
        {"unchanged modelling tolerance: the user's last", model, nullptr, "0.05"},
        {"a changed modelling tolerance", 0.002, nullptr, "0.002"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        srfc1.distance_tolerance = r.model_tolerance;
        hx::user().press("More Options");
        hx::user().inspect([&] { EXPECT_EQ(hx::dialog::current().item("Distance Tolerance").value, r.shown_at_start); });
        if (r.typed) hx::user().set("Distance Tolerance", r.typed);
        hx::user().press("Less Options").press("Cancel");
        COS_info_dialog();
    }
    srfc1.distance_tolerance = model;
}

}  // namespace

#endif
