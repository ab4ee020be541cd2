// Angles of the visual editor's pictures.
#include "analysis/ui_vised_angle.h"

#include <cmath>

#include "hxmath/classic_math.h"

// Gives the angles a picture's arcs are drawn with: h053 takes dy before dx, and arc_angles folds
// both directions into [0, 2 pi) before it places the end past the start.
double UI_VISED_ask_line_angle(double x1, double y1, double x2, double y2) {
    const double dy = y2 - y1;
    const double dx = x2 - x1;
    double angle = 0.0;
    h053(&dy, &dx, &angle);
    return angle;
}

namespace brevel::vised {

namespace {
constexpr double kTwoPi = 6.283185307179586;

double normalised(double angle) {
    double a = std::fmod(angle, kTwoPi);
    if (a < 0) a += kTwoPi;
    // A tiny negative angle plus 2 pi can round to 2 pi itself; 0 keeps the range half-open.
    return a >= kTwoPi ? 0.0 : a;
}
}  // namespace

void arc_angles(double cx, double cy, double start_dx, double start_dy, double end_dx, double end_dy, double* start,
                double* end) {
    *start = normalised(UI_VISED_ask_line_angle(cx, cy, cx + start_dx, cy + start_dy));
    *end = normalised(UI_VISED_ask_line_angle(cx, cy, cx + end_dx, cy + end_dy));
    if (*end < 1e-10) *end += kTwoPi;
    if (!(*end > *start)) *end += kTwoPi;
}

}  // namespace brevel::vised
