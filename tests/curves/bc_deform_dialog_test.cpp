// Shape by Template, the dialog: the scale that waits for a template, OK
// shaping the spline itself (from the end picked nearer) or a copy beside
// it, a closed spline named in a message box, and the parameter removal the
// user refuses.
#include "curves/bc_deform.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evcrv.h"
#include "hxmodelgeom/crvanl.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Point = std::array<double, 3>;
// Positions of the step control and the scale in the dialog; the tests address items by index, so
// both must follow the dialog's own item order.
constexpr int kStepsItem = 0;
constexpr int kPercentageItem = 7;

// Each test first scripts the user's actions through hx::user(), then calls run(), and judges the
// outcome from the response, the journal and the bound curves. Lambdas given to inspect() read
// state at their place in the script, while the dialog is still up.
class ShapeByTemplateTest : public HostTest {
protected:
    // Declared ahead of the splines because members are initialised in declaration order and
    // spline() needs part.tag().
    FixturePart part{"shapes"};

    // Builds a non-periodic cubic with every weight 1 and binds it to a new spline entity. Order 4
    // needs at least four points, and exactly four give a single span. The local curve is freed
    // once bound, so callers hold only the tag.
    tag_t spline(const std::vector<Point>& points) {
        std::vector<double> poles;
        for (const Point& p : points) poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
        BCURVE_DATA* c = nullptr;
        EXPECT_EQ(BCURVE_create(static_cast<int>(points.size()), 4, nullptr, poles.data(), false, &c), 0);
        const tag_t s = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
        hx::geom::bind_curve(s, c);
        BCURVE_free(c);
        return s;
    }
    // A flat arch, the same run the other way, and a tall template.
    tag_t forward = spline({{0, 0, 0}, {3, 1, 0}, {7, 1, 0}, {10, 0, 0}});
    tag_t backward = spline({{10, 0, 0}, {7, 1, 0}, {3, 1, 0}, {0, 0, 0}});
    // Three long and two high: stretched onto a ten-long spline it grows by 10/3, so its inner
    // poles reach a height of 2 * 10/3 = 20/3.
    tag_t templ = spline({{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}});

    // Starts from -99, a value no test expects, so a dialog that leaves the response unwritten
    // cannot pass for Cancel (2) or OK (3).
    static int run() {
        int response = -99;
        BC_DEFORM_dialog(&response);
        return response;
    }
    static void step(int s) { hx::user().set(kStepsItem, std::to_string(s)); }
    static bool scale_sensitive() { return hx::dialog::current().at(kPercentageItem).sensitive; }
    // First field of every j0990c journal entry, in journal order with repeats kept. Tags are
    // journalled as text, hence the std::to_string in the tests' searches.
    static std::vector<std::string> j0990c_targets() {
        std::vector<std::string> out;
        for (const auto& e : hx::journal().named("j0990c")) out.push_back(e.fields.at(0));
        return out;
    }
};

TEST_F(ShapeByTemplateTest, ScaleWaitsForATemplateAndNothingIsPreviewedBefore) {
    // Both flags start opposite to the expected values, so an inspection that never ran would fail
    // the test.
    bool before = true, after = false;
    hx::user().select({forward}).inspect([&] { before = scale_sensitive(); });
    step(1);
    hx::user().select({templ}).inspect([&] { after = scale_sensitive(); }).press("Cancel");
    EXPECT_EQ(run(), 2);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(journal().count("ANIM_OBJ_create"), 1u);
}

// The backward spline's last pole lies at the origin. Had its direction been kept, the first pole
// would still have x = 10 and the arch would bulge towards negative y, so the two pole checks
// catch a missed turn.
TEST_F(ShapeByTemplateTest, OkShapesTheSplineFromTheEndPickedNearer) {
    // The stand-in picks at the origin: the backward spline's end.
    hx::user().select({backward});
    step(1);
    hx::user().select({templ}).set(kPercentageItem, "100").press("OK");
    EXPECT_EQ(run(), 3);
    EXPECT_TRUE(journal().contains("UNDO_QJ_set_mark", "Shape Curve update"));
    EXPECT_TRUE(journal().contains("ECP_ask_continue_remove_parm"));
    const std::vector<std::string> written = j0990c_targets();
    EXPECT_NE(std::find(written.begin(), written.end(), std::to_string(backward)), written.end());
    const BCURVE_DATA* shaped = hx::geom::bound_curve(backward);
    ASSERT_NE(shaped, nullptr);
    const double* first = BCURVE_pole(shaped, 0);
    const double* second = BCURVE_pole(shaped, 1);
    EXPECT_NEAR(first[0], 0.0, 1e-9) << "shaped from the picked end, the spline now starts there";
    EXPECT_NEAR(second[1], 20.0 / 3, 1e-9) << "the template stretched between its ends";
}

