// Editing a curve-on-surface feature: who edits it, and what OK, Cancel and
// a failing host leave of the feature after the user's changes.
#include <functional>

#include "curves/cos_fixture.h"
#include "hxcore/om_attribute.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/cos_feature.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace {

using Uvs = std::vector<std::pair<double, double>>;

// Runs whole edits of a two-curve feature and compares what is left of it afterwards.
// change_both_curves() queues the same changes for the OK and the Cancel test, so that the two
// differ in the closing button alone. Nothing happens to the curves until edit() plays the queue.
class CosEditTest : public CosFeatureTest {
protected:
    void SetUp() override {
        CosFeatureTest::SetUp();
        first_ = cos_curve({{0.2, 0.3}, {0.5, 0.3}, {0.8, 0.3}});
        second_ = cos_curve({{0.2, 0.7}, {0.5, 0.7}, {0.8, 0.7}});
        feature_ = feature({first_, second_});
    }
    // Writes the feature's curve list directly, without the dialog, so that a test can give it
    // contents the dialog would not produce. An empty vector leaves it without curves.
    void set_curves(std::vector<tag_t> curves) {
        OM_replace_tag_elems(hx::feature::parms_of(feature_), Norvik::COS_feature_parms::cos_curvesAttId,
                             static_cast<int>(curves.size()), curves.data());
    }
    // Drag the second curve's middle point up (released where the last
    // motion took it), insert a point into the first
    // curve between its first two, select the second curve's last point and delete it.
    void change_both_curves() {
        hx::drag(NULL_TAG, {at(0.5, 0.7), at(0.5, 0.75), at(0.5, 0.75)});
        hx::user().press("Insert Point");
        hx::pick_at(at(0.35, 0.3));
        // The second press ends inserting. Without it the next pick would add a point instead of
        // selecting the one to delete.
        hx::user().press("Insert Point");
        hx::pick_at(at(0.8, 0.7));
        hx::user().press("Delete");
    }

    tag_t first_ = NULL_TAG, second_ = NULL_TAG, feature_ = NULL_TAG;
};

TEST_F(CosEditTest, TheFeatureDecidesWhoEditsIt) {
    // Stands in the curve list as an object whose parameters are not those of a curve on a
    // surface.
    const tag_t scalar = SCALAR_create_double(part_->tag(), SO_update_within_modeling, 1.0, 0);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int out;
        bool dialog;
        bool host_command;
    };
    // A recognisable result: the edit adds 5 to what the command returns, so 3 comes out as 8.
    hx::program("UIFW_edit_command").returns(3);
    const Case cases[] = {
        {"one curve: the host's command, its result plus 5", [&] { set_curves({first_}); }, 8, false, true},
        {"a first curve of other parameters: the host's command", [&] { set_curves({scalar, second_}); }, 8, false, true},
        {"a first curve without parameters: nothing", [&] { set_curves({cos_curve({{0.1, 0.1}, {0.2, 0.2}}), second_}), SO_delete_parms(curves_of(feature_)[0]); }, -99, false, false},
        {"no curve: nothing", [&] { set_curves({}); }, -99, false, false},
        {"several curves on surfaces: the library's dialog", [&] { set_curves({first_, second_}), hx::user().press("Cancel"); }, -3, true, false},
    };
    // Each row sets the whole curve list, so none depends on the one before. The row that deletes
    // parameters does so on a curve made for it, which leaves first_ and second_ whole for the
    // last row.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        journal().clear();
        k.arrange();
        EXPECT_EQ(edit(feature_), k.out);
        EXPECT_EQ(journal().contains("dialog.open", "Curve on Surface"), k.dialog);
        EXPECT_EQ(journal().contains("UIFW_edit_command", "Norvik::ModlCurveUI::CurveOnSurface"), k.host_command);
    }
}

