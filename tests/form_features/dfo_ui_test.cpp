// Constrain Face driven as the user does: what each constraint type offers,
// the region and target, the reference checks, the values reset by a pick,
// the OK check, and the edit hook.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "form_features/dfo_ui.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxgeom/smart_direction.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Index of the steps item in this dialog. Its values, as the scripts use them, are 0 for the
// seeds, 1 for the boundary, 3 for the target, 4 for the reference and 5 for the assistant point.
// Moves are queued before DFO_ui_create or DFO_ui_edit is called, and what a test wants from the
// open dialog is copied out by an inspect move, to be checked after the call has returned.
constexpr int kStepsItem = 2;

class ConstrainFaceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("block");
        body = hx::entity::create_body(part, false, 3);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
        faces = hx::entity::find(body)->faces;
        double point[3] = {}, normal[3] = {};
        QX_face_ask_normal_at_midpoint(faces[0], point, normal);
        // The cross product of the normal with (1, 1, 1), which is perpendicular to the normal. A
        // normal of (0, 0, 1) gives (-1, 1, 0). It is not of unit length, and it would be zero for
        // a normal along (1, 1, 1), so the first face must not point that way.
        const double across[3] = {normal[1] - normal[2], normal[2] - normal[0], normal[0] - normal[1]};
        parallel_axis = DAXIS_create_doubles(part, 0, point, normal);
        crossing_axis = DAXIS_create_doubles(part, 0, point, across);
    }

    // Counts by the class of the parameters, so the block made in SetUp is left out and a run that
    // creates nothing gives 0.
    int features() {
        int n = 0;
        for (tag_t f : hx::part::find_part(part)->features)
            n += OM_check_ptr_class(hx::feature::parms_of(f), Norvik::DFO_PARMSClassId) ? 1 : 0;
        return n;
    }

    // Seed f1, boundary f2: a region of the one planar face f1.
    hx::ScriptedUser& pick_region() {
        // The first pick needs no step because the dialog opens at the seeds. The script is
        // returned so that a test can chain its further moves in order.
        return hx::user().select({faces[0]}).set(kStepsItem, "1").select({faces[1]});
    }

    tag_t part = NULL_TAG, body = NULL_TAG, parallel_axis = NULL_TAG, crossing_axis = NULL_TAG;
    std::vector<tag_t> faces;
    Norvik::UICOMP_constrain_face component;
};

// What each constraint type offers: the assistant point step and the value fields.
struct TypeCase {
    const char* type;
    bool point_step;
    bool angle_field;
    bool distance_field;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TypeCase; failures then show the type's name instead of raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.type; }

class ConstrainTypeTest : public ConstrainFaceTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ConstrainTypeTest, TypeChoosesStepsAndFields) {
    const TypeCase& c = GetParam();
    hx::dialog::ItemView steps, angle, distance;
    hx::user()
        .choose("Constraint Type", {c.type})
        .inspect([&] {
            steps = hx::dialog::current().at(kStepsItem);
            angle = hx::dialog::current().item("Angle");
            distance = hx::dialog::current().item("Distance");
        })
        .press("Cancel");
    EXPECT_EQ(DFO_ui_create(&component), 0);
    // Has to stop the test on a wrong size, because the lines below index entries 2 and 5
    // directly.
    ASSERT_EQ(steps.entry_sensitive.size(), 6u);
    EXPECT_EQ(steps.entry_sensitive[5], c.point_step);
    EXPECT_FALSE(steps.entry_sensitive[2]) << "no seeds yet";
    EXPECT_EQ(angle.visible, c.angle_field);
    EXPECT_EQ(angle.sensitive, c.angle_field);
    EXPECT_EQ(distance.visible, c.distance_field);
    EXPECT_EQ(distance.sensitive, c.distance_field);
}

// The type name becomes the suffix of the test name, so each one must be unique and free of blanks
// and punctuation. Distance is missing because it is the type the dialog opens with; it has its
// own test, which chooses nothing.
INSTANTIATE_TEST_SUITE_P(Types, ConstrainTypeTest,
                         ::testing::Values(TypeCase{"Angle", true, true, false}, TypeCase{"Align", false, false, false},
                                           TypeCase{"Perpendicular", true, false, false},
                                           TypeCase{"Tangent", true, false, false}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(ConstrainFaceTest, DistanceOffersNoPointStepAndTheDistanceField) {
    hx::dialog::ItemView steps, distance;
    hx::user()
        .inspect([&] {
            steps = hx::dialog::current().at(kStepsItem);
            distance = hx::dialog::current().item("Distance");
        })
        .press("Cancel");
    DFO_ui_create(&component);
    EXPECT_FALSE(steps.entry_sensitive.at(5));
    EXPECT_TRUE(distance.visible);
}

TEST_F(ConstrainFaceTest, OneFaceRegionBecomesTheTargetAndOkCreatesOnce) {
    // The target step is entered but nothing is picked there: the region has one planar face, and
    // that face is taken as the target. Only the reference needs a pick before OK.
    pick_region().set(kStepsItem, "3").set(kStepsItem, "4").select({parallel_axis}).press("OK");
    EXPECT_EQ(DFO_ui_create(&component), 0);
    EXPECT_EQ(journal().count("DFO_create"), 1u);
    ASSERT_EQ(features(), 1);
    DFO_data_t stored{};
    // Reads the new feature back, as the last in the part's list, so the checks are on stored
    // data. The call allocates the region and the constraints, which the test must release itself.
    DFO_data_init_data(FREC_ask_frec_of_tag(hx::part::find_part(part)->features.back()), 1, &stored);
    EXPECT_EQ(stored.active->target, faces[0]);
    EXPECT_EQ(stored.active->reference, parallel_axis);
    DFO_region_destroy(&stored.region);
    SM_free(stored.constraints);
    skip_balance_check("undo marks");
}

TEST_F(ConstrainFaceTest, FailedCreationIsRolledBackAndReported) {
    hx::program("DFO_create").returns(DFO_ERR_NOT_ALLOWED);
    // A failed creation leaves the dialog open after OK, so a Cancel is needed to end it.
    pick_region().set(kStepsItem, "3").set(kStepsItem, "4").select({parallel_axis}).press("OK").press("Cancel");
    EXPECT_EQ(DFO_ui_create(&component), 0);
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(DFO_ERR_NOT_ALLOWED)));
    EXPECT_FALSE(journal().contains_fields("steps.apply", {"Constrain Face", "0"}));
}

