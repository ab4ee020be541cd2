// The older B-surface sheet routines: the transform's relative controls,
// restore and kept weights, the deform's lattice drag, the refusals that
// roll back, and the nearest-pole pick with its ties and wrapped regions.
#include "sheet_editing/bsurf_face_edit.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "handles/bs_drag.h"
#include "hxentity/entity.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Point = std::array<double, 3>;
constexpr double kPi = 3.141592653589793;

// The transform's rotate slider position for an angle in degrees.
// (to six decimals: the angle is good to about 1e-6 degrees).
std::string rotate_slider(double degrees) { return std::to_string((degrees + 90) / 1.8); }

// Fixture holding a sheet with one B-surface face, which the tests hand to the routines by address
// together with `result`. The members initialise in the order they are declared: `body` needs the
// tag of `part`, and `face` is looked up in `body`, so the three must keep this order.
class BsurfFaceEditTest : public HostTest {
protected:
    FixturePart part{"bsurf_edit"};
    tag_t body = sheet(1);
    tag_t face = hx::entity::find(body)->faces.at(0);
    // The routines report through this: after a transform, -2 follows OK, -3 Cancel or a refusal,
    // and -4 Back at the centre prompt. A deform gives -2 for OK, -3 for a failed replace and -4
    // for a refusal, so the two scales must not be mixed up.
    int result = 0;

    // A sheet of n faces on flat cubic patches over x, y in [0, 3] at z 0;
    // pole (1, 1) has weight 2.
    tag_t sheet(int n_faces, int surface_kind = JQ_SURF_BSURF, bool closed = false) {
        // The surface kind goes into the face's spec alone. Each face is bound to a B-surface
        // below whatever its kind, so sheet(1, JQ_SURF_PLANE) differs from an accepted sheet by
        // its declared kind and nothing else.
        std::vector<hx::entity::FaceSpec> specs(static_cast<std::size_t>(n_faces), hx::entity::FaceSpec{surface_kind, {}, {0, 0, 1}});
        const tag_t b = hx::entity::create_body(part.tag(), true, specs);
        for (tag_t f : hx::entity::find(b)->faces) bind(f, closed);
        return b;
    }
    // Gives a face the start surface again, so it also serves to undo one case's result before the
    // next. A failing ASSERT here leaves this helper, not the test that called it.
    static void bind(tag_t f, bool closed) {
        std::vector<double> poles;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const double w = i == 1 && j == 1 ? 2.0 : 1.0;
                // Poles are stored multiplied by their weight, with the i index running fastest.
                // Pole (1, 1) with weight 2 goes in as (2, 2, 0, 2), pole (2, 1) as (2, 1, 0, 1).
                poles.insert(poles.end(), {i * w, j * w, 0.0, w});
            }
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), closed, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(f, s));
        // Must come after the binding, which still needs `s`. The face keeps answering its surface
        // through face_surface afterwards.
        ev4350(s);
    }
    // The face's poles as points, and the weights.
    std::vector<Point> points() const {
        // Reads the bound surface afresh at each call, so it shows what a routine left on the
        // face. Dividing by the weight turns the stored (2, 2, 0, 2) back into the place (1, 1,
        // 0).
        const BSURF_DATA* s = hx::geom::face_surface(face);
        std::vector<Point> out;
        for (int p = 0; p < s->n_poles_u * s->n_poles_v; ++p) {
            const double* q = s->poles + 4 * p;
            out.push_back({q[0] / q[3], q[1] / q[3], q[2] / q[3]});
        }
        return out;
    }
    // Takes the raw fourth component. The tests compare these with exact equality, so a routine
    // that scales a weight and scales it back with a rounding error fails.
    std::vector<double> weights() const {
        const BSURF_DATA* s = hx::geom::face_surface(face);
        std::vector<double> out;
        for (int p = 0; p < s->n_poles_u * s->n_poles_v; ++p) out.push_back(s->poles[4 * p + 3]);
        return out;
    }
    // The fields are kind, title and then the lines, so index 2 is the first line shown. Messages
    // without a line are left out, and later lines are not looked at.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("message"))
            if (e.fields.size() > 2) out.push_back(e.fields[2]);
        return out;
    }
    // The size check ends the helper before the loop could index past the shorter list. The
    // tolerance leaves room for the slider text: six decimals round the angle by up to 9e-7
    // degrees, which moves the farthest pole, 2.83 from the centre, by about 4e-8.
    static void expect_points(const std::vector<Point>& actual, const std::vector<Point>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t p = 0; p < actual.size(); ++p)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[p][k], expected[p][k], 1e-6) << "pole " << p << " axis " << k;
    }
};

