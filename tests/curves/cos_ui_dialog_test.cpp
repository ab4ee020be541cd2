// The "Curve on Surface" dialog: what its toggles, fit options and
// navigation let the user do while editing a feature of two curves.
#include <functional>
#include <string>

#include "curves/cos_fixture.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxmodelgeom/cos_curve.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace {

// Plays scripts against the dialog that edits a feature of two curves. Calls on hx::user() and the
// hx::pick functions queue what the user will do, and edit() opens the dialog and works through
// the queue. Checks on the open dialog are therefore queued as well, and each script ends with a
// button that closes it.
class CosDialogTest : public CosFeatureTest {
protected:
    // The feature gets two curves because one with a single curve goes to the host's command and
    // does not open this dialog.
    void SetUp() override {
        CosFeatureTest::SetUp();
        first_ = cos_curve({{0.2, 0.3}, {0.5, 0.3}, {0.8, 0.3}});
        second_ = cos_curve({{0.2, 0.7}, {0.5, 0.7}, {0.8, 0.7}});
        feature_ = feature({first_, second_});
    }
    BCURVE_COS_data_t data_of(tag_t curve) {
        BCURVE_COS_data_t* d = nullptr;
        EXPECT_EQ(BCURVE_ask_cos_data_v18(curve, &d), 0);
        BCURVE_COS_data_t copy = *d;
        // The points belong to the record that is freed next. The copy's pointer is cleared so
        // that it cannot be followed; the plain values stay usable.
        copy.points = nullptr;
        BCURVE_free_cos_data_v18(d);
        return copy;
    }
    // The user looks at the open dialog: the check runs there.
    void look(std::function<void(const hx::dialog::DialogView&)> check) {
        // The check is captured by value because it runs long after look() has returned.
        hx::user().inspect([check] { check(hx::dialog::current()); });
    }

    tag_t first_ = NULL_TAG, second_ = NULL_TAG, feature_ = NULL_TAG;
};

// While Closed Curve is on, two points are not enough to complete a curve, so OK and Apply stay
// off until the third is placed.
TEST_F(CosDialogTest, AClosedCurveWaitsForItsThirdPoint) {
    hx::user().choose(0, {"Create Curve"}).press("Closed Curve");
    hx::pick_at(at(0.35, 0.5));
    hx::pick_at(at(0.65, 0.5));
    look([](const hx::dialog::DialogView& d) {
        EXPECT_FALSE(d.ok_sensitive);
        EXPECT_FALSE(d.apply_sensitive);
    });
    hx::pick_at(at(0.5, 0.6));
    look([](const hx::dialog::DialogView& d) {
        EXPECT_TRUE(d.ok_sensitive);
        EXPECT_TRUE(d.apply_sensitive);
    });
    hx::user().press("Cancel");
    // Everything queued above happens inside this call. What it wrote to the journal can be
    // checked once it returns.
    edit(feature_);
    EXPECT_TRUE(journal().contains("status", "Closed Curve requires minimum three points"));
    EXPECT_TRUE(journal().contains("prompt", "MB2 completes current curve"));
}

TEST_F(CosDialogTest, ATypedToleranceRefitsTheCurvesOnlyWhenItIsNewAndAboveZero) {
    struct Case {
        const char* typed;
        bool refused;
        bool refit;
        const char* shown;
        double tolerance;
    };
    const Case cases[] = {
        {"0", true, false, "0.001", 0.001},
        {"-1", true, false, "0.001", 0.001},
        {"0.001", false, false, "0.001", 0.001},
        {"0.01", false, true, "0.01", 0.01},
    };
    // The rows build on each other, since OK keeps the result: the third types the value already
    // in force and causes no refit, the fourth changes it from 0.001 to 0.01.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        // Cleared so that a refusal or refit from an earlier row is not taken for this one's.
        journal().clear();
        hx::user().press("More Options").set("Distance Tolerance", k.typed).press("Less Options").press("OK");
        edit(feature_);
        EXPECT_EQ(journal().contains("error.print", "671233"), k.refused);
        EXPECT_EQ(journal().contains("mark.set", "Curve update"), k.refit);
        // A refused entry does not stay in its item: after "0" it shows "0.001" again. The dialog
        // has closed by now, so its last state is asked.
        EXPECT_EQ(hx::dialog::last_closed().item("Distance Tolerance").value, k.shown);
        EXPECT_DOUBLE_EQ(data_of(first_).tolerance, k.tolerance);
        EXPECT_DOUBLE_EQ(data_of(second_).tolerance, k.tolerance);
    }
}

