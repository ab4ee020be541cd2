// General pocket and pad: alignment points kept in outline order, the side
// of a single open outline, and the face-normal arrow of step 0.
#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "form_features/gen_pktpad_fixture.h"
#include "form_features/gen_pktpad_ui.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using P = std::array<double, 3>;

// The tests pick curves, points or faces through the scripted user and then read what was drawn as
// temporary graphics: the texts of the labels and the cones of the arrows. Curves are given as
// point lists, so a test knows beforehand where ends, parameters and arrows must lie. Drawing is
// checked from inside inspect steps, while the dialog and its record exist, and each run ends with
// Cancel and response 2.
class GenPktpadDisplayTest : public GenPktpadFixture {
protected:
    // Makes one curve through any number of points. A single curve can thus have corners, or be
    // closed by repeating its first point at the end.
    tag_t curve(std::vector<P> points) {
        const tag_t c = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, std::move(points));
        return c;
    }
    // The texts shown now, in drawing order.
    static std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const hx::temp::Label& label : hx::temp::labels())
            for (const hx::temp::Drawing& d : label.drawings)
                if (d.kind == "text") out.push_back(d.text);
        return out;
    }
    static std::vector<double> last_cone() {
        // With no cone drawn the result is empty, so a missing arrow fails the caller's comparison
        // and back() is never called on an empty vector.
        const std::vector<hx::temp::Cone> cones = hx::temp::cones();
        if (cones.empty()) return {};
        return {cones.back().direction[0], cones.back().direction[1], cones.back().direction[2]};
    }
};

TEST_F(GenPktpadDisplayTest, AlignmentPointsRunInOutlineOrderAndNumberFromItsStart) {
    const tag_t placement = curve({{0, 0, 0}, {10, 0, 0}}), floor = curve({{0, 5, 0}, {10, 5, 0}});
    // The placement curve runs from x = 0 to x = 10, so this point has parameter 0.8 and the next
    // one 0.2.
    const tag_t late = hx::entity::create_point(part.tag(), {8, 0, 0});
    const tag_t early = hx::entity::create_point(part.tag(), {2, 0, 0});
    // Reversing the outline changes the order of the points but not their parameters, which are
    // still measured along the curve itself. From the reversed start the point at x = 8 comes
    // first, hence 0.8 and then 0.2.
    const struct {
        bool reversed;
        std::vector<double> parameters;  // of the points in their stored order
    } cases[] = {{false, {0.2, 0.8}}, {true, {0.8, 0.2}}};
    for (const auto& c : cases) {
        hx::user().set(0, "1").select({placement});
        // Pressed before any point is picked, so both picks have to be sorted in along the
        // reversed outline.
        if (c.reversed) hx::user().press(GEN_PKTPAD_ITEM_REVERSE_PLACEMENT);
        hx::user()
            .set(0, "3")
            .select({floor})
            .choose(GEN_PKTPAD_ITEM_ALIGNMENT_METHOD, {"Specify Points"})
            .set(0, "9")
            .select({late})  // picked in reverse order
            .select({early})
            .inspect([&] {
                const GEN_PKTPAD_ui_data_t& ui = running();
                ASSERT_EQ(ui.n_placement_points, 2) << c.reversed;
                EXPECT_THAT(std::vector<double>(ui.placement_point_parameters, ui.placement_point_parameters + 2),
                            ::testing::Pointwise(::testing::DoubleNear(1e-9), c.parameters));
                EXPECT_THAT(std::vector<tag_t>(ui.placement_point_curves, ui.placement_point_curves + 2),
                            ::testing::Each(placement));
                // The numbers follow the stored order and not the order of picking. No floor point
                // has been picked, so no further texts appear.
                EXPECT_THAT(texts(), ::testing::ElementsAre("1", "2"));
            })
            .press("Cancel");
        EXPECT_EQ(create(GEN_PKTPAD_POCKET), 2);
    }
}