TEST_F(ConstrainFaceTest, TypeChangeKeepsTheRegionAndGoesBackToTheSeeds) {
    hx::dialog::ItemView steps;
    // The type is changed from step 3, so finding step 0 afterwards shows a real move back. The
    // seed face still listed there shows that the pick outlived the change.
    pick_region()
        .set(kStepsItem, "3")
        .choose("Constraint Type", {"Angle"})
        .inspect([&] { steps = hx::dialog::current().at(kStepsItem); })
        .press("Cancel");
    DFO_ui_create(&component);
    EXPECT_EQ(steps.value, "0");
    EXPECT_EQ(steps.objects, std::vector<tag_t>{faces[0]});
}

TEST_F(ConstrainFaceTest, AngleRefusesAReferenceParallelToTheTarget) {
    // The target is picked explicitly here. The parallel axis runs along this face's normal and
    // must be refused; the crossing axis is perpendicular to that normal and must be accepted, in
    // the same step and right after the refusal.
    pick_region().choose("Constraint Type", {"Angle"}).set(kStepsItem, "3").select({faces[0]});
    hx::user().set(kStepsItem, "4").select({parallel_axis}).select({crossing_axis}).press("Cancel");
    DFO_ui_create(&component);
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(parallel_axis)}));
    EXPECT_FALSE(journal().contains_fields("select.refused", {std::to_string(crossing_axis)}));
}

TEST_F(ConstrainFaceTest, EveryPickResetsBothValues) {
    std::string distance_after_pick, angle_after_pick;
    // The distance is typed before the pick so that there is something to reset. Both fields then
    // show zero with six decimals, and the comparison is with that text, not with a number.
    hx::user()
        .set("Distance", "5")
        .select({faces[0]})
        .inspect([&] {
            distance_after_pick = hx::dialog::current().item("Distance").value;
            angle_after_pick = hx::dialog::current().item("Angle").value;
        })
        .press("Cancel");
    DFO_ui_create(&component);
    EXPECT_EQ(distance_after_pick, "0.000000");
    EXPECT_EQ(angle_after_pick, "0.000000");
}

TEST_F(ConstrainFaceTest, OkWithoutReferenceGoesToTheReferenceStep) {
    std::string step_after_ok;
    // The region already supplies the target, so the reference is the one thing missing. OK moves
    // to step 4 instead of creating, and the dialog stays open until Cancel.
    pick_region()
        .press("OK")
        .inspect([&] { step_after_ok = hx::dialog::current().at(kStepsItem).value; })
        .press("Cancel");
    DFO_ui_create(&component);
    EXPECT_EQ(step_after_ok, "4");
    EXPECT_EQ(features(), 0);
}

TEST_F(ConstrainFaceTest, InitialisationErrors) {
    // The two codes are treated differently. A missing constraint is absorbed and the dialog
    // opens, so it needs a Cancel; a bad feature passes out to the caller, and no move is queued
    // for it.
    hx::program("DFO_data_init_data").throws(DFO_ERR_NO_CONSTRAINT);
    hx::user().press("Cancel");
    EXPECT_EQ(DFO_ui_create(&component), 0) << "an absorbed code runs the dialog";
    hx::program("DFO_data_init_data").throws(DFO_ERR_BAD_FEATURE);
    EXPECT_THROW(DFO_ui_create(&component), Norvik::Error::Exception);
}

TEST_F(ConstrainFaceTest, EditHookRefusesAFutureFeatureAndStartsTheComponentOtherwise) {
    pick_region().set(kStepsItem, "3").set(kStepsItem, "4").select({parallel_axis}).press("OK");
    DFO_ui_create(&component);
    Norvik::FEATURE_RECORD* feature = FREC_ask_frec_of_tag(hx::part::find_part(part)->features.back());
    // Applies to the next call only. The first edit is therefore refused, with the answer closing
    // its message, and the second edit of the same feature goes on to start the component.
    hx::program_next("DFO_is_new_dfo_feature").returns(1);
    hx::user().answer(1);
    int response = 0;
    EXPECT_EQ(DFO_ui_edit(feature, &response), MT_CANCEL_RESPONSE);
    EXPECT_EQ(response, MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains_fields(
        "message", {"message", "", "Unable to edit the feature. The feature was created in a future release."}));
    // The component itself runs in the loaded library (the session drives it).
    DFO_ui_edit(feature, &response);
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "UICOMP_constrain_face"));
    skip_balance_check("undo marks");
}

}  // namespace
