// Pole moves on live pole rows and on faces: selections, undo of a face
// edit, defining points, face definitions in the control-point table, and
// the programmable builders.
#include <cmath>
#include <vector>

#include "geometry_fixtures.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

using namespace hx::geom;

namespace {

// Poles are homogeneous in every test here: four doubles, with x, y and z already multiplied by
// the weight in the fourth. A Cartesian coordinate is read only after dividing by that weight.
class PoleEditTest : public HostTest {};

// A 4 x 3 grid of poles at (i, j, 0), weight 2 on pole (1, 1).
std::vector<double> grid() {
    std::vector<double> poles;
    // i runs fastest, so pole (i, j) starts at double 4 * (j * 4 + i); pole (1, 1) starts at 20.
    // cartesian_z and the direct index checks below rely on this order.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            auto p = geomtest::pole(i, j, 0, i == 1 && j == 1 ? 2.0 : 1.0);
            poles.insert(poles.end(), p.begin(), p.end());
        }
    return poles;
}

double cartesian_z(const std::vector<double>& poles, int i, int j) {
    // The row stride of 4 poles is that of grid(), so this reads only nets of that width. A stored
    // z of 14 with weight 2 answers 7.
    const double* p = poles.data() + 4 * (j * 4 + i);
    return p[2] / p[3];
}

