// The samplers the host's curve fitter calls back, their contexts, and the
// three fitting entry routines of Change Edge.
#include "sheet_editing/k09fit.h"

#include <cmath>
#include <memory>

#include "hxcore/sm.h"
#include "hxeval/crvfit.h"
#include "hxeval/ev_samples.h"
#include "hxmath/vec3.h"
#include "hxmath/number_tolerance.h"
#include "hxsystem/abort.h"

namespace {

// A sample failed: the fitter then reports a failed fit.
constexpr int sample_failed = 1;
// Below this a parameter-curve derivative counts as zero.
constexpr double zero_derivative = 1e-10;
// The step of the three-point derivative of the cross-tangent samples.
constexpr double cross_step = 1e-6;

struct EdgeContext {
    int kind;
    int side_sign;
    double range[2];
    void* curve;  // a parameter-space B-curve, or a model-curve evaluator
    SURF* source;
    CRVFIT_sampler_t sampler;
};

struct ProjectionContext {
    EdgeContext* edge;
    SURF* target;
    double guess[2];
    int guess_made;
    CRVFIT_sampler_t sampler;
};

// One sample of a sampler: where it is and whether it gets a tangent.
double sample_parameter(const double range[2], int n, int i) {
    const double h = n >= 2 ? (range[1] - range[0]) / (n - 1) : 0.0;
    return range[0] + i * h;
}
bool sample_wants_tangent(int request, int n, int i) {
    return request == CRVFIT_TANGENTS_ALL || (request == CRVFIT_TANGENTS_ENDS && (i == 0 || i == n - 1));
}
// Polled before every sample: an abort request is taken and ends the sampler.
bool abort_requested() {
    if (!ABORT_ask_flag_status()) return false;
    ABORT_clear_abort();
    return true;
}

// The point and (with `tangent`) the tangent of a parameter-space edge at t.
// Also hands back Su, Sv and (du/dt, dv/dt) for the cross-tangent sampler.
struct CurveSample {
    double point[3];
    double tangent[3];
    double su[3];
    double sv[3];
    double duv[2];
};
bool sample_parameter_curve(const EdgeContext& edge, double t, bool tangent, CurveSample* out) {
    const int curve_derivs = tangent ? 1 : 0;
    double uv[6] = {};
    if (ev0700(static_cast<const BCURVE_DATA*>(edge.curve), &t, &curve_derivs, uv) != 0) return false;
    const int surface_derivs = tangent ? 1 : 0;
    double s[9] = {};
    if (evsrfe(edge.source, uv, &surface_derivs, s) != 0) return false;
    for (int k = 0; k < 3; ++k) {
        out->point[k] = s[k];
        out->su[k] = s[3 + k];
        out->sv[k] = s[6 + k];
        out->tangent[k] = s[3 + k] * uv[3] + s[6 + k] * uv[4];
    }
    out->duv[0] = uv[3];
    out->duv[1] = uv[4];
    return true;
}

void parameter_curve_sampler(void* context, const double range[2], const int* n_samples,
                             const int* tangent_request, double* points, double* tangents, int* status) {
    const auto& edge = *static_cast<const EdgeContext*>(context);
    const int n = *n_samples;
    int tangent = 0;
    for (int i = 0; i < n; ++i) {
        if (abort_requested()) {
            *status = CRVFIT_SAMPLE_ABORTED;
            return;
        }
        const bool wants = sample_wants_tangent(*tangent_request, n, i);
        CurveSample sample{};
        if (!sample_parameter_curve(edge, sample_parameter(range, n, i), wants, &sample)) {
            *status = sample_failed;
            return;
        }
        for (int k = 0; k < 3; ++k) points[3 * i + k] = sample.point[k];
        if (wants) {
            for (int k = 0; k < 3; ++k) tangents[3 * tangent + k] = sample.tangent[k];
            ++tangent;
        }
    }
    *status = CRVFIT_SAMPLE_DONE;
}

void model_curve_sampler(void* context, const double range[2], const int* n_samples, const int* tangent_request,
                         double* points, double* tangents, int* status) {
    const auto& edge = *static_cast<const EdgeContext*>(context);
    // The evaluator samples the whole request; the abort request is polled
    // before it, as before every sample.
    if (abort_requested()) {
        *status = CRVFIT_SAMPLE_ABORTED;
        return;
    }
    evugcrv(edge.curve, range, n_samples, tangent_request, points, tangents, status);
}

// Projects P onto the target from the context's guess: a first projection
// makes the guess, a failed one makes it again and tries once more.
bool project_onto_target(ProjectionContext& p, const double point[3], double foot[3]) {
    if (!p.guess_made) {
        if (em76b(p.target, point, p.guess) == -1) return false;
        p.guess_made = 1;
    }
    if (em0158(p.target, point, p.guess, foot) == 0) return true;
    if (em76b(p.target, point, p.guess) == -1) return false;
    return em0158(p.target, point, p.guess, foot) == 0;
}

// The target's unit normal at the guess (the projection's foot).
bool target_normal(const ProjectionContext& p, double normal[3]) {
    const int first = 1;
    double s[9];
    if (evsrfe(p.target, p.guess, &first, s) != 0) return false;
    const double n[3] = {s[4] * s[8] - s[5] * s[7], s[5] * s[6] - s[3] * s[8], s[3] * s[7] - s[4] * s[6]};
    double magnitude = 0.0;
    return VEC3_unitize(n, EQ_ask_length_tolerance(), normal, &magnitude) == 0;
}

// `v` with its component along the unit `normal` removed.
void remove_normal_part(double v[3], const double normal[3]) {
    const double along = v[0] * normal[0] + v[1] * normal[1] + v[2] * normal[2];
    for (int k = 0; k < 3; ++k) v[k] -= along * normal[k];
}

void projection_sampler(void* context, const double range[2], const int* n_samples, const int* tangent_request,
                        double* points, double* tangents, int* status) {
    auto& p = *static_cast<ProjectionContext*>(context);
    const int n = *n_samples;
    int tangent = 0;
    for (int i = 0; i < n; ++i) {
        // One sample of the edge: its sampler polls the abort request.
        const double t = sample_parameter(range, n, i);
        const double one_range[2] = {t, t};
        const int one = 1;
        const bool wants = sample_wants_tangent(*tangent_request, n, i);
        const int request = wants ? CRVFIT_TANGENTS_ALL : CRVFIT_TANGENTS_NONE;
        double point[3], edge_tangent[3] = {0, 0, 0};
        int edge_status = CRVFIT_SAMPLE_DONE;
        p.edge->sampler(p.edge, one_range, &one, &request, point, edge_tangent, &edge_status);
        if (edge_status != CRVFIT_SAMPLE_DONE) {
            *status = edge_status;
            return;
        }
        double foot[3];
        if (!project_onto_target(p, point, foot)) {
            *status = sample_failed;
            return;
        }
        for (int k = 0; k < 3; ++k) points[3 * i + k] = foot[k];
        if (wants) {
            double normal[3];
            if (!target_normal(p, normal)) {
                *status = sample_failed;
                return;
            }
            double* out = tangents + 3 * tangent++;
            for (int k = 0; k < 3; ++k) out[k] = point[k] + edge_tangent[k] - foot[k];
            remove_normal_part(out, normal);
        }
    }
    *status = CRVFIT_SAMPLE_DONE;
}

// The cross direction on the source surface at a sample: across the edge,
// to the side `side_sign` names. A curve that runs along u only or along v
// only gives ±Sv or ∓Su; one that moves in both gives the rotated tangent
// s·(u'·Sv − v'·Su)/|(u', v')|, of which the two single-direction cases are
// the limits. A curve that does not move gives none.
bool cross_direction(const CurveSample& s, int side_sign, double d[3]) {
    const double du = s.duv[0], dv = s.duv[1];
    const bool moves_u = std::fabs(du) > zero_derivative, moves_v = std::fabs(dv) > zero_derivative;
    if (!moves_u && !moves_v) return false;
    const double length = std::hypot(du, dv);
    for (int k = 0; k < 3; ++k) d[k] = side_sign * (du * s.sv[k] - dv * s.su[k]) / length;
    return true;
}

// The cross-tangent value at t: the cross direction laid into the target's
// tangent plane at the projected point.
bool cross_tangent_value(ProjectionContext& p, double t, double value[3]) {
    if (p.edge->kind != K09_CURVE_IN_PARAMETERS) return false;
    CurveSample s{};
    if (!sample_parameter_curve(*p.edge, t, true, &s)) return false;
    double foot[3];
    if (!project_onto_target(p, s.point, foot)) return false;
    double d[3];
    if (!cross_direction(s, p.edge->side_sign, d)) return false;
    const int first = 1;
    double e[9];
    if (evsrfe(p.target, p.guess, &first, e) != 0) return false;
    double normal[3] = {e[4] * e[8] - e[5] * e[7], e[5] * e[6] - e[3] * e[8], e[3] * e[7] - e[4] * e[6]};
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (length > zero_derivative)
        for (double& c : normal) c /= length;
    for (int k = 0; k < 3; ++k) value[k] = s.point[k] + d[k] - foot[k];
    remove_normal_part(value, normal);
    return true;
}

void cross_tangent_sampler(void* context, const double range[2], const int* n_samples,
                           const int* tangent_request, double* points, double* tangents, int* status) {
    auto& p = *static_cast<ProjectionContext*>(context);
    const int n = *n_samples;
    int tangent = 0;
    for (int i = 0; i < n; ++i) {
        if (abort_requested()) {
            *status = CRVFIT_SAMPLE_ABORTED;
            return;
        }
        const double t = sample_parameter(range, n, i);
        if (!cross_tangent_value(p, t, points + 3 * i)) {
            *status = sample_failed;
            return;
        }
        if (sample_wants_tangent(*tangent_request, n, i)) {
            double values[9];
            for (int k = 0; k < 3; k += 2)
                if (!cross_tangent_value(p, t + (k - 1) * cross_step, values + 3 * k)) {
                    *status = sample_failed;
                    return;
                }
            for (int k = 0; k < 3; ++k) values[3 + k] = points[3 * i + k];
            const double step = cross_step;
            const int central = 2;
            if (h550(values, &step, &central, tangents + 3 * tangent++) != 0) {
                *status = sample_failed;
                return;
            }
        }
    }
    *status = CRVFIT_SAMPLE_DONE;
}

// Contexts: 1, or K09_NO_MEMORY with nothing made.
int create_edge_context(SURF* source, int kind, void* curve, int side_sign, const double range[2],
                        EdgeContext** out) {
    *out = static_cast<EdgeContext*>(SM_alloc(sizeof(EdgeContext)));
    if (*out == nullptr) return K09_NO_MEMORY;
    **out = EdgeContext{kind, side_sign, {range[0], range[1]}, curve, source,
                        kind != K09_CURVE_IN_PARAMETERS ? model_curve_sampler : parameter_curve_sampler};
    return K09_FITTED;
}

int create_projection_context(SURF* source, int kind, void* curve, int side_sign, const double range[2],
                              SURF* target, ProjectionContext** out) {
    *out = static_cast<ProjectionContext*>(SM_alloc(sizeof(ProjectionContext)));
    if (*out == nullptr) return K09_NO_MEMORY;
    **out = ProjectionContext{nullptr, target, {0.0, 0.0}, 0, projection_sampler};
    if (int result = create_edge_context(source, kind, curve, side_sign, range, &(*out)->edge); result != 1) {
        SM_free(*out);
        *out = nullptr;
        return result;
    }
    return K09_FITTED;
}

void free_projection_context(ProjectionContext* p) {
    if (p == nullptr) return;
    SM_free(p->edge);
    SM_free(p);
}

// The fitter's status as the entry routines answer it.
int fit_status(int fitter_status) {
    if (fitter_status == CRVFIT_OK || fitter_status == CRVFIT_OUTSIDE_TOLERANCE) return K09_FITTED;
    return fitter_status == CRVFIT_NO_MEMORY ? K09_NO_MEMORY : K09_FAILED;
}

constexpr int fitter_mode = 1;

void run_projection_fit(SURF* source, const int* kind, void* curve, const int* side_sign, const double range[2],
                        SURF* target, const int* limit, const double* tolerances, const int* n_knots,
                        const double* knots, bool cross_tangents, BCURVE_DATA** fitted, int* status) {
    ProjectionContext* p = nullptr;
    *status = create_projection_context(source, *kind, curve, *side_sign, range, target, &p);
    if (*status != K09_FITTED) return;
    // Freed on every way out, a host error from the fitter's included.
    const std::unique_ptr<ProjectionContext, void (*)(ProjectionContext*)> owned(p, free_projection_context);
    *status = K09_FAILED;
    // The cross tangents are fitted to the distance tolerance alone.
    const double cross_tolerances[2] = {tolerances[0], 0.0};
    if (cross_tangents) p->sampler = cross_tangent_sampler;
    int fitter = CRVFIT_FAILED;
    crvfit(p, p->sampler, range, n_knots, knots, cross_tangents ? cross_tolerances : tolerances, &fitter_mode, limit,
           fitted, nullptr, &fitter);
    *status = fit_status(fitter);
}

}  // namespace

