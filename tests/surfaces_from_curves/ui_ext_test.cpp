// The law extension dialog on an older law extension feature, with doubles
// of its laws, preview and inputs: navigation access, rebuild clamps, faces
// picked as base curve, the law method and reference method switches,
// visibility, OK, Cancel, an exception and unexpected dialog ends.
#include <gmock/gmock.h>

#include "brevel_release.h"

#include <string>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxentity/rm_state.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/mt_spin.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/law.h"
#include "standin/journal.h"
#include "surfaces_from_curves/secsrf_edit.h"
#include "surfaces_from_curves/secsrf_fixture.h"
#include "surfaces_from_curves/ui_ext.h"
#include "surfaces_from_curves/ui_ext_services.h"

namespace {


// What the doubles saw.
struct Doubles {
    // Filled in by load_feature, so it is null until the command has loaded the feature. The
    // inspections read the live record through it while the dialog is open.
    UI_EXT_data_t* data = nullptr;
    int cached_for_method = -1;
    int edits = 0;
    int edit_answer = 0;
    bool throw_on_load = false;
    bool throw_on_check = false;
    CM_profile* base_profile = nullptr;  // what the feature's load gives as base curve
};
// Global so that the lambdas in double_services can reach it without captures. SetUp assigns a new
// one, so no flag or count carries over from one test to the next.
Doubles doubles;

Norvik::MODL_law* constant_law(double value) {
    const int codes[2] = {MODL_LAW_CONSTANT, MODL_LAW_CONSTANT};
    const double parameters[2] = {0.0, 1.0};
    const double values[2] = {value, value};
    return hx::law::make(2, codes, parameters, values, nullptr, 1);
}

// Sets each slot to null as it frees it, so a second call on the same array does nothing.
void free_laws(Norvik::MODL_law* (&laws)[3]) {
    for (Norvik::MODL_law*& law : laws) {
        if (law) MODL_law_pm_free(law);
        law = nullptr;
    }
}

UI_EXT_services_t double_services() {
    UI_EXT_services_t s = UI_EXT__no_method_services();
    // The record is noted before the exception can be raised. A null base profile, the default,
    // means that the feature brings no base curve and the test has to pick one.
    s.load_feature = [](UI_EXT_data_t* data) {
        doubles.data = data;
        if (doubles.throw_on_load) ERROR_raise(__FILE__, __LINE__, 671366, "the feature cannot be read");
        data->base_profile = doubles.base_profile;
        return 0;
    };
    s.validate_entities = [](UI_EXT_data_t* data, int, int) {
        // Raising at the reference faces step alone lets the dialog open and take a base curve
        // first, so the exception arrives in the middle of a running dialog.
        if (doubles.throw_on_check && data->current_step == UI_EXT_STEP_REFERENCE_FACES)
            ERROR_raise(__FILE__, __LINE__, 671366, "the inputs cannot be checked");
        return 0;
    };
    s.edit_feature = [](UI_EXT_data_t* data) {
        ++doubles.edits;
        // The feature takes the current laws; the record keeps the others.
        if (doubles.edit_answer == 0) free_laws(data->laws);
        return doubles.edit_answer;
    };
    // Takes the place of the law dialog: one press of the law button defines a law at once, 5 for
    // the length and 30 for the angle. The record owns its laws, so an earlier one is freed before
    // it is replaced.
    s.general_law_dialog = [](UI_EXT_data_t* data, int index) {
        if (data->laws[index]) MODL_law_pm_free(data->laws[index]);
        data->laws[index] = constant_law(index == 0 ? 5.0 : 30.0);
        return MT_OK_RESPONSE;
    };
    s.cache_start_law_values = [](UI_EXT_data_t* data) {
        // Notes the method that is in the options at the moment of the call. This is how a test
        // can tell whether caching ran before or after the switch to the new method.
        doubles.cached_for_method = data->options->reference_method;
        return 0;
    };
    // Works on the laws kept for the law method not in use. The current ones are freed by
    // edit_feature when it answers 0.
    s.delete_laws = [](UI_EXT_data_t* data) {
        free_laws(data->other_laws);
        return 0;
    };
    s.manage_gls_activation = [](int, UI_EXT_data_t*) { return 0; };
    s.manage_gls_deactivation = [](UI_EXT_data_t*) { return 0; };
    s.begin_animation = s.do_animation = s.end_animation = [](UI_EXT_data_t*) { return 0; };
    return s;
}

class UiExtTest : public SecsrfTest {
protected:
    void SetUp() override {
        SecsrfTest::SetUp();
        // The services and the doubles outlive a single test, so both are renewed here before the
        // feature is made, and TearDown puts the default services back.
        doubles = Doubles{};
        UI_EXT__services() = double_services();
        feature = hx::feature::create_feature(part, {Norvik::SECSRF_feature_parmsClassId, "Law Extension", {}});
        auto* parms = hx::secsrf::parms_of(feature);
        ASSERT_NE(parms, nullptr);
        ASSERT_EQ(OM_set_int(parms, Norvik::SECSRF_feature_parms::creation_methodAttId, 25), 0);
    }
    void TearDown() override {
        UI_EXT__services() = UI_EXT__no_method_services();
        SecsrfTest::TearDown();
    }
    // The user's actions are queued before this call and played while it runs, so a queue normally
    // has to end by closing the dialog. The return code is 0 even when the command is cancelled or
    // an exception ends it; the response tells the outcome.
    int edit() {
        int response = 0;
        EXPECT_EQ(UI_EXT_edit(hx::feature::record(feature), &response), 0);
        return response;
    }
    tag_t feature = NULL_TAG;
};

TEST_F(UiExtTest, NavigationAccessFollowsTheInputsTheLawMethodAndTheStep) {
    struct Case {
        const char* name;
        bool base, face;
        const char* law_method;
        int step;
        int laws;  // general laws defined: 0 none, 1 length, 2 both
        bool ok;
        const char* status;
    };
    // Item 3 chooses the step. A missing input is named at a later step but not at the step where
    // the user is about to pick: with a base curve alone, step 4 asks for faces while step 0 shows
    // nothing. The complete dynamic case has OK enabled together with a status text, so the two
    // are checked separately.
    const Case cases[] = {
        {"nothing picked", false, false, "Dynamic   ", 4, 0, false, ""},
        {"base only", true, false, "Dynamic   ", 4, 0, false, "Reference faces have not been specified"},
        {"faces only", false, true, "Dynamic   ", 4, 0, false, "Base curve string has not been specified"},
        {"base only, at its step", true, false, "Dynamic   ", 0, 0, false, ""},
        {"dynamic, complete", true, true, "Dynamic   ", 4, 0, true,
         "Unable to determine local coordinate systems on the base curve."},
        {"general, no laws", true, true, "General", 3, 0, false, "Length law has not been specified."},
        {"general, length only", true, true, "General", 3, 1, false, "Angle law has not been specified."},
        {"general, both laws", true, true, "General", 3, 2, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The options survive from one command to the next, so a General case would otherwise
        // leave its law method to the cases after it.
        UI_EXT__options().law_method = UI_EXT_LAW_DYNAMIC;
        if (std::string(c.law_method) == "General") hx::user().choose(8, {"General"});
        if (c.base) hx::user().set(3, "0").select({curves[0]}, 3);
        if (c.face) hx::user().set(3, "1").select({faces[0]}, 3);
        // Pressing law button 0 defines the length law and button 1 the angle law, so a count of 1
        // leaves just the angle law undefined.
        for (int l = 0; l < c.laws; ++l) hx::user().press(9, l);
        // The step is set last because the status text depends on it, and the picks above moved it
        // to 0 or 1.
        hx::user().set(3, std::to_string(c.step)).inspect([&c] {
            EXPECT_EQ(hx::dialog::current().ok_sensitive, c.ok);
            EXPECT_EQ(hx::messages::status_text(), c.status);
        });
        hx::user().press("Cancel");
        EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    }
}

TEST_F(UiExtTest, RebuildValuesOutsideTheirLimitsAreClampedAndShown) {
    struct Case {
        const char* method;
        int item;
        const char* typed;
        int shown;
    };
    // Both degrees, items 19 and 21, are held between 2 and 24, and the segments, item 22, between
    // 1 and 1000. So 25 becomes 24, 1 becomes 2, 1001 becomes 1000 and 0 becomes 1, while 17 is
    // left alone.
    for (const Case c : {Case{"Manual", 19, "25", 24}, Case{"Manual", 19, "1", 2}, Case{"##27Advanced", 21, "25", 24},
                         Case{"##27Advanced", 21, "1", 2}, Case{"##27Advanced", 22, "1001", 1000},
                         Case{"##27Advanced", 22, "0", 1}, Case{"##27Advanced", 22, "17", 17}}) {
        SCOPED_TRACE(std::to_string(c.item) + " typed " + c.typed);
        hx::user().choose(18, {c.method}).set(c.item, c.typed).inspect([c] {
            EXPECT_EQ(hx::dialog::current().at(c.item).value, std::to_string(c.shown));
            const UI_EXT_options_t& o = UI_EXT__options();
            // A clamped value has to agree in three places: the dialog item, the options that
            // later commands start from, and the rebuild data of the current record.
            EXPECT_EQ(c.item == 19 ? o.degree : c.item == 21 ? o.max_degree : o.max_segments, c.shown);
            const REBUILD_data_s* r = doubles.data->rebuild;
            EXPECT_EQ(c.item == 19 ? r->degree[0] : c.item == 21 ? r->max_degree[0] : r->max_segments[0], c.shown);
        });
        hx::user().press("Cancel");
        edit();
    }
}

TEST_F(UiExtTest, TheSpinArrowsReachTheRebuildOptions) {
    hx::user().choose(18, {"Manual"}).set(19, "23");
    // Starting at 23, the first step up gives 24 and the second is held at that limit. The step
    // down afterwards gives 23, so the extra press is not remembered.
    hx::spin(19, true);
    hx::spin(19, true);
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().at(19).value, "24");
        EXPECT_EQ(doubles.data->rebuild->degree[0], 24);
    });
    hx::spin(19, false);
    hx::user().inspect([] { EXPECT_EQ(doubles.data->rebuild->degree[0], 23); }).press("Cancel");
    edit();
}

