// Styled Corner's dialog, options and preview as the user drives them: the
// steps' picks and questions, the rebuild clamps, the twist table, the
// continuity carried to the curve ends, the shape values, and the preview's
// failures and trimming.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>

#include "earlier_release/freeform/stycorner_ui_dlg.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "hxentity/entity_display.h"
#include "hxentity/qx.h"
#include "hxmath/toler.h"
#include "hxmodel/anim_obj.h"
#include "hxmodelgeom/stycorner.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/edited_list.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

const char* const kSteps = "Selection Steps";

// Takes the first tag out of the array before freeing it, since the caller gets the list and must
// release it with SM_free. A body without faces gives NULL_TAG.
tag_t first_face(tag_t body) {
    int n = 0;
    tag_t* faces = nullptr;
    QX_body_ask_faces_sm(body, &n, &faces);
    const tag_t face = n > 0 ? faces[0] : NULL_TAG;
    SM_free(faces);
    return face;
}

class StyCornerDialogTest : public HostTest {
protected:
    // The part has to stay the first member: the initializers below call part.sheet, and members
    // are initialized in the order of their declaration.
    FixturePart part{"corner"};
    // Each blend is the one face of its own sheet. That keeps the question about a blend that is
    // not a single face sheet out of the tests that pick these.
    tag_t blends[3] = {first_face(part.sheet(1)), first_face(part.sheet(1)), first_face(part.sheet(1))};
    tag_t floor = first_face(part.sheet(1));

    // Picks the three blends and the base face (answering the tangency
    // question) and enters the preview.
    void reach_preview() {
        // The calls on hx::user() queue a script that plays while STYCORNER_UI_create runs, so a
        // test calls this first and opens the dialog later. The order counts: three blends, then
        // the base face, whose tangency question takes the answer 1, then the step value "4" that
        // enters the preview. A test that adds no Cancel after it leaves the dialog without an
        // end.
        for (const tag_t blend : blends) hx::user().select({blend}, kSteps);
        hx::user().select({floor}, kSteps).answer(1).set(kSteps, "4");
    }
    // Copies the view into a static so that the returned reference stays valid after the call. The
    // next call overwrites it, so two references held together would show the same item; read one
    // item before asking for another.
    static const hx::dialog::ItemView& item(int position) {
        static hx::dialog::ItemView view;
        view = hx::dialog::current().at(position);
        return view;
    }
};

TEST_F(StyCornerDialogTest, MultiFaceBlendAsksAndYesLeavesItUntrimmed) {
    // A sheet of two faces is what raises the question; first_face hands over just one of its
    // faces, so the dialog has to look at the body behind the pick.
    const tag_t two_faced = first_face(part.sheet(2));
    // The answer 1 is Yes. The checks run inside the dialog, after the answer, while the items can
    // still be read.
    hx::user().select({two_faced}, kSteps).answer(1).inspect([] {
        const hx::dialog::ItemView& attachment = item(STYCORNER_ITEM_ATTACHMENT);
        EXPECT_EQ(attachment.value, "0");
        ASSERT_EQ(attachment.entry_sensitive.size(), 2u);
        // Entry 1 is trimming all blends. It must be greyed out as well as deselected, or the user
        // could turn trimming back on for a blend that cannot take it.
        EXPECT_FALSE(attachment.entry_sensitive[1]);
    });
    hx::user().press("Cancel");
    STYCORNER_UI_create();
    EXPECT_TRUE(journal().contains_fields(
        "message", {"information", "Styled Corner",
                    "The input blend is not a single face sheet body, the trim option will be set to none, Do you "
                    "want continue?"}));
    // The settings outlive the dialog, and the Yes above has changed this one, so it is put back
    // for whatever opens the dialog next.
    STYCORNER_UI_settings()->attachment_method = 1;
}

