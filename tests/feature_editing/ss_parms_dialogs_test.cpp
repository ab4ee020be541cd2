// The classic edit-parameters dialogs of the older free-form features: the
// dialog each type code shows, the curve menus' cancel and removal rule,
// the replacements waiting for other features (at most 20), and the
// reversed-curve list they keep.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "feature_editing/edit_feature_sketch.h"
#include "feature_editing/edit_ss_curve_menus.h"
#include "feature_editing/edit_ss_parms_dialogs.h"
#include "feature_editing/ss_reversed_curves.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdisplay/classic_view.h"
#include "hxdisplay/dss_xcb.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/ss_parms.h"
#include "hxmodel/ssextend.h"
#include "hxdialog/uifw.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxsketch/classic_sketch.h"
#include "hxsketch/sket.h"
#include "hxuihelp/rdebug.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Builds one part with three expressions, which surface() uses as tolerances, so every surface
// made here shares the same three expression tags. A typical test queues the user's answers first,
// then calls edit(), then reads response, status and the journal. The answers have to be queued
// beforehand because the dialogs run inside edit().
class SsParmsDialogTest : public HostTest {
protected:
    // The base set-up comes first and the part second, because the three expressions are created
    // through the part.
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("surfaces");
        distance = part->expression("dist", "0.01");
        angle = part->expression("ang", "0.5");
        intersect = part->expression("inter", "0.02");
    }
    // A straight spline parallel to the y axis, with points at y 0, 5 and 10. Since x alone tells
    // two of these curves apart, a test can point between them by choosing an x.
    tag_t curve(double x) {
        const tag_t c = hx::entity::create_curve(part->tag(), ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(c, {{x, 0, 0}, {x, 5, 0}, {x, 10, 0}});
        return c;
    }
    // Curves 10 apart in x, starting at `from`: curves(3) lie at 0, 10 and 20, and curves(2, 1) at
    // 1 and 11. The offset keeps the cross curves from lying on the primary ones.
    std::vector<tag_t> curves(int n, double from = 0) {
        std::vector<tag_t> c;
        for (int i = 0; i < n; ++i) c.push_back(curve(from + 10.0 * i));
        return c;
    }
    // Makes an SS_PARMS feature and attaches a surface record to it. List 0 holds the primary
    // curves and list 1 the cross curves, and each direction list is given the same length as its
    // curve list. The tolerance slots are distance, angle and intersect, in that order; tests that
    // need other meanings overwrite them later.
    tag_t surface(int type, std::vector<tag_t> primary = {}, std::vector<tag_t> cross = {}, int degree = 3) {
        const tag_t f = part->feature(Norvik::SS_PARMSClassId, "Surface");
        hx::studio::Surface s;
        s.type = type;
        s.lists[0].curves = primary;
        s.lists[0].directions.assign(primary.size(), 1);
        s.lists[1].curves = cross;
        s.lists[1].directions.assign(cross.size(), 1);
        s.tolerances[0] = distance;
        s.tolerances[1] = angle;
        s.tolerances[2] = intersect;
        s.degree = degree;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
        // only in a void function. A refused record therefore shows as a failure while the test
        // runs on.
        EXPECT_TRUE(hx::studio::set_surface(f, s));
        return f;
    }
    // The user points at a model point on the screen.
    static void point_at(double x, double y, double z) {
        // The view's number is asked first, since the mapping from model to screen depends on it.
        // A failed ASSERT here leaves this helper but not the calling test, which would then run
        // with no position queued.
        int vseq = 0;
        ASSERT_EQ(dsp599(&vseq), 0);
        const double model[3] = {x, y, z};
        double screen[3];
        ASSERT_EQ(map501(&vseq, model, screen), 0);
        hx::user().position(screen[0], screen[1], screen[2]);
    }
    // An extension of the kind on a new sheet's face: its values and
    // tolerance the expressions given, its defining curve `curve`.
    tag_t extension(int kind, std::vector<tag_t> values, tag_t tolerance, tag_t curve = NULL_TAG) {
        // The sheet has a single face, so faces.at(0) is the face extended. The values fill the
        // expression slots from 0 upwards and the tolerance goes into slot 4, so at most four
        // values may be passed: a fifth would be overwritten by the tolerance.
        const tag_t sheet = part->sheet(1);
        const tag_t f = part->feature(Norvik::SS_PARMSClassId, "Extension", {sheet});
        hx::ssextend::Record r;
        r.kind = kind;
        r.face = hx::entity::find(sheet)->faces.at(0);
        r.curve = curve;
        for (std::size_t i = 0; i < values.size(); ++i) r.exps[i] = values[i];
        r.exps[4] = tolerance;
        EXPECT_TRUE(hx::ssextend::set_extension(f, r));
        return f;
    }
    // Numbers the names v1, v2 and so on, so that several values in one part never share a name
    // within a test.
    tag_t value(const std::string& formula) {
        return part->expression("v" + std::to_string(++expressions_made), formula);
    }
    // The cast is unchecked, so the feature must be one made with the SS_PARMS class, as surface()
    // and extension() do. The extension test expects this word to go from 0 to 1 when an edit is
    // accepted.
    int format_word(tag_t feature) {
        return static_cast<Norvik::SS_PARMS*>(FREC_ask_parms_of_frec(hx::feature::record(feature)))->version;
    }
    // Writes into the fixture's response and status, which are not reset between calls. In a test
    // with several edits, a check therefore belongs directly after the edit it is about.
    void edit(tag_t feature) { edit_ss_parms(hx::feature::record(feature), &response, &status); }
    // Counts the message events since the journal was last cleared whose text contains the given
    // part. A common beginning is enough to match several messages at once.
    int messages(const std::string& text) {
        int n = 0;
        for (const hx::JournalEntry& e : journal().named("message"))
            if (e.args().find(text) != std::string::npos) ++n;
        return n;
    }

    // Optional, so that the part can be built in SetUp after the base fixture, not while the
    // fixture object is constructed.
    std::optional<FixturePart> part;
    tag_t distance = NULL_TAG, angle = NULL_TAG, intersect = NULL_TAG;
    // Both start at -1, a value no test here expects, so an edit that writes neither is noticed.
    int response = -1, status = -1;
    int expressions_made = 0;
};

