// Offset Region driven as the user does: the offset last used starts a new
// run, the normal arrow of the first seed face shows in the seed step only,
// OK needs a seed face; and the offset-sheet warning reaches the log.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/ofst_ui.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

// Plays whole runs of the offset dialog against a grid of three faces and checks what the dialog
// showed, which arrows were up and which features came out. Actions are queued first, and
// OFST_ui_create then consumes them in order. Values that exist just while the dialog is open are
// noted by inspect callbacks into local vectors and compared after the run. One component object
// serves all runs of a test, and its feature field decides whether a run creates or edits.
constexpr int kStepsItem = 0;

class OffsetRegionTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("region");
        faces = hx::entity::find(hx::topology::create_grid(part, 1, 3))->faces;
    }

    // Counts the part's offset features by the class of their parameters, so features of other
    // kinds do not disturb the number.
    int features() {
        int n = 0;
        for (tag_t f : hx::part::find_part(part)->features)
            n += OM_check_ptr_class(hx::feature::parms_of(f), Norvik::DFO_OFFSET_PARMSClassId) ? 1 : 0;
        return n;
    }

    // Reads the open dialog, so it has to be called from an inspect callback while a run is going
    // on.
    std::string offset_shown() { return hx::dialog::current().item("Offset").value; }

    tag_t part = NULL_TAG;
    std::vector<tag_t> faces;
    Norvik::UICOMP_offset_region component;
};

// Four runs but three notes. The first shows 0 and is cancelled at 7; the second shows 7 and makes
// a feature with 3.
TEST_F(OffsetRegionTest, ANewRunStartsWithTheLastOffsetAnEditWithItsOwn) {
    std::vector<std::string> shown;
    auto note = [&] { shown.push_back(offset_shown()); };
    hx::user().inspect(note).set("Offset", "7").press("Cancel");
    OFST_ui_create(&component);
    hx::user().inspect(note).select({faces[0]}).set("Offset", "3").press("OK");
    OFST_ui_create(&component);
    ASSERT_EQ(features(), 1);
    // Moves the last used offset to 9, away from the feature's 3; otherwise the edit could show 3
    // for either reason.
    hx::user().set("Offset", "9").press("Cancel");
    OFST_ui_create(&component);

    // With a feature set, the next OFST_ui_create edits it. The ASSERT above makes sure the list
    // is not empty before back() is called.
    component.feature = FREC_ask_frec_of_tag(hx::part::find_part(part)->features.back());
    hx::user().inspect(note).press("Cancel");
    OFST_ui_create(&component);
    EXPECT_THAT(shown, ElementsAre("0", "7", "3")) << "the default, the cancelled run's, the feature's own";
    skip_balance_check("undo marks");
}

TEST_F(OffsetRegionTest, TheArrowShowsOnTheFirstSeedInTheSeedStepOnly) {
    std::vector<std::vector<tag_t>> arrows;
    auto note = [&] { arrows.push_back(hx::dfo::arrows_shown()); };
    // Four snapshots: after the selection, in the other step, back in the seed step and after
    // Reset. The seeds start at faces[1], so an arrow on the sheet's first face instead of the
    // first seed would fail.
    hx::user()
        .select({faces[1], faces[2]})
        .inspect(note)
        .set(kStepsItem, "1")
        .inspect(note)
        .set(kStepsItem, "0")
        .inspect(note)
        .press("Reset")
        .inspect(note)
        .press("Cancel");
    OFST_ui_create(&component);
    ASSERT_EQ(arrows.size(), 4u);
    EXPECT_THAT(arrows[0], ElementsAre(faces[1]));
    EXPECT_TRUE(arrows[1].empty()) << "left the seed step";
    EXPECT_THAT(arrows[2], ElementsAre(faces[1]));
    EXPECT_TRUE(arrows[3].empty()) << "Reset erases it";

    // No step change and no Reset in this run, so just the closing of the dialog can have taken
    // the arrow away.
    hx::user().select({faces[0]}).press("Cancel");
    OFST_ui_create(&component);
    EXPECT_TRUE(hx::dfo::arrows_shown().empty()) << "the end of the run erases it";
}

TEST_F(OffsetRegionTest, OkNeedsASeedFaceAndATextThatEvaluates) {
    // Three presses of OK in one run. The first has no seed, the second has a seed but the text x+
    // does not evaluate, and the third succeeds with 2. A refused OK must leave the dialog open,
    // or the rest of the script would not be reached.
    hx::user().press("OK").select({faces[0]}).set("Offset", "x+").press("OK").set("Offset", "2").press("OK");
    OFST_ui_create(&component);
    // One entry for three presses: the seed check stops the first OK and is silent once a face is
    // selected.
    EXPECT_EQ(journal().named("steps.check").size(), 1u);
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(OFST_ERR_BAD_OFFSET)));
    EXPECT_EQ(features(), 1);
    skip_balance_check("undo marks");
}

TEST_F(OffsetRegionTest, TheOffsetSheetWarningGoesToTheLog) {
    EXPECT_TRUE(OFFSET_SHEET_warning_message("Offset distance reduced"));
    // The fields are compared as text and in order; the message is logged with its quotation
    // marks.
    EXPECT_TRUE(journal().contains_fields("OFFSURF_sheet_log_diagnostics", {"0", "\"Offset distance reduced\"", "0",
                                                                            "null", "1"}));
}

}  // namespace