TEST_F(StyCornerDialogTest, RebuildValuesAreClampedAndZeroToleranceIsTheHosts) {
    // Items are set by their label but read by position. Degree 30 comes back as 24, the upper
    // clamp; below, 0 segments comes back as 1, the lower clamp.
    hx::user().set("Base Curves", "1").set("Degree:", "30").inspect([] { EXPECT_EQ(item(33).value, "24"); });
    hx::user().set("Base Curves", "2").set("Max segments", "0").inspect([] { EXPECT_EQ(item(36).value, "1"); });
    char host[64] = {};
    // The expected text is made with the same formatter from the host's own distance tolerance, so
    // the test does not depend on that tolerance's value or on the number of decimals.
    EXP_format_value(TOLER_ask_distance_tol(), host);
    hx::user().set("G0", "0").inspect([host] { EXPECT_EQ(item(47).value, std::string(host)); });
    hx::user().press("Cancel");
    STYCORNER_UI_create();
}

// G0 and G1 go on into the corner record, whose texts keep 1023
// characters: such a text is taken whole, a longer one is refused with its
// message and the item shows the text taken before.
TEST_F(StyCornerDialogTest, AToleranceTextTheCornerCannotKeepWholeIsRefused) {
    // Zeros are appended to "0.02" up to one character less than the buffer, which leaves room for
    // the terminator. One more zero makes the refused text. Both spell the same number, so nothing
    // but the length can decide between them.
    std::string fits = "0.02";
    fits.resize(STYCORNER_TEXT_SIZE - 1, '0');
    const std::string too_long = fits + "0";
    struct Case {
        const char* item;
        int position;
        // A function and not a pointer to the text, so that the settings are read at the moment of
        // the check. Lambdas without captures convert to this type.
        char* (*settings)();
    };
    const Case cases[] = {
        {"G0", 47, [] { return STYCORNER_UI_settings()->g0_text; }},
        {"G1", 48, [] { return STYCORNER_UI_settings()->g1_text; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Without this the G0 message would still be in the journal and would satisfy the G1
        // round.
        journal().clear();
        std::string before, refused_shows, refused_keeps, taken_keeps;
        // What the dialog shows has to be copied while it is open; the comparisons follow after
        // STYCORNER_UI_create has returned. The locals captured by reference live until then,
        // because the script is played within this round.
        hx::user().inspect([&] { before = item(c.position).value; });
        // The answer 1 closes the error message. The item and the setting are read separately,
        // since the display could go back to the old text while the setting kept the new one.
        hx::user().set(c.item, too_long).answer(1).inspect([&] {
            refused_shows = item(c.position).value;
            refused_keeps = c.settings();
        });
        // Taking the longest allowed text right after a refusal also shows that the refusal leaves
        // the item usable.
        hx::user().set(c.item, fits).inspect([&] { taken_keeps = c.settings(); });
        hx::user().press("Cancel");
        STYCORNER_UI_create();
        EXPECT_EQ(refused_shows, before);
        EXPECT_NE(refused_keeps, too_long);
        EXPECT_EQ(taken_keeps, fits);
        EXPECT_TRUE(journal().contains_fields(
            "message", {"error", "Styled Corner", "The tolerance text is too long: at most 1023 characters are taken."}));
    }
}

TEST_F(StyCornerDialogTest, ThreeSidedCornerTakesNoRebuild) {
    // The preview comes first because OK must be seen available before the rebuild choice takes it
    // away; otherwise a dialog that never enabled OK would pass.
    reach_preview();
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().ok_sensitive); });
    // Choosing "2" is a rebuild. It closes both OK and Apply, so Cancel is the way out, and the
    // reason goes to the status area rather than to a message box.
    hx::user().set("Base Curves", "2").inspect([] {
        EXPECT_FALSE(hx::dialog::current().ok_sensitive);
        EXPECT_FALSE(hx::dialog::current().apply_sensitive);
    });
    hx::user().press("Cancel");
    STYCORNER_UI_create();
    EXPECT_TRUE(journal().contains_fields("status", {"No rebuild for three-sided styled corner surface"}));
}

