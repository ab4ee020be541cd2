// Curve-fit data edited in place: defining points taken out with what was
// given at them, and the data switched between open and closed.
#include <gtest/gtest.h>

#include <vector>

#include "hxmath/bcdf.h"
#include "hxmath/bcdf_edit.h"
#include "support/host_fixture.h"

namespace {

class BcdfEditTest : public HostTest {
protected:
    // Points (i, 0, 0) for i = 0 .. n-1, chord-length parameters.
    static BCDF_s* line_of(int n) {
        std::vector<double> xyz;
        for (int i = 0; i < n; ++i) xyz.insert(xyz.end(), {static_cast<double>(i), 0.0, 0.0});
        return BCDF_create_df_from_pts(xyz.data(), n, 3, 0);
    }
};

TEST_F(BcdfEditTest, RemovedPointsTakeTheirTangentsWithThem) {
    BCDF_s* data = line_of(5);
    ASSERT_NE(data, nullptr);
    // Tangents given at points 1 and 3.
    const double slopes[6] = {1, 0, 0, 0, 1, 0};
    const double at[2] = {data->params[1], data->params[3]};
    data->slopes = PNTLST_create_from_list_of_pts(2, 3, slopes);
    data->slope_params = PNTLST_create_from_list_of_pts(2, 1, at);
    EXPECT_EQ(BCDF_remove_defining_points(data, 1, 2), 0);
    ASSERT_EQ(data->n_points, 3);
    EXPECT_EQ((std::vector<double>{data->points[0], data->points[3], data->points[6]}), (std::vector<double>{0, 3, 4}));
    ASSERT_EQ(data->slopes->n_points, 1);
    EXPECT_EQ(data->slope_params->values[0], at[1]);
    EXPECT_EQ(data->slopes->values[1], 1.0);
    BCDF_free_structure(data);
}

TEST_F(BcdfEditTest, ARangeOutsideThePointsChangesNothing) {
    BCDF_s* data = line_of(3);
    for (auto [index, count] : {std::pair{-1, 1}, std::pair{2, 2}, std::pair{0, 0}}) {
        EXPECT_EQ(BCDF_remove_defining_points(data, index, count), 1);
        EXPECT_EQ(data->n_points, 3);
    }
    EXPECT_EQ(BCDF_remove_defining_points(nullptr, 0, 1), 1);
    EXPECT_EQ(BCDF_toggle_periodicity(data), 0);
    EXPECT_EQ(data->periodic, 1);
    EXPECT_EQ(BCDF_toggle_periodicity(data), 0);
    EXPECT_EQ(data->periodic, 0);
    BCDF_free_structure(data);
}

}  // namespace
