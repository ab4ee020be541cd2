// Through Curves from the classic menu: the V degree the strings force, the
// Spline Points alignment, the refusal of end constraints with Match
// String, and a failed commit that keeps the command's mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "earlier_release/surfaces/skin_cre_commands.h"
#include "earlier_release/surfaces/skin_cre_tables.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeaturebuilders/builder.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "surfaces_from_curves/skin_fixture.h"

namespace {

// Reads the dialog that is open at the moment, so it is called from within inspect(). A label that
// is not found gives a default ItemView instead of an invalid access.
hx::dialog::ItemView item(const std::string& label) {
    // A named local keeps the items alive while the iterators are used, even if current() returns
    // a temporary.
    const auto items = hx::dialog::current().items;
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const hx::dialog::ItemView& i) { return i.label == label; });
    return found != items.end() ? *found : hx::dialog::ItemView{};
}

// For items addressed by position. A position outside the dialog makes at() throw, and so does a
// negative one, since the cast turns it into a huge index.
hx::dialog::ItemView item_at(int position) { return hx::dialog::current().items.at(static_cast<std::size_t>(position)); }

class SkinThruMenuTest : public SkinTest {
protected:
    void pick_strings(int count) {
        // Each curve is selected as a string of its own, and the closing answer ends the step for
        // any count. pick_strings(2) picks curves[0] and curves[1], then answers 3.
        for (int i = 0; i < count; ++i) hx::user().select({curves[static_cast<std::size_t>(i)]});
        hx::user().answer(3);
    }
};

// The expected degree is one less than the number of strings, up to 3: 2 strings give 1, 3 give 2,
// 4 give 3, and 6 still give 3.
TEST_F(SkinThruMenuTest, FewStringsForceTheVDegree) {
    const struct {
        int strings;
        const char* shown;
    } cases[] = {{2, "1"}, {3, "2"}, {4, "3"}, {6, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strings);
        pick_strings(c.strings);
        std::string shown;
        // The value is copied out while the dialog is open, because it can no longer be read once
        // the command has returned.
        hx::user().inspect([&] { shown = item("V Degree").value; }).press("Cancel");
        SKIN_create_thru_menu();
        EXPECT_EQ(shown, c.shown);
        // Cancel must leave neither an undo mark nor a builder, otherwise the next case would
        // start with leftovers.
        EXPECT_TRUE(hx::undo::marks().empty());
        EXPECT_EQ(hx::builders::live_count(), 0u);
    }
}

TEST_F(SkinThruMenuTest, SplinePointsTurnsSimpleToleranceAndConstraintsOff) {
    // The starting values differ from the expected ones, so each check proves a change: patch goes
    // from 11 to 1, fit from 2 to 1 and the constraints from {1, 2} to {0, 0}.
    int patch = 11, alignment = 1, fit = 2, closed = 0, degree = 3, direction = 0, unused = 0, response = 0;
    double tolerances[3] = {0.01, 0.5, 0.02};
    char texts[3][SKIN_TEXT_SIZE] = {"0.01", "0.5", "0.02"};
    char* const pointers[3] = {texts[0], texts[1], texts[2]};
    int constraints[2] = {1, 2};
    bool off = false;
    hx::user()
        .choose("Alignment", {"Spline Points"})
        .inspect([&] {
            // Runs between the choice and OK, so it shows that the items are switched off as soon
            // as the alignment changes, not only when the dialog is accepted.
            off = !item("Tolerance").sensitive && !item_at(9).sensitive && !item_at(11).sensitive &&
                  !item("Simple").sensitive;
        })
        .press("OK");
    SKIN_ask_thru_curve_data(&patch, &alignment, &fit, &closed, &degree, tolerances, pointers, constraints,
                             &direction, &unused, &response);
    EXPECT_TRUE(off) << "Tolerance, the constraints and Simple stay sensitive";
    EXPECT_EQ(response, 3);
    EXPECT_EQ(alignment, SKIN_ALIGN_SPLINE_POINTS);
    EXPECT_EQ(patch, 1) << "Simple is off";
    EXPECT_EQ(constraints[0], 0);
    EXPECT_EQ(constraints[1], 0);
    EXPECT_EQ(fit, 1);
    EXPECT_DOUBLE_EQ(tolerances[0], 0.01) << "the tolerance given is kept for later";
}

TEST_F(SkinThruMenuTest, ToleranceAndDegreeRefusalsShowTheDialogAgain) {
    const struct {
        const char* what;
        const char* typed;
        int degree;
        const char* message;  // status or message box
    } cases[] = {
        {"no expression", "1+", 1, "Invalid expression in tolerance, reset to default"},
        {"too small for Arclength", "1e-9", 1, "Invalid tolerance"},
        {"degree not below the strings", "0.01", 2, "Invalid degree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // Two strings allow degree 1 only. The typed degree 2 is therefore refused, while the two
        // tolerance cases use 1 and fail on the tolerance alone.
        pick_strings(2);
        hx::user().choose("Patch Type", {"Multiple"}).choose("Alignment", {"Arclength"});
        hx::user().set("Tolerance", c.typed).set("V Degree", std::to_string(c.degree)).press("OK");
        // Only the degree refusal opens a message box that has to be answered. For the others an
        // extra answer would be taken by the dialog shown again.
        if (std::string(c.message) == "Invalid degree") hx::user().answer(1);
        hx::user().press("Cancel");
        SKIN_create_thru_menu();
        EXPECT_TRUE(journal().contains("status", c.message) || journal().contains("message", c.message));
        // Two dialogs mean the refused one and its repeat, which Cancel then ends before any
        // commit.
        EXPECT_EQ(journal().count("mtDialogExtended"), 2u);
        EXPECT_FALSE(journal().contains("JA_FEATURE_BUILDER_commit_feature"));
    }
}

TEST_F(SkinThruMenuTest, MatchStringRefusesEndConstraints) {
    pick_strings(2);
    // The answer closes the message box. The refusal comes before the constraint faces are asked
    // for, so no face selection is queued.
    hx::user().choose("Patch Type", {"Match String"}).choose(9, {"Tangency"}).press("OK").answer(1);
    hx::user().press("Cancel");
    SKIN_create_thru_menu();
    EXPECT_TRUE(journal().contains("message", "Constraint not allowed for match string patch type"));
    EXPECT_FALSE(journal().contains("CMP_select_face_collector_dialog"));
    EXPECT_EQ(journal().count("mtDialogExtended"), 2u) << "the parameters are asked again";
}

// The command goes round three times: strings whose commit fails, strings that succeed, and a
// strings step left with answer 1. Two marks are set for these three rounds, since the failed
// round's mark is used again by the second. One mark remains at the end, for the surface created.
TEST_F(SkinThruMenuTest, AFailedCommitIsReportedAndItsMarkServesTheNextSurface) {
    hx::program_next("JA_FEATURE_BUILDER_commit_feature").returns(JA_BUILDER_ERR_BAD_ARGUMENT);
    pick_strings(2);
    hx::user().press("OK");
    pick_strings(2);
    hx::user().press("OK").answer(1);
    SKIN_create_thru_menu();
    EXPECT_TRUE(journal().contains("cmerr", std::to_string(JA_BUILDER_ERR_BAD_ARGUMENT)));
    EXPECT_EQ(journal().count("CMERR_set_undo_mark"), 2u);
    ASSERT_EQ(hx::undo::marks().size(), 1u);
    EXPECT_EQ(hx::undo::marks().front().name, "Through Curves");
    EXPECT_TRUE(journal().contains("status", "Sheet Body Created"));
}

}  // namespace
