// The skin parameter dialogs: tolerance checks and Preserve Shape, the
// rebuild dialog's items, V degree and patch type, interpolation and laws.
#include <string>

#include "hxdialog/mt_inspect.h"
#include "hxmessages/messages.h"
#include "skin_fixture.h"

namespace {

// Calls the skin parameter dialogs directly, without the menu around them, and checks the working
// values they change. The tests own these values: the parameter words, the three tolerances and
// their texts are passed in, edited in place and compared afterwards. User steps are queued before
// the call, with inspect steps placed where the dialog is to be looked at while it is open.
// Responses are 1 for Back, 2 for Cancel and 3 for OK. The rebuild dialog also stores refit data
// on the feature.
class SkinDialogTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // Each tolerance is passed as a number and as a text, so the texts are made from the
        // numbers to start out in agreement.
        for (int i = 0; i < 3; ++i) EXP_format_value(tolerances[i], texts[i]);
    }
    // Runs the dialog with 0.01 as the initial tolerance, the value that refused input falls back
    // to. The error starts at -1, so expecting 0 proves that the dialog sets it, after Cancel and
    // Back too.
    int tolerance_dialog(Norvik::FEATURE_RECORD* frec, int words[10]) {
        int response = 0, error = -1;
        SKIN_edit_tolerance(frec, words, 0.01, tolerances, texts, &response, &error);
        EXPECT_EQ(error, 0);
        return response;
    }
    // The same values as the fixture's tolerance expressions. The mesh test shows the distance
    // tolerance in element 0 and the intersect tolerance in element 2.
    double tolerances[3] = {0.01, 0.5, 0.02};
    SKIN_tolerance_texts texts{};
};

// A refused value is put back to the initial tolerance in the field as
// soon as it is typed, with its message; a value that is no expression
// stays and is refused again on OK.
TEST_F(SkinDialogTest, ToleranceValuesTakenOrRefused) {
    // The two positive rows lie on either side of the lower limit: 0.0000005 is refused and
    // 0.000002 is taken. A negative value is refused on the status line, while 0 and the too small
    // value raise the information dialog.
    const struct {
        const char* typed;
        const char* shown_after;  // the field after typing
        const char* why;          // the status line, or "Swept" for the information dialog
    } cases[] = {
        {"-1", "0.01", "Invalid tolerance"},
        {"0", "0.01", "Swept"},
        {"0.0000005", "0.01", "Swept"},
        {"0.000002", "0.000002", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        journal().clear();
        int words[10] = {1, 2, 0, 3, 0, 2, 0, 0, 0, 0};
        Norvik::FEATURE_RECORD* frec = make_skin({});
        hx::user().set("Tolerance", c.typed);
        // The information dialog comes up as soon as the value is typed, so its answer must be
        // queued before the field is inspected and OK is pressed.
        if (std::string(c.why) == "Swept") hx::user().answer(1);
        const std::string shown = c.shown_after;
        hx::user().inspect([shown] { EXPECT_EQ(hx::dialog::current().item("Tolerance").value, shown); }).press("OK");
        // OK succeeds in the refused rows as well, because the field already holds 0.01 again by
        // then.
        EXPECT_EQ(tolerance_dialog(frec, words), 3);
        // The tolerances are not reset between rows. This works because the three refused rows
        // leave 0.01, and the row that changes the value comes last.
        EXPECT_DOUBLE_EQ(tolerances[0], std::stod(c.shown_after));
        if (std::string(c.why) == "Swept") {
            EXPECT_TRUE(journal().contains("mtInformationDialog", "\"Swept\""));
        } else if (*c.why) {
            EXPECT_TRUE(journal().contains_fields("status", {c.why}));
        }
    }
}

TEST_F(SkinDialogTest, ExpressionErrorsKeepTheDialogOpen) {
    int words[10] = {1, 2, 0, 3, 0, 2, 0, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin({});
    // The refused OK leaves the dialog up, so the script needs the Cancel to end it.
    hx::user().set("Tolerance", "1 +").press("OK").press("Cancel");
    EXPECT_EQ(tolerance_dialog(frec, words), 2);
    EXPECT_EQ(journal().count("mtDialogExtended"), 2u) << "shown again after the refused OK";
    EXPECT_TRUE(journal().contains_fields("status", {"Invalid expression in tolerance"}));
    EXPECT_DOUBLE_EQ(tolerances[0], 0.01);
}

TEST_F(SkinDialogTest, BackWithATinyToleranceRestoresTheInitialOne) {
    int words[10] = {1, 2, 0, 3, 0, 2, 0, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin({});
    // Only the number is set to 0; the text still reads 0.01 from SetUp.
    tolerances[0] = 0;
    hx::user().press("Back");
    EXPECT_EQ(tolerance_dialog(frec, words), 1);
    EXPECT_DOUBLE_EQ(tolerances[0], 0.01);
    // The text is checked with the number, since a later dialog shows one and computes with the
    // other only if both agree.
    EXPECT_EQ(std::string(texts[0]), "0.01");
}

TEST_F(SkinDialogTest, PreserveShapeFollowsTheAlignment) {
    // Arclength makes the toggle insensitive; spline points start it on
    // and refuse it off.
    Norvik::FEATURE_RECORD* frec = make_skin({});
    // In this test word 0 carries the alignment: 2 for arclength, 7 for spline points and 1 for
    // parameter.
    int arclength[10] = {2, 2, 0, 3, 0, 2, 0, 0, 0, 0};
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().item("Preserve Shape").sensitive); }).press("Cancel");
    tolerance_dialog(frec, arclength);

    int spline_points[10] = {7, 2, 0, 3, 0, 2, 0, 0, 0, 0};
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Preserve Shape").value, "1"); });
    // Switching the toggle off is refused at OK, which keeps the dialog open until the Cancel.
    hx::user().set("Preserve Shape", "0").press("OK").press("Cancel");
    tolerance_dialog(frec, spline_points);
    EXPECT_TRUE(journal().contains_fields("status", {"Spline Point alignment requires 'Preserve Shape' option to be true."}));

    int parameter[10] = {1, 2, 0, 3, 0, 2, 0, 0, 0, 0};
    hx::user().set("Preserve Shape", "1").press("OK");
    EXPECT_EQ(tolerance_dialog(frec, parameter), 3);
    // Word 5 started at 2, so 1 shows that the toggle was written back.
    EXPECT_EQ(parameter[5], 1) << "the fit word takes Preserve Shape";
    EXPECT_EQ(hx::messages::status_text(), "Exact fitting");
}