TEST_F(UiExtTest, AToleranceThatDoesNotEvaluateLeavesTheRebuildOptions) {
    // Item 26 evaluates and reaches tolerance 0. The text in item 27 does not, so tolerance 1
    // keeps the angle tolerance it had from srfc1.
    hx::user().set(26, "0.05").set(27, "no value").inspect([] {
        const REBUILD_data_s* r = doubles.data->rebuild;
        EXPECT_DOUBLE_EQ(r->tolerance[0], 0.05);
        EXPECT_DOUBLE_EQ(r->tolerance[1], srfc1.angle_tolerance);
    });
    hx::user().press("Cancel");
    edit();
}

TEST_F(UiExtTest, AFacePickedAsBaseCurveBecomesItsEdges) {
    const tag_t face = faces[1];
    int n_edges = 0;
    tag_t* kernel_edges = nullptr;
    ASSERT_EQ(JQ_FACE_ask_edges(ES_solid_ask_keldon_tag(face), &n_edges, &kernel_edges), 0);
    std::vector<tag_t> edges;
    // The kernel answers with its own tags, while the selection holds entity tags, so each edge is
    // translated before the comparison. The kernel's array can then be freed.
    for (int e = 0; e < n_edges; ++e) edges.push_back(qxlook(kernel_edges[e]));
    JQ_MEMORY_free(kernel_edges);
    // Without an edge the loop in the inspection would pass without checking anything.
    ASSERT_FALSE(edges.empty());
    // The curve picked together with the face shows that the replacement touches the face alone
    // and keeps the rest of the selection.
    hx::user().set(3, "0").select({face, curves[2]}, 3).inspect([&] {
        const auto objects = hx::dialog::current().at(3).objects;
        EXPECT_THAT(objects, ::testing::Contains(curves[2]));
        EXPECT_THAT(objects, ::testing::Not(::testing::Contains(face)));
        for (tag_t edge : edges) EXPECT_THAT(objects, ::testing::Contains(edge));
    });
    hx::user().press("Cancel");
    edit();
}