// All the types are given the same curves and tolerances, so the differences in what is shown come
// from the type code alone. Type 110 shows the distance and intersect tolerances, for example,
// while 130 shows distance and angle.
TEST_F(SsParmsDialogTest, EachTypeCodeShowsItsCueItemsAndButton) {
    struct Case {
        int type;
        const char* cue;
        std::vector<std::string> fields;  // as the dialog shows them
    };
    // Entries in square brackets are buttons, the others are input fields with their present
    // value. The label spacing is part of the expected text: types 140 and 190 have one space in
    // the distance label, the others two.
    const Case cases[] = {
        {110, "Edit Curve Mesh creation parameters",
         {"Distance  Tolerance=0.01", "Intersect Tolerance=0.02", "[Edit Defining Curves]"}},
        {130, "Edit Through Curves creation parameters",
         {"Distance  Tolerance=0.01", "Angle Tolerance=0.5", "[Edit Defining Curves]"}},
        {140, "Edit Converted Surface creation parameters", {"Distance Tolerance=0.01"}},
        {150, "Edit Swept creation parameters",
         {"Distance  Tolerance=0.01", "Angle Tolerance=0.5", "[Replace Defining Curves]"}},
        {190, "Edit Extract Surface creation parameters", {"Distance Tolerance=0.01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Without this, a dialog recorded for an earlier type could satisfy the check for the
        // present one.
        journal().clear();
        const tag_t f = surface(c.type, curves(3), curves(2, 1));
        hx::user().answer(2);
        edit(f);
        // The expected fields are put together in the order title, cue, then the case's items.
        std::vector<std::string> expected{"Edit Parameters", c.cue};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_TRUE(journal().contains_fields("dim_dialog", expected));
        EXPECT_EQ(response, 1);
        EXPECT_EQ(status, 0);
    }
}

// Type 160 has its own internal error text, while 999 is unknown and is told by status 1. The
// journal is not cleared between the two edits, so the final count of zero dialogs covers both.
TEST_F(SsParmsDialogTest, ObsoleteAndUnknownTypesOpenNoDialog) {
    edit(surface(160));
    EXPECT_TRUE(journal().contains("error.internal", "Obsolete Edit Feature type SSCONIC"));
    EXPECT_TRUE(journal().contains("error.internal", "edt_ss_parms"));
    edit(surface(999));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(journal().count("dim_dialog"), 0);
}

TEST_F(SsParmsDialogTest, AValueThatDoesNotEvaluateIsAskedAgainAndChangesNothing) {
    const tag_t f = surface(140);
    // The text "1/" is an incomplete formula. It is typed into the first dialog, and the answer 2
    // ends the second one, which is why two dialogs are counted. The distance expression must
    // still be 0.01 afterwards.
    hx::user().type({"1/"}).answer(2);
    edit(f);
    EXPECT_EQ(journal().count("dim_dialog"), 2);
    double value = 0;
    ASSERT_EQ(EXP_ask_value_of_exp(distance, &value), 0);
    EXPECT_DOUBLE_EQ(value, 0.01);
}

TEST_F(SsParmsDialogTest, ACancelledCurveMenuStoresNothingAndDropsTheWaitingReplacements) {
    const std::vector<tag_t> primary = curves(3), cross = curves(2, 1);
    const tag_t mesh = surface(110, primary, cross);
    surface(110, primary, cross);  // another feature the first primary defines
    // The answer has to be queued before the offer, because the question comes up inside
    // offer_to_other_features. Only the Yes puts the replacement on the waiting list, and the
    // count of 1 confirms that it did before the cancel is tried.
    hx::user().answer(1);  // Yes: apply to the other features
    brevel::ss_edit::offer_to_other_features(primary[0], curve(50), 1);
    ASSERT_EQ(brevel::ss_edit::pending_count(), 1);
    hx::user().answer(2);  // the curve menu cancelled
    // A false result reports that the menu ended without new curves. The waiting replacement has
    // to go as well: left on the list, it would be applied at the end of some later edit.
    EXPECT_FALSE(brevel::ss_edit::edit_mesh_curves(hx::feature::record(mesh)));
    EXPECT_TRUE(brevel::ss_edit::pending_empty());
    EXPECT_EQ(journal().count("set_ssmesh_curves"), 0);
}

TEST_F(SsParmsDialogTest, TheTwentyFirstReplacementIsRefusedAndTheFirstTwentyAreApplied) {
    // The old curves lie at x 0 to 200 and the new ones at 500 to 700, so no tag or position is
    // shared. The index i pairs an old curve with its replacement in both the offers and the final
    // comparison.
    const std::vector<tag_t> replaced = curves(21), added = curves(21, 500);
    const tag_t other = surface(110, replaced, curves(2, 1));
    // Each offer is answered Yes, so it is the limit and not the user that stops the last one.
    // Offers 0 to 19 fill the list, and offer 20 produces the message and leaves the count at 20.
    for (int i = 0; i < 21; ++i) {
        hx::user().answer(1);
        brevel::ss_edit::offer_to_other_features(replaced[static_cast<std::size_t>(i)],
                                                 added[static_cast<std::size_t>(i)], 1);
    }
    EXPECT_EQ(messages("Not enough allocation memory"), 1);
    ASSERT_EQ(brevel::ss_edit::pending_count(), 20);
    // The edit of any feature applies them at its end.
    hx::user().answer(2);
    edit(surface(140));
    EXPECT_TRUE(brevel::ss_edit::pending_empty());
    // Read after the edit, so it shows the list with the replacements applied. Its length stays
    // 21, because a replacement puts the new curve in the old one's place; the loop checks this
    // position by position.
    const std::vector<tag_t>& now = hx::studio::surface_of(other)->lists[0].curves;
    ASSERT_EQ(now.size(), 21u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(now[static_cast<std::size_t>(i)], added[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(now[20], replaced[20]) << "the refused one stays";
}

TEST_F(SsParmsDialogTest, AnAddBeyondAHundredCurvesInOneDirectionIsRefused) {
    // The primary direction starts with exactly 100 curves, at x 0 to 990, so a single added curve
    // would make 101.
    const tag_t f = surface(110, curves(100), curves(2, 1));
    // At x 15 the new curve lies between the second primary curve (x 10) and the third (x 20),
    // which are the two pointed at below. The place is thus a proper one, and the refusal comes
    // from the number of curves.
    const tag_t added = curve(15);
    hx::user().press("Edit Defining Curves").choose("Add Curve").select({added});
    point_at(10, 0, 0);  // between the second primary curve
    point_at(20, 0, 0);  // and the third
    hx::user().answer(2).answer(2);  // the reselect cancels the menu; then the dialog
    edit(f);
    EXPECT_EQ(messages("Error-RESELECT Curves"), 1);
    EXPECT_EQ(journal().count("set_ssmesh_curves"), 0);
    // The refused curve must not remain in the record: the list still has its 100 entries and no
    // store call was made.
    EXPECT_EQ(hx::studio::surface_of(f)->lists[0].curves.size(), 100u);
}

TEST_F(SsParmsDialogTest, ARemovalNeedsAtLeastTheDegreePlusTwoCurves) {
    struct Case {
        int curves;
        bool refused;
    };
    // With degree 3 the smallest count that allows a removal is 3 + 2 = 5. Four curves are
    // refused, and five are let through to the pick. The two cases lie on either side of the
    // limit.
    for (const Case c : {Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.curves);
        journal().clear();
        const tag_t f = surface(130, curves(c.curves), {}, 3);
        // Refused: the menu comes again and is cancelled; offered: the
        // removal's pick is cancelled. Then the parameter dialog is.
        hx::user().press("Edit Defining Curves").choose("Remove Curve").answer(2).answer(2);
        edit(f);
        EXPECT_EQ(messages("Number of curves must be greater than the degree"), c.refused ? 1 : 0);
        // Neither case stores curves: one is refused by the rule, the other has its pick
        // cancelled.
        EXPECT_EQ(journal().count("set_sscfit_curves"), 0);
    }
}

TEST_F(SsParmsDialogTest, AnOffsetOfZeroIsRefusedAndTheDialogShownAgain) {
    const tag_t f = surface(200);
    // The record is copied, changed and set back. For type 200, slot 0 holds the offset and slot 1
    // its tolerance, so the shared distance and angle expressions are replaced by two of its own.
    hx::studio::Surface s = *hx::studio::surface_of(f);
    s.tolerances[0] = part->expression("offset", "5");
    s.tolerances[1] = part->expression("offset_tol", "0.01");
    ASSERT_TRUE(hx::studio::set_surface(f, s));
    // Each type() fills one showing of the dialog. The offsets 0 and 1e-11 both count as zero and
    // bring it back, while 1e-9 is accepted. That makes two messages, three dialogs and a stored
    // offset of 1e-9.
    hx::user()
        .choose("Edit Creation Parameters")
        .type({"0", "0.01"})
        .type({"1e-11", "0.01"})
        .type({"1e-9", "0.01"})
        .answer(3);  // the menu's OK
    edit(f);
    EXPECT_EQ(messages("Offset distance must be non-zero"), 2);
    EXPECT_EQ(journal().count("dim_dialog"), 3);
    double offset = 0;
    // Evaluates the expression tag put into the record before the edit, so this also shows that
    // the offset is changed in place and not moved to a new expression.
    ASSERT_EQ(EXP_ask_value_of_exp(s.tolerances[0], &offset), 0);
    EXPECT_DOUBLE_EQ(offset, 1e-9);
    EXPECT_EQ(response, 3);
}

TEST_F(SsParmsDialogTest, ChangeFaceTakesAnOlderFaceWithAReference) {
    // The order of creation is what this test depends on: the base comes before the edited
    // surface, and the newer sheet after it. Making the newer sheet any earlier would turn its
    // face into an acceptable choice.
    const tag_t base = part->sheet(2);
    part->feature(Norvik::BREP_PARMSClassId, "Base", {base});
    const tag_t f = surface(200);
    hx::studio::Surface s = *hx::studio::surface_of(f);
    const hx::entity::Entity* body = hx::entity::find(base);
    // The surface refers to its face through a reference taken from the face's kernel entity, not
    // through the face tag. It starts on face 0, so that the later choice of face 1 is a visible
    // change.
    s.face_ref = FREF_ask_fref_of_face(hx::entity::find(body->faces[0])->kernel);
    ASSERT_TRUE(hx::studio::set_surface(f, s));
    const tag_t newer = part->sheet(1);
    part->feature(Norvik::BREP_PARMSClassId, "Newer", {newer});
    hx::user()
        .choose("Change Face")
        .select({hx::entity::find(newer)->faces[0]})
        .choose("Change Face")
        .select({body->faces[1]})
        .answer(3);
    edit(f);
    EXPECT_EQ(messages("The object was created after the one being edited"), 1);
    EXPECT_EQ(hx::studio::surface_of(f)->face_ref, FREF_ask_fref_of_face(hx::entity::find(body->faces[1])->kernel));
    // Two faces were picked but only the accepted one logs the feature for update.
    EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), 1);
}

// Extension values are checked in the extension dialog's order before the edit ends;
// a refused value shows its message and the dialog again (then cancelled).
TEST_F(SsParmsDialogTest, ExtensionValuesAreCheckedBeforeTheEditEnds) {
    // A null refusal means that the values are accepted. The last typed text is the tolerance, and
    // those before it are the values in the order of the dialog's fields.
    struct Case {
        int kind;
        std::vector<std::string> typed;  // the values, then the tolerance
        const char* refusal;
    };
    // The limits apply to the size of a percentage and not its sign: for kind 3, -0.005 is refused
    // but -0.5 passes. Kind 1 takes a negative length of -0.001, and kind 5 an angle of 0. The
    // tolerance is checked too, as 1e-7 in kind 6 shows.
    const Case cases[] = {
        {7, {"0.0005", "0.01"}, "Reenter length - minimum is .001"},
        {1, {"-0.001", "0.01"}, nullptr},
        {5, {"1", "0", "0.01"}, nullptr},  // any angle
        {6, {"1", "1e-7"}, "Tolerance is too small"},
        {2, {"0.005", "0.01"}, "Reenter percentage - minimum is .01"},
        {3, {"1", "-0.005", "0.01"}, "Reenter percentage - minimum is .01"},
        {3, {"-0.5", "0.5", "0.01"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<tag_t> values;
        // One expression is made for each typed text except the last. For {"1", "0", "0.01"} that
        // is two values, and the tolerance is created separately in the next line.
        for (std::size_t i = 0; i + 1 < c.typed.size(); ++i) values.push_back(value("1"));
        const tag_t f = extension(c.kind, values, value("0.01"), c.kind == 5 ? curve(3) : NULL_TAG);
        // Cleared after the feature is built, so that events from its creation are not counted as
        // part of the edit.
        journal().clear();
        hx::user().type(c.typed);
        // A refused value brings the dialog back, which then needs an answer of its own. An
        // accepted one ends the edit, and an extra answer would be left unused.
        if (c.refusal != nullptr) hx::user().answer(2);
        edit(f);
        EXPECT_EQ(messages(c.refusal ? c.refusal : "Reenter"), c.refusal ? 1 : 0);
        EXPECT_EQ(response, c.refusal ? 2 : 3);
        // The format word and the update log must agree with the outcome: a refused edit leaves
        // the word at 0 and logs nothing, an accepted one sets it to 1 and logs the feature once.
        EXPECT_EQ(format_word(f), c.refusal ? 0 : 1);
        EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), c.refusal ? 0u : 1u);
    }
}

TEST_F(SsParmsDialogTest, APercentageStillAConstantIsShownAndKeptInPercent) {
    tag_t constant = NULL_TAG;
    // A true constant of 0.25 and not a named expression, because the conversion checked here
    // applies to constants. The tolerance is an ordinary expression and is shown unchanged as
    // 0.01.
    ASSERT_EQ(EXP_create_const(part->tag(), "0.25", &constant), 0);
    const tag_t f = extension(2, {constant}, value("0.01"));
    hx::user().answer(2);
    edit(f);
    EXPECT_TRUE(journal().contains_fields(
        "dim_dialog", {"Edit Parameters", "Edit tangential percentage extension", "Percent=25", "Tolerance=0.01"}));
    // The same tag now names an expression that is no longer a constant, with the value 0.25 * 100
    // = 25. The conversion stays although the dialog was ended with the answer 2, so opening the
    // dialog again must not multiply a second time.
    EXPECT_FALSE(EXP_is_const_exp(constant));
    double percent = 0;
    ASSERT_EQ(EXP_ask_value_of_exp(constant, &percent), 0);
    EXPECT_DOUBLE_EQ(percent, 25);
}

TEST_F(SsParmsDialogTest, AnEnlargeIsEditedByItsCommandAndKindsBeyondAreRefused) {
    const tag_t sheet = part->sheet(1);
    const tag_t enlarge = part->feature(Norvik::SS_PARMSClassId, "Extension", {sheet});
    hx::ssextend::Record r;
    r.face = hx::entity::find(sheet)->faces.at(0);
    ASSERT_TRUE(hx::ssextend::set_enlarge(enlarge, r));
    // Sets what the Enlarge command gives back when the edit starts it. With -2 the edit is
    // expected to answer 3 with status 0, and no parameter dialog is shown.
    hx::script_command("Norvik::ModlSurfaceUI::Enlarge", -2);
    edit(enlarge);
    EXPECT_EQ(journal().count("dim_dialog"), 0);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "Norvik::ModlSurfaceUI::Enlarge"));
}

// The normal kind's button picks its defining curve anew: the pick stays
// lit over the next dialog and is kept as the record's first reference.
TEST_F(SsParmsDialogTest, ANewDefiningCurveIsKeptAsTheFirstReference) {
    // The curves lie at x 0 and x 30 and have different tags, so the record shows clearly which
    // one it refers to.
    const tag_t old_curve = curve(0), new_curve = curve(30);
    const tag_t f = extension(4, {value("2")}, value("0.01"), old_curve);
    // Pressing the button ends the first dialog, the curve is picked, and the values are typed
    // into the dialog that follows. The edit is complete only after that second dialog.
    hx::user().press("Replace Defining Curve").select({new_curve}).type({"2", "0.01"});
    edit(f);
    SSEXTEND_data_s data{};
    ASSERT_EQ(get_ssextend_data(hx::feature::record(f), &data), 0);
    EXPECT_EQ(data.curve, new_curve);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), 1u);
    // A cancelled pick ends the edit: nothing kept.
    hx::user().press("Replace Defining Curve").answer(2);
    edit(f);
    EXPECT_EQ(response, 2);
    ASSERT_EQ(get_ssextend_data(hx::feature::record(f), &data), 0);
    // The second edit starts from the curve kept by the first, so a cancelled pick must leave
    // new_curve and not go back to old_curve.
    EXPECT_EQ(data.curve, new_curve);
}

