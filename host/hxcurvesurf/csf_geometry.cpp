#include "hxcurvesurf/csf_geometry.h"

#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"

namespace {

csf::Point3d surface_point(tag_t surface, double u, double v) {
    double p[3] = {0, 0, 0};
    JQ_SURF_eval(surface, u, v, p);
    return {p[0], p[1], p[2]};
}

}  // namespace

csf::Point3d JqParametricCurve::evaluate(double t) const {
    double p[3] = {0, 0, 0};
    JQ_CURVE_eval(second_ != NULL_TAG ? second_ : curve_, t, p);
    return {p[0], p[1], p[2]};
}

csf::Point3d JqSurface::evaluate(double u, double v) const { return surface_point(surface_, u, v); }

// First partial derivatives by central differences of the kernel's points;
// order (0, 0) is their cross product (the unnormalised normal). Higher
// orders are not offered by the stand-in's surfaces and answer zero.
csf::Vector3d JqSurface::evaluateVector(double u, double v, int uOrder, int vOrder) const {
    constexpr double h = 1e-6;
    auto partial = [&](double du, double dv) {
        csf::Vector3d d = surface_point(surface_, u + du, v + dv) - surface_point(surface_, u - du, v - dv);
        return d * (1.0 / (2 * h));
    };
    if (uOrder == 1 && vOrder == 0) return partial(h, 0);
    if (uOrder == 0 && vOrder == 1) return partial(0, h);
    if (uOrder == 0 && vOrder == 0) {
        csf::Vector3d a = partial(h, 0), b = partial(0, h);
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    return {};
}

csf::ParamBox JqSurface::paramRange() const {
    double box[4] = {0, 1, 0, 1};
    JQ_SURF_ask_uvbox(surface_, box);
    return {box[0], box[1], box[2], box[3]};
}
