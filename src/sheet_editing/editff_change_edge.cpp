// Change Edge's run over one face: the context, the edge curves the
// operations fit and match, the ten operations, the write-back of the
// changed surface into the face, the failure messages and the deviation
// report.
#include "sheet_editing/editff_change_edge.h"

#include <algorithm>
#include <memory>

#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/legacy_marks.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/ki_edge.h"
#include "hxeval/classic_curve.h"
#include "hxeval/evcrv.h"
#include "hxmath/math_records.h"
#include "hxmath/wcs_map.h"
#include "hxmessages/listing.h"
#include "hxmodel/bs_edge_match.h"
#include "hxmodel/bs_face_options.h"
#include "sheet_editing/editff_change_edge_context.h"
#include "sheet_editing/editff_state.h"
#include "sheet_editing/editff_surface_facts.h"
#include "sheet_editing/k09fit.h"

namespace {

// The fits sample at most this many points.
constexpr int fitting_limit = 500;
// The deviation report checks at least this many points.
constexpr int fewest_points_checked = 50;
// A model curve for the fitting routines (an evaluator, not a curve in
// the surface's parameters).
constexpr int model_curve = 1;
constexpr double identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
constexpr double unit_box_tolerance = 1e-10;

using Curve = std::unique_ptr<BCURVE_DATA, void (*)(BCURVE_DATA*)>;
using Surface = std::unique_ptr<BSURF_DATA, void (*)(BSURF_DATA*)>;

void free_side(ChedgeSide& s) {
    if (s.evaluator) evsrff(s.evaluator);
    if (s.curve_evaluator) evcrvf(s.curve_evaluator);
    if (s.uv_curve) BCURVE_free(s.uv_curve);
    if (s.bsurf) ev4350(s.bsurf);
    s.evaluator = nullptr, s.curve_evaluator = nullptr, s.uv_curve = nullptr, s.bsurf = nullptr;
}

void chedge_free_context(ChedgeContext* c) {
    if (c == nullptr) return;
    free_side(c->edited);
    free_side(c->target);
    if (c->bsurf) ev4350(c->bsurf);
    SM_free(c);
}
using Context = std::unique_ptr<ChedgeContext, void (*)(ChedgeContext*)>;

// Null when the face has no B-surface to change (or memory runs out).
ChedgeContext* chedge_create_context(tag_t face, tag_t body, int count) {
    auto* block = static_cast<ChedgeContext*>(SM_alloc(sizeof(ChedgeContext)));
    if (block == nullptr) return nullptr;
    *block = ChedgeContext{};
    Context c(block, chedge_free_context);
    if (evsrfu_71(face, &c->edited.evaluator) != 0) return nullptr;
    c->bsurf = ev43u0(c->edited.evaluator);
    if (c->bsurf == nullptr) return nullptr;
    c->edited.entity = c->edited.face = face;
    c->edited.body = body;
    c->edited.surface = es7111(face);
    c->count = count;
    c->limit = fitting_limit;
    c->tolerances[0] = srfc1.distance_tolerance;
    c->tolerances[1] = 0.0;
    c->sense = 1;
    c->status = CHEDGE_DONE;
    return c.release();
}

// Whether the face has an edge along a curve (not collapsed to a point).
bool face_has_edges(tag_t face) {
    tag_t list = NULL_TAG;
    if (KI_idcoen(es7010(face), KI_CLASS_EDGE, &list) != 0) return false;
    int n = 0;
    tag_t* edges = nullptr;
    const int error = KI_gttgli(list, &n, &edges);
    KI_delist(list);
    bool found = false;
    for (int k = 0; error == 0 && k < n && !found; ++k) {
        int type = 0;
        found = KI_enloty(edges[k], &type) == 0 && type != KI_EDGE_TYPE_POINT;
    }
    SM_free(edges);
    return found;
}

// The edge in the surface's unit parameters: the side's line of the square.
BCURVE_DATA* side_in_parameters(int side) {
    const double u = side == 2 ? 1.0 : 0.0, v = side == 4 ? 1.0 : 0.0;
    const bool along_v = side <= 2;
    const double poles[8] = {u, v, 0, 1, along_v ? u : 1.0, along_v ? 1.0 : v, 0, 1};
    BCURVE_DATA* curve = nullptr;
    return BCURVE_create(2, 2, nullptr, poles, false, &curve) == 0 ? curve : nullptr;
}

// A side's edge-curve evaluator and its range, opened anew.
bool open_edge_curve(ChedgeSide& s) {
    if (s.curve_evaluator) evcrvf(s.curve_evaluator);
    s.curve_evaluator = nullptr;
    int form = 0;
    return s.edge_curve != NULL_TAG && evcrvu(s.edge_curve, &form, &s.curve_evaluator) == 0 &&
           s.curve_evaluator != nullptr && evcrvp(s.curve_evaluator, s.range) == 0;
}

// The edited edge's evaluators as the face now is.
bool rebuild_edited_curves(ChedgeContext* c) {
    ChedgeSide& e = c->edited;
    if (e.evaluator) evsrff(e.evaluator);
    e.evaluator = nullptr;
    if (evsrfu_71(e.face, &e.evaluator) != 0) return false;
    if (es7214(&e.edge, &e.edge_curve) != 0 || !open_edge_curve(e)) return false;
    if (e.uv_curve == nullptr) e.uv_curve = side_in_parameters(e.side);
    return e.uv_curve != nullptr;
}

// The evaluators the operation reads: CHEDGE_DONE, or CHEDGE_NO_MESSAGE.
int chedge_prepare_curves(ChedgeContext* c) {
    if (!rebuild_edited_curves(c)) return CHEDGE_NO_MESSAGE;
    ChedgeSide& t = c->target;
    switch (c->operation) {
        case CHEDGE_MATCH_CURVE:
        case CHEDGE_MATCH_PLANE:
        case CHEDGE_NORMALS_PLANE:
        case CHEDGE_TANGENTS_AIM_POINT:
        case CHEDGE_TANGENTS_VECTOR: return CHEDGE_DONE;
        default: break;
    }
    free_side(t);
    if (evsrfu_71(t.face, &t.evaluator) != 0) return CHEDGE_NO_MESSAGE;
    const bool with_edge = c->operation == CHEDGE_MATCH_EDGE || c->operation == CHEDGE_NORMALS_EDGE ||
                           c->operation == CHEDGE_SECOND_SURFACE;
    if (with_edge && !open_edge_curve(t)) return CHEDGE_NO_MESSAGE;
    if (c->operation == CHEDGE_SECOND_SURFACE && (t.bsurf = ev43u0(t.evaluator)) == nullptr) return CHEDGE_NO_MESSAGE;
    return CHEDGE_DONE;
}

// The knots the fits are made on: the face's U knots for an edge along U
// (sides 3 and 4), its V knots for one along V.
struct Knots {
    int count;
    const double* values;
};
Knots matching_knots(const ChedgeContext* c) {
    const BSURF_DATA* s = c->bsurf;
    return c->edited.side >= 3 ? Knots{s->n_poles_u + s->order_u, s->knots_u}
                               : Knots{s->n_poles_v + s->order_v, s->knots_v};
}
// The side of the edge the fits sample the cross direction towards.
int side_sign(int side) { return side <= 2 ? -1 : 1; }

// A fit's status as the operation's.
int fit_result(int fit) { return fit == K09_FITTED ? CHEDGE_DONE : fit == K09_NO_MEMORY ? CHEDGE_NO_MESSAGE : CHEDGE_FAILED; }

// Lays the curve against the edited side and imposes it on the boundary.
int impose_on_boundary(ChedgeContext* c, BCURVE_DATA* curve, int sense) {
    if (j4331_a(curve, c->bsurf, c->edited.side, sense) != 0) return CHEDGE_FAILED;
    int error = 0;
    BSRF_match_bcv_and_bsf(curve, c->bsurf, c->edited.side, 1, &error);
    return error == 0 ? CHEDGE_DONE : CHEDGE_FAILED;
}

int chedge_match_curve(ChedgeContext* c) {
    BCURVE_DATA* made = nullptr;
    if (j4331_c2bc(&c->target.edge_curve, &made) != 0 || made == nullptr) return CHEDGE_FAILED;
    const Curve curve(made, BCURVE_free);
    return impose_on_boundary(c, curve.get(), c->sense);
}

int chedge_match_edge(ChedgeContext* c) {
    const Knots knots = matching_knots(c);
    const int sign = side_sign(c->edited.side);
    BCURVE_DATA* fitted = nullptr;
    int fit = K09_FAILED;
    k09fit_edge(c->target.evaluator, &model_curve, c->target.curve_evaluator, &sign, c->target.range, &knots.count,
                knots.values, &c->limit, c->tolerances, &fitted, &fit);
    const Curve curve(fitted, BCURVE_free);
    if (fit != K09_FITTED || curve == nullptr) return fit_result(fit == K09_FITTED ? K09_FAILED : fit);
    // The fitted edge is the target side's curve from now on.
    void* evaluator = ev09p1(curve.get());
    if (evaluator == nullptr) return CHEDGE_FAILED;
    evcrvf(c->target.curve_evaluator);
    c->target.curve_evaluator = evaluator;
    return impose_on_boundary(c, curve.get(), c->sense);
}

int chedge_match_body(ChedgeContext* c) {
    const Knots knots = matching_knots(c);
    const int sign = side_sign(c->edited.side);
    BCURVE_DATA* fitted = nullptr;
    int fit = K09_FAILED;
    k09fit_eontof(c->edited.evaluator, &model_curve, c->edited.curve_evaluator, &sign, c->edited.range,
                  c->target.evaluator, &c->limit, c->tolerances, &knots.count, knots.values, &fitted, &fit);
    const Curve curve(fitted, BCURVE_free);
    if (fit != K09_FITTED || curve == nullptr) return fit_result(fit == K09_FITTED ? K09_FAILED : fit);
    return em4330(curve.get(), c->bsurf, c->edited.side, 1) == 0 ? CHEDGE_DONE : CHEDGE_FAILED;
}

int chedge_match_plane(ChedgeContext* c) {
    return em4332_b(c->bsurf, c->edited.side, c->plane_point, c->plane_normal) == 0 ? CHEDGE_DONE : CHEDGE_FAILED;
}

int chedge_store_surface(ChedgeContext* c);

// The normals step after an edge or body match: the surface written back,
// the edited edge's cross tangents fitted into the target's tangent planes
// and imposed.
int chedge_match_normals(ChedgeContext* c, int (*match)(ChedgeContext*)) {
    if (const int status = match(c); status != CHEDGE_DONE) return status;
    if (const int status = chedge_store_surface(c); status != CHEDGE_DONE) return status;
    const Knots knots = matching_knots(c);
    const int sign = side_sign(c->edited.side);
    const int in_parameters = K09_CURVE_IN_PARAMETERS;
    const double unit_range[2] = {0.0, 1.0};
    BCURVE_DATA* fitted = nullptr;
    int fit = K09_FAILED;
    k09fit_ctontof(c->edited.evaluator, &in_parameters, c->edited.uv_curve, &sign, unit_range, c->target.evaluator,
                   &c->limit, c->tolerances, &knots.count, knots.values, &fitted, &fit);
    const Curve curve(fitted, BCURVE_free);
    if (fit != K09_FITTED || curve == nullptr) return fit_result(fit == K09_FITTED ? K09_FAILED : fit);
    if (em4330(curve.get(), c->bsurf, c->edited.side, 0) != 0) return CHEDGE_FAILED;
    return em4332_g(c->bsurf, c->edited.side) == 0 ? CHEDGE_DONE : CHEDGE_FAILED;
}

int chedge_match_normals_plane(ChedgeContext* c) {
    if (const int status = chedge_match_plane(c); status != CHEDGE_DONE) return status;
    return em4332_c(c->bsurf, c->edited.side, c->plane_point, c->plane_normal) == 0 ? CHEDGE_DONE : CHEDGE_FAILED;
}

int chedge_aim_point(ChedgeContext* c) {
    return em4332_d(c->bsurf, c->edited.side, c->aim_point) == 0 ? CHEDGE_DONE : CHEDGE_FAILED;
}

int chedge_match_vector(ChedgeContext* c) {
    return em4332_e(c->bsurf, c->edited.side, c->vector) == 0 ? CHEDGE_DONE : CHEDGE_FAILED;
}

// Pole rows of a surface, each freed with the block.
class Rows {
public:
    ~Rows() { clear(); }
    void clear() {
        for (int k = 0; k < n_; ++k) BCURVE_free(rows_[k]);
        SM_free(rows_);
        rows_ = nullptr, n_ = 0;
    }
    int* count() { return &n_; }
    BCURVE_DATA*** block() { return &rows_; }
    int n() const { return n_; }
    BCURVE_DATA** data() const { return rows_; }

private:
    int n_ = 0;
    BCURVE_DATA** rows_ = nullptr;
};

// The target's rows along its side, turned and cut to the edited side,
// rebuilt into a surface; the row at the target edge as the boundary curve.
int chedge_second_surface_rows(ChedgeContext* c, Surface* rebuilt, Curve* boundary) {
    ChedgeSide& t = c->target;
    BCURVE_DATA* made = nullptr;
    if (j4331_c2bc(&t.edge_curve, &made) != 0 || made == nullptr) return CHEDGE_FAILED;
    const Curve target_curve(made, BCURVE_free);
    int sense = 1;
    double window[2] = {0.0, 1.0};
    if (j4331_b(c->bsurf, c->edited.side, t.bsurf, t.side, target_curve.get(), &sense, window) != 0) return CHEDGE_FAILED;
    Rows rows;
    if (em4334(t.bsurf, t.side, rows.count(), rows.block()) != 0 || rows.n() < 2) return CHEDGE_FAILED;
    for (int k = 0; k < rows.n(); ++k) {
        if (sense < 0 && em0919(rows.data()[k]) != 0) return CHEDGE_FAILED;
        if (const int cut = em4332_j(&rows.data()[k], window); cut != 0)
            return cut == -2 ? CHEDGE_CLOSED_NONPERIODIC : CHEDGE_NO_MESSAGE;
    }
    BCURVE_DATA* edge_row = rows.data()[t.side == 1 || t.side == 3 ? 0 : rows.n() - 1];
    BCURVE_DATA* boundary_curve = nullptr;
    if (em4332_f(edge_row, &boundary_curve) != 0 || boundary_curve == nullptr) return CHEDGE_FAILED;
    boundary->reset(boundary_curve);
    // The rows run along the target's side: across them lie its other knots.
    const BSURF_DATA* s = t.bsurf;
    BSURF_DATA* surface = nullptr;
    const int built = t.side >= 3 ? em4325(rows.n(), rows.data(), s->order_v, s->knots_v, &surface)
                                  : em4325v(rows.n(), rows.data(), s->order_u, s->knots_u, &surface);
    rebuilt->reset(surface);
    return built == 0 && surface != nullptr ? CHEDGE_DONE : CHEDGE_FAILED;
}

// The rows of a surface across its side, for the tangent match.
int rows_across(const BSURF_DATA* s, int side, Rows* rows) {
    return em4334(s, side <= 2 ? 3 : 1, rows->count(), rows->block());
}

int chedge_match_second_surface(ChedgeContext* c) {
    Surface target(nullptr, ev4350);
    Curve boundary(nullptr, BCURVE_free);
    if (const int status = chedge_second_surface_rows(c, &target, &boundary); status != CHEDGE_DONE) return status;
    const int side = c->edited.side, target_side = c->target.side;
    int error = 0;
    BSRF_match_bcv_and_bsf(boundary.get(), c->bsurf, side, 1, &error);
    if (error != 0 || em4330(boundary.get(), target.get(), target_side, 0) != 0) return CHEDGE_FAILED;
    Rows edited_rows, target_rows;
    if (rows_across(c->bsurf, side, &edited_rows) != 0 || rows_across(target.get(), target_side, &target_rows) != 0)
        return CHEDGE_FAILED;
    if (em4332_i(edited_rows.n(), edited_rows.data(), side, target_rows.n(), target_rows.data(), target_side) != 0)
        return CHEDGE_FAILED;
    const BSURF_DATA* s = c->bsurf;
    BSURF_DATA* rebuilt = nullptr;
    const int built = side <= 2 ? em4325(edited_rows.n(), edited_rows.data(), s->order_v, s->knots_v, &rebuilt)
                                : em4325v(edited_rows.n(), edited_rows.data(), s->order_u, s->knots_u, &rebuilt);
    Surface surface(rebuilt, ev4350);
    if (built != 0 || surface == nullptr) return CHEDGE_FAILED;
    if (c->curvature) {
        int match_error = 0;
        Surface matched(bs_match_edge(4, 0, target.get(), target_side, surface.get(), side, &match_error), ev4350);
        if (match_error == 0 && matched != nullptr) surface = std::move(matched);
    }
    ev4350(c->bsurf);
    c->bsurf = surface.release();
    return CHEDGE_DONE;
}

int run_operation(ChedgeContext* c) {
    switch (c->operation) {
        case CHEDGE_MATCH_CURVE: return chedge_match_curve(c);
        case CHEDGE_MATCH_EDGE: return chedge_match_edge(c);
        case CHEDGE_MATCH_BODY: return chedge_match_body(c);
        case CHEDGE_MATCH_PLANE: return chedge_match_plane(c);
        case CHEDGE_NORMALS_EDGE: return chedge_match_normals(c, chedge_match_edge);
        case CHEDGE_NORMALS_BODY: return chedge_match_normals(c, chedge_match_body);
        case CHEDGE_NORMALS_PLANE: return chedge_match_normals_plane(c);
        case CHEDGE_TANGENTS_AIM_POINT: return chedge_aim_point(c);
        case CHEDGE_TANGENTS_VECTOR: return chedge_match_vector(c);
        case CHEDGE_SECOND_SURFACE: return chedge_match_second_surface(c);
        default: return CHEDGE_FAILED;
    }
}

// Writes the record into the face. The record's knots run over the unit
// square; the face's surface keeps its own parameter box, so they are laid
// over it for the new surface and back after, whatever happens.
int chedge_store_surface(ChedgeContext* c) {
    tag_t face = c->edited.face, body = c->edited.body;
    es4345(&face, c->bsurf);
    if (j7143c(&face) != 0) return CHEDGE_NO_MESSAGE;
    tag_t surface = NULL_TAG, u_list = NULL_TAG, v_list = NULL_TAG;
    int reversed = 0, u_codes[2] = {0, 0}, v_codes[2] = {0, 0};
    if (int error = KI_idsoff(es7010(face), &surface, &reversed); error != 0 || surface == NULL_TAG)
        return c->kernel_error = error, CHEDGE_KERNEL_ERROR;
    if (int error = KI_ensupa(surface, &u_list, &v_list, u_codes, v_codes); error != 0)
        return c->kernel_error = error, CHEDGE_KERNEL_ERROR;
    KI_delist(u_list);
    KI_delist(v_list);
    EditffSurfaceFacts facts{};
    if (int error = editff_face_box(face, &facts); error != 0) return c->kernel_error = error, CHEDGE_KERNEL_ERROR;
    const auto unit = [](const double* r) {
        return std::abs(r[0]) <= unit_box_tolerance && std::abs(r[1] - 1.0) <= unit_box_tolerance;
    };
    const bool mapped = !unit(facts.u_range) || !unit(facts.v_range);
    if (mapped) editff_map_knots(c->bsurf, facts, true);
    tag_t made = NULL_TAG;
    int status = CHEDGE_DONE;
    if (int error = qxbss1(c->bsurf, &made); error != 0) {
        c->kernel_error = error;
        status = CHEDGE_KERNEL_ERROR;
    } else if (qxresu(&body, &face, &made, &c->count, &c->kernel_error) != 0) {
        status = CHEDGE_FAILED;
    }
    if (mapped) editff_map_knots(c->bsurf, facts, false);
    if (status != CHEDGE_DONE) return status;
    c->stored = true;
    em7190(&face, c->edited.side);
    return rebuild_edited_curves(c) ? CHEDGE_DONE : CHEDGE_NO_MESSAGE;
}

void chedge_report_error(int status, int kernel_error) {
    switch (status) {
        case CHEDGE_FAILED: editff_show({"Unable to change edge"}); return;
        case CHEDGE_TOO_BIG: editff_show({"Maximum size limit exceeded"}); return;
        case CHEDGE_CLOSED_NONPERIODIC: editff_show({"Surface cannot be matched to", "closed nonperiodic geometry"}); return;
        case CHEDGE_KERNEL_ERROR: qxerr(kernel_error); return;
        default:
            if (status > 0) qxerr(status);
    }
}

// The number of points of a curve's data, as the host's classic curve
// record holds it; 0 when the host cannot evaluate the curve.
int curve_points(tag_t curve) {
    int area = 0, points = 0;
    if (e7009(&curve, &area, &savcrv) != 0 || d7000(&savcrv, &points) != 0) return 0;
    return points;
}

// How far the changed edge moved from the original: listed, and drawn
// between the points of the largest distance.
void report_deviation(ChedgeContext* c, void* original, int original_points) {
    listUIcleanText();
    listUIopen(nullptr, nullptr, nullptr);
    listUIaddLine("CHANGE EDGE/DEVIATION SUMMARY");
    const int new_points = curve_points(c->edited.edge_curve);
    const int n = std::max({original_points, new_points, fewest_points_checked});
    double average = 0.0, maximum = 0.0, at_new[3] = {0, 0, 0}, at_original[3] = {0, 0, 0};
    if (em0151max(original, c->edited.curve_evaluator, n, &average, &maximum, at_new, at_original) != 0) return;
    DSS_REFRSH_refresh_display();
    gt503(at_new, at_original);
    const int draw = -1, marker = 3, work = 0;
    gt502(&draw, &marker, at_new, &work);
    gt502(&draw, &marker, at_original, &work);
    double work_new[3], work_original[3];
    map13(at_new, work_new);
    map13(at_original, work_original);
    listUIprintf("\n\nNumber of Points Checked= %d \n", n);
    listUIprintf("Average Distance Deviation=%20.14f \n", average);
    listUIprintf("Maximum Distance Deviation=%20.14f \n\n", maximum);
    listUIprintf("Maximum Distance Occurred at\n");
    listUIprintf("                \tXC\t\t  YC\t\t\tZC\n");
    listUIprintf("New edge      %18.14f   %18.14f   %18.14f\n", work_new[0], work_new[1], work_new[2]);
    listUIprintf("Original edge %18.14f   %18.14f   %18.14f\n", work_original[0], work_original[1], work_original[2]);
}

using CurveCopy = std::unique_ptr<void, void (*)(void*)>;

}  // namespace