TEST_F(SsParmsDialogTest, SweptSingleCurvesArePickedAnewOrSaidMissing) {
    // One primary and one cross curve, with no spine, orientation or scaling curve set. Each of
    // the three menu choices therefore has nothing to replace and gives its message, after which
    // the menu is shown again.
    const tag_t f = surface(150, curves(1), curves(1, 1));
    hx::user()
        .press("Replace Defining Curves")
        .choose("Replace Spine")
        .choose("Replace Orientation Curve")
        .choose("Replace Scaling Curve")
        .answer(3)   // the menu's OK: nothing changed
        .answer(2);  // the parameter dialog
    edit(f);
    for (const char* text : {"No spine curve used in creation", "No orientation curve used in creation",
                             "No scale curve used in creation"})
        EXPECT_EQ(messages(text), 1) << text;
    EXPECT_EQ(journal().count("set_sssweep_curves"), 0u);

    hx::studio::Surface s = *hx::studio::surface_of(f);
    // Only the spine is added to the record, so that Replace Spine now leads to a pick.
    s.spine = curve(40);
    ASSERT_TRUE(hx::studio::set_surface(f, s));
    const tag_t new_spine = curve(60);
    // The new spine is kept by the menu's OK, the answer 3. The answer 2 that follows ends the
    // parameter dialog and does not take the replacement back.
    hx::user().press("Replace Defining Curves").choose("Replace Spine").select({new_spine}).answer(3).answer(2);
    edit(f);
    EXPECT_EQ(hx::studio::surface_of(f)->spine, new_spine);
    // The journal still holds the first edit, which stored nothing, so a count of 1 belongs to
    // this replacement.
    EXPECT_EQ(journal().count("set_sssweep_curves"), 1u);
    EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), 1u);
}