TEST_F(ShapeByTemplateTest, EditACopyKeepsTheOriginal) {
    hx::user().select({forward});
    step(1);
    // At 100 percent the shape is wholly the template's, yet the original must not be a j0990c
    // target, and with nothing of its own changing no parameter removal is asked.
    hx::user().select({templ}).set(kPercentageItem, "100").press("Edit a Copy").press("OK");
    EXPECT_EQ(run(), 3);
    EXPECT_FALSE(journal().contains("ECP_ask_continue_remove_parm"));
    const std::vector<std::string> written = j0990c_targets();
    EXPECT_EQ(std::find(written.begin(), written.end(), std::to_string(forward)), written.end());
    EXPECT_TRUE(journal().contains("es0131"));
}

TEST_F(ShapeByTemplateTest, ClosedSplineIsNamedByItsNumberAndTheOthersAreShaped) {
    // First and last poles coincide, which makes the spline closed. It is selected first, so the
    // message calls it curve 1.
    const tag_t closed = spline({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {0, 0, 0}});
    hx::user().select({closed, forward});
    step(1);
    // The answer is scripted after OK because the message box comes up during the apply; the run
    // still ends as OK.
    hx::user().select({templ}).set(kPercentageItem, "50").press("OK").answer(1);
    EXPECT_EQ(run(), 3);
    EXPECT_TRUE(journal().contains("status", "Unable to change curve  1"));
    EXPECT_TRUE(journal().contains("message", "Unable to change curve  1"));
    const std::vector<std::string> written = j0990c_targets();
    EXPECT_NE(std::find(written.begin(), written.end(), std::to_string(forward)), written.end());
    EXPECT_EQ(std::find(written.begin(), written.end(), std::to_string(closed)), written.end());
}

TEST_F(ShapeByTemplateTest, RefusedParameterRemovalStopsTheApply) {
    // A zero return stands for the user's refusal. OK then leaves the dialog open, so the script
    // needs the Cancel that follows, and the response is 2 instead of 3.
    hx::program("ECP_ask_continue_remove_parm").returns(0);
    hx::user().select({forward});
    step(1);
    hx::user().select({templ}).set(kPercentageItem, "100").press("OK").press("Cancel");
    EXPECT_EQ(run(), 2);
    EXPECT_TRUE(journal().contains_fields("steps.apply", {"Shape by Template", "672028"}));
    const std::vector<std::string> written = j0990c_targets();
    EXPECT_EQ(std::find(written.begin(), written.end(), std::to_string(forward)), written.end());
}

TEST_F(ShapeByTemplateTest, CopyTakesTheAnalysisDisplayUntilTheSplineIsReleased) {
    // The record is put on the spline before the dialog runs. It should read as zeros while the
    // spline is selected and regain 1 and 10 on deselection, all within the first step and without
    // a template.
    CRVANL_REC_s shown{};
    shown.shown_analyses = 1;
    shown.comb_density = 10;
    ASSERT_EQ(CRVANL_write_CARecord(forward, &shown), 0);
    CRVANL_REC_s while_selected{};
    hx::user().select({forward}).inspect([&] { CRVANL_read_CARecord(forward, &while_selected); });
    CRVANL_REC_s released{};
    hx::user().deselect({forward}).inspect([&] { CRVANL_read_CARecord(forward, &released); }).press("Cancel");
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(while_selected.shown_analyses, 0);
    EXPECT_EQ(while_selected.comb_density, 0);
    EXPECT_EQ(released.shown_analyses, 1);
    EXPECT_EQ(released.comb_density, 10);
}

}  // namespace