void UI_EDITF__change_edge(tag_t* face, tag_t* body, int* count, int* changed, int* result) {
    *changed = 0;
    if (!face_has_edges(*face)) {
        editff_show({"Surface has no edges", "Pick another surface"});
        *result = EDITFF_PASS_BACK;
        return;
    }
    int work = 0;
    if (kfp000(face, &srfc1.distance_tolerance, &work) != 0) {
        editff_show({"Error converting solid"});
        *result = EDITFF_PASS_BACK;
        return;
    }
    const Context c(chedge_create_context(*face, *body, *count), chedge_free_context);
    if (c == nullptr) {
        *result = EDITFF_PASS_CANCEL;
        return;
    }
    for (;;) {
        chedge_ask_options(c.get());
        if (c->status <= EDITFF_PASS_ACCEPTED) {
            *result = c->status;
            return;
        }
        // A failure to prepare the curves ends the pass as a failure: the
        // pass has no code for it, and nothing was changed by this edge.
        if (chedge_prepare_curves(c.get()) != CHEDGE_DONE) {
            *result = EDITFF_PASS_CANCEL;
            return;
        }
        CurveCopy original(nullptr, evcrvf);
        int original_points = 0;
        if (c->check_deviation) {
            void* copy = nullptr;
            if (evcrvx(c->edited.curve_evaluator, identity, &copy) == 0) original.reset(copy);
            if (original) original_points = curve_points(c->edited.edge_curve);
        }
        c->operation = chedge_resolve_match(c->operation, c->target.kind);
        c->stored = false;
        c->status = run_operation(c.get());
        if (c->status == CHEDGE_DONE) c->status = chedge_store_surface(c.get());
        if (c->status != CHEDGE_DONE) {
            // The normals step writes the matched edge into the face before
            // it fits the normals: when that fit fails the face has still
            // changed, and the pass must say so.
            if (c->stored) *changed = 1;
            chedge_report_error(c->status, c->kernel_error);
            *result = EDITFF_PASS_CANCEL;
            return;
        }
        *changed = 1;
        DSS_REGEN_regen_object(*body);
        if (c->check_deviation && original) report_deviation(c.get(), original.get(), original_points);
    }
}
