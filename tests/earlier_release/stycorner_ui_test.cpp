// Styled Corner's command flow: the two message tables, the settings a second
// create keeps and resets, the first OK that only lets go of a handle, a
// start that fails leaving nothing, and the edit entry's refusals.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "earlier_release/freeform/stycorner_ui.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelgeom/stycorner.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Runs the Styled Corner command against a scripted user and a journaling host, then checks the
// returned codes, the settings and corner records, and the journal. Answers and button presses are
// queued before the call that consumes them. Tests that hold their own client data fill in mode
// and settings, call STYCORNER_UI_init_client_data, and finish with
// STYCORNER_UI_clean_client_data. The settings record is shared and outlives that client data, so
// a value written there stays until something resets it.
class StyCornerUiTest : public HostTest {
protected:
    FixturePart part{"corner"};
};

TEST_F(StyCornerUiTest, FeatureCreationMessagesNameTheirFailure) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {10000, "Fail to create trimcurve 1."},
        {12000, "Fail to trim input blend2"},
        {13000, "Fail to trim input blend3"},  // not the second blend's text
        {40000, "Fail to create top curve. "},
        {72000, "Boundary curves may not meet boundary constraint condition"},
        {100000, "Fail to find unique intersect point between input blend1 and input blend3"},
    };
    for (const auto& c : cases) {
        // The ASSERT ends the test at the first code without a text, so the comparison below has a
        // string to work on.
        ASSERT_NE(STYCORNER_UI_message_text(c.code), nullptr) << c.code;
        EXPECT_STREQ(STYCORNER_UI_message_text(c.code), c.text) << c.code;
    }
    EXPECT_EQ(STYCORNER_UI_message_text(0), nullptr);
    EXPECT_EQ(STYCORNER_UI_message_text(1790021), nullptr);
    // A code of no message and a box type outside 0 to 2 show nothing.
    STYCORNER_UI_raise_message(1790021, 2);
    // 30000 does have a text, as the last call of this test shows, so only the box type 3 can keep
    // this call silent.
    STYCORNER_UI_raise_message(30000, 3);
    EXPECT_FALSE(journal().contains("message"));
    // The answer must wait in the queue before the box opens. The two calls above get none because
    // they open no box.
    hx::user().answer(1);
    STYCORNER_UI_raise_message(30000, 2);
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Styled Corner", "Fail to create bottom curve."}));
}

