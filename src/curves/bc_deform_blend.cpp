// Shape by Template: the blend of one spline towards the template, and its
// run over every selected spline.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "curves/bc_deform.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxeval/bc_template.h"
#include "hxeval/curve_record.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxpartdoc/part.h"

namespace brevel::curves::bc_deform {
namespace {

// A closed or degenerate spline has no two ends to stretch the template between.
constexpr double kMinSquaredEndDistance = 1e-7;
constexpr double kUnitRange[2] = {0.0, 1.0};
constexpr int kStatusTextSize = 133;

struct CurveOwner {
    BCURVE_DATA* curve = nullptr;
    ~CurveOwner() { BCURVE_free(curve); }
    BCURVE_DATA* release() { return std::exchange(curve, nullptr); }
};

// The normal of the plane the spline spans, zero when it spans none.
void plane_normal(void* evaluator, double normal[3]) {
    std::fill(normal, normal + 3, 0.0);
    int n_axes = 0;
    double axes[9] = {}, extents[3] = {};
    double range[2] = {0.0, 1.0};
    evcrvp(evaluator, range);
    if (BoxCurve(evaluator, range, &n_axes, axes, extents) != 0) return;
    if (n_axes >= 2) {
        const double* a = axes;
        const double* b = axes + 3;
        normal[0] = a[1] * b[2] - a[2] * b[1];
        normal[1] = a[2] * b[0] - a[0] * b[2];
        normal[2] = a[0] * b[1] - a[1] * b[0];
    } else if (n_axes == 1) {
        normal[0] = -axes[1];
        normal[1] = axes[0];
    }
}

bool end_points(void* evaluator, double start[3], double end[3]) {
    double range[2] = {};
    if (evcrvp(evaluator, range) != 0) return false;
    double out[3] = {};
    if (evcrve(evaluator, range[0], 0, out) != 0) return false;
    std::copy(out, out + 3, start);
    if (evcrve(evaluator, range[1], 0, out) != 0) return false;
    std::copy(out, out + 3, end);
    return true;
}

double squared_distance(const double a[3], const double b[3]) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

// The shaped geometry in the work occurrence's coordinates.
void into_work_occurrence(BCURVE_DATA* curve) {
    if (!CONTEXT_ask_in_context()) return;
    const tag_t occurrence = CONTEXT_ask_work_occ();
    if (occurrence == NULL_TAG) return;
    for (int i = 0; i < curve->n_poles; ++i) {
        double* p = BCURVE_pole(curve, i);
        double point[3] = {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
        OCC_transform_point(occurrence, point);
        for (int j = 0; j < 3; ++j) p[j] = point[j] * p[3];
    }
    BCURVE_reset_cache(curve);
}

}  // namespace

BCURVE_DATA* blend(const BCURVE_DATA* spline, const BCURVE_DATA* templ, double factor, bool refit, EndFixing) {
    CurveOwner shape, pattern;
    if (em0941(spline, kUnitRange, &shape.curve) != 0 || shape.curve == nullptr) return nullptr;
    if (em0941(templ, kUnitRange, &pattern.curve) != 0 || pattern.curve == nullptr) return nullptr;
    void* evaluator = ev09p1(shape.curve);
    if (evaluator == nullptr) return nullptr;
    ScopeExit free_evaluator([evaluator] { evcrvf(evaluator); });

    if (refit) {
        CurveOwner fitted;
        if (crvfit_template(pattern.curve, evaluator, 2, 1, 0, 0, TOLER_ask_distance_tol(), TOLER_ask_angular_tol(),
                            &fitted.curve) != 0 ||
            fitted.curve == nullptr)
            return nullptr;
        BCURVE_free(shape.curve);
        shape.curve = fitted.release();
    } else if (BCEV_make_2bcs_compatible(shape.curve, pattern.curve) != 0) {
        return nullptr;
    }

    double start[3] = {}, end[3] = {};
    if (!end_points(evaluator, start, end) || squared_distance(start, end) < kMinSquaredEndDistance) return nullptr;
    double normal[3];
    plane_normal(evaluator, normal);
    if (bc_deform_to_pts(pattern.curve, 1, start, end, normal) != 0) return nullptr;

    // The pole blend reads the template's poles by the spline's numbering: a
    // template with fewer poles (the host's services left the two
    // incompatible) cannot be blended without reading past its poles.
    if (pattern.curve->n_poles < shape.curve->n_poles) return nullptr;
    const double o = std::clamp(factor, 0.0, 1.0);
    const double t = 1.0 - o;
    for (int i = 0; i < shape.curve->n_poles; ++i) {
        double* own = BCURVE_pole(shape.curve, i);
        const double* target = BCURVE_pole(pattern.curve, i);
        for (int j = 0; j < 4; ++j) own[j] = o * target[j] + t * own[j];
    }
    BCURVE_reset_cache(shape.curve);
    // The evaluator goes before the result leaves: a host error of its free
    // then loses no result.
    free_evaluator.end();
    return shape.release();
}

std::string unable_text(int position) {
    // The number goes into a fixed format beside the translated text: a
    // translation is never used as a format.
    char text[kStatusTextSize];
    std::snprintf(text, sizeof text, "%s %d", nat110("Unable to change curve "), position);
    return text;
}

void blend_list(std::vector<ShapedSpline>& list, const BCURVE_DATA* templ, double factor, bool refit) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        ShapedSpline& entry = list[i];
        CurveOwner result{blend(entry.data, templ, factor, refit, EndFixing{})};
        if (result.curve == nullptr) {
            mtStatusAreaImmediate(unable_text(static_cast<int>(i) + 1).c_str());
            entry.changed = false;
            continue;
        }
        j0990c(entry.working_copy, result.curve);
        BCURVE_free(entry.shaped);
        entry.shaped = BCURVE_copy(result.curve);
        into_work_occurrence(result.curve);
        if (entry.animation != NULL_TAG) ANIM_OBJ_update_geometry(entry.animation, result.curve, nullptr);
        entry.changed = true;
    }
}

}  // namespace brevel::curves::bc_deform