TEST_F(PoleEditTest, SelectionsMoveTheirPolesAndKeepWeights) {
    struct Case {
        const char* what;
        int mode;
        // A row is picked by second[0] and a column by first[0]. An array takes its u ends from
        // first and its v ends from second, in either order: {2, 1} and {0, 1} select u 1 to 2 and
        // v 0 to 1. In the closed case the u ends 1 and 3 with a third value of 0 select 3, 0, 1
        // rather than 1, 2, 3.
        int first[3], second[3];
        int closed_u;
        std::vector<std::pair<int, int>> moved;
    } cases[] = {
        {"row (constant v)", BS_EDIT_ROW, {0, 0, 0}, {1, 0, 0}, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"column (constant u)", BS_EDIT_COLUMN, {2, 0, 0}, {0, 0, 0}, 0, {{2, 0}, {2, 1}, {2, 2}}},
        {"array", BS_EDIT_ARRAY, {2, 1, -1}, {0, 1, -1}, 0, {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
        {"array round the seam", BS_EDIT_ARRAY, {1, 3, 0}, {2, 2, 2}, 1, {{3, 2}, {0, 2}, {1, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<double> poles = grid();
        // In these modes the value is a Cartesian step, not a new pole. Pole (1, 1) has weight 2,
        // so its stored z must rise by 2 * 1.5 = 3 for the divided height to come out as 1.5.
        const double step[4] = {0, 0, 1.5, 0};
        ASSERT_EQ(bs_edit_update_pole_array_new(2, c.mode, 4, 3, c.closed_u, 0, 2, 2, c.first, c.second, step,
                                                poles.data(), nullptr, 0.0, 0, 0, 0, nullptr),
                  0)
            << c.what;
        // All twelve poles are checked, not just the selected ones, so an edit that spills over
        // its selection fails as well.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i) {
                bool moved = false;
                for (auto [mi, mj] : c.moved) moved |= (mi == i && mj == j);
                EXPECT_DOUBLE_EQ(cartesian_z(poles, i, j), moved ? 1.5 : 0.0) << c.what << " pole " << i << "," << j;
            }
        // Double 23 is the weight of pole (1, 1). The row and the first array move that pole, the
        // other two cases leave it alone, and the weight must stay 2 either way.
        EXPECT_EQ(poles[4 * (1 * 4 + 1) + 3], 2.0) << "weight kept";
    }
}

TEST_F(PoleEditTest, SinglePoleTakesTheHomogeneousTarget) {
    std::vector<double> poles = grid();
    const int first[3] = {1, 0, 0}, second[3] = {1, 0, 0};
    // In single mode the value replaces the pole, so it is given in homogeneous form: (10, 12, 14,
    // 2) stands for the point (5, 6, 7).
    const double target[4] = {2 * 5.0, 2 * 6.0, 2 * 7.0, 2.0};
    ASSERT_EQ(bs_edit_update_pole_array(2, BS_EDIT_SINGLE, 4, 3, 2, 2, first, second, target, poles.data()), 0);
    EXPECT_DOUBLE_EQ(poles[4 * 5 + 0] / poles[4 * 5 + 3], 5.0);
    EXPECT_DOUBLE_EQ(cartesian_z(poles, 1, 1), 7.0);
}

TEST_F(PoleEditTest, BadMovesChangeNothing) {
    const std::vector<double> before = grid();
    // step and zero_weight hold the same numbers. A fourth value of 0 is right for a step but
    // refused as the weight of a single pole. The first case passes it in single mode with a bad
    // index and expects the index error, so the index is judged before the weight.
    const double step[4] = {1, 1, 1, 0}, zero_weight[4] = {1, 1, 1, 0}, nan_step[4] = {NAN, 0, 0, 0};
    struct Case {
        const char* what;
        int mode;
        int first[3], second[3];
        const double* value;
        int error;
    } cases[] = {
        {"u index beyond the row", BS_EDIT_SINGLE, {4, 0, 0}, {0, 0, 0}, step, GEOM_ERR_BAD_INDEX},
        {"negative row", BS_EDIT_ROW, {0, 0, 0}, {-1, 0, 0}, step, GEOM_ERR_BAD_INDEX},
        {"array corner outside", BS_EDIT_ARRAY, {0, 9, 0}, {0, 1, 0}, step, GEOM_ERR_BAD_INDEX},
        {"single with weight 0", BS_EDIT_SINGLE, {0, 0, 0}, {0, 0, 0}, zero_weight, GEOM_ERR_BAD_WEIGHT},
        {"step not finite", BS_EDIT_ROW, {0, 0, 0}, {0, 0, 0}, nan_step, GEOM_ERR_BAD_PARAMETER},
        {"unknown mode", 7, {0, 0, 0}, {0, 0, 0}, step, GEOM_ERR_BAD_PARAMETER},
    };
    for (const Case& c : cases) {
        std::vector<double> poles = before;
        EXPECT_EQ(bs_edit_update_pole_array(2, c.mode, 4, 3, 2, 2, c.first, c.second, c.value, poles.data()), c.error)
            << c.what;
        // The whole net is compared, so a refusal that comes after some poles were written is
        // caught. A NaN that got in would fail too, as NaN equals nothing.
        EXPECT_EQ(poles, before) << c.what;
    }
}

TEST_F(PoleEditTest, FaceEditMovesThePoleAndUndoTakesItBack) {
    constexpr tag_t face = 501;
    BSURF_DATA* s = geomtest::wavy_surface(5, 5);
    ASSERT_TRUE(bind_face_surface(face, s));
    ev4350(s);
    // Kept as a number, not as a pointer into the surface, because it has to outlast both the edit
    // and the undo.
    const double before = BSURF_pole(face_surface(face), 2, 2)[2];
    // The mark has to be set before the edit, since undo returns to the state at the mark.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "edit");
    const int first[3] = {2, 0, 0}, second[3] = {2, 0, 0};
    const double step[4] = {0, 0, 3, 0};
    int error = -1;
    ASSERT_EQ(j4319(face, nullptr, nullptr, BS_EDIT_POLES, BS_EDIT_ROW, step, first, second, &error), 0);
    // The pole is looked up again through the face instead of reusing an address from before the
    // edit.
    const double* moved = BSURF_pole(face_surface(face), 2, 2);
    // Dividing the old stored z by the new weight is valid because the step leaves weights alone;
    // the Cartesian height then differs by exactly the step of 3.
    EXPECT_NEAR(moved[2] / moved[3], before / moved[3] + 3.0, 1e-12);
    EXPECT_TRUE(journal().contains("face.surface_edited", "501"));
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    // The comparison is exact: undo has to bring back the old value itself, and subtracting the
    // step again could leave a rounding error.
    EXPECT_EQ(BSURF_pole(face_surface(face), 2, 2)[2], before);
    UNDO_QJ_delete_mark(mark, nullptr);
    // A face without a surface cannot be edited.
    EXPECT_EQ(j4319(777, nullptr, nullptr, BS_EDIT_POLES, BS_EDIT_ROW, step, first, second, &error), 1);
}

TEST_F(PoleEditTest, MovingADefiningPointMakesTheSurfacePassThroughIt) {
    constexpr tag_t face = 502;
    BSURF_DATA* s = geomtest::wavy_surface(6, 5);
    ASSERT_TRUE(bind_face_surface(face, s));
    ev4350(s);
    int definition[6], further[2], ids[5], error = -1;
    // Asking for BS_EDIT_POINTS loads the defining points, which the surface passes through,
    // instead of its poles.
    ASSERT_EQ(j4311(face, BS_EDIT_POINTS, definition, further, ids, &error), 0);
    auto** rows = static_cast<double**>(EV_ask_fcp_table()->entry[ids[0]]);
    const double* point = rows[2] + 4 * 3;  // point 3 of row 2
    // The coordinates are copied here because point refers to table memory that j4313 releases on
    // the next line. The weight is 1, so the homogeneous target is also the Cartesian point that
    // the distance check uses.
    const double target[4] = {point[0], point[1], point[2] + 1.0, 1.0};
    j4313(ids);
    // u index 3 and v index 2 name the same point as rows[2] + 4 * 3 above; the two must be
    // changed together.
    const int first[3] = {3, 0, 0}, second[3] = {2, 0, 0};
    ASSERT_EQ(j4319(face, nullptr, nullptr, BS_EDIT_POINTS, BS_EDIT_SINGLE, target, first, second, &error), 0);
    // The new defining point lies on the surface.
    SurfaceFoot foot;
    ASSERT_EQ(closest_point_on_surface(face_surface(face), target, nullptr, &foot), 0);
    EXPECT_NEAR(foot.distance, 0.0, 1e-8);
}

TEST_F(PoleEditTest, FaceDefinitionIsLoadedIntoTheTableAndReleased) {
    constexpr tag_t face = 503;
    BSURF_DATA* s = geomtest::wavy_surface(5, 4);
    ASSERT_TRUE(bind_face_surface(face, s));
    int definition[6], further[2], ids[5], error = -1;
    ASSERT_EQ(j4311(face, BS_EDIT_POLES, definition, further, ids, &error), 0);
    EXPECT_EQ(std::vector<int>(definition, definition + 6), (std::vector<int>{5, 4, 4, 4, 0, 0}));
    EXPECT_EQ(further[0], s->n_patches_u);
    // Table entries are untyped, so the cast depends on the slot: ids[0] holds the row pointers,
    // ids[1] the surface copy, ids[2] and ids[3] the parameters.
    auto** rows = static_cast<double**>(EV_ask_fcp_table()->entry[ids[0]]);
    auto* copy = static_cast<BSURF_DATA*>(EV_ask_fcp_table()->entry[ids[1]]);
    ASSERT_TRUE(rows && copy);
    // Rows are indexed by v first: row 3, column 2, z is pole (2, 3) of the surface.
    EXPECT_EQ(rows[3][4 * 2 + 2], BSURF_pole(s, 2, 3)[2]);
    EXPECT_NE(copy, face_surface(face)) << "a copy, not the face's live surface";
    // The unit parameters of the columns and rows, where the surface passes
    // through the defining points: from 0 to 1, in order.
    const auto* columns = static_cast<const double*>(EV_ask_fcp_table()->entry[ids[2]]);
    const auto* row_values = static_cast<const double*>(EV_ask_fcp_table()->entry[ids[3]]);
    ASSERT_TRUE(columns && row_values);
    EXPECT_EQ(columns[0], 0.0);
    // Five columns and four rows make columns[4] and row_values[3] the last values, where the unit
    // range has to end at 1.
    EXPECT_EQ(columns[4], 1.0);
    EXPECT_LT(columns[1], columns[2]);
    EXPECT_EQ(row_values[3], 1.0);
    // The slots are copied before j4313 gets ids, so the check below does not depend on what that
    // call leaves in the array.
    const std::vector<int> loaded(ids, ids + 4);
    j4313(ids);
    for (int id : loaded) EXPECT_EQ(EV_ask_fcp_table()->entry[id], nullptr) << id;
    EXPECT_EQ(j4311(999, BS_EDIT_POLES, definition, further, ids, &error), 1);
    EXPECT_EQ(error, BS_EDIT_ERR_NO_SURFACE);
    // s is kept until here because the checks above compare the loaded definition with it.
    ev4350(s);
}

TEST_F(PoleEditTest, SurfacesFromRowsOfPointsAndPoles) {
    std::vector<std::vector<double>> storage;
    for (int j = 0; j < 4; ++j) {
        std::vector<double> row;
        for (int i = 0; i < 5; ++i) row.insert(row.end(), {double(i), double(j), 0.1 * i * j, 1.0});
        storage.push_back(row);
    }
    std::vector<double*> rows;
    // rows holds bare pointers into storage, so storage must stay unchanged until both builders
    // have run.
    for (auto& r : storage) rows.push_back(r.data());
    BSURF_DATA* through = nullptr;
    ASSERT_EQ(em4320(4, 5, rows.data(), 4, 3, &through), 0);
    SurfaceFoot foot;
    // This is input point 3 of row 2, (3, 2, 0.6). It is an inner point, so a surface that met
    // only its corners would not pass.
    closest_point_on_surface(through, storage[2].data() + 4 * 3, nullptr, &foot);
    EXPECT_NEAR(foot.distance, 0.0, 1e-9) << "passes through its points";
    BSURF_DATA* from_poles = nullptr;
    ASSERT_EQ(em4329(4, 5, rows.data(), 4, 3, &from_poles), 0);
    // The same numbers now serve as poles, so the corner pole must carry the input z of 0.1 * 4 *
    // 3 = 1.2 unchanged.
    EXPECT_EQ(BSURF_pole(from_poles, 4, 3)[2], storage[3][4 * 4 + 2]);
    BSURF_DATA* none = nullptr;
    // Each row has 5 poles, too few for order 6; the refusal must also leave the output pointer
    // null.
    EXPECT_EQ(em4329(4, 5, rows.data(), 6, 3, &none), 3) << "order above the pole count";
    EXPECT_EQ(none, nullptr);
    ev4350(through);
    ev4350(from_poles);
}

TEST_F(PoleEditTest, BuildersAnswerTheProgrammedSurface) {
    int status = -1;
    EXPECT_EQ(BSRF_cre_swoop_sf(nullptr, nullptr, nullptr, &status), nullptr);
    EXPECT_EQ(status, 1);
    BSURF_DATA* s = geomtest::wavy_surface(4, 4);
    // The answer is registered under the builder's name, so the zero inputs below do not shape the
    // result.
    ASSERT_TRUE(program_result_surface("k43_crown_bs", s));
    const double values[K43_CROWN_VALUES] = {};
    K43_crown_data_s* crown = k43init_crown(12, values, values, values);
    BSURF_DATA* built = k43_crown_bs(crown, 2, values, nullptr, &status);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(BSURF_pole(built, 3, 3)[2], BSURF_pole(s, 3, 3)[2]);
    EXPECT_TRUE(journal().contains("k43_crown_bs"));
    // The built surface and the programmed one are released separately, so the builder must not
    // hand back s itself.
    ev4350(built);
    ev4350(s);
}

}  // namespace
