// Edge sweep to target body: the edit dialog's OK sensitivity, the edges and
// distance it sends, Cancel, and the report of an edit error.
#include <gmock/gmock.h>

#include "frame/trng_ui.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/trng.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// Opens the edit dialog on a feature of a real part, with the user's actions scripted beforehand
// and the resulting edit read back from the host.
class TrngTest : public HostTest {
protected:
    FixturePart part{"plate"};
    tag_t body = part.solid(6);
    tag_t feature = part.feature(Norvik::TRNG_parmsClassId, "TRNG", {body});
    tag_t edge1 = 9001, edge2 = 9002;  // the step takes any object; the host edit checks nothing of them

    // Returns the dialog's response. The text "p12*2" is the starting distance, and the dialog
    // shows it as written, not evaluated.
    int run() { return UI_TRNG_edit_feature_dialog(hx::feature::record(feature), "p12*2"); }
};

// The whole script is queued before run() opens the dialog, and its inspect steps look at the
// dialog between the user's actions.
TEST_F(TrngTest, OkWaitsForAnEdgeAndSendsOnlyThePickedEdges) {
    hx::user()
        .inspect([] {
            auto view = hx::dialog::current();
            EXPECT_EQ(view.title, "Sample Feature UI");
            EXPECT_EQ(view.cue, "Select edges to sweep");
            EXPECT_EQ(view.dialog_number, 999);
            EXPECT_FALSE(view.ok_sensitive);
            EXPECT_EQ(view.item("Distance").value, "p12*2");
        })
        .select({edge1, edge2}, "Selection Steps")
        .inspect([] { EXPECT_TRUE(hx::dialog::current().ok_sensitive); })
        .deselect({edge1, edge2}, "Selection Steps")
        .inspect([] { EXPECT_FALSE(hx::dialog::current().ok_sensitive); })
        .select({edge2}, "Selection Steps")
        .set("Distance", "40")
        .press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    const hx::trng::Edit* edit = hx::trng::last_edit(feature);
    ASSERT_NE(edit, nullptr);
    // Both edges were picked and then dropped before edge2 was picked again, so edge1 appearing
    // here would mean that a deselected edge was still sent.
    EXPECT_THAT(edit->edges, ElementsAre(edge2));
    EXPECT_EQ(edit->distance, "40");
}

TEST_F(TrngTest, CancelAnswersItsResponseAndChangesNothing) {
    hx::user().select({edge1}, "Selection Steps").press("Cancel");
    // An edge is picked first, so there is something that Cancel has to discard.
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(hx::trng::last_edit(feature), nullptr);
    EXPECT_FALSE(journal().contains("TRNG_edit_frec"));
}

TEST_F(TrngTest, EditErrorIsReportedAndTheResponseStillAnswered) {
    // The host can fail by answering a code or by throwing, and both must end in the same report
    // and response.
    for (hx::FailMode mode : {hx::FailMode::return_code, hx::FailMode::throw_exception}) {
        journal().clear();
        // Armed anew in each pass, since it makes the next edit call fail with 670500 in the mode
        // under test.
        hx::fail_nth_call("TRNG_edit_frec", 1, 670500, mode);
        hx::user().select({edge1}, "Selection Steps").press("OK");
        // The response tells which button closed the dialog, not whether the edit worked, so it
        // stays OK after the failure.
        EXPECT_EQ(run(), MT_OK_RESPONSE);
        EXPECT_TRUE(journal().contains_fields("error.print", {"670500"}));
        EXPECT_EQ(hx::trng::last_edit(feature), nullptr);
    }
}

}  // namespace
