// Geometric Properties: the evaluation of faces and curves at a pick point
// through the host evaluators, and the percentage and curvature arithmetic.
#include <cmath>
#include <cstdio>

#include "earlier_release/solids/modl_ui_info_geo_props.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxentity/edge_closest.h"
#include "hxentity/entity_query.h"
#include "hxentity/face_eval.h"
#include "hxeval/cae_util.h"
#include "hxeval/classic_curve.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/ev_handles.h"
#include "hxeval/evcrv.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/wcs_map.h"
#include "hxmessages/messages.h"
#include "hxmodel/fillet_sheet.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"

namespace geo_props {
namespace {

constexpr double kUnitTolerance = 1e-10;
constexpr double kLengthFloor = 1e-10;
// What the classic closest-point method of the curve is given: an integer
// 0, an integer 1 and (kept with them, unused by its curve form) a real 0.0.
const int kIntegerZero = 0, kIntegerOne = 1;
const double kRealZero = 0.0;
// The curvature a radius is measured against.
const double kCurvatureReference = 0.0;

void say(const char* line) {
    const char* lines[] = {line};
    mtInformationDialog("Geometric Properties", lines, 1, true, nullptr);
}

constexpr const char* kIncomplete = "Could not determine all of the results.";

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Unit length, or the zero vector when it is shorter than the tolerance.
void unitise(double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k) v[k] = length > kUnitTolerance ? v[k] / length : 0.0;
}

double distance(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The object the evaluators see: an occurrence's prototype (none when it
// is not loaded), anything else itself.
tag_t evaluated(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

void adjust(const double pick[3], double out[3]) {
    out[0] = pick[0], out[1] = pick[1], out[2] = pick[2];
    CONTEXT_adjust_point(4, pick, 3, out);
}

}  // namespace

void radius_text(double curvature, char text[133]) {
    if (std::fabs(curvature - kCurvatureReference) <= EQ_ask_length_tolerance())
        std::snprintf(text, 133, "infinite");
    else
        std::snprintf(text, 133, "%5.3f", 1.0 / curvature);
}

bool evaluate_face(tag_t object, const double pick[3], Face* out) {
    const tag_t face = evaluated(object);
    double at[3], uv[2] = {0, 0}, du[3] = {}, dv[3] = {}, foot[3] = {};
    adjust(pick, at);
    if (face == NULL_TAG || em700p(face, at, foot, uv, du, dv) == 3) {
        say(kIncomplete);
        return false;
    }
    double box[4] = {0, 1, 0, 1};
    qxpben(face, box);
    const double u_span = box[1] - box[0], v_span = box[3] - box[2];
    Face f;
    f.u_percentage = u_span != 0 ? (uv[0] - box[0]) / u_span * 100.0 : 0.0;
    f.v_percentage = v_span != 0 ? (uv[1] - box[2]) / v_span * 100.0 : 0.0;
    for (int k = 0; k < 3; ++k) {
        f.point[k] = foot[k];
        f.u_derivative[k] = du[k] * u_span;
        f.v_derivative[k] = dv[k] * v_span;
    }
    cross(f.u_derivative, f.v_derivative, f.normal);
    unitise(f.normal);
    double curvatures[2] = {0, 0};
    if (modl_ask_face_curvature(face, uv, curvatures, nullptr) == 1) {
        say(kIncomplete);
        return false;
    }
    const tag_t surface = es7010_occ(object);
    if (surface == NULL_TAG) {
        say("The selected face is not valid for this operation.");
        return false;
    }
    SRF_PROPS_ask_normal(surface, uv, f.normal);
    if (OCC_is_occurrence(object)) OCC_transform_direction(object, f.normal);
    // The one of larger magnitude is the larger; on equal magnitudes the first.
    const bool first_larger = std::fabs(curvatures[0]) >= std::fabs(curvatures[1]);
    f.larger_curvature = first_larger ? curvatures[0] : curvatures[1];
    f.smaller_curvature = first_larger ? curvatures[1] : curvatures[0];
    map13(f.point, f.point_work);
    map11(f.u_derivative, f.u_derivative_work);
    map11(f.v_derivative, f.v_derivative_work);
    map11(f.normal, f.normal_work);
    *out = f;
    return true;
}

bool evaluate_curve(tag_t object, const double pick[3], Curve* out) {
    tag_t curve = evaluated(object);
    double at[3];
    adjust(pick, at);
    double interval[2] = {0, 1};
    if (curve == NULL_TAG || es0330(&curve, interval) != 0) {
        say(kIncomplete);
        return false;
    }
    // Both closest-point methods; the second where the first fails or
    // lies farther from the pick.
    double parameters[2] = {0, 0}, first[3] = {}, work[3] = {};
    int status = -1;
    em0150(at, &curve, &kIntegerZero, &kIntegerOne, &kIntegerZero, parameters, work, &status);
    (void)kRealZero;
    const bool first_found = status == 0;
    for (int k = 0; k < 3; ++k) first[k] = work[k];
    double second[3] = {}, unit = 0;
    const bool second_found = qxclpt_xfrm(curve, at, nullptr, second, &unit) != 3;
    double t = parameters[0];
    const double* foot = first;
    if (!first_found && !second_found) {
        say(kIncomplete);
        return false;
    }
    if (!first_found || (second_found && distance(first, at) > distance(second, at))) {
        t = interval[0] + unit * (interval[1] - interval[0]);
        foot = second;
    }
    const double span = interval[1] - interval[0];
    const double fraction = span != 0 ? (t - interval[0]) / span : 0.0;
    Curve c;
    for (int k = 0; k < 3; ++k) c.point[k] = foot[k];
    savcrv_s record{};
    int area = 0;
    if (e7009(&curve, &area, &record) != 0 ||
        e7004(&record, fraction, &c.curvature, &c.torsion, c.normal, c.binormal) != 0) {
        say(kIncomplete);
        return false;
    }
    unitise(c.normal);
    unitise(c.binormal);
    c.parameter_percentage = fraction * 100.0;
    // The arc lengths, over the evaluator's own range at the same fraction.
    int form = 0;
    void* evaluator = nullptr;
    if (evcrvu(curve, &form, &evaluator) != 0 || evaluator == nullptr) {
        say(kIncomplete);
        return false;
    }
    const brevel::ScopeExit free_evaluator([evaluator] { evcrvf(evaluator); });
    double range[2] = {0, 1};
    evcrvp(evaluator, range);
    const double te = range[0] + fraction * (range[1] - range[0]);
    double derivatives[6] = {};
    if (evcrve(evaluator, te, 1, derivatives) == 0)
        for (int k = 0; k < 3; ++k) c.tangent[k] = derivatives[3 + k];
    unitise(c.tangent);
    // The host's length adds its last argument to the length it measures:
    // L1 from the start, then L2 to the end plus L1, the whole length. So
    // the percentage reads 0.000 at the start and 100.000 at the end.
    const double l1 = ev_crv_length(evaluator, range[0], te, 0.0);
    const double l2 = ev_crv_length(evaluator, te, range[1], l1);
    c.arclength_percentage = std::fabs(l2) <= kLengthFloor ? l1 : l1 / l2 * 100.0;
    map13(c.point, c.point_work);
    map11(c.tangent, c.tangent_work);
    map11(c.normal, c.normal_work);
    map11(c.binormal, c.binormal_work);
    *out = c;
    return true;
}

bool evaluate_edge(tag_t edge, const double pick[3], Curve* out) {
    tag_t curve = NULL_TAG;
    if (kfp_edge_disp(edge, srfc1.distance_tolerance, &curve) != 0 || curve == NULL_TAG) return false;
    const brevel::ScopeExit log_curve([curve] { UPDATE_log_entity_to_delete(curve); });
    return evaluate_curve(curve, pick, out);
}

// Directions are mapped as directions: mapping them as points would add
// the work coordinate system's origin to them.
bool evaluate_polygon_face(tag_t object, const double pick[3], PolygonFace* out) {
    const tag_t face = evaluated(object);
    double at[3];
    adjust(pick, at);
    const Norvik::CAEUtilFace util(face);
    PolygonFace f;
    double uv[2] = {0, 0}, point[3];
    if (face == NULL_TAG || util.ClosestPt(at, kUnitTolerance, f.closest, uv) != 0 ||
        util.EvalXYZPartialsFromUV(uv, 1, kUnitTolerance, point, f.u_derivative, f.v_derivative) != 0) {
        say(kIncomplete);
        return false;
    }
    f.u = uv[0], f.v = uv[1];
    cross(f.u_derivative, f.v_derivative, f.normal);
    unitise(f.normal);
    map13(f.closest, f.closest_work);
    map11(f.normal, f.normal_work);
    map11(f.u_derivative, f.u_derivative_work);
    map11(f.v_derivative, f.v_derivative_work);
    *out = f;
    return true;
}

bool evaluate_polygon_edge(tag_t object, const double pick[3], PolygonEdge* out) {
    const tag_t edge = evaluated(object);
    double at[3];
    adjust(pick, at);
    const Norvik::CAEUtilEdge util(edge);
    PolygonEdge e;
    double closest[3];
    if (edge == NULL_TAG || util.ClosestPt(CAE_EDGE_PARAMETER, at, kUnitTolerance, closest, &e.parameter) != 0 ||
        util.EvalXYZ(CAE_EDGE_PARAMETER, e.parameter, kUnitTolerance, e.closest, e.tangent, e.normal) != 0 ||
        util.ParamConvert(CAE_EDGE_PARAMETER, e.parameter, CAE_EDGE_LENGTH_FRACTION, &e.converted) != 0) {
        say(kIncomplete);
        return false;
    }
    map13(e.closest, e.closest_work);
    map11(e.tangent, e.tangent_work);
    map11(e.normal, e.normal_work);
    *out = e;
    return true;
}

}  // namespace geo_props