TEST_F(CosDialogTest, TheFitMethodRefitsEveryCurveAtItsDegree) {
    hx::user().press("More Options");
    look([](const hx::dialog::DialogView& d) { EXPECT_FALSE(d.item("Max Degree").visible); });
    hx::user().choose("Curve Fit Method", {"Quintic"});
    // Read while the dialog is open, because the refit happens as soon as the method is chosen and
    // the Cancel at the end takes it back.
    hx::user().inspect([&] {
        EXPECT_EQ(data_of(first_).degree, 5);
        EXPECT_EQ(data_of(second_).degree, 5);
    });
    hx::user().choose("Curve Fit Method", {"##13Advanced"});
    // The item appears with the Advanced method, the one that lets the user choose a degree.
    look([](const hx::dialog::DialogView& d) { EXPECT_TRUE(d.item("Max Degree").visible); });
    hx::user().choose("Curve Fit Method", {"Cubic"});
    hx::user().inspect([&] { EXPECT_EQ(data_of(first_).degree, 3); });
    hx::user().press("Cancel");
    edit(feature_);
}

TEST_F(CosDialogTest, AMaxDegreeOutsideItsRangeGoesBackInItsItem) {
    // Filled during edit() and used by a later check in the same run, so it has to outlive both
    // lambdas.
    std::string before;
    hx::user().press("More Options").choose("Curve Fit Method", {"##13Advanced"});
    hx::user().inspect([&] { before = hx::dialog::current().item("Max Degree").value; });
    hx::user().set("Max Degree", "30");
    hx::user().inspect([&] { EXPECT_EQ(hx::dialog::current().item("Max Degree").value, before); });
    hx::user().set("Max Degree", "10");
    // A value within the range reaches the curve at once, without OK.
    hx::user().inspect([&] { EXPECT_EQ(data_of(first_).max_degree, 10); });
    hx::user().press("Cancel");
    edit(feature_);
    // Shows that the first check ran and found a value. Two empty strings would otherwise have
    // passed the comparison above.
    EXPECT_FALSE(before.empty());
}

TEST_F(CosDialogTest, ARefitTheHostCannotComputeKeepsTheFitMethod) {
    // Each rebuild of an existing curve now fails, so choosing Quintic raises a message, answered
    // by the 1 queued with the choice.
    hx::program("BCURVE_edit_cos_v18").throws(BCURVE_ERR_COS_FAILED);
    hx::user().press("More Options").choose("Curve Fit Method", {"Quintic"}).answer(1);
    // The item must go back along with the curves. If it went on showing Quintic, the dialog would
    // no longer agree with the degree of 3 they still have.
    look([](const hx::dialog::DialogView& d) { EXPECT_EQ(d.item("Curve Fit Method").value, "0"); });
    hx::user().press("Cancel");
    edit(feature_);
    hx::clear_program("BCURVE_edit_cos_v18");
    EXPECT_TRUE(journal().contains("message", "Failed to update tolerance or degree of existing curves"));
    EXPECT_EQ(data_of(first_).degree, 3);
}

TEST_F(CosDialogTest, SingleSegmentsFirstMakesTheCurveOfThePointsPlaced) {
    hx::user().choose(0, {"Create Curve"}).press("Smooth");
    hx::pick_at(at(0.35, 0.5));
    hx::pick_at(at(0.65, 0.5));
    // The two points placed so far become a curve before the mode changes, so they are not lost.
    // Smooth and Closed Curve do not apply to single segments and are switched off and made
    // insensitive.
    hx::user().press("Single Segments");
    look([](const hx::dialog::DialogView& d) {
        for (const char* item : {"Smooth", "Closed Curve"}) {
            SCOPED_TRACE(item);
            EXPECT_EQ(d.item(item).value, "0");
            EXPECT_FALSE(d.item(item).sensitive);
        }
    });
    hx::user().press("Cancel");
    // Has to come before edit(), where the script runs, so that the count covers this edit and not
    // the curves made for the feature.
    journal().clear();
    edit(feature_);
    EXPECT_EQ(journal().count("BCURVE_create_cos_v18"), 1u);
}

}  // namespace