TEST_F(CosEditTest, OkWritesTheDraggedInsertedAndDeletedPointsBack) {
    change_both_curves();
    hx::user().press("OK");
    EXPECT_EQ(edit(feature_), MT_OK_RESPONSE);

    // The same tags as before: the changes are written into the existing curves, so whatever
    // refers to them stays valid.
    EXPECT_EQ(curves_of(feature_), (std::vector<tag_t>{first_, second_}));
    const Uvs first = points_of(first_), second = points_of(second_);
    // Three points and one inserted. It lies at u = 0.35, between 0.2 and 0.5, and so becomes
    // index 1.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_NEAR(first[1].first, 0.35, 1e-9);
    EXPECT_NEAR(first[1].second, 0.3, 1e-9);
    // The last of three points was deleted, so index 1 is the dragged middle point, moved from v =
    // 0.7 to 0.75.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NEAR(second[1].second, 0.75, 1e-9);
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update", std::to_string(feature_)));
    // Deleting the mark keeps the changes. Cancel goes back to the same mark instead.
    EXPECT_TRUE(journal().contains("mark.deleted", "COS edit undo"));
    EXPECT_TRUE(undo_is_unlocked());
}

TEST_F(CosEditTest, CancelLeavesTheFeatureAsItWas) {
    // Taken before the edit, as the state that Cancel has to bring back exactly.
    const Uvs first = points_of(first_), second = points_of(second_);
    change_both_curves();
    hx::user().press("Cancel");
    EXPECT_EQ(edit(feature_), MT_CANCEL_RESPONSE);

    EXPECT_EQ(curves_of(feature_), (std::vector<tag_t>{first_, second_}));
    EXPECT_EQ(points_of(first_), first);
    EXPECT_EQ(points_of(second_), second);
    EXPECT_TRUE(journal().contains("mark.undone", "COS edit undo"));
    // After Cancel nothing has changed, so the feature must not be queued for an update.
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update", std::to_string(feature_)));
}

TEST_F(CosEditTest, OkAfterDeletingEveryCurveDeletesTheFeatureAtTheUpdate) {
    hx::pick(first_);
    hx::pick(second_);
    // The answer is for the message that warns that the feature will go as well.
    hx::user().press("Delete").answer(1).press("OK");
    edit(feature_);

    EXPECT_TRUE(journal().contains("message", "Deleting all curves deletes feature during update"));
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_delete", std::to_string(feature_)));
    // OK just logs the deletion. The feature's record remains until the update runs.
    ASSERT_NE(hx::feature::record(feature_), nullptr);
    UPDATE_do_update();
    EXPECT_EQ(hx::feature::record(feature_), nullptr);
}

// A host error the dialog does not expect leaves the edit: its working data
// is closed and its changes are undone before the error goes on.
TEST_F(CosEditTest, AnUnexpectedHostErrorUndoesTheEdit) {
    const Uvs second = points_of(second_);
    hx::drag(NULL_TAG, {at(0.5, 0.7), at(0.5, 0.72), at(0.5, 0.75)});
    hx::user().press("Insert Point");
    // A code the dialog has no message for, unlike BCURVE_ERR_COS_FAILED, which it reports before
    // carrying on.
    hx::program("BCURVE_edit_cos_v18").throws(4242);
    hx::pick_at(at(0.35, 0.3));
    int out = 0;
    // Called directly, so that the exception leaving the edit can be caught here.
    EXPECT_THROW(COS_edit_feature_cb(hx::feature::record(feature_), &out), Norvik::Error::Exception);
    hx::clear_program("BCURVE_edit_cos_v18");

    // Neither the drag nor the insertion may remain, even though the error came in the middle of
    // the script.
    EXPECT_EQ(points_of(second_), second);
    EXPECT_EQ(points_of(first_).size(), 3u);
    EXPECT_TRUE(journal().contains("mark.undone", "COS edit undo"));
    EXPECT_EQ(hx::dialog::open_count(), 0u);
    // The lock on undo has to be lifted on the way out through the exception as well, just as
    // after OK.
    EXPECT_TRUE(undo_is_unlocked());
}

}  // namespace
