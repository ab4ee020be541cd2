// Edit hooks of studio surfaces, styled corners and styled sweeps, and the
// name label of a curve set.
#include "styled_surfaces/general_surf_ui_method.h"

#include "brevel_release.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_relations.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxmodelgeom/stycorner.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "styled_surfaces/stysweep_ui.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;

class FreeformEditHookTest : public HostTest {
protected:
    FixturePart part{"freeform"};

    // Writes the integers into the parameter object of a new feature. The tenth entry, index 9,
    // holds the attachment that decides whether an edit is refused; a shorter list leaves it
    // absent.
    FEATURE_RECORD* corner(std::vector<int> idata) {
        FEATURE_RECORD* frec = hx::feature::record(part.feature(STYCORNER_feature_parmsClassId, "Styled Corner"));
        OM_set_ints(FREC_ask_parms_of_frec(frec), STYCORNER_feature_parms::idataAttId, static_cast<int>(idata.size()),
                    idata.data());
        return frec;
    }
    bool started(const char* command) { return journal().contains_fields("command.edit", {command}); }
};

#ifdef BREVEL_EARLIER_RELEASE
// The earlier release edits a styled corner with its own command: no host
// command starts, and the status holds what reading the feature answered.
TEST_F(FreeformEditHookTest, EarlierReleaseEditsCornerWithItsOwnCommand) {
    STYCORNER_init_ui_method();
    FEATURE_RECORD* frec = corner({0, 0, 0, 0, 0, 0, 0, 0, 0, 3});
    hx::user().answer(1);  // the corner's values are not there to read
    // 99 is not an answer expected here, so seeing it replaced proves that the status was written.
    int response = 99;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &response), 0);
    EXPECT_FALSE(started("Norvik::ModlSurfaceUI::StyledCorner"));
    EXPECT_EQ(response, STYCORNER_ERR_NOT_A_CORNER);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Styled Corner", "Invalid parameters"}));
}
#else
// Attachments 3 and 4 are refused unless the feature is the one being redefined; 0 and 2 start the
// command without that.
TEST_F(FreeformEditHookTest, AttachedCornerIsRefusedOutsideRollbackOnly) {
    STYCORNER_init_ui_method();
    struct Case {
        int attachment;
        bool redefining;
        bool refused;
    };
    const Case cases[] = {{3, false, true}, {4, false, true}, {3, true, false},
                          {4, true, false}, {2, false, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attachment << (c.redefining ? " redefining" : ""));
        FEATURE_RECORD* frec = corner({0, 0, 0, 0, 0, 0, 0, 0, 0, c.attachment});
        CM_set_redef_frec(c.redefining ? frec : nullptr);
        // A refusal opens a message box that needs an answer; otherwise the host command runs and
        // needs a result to give.
        if (c.refused) hx::user().answer(1);
        else hx::script_command("Norvik::ModlSurfaceUI::StyledCorner", -3);
        journal().clear();
        int response = 99;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &response), 0);
        EXPECT_EQ(started("Norvik::ModlSurfaceUI::StyledCorner"), !c.refused);
        EXPECT_EQ(journal().contains_fields("message", {"information", "Styled Corner",
                                                        "Please use Edit with Rollback when editing attached features"}),
                  c.refused);
        // A refusal leaves the response untouched at 99, while the command's -3 is handed on
        // unchanged. The call itself returns 0 in both cases.
        EXPECT_EQ(response, c.refused ? 99 : -3);
    }
    // Leaves no feature marked as being redefined, whichever case the table ends with.
    CM_set_redef_frec(nullptr);
}

TEST_F(FreeformEditHookTest, CornerWithoutAttachmentEntryStartsTheCommand) {
    STYCORNER_init_ui_method();
    hx::script_command("Norvik::ModlSurfaceUI::StyledCorner", -2);
    int response = 0;
    // The list has two entries and no tenth. The 3 and 4 stand at indexes 0 and 1, so they are not
    // taken for an attachment.
    FMI_invoke_do_edit_dialog(corner({3, 4}), &response);
    EXPECT_TRUE(started("Norvik::ModlSurfaceUI::StyledCorner"));
    EXPECT_EQ(response, -2);
}
#endif

#ifndef BREVEL_EARLIER_RELEASE
// The earlier release registers its own general-surface edit dialog.
TEST_F(FreeformEditHookTest, StudioSurfaceWithoutParameterSetsIsRefusedWithAMessage) {
    GENERAL_SURF_init_ui_method();
    FEATURE_RECORD* frec = hx::feature::record(part.feature(GENERAL_SURF_parmsClassId, "Studio Surface"));
    int response = 99;
    hx::user().answer(1);
    EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &response), 0);
    EXPECT_FALSE(journal().contains("command.edit"));
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Studio Surface"}));
    EXPECT_EQ(response, 99);

    const tag_t set = part.sheet(1);
    // One entry in the list is enough for the edit to go on, even though the tag is that of a
    // plain sheet.
    OM_replace_tag_elems(FREC_ask_parms_of_frec(frec), GENERAL_SURF_parms::parm_listAttId, 1, &set);
    hx::script_command("Norvik::ModlSurfaceUI::StudioSurface", -3);
    EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &response), 0);
    EXPECT_TRUE(started("Norvik::ModlSurfaceUI::StudioSurface"));
    EXPECT_EQ(hx::last_command_object(), frec);
    EXPECT_EQ(response, -3);
}
#endif

