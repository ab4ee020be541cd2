// The creation-method table of the section surface.
#include "surfaces_from_curves/secsrf_methods.h"

#include "brevel_release.h"

#include "surfaces_from_curves/secsrf_bridge.h"
#include "surfaces_from_curves/secsrf_string_steps.h"

namespace brevel::secsrf {
namespace {

// Holds one row per creation-method number and answers lookups by stored number or by palette
// position. Both lookups scan the rows and hand out pointers into the constant table, or null when
// no row matches, so a caller has to allow for null. edit_target builds on the number lookup and
// turns a row's edit command, or the lack of one, into the route an edit takes.
#define FB "Norvik::ModlSurfaceUI::SectionSurfaceFilletFb"

// Columns follow Method: number, palette position, bitmap, function name, steps, edit command. The
// palette positions of rows 1 to 20 must cover 0 to 19 once each, since the options dialog reads
// the bitmap of every position without a null test. Rows 21 to 25 carry -1 and stay out of the
// palette.
constexpr Method table[] = {
    {1, 16, "five-points", "five_points", &five_points, "Norvik::ModlSurfaceUI::SectionSurfaceConicFp"},
    {2, 12, "four-points-slope", "four_points_slope", &four_points_slope, "Norvik::ModlSurfaceUI::SectionSurfaceConicFps"},
    {3, 1, "ends-slopes-shoulder", "three_points_two_slope", &three_points_two_slope,
     "Norvik::ModlSurfaceUI::SectionSurfaceConicEss"},
    {4, 0, "ends-apex-shoulder", "three_points_apex", &three_points_apex, "Norvik::ModlSurfaceUI::SectionSurfaceConicEas"},
    {5, 4, "ends-apex-rho", "two_points_apex_rho", &two_points_apex_rho, "Norvik::ModlSurfaceUI::SectionSurfaceConicEar"},
    {6, 5, "ends-slopes-rho", "two_points_two_slope_rho", &two_points_two_slope_rho,
     "Norvik::ModlSurfaceUI::SectionSurfaceConicEsr"},
    {7, 11, "ends-slope-arc", "two_points_slope_arc", &two_points_slope_arc, "Norvik::ModlSurfaceUI::SectionSurfaceCircleEsa"},
    {8, 3, "three-points-arc", "three_points_arc", &three_points_arc, "Norvik::ModlSurfaceUI::SectionSurfaceCircleTpa"},
    {9, 2, "fillet-shoulder", "three_points_fillet", &three_points_fillet, "Norvik::ModlSurfaceUI::SectionSurfaceConicFs"},
    {10, 6, "fillet-rho", "two_points_rho_fillet", &two_points_rho_fillet, "Norvik::ModlSurfaceUI::SectionSurfaceConicFr"},
    {11, 9, "ends-slopes-hilite", "two_points_two_slope_highlight", &two_points_two_slope_highlight,
     "Norvik::ModlSurfaceUI::SectionSurfaceConicEsh"},
    {12, 8, "ends-apex-hilite", "two_points_apex_highlight", &two_points_apex_highlight,
     "Norvik::ModlSurfaceUI::SectionSurfaceConicEah"},
    {13, 10, "fillet-hilite", "two_points_highlight_fillet", &two_points_highlight_fillet,
     "Norvik::ModlSurfaceUI::SectionSurfaceConicFh"},
    {14, 7, "two-points-radius", "two_points_radius", &two_points_radius, "Norvik::ModlSurfaceUI::SectionSurfaceCircleTpr"},
    {15, 13, "ends-slopes-cubic", "two_points_two_slope_cubic", &two_points_two_slope_cubic,
     "Norvik::ModlSurfaceUI::SectionSurfaceFilletEsc"},
    {16, 14, "fillet-bridge", "two_points_fillet_cubic", &two_points_fillet_cubic, FB},
    {17, 15, "point-radius-angle-arc", "point_radius_angle_arc", &point_radius_angle_arc,
     "Norvik::ModlSurfaceUI::SectionSurfaceCirclePraa"},
    {18, 17, "linear-tangent", "linear_tangent", &linear_tangent, "Norvik::ModlSurfaceUI::SectionSurfaceLinearLt"},
    {19, 18, "circular-tangent", "circular_tangent", &circular_tangent, "Norvik::ModlSurfaceUI::SectionSurfaceCircleCt"},
    {20, 19, "circle", "full_circle", &full_circle, "Norvik::ModlSurfaceUI::SectionSurfaceCircleCir"},
    {21, -1, nullptr, "create_swoop", &create_swoop, FB},  // as a selector: the swoop cycle
    {22, -1, nullptr, nullptr, nullptr, FB},
    {23, -1, nullptr, nullptr, nullptr, nullptr},
    {24, -1, nullptr, nullptr, nullptr, nullptr},
    {25, -1, nullptr, nullptr, nullptr, nullptr},
};

#undef FB

}  // namespace

std::span<const Method> methods() { return table; }

const Method* method_of_number(int number) {
    for (const Method& m : table)
        if (m.number == number) return &m;
    return nullptr;
}

// The test for palette >= 0 keeps a position of -1 from matching the rows that have no palette
// place. Position 4, for example, gives number 5, ends-apex-rho.
const Method* method_at_palette(int position) {
    for (const Method& m : table)
        if (m.palette >= 0 && m.palette == position) return &m;
    return nullptr;
}

// A number without a row goes nowhere, and a row without a command goes to the classic loop: 26
// gives nothing, 23 the classic loop, and 21 the command it shares with 16 and 22. With
// BREVEL_EARLIER_RELEASE defined, 21 goes to the classic loop too.
EditTarget edit_target(int method) {
    const Method* m = method_of_number(method);
    if (m == nullptr) return {EditRoute::nothing, nullptr};
#ifdef BREVEL_EARLIER_RELEASE
    // The earlier release has no host commands for section surfaces.
    return {EditRoute::classic_loop, nullptr};
#else
    if (m->edit_command) return {EditRoute::host_command, m->edit_command};
    return {EditRoute::classic_loop, nullptr};
#endif
}

}  // namespace brevel::secsrf