TEST_F(UiExtTest, SleepingBaseCurvesAreWokenWhileSelectedOnly) {
    const tag_t kept = curves[3], released = curves[4];
    for (tag_t c : {kept, released}) ASSERT_EQ(RM_set_sleep_state(c, true), 0);
    // load_feature hands this profile over as the feature's base curve, so both sleeping curves
    // are already selected when the dialog opens.
    doubles.base_profile = hx::profile::new_stored({kept, released});
    hx::user().set(3, "0").inspect([&] {
        EXPECT_THAT(hx::dialog::current().at(3).objects, ::testing::ElementsAre(kept, released));
        EXPECT_FALSE(RM_ask_sleep_state(kept));
        EXPECT_FALSE(RM_ask_sleep_state(released));
    });
    // Deselecting a curve puts it back to sleep at once, while the one still selected stays awake
    // until the command ends.
    hx::user().deselect({released}, 3).inspect([&] {
        EXPECT_FALSE(RM_ask_sleep_state(kept));
        EXPECT_TRUE(RM_ask_sleep_state(released));
    });
    hx::user().press("Cancel");
    edit();
    EXPECT_TRUE(RM_ask_sleep_state(kept));
    // Cancel undid the command, the deletion of this stand-alone profile
    // with it: the test gives it back.
    hx::profile::delete_stored(doubles.base_profile);
}

