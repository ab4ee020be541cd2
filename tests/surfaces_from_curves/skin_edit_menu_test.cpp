// The skin parameter edit menu: the entries each feature is offered, and
// what accepting, cancelling and a failed check leave on the feature.
#include <string>

#include "hxentity/kernel_interface.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "skin_fixture.h"

namespace {

// Drives the skin edit menu from opening to OK or Cancel and checks what it leaves behind. A test
// makes a feature with make_skin, queues the user's steps and then calls run(), which returns when
// the menu closes: 3 for OK, 2 for Cancel, or a host command's own response. Results are read from
// the feature's parameters, which parms points to for the last skin made, and from the journal of
// host calls. Since the journal gathers calls across runs, table tests that look at it clear it at
// the start of a pass.
class SkinMenuTest : public SkinTest {
protected:
    // Runs the menu on the feature; the user's steps are queued before.
    int run(Norvik::FEATURE_RECORD* frec, int* error = nullptr) {
        // The error word starts at -1 so that a caller's check for 0 proves the menu wrote it;
        // without a caller's pointer it goes to a local and is dropped.
        int response = 0, ignored = -1;
        SKIN_edit_menu(frec, &response, error ? error : &ignored);
        return response;
    }
    // Takes the item text from the first gt101 call, so the journal must be cleared before the run
    // when an earlier menu was shown. An empty string means no menu came up.
    std::string entries() const {
        const auto calls = hx::journal().named("gt101");
        return calls.empty() ? std::string() : calls.front().fields.at(1);
    }
};

TEST_F(SkinMenuTest, EntriesFollowTheTypeAndVersion) {
    struct Case {
        const char* what;
        // The braces fill type, version, params, strings, swept_class and bodies in that order;
        // constraint_class keeps its default. A member added in the middle of Spec would shift
        // these rows.
        Spec spec;
        int laws;  // surf_laws given: 0 none, 3 both
        const char* expected;
    };
    // The two swept rows differ in the version alone: with version 0, Edit Blend, both law entries
    // and Rebuild are missing although the laws are there. The mesh row has neither Edit V Degree
    // nor Edit Alignment.
    const Case cases[] = {
        {"through curves", {3, 20, {1, 2, 0, 3, 0, 2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, false, {}}, 0,
         "\"Tolerance*Edit Curve*Edit V Degree*Add String*Remove String*Respecify Starting Curve*Edit Alignment*"
         "Display Parameters*\""},
        {"through curve mesh", {2, 20, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 2, 0, 0, 0}, false, {}}, 0,
         "\"Tolerance*Edit Curve*Add String*Remove String*Respecify Starting Curve*Display Parameters*\""},
        {"swept, version 0", {1, 0, {1, 0, 2, 0, 0, 2, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, true, {}}, 3,
         "\"Tolerance*Edit Curve*Add String*Remove String*Respecify Starting Curve*Edit Alignment*"
         "Display Parameters*\""},
        {"swept, versioned", {1, 20, {1, 0, 2, 0, 0, 2, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, true, {}}, 3,
         "\"Tolerance*Edit Curve*Add String*Remove String*Respecify Starting Curve*Edit Alignment*Edit Blend*"
         "Edit Orient Law*Edit Scale Law*Display Parameters*Rebuild*\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        hx::program("SKIN_can_edit_curves").returns(1);
        Norvik::FEATURE_RECORD* frec = make_skin(c.spec);
        // Any value but 0 gives both laws. They are written through parms and feature, so
        // make_skin has to run first.
        if (c.laws) give_law(0), give_law(1);
        hx::user().answer(2);
        EXPECT_EQ(run(frec), 2);
        EXPECT_EQ(entries(), c.expected);
    }
}

TEST_F(SkinMenuTest, RuledAndBoundedPlaneGoToTheirHostCommands) {
    const struct {
        int type;
        const char* command;
    } cases[] = {{4, "\"Norvik::ModlSurfaceUI::Ruled\""}, {5, "\"Norvik::ModlSurfaceUI::BoundedPlane\""}};
    for (const auto& c : cases) {
        journal().clear();
        hx::program("UIFW_edit_command").returns(-3);
        Spec spec;
        spec.type = c.type;
        // 77 is a marker: finding it again after the run shows that the error word was not
        // touched, not even set to 0.
        int error = 77;
        EXPECT_EQ(run(make_skin(spec), &error), -3);
        EXPECT_EQ(error, 77) << "the host command's edit leaves the error word";
        EXPECT_TRUE(journal().contains("UIFW_edit_command", c.command));
        EXPECT_FALSE(journal().contains("gt101"));
    }
}

TEST_F(SkinMenuTest, UnchangedOkMarksTheFeatureEditedWithoutAnUpdate) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    // The parameters are logged before a field is written directly, in the same order make_skin
    // uses.
    Norvik::OM::OM__log(parms);
    // A bit that is already set shows whether OK adds to the flags or overwrites them: 0x4 with
    // 0x800 added gives 0x804.
    parms->edit_flags = 0x4;
    hx::user().answer(3);
    int error = -1;
    EXPECT_EQ(run(frec, &error), 3);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(parms->edit_flags, 0x804);
    // The feature was made with version 20, so even an OK without changes raises the version.
    EXPECT_EQ(parms->version, 75);
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
    EXPECT_FALSE(journal().contains("SKIN_do_new_parms"));
    EXPECT_TRUE(journal().contains("SKIN_update_parms_for_klink"));
}

// Version 0 survives only in the row of a type 1 skin that has reference_2 set. Without the
// reference, with version 30, or with type 3, the result is 75. The last row shows that a version
// above 75 is not lowered: 80 stays 80.
TEST_F(SkinMenuTest, VersionRule) {
    const struct {
        int type, version;
        bool reference;
        int expected;
    } cases[] = {
        {1, 0, true, 0}, {1, 0, false, 75}, {1, 30, true, 75}, {3, 0, true, 75}, {3, 80, false, 80},
    };
    for (const auto& c : cases) {
        Spec spec;
        spec.type = c.type;
        spec.version = c.version;
        spec.strings = {2, 1, 0, 0, 0};
        Norvik::FEATURE_RECORD* frec = make_skin(spec);
        // The reference is added after make_skin, which creates the parameters. Curve 20 is free,
        // as the three strings take curves 0 to 2.
        if (c.reference) OM_set_tag(parms, Norvik::SKIN_PARMS::reference_2AttId, curves[20]);
        hx::user().answer(3);
        run(frec);
        EXPECT_EQ(parms->version, c.expected) << "type " << c.type << ", version " << c.version;
    }
}

TEST_F(SkinMenuTest, AcceptedChangesAreWrittenAndUpdated) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    // Curve 1 is the reference string. It is not the first one, so no order menu is answered, and
    // the next pick, curve 10, is the new string. The closing 3 accepts the menu itself.
    hx::user().choose("Tolerance").set("Tolerance", "0.005").press("OK").choose("Add String").select({curves[1]});
    hx::user().select({curves[10]}).answer(3);
    EXPECT_EQ(run(frec), 3);
    EXPECT_DOUBLE_EQ(expression_value(0), 0.005);
    // The new string stands right after its reference: 0, 1, 10, 2.
    EXPECT_EQ(kept(frec->Tag(), 0), (std::vector<tag_t>{curves[0], curves[1], curves[10], curves[2]}));
    // The order matters: the feature is logged for update before the new parameters are applied.
    EXPECT_TRUE(journal().has_subsequence({"UPDATE_log_object_to_update", "SKIN_do_new_parms"}));
    EXPECT_EQ(parms->edit_flags, 0x800);
}

TEST_F(SkinMenuTest, CancelLeavesTheFeatureAsItWas) {
    Spec spec;
    spec.type = 1;
    spec.swept_class = true;
    spec.strings = {2, 1, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    // Refit data the tolerance dialog writes into goes back too.
    auto* swept = static_cast<Norvik::FF_SWEPT_PARMS*>(parms);
    OM_set_subobject_pointer(swept, Norvik::FF_SWEPT_PARMS::do_refitAttId, make_refit(0.01));
    // OK closes the tolerance dialog and the 2 cancels the menu, so a value already accepted one
    // level down has to be undone.
    hx::user().choose("Tolerance").set("Tolerance", "0.005").press("OK").answer(2);
    EXPECT_EQ(run(frec), 2);
    EXPECT_DOUBLE_EQ(swept->GetRefitData()->tolerance[0], 0.01);
    EXPECT_DOUBLE_EQ(expression_value(0), 0.01);
    EXPECT_EQ(parms->edit_flags, 0);
    EXPECT_EQ(parms->version, 20);
    EXPECT_FALSE(journal().contains("SKIN_check_new_parms"));
}

TEST_F(SkinMenuTest, FailedCheckReloadsAndShowsTheMenuAgain) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    // Only the next check fails. A lasting failure is not needed, since the user cancels the
    // second menu.
    hx::program_next("SKIN_check_new_parms").out("SKIN_check_new_parms", "error", 670001);
    // The first 3 ends the removal, the second accepts the menu and runs into the failed check,
    // and the 2 cancels the menu that is shown again.
    hx::user().choose("Remove String").select({curves[2]}).answer(3).answer(3).answer(2);
    EXPECT_EQ(run(frec), 2);
    EXPECT_TRUE(journal().contains("CMERR_print_error", "670001"));
    // One load when the menu opens and one after the failed check, which throws away the working
    // profiles with the removed string.
    EXPECT_EQ(journal().count("skin_ask_cmp_from_cm"), 2u);
    EXPECT_EQ(kept(frec->Tag(), 0), (std::vector<tag_t>{curves[0], curves[1], curves[2]}));
    EXPECT_EQ(parms->version, 20);
}

TEST_F(SkinMenuTest, CancelInsideASketchOrCurveEditCancelsTheMenu) {
    for (const char* entry : {"Edit Sketch Dimension", "Edit Curve"}) {
        SCOPED_TRACE(entry);
        Norvik::FEATURE_RECORD* frec = make_skin({});
        tag_t list = NULL_TAG;
        // A new list is made in each pass, because the menu deletes the one it is given.
        KI_crlist(KI_LIST_TYPE_INTEGERS, &list);
        KI_ptinli(list, curves[0]);
        hx::program("SKIN__ask_parm_profiles").returns(list);
        hx::program("CMP_ask_logged_by_strings").out("CMP_ask_logged_by_strings", "logged", 1);
        hx::program("SKIN_can_edit_curves").returns(1);
        // Edit Sketch: the sketcher's dimension dialog cancelled.
        hx::program("SKET_ask_sketch_type").returns(1);
        // Both edits end with -3, and the menu is expected to turn that into its own Cancel, 2. No
        // answer is queued for the menu, so it has to close by itself.
        hx::program("SKET_UI_edit_dim_create_dialog").returns(-3);
        hx::program("CURVE_UI_edit_tool_no_update").returns(-3);
        hx::user().choose(entry);
        EXPECT_EQ(run(frec), 2);
        EXPECT_EQ(parms->edit_flags, 0);
        EXPECT_EQ(hx::kernel::list_type(list), 0) << "the sketch-string list is deleted";
        // The programmed answer still names the deleted list, so it is taken away before anything
        // else can ask for it.
        hx::clear_program("SKIN__ask_parm_profiles");
    }
}

TEST_F(SkinMenuTest, OnlyTheFirstOtherChoiceRemovesTheHighlight) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    // The inspection below runs at the second menu, after Tolerance was chosen and left with Back,
    // and finds the highlight still there.
    hx::user().choose("Tolerance").press("Back");
    hx::user().inspect([&] { EXPECT_FALSE(journal().contains("MODL_unhighlight_frec")); });
    hx::user().choose("Display Parameters").choose("Display Parameters").answer(2);
    run(frec);
    EXPECT_EQ(journal().count("MODL_unhighlight_frec"), 1u);
    // The four menus are the first one, one after Tolerance and one after each Display Parameters;
    // the last is cancelled.
    EXPECT_EQ(journal().count("gt101"), 4u) << "Display Parameters shows the menu again";
}

TEST_F(SkinMenuTest, BlendNeedsTwoSections) {
    Spec spec;
    spec.type = 1;
    spec.params = {1, 0, 2, 0, 0, 2, 0, 0, 0, 0};
    // One section and one guide: a sweep one section short of what Edit Blend asks for.
    spec.strings = {1, 1, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    hx::user().choose("Edit Blend").answer(2);
    run(frec);
    // The message is gone from the status line by the end of the run, so the journal is where it
    // can still be found.
    EXPECT_EQ(hx::messages::status_text(), "");
    EXPECT_TRUE(journal().contains_fields("status", {"Blend Method requires 2 or more Sections"}));
    EXPECT_EQ(journal().count("gt101"), 2u);
}

TEST_F(SkinMenuTest, ChangedLawReplacesTheFeaturesLawAndUnusedCopiesGo) {
    Spec spec;
    spec.type = 1;
    spec.params = {1, 0, 2, 0, 0, 2, 0, 0, 0, 0};
    spec.strings = {2, 1, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    Norvik::MODL_law* orientation = give_law(0);
    Norvik::MODL_law* scaling = give_law(1);
    // 1 reports the law as changed by the user, which is what makes the menu exchange it on OK.
    hx::program("MODL_law_ui_e_sp_pm").returns(1);
    hx::user().choose("Edit Orient Law").answer(3);
    run(frec);
    // The array is read after the run, because accepting the menu replaces the pointer in element
    // 0.
    auto* laws = static_cast<Norvik::MODL_law**>(parms->surf_laws.elements);
    EXPECT_NE(laws[0], orientation);
    // A different pointer is not enough: the new element must also be a live law, not a copy that
    // was already given back.
    EXPECT_TRUE(hx::law::is_law(laws[0]));
    EXPECT_EQ(laws[1], scaling);
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
    // The scaling copy nobody edited was swapped with itself: given back.
    EXPECT_EQ(journal().count("MODL_law_feat_swap_law"), 2u);
}

}  // namespace