// The automated-test record of a changed base face is written only at a
// checking level above 0 with the host's flag set.
TEST_F(SsParmsDialogTest, ChangeFaceRecordOnlyAtACheckingLevelWithTheFlag) {
    struct Case {
        int level;
        int flag;
        bool written;
    };
    // The two switches are tried one at a time and then together, which shows that neither is
    // enough alone. Every round builds a base and surface of its own, so that face 1 is a real
    // change each time.
    for (const Case& c : {Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.flag));
        const tag_t base = part->sheet(2);
        part->feature(Norvik::BREP_PARMSClassId, "Base", {base});
        const tag_t f = surface(200);
        hx::studio::Surface s = *hx::studio::surface_of(f);
        const hx::entity::Entity* body = hx::entity::find(base);
        s.face_ref = FREF_ask_fref_of_face(hx::entity::find(body->faces[0])->kernel);
        ASSERT_TRUE(hx::studio::set_surface(f, s));
        journal().clear();
        MACH__checking_level = c.level;
        hx::set_debug_flag("AT_write_auto_test", c.flag);
        hx::user().choose("Change Face").select({body->faces[1]}).answer(3);
        edit(f);
        // The level is a global, so it is put back to 0 right after the edit and before the
        // checks. Left raised, it would change what later tests write.
        MACH__checking_level = 0;
        EXPECT_EQ(journal().contains("syslog", "FREE_FORM_CHANGE_BASE_FACE"), c.written);
        EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), 1u) << "the face is replaced either way";
    }
}