// The points moved as the transform's rotation about Z moves them: by the
// angle about the centre (1, 1, 0), x' = c dx + s dy, y' = -s dx + c dy.
std::vector<Point> turned_about_z(const std::vector<Point>& points, double degrees) {
    // With these signs a positive angle turns clockwise seen from +Z. At 90 degrees pole (3, 0)
    // has dx 2 and dy -1, and goes to (-1 + 1, -2 + 1) = (0, -1).
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    std::vector<Point> out;
    for (const Point& p : points) {
        const double dx = p[0] - 1, dy = p[1] - 1;
        out.push_back({c * dx + s * dy + 1, -s * dx + c * dy + 1, p[2]});
    }
    return out;
}

// One drag and its outcome. `expected` computes the poles from those read just before the drag, so
// a case states a change and not fixed coordinates.
struct TransformCase {
    const char* name;
    std::function<void()> drag;  // the user's moves in the transform dialog, before OK
    std::function<std::vector<Point>(const std::vector<Point>&)> expected;
};

// The sliders give absolute values while the routine applies the change since the last one. The
// cases therefore end at the last slider value, however many moves led there.
TEST_F(BsurfFaceEditTest, TransformChangesAreRelativeToThePreviousValues) {
    const TransformCase cases[] = {
        {"Z 10", [] { hx::user().choose("Select Control", {"Rotate"}).set(9, rotate_slider(10)); },
         [](const auto& p) { return turned_about_z(p, 10); }},
        {"Z 10 then 30", [] { hx::user().choose("Select Control", {"Rotate"}).set(9, rotate_slider(10)).set(9, rotate_slider(30)); },
         [](const auto& p) { return turned_about_z(p, 30); }},
        {"Z 10, 30, back to 10",
         [] {
             // Adding the three positions up would give 50 degrees; applying the differences 10,
             // 20 and -20 gives the expected 10.
             hx::user().choose("Select Control", {"Rotate"}).set(9, rotate_slider(10)).set(9, rotate_slider(30)).set(9, rotate_slider(10));
         },
         [](const auto& p) { return turned_about_z(p, 10); }},
        {"scale X 5.5 about the centre", [] { hx::user().set(3, "75"); },
         [](const auto& p) {
             // The factor works on the distance from x = 1, so poles at x = 3 go to 5.5 * 2 + 1 =
             // 12 and poles at x = 0 go to -4.5, while y and z stay.
             std::vector<Point> out;
             for (const Point& q : p) out.push_back({5.5 * (q[0] - 1) + 1, q[1], q[2]});
             return out;
         }},
        {"Reset restores the start poles",
         [] { hx::user().choose("Select Control", {"Rotate"}).set(9, rotate_slider(30)).set(3, rotate_slider(-40)).press("Reset"); },
         [](const auto& p) { return p; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point> before = points();
        const std::vector<double> weights_before = weights();
        const std::size_t marks_before = hx::undo::marks().size();
        // The answers are used in the order they are queued: the centre prompt first, then the
        // moves in the dialog, then OK to close it. All must be queued before the call, which runs
        // the whole dialog.
        hx::user().position(1, 1, 0);
        c.drag();
        hx::user().press("OK");
        j43transrf(&face, &result);
        EXPECT_EQ(result, -2);
        expect_points(points(), c.expected(before));
        EXPECT_EQ(weights(), weights_before);
        EXPECT_EQ(hx::undo::marks().size(), marks_before) << "the temporary mark is gone";
        // Puts the start poles back, since OK has kept the change on the face. Otherwise the case
        // after the scaling would start from a sheet stretched from -4.5 to 12.
        bind(face, false);
    }
    // The journal is not cleared between the cases, so this covers all of them at once.
    EXPECT_THAT(messages(), testing::IsEmpty());
}

TEST_F(BsurfFaceEditTest, TransformCancelAndBackLeaveTheSheet) {
    // Both halves compare with this one reading, so the second also shows that the cancelled 45
    // degree turn left nothing behind.
    const std::vector<Point> before = points();
    hx::user().position(1, 1, 0).choose("Select Control", {"Rotate"}).set(9, rotate_slider(45)).press("Cancel");
    j43transrf(&face, &result);
    EXPECT_EQ(result, -3);
    expect_points(points(), before);

    hx::user().answer(1);  // Back at the centre prompt
    j43transrf(&face, &result);
    EXPECT_EQ(result, -4);
    EXPECT_FALSE(journal().contains("BS_DRAG4_event_loop"));
    expect_points(points(), before);
}

// Drives the begin and update steps directly, without the dialog. A scale change is relative to
// the previous value, so going from 0 to 2 would mean dividing by zero; the poles must stay finite
// and later controls must still work.
TEST_F(BsurfFaceEditTest, ZeroPreviousScaleKeepsThePolesFinite) {
    // Works on a copy, which the steps change in place; it is handed to ev4350 at the end.
    BSURF_DATA* live = BSURF_copy(hx::geom::face_surface(face));
    const double centre[3] = {1, 1, 0};
    j43transrf_begin(centre, live);
    // The second entry is the index of the control that changed: 0 picks the X scale in the array
    // of nine values, and 5, set further down, the angle about Z.
    int status[2] = {0, 0};  // control 0: scale X
    double flattened[9] = {0, 1, 1, 0, 0, 0, 0, 0, 0};
    j43transrf_update(flattened, nullptr, live, status);
    double grown[9] = {2, 1, 1, 0, 0, 0, 0, 0, 0};
    j43transrf_update(grown, nullptr, live, status);
    // Checks the weights along with the coordinates, as the count takes four numbers for each
    // pole.
    for (int p = 0; p < 4 * live->n_poles_u * live->n_poles_v; ++p) EXPECT_TRUE(std::isfinite(live->poles[p])) << p;
    double ninety[9] = {2, 1, 1, 0, 0, 90, 0, 0, 0};  // the other controls still act
    status[1] = 5;
    j43transrf_update(ninety, nullptr, live, status);
    const double* pole = BSURF_pole(live, 3, 0);  // (3, 0) flattened onto x = 1, then turned
    // The pole sits at (1, 0) after flattening, so dx is 0 and dy is -1, and the quarter turn
    // takes it to (0, 1). The angle comes in as a number and not as rounded slider text, hence the
    // tighter tolerance.
    EXPECT_NEAR(pole[0] / pole[3], 0.0, 1e-9);
    EXPECT_NEAR(pole[1] / pole[3], 1.0, 1e-9);
    ev4350(live);
}

// `face` builds its body when called, inside the loop, so that each case works on a body of its
// own. `deform` chooses which of the two routines must refuse it.
struct RefusalCase {
    const char* name;
    std::function<tag_t()> face;
    bool deform;
    const char* message;
    int result;
};

TEST_F(BsurfFaceEditTest, FacesOtherThanOneFaceBSurfaceSheetsAreRefused) {
    auto first_face = [](tag_t b) { return hx::entity::find(b)->faces.at(0); };
    const RefusalCase cases[] = {
        {"deform two-face sheet", [&] { return first_face(sheet(2)); }, true, "Cannot deform surface", -4},
        {"deform plane", [&] { return first_face(sheet(1, JQ_SURF_PLANE)); }, true, "Cannot deform surface", -4},
        {"deform periodic", [&] { return first_face(sheet(1, JQ_SURF_BSURF, true)); }, true,
         "Cannot deform surface", -4},
        {"transform two-face sheet", [&] { return first_face(sheet(2)); }, false, "Cannot transform surface",
         -3},
        {"transform solid face",
         [&] { return first_face(hx::entity::create_body(part.tag(), false, {hx::entity::FaceSpec{JQ_SURF_BSURF, {}, {0, 0, 1}}})); },
         false, "Cannot transform surface", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        tag_t refused = c.face();
        // Counted after the body is made, so a difference can come from the refused call alone.
        const std::size_t marks_before = hx::undo::marks().size();
        // Answers the refusal's message box.
        hx::user().answer(1);
        if (c.deform) j43defsrf(&refused, &result);
        else j43transrf(&refused, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_THAT(messages(), testing::ElementsAre(c.message));
        EXPECT_EQ(hx::undo::marks().size(), marks_before);
        EXPECT_FALSE(journal().contains("BS_DRAG5_event_loop"));
    }
}

// The swoop surface of a 6 by 6 lattice over the face's frame (x, y in
// [0, 3]) lifted by `lift` along Z.
BSURF_DATA* lifted_swoop(double lift) {
    // Six poles at a spacing of 0.6 reach from 0 to 3, just the face's frame. Order 2 is linear
    // between poles, so the flat lattice raised by `lift` keeps x and y and moves each point
    // straight up.
    std::vector<double> poles;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) poles.insert(poles.end(), {0.6 * j, 0.6 * i, lift, 1.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(6, 6, 2, 2, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

// The failing run comes first, so the second, which compares with the same `before`, also proves
// that the rollback left a sheet that can still be deformed.
TEST_F(BsurfFaceEditTest, DeformMovesTheFaceWithTheLatticeAndRollsBackAFailedReplace) {
    BSURF_DATA* swoop = lifted_swoop(1.0);
    ASSERT_TRUE(hx::geom::program_result_surface("BSRF_cre_swoop_sf", swoop));
    ev4350(swoop);
    const std::vector<Point> before = points();
    const std::vector<double> weights_before = weights();

    // Fails the next replace only, so the second deform goes through. The extra answer queued with
    // OK is for the message that reports the failure.
    hx::program_next("MODIFYSRF_resush").returns(1790002);
    hx::user().press("OK").answer(1);
    j43defsrf(&face, &result);
    EXPECT_EQ(result, -3);
    EXPECT_THAT(messages(), testing::ElementsAre("Cannot deform surface"));
    expect_points(points(), before);

    hx::user().press("OK");
    j43defsrf(&face, &result);
    EXPECT_EQ(result, -2);
    std::vector<Point> lifted = before;
    for (Point& p : lifted) p[2] += 1.0;
    expect_points(points(), lifted);
    EXPECT_EQ(weights(), weights_before);
}

// ---- the nearest pole ----

// A pole grid of `rows` rows of `per_row` poles, pole (r, c) at (2c, 2r, 0)
// with weight 2, in the control-point table, with column values c / 10 and
// row values r / 100.
class PoleGrid {
public:
    // Fills all arrays before registering them, because the table entries are given the addresses
    // of their data. `data_` gets its full size up front, so the row pointers into it stay valid.
    PoleGrid(int per_row, int rows) : per_row_(per_row), rows_(rows) {
        data_.resize(static_cast<std::size_t>(4 * per_row * rows));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < per_row; ++c) {
                double* p = &data_[static_cast<std::size_t>(4 * (r * per_row + c))];
                // Stored multiplied by the weight 2: pole (3, 2) is held as (12, 8, 0, 2) and lies
                // at (6, 4, 0).
                p[0] = 4.0 * c, p[1] = 4.0 * r, p[2] = 0, p[3] = 2;
                columns_.resize(static_cast<std::size_t>(per_row));
                columns_[static_cast<std::size_t>(c)] = c / 10.0;
            }
            row_values_.push_back(r / 100.0);
            row_pointers_.push_back(&data_[static_cast<std::size_t>(4 * r * per_row)]);
        }
        entry_ = FCP_allocate_id(EV_ask_fcp_table(), row_pointers_.data());
        column_entry_ = FCP_allocate_id(EV_ask_fcp_table(), columns_.data());
        row_entry_ = FCP_allocate_id(EV_ask_fcp_table(), row_values_.data());
    }
    // Gives the table entries back while the arrays they refer to still exist; the members go
    // after this body has run.
    ~PoleGrid() {
        FCP_free_id(entry_);
        FCP_free_id(column_entry_);
        FCP_free_id(row_entry_);
    }
    int pick(int mode, const std::vector<Point>& positions, int wrap_u = 0, int wrap_v = 0) {
        std::vector<double> flat;
        for (const Point& p : positions) flat.insert(flat.end(), p.begin(), p.end());
        // Pads to three positions, the number a region pick can use. With two picks the third is
        // (0, 0, 0).
        flat.resize(9, 0.0);
        return j4315(&mode, &per_row_, &rows_, &wrap_u, &wrap_v, &entry_, &column_entry_, &row_entry_, flat.data(),
                     poles, values, columns, rows);
    }
    // Room for three results: four numbers a pole, a column value and a row value for each. The
    // indices start at -1 so that an unwritten one shows.
    double poles[12] = {};
    double values[6] = {};
    int columns[3] = {-1, -1, -1};
    int rows[3] = {-1, -1, -1};

private:
    int per_row_, rows_;
    std::vector<double> data_, columns_, row_values_;
    std::vector<double*> row_pointers_;
    int entry_ = 0, column_entry_ = 0, row_entry_ = 0;
};

TEST_F(BsurfFaceEditTest, NearestPoleTakesTheFirstInRowOrderOnEqualDistance) {
    struct Case {
        Point position;
        int column, row;
    } cases[] = {
        {{1, 1, 0}, 0, 0},      // four poles at the same distance
        {{3, 3, 0}, 1, 1},      // again, further in
        {{4, 0.9, 5}, 2, 0},    // depth does not count on the screen
        {{6.1, 4.2, 0}, 3, 2},
    };
    // The poles lie 2 apart. Position (1, 1) is equally far from (0, 0), (2, 0), (0, 2) and (2,
    // 2), and the first in row order wins; (4, 0.9) is 0.9 from the pole at y 0 and 1.1 from the
    // one at y 2.
    PoleGrid grid(4, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.position[0]) + "," + std::to_string(c.position[1]));
        journal().clear();
        ASSERT_EQ(grid.pick(J4315_POLE, {c.position}), 0);
        EXPECT_EQ(grid.columns[0], c.column);
        EXPECT_EQ(grid.rows[0], c.row);
        // The pole comes back as stored, still multiplied by its weight, which is why the factor
        // is 4 and not 2.
        EXPECT_THAT(std::vector<double>(grid.poles, grid.poles + 4),
                    testing::ElementsAre(4.0 * c.column, 4.0 * c.row, 0, 2));
        EXPECT_DOUBLE_EQ(grid.values[0], c.column / 10.0);
        EXPECT_DOUBLE_EQ(grid.values[1], c.row / 100.0);
        EXPECT_EQ(journal().count("gt502"), 1u);
    }
}

TEST_F(BsurfFaceEditTest, NearestRowAndColumnMarkEveryPoleOfThem) {
    // Position (2, 2) is pole (1, 1). The grid is not square, so the counts tell a row of 4 marks
    // from a column of 3.
    PoleGrid grid(4, 3);
    ASSERT_EQ(grid.pick(J4315_ROW, {{{2, 2, 0}}}), 0);
    EXPECT_EQ(journal().count("gt502"), 4u);
    journal().clear();
    ASSERT_EQ(grid.pick(J4315_COLUMN, {{{2, 2, 0}}}), 0);
    EXPECT_EQ(journal().count("gt502"), 3u);
}

TEST_F(BsurfFaceEditTest, RegionsWrapOverTheSeamWhenTheThirdPickLiesOutside) {
    struct Case {
        const char* name;
        int wrap_u, wrap_v;
        std::vector<Point> picks;  // poles by (column, row)
        // Each holds the lower index, the higher index and a flag that is 1 when the region runs
        // over the seam. The picks may come in either order: columns 3 and 1 are answered as 1, 3.
        std::array<int, 3> columns, rows;
        std::size_t marked;
    } cases[] = {
        {"open grid", 0, 0, {{3, 1, 0}, {1, 3, 0}}, {1, 3, 0}, {1, 3, 0}, 9},
        {"closed along rows, third outside", 1, 0, {{1, 0, 0}, {3, 2, 0}, {4, 1, 0}}, {1, 3, 1}, {0, 2, 0}, 12},
        {"closed along rows, third inside", 1, 0, {{1, 0, 0}, {3, 2, 0}, {2, 1, 0}}, {1, 3, 0}, {0, 2, 0}, 9},
        {"closed across rows, third outside", 0, 1, {{0, 1, 0}, {1, 3, 0}, {0, 4, 0}}, {0, 1, 0}, {1, 3, 1}, 8},
        {"wrapped both ways", 1, 1, {{1, 1, 0}, {3, 3, 0}, {0, 0, 0}}, {1, 3, 1}, {1, 3, 1}, 16},
    };
    // On five columns, 1 to 3 is three wide; wrapped, the region is 3, 4, 0, 1, four wide. Over
    // rows 0 to 2 that makes 9 marks or 12, and wrapped both ways 4 * 4 = 16.
    PoleGrid grid(5, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        std::vector<Point> positions;
        for (const Point& p : c.picks) positions.push_back({2 * p[0], 2 * p[1], 0});
        ASSERT_EQ(grid.pick(J4315_REGION, positions, c.wrap_u, c.wrap_v), 0);
        EXPECT_THAT(grid.columns, testing::ElementsAreArray(c.columns));
        EXPECT_THAT(grid.rows, testing::ElementsAreArray(c.rows));
        EXPECT_EQ(journal().count("gt502"), c.marked);
    }
}

TEST_F(BsurfFaceEditTest, NearestPoleWithoutRowsAnswersOne) {
    // The counts and the mode are valid, so the zero table entries alone must lead to the answer
    // 1, before a pole is marked.
    const int mode = J4315_POLE, per_row = 2, rows = 2, wrap = 0, no_entry = 0;
    double position[3] = {0, 0, 0}, pole[4];
    int column = -1, row = -1;
    EXPECT_EQ(j4315(&mode, &per_row, &rows, &wrap, &wrap, &no_entry, &no_entry, &no_entry, position, pole, nullptr,
                    &column, &row),
              1);
    EXPECT_FALSE(journal().contains("gt502"));
}

}  // namespace
