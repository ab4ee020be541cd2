// Transformation dialogs driven as the user does: which host call each
// dialog and mode makes, the pivot step of the axis-to-axis dialog, the
// starting displacement and the preselection of an edit.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "form_features/trans_ui.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_direction.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Position of the step item in the dialogs read here: its value is the current step counted from
// "0", entry_sensitive holds a flag per step, and objects is what the current step has selected.
constexpr int kStepsItem = 0;

// The two axes cross at the origin in both axis tests. Whether a test sees them as meeting or skew
// is decided by what it programs h632 to return, not by this geometry.
class TransDialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("region");
        from_point = hx::entity::create_point(part, {0, 0, 0});
        to_point = hx::entity::create_point(part, {5, 0, 0});
        const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
        z_axis = DAXIS_create_doubles(part, 0, origin, z);
        x_axis = DAXIS_create_doubles(part, 0, origin, x);
    }

    tag_t part = NULL_TAG, from_point = NULL_TAG, to_point = NULL_TAG, z_axis = NULL_TAG, x_axis = NULL_TAG;
    // The distance and angle dialogs take its address for create and edit alike; the point and
    // axis dialogs do without it.
    UIFW_expression_s field{nullptr};
};

// One dialog and mode: what the user picks, and the host call its OK makes.
struct FormCase {
    // Becomes the suffix of the test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Returns the dialog's response. The create dialogs return it directly, while the edit dialogs
    // hand it back through a pointer.
    std::function<int(TransDialogTest&)> run;  // picks, OK, and the dialog call
    const char* call;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

// The using declarations make the protected fixture members public, because the lambdas in kForms
// are not members and could not read them otherwise.
class TransFormTest : public TransDialogTest, public ::testing::WithParamInterface<FormCase> {
public:
    using TransDialogTest::field;
    using TransDialogTest::from_point;
    using TransDialogTest::to_point;
    using TransDialogTest::x_axis;
    using TransDialogTest::z_axis;
};

// Only queues the user's actions; they are played once the caller opens the dialog. The order
// matters: a answers the first step and b the second. The zero is not a response, and callers
// ignore it.
int points_then_ok(TransDialogTest&, tag_t a, tag_t b) {
    hx::user().select({a}).select({b}).press("OK");
    return 0;
}

// Each entry queues its script before it opens the dialog, since the dialog call returns only
// after the script has closed it. The edit entries first build a parameter with the plain create
// function, whose name differs from the call being counted.
const FormCase kForms[] = {
    {"pp_create",
     [](TransDialogTest& t) {
         // Unchecked downcast: it holds because these entries are run only by TransFormTest, which
         // passes itself.
         auto& f = static_cast<TransFormTest&>(t);
         points_then_ok(t, f.from_point, f.to_point);
         Norvik::TRANS_P_TO_P_parm* made = nullptr;
         const int r = TRANS_ui_pp_create(&made);
         // EXPECT rather than ASSERT, because ASSERT_NE returns void and would not compile in a
         // lambda that returns an int.
         EXPECT_NE(made, nullptr);
         TRANS_delete(made);
         return r;
     },
     "TRANS_pp_create"},
    {"pp_edit",
     [](TransDialogTest& t) {
         auto& f = static_cast<TransFormTest&>(t);
         // The parameter already carries both points, so the edit can be accepted with OK alone.
         Norvik::TRANS_P_TO_P_parm* parm = TRANS_pp_create(f.from_point, f.to_point);
         hx::user().press("OK");
         int response = 0;
         TRANS_ui_pp_edit(parm, &response);
         TRANS_delete(parm);
         return response;
     },
     "TRANS_pp_edit"},
    {"dist_create",
     [](TransDialogTest& t) {
         auto& f = static_cast<TransFormTest&>(t);
         // The displacement is typed as text after the axis is picked; without it the dialog would
         // still hold its starting "0.0".
         hx::user().select({f.z_axis}).set("Displacement", "4").press("OK");
         Norvik::TRANS_DIST_parm* made = nullptr;
         const int r = TRANS_ui_dist_create(&f.field, &made);
         EXPECT_NE(made, nullptr);
         TRANS_delete(made);
         return r;
     },
     "TRANS_dist_create"},
    {"dist_edit",
     [](TransDialogTest& t) {
         auto& f = static_cast<TransFormTest&>(t);
         Norvik::TRANS_DIST_parm* parm = TRANS_dist_create(f.z_axis, "2");
         hx::user().press("OK");
         int response = 0;
         TRANS_ui_dist_edit(&f.field, parm, &response);
         TRANS_delete(parm);
         return response;
     },
     "TRANS_dist_edit"},
    {"dist_edit_during_parent_create",
     [](TransDialogTest& t) {
         auto& f = static_cast<TransFormTest&>(t);
         Norvik::TRANS_DIST_parm* parm = TRANS_dist_create(f.z_axis, "2");
         hx::user().press("OK");
         int response = 0;
         // Same parameter and same OK as dist_edit. Only the entry point differs, and the host
         // call must differ with it.
         TRANS_ui_dist_edit_during_parent_create(&f.field, parm, &response);
         TRANS_delete(parm);
         return response;
     },
     "TRANS_dist_edit_during_parent_creation"},
    {"angle_create",
     [](TransDialogTest& t) {
         auto& f = static_cast<TransFormTest&>(t);
         // No angle is typed, so OK accepts the value the dialog opens with.
         hx::user().select({f.z_axis}).press("OK");
         Norvik::TRANS_ANGLE_parm* made = nullptr;
         const int r = TRANS_ui_angle_create(&f.field, &made);
         EXPECT_NE(made, nullptr);
         TRANS_delete(made);
         return r;
     },
     "TRANS_angle_create"},
    {"angle_edit",
     [](TransDialogTest& t) {
         auto& f = static_cast<TransFormTest&>(t);
         Norvik::TRANS_ANGLE_parm* parm = TRANS_angle_create(f.z_axis, NULL_TAG, "30");
         hx::user().press("OK");
         int response = 0;
         TRANS_ui_angle_edit(&f.field, parm, &response);
         TRANS_delete(parm);
         return response;
     },
     "TRANS_angle_edit"},
    {"angle_edit_during_parent_create",
     [](TransDialogTest& t) {
         auto& f = static_cast<TransFormTest&>(t);
         Norvik::TRANS_ANGLE_parm* parm = TRANS_angle_create(f.z_axis, NULL_TAG, "30");
         hx::user().press("OK");
         int response = 0;
         // Pairs with angle_edit just as the two distance edits pair: identical input, another
         // entry point, another host call.
         TRANS_ui_angle_edit_during_parent_create(&f.field, parm, &response);
         TRANS_delete(parm);
         return response;
     },
     "TRANS_angle_edit_during_parent_creation"},
    {"aa_create",
     [](TransDialogTest& t) {
         auto& f = static_cast<TransFormTest&>(t);
         // With 4 the axes count as meeting, so two picks are enough for OK. With 1 the dialog
         // would go on to ask for a pivot.
         hx::program("h632").returns(4);
         hx::user().select({f.z_axis}).select({f.x_axis}).press("OK");
         Norvik::TRANS_A_TO_A_parm* made = nullptr;
         const int r = TRANS_ui_aa_create(&made);
         EXPECT_NE(made, nullptr);
         TRANS_delete(made);
         return r;
     },
     "TRANS_aa_create"},
    {"aa_edit",
     [](TransDialogTest& t) {
         auto& f = static_cast<TransFormTest&>(t);
         // Programmed before the parameter is built, so the answer is in force for TRANS_aa_create
         // as well as for the dialog. The null pivot fits axes that meet.
         hx::program("h632").returns(4);
         Norvik::TRANS_A_TO_A_parm* parm = TRANS_aa_create(f.z_axis, f.x_axis, NULL_TAG);
         hx::user().press("OK");
         int response = 0;
         TRANS_ui_aa_edit(parm, &response);
         TRANS_delete(parm);
         return response;
     },
     "TRANS_aa_edit"},
};

TEST_P(TransFormTest, OkMakesTheCallOfItsDialogAndMode) {
    const FormCase& c = GetParam();
    EXPECT_EQ(c.run(*this), MT_OK_RESPONSE);
    // Exactly one call is required, so an OK that applied twice would fail as well as one that
    // made the wrong call.
    EXPECT_EQ(journal().count(c.call), 1u) << c.call;
    // In this fixture the tests that end with OK skip this check; those that end with Cancel keep
    // it.
    skip_balance_check("undo marks");
}

// The case name replaces the default index, giving names such as
// Forms/TransFormTest.OkMakesTheCallOfItsDialogAndMode/pp_create.
INSTANTIATE_TEST_SUITE_P(Forms, TransFormTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransDialogTest, AxesMeetingInAPointSkipThePivot) {
    hx::program("h632").returns(4);
    // Copied out while the dialog is up, because the checks run after it has closed.
    hx::dialog::ItemView steps;
    hx::user()
        .select({z_axis})
        .select({x_axis})
        .inspect([&] { steps = hx::dialog::current().at(kStepsItem); })
        .press("OK");
    Norvik::TRANS_A_TO_A_parm* made = nullptr;
    EXPECT_EQ(TRANS_ui_aa_create(&made), MT_OK_RESPONSE);
    // Stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pivot_point, NULL_TAG);
    // Steps count from zero: 0 and 1 are the axes and 2 is the pivot. The pivot entry is greyed
    // and the dialog rests on the second axis.
    EXPECT_FALSE(steps.entry_sensitive.at(2));
    EXPECT_EQ(steps.value, "1");
    TRANS_delete(made);
    skip_balance_check("undo marks");
}

// The first OK comes while the pivot is still missing, so it neither closes the dialog nor makes
// the transformation. The script therefore needs the Cancel to end, and the response is that of
// Cancel.
TEST_F(TransDialogTest, SkewAxesNeedThePivot) {
    hx::program("h632").returns(1);
    std::string step_after_second_axis;
    hx::user()
        .select({z_axis})
        .select({x_axis})
        .inspect([&] { step_after_second_axis = hx::dialog::current().at(kStepsItem).value; })
        .press("OK")
        .press("Cancel");
    Norvik::TRANS_A_TO_A_parm* made = nullptr;
    EXPECT_EQ(TRANS_ui_aa_create(&made), MT_CANCEL_RESPONSE);
    EXPECT_EQ(step_after_second_axis, "2");
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(journal().count("TRANS_aa_create"), 0u);
}

TEST_F(TransDialogTest, DistanceStartsAtZeroWithoutAStepBar) {
    std::string shown;
    // Read before any pick or entry, so this is the text the dialog opens with.
    hx::user().inspect([&] { shown = hx::dialog::current().item("Displacement").value; }).press("Cancel");
    Norvik::TRANS_DIST_parm* made = nullptr;
    EXPECT_EQ(TRANS_ui_dist_create(&field, &made), MT_CANCEL_RESPONSE);
    EXPECT_EQ(shown, "0.0");
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(journal().contains("UI_STEPS_suppress_steps"));
    EXPECT_TRUE(journal().contains("UI_STEPS_set_item_focus"));
}

TEST_F(TransDialogTest, EditingPointToPointPreselectsBothPoints) {
    Norvik::TRANS_P_TO_P_parm* parm = TRANS_pp_create(from_point, to_point);
    std::vector<tag_t> first, second;
    hx::user()
        .inspect([&] { first = hx::dialog::current().at(kStepsItem).objects; })
        .set(kStepsItem, "1")
        .inspect([&] { second = hx::dialog::current().at(kStepsItem).objects; })
        .press("Cancel");
    int response = 0;
    TRANS_ui_pp_edit(parm, &response);
    EXPECT_EQ(response, MT_CANCEL_RESPONSE);
    EXPECT_EQ(first, std::vector<tag_t>{from_point});
    EXPECT_EQ(second, std::vector<tag_t>{to_point});
    // Cancel leaves the parameter with the caller, who still has to delete it.
    TRANS_delete(parm);
}

}  // namespace