// Edit Sketch of a feature's sketches (a kernel list of them).
class EditFeatureSketchTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("sketched");
    }
    // The kernel lists are released before the base fixture is taken down, while the host that
    // holds them is still set up.
    void TearDown() override {
        for (tag_t list : lists) KI_delist(list);
        HostTest::TearDown();
    }
    // A sketch of the part; its type (1 solved by constraints, 0 older) is
    // what the test programs SKET_ask_sketch_type to answer.
    tag_t sketch(const std::string& name) {
        // An object becomes a sketch to the host by being declared with a name. Two sketches in
        // one test should have different names, as the tests here take care to do.
        const tag_t s = hx::entity::create_object(part->tag(), 134, 0);
        hx::sketch::declare(s, name);
        return s;
    }
    // The fixture keeps the list and releases it in TearDown, so a test must not delete it. With
    // no sketches given, the result is a real but empty list, not a null tag.
    tag_t list_of(std::initializer_list<tag_t> sketches) {
        tag_t list = NULL_TAG;
        KI_crlist(KI_LIST_TYPE_ENTITIES, &list);
        for (tag_t s : sketches) KI_ptinli(list, s);
        lists.push_back(list);
        return list;
    }
    int messages(const std::string& text) {
        int n = 0;
        for (const hx::JournalEntry& e : journal().named("message"))
            if (e.args().find(text) != std::string::npos) ++n;
        return n;
    }
    int edit(tag_t list) {
        int response = -1;
        edit_feature_sketch(list, &response);
        return response;
    }

    std::optional<FixturePart> part;
    std::vector<tag_t> lists;
};