#ifndef BREVEL_EARLIER_RELEASE
// The earlier release edits a styled sweep with the library's own command.
TEST_F(FreeformEditHookTest, StyledSweepStartsTheHostCommandAndShiftsItsAnswer) {
    STYSWEEP_init_ui_method();
    FEATURE_RECORD* frec = hx::feature::record(part.feature(STYSWEEP_feature_parmsClassId, "Styled Sweep"));
    hx::script_command("Norvik::ModlSurfaceUI::StyledSweep", -2);
    int response = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &response), 0);
    EXPECT_TRUE(started("Norvik::ModlSurfaceUI::StyledSweep"));
    EXPECT_EQ(hx::last_command_object(), frec);
    // The command's -2 arrives as 3, five higher, unlike the corner and studio surface edits,
    // which hand the answer on as it is.
    EXPECT_EQ(response, 3);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));  // not the library's own dialog
}
#endif

TEST(GensurfLabelText, NumbersAndLongNamesStayInTheField) {
    struct Case {
        const char* name;
        bool numbered;
        int index;
        const char* text;
    };
    // The field is 17 characters wide. The index counts from 0, so 99 gives #100. A numbered name
    // is cut at its space, as "Guide two" becomes "Guide", and a long one gives way to the number:
    // 12 letters, a space and #100 make 17. Without numbering the index leaves no trace.
    const Case cases[] = {
        {"Section ", true, 0, "Section #1       "},
        {"Section ", true, 9, "Section #10      "},
        {"Section ", true, 99, "Section #100     "},
        {"Spine", false, 4, "Spine            "},
        {"Guide two", true, 1, "Guide #2         "},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", false, 0, "ABCDEFGHIJKLMNOPQ"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", true, 99, "ABCDEFGHIJKL #100"},
    };
    for (const Case& c : cases) {
        char text[GENSURF_STRING_LABEL_LENGTH + 1];
        // Fills the buffer with a visible character, so that a place left unpadded shows up in the
        // comparison.
        std::memset(text, 'x', sizeof text);
        GENSURF_STRING_format_label(c.name, c.numbered, c.index, text);
        EXPECT_STREQ(text, c.text) << c.name << " " << c.index;
    }
}

class GensurfLabelTest : public HostTest {
protected:
    FixturePart part{"labels"};
    tag_t line(std::array<double, 3> from, std::array<double, 3> to) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {from, to});
        return curve;
    }
    // Collects copies of the text drawings and skips other kinds, so a test has to call it again
    // after a redraw.
    std::vector<hx::temp::Drawing> texts() {
        std::vector<hx::temp::Drawing> found;
        for (const auto& label : hx::temp::labels())
            for (const auto& d : label.drawings)
                if (d.kind == "text") found.push_back(d);
        return found;
    }
};

TEST_F(GensurfLabelTest, LabelStandsAwayFromTheChosenEndAndShowZeroOnlyRemoves) {
    // The two lines meet at (10, 0, 0). C equals the mean of their four end points: x is (0 + 10 +
    // 10 + 10) / 4 = 7.5 and y is 10 / 4 = 2.5.
    const tag_t curves[] = {line({0, 0, 0}, {10, 0, 0}), line({10, 0, 0}, {10, 10, 0})};
    unsigned label = 0;
    // C = (7.5, 2.5, 0); from the first curve's start P = (0, 0, 0).
    GENSURF_STRING_display_one_name(1, 1, true, 42, 2, curves, 1, "Section ", &label);
    ASSERT_NE(label, 0u);
    auto shown = texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Section #2       ");
    EXPECT_EQ(shown[0].colour, 42);
    // The label stands at C + 0.33 (C - P): x is 7.5 + 2.475 = 9.975 and y is 2.5 + 0.825 = 3.325.
    EXPECT_THAT(shown[0].points, testing::Pointwise(testing::DoubleNear(1e-9), {7.5 + 0.33 * 7.5, 2.5 + 0.33 * 2.5, 0.0}));
    // From its end P = (10, 0, 0): the label moves the other way along x.
    GENSURF_STRING_display_one_name(2, 1, false, 42, 2, curves, 0, "Spine", &label);
    shown = texts();
    ASSERT_EQ(shown.size(), 1u);  // the first label went
    // Here C - P is (-2.5, 2.5, 0), which gives x = 7.5 - 0.825 = 6.675 and the same y, 3.325.
    EXPECT_THAT(shown[0].points, testing::Pointwise(testing::DoubleNear(1e-9), {7.5 - 0.33 * 2.5, 2.5 + 0.33 * 2.5, 0.0}));

    GENSURF_STRING_display_one_name(1, 0, true, 42, 2, curves, 0, "Section ", &label);
    // Removing the label also resets the caller's number to 0, so it no longer refers to a label
    // that is gone.
    EXPECT_EQ(label, 0u);
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(hx::temp::open_labels().empty());
}

TEST_F(GensurfLabelTest, WithoutCurvesTheLabelIsClosedEmpty) {
    unsigned label = 0;
    GENSURF_STRING_display_one_name(1, 1, true, 5, 0, nullptr, 0, "Section ", &label);
    // A label is opened and its number handed out even though there is no curve to place a text
    // by, so the caller still has one to remove.
    EXPECT_NE(label, 0u);
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(hx::temp::open_labels().empty());
}

}  // namespace