TEST_F(GenPktpadDisplayTest, OnlyASingleOpenOutlineWithoutPlacementRadiusHasARegionSide) {
    // The columns at and direction are read only when side is true. The first row is closed
    // because its last point equals its first; the last row turns the first curve round, so its
    // free end at the origin is its end point and not its start.
    const struct {
        const char* what;
        std::vector<std::vector<P>> curves;
        const char* radius;
        bool side;
        P at, direction;
    } cases[] = {
        {"closed", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}}, "0", false, {}, {}},
        {"open, radius 5", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}, "5", false, {}, {}},
        {"open, radius 0", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}, "0", true, {0, 0, 0}, {0, -1, 0}},
        {"two curves", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}}, "0", true, {0, 0, 0}, {0, -1, 0}},
        // The arrow sits at the free end; the side follows the host's outline normal.
        {"two curves, the first towards its free end", {{{1, 0, 0}, {0, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}}, "0", true,
         {0, 0, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<tag_t> tags;
        for (const auto& points : c.curves) tags.push_back(curve(points));
        hx::user()
            .set(0, "1")
            .select(tags)
            .inspect([&] {
                GEN_PKTPAD_ui_data_t& ui = running();
                // The radius is kept as text in the record, so it is written as a string.
                std::strcpy(ui.record->placement_radius, c.radius);
                // The call is bracketed by a label of its own, so only cones drawn by this call
                // are counted and not those the dialog already shows. The label is deleted again
                // before the checks.
                const int label = DSS_TEMP_new_label();
                const bool side = GEN_PKTPAD_open_outline_side(ui.steps, true);
                DSS_TEMP_end_label(label);
                const std::vector<hx::temp::Cone> cones = hx::temp::cones_of_label(label);
                DSS_TEMP_view_spec_s views{0, -1};
                DSS_TEMP_delete_by_label(views, label, false);
                EXPECT_EQ(side, c.side) << c.what;
                // The answer, the usability of the reverse button and the region side in the
                // record must agree: all on, or all off with side 0.
                EXPECT_EQ(GEN_PKTPAD_item_sensitivity_cb(ui.steps, GEN_PKTPAD_ITEM_REVERSE_REGION) != 0, c.side) << c.what;
                EXPECT_EQ(ui.record->region_side, c.side ? 1 : 0) << c.what;
                // This leaves only the inspect step; the scripted Cancel still follows.
                if (!c.side) return;
                ASSERT_EQ(cones.size(), 1u) << c.what;
                EXPECT_THAT(cones[0].direction, ::testing::ElementsAreArray(c.direction)) << c.what;
                EXPECT_THAT(cones[0].point, ::testing::ElementsAreArray(c.at)) << c.what;
            })
            .press("Cancel");
        EXPECT_EQ(create(GEN_PKTPAD_PAD), 2) << c.what;
    }
}

TEST_F(GenPktpadDisplayTest, ThePocketsPlacementArrowPointsIntoTheFaceThePadsOutOfIt) {
    double point[3], normal[3];
    ASSERT_EQ(QX_ask_face_normal_at_midpoint(face(0), point, normal), 0);
    for (const auto& [kind, sign] : {std::pair{GEN_PKTPAD_POCKET, -1.0}, std::pair{GEN_PKTPAD_PAD, 1.0}}) {
        // kind and sign are structured bindings, which a lambda could not capture directly before
        // C++20, so they are copied into captures of the same names.
        hx::user()
            .select({face(0)})
            .inspect([&, kind = kind, sign = sign] {
                GEN_PKTPAD_display_cb(running().steps);
                // The cone must equal the face normal times the sign. A zero component may turn
                // into -0.0 for the pocket, which still compares equal to 0.
                EXPECT_THAT(last_cone(), ::testing::ElementsAre(sign * normal[0], sign * normal[1], sign * normal[2]))
                    << kind;
            })
            .press("Cancel");
        EXPECT_EQ(create(kind), 2);
    }
}

}  // namespace