// Both messages begin with "Selected sketch", which lets a test check for that beginning to show
// that neither was given.
constexpr const char* kNotAssociated = "Selected sketch not associated with target feature.";
constexpr const char* kOldSketcher = "Selected sketch is not editable with QJOV_OLD_SKETCH enabled.";

TEST_F(EditFeatureSketchTest, OneSketchGoesToTheEditorOfItsType) {
    struct Case {
        const char* what;
        int type;
        bool demo;
        int answer;  // the user's in the editor; 0 none
        int response;
        const char* message;
        const char* editor;  // the event of the editor shown, null none
    };
    // Type 1 needs demo mode to open its dialog, and outside it gives a message and answers 1. An
    // older sketch goes to the classic editor in either mode. The dimension dialog's answers are
    // turned into the MT response codes, while the classic editor's come back as they are.
    const Case cases[] = {
        {"type 1 outside demo mode", 1, false, 0, 1, kOldSketcher, nullptr},
        {"type 1, the dialog's OK", 1, true, 1, MT_OK_RESPONSE, nullptr, "sketch.dimension_dialog"},
        {"type 1, the dialog's Cancel", 1, true, 3, MT_CANCEL_RESPONSE, nullptr, "sketch.dimension_dialog"},
        {"an older sketch, OK", 0, true, 3, 3, nullptr, "sketch.classic_edit"},
        {"an older sketch outside demo mode", 0, false, 2, 2, nullptr, "sketch.classic_edit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // The difference of the two addresses is the case's index, giving the names S0 to S4. It
        // depends on c being a reference into the array; a copy would break it.
        const tag_t s = sketch(std::string("S") + std::to_string(&c - cases));
        hx::program("SKET_ask_sketch_type").returns(c.type);
        hx::program("SKET_is_sketch_in_demo").returns(c.demo ? 1 : 0);
        // No answer is queued for the case in which no editor opens, since nothing would use it
        // up.
        if (c.answer != 0) hx::user().answer(c.answer);
        EXPECT_EQ(edit(list_of({s})), c.response);
        EXPECT_EQ(messages(c.message ? c.message : "Selected sketch"), c.message ? 1 : 0);
        // Both editors are checked in every case, so opening the wrong one fails as well as
        // opening none.
        for (const char* editor : {"sketch.dimension_dialog", "sketch.classic_edit"})
            EXPECT_EQ(journal().count(editor), c.editor && std::string(c.editor) == editor ? 1u : 0u) << editor;
        // Whatever path was taken, no sketch may remain current and no view callback registered.
        EXPECT_EQ(tolcom.current_sketch, 0u);
        EXPECT_EQ(hx::display_callbacks::registered(DSS_XCB_VIEW_CHANGE), 0);
    }
}

TEST_F(EditFeatureSketchTest, NoSketchSaysSoAndAnswersBack) {
    // An empty list gives the same message as a sketch foreign to the feature, and the response 1.
    EXPECT_EQ(edit(list_of({})), 1);
    EXPECT_EQ(messages(kNotAssociated), 1);
}

// The view-change callback is registered while the dimension dialog shows,
// and removed also when the dialog raises a host error, which passes on.
TEST_F(EditFeatureSketchTest, TheViewCallbackLastsAsLongAsTheDimensionDialog) {
    const tag_t s = sketch("S1");
    hx::program("SKET_ask_sketch_type").returns(1);
    // The inspection runs while the dialog is up, the one moment at which the registration can be
    // seen. The check after the edit then shows that it has been removed.
    hx::user().inspect([] { EXPECT_EQ(hx::display_callbacks::registered(DSS_XCB_VIEW_CHANGE), 1); }).answer(1);
    EXPECT_EQ(edit(list_of({s})), MT_OK_RESPONSE);
    EXPECT_EQ(hx::display_callbacks::registered(DSS_XCB_VIEW_CHANGE), 0);

    hx::program("SKET_UI_edit_dim_create_dialog").throws(4711);
    // A catch block and not EXPECT_THROW, because the exception's code and its list of locations
    // are looked at too. The location text includes a number, so it has to be kept in step with
    // the function that records it.
    try {
        edit(list_of({s}));
        ADD_FAILURE() << "the dialog's host error was swallowed";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 4711);
        EXPECT_NE(e.askLocations().find("edt_sweep_sketch:154"), std::string::npos) << e.askLocations();
    }
    EXPECT_EQ(hx::display_callbacks::registered(DSS_XCB_VIEW_CHANGE), 0);

    // A callback the display refuses: the error is shown and no dialog.
    hx::clear_program("SKET_UI_edit_dim_create_dialog");
    // The programmed error of the dialog is cleared first; otherwise a dialog opened by mistake
    // would throw and hide what is tested here. The refusal applies to the next registration
    // alone.
    hx::program_next("DSS_XCB_register_callback").returns(DSS_XCB_ERR_BAD_INPUT);
    journal().clear();
    EXPECT_EQ(edit(list_of({s})), 1);
    EXPECT_TRUE(journal().contains_fields("error.print", {std::to_string(DSS_XCB_ERR_BAD_INPUT)}));
    EXPECT_EQ(journal().count("SKET_UI_edit_dim_create_dialog"), 0u);
}

