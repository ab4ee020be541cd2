// Mirror Curve as the user drives it: each copy method about a datum plane
// (a feature, copies, or moves in place, with no section left by Copy or
// Move); the Plane Method's temporary plane, gone again with its mark when a
// face is picked instead; Move warns once for what it must copy, and "OK
// Always" keeps it quiet; the edit keeps or recomputes the mirror matrix.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/mirror_crv_ui.h"
#include "frame/feature_launch_ui.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelgeom/mirror_crv.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using Norvik::CM_matrix;
using Norvik::MIRROR_CRV_feature_parms;

// Each test queues the whole user session on hx::user() first and then runs the command, which
// plays that script back. The results are read afterwards from the journal of host calls and from
// the features left in the part. The fixture supplies two lines to mirror, a datum plane at z = 5
// and a body face that can serve as another mirror plane.
class MirrorCurveDialogTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("curves");
        hx::part::set_work_part(part);
        // The two lines are why the Copy and Move cases below expect counts of 2, one call for
        // each picked curve.
        curves = {hx::entity::create_curve(part, ENTITY_TYPE_LINE), hx::entity::create_curve(part, ENTITY_TYPE_LINE)};
        // A mirror about z = 5 sends z to 10 - z, so the translation read back by matrix_z_of is
        // 10.
        plane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 5}, {0, 0, 1});
        face = hx::entity::find(hx::entity::create_body(part, true, 1))->faces[0];
    }
    // Features are recognised by the class of their parameters, so blocks and other features in
    // the same part are not counted.
    std::vector<tag_t> mirror_features() const {
        std::vector<tag_t> made;
        for (tag_t f : hx::part::find_part(part)->features)
            if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::MIRROR_CRV_feature_parmsClassId))
                made.push_back(f);
        return made;
    }
    // The user picks the curves, goes to the plane step and picks `with`.
    void pick(tag_t with, const char* method = "Associate") {
        // This only queues the input, and nothing happens until the command runs. The order
        // matters: the curves go to the first step, and the step must change before `with` can be
        // taken as the plane.
        hx::user().select(curves).set(0, "1").select({with}).choose("Copy Method", {method}).press("OK");
    }
    // Follows the tag stored in the feature's parameters to the matrix object and reads its
    // sixteen numbers. For a plane at z = d with its normal along Z the result is 2d, for instance
    // 2 for a plane at z = 1.
    double matrix_z_of(tag_t feature) const {
        tag_t matrix = NULL_TAG;
        OM_ask_tag(hx::feature::parms_of(feature), MIRROR_CRV_feature_parms::matrixAttId, &matrix);
        double values[16] = {};
        OM_ask_reals(static_cast<OM_object_t*>(TAG_ask_pointer_of_tag(matrix)), CM_matrix::matrixAttId, values);
        return values[11];  // the translation along Z
    }
    tag_t part = NULL_TAG, plane = NULL_TAG, face = NULL_TAG;
    std::vector<tag_t> curves;
};

TEST_F(MirrorCurveDialogTest, EachCopyMethodMirrorsTheCurves) {
    struct Case {
        const char* method;
        // Expected number of new mirror features, of curve-creating calls and of
        // curve-transforming calls for the method.
        std::size_t features, copies, transforms;
        bool section_kept;
    } cases[] = {
        {"Associate", 1, 0, 0, true},
        {"Copy", 0, 2, 0, false},
        {"Move", 0, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The three cases share one part, and the feature made by Associate is still there when
        // Copy and Move run, so only the difference counts.
        const std::size_t features_before = mirror_features().size();
        pick(plane, c.method);
        // Clearing just before the call leaves only this case's own calls to be counted.
        journal().clear();
        MIRROR_CRV_create_ui();
        EXPECT_EQ(mirror_features().size() - features_before, c.features);
        EXPECT_EQ(journal().count("MIRROR_CRV_create_curves"), c.copies);
        EXPECT_EQ(journal().count("MIRROR_CRV_transform_wireframe_curve"), c.transforms);
        // A logged deletion is how the test sees the section go: it must appear for Copy and Move
        // and be missing for Associate, whose feature still uses the section.
        EXPECT_EQ(journal().contains("UPDATE_log_object_to_delete"), !c.section_kept);
    }
}

TEST_F(MirrorCurveDialogTest, NoCurveOrNoPlaneIsRefusedOnItsStep) {
    const tag_t block = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {}});
    hx::steps::StepsView refused;
    // The plane is accepted but OK is not, so the dialog is still open for the inspection, and
    // Cancel is then needed to end it.
    hx::user()
        .refused_pick(block)  // a feature without curves
        .set(0, "1")
        .select({plane})
        .press("OK")
        .inspect([&] { refused = hx::steps::current(); })
        .press("Cancel");
    MIRROR_CRV_create_ui();
    // The script had moved on to step 1, so a 0 here shows that the refused OK led back to the
    // curve step.
    EXPECT_EQ(refused.step, 0);
    EXPECT_TRUE(journal().contains("status", "You must have at least one curve"));
    // The picked block was asked for its curves, so it was refused for having none and not merely
    // overlooked.
    EXPECT_TRUE(journal().contains("CMP_RT_get_curves_of_frec"));
    EXPECT_TRUE(mirror_features().empty());
}

