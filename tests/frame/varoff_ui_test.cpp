// Variable-offset surface edit: the parameter dialog over the feature's 14
// expressions, the refusal of a distance tolerance that is not above zero,
// the point numbers shown on the face, and the crown form's dimension
// dialog with its "Drag" button.
#include "frame/varoff_ui.h"

#include <gmock/gmock.h>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/varoff.h"
#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;

// Runs the edit of one feature record whose parameters are the expressions v0 to v13, and checks
// what a scripted user's answers leave in them. A test first queues its answers on hx::user(),
// because the dialog takes them while edit() runs. It then compares the edit result, the journal
// of host calls and the expression texts read back through formula(). A result of 2 stands for a
// cancelled edit and 3 for an applied one.
class VaroffTest : public HostTest {
protected:
    // The hook has to be registered before the first edit(). The expressions are created in index
    // order, so dialog item i is v followed by i throughout the tests. The 901 programmed here
    // comes back as the first field expected of kfp_srf.
    void SetUp() override {
        HostTest::SetUp();
        VAROFF_init_ui_method();
        std::vector<tag_t> exps;
        for (int i = 0; i < VAROFF_N_EXPS; ++i) exps.push_back(part.expression("v" + std::to_string(i), start[i]));
        hx::varoff::set_exps(FREC_ask_parms_of_frec(frec), exps);
        hx::program("FREF_ask_face_of_fref_1").returns(0).out("FREF_ask_face_of_fref_1", "face", 900);
        hx::program("KI_idsoff").returns(0).out(1, 901);
    }
    // Only items 0 and 12 are replaced. Item 0 changes to a valid "7" so that a test can tell
    // whether the other texts were written when the tolerance in item 12 was refused.
    std::vector<std::string> typed(const char* tolerance) {
        std::vector<std::string> v(start.begin(), start.end());
        v[0] = "7";
        v[12] = tolerance;
        return v;
    }
    // Reads the text of the expression, not its value, so "0.01" and "1e-2" would count as
    // different. The text is copied into the string before SM_free releases it, and a null text
    // reads as empty.
    std::string formula(int i) {
        char* text = EXP_ask_exp_str_of_exp(EXP_ask_exp_of_var(part.tag(), ("v" + std::to_string(i)).c_str()));
        std::string s = text ? text : "";
        SM_free(text);
        return s;
    }
    // The result starts at 0, which is neither 2 nor 3, so a hook that never sets it fails the
    // comparison.
    int edit() {
        int result = 0;
        FMI_invoke_do_edit_dialog(frec, &result);
        return result;
    }
    // Items 0 to 3 are the offset distances, 4 to 11 the U and V of four points in turn, 12 the
    // distance tolerance and 13 the angle tolerance. Point 3, for example, has U in item 8 and V
    // in item 9.
    const std::vector<std::string> start{"1", "2", "3", "4", "0.1", "0.2", "0.3", "0.4",
                                         "0.5", "0.6", "0.7", "0.8", "0.01", "0.5"};
    FixturePart part{"offset"};
    // Built from part, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    FEATURE_RECORD* frec = hx::feature::record(part.feature(VAROFF_feature_parmsClassId, "Variable Offset"));
};

TEST_F(VaroffTest, ToleranceNotAboveZeroIsRefusedAndTheDialogShownAgain) {
    // The limit is not exactly zero: 1e-11 is positive and still refused, while 1e-10 is the
    // smallest value here that passes.
    struct Case {
        const char* tolerance;
        bool refused;
    } cases[] = {{"0", true}, {"-1", true}, {"1e-11", true}, {"1e-10", false}, {"0.001", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance);
        hx::user().type(typed(c.tolerance));
        if (c.refused) hx::user().answer(1).answer(2);  // acknowledge, then cancel the second showing
        journal().clear();
        const int result = edit();
        EXPECT_EQ(journal().contains_fields("message", {"message", "", "Distance Tol must be greater than zero."}),
                  c.refused);
        EXPECT_EQ(journal().count("parms_dialog"), c.refused ? 2u : 1u);
        EXPECT_EQ(result, c.refused ? 2 : 3);
        // A refused value never reaches the feature, even when the user then cancels.
        EXPECT_EQ(formula(12), c.refused ? "0.01" : c.tolerance);
        // Item 0 was typed as a valid "7", yet it stays "1" when the tolerance is refused, so the
        // items are written together or not at all.
        EXPECT_EQ(formula(0), c.refused ? "1" : "7");
        // The part serves every case, so an accepted edit is undone here. A refused one needs no
        // undoing, since it has written nothing.
        if (!c.refused) {
            for (int i = 0; i < VAROFF_N_EXPS; ++i) EXP_edit_exp(EXP_ask_exp_of_var(part.tag(), ("v" + std::to_string(i)).c_str()), start[i].c_str());
        }
    }
}

