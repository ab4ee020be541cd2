// Angles of the visual editor's pictures.
#include "analysis/ui_vised_angle.h"

#include "hxmath/classic_math.h"

double UI_VISED_ask_line_angle(double x1, double y1, double x2, double y2) {
    const double dy = y2 - y1;
    const double dx = x2 - x1;
    double angle = 0.0;
    h053(&dy, &dx, &angle);
    return angle;
}
