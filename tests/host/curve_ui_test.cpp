// Dependent display while a curve is edited: the records load the smart
// objects that depend on the curve, an update brings them up to date and
// every loaded record is released again.
#include <gmock/gmock.h>

#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/curve_ui.h"
#include "support/host_fixture.h"

namespace {

class CurveUiTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model.prt");
        hx::part::set_work_part(part);
        rail = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(rail, {{0, 0, 0}, {10, 0, 0}});
        const tag_t t = SCALAR_create_double(part, 1, 0.5, 0);
        mid = POINT_create_on_curve(part, 1, rail, t);
        copy = POINT_create_extract(part, 1, mid, NULL_TAG);
    }
    tag_t part = NULL_TAG, rail = NULL_TAG, mid = NULL_TAG, copy = NULL_TAG;
};

TEST_F(CurveUiTest, LoadedDependentsAreUpdatedAndReleased) {
    EXPECT_TRUE(CURVE_UI_ask_has_children(rail));
    EXPECT_FALSE(CURVE_UI_ask_has_children(copy));
    CURVE_UI_display_data_s block;
    ASSERT_EQ(CURVE_UI_init_display_data(&block), 0);
    block.load = 1;
    ASSERT_EQ(CURVE_UI_load_display_data(&block, rail, -2), 0);
    EXPECT_EQ(block.status, 0);
    EXPECT_EQ(block.n_children, 2);  // the point on the curve and its copy
    CURVE_UI_display_data_s* blocks[] = {&block};
    const char changed[] = {1};

    ASSERT_EQ(CURVE_UI_update_objs(1, changed, blocks, false), 0);
    EXPECT_EQ(block.n_updated, 1);  // the point on the curve only
    ASSERT_EQ(CURVE_UI_update_objs(1, nullptr, blocks, true), 0);
    EXPECT_EQ(block.n_updated, 2);

    EXPECT_THAT(hx::check_balance(), ::testing::Contains(::testing::HasSubstr("curve display record")));
    ASSERT_EQ(CURVE_UI_local_update_end(1, blocks), 0);
    EXPECT_EQ(CURVE_UI_update_objs(1, changed, blocks, true), 0);
    EXPECT_EQ(hx::journal().count("curve_ui.update"), 3);
}

TEST_F(CurveUiTest, ADeadObjectIsNotLoadedAndNullBlocksAreRefused) {
    CURVE_UI_display_data_s block{};
    EXPECT_EQ(CURVE_UI_load_display_data(&block, 999999, -2), SO_ERR_NOT_SMART);
    EXPECT_EQ(block.status, 0);  // untouched: the caller's word
    EXPECT_EQ(CURVE_UI_load_display_data(nullptr, rail, -2), 1);
    EXPECT_EQ(CURVE_UI_update_objs(1, nullptr, nullptr, true), 1);
    EXPECT_EQ(CURVE_UI_clean_display_data(nullptr), 1);
}

}  // namespace