TEST_F(MirrorCurveDialogTest, AFacePickedAfterASetPlaneDeletesTheTemporaryPlane) {
    // Filled by the inspection while the dialog is up, because the temporary plane no longer
    // exists once the command has returned.
    std::vector<tag_t> held_after_set;
    hx::user()
        .select(curves)
        .set(0, "1")
        .choose("Plane Method", {"Set to XY Plane"})
        .inspect([&] { held_after_set = hx::steps::current().selected[1]; })
        .select({face})
        .press("OK");
    MIRROR_CRV_create_ui();
    // Stops the test here if the step held nothing, since the next line indexes the first element.
    ASSERT_EQ(held_after_set.size(), 1u);
    EXPECT_NE(held_after_set[0], face);
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_delete"));
    // The commas around the tag make it match one whole argument and not the digits inside a
    // longer tag.
    EXPECT_TRUE(journal().contains("MIRROR_CRV_create_feature", ", " + std::to_string(face) + ","));
    for (const auto& m : hx::undo::marks()) EXPECT_NE(m.name, "Datum Plane");
    ASSERT_EQ(mirror_features().size(), 1u);
}

TEST_F(MirrorCurveDialogTest, MoveWarnsOnceForWhatItCopiesUntilOkAlways) {
    const tag_t body = hx::entity::create_body(part, false, 2);
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
    const tag_t edge = hx::entity::find(body)->edges[0];
    // Zero stands for no scripted answer. Both passes must stay in one test, in this order,
    // because the second depends on the choice remembered from the first.
    for (int answer : {2, 0}) {  // "OK Always" the first time; no warning the second
        hx::user().select({edge}).set(0, "1").select({plane}).choose("Copy Method", {"Move"}).press("OK");
        if (answer != 0) hx::user().answer(answer);
        journal().clear();
        MIRROR_CRV_create_ui();
        // The edge is copied in both passes, so "OK Always" silences the message without changing
        // what Move does.
        EXPECT_EQ(journal().count("MIRROR_CRV_create_curves"), 1u);
        EXPECT_EQ(journal().contains("message", "Some objects cannot be moved."), answer != 0);
    }
}

TEST_F(MirrorCurveDialogTest, AnEditWithANewPlaneRecomputesTheMatrixAndWithoutOneKeepsIt) {
    MIRROR_CRV_init_ui_method();
    // Made before the mirror feature so that it is the older of the two when the second edit picks
    // it.
    const tag_t lower = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 1}, {0, 0, 1});
    pick(plane);
    MIRROR_CRV_create_ui();
    ASSERT_EQ(mirror_features().size(), 1u);
    const tag_t feature = mirror_features()[0];
    // Twice the plane's height of 5.
    EXPECT_DOUBLE_EQ(matrix_z_of(feature), 10);

    // No new plane: the old matrix and plane stay, in new parameters.
    Norvik::FEATURE_PARMS* before = hx::feature::parms_of(feature);
    hx::user().press("OK");
    int result = 0;
    FMI_invoke_do_edit_dialog(hx::feature::record(feature), &result);
    EXPECT_EQ(result, 3);
    // The edit swaps in a new parameters object, so a pointer taken before an edit must not be
    // used for the values after it.
    EXPECT_NE(hx::feature::parms_of(feature), before);
    EXPECT_DOUBLE_EQ(matrix_z_of(feature), 10);

    // A plane at z = 1 (older than the feature): the matrix follows it.
    hx::user().set(0, "1").select({lower}).press("OK");
    FMI_invoke_do_edit_dialog(hx::feature::record(feature), &result);
    EXPECT_EQ(result, 3);
    // The translation drops from 10 to 2, twice the new height of 1.
    EXPECT_DOUBLE_EQ(matrix_z_of(feature), 2);
    tag_t kept_plane = NULL_TAG;
    OM_ask_tag(hx::feature::parms_of(feature), MIRROR_CRV_feature_parms::planeAttId, &kept_plane);
    // The stored plane has to change together with the matrix, or the two would describe different
    // mirrors.
    EXPECT_EQ(kept_plane, lower);

    hx::user().press("Cancel");
    FMI_invoke_do_edit_dialog(hx::feature::record(feature), &result);
    // A cancelled edit answers 2, where the two confirmed ones answered 3.
    EXPECT_EQ(result, 2);
}

}  // namespace