// The classic sketcher edits until its menu ends without an edit, and puts
// back what it moved: the view the user had, the positioning coordinate
// system, the sketch's dimensions and its current sketch (also when its
// menu raises a host error).
TEST_F(EditFeatureSketchTest, TheClassicSketcherPutsBackWhatItMoved) {
    const tag_t s = sketch("S1");
    hx::program("DSS_VIEW_ask_active_vseq_of_tag").returns(0);  // the sketch's view replaced the user's
    // The answers 5, 5 and 1 give two rounds that edit and a third that ends, hence three
    // classic_edit events. The inspection checks that the sketch is the current one while its menu
    // is up.
    hx::user().inspect([s] { EXPECT_EQ(tolcom.current_sketch, s); }).answer(5).answer(5).answer(1);
    EXPECT_EQ(edit(list_of({s})), 1);
    EXPECT_EQ(journal().count("sketch.classic_edit"), 3u);
    // The positioning system is moved before the selection and again after the view is put back,
    // and the dimensions follow last. Moving one of these steps breaks the expected order.
    EXPECT_TRUE(journal().has_subsequence({"move_positioning_wcs", "sktsel", "skt101", "ui_get_sketch_linked_face",
                                           "BASE_replace_view", "move_positioning_wcs",
                                           "SKET_activate_dims_of_sketch"}));
    EXPECT_TRUE(journal().contains("move_positioning_wcs", "1, ptr, ptr"));
    EXPECT_TRUE(journal().contains("move_positioning_wcs", "3, ptr, ptr"));
    EXPECT_TRUE(journal().contains("SKET_activate_dims_of_sketch", std::to_string(s) + ", 0, 0"));
    EXPECT_EQ(tolcom.current_sketch, 0u);

    journal().clear();
    hx::program("skt101").throws(4711);
    // The error must reach the caller, but only after the clean-up. The current sketch is cleared,
    // and the positioning system and the dimensions are restored as after a normal end.
    EXPECT_THROW(edit(list_of({s})), Norvik::Error::Exception);
    EXPECT_EQ(tolcom.current_sketch, 0u);
    EXPECT_TRUE(journal().has_subsequence({"skt101", "move_positioning_wcs", "SKET_activate_dims_of_sketch"}));
}

