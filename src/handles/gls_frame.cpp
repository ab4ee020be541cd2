// The local frame of a law extension at a spine parameter: the origin is the
// spine point, X points at the extension for angle 0 and the frame's plane
// holds the extension for a (marginally short) quarter turn.
#include <cmath>

#include "handles/gls.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxeval/evcrv.h"
#include "hxeval/evextend.h"

namespace {

constexpr double kTol = 1e-10;
constexpr double kQuarterTurn = 1.5707963267948954;  // the evaluator's own value, just below pi/2

// Unit vector of v; a vector shorter than the tolerance is left as it is.
void unitize(double v[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l < kTol) return;
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

int GLS_eval_local_csys(GLS_client_s* client, int face_count, const tag_t* /*faces*/, int /*sense*/,
                        tag_t* /*sheet_body*/, const double direction[3], double /*tolerance*/, double parameter,
                        int /*version*/, double origin[3], double frame[9]) {
    GLS__data_s* in = client ? client->interaction : nullptr;
    if (in == nullptr || in->manager == nullptr || in->spine == nullptr) {
        ERROR_assertion_failed("gls", __LINE__, "manager != NULL && spine != NULL");
        return GLS_FRAME_NO_SPINE;
    }
    // Surface extensions need the kernel's face evaluation, which this
    // build does not reach: refuse them rather than return a made-up frame.
    if (face_count > 0) return GLS_FRAME_FACES_UNSUPPORTED;

    double spine_point[6];
    if (int rc = evcrve(in->spine, parameter, 0, spine_point); rc != 0) return rc;
    for (int i = 0; i < 3; ++i) origin[i] = spine_point[i];

    double at0[3], at90[3];
    int status = evextend1(in->spine, EV_EXTEND_DIRECTION, nullptr, nullptr, direction, parameter, 0.0, at0);
    if (status == 0)
        status = evextend1(in->spine, EV_EXTEND_DIRECTION, nullptr, nullptr, direction, parameter, kQuarterTurn, at90);
    if (status != 0) return status;

    double x[3], y0[3], z[3], y[3];
    for (int i = 0; i < 3; ++i) x[i] = at0[i] - origin[i], y0[i] = at90[i] - origin[i];
    unitize(x);
    unitize(y0);
    cross(x, y0, z);
    unitize(z);
    cross(z, x, y);
    unitize(y);
    for (int i = 0; i < 3; ++i) frame[i] = x[i], frame[3 + i] = y[i], frame[6 + i] = z[i];
    return 0;
}