TEST_F(StyCornerDialogTest, BaseFaceQuestionOnlyWhenNoBlendIsTangent) {
    // One blend tangent to the base: no question (the original rule asked
    // here, with two of the three not tangent).
    hx::program_next("STYCORNER_is_face_tangent_to_base").returns(1);
    for (const tag_t blend : blends) hx::user().select({blend}, kSteps);
    // No answer is queued here, as no question is expected.
    hx::user().select({floor}, kSteps).press("Cancel");
    STYCORNER_UI_create();
    EXPECT_FALSE(journal().contains("message"));
    // None tangent: asked, and No empties the base-face step.
    journal().clear();
    // The journal was cleared and no reply is programmed this time, so all three blends are found
    // not tangent and the question comes.
    for (const tag_t blend : blends) hx::user().select({blend}, kSteps);
    // The answer 3 is No. The step's list must be empty afterwards, so the refused face does not
    // stay picked.
    hx::user().select({floor}, kSteps).answer(3).inspect([] {
        EXPECT_TRUE(hx::dialog::current().item(kSteps).objects.empty());
    });
    hx::user().press("Cancel");
    STYCORNER_UI_create();
    EXPECT_TRUE(journal().contains_fields(
        "message", {"information", "Styled Corner",
                    "None of the input blends is g1 to base faces. Do you want to continue?"}));
}

TEST_F(StyCornerDialogTest, FailedBottomCurveBlanksItAndItsTangentLinesOnly) {
    // From here on several tests fill the client data themselves and call the update directly,
    // without a dialog. Init has to come before any use of data.corner, and the clean call must
    // close the test.
    STYCORNER_UI_data_t data{};
    data.mode = STYCORNER_UI_CREATE;
    data.settings = STYCORNER_UI_settings();
    ASSERT_EQ(STYCORNER_UI_init_client_data(&data), 0);
    for (int k = 0; k < 3; ++k) data.corner->input_blends[k].face = blends[k];
    // Results start at a value the call is not expected to give, -1 for a success and 0 for the
    // failure below, so a result that was never written fails the test.
    int first = -1;
    STYCORNER_UI_do_animation(&data, &first);
    ASSERT_EQ(first, 0);
    // Without an interior curve the iso-curves are off the screen.
    const auto iso = [](int slot) { return slot == STYCORNER_CURVE_ISO_U || slot == STYCORNER_CURVE_ISO_V; };
    for (int slot = 0; slot < STYCORNER_UI_CURVE_COUNT; ++slot)
        if (data.construction_curves[slot] != NULL_TAG && !iso(slot)) {
            EXPECT_FALSE(ES_is_blanked(data.construction_curves[slot])) << slot;
        }
    // Makes the next geometry update fail with 30000. The answer queued after it closes the
    // message that the failure brings up.
    hx::program_next("STYCORNER_update_geometry").returns(30000);
    hx::user().answer(1);
    int failed = 0;
    STYCORNER_UI_do_animation(&data, &failed);
    EXPECT_EQ(failed, 30000);
    EXPECT_TRUE(data.preview_hidden);
    EXPECT_EQ(data.corner->surface, nullptr);
    for (int slot = 0; slot < STYCORNER_UI_CURVE_COUNT; ++slot) {
        const tag_t curve = data.construction_curves[slot];
        // Slots without a curve have nothing to ask about, and the iso-curves are off the screen
        // whether the update fails or not, so they would tell nothing about the failure.
        if (curve == NULL_TAG || iso(slot)) continue;
        const bool bottom = slot == STYCORNER_CURVE_BOTTOM || slot == STYCORNER_CURVE_BOTTOM_TANGENT_1 ||
                            slot == STYCORNER_CURVE_BOTTOM_TANGENT_2;
        // Compares in both directions: the bottom curve and its two tangent lines must be blanked,
        // and the remaining curves must stay visible so the user sees how far the corner got.
        EXPECT_EQ(ES_is_blanked(curve), bottom) << slot;
    }
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Styled Corner", "Fail to create bottom curve."}));
    // The next update that succeeds shows the preview again.
    int again = -1;
    STYCORNER_UI_do_animation(&data, &again);
    EXPECT_EQ(again, 0);
    EXPECT_FALSE(data.preview_hidden);
    // The clean call must take away the preview objects and empty both edited lists; the three
    // checks after it would show anything left behind.
    STYCORNER_UI_clean_client_data(&data);
    EXPECT_TRUE(hx::anim::objects().empty());
    EXPECT_TRUE(hx::edited::list(0).empty());
    EXPECT_TRUE(hx::edited::list(1).empty());
}

