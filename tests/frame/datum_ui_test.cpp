// Datum edit hooks: which host dialog, command or menu edits a datum, how its
// answer becomes the edit result, and the convert-to-fixed question.
#include "frame/datum_ui.h"

#include <gmock/gmock.h>

#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/update.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;

// Edits go through FMI_invoke_do_edit_dialog on a feature record, so SetUp runs both init methods
// first. The part is declared last but already exists when SetUp runs, because members are built
// with the fixture object.
class DatumTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        DATUM_init_ui_method();
        DATUM_CSYS_init_ui_method();
    }
    FixturePart part{"datums"};
};

TEST_F(DatumTest, EditChoosesByClassAndTypeAndMapsTheAnswer) {
    // How an answer maps depends on the route. The constraint plane dialog's -2 becomes 3 and its
    // -3 becomes 2; the menus pass 3 and 2 through and turn -3 into 2; the constraint axis
    // command's -3 comes back unchanged. The last row opens nothing and must leave the caller's
    // result alone.
    struct Case {
        const char* what;
        ParmsClassId* cls;
        const char* type;
        const char* host_fn;  // the dialog, command check or menu programmed with `answer`
        int answer;
        int result;
        // The constraint plane refreshes the display on cancel but not on OK, the menu rows
        // refresh either way, and the axis command row does not refresh.
        bool refreshed;
        // True for the menu rows alone, and there even after a cancel.
        bool logged;
    } cases[] = {
        {"constraint plane OK", &DPLANE_CONSTR_PARMSClassId, "DATUM_PLANE", "UI_DATUM_CONSTR_edit_datum_plane", -2, 3,
         false, false},
        {"constraint plane cancel", &ABS_DPLANE_PARMSClassId, "DATUM_PLANE", "UI_DATUM_CONSTR_edit_datum_plane", -3, 2,
         true, false},
        {"plane menu", &DATUM_PARMSClassId, "DATUM_PLANE", "DATUM_plane_edit_menu", 3, 3, true, true},
        {"plane menu cancel", &DATUM_PARMSClassId, "DATUM_PLANE", "DATUM_plane_edit_menu", -3, 2, true, true},
        {"constraint axis", &DAXIS_CONSTR_PARMSClassId, "DATUM_AXIS", "UIFW_edit_command", -3, -3, false, false},
        {"axis menu", &DATUM_PARMSClassId, "DATUM_AXIS", "DATUM_axis_edit_menu", 2, 2, true, true},
        {"neither", &DATUM_PARMSClassId, "DATUM_CSYS", "DATUM_axis_edit_menu", 3, 99, true, false},
    };
    // Both host checks say yes in every row, so the rows differ by class and type string alone.
    // The DATUM_CSYS row must still reach neither menu.
    hx::program("DATUM_is_frec_a_dplane").returns(1);
    hx::program("DATUM_is_frec_a_daxis").returns(1);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new feature per row keeps the logged check independent, since it is asked by tag and
        // an earlier row's logging would otherwise count.
        FEATURE_RECORD* frec = hx::feature::record(part.feature(*c.cls, c.type));
        hx::program(c.host_fn).returns(c.answer);
        // Without this, a refresh recorded by an earlier row would be taken for this one's.
        journal().clear();
        // 99 is no answer or mapped result in the table, so finding it afterwards proves that the
        // result was not written.
        int result = 99;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &result), 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(journal().contains("DSS_REFRSH_refresh_display"), c.refreshed);
        EXPECT_EQ(UPDATE_is_object_logged(frec->Tag()), c.logged);
        // Takes the answer away again, so that a later row cannot pick it up by reaching the wrong
        // function.
        hx::clear_program(c.host_fn);
    }
}

TEST_F(DatumTest, ConstraintAxisStartsTheAxisCommandOnTheFeature) {
    FEATURE_RECORD* frec = hx::feature::record(part.feature(ABS_DAXIS_PARMSClassId, "DATUM_AXIS"));
    // The command's -2 is handed back as it is, unlike the constraint plane dialog's -2, which
    // becomes 3.
    hx::script_command("Norvik::ModlDatumUI::Axis", -2);
    int result = 0;
    FMI_invoke_do_edit_dialog(frec, &result);
    EXPECT_EQ(result, -2);
    // The command must receive the very record that was passed in for editing.
    EXPECT_EQ(hx::last_command_object(), frec);
}

TEST_F(DatumTest, ConvertToFixedQuestion) {
    // Button 1 converts the datum and gives 3; button 3 leaves it as it is and gives 2. The
    // question itself must appear in both cases.
    struct Case {
        ParmsClassId* cls;
        int button;
        int result;
        bool converted;
    } cases[] = {
        {&DATUM_daxis_axis_parmsClassId, 1, 3, true},
        {&DATUM_dplane_axis_parmsClassId, 3, 2, false},
    };
    for (auto& c : cases) {
        // Both rows use the plain type "DATUM", so it is the class that leads to the question
        // here.
        FEATURE_RECORD* frec = hx::feature::record(part.feature(*c.cls, "DATUM"));
        hx::user().answer(c.button);
        // The first row does convert, so its journal entry has to go before the second row checks
        // that no conversion took place.
        journal().clear();
        int result = 0;
        FMI_invoke_do_edit_dialog(frec, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(journal().contains("DATUM_convert_to_fixed_datum"), c.converted);
        EXPECT_TRUE(journal().contains_fields(
            "message", {"warning", "Edit Parameters",
                        "The datum cannot update because one or more of its parents have been deleted.",
                        "Do you want to convert it into a fixed datum feature?"}));
    }
}

TEST_F(DatumTest, CoordinateSystemLinkedStartsTheLinkCommandElseTheHostDialog) {
    FEATURE_RECORD* frec = hx::feature::record(part.feature(DATUM_CSYS_PARMSClassId, "DATUM_CSYS"));
    // Answers a single call: the first edit sees a linked feature, and the second, on the same
    // record, an unlinked one.
    hx::program_next("DATUM_CSYS_is_linked").returns(1);
    hx::script_command("Norvik::ModlFeatureUI::VeskoDatum", -3);
    int result = 0;
    FMI_invoke_do_edit_dialog(frec, &result);
    EXPECT_EQ(result, -3);
    EXPECT_FALSE(journal().contains("UI_DATUM_CSYS_construct_on_demand"));

    // Removes the first edit's command entry, which would otherwise fail the next check.
    journal().clear();
    FMI_invoke_do_edit_dialog(frec, &result);
    EXPECT_FALSE(journal().contains("command.edit"));
    EXPECT_TRUE(journal().contains("UI_DATUM_CSYS_construct_on_demand", "2, 0, ptr"));
}

TEST_F(DatumTest, NewDatumsRegisterShowThroughForRootPartChangeAndUndo) {
    hx::program("DATUM_CONSTR_use_new_datum").returns(1);
    // SetUp already ran this before the answer above was programmed, so it has to run again for
    // the new-datum setting to take effect.
    DATUM_init_ui_method();
    // Checked before the journal is cleared, because the registration is recorded during the init
    // call.
    EXPECT_TRUE(journal().contains("UNDO_QJ_register_misc_cb", "3, -2, 2, null"));
    journal().clear();
    hx::run_root_part_callbacks();
    hx::run_undo_misc_callbacks();
    // One call from the root-part callbacks and one from the undo callbacks make two.
    EXPECT_EQ(journal().count("DSS_ATTR_set_show_through_by_entity_type"), 2u);
    EXPECT_TRUE(journal().contains("DSS_ATTR_set_show_through_by_entity_type", "197/-1, 1, 1"));
}

}  // namespace