TEST_F(UiExtTest, GeneralLawsSetSymmetricallyAndEachMethodKeepsItsLaws) {
    UI_EXT__options().law_method = UI_EXT_LAW_DYNAMIC;
    // Written by one inspection and read by later ones while edit runs, so it has to live in the
    // test body.
    Norvik::MODL_law* general_length = nullptr;
    // The handles are first made asymmetric so that the switch to General has something to
    // override: it sets item 11 back to 0, locks it and stores the symmetric option.
    hx::user().set(10, "1").choose(11, {"Asymmetrically"}).choose(8, {"General"}).inspect([] {
        const auto d = hx::dialog::current();
        EXPECT_EQ(d.at(11).value, "0");
        EXPECT_FALSE(d.at(11).sensitive);
        EXPECT_EQ(UI_EXT__options().symmetry, UI_EXT_SYMMETRIC);
    });
    hx::user().press(9, 0).inspect([&] { general_length = doubles.data->laws[0]; });
    // Changing the law method moves the current laws to other_laws, and changing back returns
    // them. Comparing pointers proves that the same law comes back and not a new one of equal
    // value.
    hx::user().choose(8, {"Dynamic   "}).inspect([&] {
        EXPECT_EQ(doubles.data->laws[0], nullptr);
        EXPECT_EQ(doubles.data->other_laws[0], general_length);
    });
    hx::user().choose(8, {"General"}).inspect([&] {
        // Guards the comparison below, which would also hold if no law had ever been made and both
        // pointers were null.
        ASSERT_NE(general_length, nullptr);
        EXPECT_EQ(doubles.data->laws[0], general_length);
    });
    hx::user().press("Cancel");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
}

TEST_F(UiExtTest, StartValuesAreCachedForTheMethodBeingLeft) {
    UI_EXT__options().reference_method = UI_EXT_REFERENCE_FACES;
    hx::user().choose(0, {"Vector"}).inspect([] {
        // The double read Faces from the options, so the caching ran before the new method was
        // stored. In the other order the values of one method would end up in the entry of the
        // other.
        EXPECT_EQ(doubles.cached_for_method, UI_EXT_REFERENCE_FACES);
        EXPECT_EQ(UI_EXT__options().reference_method, UI_EXT_REFERENCE_VECTOR);
        // The switch also moves the dialog to the step of the new reference, 2 for a vector and 1
        // for faces.
        EXPECT_EQ(hx::dialog::current().at(3).value, "2");
    });
    hx::user().choose(0, {"Faces"}).inspect([] {
        EXPECT_EQ(doubles.cached_for_method, UI_EXT_REFERENCE_VECTOR);
        EXPECT_EQ(hx::dialog::current().at(3).value, "1");
    });
    hx::user().press("Cancel");
    edit();
}

