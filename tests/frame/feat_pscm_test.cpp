// The feature clipboard client as the clipboard manager drives it: the count
// of selected feature-like objects and the private selection it claims, and
// the cut, copy, paste and delete events on mixed lists. A feature copy
// runs the Copy Feature command (its dialog, which the user cancels here)
// and a paste the Paste Feature command.
#include "frame/feat_pscm.h"

#include <gtest/gtest.h>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mb.h"
#include "hxdialog/pscm.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmodel/cmcp.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

constexpr unsigned kSelected = 3, kDeselected = 4, kCut = 7, kCopy = 8, kDelete = 9, kPaste = 10;

class FeatureClipboardTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        UI_FEAT_init_pscm();
        ASSERT_EQ(hx::pscm::client_count(), 1);
        feature_a = part.feature(Norvik::FEATURE_PARMSClassId, "Block");
        feature_b = part.feature(Norvik::FEATURE_PARMSClassId, "Hole");
        feature_c = part.feature(Norvik::FEATURE_PARMSClassId, "Blend");
        datum = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {}, {0, 0, 1});
        body = part.solid(2);
        face = hx::entity::find(body)->faces[0];
    }
    bool private_on() const { return hx::pscm::private_selection(0).on; }
    // The code of the host error the event ended by, 0 when it ended normally.
    static int event_error(unsigned event) {
        try {
            hx::pscm::send_event(event);
        } catch (const Norvik::Error::Exception& e) {
            return e.askCode();
        }
        return 0;
    }

    FixturePart part{"clip"};
    tag_t feature_a = NULL_TAG, feature_b = NULL_TAG, feature_c = NULL_TAG, datum = NULL_TAG;
    tag_t body = NULL_TAG, face = NULL_TAG;
};

using FeatureClipboardRegistrationTest = HostTest;

TEST_F(FeatureClipboardRegistrationTest, FailedRegistrationIsRetriedAndASuccessfulOneIsKept) {
    hx::program_next("PSCM_client_register").returns(-1);
    UI_FEAT_init_pscm();
    EXPECT_EQ(hx::pscm::client_count(), 0);
    UI_FEAT_init_pscm();
    UI_FEAT_init_pscm();
    EXPECT_EQ(hx::pscm::client_count(), 1);
    EXPECT_EQ(journal().count("PSCM_client_register"), 2u) << "the third call registers nothing";
    EXPECT_TRUE(journal().contains("CLIPBOARD_establish_datatype", "\"Raventhal_FeatureList\""));
}

TEST_F(FeatureClipboardTest, CountFollowsSelectionAndDrivesThePrivateSelection) {
    for (tag_t f : {feature_a, feature_b, datum}) hx::pscm::send_event(kSelected, f);
    EXPECT_TRUE(private_on());
    EXPECT_EQ(hx::pscm::private_selection(0).code, 14);

    hx::pscm::send_event(kDeselected, feature_a);
    EXPECT_TRUE(private_on()) << "two remain selected";
    hx::pscm::send_event(kDeselected, feature_b);
    EXPECT_TRUE(private_on());
    hx::pscm::send_event(kDeselected, datum);
    EXPECT_FALSE(private_on()) << "the count dropped to 0";

    // Deselecting more than was selected keeps the count at 0: one new
    // selection then turns the private selection on, its removal off.
    hx::pscm::send_event(kDeselected, feature_c);
    hx::pscm::send_event(kSelected, feature_c);
    EXPECT_TRUE(private_on());
    hx::pscm::send_event(kDeselected, feature_c);
    EXPECT_FALSE(private_on());
}

TEST_F(FeatureClipboardTest, ObjectsThatDoNotCountLeaveThePrivateSelectionOff) {
    hx::pscm::send_event(kSelected, face);  // not feature-like
    EXPECT_FALSE(private_on());
    hx::pscm::set_transient_selection_active(true);
    hx::pscm::send_event(kSelected, feature_a);
    EXPECT_FALSE(private_on());
    hx::pscm::set_transient_selection_active(false);
    // Had the transient pick been counted, one deselection would not end it.
    hx::pscm::send_event(kSelected, feature_b);
    hx::pscm::send_event(kDeselected, feature_b);
    EXPECT_FALSE(private_on());
}