TEST_F(StyCornerDialogTest, TrimmingReplacesTheBlendsOnlyWithTrimAllBlends) {
    for (const int attachment : {0, 1}) {
        STYCORNER_UI_data_t data{};
        data.mode = STYCORNER_UI_CREATE;
        data.settings = STYCORNER_UI_settings();
        ASSERT_EQ(STYCORNER_UI_init_client_data(&data), 0);
        // Set on the corner and not in the settings, so the choice ends with this round and needs
        // no putting back.
        data.corner->attachment_method = attachment;
        for (int k = 0; k < 3; ++k) data.corner->input_blends[k].face = blends[k];
        int result = -1;
        STYCORNER_UI_do_animation(&data, &result);
        ASSERT_EQ(result, 0);
        for (int k = 0; k < 3; ++k) {
            // With 1 each blend gets a trimmed copy and is blanked beneath it; with 0 there is no
            // copy and the blend stays in view.
            EXPECT_EQ(data.trimmed_blends[k] != NULL_TAG, attachment == 1) << attachment;
            EXPECT_EQ(ES_is_blanked(blends[k]), attachment == 1) << attachment;
        }
        // List 1 holds the blends that were replaced: three entries with trimming, none without.
        EXPECT_EQ(hx::edited::list(1).size(), attachment == 1 ? 3u : 0u);
        STYCORNER_UI_clean_client_data(&data);
        // The user's own faces must be visible again once the preview is gone, in the trimmed case
        // too.
        for (const tag_t blend : blends) EXPECT_FALSE(ES_is_blanked(blend));
    }
}