TEST_F(UiExtTest, ItemsShowForTheReferenceAndRebuildMethodsThatUseThem) {
    struct Case {
        const char* reference;
        const char* rebuild;
        bool vector_menu, degree, advanced;
    };
    for (const Case c : {Case{"Faces", "None", false, false, false}, Case{"Vector", "Manual", true, true, false},
                         Case{"Faces", "##27Advanced", false, false, true}}) {
        SCOPED_TRACE(std::string(c.reference) + ", " + c.rebuild);
        // The options outlive the command, so the Vector case would carry over into the next one.
        // Faces therefore needs no choice of its own below.
        UI_EXT__options().reference_method = UI_EXT_REFERENCE_FACES;
        if (std::string(c.reference) == "Vector") hx::user().choose(0, {"Vector"});
        hx::user().choose(18, {c.rebuild}).inspect([c] {
            const auto d = hx::dialog::current();
            EXPECT_EQ(d.at(6).visible, c.vector_menu);
            EXPECT_EQ(d.at(7).visible, c.vector_menu);
            EXPECT_EQ(d.at(19).visible, c.degree);
            EXPECT_EQ(d.at(21).visible, c.advanced);
            EXPECT_EQ(d.at(22).visible, c.advanced);
        });
        hx::user().press("Cancel");
        edit();
    }
}

TEST_F(UiExtTest, OkWithAnUnfinishedHandleTaskStaysOpen) {
    hx::user().set(3, "0").select({curves[0]}, 3).set(3, "1").select({faces[0]}, 3).set(3, "4");
    // A non-null current handle stands for a handle task still in progress; which tag is used does
    // not matter here.
    hx::user().inspect([this] { doubles.data->law_handles.interaction->current_handle = curves[1]; });
    // The first OK only ends the handle task: the handle is cleared, nothing is edited and the
    // dialog stays open. It takes the second OK to run the edit.
    hx::user().press("OK").inspect([] {
        EXPECT_EQ(doubles.edits, 0);
        EXPECT_EQ(doubles.data->law_handles.interaction->current_handle, NULL_TAG);
    });
    hx::user().press("OK");
    EXPECT_EQ(edit(), MT_OK_RESPONSE);
    EXPECT_EQ(doubles.edits, 1);
    // The edit stays: the command's mark is deleted, not undone.
    EXPECT_TRUE(journal().contains("UNDO_QJ_delete_to_mark", "\"Law Extension\""));
    EXPECT_FALSE(journal().contains("mark.undone"));
}

TEST_F(UiExtTest, AFailedEditKeepsTheDialogOpen) {
    doubles.edit_answer = 672028;
    hx::user().set(3, "0").select({curves[0]}, 3).set(3, "1").select({faces[0]}, 3).set(3, "4");
    // The inspection after OK can run only if the dialog is still open, which is the point of the
    // test. Since the edit failed, Cancel is needed to leave, and it undoes the command.
    hx::user().press("OK").inspect([] { EXPECT_EQ(doubles.edits, 1); }).press("Cancel");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark", "\"Law Extension\""));
}

TEST_F(UiExtTest, ALaterCommandKeepsTheValuesAndEditingUnlocksTheEnds) {
    hx::user().set(12, "0").set(13, "1").press("Cancel");
    edit();
    // Even a cancelled command leaves its values in the options, so lock_ends is still 1 here. The
    // next edit nevertheless shows item 13 as 0, because editing a feature starts with the ends
    // unlocked.
    EXPECT_EQ(UI_EXT__options().lock_ends, 1);
    hx::user().inspect([] {
        const auto d = hx::dialog::current();
        EXPECT_EQ(d.at(12).value, "0");
        EXPECT_EQ(d.at(13).value, "0");
    });
    hx::user().press("Cancel");
    edit();
}

TEST_F(UiExtTest, CancelUndoesTheCommand) {
    hx::user().press("Cancel");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark", "\"Law Extension\""));
    EXPECT_TRUE(journal().contains("MT_steps_delete_selection_lists", "5626"));
}