// In the third case each text could stand alone, but v0 = v1+1 together with v1 = v0 is circular,
// so the failure only shows when the texts are taken together.
TEST_F(VaroffTest, TypedTextsThatCannotAllBeWrittenChangeNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> typed;  // item, text; others as typed() gives them
    } cases[] = {
        {"an offset distance that is no expression", {{0, "abc"}}},
        {"a distance tolerance that is no expression", {{12, "tol?"}}},
        {"two texts that name each other", {{0, "v1+1"}, {1, "v0"}}},
        {"a bad text and a zero tolerance: the text first", {{3, "4*"}, {12, "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> values = typed("0.01");
        for (const auto& [item, text] : c.typed) values[item] = text;
        // One answer is enough, because a bad text brings up no message box to acknowledge. The 2
        // cancels the second showing.
        hx::user().type(values).answer(2);  // refused, then cancelled
        journal().clear();
        EXPECT_EQ(edit(), 2);
        EXPECT_EQ(journal().count("expression.error"), 1u);
        // This also fixes the order of the checks: in the last case the tolerance is zero as well,
        // but "4*" is reported first and the tolerance message does not appear.
        EXPECT_FALSE(journal().contains("message"));
        // Shown again with the values typed.
        const auto shown = journal().named("parms_dialog");
        // The loop below reads shown[1], so the test has to stop here if there was no second
        // showing. Fields 0 and 1 are the title and the prompt, which puts item 12 in field 14.
        ASSERT_EQ(shown.size(), 2u);
        for (const auto& [item, text] : c.typed)
            EXPECT_THAT(shown[1].fields[2 + item], ::testing::EndsWith(std::string("=") + text));
        for (int i = 0; i < VAROFF_N_EXPS; ++i) EXPECT_EQ(formula(i), start[i]) << i;
    }
}

TEST_F(VaroffTest, HostExceptionWhileWritingTakesTheWrittenTextsBack) {
    hx::user().type(typed("0.02"));
    // Four writes go through before the fifth throws, so there is something to take back.
    hx::fail_nth_call("EXP_edit_exp", 5, 5152, hx::FailMode::throw_exception);
    // A start value that the hook does not use shows that the 2 checked below was stored before
    // the exception left the hook.
    int result = -99;
    try {
        FMI_invoke_do_edit_dialog(frec, &result);
        FAIL() << "the exception did not reach the host";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 5152);
        EXPECT_THAT(e.askLocations(), ::testing::HasSubstr("varoff_ui"));
    }
    EXPECT_EQ(result, 2);
    for (int i = 0; i < VAROFF_N_EXPS; ++i) EXPECT_EQ(formula(i), start[i]) << i;
    // The display clean-up runs on the exception path too, in the same order as after a plain
    // cancel.
    EXPECT_TRUE(journal().has_subsequence({"DSS_REFRSH_refresh_display", "MODL_unhighlight_frec", "DIM_FEAT_delete_all"}));
}

// The second showing gets a full set of texts, so the "abc" of the first must not linger in item 0
// or block the later write.
TEST_F(VaroffTest, AcceptedTextsAreAllWrittenAfterARefusal) {
    std::vector<std::string> bad = typed("0.01");
    bad[0] = "abc";
    hx::user().type(bad).type(typed("0.02"));
    EXPECT_EQ(edit(), 3);
    EXPECT_EQ(formula(0), "7");
    EXPECT_EQ(formula(12), "0.02");
    for (int i = 1; i < 12; ++i) EXPECT_EQ(formula(i), start[i]) << i;
}

TEST_F(VaroffTest, EvaluationSurfaceIsBuiltAtAlgorithmVersionOneOrLater) {
    struct Case {
        // The call that sets version 1 answers with the previous one, and that decides the rest.
        // From 2, the higher version is put back before the surface is built. From 0, the surface
        // is built at 1 and 0 is restored afterwards. From 1, nothing is left to restore.
        int previous;  // the version the host runs
        std::vector<std::string> calls;
    } cases[] = {
        {0, {"version 1", "kfp_srf", "version 0"}},
        {1, {"version 1", "kfp_srf"}},
        {2, {"version 1", "version 2", "kfp_srf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        hx::program_next("kfp_alg_version").returns(c.previous);
        // Cancelling is enough, because the surface is built for the point display and not for the
        // applied edit.
        hx::user().answer(2);
        journal().clear();
        edit();
        std::vector<std::string> calls;
        for (const auto& e : journal().entries()) {
            if (e.name == "kfp_alg_version") calls.push_back("version " + e.args());
            if (e.name == "kfp_srf") calls.push_back(e.name);
        }
        // The whole list is compared, so a superfluous version call fails as much as a missing or
        // misplaced one.
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(VaroffTest, DialogShowsTheLabelledValuesAndCancelChangesNothing) {
    hx::user().answer(2);
    EXPECT_EQ(edit(), 2);
    const auto shown = journal().named("parms_dialog");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown[0].fields,
                ::testing::ElementsAre("Edit Variable Offset Surface", "Edit Variable Offset Surface parameters",
                                       "Offset Distance 1=1", "Offset Distance 2=2", "Offset Distance 3=3",
                                       "Offset Distance 4=4", "U param 1=0.1", "V param 1=0.2", "U param 2=0.3",
                                       "V param 2=0.4", "U param 3=0.5", "V param 3=0.6", "U param 4=0.7",
                                       "V param 4=0.8", "Distance Tol=0.01", "Angle Tol=0.5"));
    for (int i = 0; i < VAROFF_N_EXPS; ++i) EXPECT_EQ(formula(i), start[i]);
    // Unchanged texts alone would not prove this, since writing the same values again would leave
    // them equal.
    EXPECT_FALSE(journal().contains("EXP_edit_exp"));
    EXPECT_TRUE(journal().has_subsequence({"DSS_REFRSH_refresh_display", "MODL_unhighlight_frec", "DIM_FEAT_delete_all"}));
}

TEST_F(VaroffTest, PointNumbersAreShownOnlyWhenTheOffsetSurfaceCanBeBuilt) {
    hx::user().answer(2);
    edit();
    EXPECT_EQ(journal().count("SKIN_print_point_number"), 4u);
    // The fourth point takes its U and V from items 10 and 11, which start as 0.7 and 0.8.
    EXPECT_TRUE(journal().contains_fields("SKIN_print_point_number", {"0.7", "0.8", "0", "4"}));
    // The first field is the 901 given out by KI_idsoff in SetUp, the second the text of the
    // distance tolerance, item 12.
    EXPECT_TRUE(journal().contains_fields("kfp_srf", {"901", "0.01"}));

    // Without a surface the numbers are left out, but the dialog still opens, so the feature can
    // be edited.
    hx::program("kfp_srf").returns(0);
    hx::user().answer(2);
    journal().clear();
    edit();
    EXPECT_FALSE(journal().contains("SKIN_print_point_number"));
    EXPECT_TRUE(journal().contains("parms_dialog"));

    hx::program("FREF_ask_face_of_fref_1").returns(0);  // the reference has no face
    hx::user().answer(2);
    journal().clear();
    edit();
    EXPECT_FALSE(journal().contains("kfp_srf"));
    EXPECT_TRUE(journal().contains("parms_dialog"));
}

// The crown form over a one-face sheet whose face is a 4 x 4 cubic grid,
// so that "Drag" runs the crown drag on it.
class VaroffCrownFormTest : public VaroffTest {
protected:
    void SetUp() override {
        VaroffTest::SetUp();
        const tag_t body = hx::entity::create_body(part.tag(), true, {{JQ_SURF_BSURF, {}, {0, 0, 1}}});
        face = hx::entity::find(body)->faces.at(0);
        std::vector<double> poles;
        // The first direction runs fastest and each pole is x, y, z and weight. Pole i = 2, j = 1
        // is {2, 1, 0, 1} and starts at double (1 * 4 + 2) * 4 = 24.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* grid = nullptr;
        ASSERT_EQ(BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &grid), 0);
        EXPECT_TRUE(hx::geom::bind_face_surface(face, grid));
        EXPECT_TRUE(hx::geom::program_result_surface("k43_crown_bs", grid));
        ev4350(grid);
        crown = hx::feature::record(part.feature(VAROFF_feature_parmsClassId, "Over Crown", {body}));
        // The crown feature shares v0 to v13 with the feature of the base fixture, so formula()
        // and start serve for both.
        hx::varoff::set_exps(FREC_ask_parms_of_frec(crown), exps());
        // With this form the edit opens dim_dialog instead of parms_dialog.
        hx::program("VAROFF_ask_form").returns(3);
        hx::program("VAROFF_ask_face_fref").returns(FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face)));
    }
    void TearDown() override {
        // The binding is removed before the base fixture is torn down.
        hx::geom::unbind_face_surface(face);
        VaroffTest::TearDown();
    }
    std::vector<tag_t> exps() {
        std::vector<tag_t> all;
        for (int i = 0; i < VAROFF_N_EXPS; ++i) all.push_back(EXP_ask_exp_of_var(part.tag(), ("v" + std::to_string(i)).c_str()));
        return all;
    }
    int edit_crown() {
        int result = 0;
        FMI_invoke_do_edit_dialog(crown, &result);
        return result;
    }
    tag_t face = NULL_TAG;
    FEATURE_RECORD* crown = nullptr;
};

TEST_F(VaroffCrownFormTest, DimensionDialogShowsTheSixExpressionsAndDrag) {
    hx::user().answer(2);
    EXPECT_EQ(edit_crown(), 2);
    const auto shown = journal().named("dim_dialog");
    ASSERT_EQ(shown.size(), 1u);
    // Only items 0 to 3, 12 and 13 are offered. Items 4 to 11, the point parameters of the other
    // dialog, are not shown for this form.
    EXPECT_THAT(shown[0].fields,
                ::testing::ElementsAre("Edit Variable Offset Surface", "Edit Variable Offset Surface parameters",
                                       "X size=1", "Y size=2", "Z size=3", "Shape=4", "Distance Tol=0.01",
                                       "Angle Tol=0.5", "---", "[Drag]"));
    for (int i = 0; i < VAROFF_N_EXPS; ++i) EXPECT_EQ(formula(i), start[i]);
    EXPECT_TRUE(journal().has_subsequence({"dim_dialog", "DSS_REFRSH_refresh_display", "MODL_unhighlight_frec", "DIM_FEAT_delete_all"}));
}

TEST_F(VaroffCrownFormTest, DragAnswersEndTheEditOrReturnToTheDialog) {
    struct Case {
        const char* drag_button;  // how the designer leaves the crown drag
        bool dialog_again;        // then cancels the dimension dialog
        int result;
        const char* x_size;       // formula of X size afterwards
    };
    const Case cases[] = {
        {"OK", false, 3, "3"},      // -2: applied, ends
        {"Cancel", false, 2, "1"},  // -3: cancelled, ends
        {"Back", true, 2, "1"},     // -4: back to the dialog
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag_button);
        journal().clear();
        hx::user().press("Drag");
        // The 100 does not reach the expression as typed. After "OK" the formula is 3, which
        // matches the extent of the poles in x, from 0 to 3.
        hx::user().set(1, "100");  // X Size of the crown drag
        hx::user().press(c.drag_button);
        if (c.dialog_again) hx::user().answer(2);
        EXPECT_EQ(edit_crown(), c.result);
        EXPECT_EQ(journal().count("dim_dialog"), c.dialog_again ? 2u : 1u);
        EXPECT_EQ(formula(0), c.x_size);
        // Puts X size back for the next case, because "OK" has changed it to 3.
        EXP_edit_exp(exps()[0], "1");
    }
}