TEST_F(StyCornerUiTest, WarningTakesAtMostOneLinePerBoundary) {
    // A result of -1 in g1 or -2 in g2 counts as a miss and 0 as met. The G2 miss is reported at
    // continuity 1 as well as 2, as the first top row shows, while continuity 0 silences both.
    const struct {
        int boundary, continuity;
        double g1, g2;
        const char* line;  // null: no line
    } cases[] = {
        {STYCORNER_BOUNDARY_TRIM_1, 1, -1, 0, "Fail to meet G1 boundary constraint across trim curve 1."},
        {STYCORNER_BOUNDARY_TRIM_2, 2, -1, -2, "Fail to meet G1 and G2 boundary constraint across trim curve 2."},
        {STYCORNER_BOUNDARY_BOTTOM, 2, 0, -2, "Fail to meet G2 boundary constraint across bottom curve."},
        {STYCORNER_BOUNDARY_TOP, 1, 0, -2, "Fail to meet G2 boundary constraint across top curve."},
        {STYCORNER_BOUNDARY_TOP, 0, -1, -2, nullptr},  // a G0 boundary missing G1 says nothing
        {STYCORNER_BOUNDARY_BOTTOM, 2, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        // A zeroed corner leaves the other three boundaries at continuity 0 with results 0, so
        // they add no line and the count belongs to the boundary under test.
        STYCORNER_data_t corner{};
        corner.continuities[c.boundary] = c.continuity;
        corner.g1_results[c.boundary] = c.g1;
        corner.g2_results[c.boundary] = c.g2;
        const char* lines[4] = {};
        const int n = STYCORNER_UI_warning_lines(&corner, lines);
        if (c.line == nullptr) {
            EXPECT_EQ(n, 0) << c.boundary;
        } else {
            // Lines are packed from slot 0 whatever the boundary: the top curve alone lands in
            // lines[0], though it takes lines[3] when all four fail.
            ASSERT_EQ(n, 1) << c.line;
            EXPECT_STREQ(lines[0], c.line);
        }
    }
    // All four at once come in boundary order, in one information box.
    STYCORNER_data_t corner{};
    // The comma makes both assignments part of the loop body. Each boundary gets continuity 1 with
    // a G1 miss and a met G2, so each yields one G1 line.
    for (int b = 0; b < 4; ++b) corner.continuities[b] = 1, corner.g1_results[b] = -1;
    const char* lines[4] = {};
    ASSERT_EQ(STYCORNER_UI_warning_lines(&corner, lines), 4);
    EXPECT_STREQ(lines[3], "Fail to meet G1 boundary constraint across top curve.");
    hx::user().answer(1);
    STYCORNER_UI_raise_warning(&corner, 2);
    EXPECT_EQ(journal().count("message"), 1u);
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Styled Corner."}));
}

TEST_F(StyCornerUiTest, SecondCreateKeepsOptionsAndResetsShapeControls) {
    // A reference to the live record, so the checks after the create read what the command left
    // there and not a copy.
    STYCORNER_UI_settings_s& s = *STYCORNER_UI_settings();
    s.trim_curve_option[0] = 2;
    s.top_continuity = 2;
    s.trim_continuity[1] = 0;
    s.attachment_method = 0;
    s.curve_control = 3;
    s.depth_and_skew = s.tangent_magnitude = s.template_curve = 1;
    // Both texts differ from the ones expected afterwards, so an untouched buffer would fail the
    // checks.
    std::strcpy(s.depth_text, "12");
    std::strcpy(s.tangent_magnitude_text[1], "7");
    // The create call runs the dialog to its end, so the press that closes it has to be queued
    // first.
    hx::user().press("Cancel");
    STYCORNER_UI_create();
    EXPECT_EQ(s.trim_curve_option[0], 2);
    EXPECT_EQ(s.top_continuity, 2);
    EXPECT_EQ(s.trim_continuity[1], 0);
    EXPECT_EQ(s.attachment_method, 0);
    EXPECT_EQ(s.curve_control, 0);
    // The three toggles add up to 3 before the command and to 0 once they are cleared.
    EXPECT_EQ(s.depth_and_skew + s.tangent_magnitude + s.template_curve, 0);
    EXPECT_STREQ(s.depth_text, "50.000000");
    EXPECT_STREQ(s.skew_text, "50.000000");
    EXPECT_STREQ(s.tangent_magnitude_text[0], "1.000000");
    EXPECT_STREQ(s.tangent_magnitude_text[1], "1.000000");
    EXPECT_TRUE(hx::undo::marks().empty());  // Cancel took the command's mark back
}

TEST_F(StyCornerUiTest, FirstOkWithAHandleSelectedOnlyDeselects) {
    STYCORNER_UI_data_t data{};
    data.mode = STYCORNER_UI_CREATE;
    data.settings = STYCORNER_UI_settings();
    ASSERT_EQ(STYCORNER_UI_init_client_data(&data), 0);
    // Set after the init call, so that nothing the init does to the data can undo it.
    data.handle_step_selected = true;
    // Both OK calls return 0, so the return value cannot tell them apart; the flag and the journal
    // do.
    EXPECT_EQ(STYCORNER_UI_ok(&data), 0);
    EXPECT_FALSE(data.handle_step_selected);
    EXPECT_FALSE(journal().contains("STYCORNER_create_frec"));
    // The second OK goes on to the feature, which the host refuses without a
    // corner surface: the dialog stays.
    EXPECT_EQ(STYCORNER_UI_ok(&data), 0);
    EXPECT_TRUE(journal().contains("STYCORNER_create_frec"));
    EXPECT_TRUE(journal().contains_fields("prompt", {"Select a single face for input blend1"}));
    STYCORNER_UI_clean_client_data(&data);
    EXPECT_EQ(data.corner, nullptr);
}

TEST_F(StyCornerUiTest, ResetReturnsToTheTrianglePatch) {
    STYCORNER_UI_data_t data{};
    data.mode = STYCORNER_UI_CREATE;
    data.settings = STYCORNER_UI_settings();
    ASSERT_EQ(STYCORNER_UI_init_client_data(&data), 0);
    // The pointer is taken once and read again after the reset, so the reset has to work on this
    // same corner record.
    STYCORNER_data_t* c = data.corner;
    data.settings->trim_curve_option[1] = 2;
    data.settings->bottom_continuity = 0;
    data.settings->more_options = 1;
    c->trim_curves[1].option = 2;
    // The setting holds 0 and the corner 2 for the same bottom boundary. Both must end at 1, so
    // copying either old value to the other would fail.
    c->continuities[STYCORNER_BOUNDARY_BOTTOM] = 2;
    c->attachment_method = 0;
    c->shapes[STYCORNER_SHAPE_ISO_V].mode = 0;
    c->shapes[STYCORNER_SHAPE_ISO_V].depth = 0.9;
    STYCORNER_UI_reset_dialog_data(&data);
    EXPECT_EQ(data.settings->trim_curve_option[1], 0);
    EXPECT_EQ(c->trim_curves[1].option, 0);
    EXPECT_EQ(data.settings->bottom_continuity, 1);
    EXPECT_EQ(c->continuities[STYCORNER_BOUNDARY_BOTTOM], 1);
    EXPECT_EQ(data.settings->more_options, 0);
    EXPECT_EQ(data.settings->attachment_method, 0);  // the corner's, shown again
    const STYCORNER_SHAPE_s& v = c->shapes[STYCORNER_SHAPE_ISO_V];
    EXPECT_EQ(v.mode, 3);
    EXPECT_EQ(v.depth, 0.5);
    // The sum is 2 when both flags of the shape are set to 1.
    EXPECT_EQ(v.set_flags[0] + v.set_flags[1], 2);
    EXPECT_TRUE(c->topology_changed);
    STYCORNER_UI_clean_client_data(&data);
    // The reset copied the corner's 0 into the shared settings. Putting 1 back keeps that 0 from
    // reaching whatever reads them next.
    data.settings->attachment_method = 1;
}

TEST_F(StyCornerUiTest, FailedStartTakesItsMarkBackAndOpensNoDialog) {
    // The failure is programmed ahead and is met by the next call of that host function, inside
    // the command's start.
    hx::program_next("STYCORNER_init_api_data").returns(STYCORNER_ERR_NO_MEMORY);
    EXPECT_EQ(STYCORNER_UI_run_command(nullptr), STYCORNER_ERR_NO_MEMORY);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    EXPECT_TRUE(hx::undo::marks().empty());
}

TEST_F(StyCornerUiTest, EditEntryRefusesWhatIsNoStyledCorner) {
    const tag_t body = part.sheet(1);
    const tag_t other = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
    FEATURE_RECORD_p_t record = hx::feature::record(other);
    int status = 0;
    EXPECT_EQ(STYCORNER_UI_do_edit(record, &status), STYCORNER_ERR_NOT_A_CORNER);
    EXPECT_EQ(status, STYCORNER_ERR_NOT_A_CORNER);
    // status already holds this code from the call above, so here only the return value proves the
    // refusal.
    EXPECT_EQ(STYCORNER_UI_do_edit(nullptr, &status), STYCORNER_ERR_NOT_A_CORNER);
    // The record is no corner either, yet the answer is the argument error: a null status is
    // refused before the record is judged.
    EXPECT_EQ(STYCORNER_UI_do_edit(record, nullptr), STYCORNER_ERR_BAD_ARGUMENT);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    EXPECT_FALSE(journal().contains("UNDO_QJ_set_mark"));
}

}  // namespace