TEST_F(SkinDialogTest, MeshTakesBothTolerances) {
    Spec spec;
    spec.type = 2;
    spec.strings = {2, 2, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    // The mesh needs no alignment or patch settings for this dialog, so the words stay zero.
    int words[10] = {};
    // The -1 is refused, so this OK does not finish the dialog; the second line gives a valid
    // value and ends it. The distance typed in the first round must survive into the result.
    hx::user().set("Distance Tolerance", "0.003").set("Intersect Tolerance", "-1").press("OK");
    hx::user().set("Intersect Tolerance", "0.04").press("OK");
    EXPECT_EQ(tolerance_dialog(frec, words), 3);
    EXPECT_DOUBLE_EQ(tolerances[0], 0.003);
    EXPECT_DOUBLE_EQ(tolerances[2], 0.04);
}

TEST_F(SkinDialogTest, RebuildShowsOnlyTheGuideAndStoresRefitData) {
    Spec spec;
    spec.type = 1;
    // Needed for the cast to FF_SWEPT_PARMS further down, where the refit data is read.
    spec.swept_class = true;
    spec.strings = {2, 1, 0, 0, 0};
    Norvik::FEATURE_RECORD* frec = make_skin(spec);
    int words[10] = {};
    // The items are addressed by position because the test looks at their visibility, so a
    // reordered dialog needs new numbers here.
    hx::user().inspect([] {
        const auto d = hx::dialog::current();
        EXPECT_FALSE(d.at(1).visible) << "section rebuild type";
        EXPECT_FALSE(d.at(18).visible) << "G2";
        EXPECT_TRUE(d.at(8).visible) << "guide rebuild type";
    });
    hx::user().set("G0", "0.004").press("OK");
    int response = 0, error = -1;
    SKIN_edit_rebuild_options(frec, words, tolerances, texts, &response, &error);
    EXPECT_EQ(response, 3);
    EXPECT_DOUBLE_EQ(tolerances[0], 0.004);
    EXPECT_EQ(std::string(texts[0]), "0.004");
    const auto* refit = static_cast<Norvik::FF_SWEPT_PARMS*>(parms)->GetRefitData();
    // ASSERT rather than EXPECT: the next line reads through the pointer.
    ASSERT_NE(refit, nullptr);
    EXPECT_EQ(refit->rebuild_type[0], REBUILD_NONE);
}

TEST_F(SkinDialogTest, PatchTypeKeepsTheTemplateFlag) {
    // The first two rows start from 12 and keep the offset of 10: Multiple gives 12 and Single
    // gives 11. Starting from 2 or 1, Multiple gives plain 2 and Match String gives 4. Single also
    // clears the degree in word 3 and the closed setting in word 4.
    const struct {
        int patch;
        const char* chosen;
        int expected[3];  // words 1, 3, 4
    } cases[] = {
        {12, "Multiple", {12, 3, 1}},
        {12, "Single", {11, 0, 0}},
        {2, "Match String", {4, 3, 0}},
        {1, "Multiple", {2, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        int words[10] = {0, c.patch, 0, 0, 0, 0, 0, 0, 0, 0};
        hx::user().choose("Patch Type", {c.chosen});
        // The closed toggle is set in the Multiple rows alone, which is why just these expect 1 in
        // word 4.
        if (std::string(c.chosen) == "Multiple") hx::user().set("Closed in V", "1");
        hx::user().press("OK");
        CMP_profile_s first{};
        int response = 0;
        SKIN_ui_edit_n_vdegree(words, &first, &response);
        EXPECT_EQ(response, 3);
        EXPECT_EQ(words[1], c.expected[0]);
        EXPECT_EQ(words[3], c.expected[1]);
        EXPECT_EQ(words[4], c.expected[2]);
    }
}

TEST_F(SkinDialogTest, CancelledPatchTypeChangesNothing) {
    int words[10] = {0, 12, 0, 0, 0, 0, 0, 0, 0, 0};
    // The V degree 0 is refused after Multiple was already chosen, so the dialog has been through
    // one failed OK before the Cancel; neither step may leave a trace in the words.
    hx::user().choose("Patch Type", {"Multiple"}).set("V Degree", "0").press("OK").press("Cancel");
    CMP_profile_s first{};
    int response = 0;
    SKIN_ui_edit_n_vdegree(words, &first, &response);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(words[1], 12) << "the template flag stays after a refused V degree";
    EXPECT_TRUE(journal().contains_fields("status", {"Invalid V Degree"}));
}

TEST_F(SkinDialogTest, VDegreeReasksAndWarnsAboutFewStrings) {
    Norvik::FEATURE_RECORD* frec = make_skin({});
    (void)frec;
    CMP_profile_s first{};
    // Two strings against the degree of 2 typed below: the degree is accepted and stored, and the
    // user is asked for more strings.
    hx::profile::append_strings(&first, {{curves[0]}, {curves[1]}}, "test strings");
    int words[10] = {0, 2, 0, 3, 0, 0, 0, 0, 0, 0};
    int response = 0;
    // The refused 0 makes the dialog ask again, so two inputs are queued for one call.
    hx::user().type({"0"}).type({"2"});
    SKIN_ui_edit_vdegree(words, &first, &response);
    EXPECT_TRUE(journal().contains_fields("status", {"Invalid V Degree"}));
    EXPECT_EQ(words[3], 2);
    EXPECT_EQ(hx::messages::status_text(), "Please add more Strings");
    // This profile is local, and TearDown frees just the fixture's own five, so it has to be freed
    // here.
    CMP_free_cmp_profile(&first);
}

TEST_F(SkinDialogTest, InterpolationStartsFromTheMethod) {
    int method = 2, response = -1;
    // The method counts from 1 and the dialog's choice from 0: method 2 shows as "1", and choosing
    // Linear gives method 1.
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().at(0).value, "1"); }).choose(0, {"Linear"}).press("OK");
    SKIN_select_blending_method(&method, &response);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(method, 1);
}

TEST_F(SkinDialogTest, LawEditMarksItsLawChanged) {
    SKIN_law_set_s laws{};
    int changed[2] = {0, 0}, response = 0;
    Norvik::FEATURE_RECORD* frec = make_skin({});
    // The first call runs with an empty law set, and the law editor must not open for a missing
    // copy.
    SKIN_edit_swept_law(1, frec, &laws, tolerances, changed, &response);
    EXPECT_FALSE(journal().contains("MODL_law_ui_e_sp_pm")) << "no copy: nothing to edit";
    // give_law writes to the parameters of the last skin made, so it must come after make_skin.
    laws.copies[1] = give_law(1);
    hx::program("MODL_law_ui_e_sp_pm").returns(1);
    SKIN_edit_swept_law(1, frec, &laws, tolerances, changed, &response);
    EXPECT_EQ(changed[1], 1);
    EXPECT_EQ(changed[0], 0);
    // The one call comes from the second edit, and just the element of the edited law, index 1, is
    // marked.
    EXPECT_EQ(journal().count("MODL_law_ui_e_sp_pm"), 1u);
}

}  // namespace