TEST_F(VaroffCrownFormTest, ToleranceNotAboveZeroIsRefusedAndTheShowingTakenBack) {
    struct Case {
        const char* tolerance;
        bool refused;
    } cases[] = {{"0", true}, {"1e-10", false}};
    // No reset is needed between the cases: the refused one comes first and leaves the start
    // values, and the accepted one is the last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance);
        // The tolerance is the fifth entry of this dialog but belongs to expression v12, not v4.
        hx::user().type({"5", "", "", "", c.tolerance, ""});
        if (c.refused) hx::user().answer(1).answer(2);  // acknowledge, then cancel the second showing
        journal().clear();
        EXPECT_EQ(edit_crown(), c.refused ? 2 : 3);
        EXPECT_EQ(journal().contains_fields("message", {"message", "", "Distance Tol must be greater than zero."}),
                  c.refused);
        EXPECT_EQ(journal().count("dim_dialog"), c.refused ? 2u : 1u);
        // X size was typed as a valid 5 and must go back to 1 along with the refused tolerance.
        EXPECT_EQ(formula(0), c.refused ? "1" : "5");
        EXPECT_EQ(formula(12), c.refused ? "0.01" : c.tolerance);
    }
}

// Closing with OK and without "Drag" also counts as applied, and Y size keeps its text when only X
// size is typed.
TEST_F(VaroffCrownFormTest, TypedValuesAndOkAreAnAppliedEdit) {
    hx::user().type({"5", "", "", "", "", ""});
    EXPECT_EQ(edit_crown(), 3);
    EXPECT_EQ(formula(0), "5");
    EXPECT_EQ(formula(1), "2");
}

}  // namespace