TEST_F(FeatureClipboardTest, PrivateSelectionIsRefusedWhileDeleteIsUnavailableOrStateForbidsIt) {
    struct Case {
        const char* name;
        bool delete_available;
        bool state_84;
    } cases[] = {{"delete unavailable", false, false}, {"menubar state 84", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MB_set_availability(MB_ask_main_menubar(), 2049, c.delete_available);
        hx::menubar::set_ui_state(84, c.state_84);
        hx::pscm::send_event(kSelected, feature_a);
        EXPECT_FALSE(private_on());
        EXPECT_TRUE(journal().contains("PSCM_set_client_private_selection", "0, 0, 0"));
        hx::pscm::send_event(1);  // a reset event clears the count for the next case
    }
}

TEST_F(FeatureClipboardTest, ResetAndOffEventsForceThePrivateSelectionOff) {
    for (unsigned event : {1u, 2u, 5u, 23u}) {
        SCOPED_TRACE(event);
        hx::pscm::send_event(kSelected, feature_a);
        ASSERT_TRUE(private_on());
        hx::pscm::send_event(event);
        EXPECT_FALSE(private_on());
        hx::pscm::send_event(1);
    }
    // After the reset one deselection brings nothing below zero, and a
    // reselection (event 22) of a feature claims the selection again.
    hx::pscm::send_event(kSelected, feature_a);
    hx::pscm::send_event(23);
    hx::pscm::send_event(22, feature_a);
    EXPECT_TRUE(private_on());
}

TEST_F(FeatureClipboardTest, CopyChoosesFeatureCopyOrClipboardExportByListAndView) {
    struct Case {
        const char* name;
        std::vector<tag_t> list;
        bool expanded;
        bool feature_copy;
    } cases[] = {
        {"features only", {feature_a, datum}, false, true},
        {"mixed, unexpanded view", {feature_a, face}, false, false},
        {"mixed, expanded view", {feature_a, face}, true, true},
        {"no features, expanded view", {face, body}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        hx::pscm::set_list(c.list);
        hx::program("DMV_is_view_expanded").returns(c.expanded);
        if (c.feature_copy) hx::user().answer(2);  // the copy dialog, cancelled
        EXPECT_EQ(event_error(kCopy), 0);
        EXPECT_EQ(journal().contains("UI_MODL_frec_selection", "Copy Feature"), c.feature_copy);
        EXPECT_EQ(journal().contains("UI_PART_export_to_clipboard", "1, 0, 0"), !c.feature_copy);
    }
}

TEST_F(FeatureClipboardTest, CancelledCopyCopiesNothingAndThePrivateSelectionFollows) {
    FEATURE_RECORD_p_t kept[] = {hx::feature::record(feature_c)};
    ASSERT_EQ(CMCP_set_copy_buffer(1, kept), 0);
    hx::pscm::send_event(kSelected, feature_a);
    ASSERT_TRUE(private_on());
    // The delete command became unavailable: the copy event, though the
    // user cancels its command, gives the private selection up.
    MB_set_availability(MB_ask_main_menubar(), 2049, false);
    hx::pscm::set_list({feature_a});
    hx::user().select({feature_a}).answer(2);
    EXPECT_EQ(event_error(kCopy), 0);
    EXPECT_FALSE(private_on());
    int count = 0;
    FEATURE_RECORD_p_t* features = nullptr;
    ASSERT_EQ(CMCP_ask_copy_buffer(&count, &features), 0);
    ASSERT_EQ(count, 1) << "the buffer holds the earlier copy";
    EXPECT_EQ(features[0], kept[0]);
    SM_free(features);
}

TEST_F(FeatureClipboardTest, CutExportsMixedListsAndOnlyLogsOtherwise) {
    hx::pscm::set_list({feature_a, face});
    hx::pscm::send_event(kCut);
    EXPECT_TRUE(journal().contains("UI_PART_export_to_clipboard", "1, 1, 0"));

    struct Case {
        const char* name;
        std::vector<tag_t> list;
        bool expanded;
    } refused[] = {{"features only", {feature_a, feature_b}, false},
                   {"empty list", {}, false},
                   {"mixed in an expanded view", {feature_a, face}, true}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        journal().clear();
        hx::pscm::set_list(c.list);
        hx::program("DMV_is_view_expanded").returns(c.expanded);
        hx::pscm::send_event(kCut);
        EXPECT_FALSE(journal().contains("UI_PART_export_to_clipboard"));
        EXPECT_TRUE(journal().contains("syslog", "Why is cut feature enabled?"));
    }
}

TEST_F(FeatureClipboardTest, UnexpectedCopyAndCutAssertUnderChecking) {
    // The failed assertion is reported and the event goes on as without
    // checking: nothing is copied or cut.
    MACH__checking_level = 1;
    EXPECT_NO_THROW(hx::pscm::send_event(kCopy));
    EXPECT_TRUE(journal().contains("error.internal", "copy feature enabled"));
    EXPECT_TRUE(journal().contains("syslog", "Why is copy feature enabled?"));
    hx::pscm::set_list({feature_a});
    EXPECT_NO_THROW(hx::pscm::send_event(kCut));
    EXPECT_TRUE(journal().contains("error.internal", "cut feature enabled"));
    EXPECT_FALSE(journal().contains("UI_PART_export_to_clipboard"));
    EXPECT_FALSE(journal().contains("error.raise")) << "no copy command was asked for";
}

TEST_F(FeatureClipboardTest, PasteIsRefusedInApplicationOne) {
    hx::set_error_text(671254, "Features cannot be pasted here");
    hx::program("APP_ask_current_application").returns(1);
    hx::user().answer(1);
    EXPECT_EQ(event_error(kPaste), 0);
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Message", "Features cannot be pasted here"}));

    // Elsewhere the paste goes to the Paste Feature command, which finds
    // nothing copied.
    hx::program("APP_ask_current_application").returns(0);
    hx::user().answer(1);
    EXPECT_EQ(event_error(kPaste), 0);
    EXPECT_EQ(journal().count("message"), 2u);
    EXPECT_TRUE(journal().named("message").back().has_leading_fields({"information", "Paste Feature"}));
}

TEST_F(FeatureClipboardTest, DeleteRunsTheHostDeleteCommand) {
    int presses = 0;
    hx::menubar::register_callback(
        2049, "Delete", [](int, void* data, MB_callback_info_t*) { return ++*static_cast<int*>(data), 0; }, &presses);
    hx::pscm::send_event(kDelete);
    EXPECT_EQ(presses, 1);
}

TEST_F(FeatureClipboardTest, DraftingSketchCountsOnlyOutsideADrawing) {
    tag_t sketch = hx::entity::create_object(part.tag(), 1, 0);
    hx::program("IsSketch").returns(true);
    hx::program("IsDraftingSketch").returns(true);
    hx::program("PART_ask_dss_root_of_part").returns(77);
    hx::program("DSS_LYT_is_drawing").returns(true);
    hx::pscm::send_event(kSelected, sketch);
    EXPECT_FALSE(private_on()) << "a drafting sketch on a shown drawing";
    hx::program("DSS_LYT_is_drawing").returns(false);
    hx::pscm::send_event(kSelected, sketch);
    EXPECT_TRUE(private_on());
}

}  // namespace