// A sketch of the feature that the host's edit update is editing goes to
// that feature's edit-parameters menu instead of the classic sketcher.
TEST_F(EditFeatureSketchTest, TheSketchOfTheFeatureBeingUpdatedGoesToItsMenu) {
    const tag_t s = sketch("S1");
    const tag_t feature = part->feature(Norvik::SKETCH_PARMSClassId, "Sketch");
    // Both questions are answered with the same feature: the one that owns the sketch and the one
    // under update. That match sends the edit to the feature's menu.
    hx::program("MODL_ask_feature_of_rm_entity").returns(feature);
    hx::program("CM_update_ask_edu_frec").returns(feature);
    hx::user().answer(2);
    EXPECT_EQ(edit(list_of({s})), 2);
    EXPECT_TRUE(journal().contains("cue", "Select dimension or choose dialog"));
    // Neither the classic menu nor its selection step may run, since the sketch was sent elsewhere
    // before them.
    EXPECT_EQ(journal().count("skt101"), 0u);
    EXPECT_EQ(journal().count("sktsel"), 0u);
}

// Several sketches: the user picks one after the other; a pick outside the
// list is refused, Back ends only when nothing was picked, Cancel always.
TEST_F(EditFeatureSketchTest, SeveralSketchesArePickedUntilBackOrCancel) {
    // The third sketch is a valid one in the same part but is left out of the list, so it is
    // refused for its membership and not for its kind.
    const tag_t a = sketch("A"), b = sketch("B"), stranger = sketch("C");
    hx::program("SKET_ask_sketch_type").returns(1);
    const tag_t list = list_of({a, b});
    hx::user()
        .select({stranger})  // not the feature's
        .select({a})
        .answer(2)  // the dimension dialog's Back: the pick is offered again
        .select({b})
        .answer(1)   // the dialog's OK
        .answer(1);  // Back with nothing picked: done
    EXPECT_EQ(edit(list), 1);
    EXPECT_EQ(messages(kNotAssociated), 1);
    EXPECT_EQ(journal().count("sketch.dimension_dialog"), 2u);
    // Four picks were offered: the foreign sketch, A, B and the final Back. The dimension dialog
    // opened for A and B alone, which gives two.
    EXPECT_EQ(journal().count("tol851"), 4u);

    // Outside demo mode a type-1 pick answers Back and the pick comes again.
    journal().clear();
    hx::program("SKET_is_sketch_in_demo").returns(0);
    // The refused sketch does not end the edit. The pick is offered a second time and the answer 2
    // cancels it, so two picks are counted and the response is 2.
    hx::user().select({a}).answer(2);
    EXPECT_EQ(edit(list), 2);
    EXPECT_EQ(messages(kOldSketcher), 1);
    EXPECT_EQ(journal().count("tol851"), 2u);
}

// The entry holds the curve, its sense and, for a replacement, the curve it takes the place of.
// The list keeps reversed curves alone, so a forward curve is known by its absence.
TEST(SsReversedCurves, EachModeKeepsTheCountEqualToTheTags) {
    struct Case {
        const char* what;
        std::vector<tag_t> before;
        int mode;
        SS_reversed_entry_s entry;
        std::vector<tag_t> after;
    };
    // A replacement takes the old curve out and adds the new one at the end if it is reversed.
    // With {7, 8} and entry {5, -1, 7}, 7 goes and 5 is added, giving {8, 5}; with sense 1 only
    // {8} is left.
    const Case cases[] = {
        {"a reversed curve added", {7}, SS_REVERSED_ADD, {8, -1, 0}, {7, 8}},
        {"a forward curve added", {7}, SS_REVERSED_ADD, {8, 1, 0}, {7}},
        {"a sense of 0 counts as reversed", {}, SS_REVERSED_ADD, {8, 0, 0}, {8}},
        {"a removed curve taken out", {7, 8, 9}, SS_REVERSED_REMOVE, {8, 1, 0}, {7, 9}},
        {"removing an absent curve", {7}, SS_REVERSED_REMOVE, {8, 1, 0}, {7}},
        {"replaced by a forward curve", {7, 8}, SS_REVERSED_REPLACE, {5, 1, 7}, {8}},
        {"replaced by a reversed curve", {7, 8}, SS_REVERSED_REPLACE, {5, -1, 7}, {8, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<tag_t> list = c.before;
        // The function writes into the caller's array, so there must be room for one more tag than
        // the list holds. The count is passed separately and excludes that spare place.
        list.resize(c.before.size() + 1);
        int count = static_cast<int>(c.before.size());
        ss_reversed_crv(c.mode, &count, list.data(), &c.entry);
        ASSERT_EQ(count, static_cast<int>(c.after.size()));
        // Only the first `count` tags are compared, as what lies behind them is no longer part of
        // the list.
        EXPECT_EQ(std::vector<tag_t>(list.begin(), list.begin() + count), c.after);
        for (tag_t t : c.after) EXPECT_EQ(ss_crv_dir(count, list.data(), t), -1);
    }
    const tag_t none[1] = {0};
    // A curve not found is forward, so an empty list gives 1. The array has one element because an
    // array of length zero is not allowed.
    EXPECT_EQ(ss_crv_dir(0, none, 3), 1);
}

}  // namespace
