// Curve ends, closedness and reversal over the curves' polyline geometry;
// the section builders an edited feature's outline profiles hold; datum
// targets recorded.
#include "hxmodel/gen_pktpad_calls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "hxeval/evcrv.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"

namespace {
using P = std::array<double, 3>;

// Answers the unit vector from a towards b: (0,0,0) to (3,4,0) gives (0.6, 0.8, 0). Coincident
// points give the zero vector instead of a division by zero, so a doubled point at a curve's end
// yields a zero tangent.
void unit_from(const P& a, const P& b, double out[3]) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) out[k] = l > 0 ? d[k] / l : 0.0;
}
}  // namespace

int SWEEP_ask_qj_endpoints(tag_t curve, double start[3], double start_tangent[3], double end[3],
                           double end_tangent[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, start, start_tangent, end, end_tangent);
    // A programmed call answers here, before any argument is looked at, and the geometry below is
    // not consulted.
    if (call.programmed()) return call.result<int>();
    const std::vector<P>* pts = hx::skin::curve_points(curve);
    if (pts == nullptr || pts->size() < 2) return 1;
    const P& a = pts->front();
    const P& b = pts->back();
    if (start) std::copy(a.begin(), a.end(), start);
    if (end) std::copy(b.begin(), b.end(), end);
    // The tangents are the directions of the first and the last polyline segment. Both run along
    // the curve, so the end tangent points out of the curve, not back into it.
    if (start_tangent) unit_from((*pts)[0], (*pts)[1], start_tangent);
    if (end_tangent) unit_from((*pts)[pts->size() - 2], b, end_tangent);
    return 0;
}

logical DIE_ADD_curve_is_closed(void* evaluator, const double tolerances[2], int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, tolerances, mode);
    if (call.programmed()) return call.result<int>() != 0;
    double range[2] = {0, 0}, a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    // The order matters: evcrvp fills the range at whose two ends evcrve then evaluates. A null
    // argument or a failing evaluation counts as not closed.
    if (evaluator == nullptr || tolerances == nullptr || evcrvp(evaluator, range) != 0 ||
        evcrve(evaluator, range[0], 0, a) != 0 || evcrve(evaluator, range[1], 0, b) != 0)
        return false;
    // Just the two end points are compared, so an open curve whose ends lie within the tolerance
    // also counts as closed.
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= tolerances[0];
}

int CURVE_reverse(tag_t curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve);
    if (call.programmed()) return call.result<int>();
    const std::vector<P>* pts = hx::skin::curve_points(curve);
    if (pts == nullptr || pts->size() < 2) return 1;
    // The reversed points go into a vector of their own first, because pts refers to the curve's
    // current points, which the next call replaces.
    std::vector<P> reversed(pts->rbegin(), pts->rend());
    hx::skin::set_curve_points(curve, std::move(reversed));
    return 0;
}

tag_t DATUM_ask_top_target_of_frec(Norvik::FEATURE_RECORD* datum_feature) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), datum_feature);
}

namespace {
// The profile no longer holds the builder (undoably); holding none is no error.
int release_builder(tag_t builder, CM_profile* profile, const char* what) {
    if (profile == nullptr) return CMP_ERR_BAD_SELECTION;
    std::vector<tag_t> held = hx::profile::collectors_of(profile);
    // Each entry equal to the builder goes and the others keep their order. When the builder is
    // not held the list is written back unchanged, and the answer is that of set_collectors either
    // way.
    held.erase(std::remove(held.begin(), held.end(), builder), held.end());
    return hx::profile::set_collectors(profile, held, what);
}
}  // namespace

int CMP_remove_collectors_from_cm_profile(tag_t builder, CM_profile* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, profile);
    if (call.programmed()) return call.result<int>();
    return release_builder(builder, profile, "profile collectors removed");
}

// Has the same effect on the profile as CMP_remove_collectors_from_cm_profile; the argument order
// and the text handed to set_collectors differ.
int CMP_remove_section_builder(CM_profile* profile, tag_t builder) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, builder);
    if (call.programmed()) return call.result<int>();
    return release_builder(builder, profile, "profile section builder removed");
}
