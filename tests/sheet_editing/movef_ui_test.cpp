// Move Region driven as the user does: the move method chooses which
// transformation dialog opens, a transformation of another method is
// replaced, the dialog's own transformation goes at the end while a
// feature's stays, and OK needs seed faces and a transformation.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxgeom/smart_direction.h"
#include "hxmodelcore/movef.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/movef_ui.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

class MoveRegionTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("region");
        grid = hx::topology::create_grid(part, 1, 3);
        faces = hx::entity::find(grid)->faces;
        from_point = hx::entity::create_point(part, {0, 0, 0});
        to_point = hx::entity::create_point(part, {0, 0, 5});
        const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
        z_axis = DAXIS_create_doubles(part, 0, origin, z);
    }

    int features() {
        int n = 0;
        for (tag_t f : hx::part::find_part(part)->features)
            n += OM_check_ptr_class(hx::feature::parms_of(f), Norvik::MOVEF_PARMSClassId) ? 1 : 0;
        return n;
    }

    // The point-to-point dialog: two points and OK.
    hx::ScriptedUser& point_to_point() {
        return hx::user().press("Define Transformation").select({from_point}).select({to_point}).press("OK");
    }

    // A point-to-point transformation, then the distance method chosen and
    // defined, then Cancel.
    void point_to_point_then_distance_then_cancel() {
        hx::user().select({faces[0]});
        point_to_point()
            .choose("Move Method", {"Translate Direction & Distance"})
            .select({z_axis})
            .set("Displacement", "4")
            .press("OK")
            .press("Cancel");
        MOVEF_ui_create(&component);
    }

    // A move of face 0 by point to point.
    Norvik::FEATURE_RECORD* create_feature() {
        hx::user().select({faces[0]});
        point_to_point().press("OK");
        MOVEF_ui_create(&component);
        EXPECT_EQ(features(), 1);
        return FREC_ask_frec_of_tag(hx::part::find_part(part)->features.back());
    }

    tag_t part = NULL_TAG, grid = NULL_TAG, from_point = NULL_TAG, to_point = NULL_TAG, z_axis = NULL_TAG;
    std::vector<tag_t> faces;
    Norvik::UICOMP_movef component;
};

TEST_F(MoveRegionTest, DefinedTransformationAndSeedsMakeTheFeature) {
    create_feature();
    EXPECT_EQ(journal().count("TRANS_pp_create"), 1u);
    EXPECT_EQ(journal().count("MOVEF_create"), 1u);
    EXPECT_EQ(journal().count("TRANS_delete"), 0u) << "the feature owns its transformation";
    skip_balance_check("undo marks");
}

TEST_F(MoveRegionTest, AnotherMethodReplacesTheTransformationAndCancelDeletesIt) {
    point_to_point_then_distance_then_cancel();
    EXPECT_EQ(journal().count("TRANS_ask_type"), 1u);
    EXPECT_EQ(journal().count("TRANS_dist_create"), 1u) << "the create dialog of the new method";
    EXPECT_EQ(journal().count("TRANS_delete"), 2u) << "the replaced one, then the one Cancel leaves";
    EXPECT_EQ(features(), 0);
}

// A type query that fails (code 1, the distance kind's number) answers no
// kind: the point-to-point transformation is replaced, never edited as a
// distance.
TEST_F(MoveRegionTest, AFailingTypeQueryStillReplacesTheTransformationOfAnotherMethod) {
    hx::fail_nth_call("TRANS_ask_type", 1, 1);
    point_to_point_then_distance_then_cancel();
    EXPECT_EQ(journal().count("fault"), 1u);
    EXPECT_EQ(journal().count("TRANS_dist_create"), 1u) << "the create dialog of the new method";
    EXPECT_EQ(journal().count("TRANS_dist_edit"), 0u);
    EXPECT_EQ(journal().count("TRANS_delete"), 2u);
    EXPECT_EQ(features(), 0);
}

TEST_F(MoveRegionTest, TheSameMethodEditsTheTransformation) {
    hx::user().select({faces[0]});
    point_to_point().press("Define Transformation").press("OK").press("Cancel");
    MOVEF_ui_create(&component);
    EXPECT_EQ(journal().count("TRANS_pp_create"), 1u);
    EXPECT_EQ(journal().count("TRANS_pp_edit"), 1u);
    EXPECT_EQ(journal().count("TRANS_delete"), 1u);
}

TEST_F(MoveRegionTest, OkNeedsSeedFacesAndATransformation) {
    // Seeds without a transformation, then a transformation without seeds.
    hx::user().select({faces[0]}).press("OK").deselect({faces[0]});
    point_to_point().press("OK").press("Cancel");
    MOVEF_ui_create(&component);
    const auto checks = journal().named("steps.check");
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(journal().count("MOVEF_create"), 0u);
    EXPECT_EQ(features(), 0);
}

TEST_F(MoveRegionTest, EditingKeepsTheFeaturesTransformationWhateverTheUserDoes) {
    Norvik::FEATURE_RECORD* feature = create_feature();
    journal().clear();
    // The same method edits the feature's transformation in place.
    hx::user().press("Define Transformation").press("OK").press("OK");
    int response = 0;
    MOVEF_ui_edit(&component, feature, &response);
    EXPECT_EQ(response, UI_STEPS_OK);
    EXPECT_EQ(journal().count("TRANS_pp_edit"), 1u);
    EXPECT_EQ(journal().count("MOVEF_edit"), 1u);
    EXPECT_EQ(journal().count("TRANS_delete"), 0u);

    // Another method, then Cancel: the new transformation goes, the feature's stays.
    journal().clear();
    hx::user()
        .choose("Move Method", {"Translate Direction & Distance"})
        .select({z_axis})
        .set("Displacement", "4")
        .press("OK")
        .press("Cancel");
    MOVEF_ui_edit(&component, feature, &response);
    EXPECT_EQ(response, UI_STEPS_CANCEL);
    EXPECT_EQ(journal().count("TRANS_delete"), 1u);
    MOVEF_data_t stored{};
    MOVEF_data_init_data(feature, 1, &stored);
    ASSERT_NE(stored.transformation, nullptr);
    EXPECT_EQ(TRANS_ask_type(stored.transformation), Norvik::TRANS_P_TO_P);
    DFO_region_destroy(&stored.region);
    skip_balance_check("undo marks");
}

}  // namespace