TEST_F(UiExtTest, AHostExceptionEndsTheCommandUndoneAndCleaned) {
    // The exception comes before the dialog opens, so no user action is queued. The command still
    // has to print the error, delete its selection lists and undo to its mark.
    doubles.throw_on_load = true;
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains("CMERR_print_error", "671366"));
    EXPECT_TRUE(journal().contains("MT_steps_delete_selection_lists", "5626"));
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark", "\"Law Extension\""));
    EXPECT_FALSE(journal().contains("dialog.open"));
}

TEST_F(UiExtTest, AHostExceptionInsideTheDialogClosesItAndGivesEverythingBack) {
    doubles.throw_on_check = true;
    // Moving to step 1 runs the check that raises the exception. No Cancel follows, because the
    // exception itself closes the dialog, and the journal records that close with the reason
    // error.
    hx::user().set(3, "0").select({curves[0]}, 3).set(3, "1");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains("UI_DIRR_free"));
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark", "\"Law Extension\""));
    EXPECT_TRUE(journal().contains_fields("dialog.close", {"Law Extension", "error"}));
}

TEST_F(UiExtTest, AnUnexpectedDialogEndIsTakenAsCancel) {
    // With checking on, the failed assertion is recorded in the journal. The level is global, so
    // it is set back to 0 before the test ends.
    MACH__checking_level = 1;
    hx::program_next("mtDialogExtended").returns(9);
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    MACH__checking_level = 0;
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark", "\"Law Extension\""));
    EXPECT_TRUE(journal().contains_fields("error.internal", {"assertion failed: FALSE"}));
}

TEST_F(UiExtTest, ResultSixConstructsADirectionAndOpensTheDialogAgain) {
    // This first call answers 6 without opening a dialog, so the journal counts one opening, the
    // second, and the queued Cancel is played there.
    hx::program_next("mtDialogExtended").returns(6);
    hx::program_next("UI_DIRR_create").returns(0);
    hx::user().press("Cancel");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains("UI_DIRR_create"));
    EXPECT_EQ(journal().count("dialog.open"), 1u);
}

TEST_F(UiExtTest, TheDeleteKeyIsTheDialogsAccelerator) {
    // The number is used twice: as the key the user presses and as the accelerator the dialog must
    // have registered.
    hx::user().accelerator(2048).press("Cancel");
    EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains("MT_add_dialog_accelerator", "2048"));
}

TEST_F(UiExtTest, ACurrentFeatureGoesToTheHostCommand) {
    auto* parms = hx::secsrf::parms_of(feature);
    // The base profile is stored in the feature's parameters and linked to its record, so the
    // command finds a base curve whose section entries it can ask for.
    CM_profile* base = hx::profile::new_stored({curves[0]});
    void* const profiles[1] = {base};
    ASSERT_EQ(OM_set_pointers(parms, Norvik::SECSRF_feature_parms::control_curvesAttId, 1, profiles), 0);
    ASSERT_EQ(CMP_fix_up_links(CMP_LINK, hx::feature::record(feature), base), 0);
    hx::program("FREC_ask_frec_algorithm_version").returns(0x200);
    struct Case {
        int entries;
        bool host_command;
    };
    // With the algorithm version fixed above, the section entries decide: 3 entries send the
    // feature to the host command, and 0 open this dialog.
    for (const Case c : {Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.entries);
        journal().clear();
        hx::program("CMP_ask_cm_profile_section_entries").returns(0).out(1, c.entries);
#ifdef BREVEL_EARLIER_RELEASE
        // The earlier release has no host command: every feature opens the dialog.
        hx::user().press("Cancel");
        EXPECT_EQ(edit(), MT_CANCEL_RESPONSE);
        EXPECT_FALSE(journal().contains("UIFW_edit_command"));
#else
        // The host command opens no dialog here, so a Cancel queued for it would be left over for
        // the next case.
        if (!c.host_command) hx::user().press("Cancel");
        const int response = edit();
        EXPECT_EQ(journal().contains("UIFW_edit_command", "\"Norvik::ModlSurfaceUI::LawExtension\""), c.host_command);
        EXPECT_EQ(response, c.host_command ? MT_OK_RESPONSE : MT_CANCEL_RESPONSE);
#endif
    }
}

}  // namespace