void k09fit_edge(SURF* source, const int* kind, void* curve, const int* side_sign, const double range[2],
                 const int* n_knots, const double* knots, const int* limit, const double* tolerances,
                 BCURVE_DATA** fitted, int* status) {
    EdgeContext* edge = nullptr;
    *status = create_edge_context(source, *kind, curve, *side_sign, range, &edge);
    if (*status != K09_FITTED) return;
    const std::unique_ptr<EdgeContext, void (*)(void*)> owned(edge, SM_free);
    *status = K09_FAILED;
    int fitter = CRVFIT_FAILED;
    crvfit(edge, edge->sampler, range, n_knots, knots, tolerances, &fitter_mode, limit, fitted, nullptr, &fitter);
    *status = fit_status(fitter);
}

void k09fit_eontof(SURF* source, const int* kind, void* curve, const int* side_sign, const double range[2],
                   SURF* target, const int* limit, const double* tolerances, const int* n_knots,
                   const double* knots, BCURVE_DATA** fitted, int* status) {
    run_projection_fit(source, kind, curve, side_sign, range, target, limit, tolerances, n_knots, knots, false,
                       fitted, status);
}

void k09fit_ctontof(SURF* source, const int* kind, void* curve, const int* side_sign, const double range[2],
                    SURF* target, const int* limit, const double* tolerances, const int* n_knots,
                    const double* knots, BCURVE_DATA** fitted, int* status) {
    run_projection_fit(source, kind, curve, side_sign, range, target, limit, tolerances, n_knots, knots, true,
                       fitted, status);
}