TEST_F(StyCornerDialogTest, BoundaryWarningWaitsForTheDragToEnd) {
    STYCORNER_UI_data_t data{};
    data.mode = STYCORNER_UI_CREATE;
    data.settings = STYCORNER_UI_settings();
    ASSERT_EQ(STYCORNER_UI_init_client_data(&data), 0);
    for (int k = 0; k < 3; ++k) data.corner->input_blends[k].face = blends[k];
    int result = -1;
    STYCORNER_UI_do_animation(&data, &result);
    ASSERT_EQ(result, 0);
    // The host now reports G1 missed along the top curve.
    data.corner->continuities[STYCORNER_BOUNDARY_TOP] = 1;
    data.corner->g1_results[STYCORNER_BOUNDARY_TOP] = -1;
    QJUI_selection_s selection{};
    // Ties the client data to the selection, which is where the update finds the gesture of the
    // last pick.
    GIT_init_context(&selection, &data);
    data.selection = &selection;
    SEL_selected_object_s picked;
    SEL_initialize_selected_object(&picked, floor, 0, 0);
    // Warning during a drag would stop it with a message box at each move, so both drag gestures
    // expect silence and the end of the drag expects the message.
    const struct {
        int gesture;
        bool warned;
    } cases[] = {{GIT_GESTURE_DRAG, false}, {GIT_GESTURE_SNAP_DRAG, false}, {GIT_GESTURE_END_DRAG, true}};
    for (const auto& c : cases) {
        journal().clear();
        GIT_set_picked_object(&selection, &picked, NULL_TAG, c.gesture);
        // The update is programmed to succeed, so a message can come from the boundary check and
        // not from a failed update.
        hx::program_next("STYCORNER_update_geometry").returns(0);
        // An answer is queued just for the gesture that warns; an unused one would stay in the
        // script for the next round.
        if (c.warned) hx::user().answer(1);
        STYCORNER_UI_do_animation(&data, &result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(journal().contains_fields("message", {"information", "Styled Corner.",
                                                         "Fail to meet G1 boundary constraint across top curve."}),
                  c.warned)
            << c.gesture;
    }
    // Both are locals of this test, so the data lets go of the selection before it is cleaned up.
    data.selection = nullptr;
    STYCORNER_UI_clean_client_data(&data);
}

TEST_F(StyCornerDialogTest, ContinuityGoesToTheCurveEndsThatMeetThere) {
    const struct {
        int boundary, value;
        // The value expected at each curve end that meets the changed boundary; -1 means the end
        // is not checked in that row. Trim curve 1 touches the top and the bottom curve, so its
        // row expects 2 at the first end of both.
        int trim1_top, trim1_bottom, top_first, bottom_first;
    } cases[] = {
        // top from G1 to G2 with trim curve 1 at G0: trim curve 1's top end becomes G2
        {STYCORNER_BOUNDARY_TOP, 2, 2, -1, -1, -1},
        {STYCORNER_BOUNDARY_BOTTOM, 0, -1, 0, -1, -1},
        {STYCORNER_BOUNDARY_TRIM_1, 2, -1, -1, 2, 2},
    };
    for (const auto& c : cases) {
        STYCORNER_UI_data_t data{};
        data.mode = STYCORNER_UI_CREATE;
        data.settings = STYCORNER_UI_settings();
        ASSERT_EQ(STYCORNER_UI_init_client_data(&data), 0);
        STYCORNER_data_t* corner = data.corner;
        // Trim curve 1 starts at G0 and the four ends at -1, so an expected 0 or 2 can be there
        // only if the callback wrote it.
        corner->continuities[STYCORNER_BOUNDARY_TRIM_1] = 0;
        corner->trim_curves[0].top_continuity = corner->trim_curves[0].bottom_continuity = -1;
        corner->top.continuities[0] = corner->bottom.continuities[0] = -1;
        // This array and the callbacks below are both indexed by the boundary constant, so their
        // order must follow it: trim 1, trim 2, bottom, top.
        int* settings[] = {&data.settings->trim_continuity[0], &data.settings->trim_continuity[1],
                           &data.settings->bottom_continuity, &data.settings->top_continuity};
        // The settings are shared between rounds and tests, so the old value is kept here and
        // written back at the end of the round.
        const int kept = *settings[c.boundary];
        *settings[c.boundary] = c.value;
        void (*const callbacks[])(STYCORNER_UI_data_t*) = {STYCORNER_trimbnd1_cont_cb, STYCORNER_trimbnd2_cont_cb,
                                                          STYCORNER_bottom_cont_cb, STYCORNER_base_cont_cb};
        // The callback reads the new value from the settings, which is why the setting is written
        // before the call.
        callbacks[c.boundary](&data);
        EXPECT_EQ(corner->continuities[c.boundary], c.value);
        if (c.trim1_top >= 0) { EXPECT_EQ(corner->trim_curves[0].top_continuity, c.trim1_top); }
        if (c.trim1_bottom >= 0) { EXPECT_EQ(corner->trim_curves[0].bottom_continuity, c.trim1_bottom); }
        if (c.top_first >= 0) { EXPECT_EQ(corner->top.continuities[0], c.top_first); }
        if (c.bottom_first >= 0) { EXPECT_EQ(corner->bottom.continuities[0], c.bottom_first); }
        *settings[c.boundary] = kept;
        STYCORNER_UI_clean_client_data(&data);
    }
}

TEST_F(StyCornerDialogTest, AllSetsEveryBoundaryAndEndWithOneUpdate) {
    reach_preview();
    // Only the bottom item is set to 2, yet all four continuity items must show it, because "All"
    // was turned on first.
    hx::user().set("All", "1").set("More Options", "1").set("Bottom Bridge Curve", "2").inspect([] {
        for (int position = STYCORNER_ITEM_TRIM_1_CONTINUITY; position <= STYCORNER_ITEM_TOP_CONTINUITY; ++position)
            EXPECT_EQ(item(position).value, "2") << position;
    });
    hx::user().press("Cancel");
    // Counted after queueing and before the dialog opens: queued steps have not run yet, so the
    // difference covers exactly this dialog. Four separate updates for the four boundaries would
    // give 5 instead of 2.
    const std::size_t before = journal().count("STYCORNER_update_geometry");
    STYCORNER_UI_create();
    // One update entering the preview, one for the change.
    EXPECT_EQ(journal().count("STYCORNER_update_geometry") - before, 2u);
    const STYCORNER_UI_settings_s& s = *STYCORNER_UI_settings();
    // Four boundaries at 2 add up to 8.
    EXPECT_EQ(s.top_continuity + s.bottom_continuity + s.trim_continuity[0] + s.trim_continuity[1], 8);
    STYCORNER_UI_settings_s& reset = *STYCORNER_UI_settings();
    reset.top_continuity = reset.bottom_continuity = reset.trim_continuity[0] = reset.trim_continuity[1] = 1;
    reset.all = reset.more_options = 0;
}

TEST_F(StyCornerDialogTest, DepthIsTypedInPercentAndAnEqualValueChangesNothing) {
    // The stand-in's top curve is a point: iso-curve U takes the shape.
    reach_preview();
    // The order matters: the interior curve has to exist before it can be put under control, and
    // the depth item belongs to the "Depth and Skew" choice.
    hx::user().set("Interior Curve", "1").set("Curve Control", "2").set("Depth and Skew", "1").set("Depth", "75").inspect([] {
        // Stored as 0.75: the update shows it back in percent.
        EXPECT_EQ(hx::dialog::current().item("Depth").value, "75.000000");
    });
    hx::user().press("Cancel");
    STYCORNER_UI_create();
    EXPECT_STREQ(STYCORNER_UI_settings()->depth_text, "75.000000");
    // 50 where the depth is 0.5 already: no update.
    reach_preview();
    std::size_t before = 0;
    // The count is taken inside the dialog, after the preview and the two choices have made their
    // own updates, so the next check sees just the effect of typing 50.
    hx::user().set("Curve Control", "2").set("Depth and Skew", "1").inspect([this, &before] {
        before = journal().count("STYCORNER_update_geometry");
    });
    hx::user().set("Depth", "50").inspect([this, &before] {
        EXPECT_EQ(journal().count("STYCORNER_update_geometry"), before);
    });
    hx::user().press("Cancel");
    STYCORNER_UI_create();
    // Proves that the first inspection ran; with before still at 0 the equality above could have
    // held without any update at all.
    EXPECT_GT(before, 0u);
    STYCORNER_UI_settings()->interior_curve_option = 0;
}

TEST_F(StyCornerDialogTest, TwistIsAskedBeforeTheCurvesExistAndNotedAfter) {
    STYCORNER_UI_data_t data{};
    data.mode = STYCORNER_UI_CREATE;
    data.settings = STYCORNER_UI_settings();
    ASSERT_EQ(STYCORNER_UI_init_client_data(&data), 0);
    STYCORNER_data_t* c = data.corner;
    // Both trim curves start as isoparametric, option 2; the accepted question turns them to 0,
    // tangent continuous.
    c->trim_curves[0].option = c->trim_curves[1].option = 2;
    // The programmed call returns 0 for success and writes 1 to its output argument 3, which is
    // how the twist is reported.
    hx::program_next("STYCORNER_is_self_intersect_for_iso").returns(0).out(3, 1);
    hx::user().answer(1);
    EXPECT_EQ(STYCONRER_UI__set_trimcurve_sense_for_selfintc(&data), 0);
    EXPECT_EQ(c->trim_curves[0].option, 0);
    EXPECT_EQ(c->trim_curves[1].option, 0);
    EXPECT_FALSE(data.twist_detected);
    EXPECT_TRUE(journal().contains_fields(
        "message", {"information", "Styled Corner",
                    "To avoid creating the twisted surface, the options for creating both trimcurves need to be "
                    "changed from isoparametric to tangent continuous"}));
    // Once the trim curves exist only the notice is shown; the twist stays.
    int result = -1;
    // The faces are given only now: the first half needs a corner whose trim curves do not exist
    // yet, and this update creates them.
    for (int k = 0; k < 3; ++k) c->input_blends[k].face = blends[k];
    STYCORNER_UI_do_animation(&data, &result);
    ASSERT_EQ(result, 0);
    hx::program_next("STYCORNER_is_self_intersect_for_iso").returns(0).out(3, 1);
    hx::user().answer(1);
    EXPECT_EQ(STYCONRER_UI__set_trimcurve_sense_for_selfintc(&data), 0);
    // The same reply as before now leaves the flag set, whereas the accepted change of options
    // above left it clear.
    EXPECT_TRUE(data.twist_detected);
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Styled Corner", " A twist surface will be created "}));
    STYCORNER_UI_clean_client_data(&data);
    STYCORNER_UI_settings()->trim_curve_option[0] = STYCORNER_UI_settings()->trim_curve_option[1] = 0;
}

}  // namespace
