/*
 * Reads and rebuilds the B-surface bound to a face. An edit resolves the tag to a host face,
 * builds a new surface by resampling, splitting or taking a stored record, and hands it to
 * replace_face_surface. Records become surfaces in two steps: qxbss1 checks and copies one into a
 * tag-keyed store, then qxresu, kcs_eid or MODIFYSRF_mk_body_for_sftag looks the tag up there.
 * Each entry point first opens a HostCall, and a programmed answer returns before the face or the
 * store is consulted, leaving outputs as the caller had them, apart from an error pointer that
 * carries the answer.
 */
#include "hxmodel/bs_face_options.h"

#include <map>
#include <memory>
#include <vector>

#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/bsurf_subrange.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/face_sheet.h"
#include "hxmodel/modifysrf.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using namespace hx::geom;

// A closed surface: the stand-in does not change the degree across a seam.
constexpr int BS_OPTIONS_ERR_CLOSED = 750010;

// Owns the surfaces made by qxbss1, keyed by tag; the entries free their records with ev4350.
// Being a function-local static, the map is built on first use, so other static objects may reach
// it whatever the initialisation order.
std::map<tag_t, std::shared_ptr<BSURF_DATA>>& surface_entities() {
    static std::map<tag_t, std::shared_ptr<BSURF_DATA>> store;
    return store;
}
// Once this function has run, tags handed out earlier by qxbss1 find nothing in surface_entity and
// pointers obtained from it are dangling.
const hx::StateRegistrar reset_surface_entities{"surface entities", [] { surface_entities().clear(); }};

// The host face of a host or kernel face tag that has a B-surface.
tag_t surface_face(tag_t face) {
    // The tag is tried as a host face first and only then as a kernel tag. Callers pass a NULL_TAG
    // result straight on to face_surface and test its answer for null.
    if (face_surface(face) != nullptr) return face;
    const tag_t host = hx::entity::host_of_kernel(face);
    return host != NULL_TAG && face_surface(host) != nullptr ? host : NULL_TAG;
}

// Knot vector with `order` equal knots at each end and evenly spaced ones between. For n = 6,
// order = 4 over 0 to 1 it has 10 knots: four 0s, 1/3, 2/3, four 1s. With n equal to order there
// are no inner knots, a single patch. Needs n >= order.
std::vector<double> clamped_uniform(int n, int order, double lo, double hi) {
    std::vector<double> knots(static_cast<std::size_t>(n + order));
    for (int i = 0; i < n + order; ++i) {
        const int interior = i - order + 1;  // 1 .. n - order for the inner knots
        knots[static_cast<std::size_t>(i)] = i < order ? lo : i >= n ? hi : lo + (hi - lo) * interior / (n - order + 1);
    }
    return knots;
}

// One parameter per pole: the mean of the order - 1 knots that follow knot i. With the knots
// 0,0,0,0,1/3,2/3,1,1,1,1 and order 4 this gives 0, 1/9, 1/3, 2/3, 8/9, 1. On clamped knots the
// first and last land on the ends of the range, and the spread of the others keeps the
// interpolation in resample solvable. Needs order >= 2, as the divisor is order - 1.
std::vector<double> mean_parameters(int n, int order, const std::vector<double>& knots) {
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 1; k < order; ++k) sum += knots[static_cast<std::size_t>(i + k)];
        out[static_cast<std::size_t>(i)] = sum / (order - 1);
    }
    return out;
}

// A non-rational surface of the given orders and pole counts over the same
// box, through the old one at its poles' mean parameters.
int resample(const BSURF_DATA* s, int order_u, int order_v, int n_u, int n_v, BSURF_DATA** out) {
    // The old parameter box is reused so that a parameter means the same place before and after
    // the change. The old inner knots are not carried over: the new surface meets the old one at
    // the n_u * n_v sample points, and between them the new knots and degree decide the shape.
    double box[4];
    surface_box(s, box);
    const auto knots_u = clamped_uniform(n_u, order_u, box[0], box[1]);
    const auto knots_v = clamped_uniform(n_v, order_v, box[2], box[3]);
    const auto pu = mean_parameters(n_u, order_u, knots_u);
    const auto pv = mean_parameters(n_v, order_v, knots_v);
    std::vector<double> points(static_cast<std::size_t>(3 * n_u * n_v));
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < n_u; ++i) {
            // Derivative order 0 is asked for, so only the leading three values, the point, are
            // read.
            double at[18];
            if (int status = eval_surface(s, pu[static_cast<std::size_t>(i)], pv[static_cast<std::size_t>(j)], 0, at);
                status != GEOM_OK)
                return status;
            // Points are stored with u running fastest: with n_u = 4, the point i = 1, j = 2
            // starts at index 3 * (2 * 4 + 1) = 27.
            for (int k = 0; k < 3; ++k) points[static_cast<std::size_t>(3 * (j * n_u + i) + k)] = at[k];
        }
    return interpolate_grid(n_u, n_v, order_u, order_v, knots_u.data(), knots_v.data(), points.data(), out);
}

// Puts a new surface into the face: 0, or the error code.
int put_surface(tag_t face, BSURF_DATA* surface) {
    // The surface is freed whether or not the replacement worked, so the caller must not use or
    // free it after this call.
    const int status = replace_face_surface(face, surface);
    ev4350(surface);
    return status;
}

// Pole count of a direction raised or lowered to `order` as a degree change
// does it: per patch, or the whole of a one-patch direction.
int degree_change_poles(int n, int order, int patches, int new_order, int* status) {
    // An unchanged order returns before the patch and size tests, so a multi-patch direction is
    // accepted when only the other one changes.
    if (new_order == order) return n;
    if (new_order < order && patches > 1) {
        *status = BS_DEGREE_MULTI_PATCH;
        return n;
    }
    const int poles = patches > 1 ? n + patches * (new_order - order) : n + (new_order - order);
    if (poles > BS_OPTIONS_MAX_POLES) *status = BS_DEGREE_TOO_BIG;
    return poles;
}

}  // namespace

namespace hx::geom {
// The pointer is borrowed from the store: callers must not free it, and it lasts only as long as
// the entry.
const BSURF_DATA* surface_entity(tag_t surface) {
    auto it = surface_entities().find(surface);
    return it == surface_entities().end() ? nullptr : it->second.get();
}
}  // namespace hx::geom

int qxbsid(tag_t face, int n_poles[2], int orders[2], int closed[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, n_poles, orders, closed);
    if (call.programmed()) return call.result<int>();
    const BSURF_DATA* s = face_surface(surface_face(face));
    // A null output array is answered with the same code as a face without a B-surface, before
    // anything is written.
    if (s == nullptr || n_poles == nullptr || orders == nullptr || closed == nullptr) return BS_EDIT_ERR_NO_SURFACE;
    n_poles[0] = s->n_poles_u, n_poles[1] = s->n_poles_v;
    orders[0] = s->order_u, orders[1] = s->order_v;
    closed[0] = s->closed_u, closed[1] = s->closed_v;
    return 0;
}

// The function value is 0 even on failure; callers must read *status. *error is written only where
// *status is BS_DEGREE_KERNEL_ERROR, so after success or a refusal it still holds the caller's
// value. `body` and `count` are only passed to the HostCall.
int j4323(tag_t* face, tag_t* body, const int degrees[2], int* count, int* status, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, body, degrees, count, status, error);
    if (call.programmed()) return call.result<int>();
    *status = BS_DEGREE_KERNEL_ERROR;
    const tag_t f = surface_face(*face);
    const BSURF_DATA* s = face_surface(f);
    // The comma expression stores the code in *error and returns 0, while *status keeps the kernel
    // error set at the start.
    if (s == nullptr) return *error = BS_EDIT_ERR_NO_SURFACE, 0;
    if (s->closed_u || s->closed_v) return *error = BS_OPTIONS_ERR_CLOSED, 0;
    int refusal = BS_DEGREE_DONE;
    // The arguments are degrees, the helpers work in orders, hence the + 1. Both directions are
    // judged before any surface is built, so a refusal leaves the face alone.
    const int n_u = degree_change_poles(s->n_poles_u, s->order_u, s->n_patches_u, degrees[0] + 1, &refusal);
    const int n_v = degree_change_poles(s->n_poles_v, s->order_v, s->n_patches_v, degrees[1] + 1, &refusal);
    if (refusal != BS_DEGREE_DONE) return *status = refusal, 0;
    BSURF_DATA* changed = nullptr;
    if (int code = resample(s, degrees[0] + 1, degrees[1] + 1, n_u, n_v, &changed); code != GEOM_OK)
        return *error = code, 0;
    if (int code = put_surface(f, changed); code != 0) return *error = code, 0;
    *status = BS_DEGREE_DONE;
    return 0;
}

int j4328(tag_t* face, tag_t* body, const int degrees[2], int* count, int* status, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, body, degrees, count, status, error);
    if (call.programmed()) return call.result<int>();
    *status = 1;
    const tag_t f = surface_face(*face);
    const BSURF_DATA* s = face_surface(f);
    if (s == nullptr) return *error = BS_EDIT_ERR_NO_SURFACE, 0;
    // A direction needs at least order = degree + 1 poles: with 4 poles degree 3 passes and degree
    // 4 is refused.
    if (degrees[0] < 1 || degrees[1] < 1 || degrees[0] >= s->n_poles_u || degrees[1] >= s->n_poles_v)
        return *error = GEOM_ERR_ORDER_ABOVE_POLES, 0;
    BSURF_DATA* changed = nullptr;
    // Pole counts stay, so the number of inner knots moves the other way from the degree: 6 poles
    // have 2 inner knots at degree 3 and none at degree 5.
    if (int code = resample(s, degrees[0] + 1, degrees[1] + 1, s->n_poles_u, s->n_poles_v, &changed);
        code != GEOM_OK)
        return *error = code, 0;
    if (int code = put_surface(f, changed); code != 0) return *error = code, 0;
    *status = 0;
    return 0;
}

BSURF_DATA* bs_from_rec_face(tag_t kernel_face, int mode, double tolerance, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_face, mode, tolerance, error);
    if (call.programmed()) {
        if (error) *error = call.result<int>();
        return nullptr;
    }
    const BSURF_DATA* s = face_surface(surface_face(kernel_face));
    if (s == nullptr) {
        if (error) *error = BS_EDIT_ERR_NO_SURFACE;
        return nullptr;
    }
    // The knots are rescaled in a copy, so the face's own surface keeps its range.
    BSURF_DATA* record = BSURF_copy(s);
    if (record == nullptr) {
        if (error) *error = GEOM_ERR_NO_MEMORY;
        return nullptr;
    }
    // Shifting and scaling a whole knot vector leaves the shape as it is, so the poles need no
    // change. A u range of 2 to 4 with an inner knot at 3 becomes 0 to 1 with the knot at 0.5.
    double box[4];
    surface_box(s, box);
    for (int i = 0; i < record->n_poles_u + record->order_u; ++i)
        record->knots_u[i] = (record->knots_u[i] - box[0]) / (box[1] - box[0]);
    for (int j = 0; j < record->n_poles_v + record->order_v; ++j)
        record->knots_v[j] = (record->knots_v[j] - box[2]) / (box[3] - box[2]);
    if (error) *error = 0;
    return record;
}

int em4340(const BSURF_DATA* record, int direction, double fraction, BSURF_DATA** lower, BSURF_DATA** upper) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, direction, fraction, lower, upper);
    if (call.programmed()) return call.result<int>();
    if (lower == nullptr || upper == nullptr) return 1;
    *lower = *upper = nullptr;
    // Written as a negated range test so that a NaN fraction is refused as well.
    if (record == nullptr || (direction != 1 && direction != 2) || !(fraction > 0.0 && fraction < 1.0) ||
        BSURF_check(record) != GEOM_OK)
        return 1;
    // Boxes are u0, u1, v0, v1 in the unit square. Direction 1 at 0.25 gives {0, 0.25, 0, 1} and
    // {0.25, 1, 0, 1}; the direction that is not split keeps its full range.
    const double low_box[4] = {0.0, direction == 1 ? fraction : 1.0, 0.0, direction == 2 ? fraction : 1.0};
    const double high_box[4] = {direction == 1 ? fraction : 0.0, 1.0, direction == 2 ? fraction : 0.0, 1.0};
    *lower = extract_unit_box(record, low_box);
    *upper = extract_unit_box(record, high_box);
    // The caller gets both parts or neither: if one extraction fails, the other part is freed and
    // both outputs go back to null.
    if (*lower != nullptr && *upper != nullptr) return 0;
    ev4350(*lower);
    ev4350(*upper);
    *lower = *upper = nullptr;
    return 1;
}

int qxbss1(const BSURF_DATA* record, tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, surface);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    *surface = NULL_TAG;
    if (int status = BSURF_check(record); status != GEOM_OK) return status;
    // The store keeps its own copy, so the record stays the caller's to free. The tag is drawn
    // only after the copy succeeded; until then *surface is NULL_TAG.
    std::shared_ptr<BSURF_DATA> copy(copy_host_owned(record), ev4350);
    if (copy == nullptr) return GEOM_ERR_NO_MEMORY;
    *surface = hx::model::new_tag();
    surface_entities()[*surface] = std::move(copy);
    return 0;
}

int qxresu(tag_t* body, tag_t* face, tag_t* surface, int* count, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, face, surface, count, error);
    if (call.programmed()) return call.result<int>();
    const BSURF_DATA* record = surface != nullptr ? surface_entity(*surface) : nullptr;
    const tag_t f = face != nullptr ? surface_face(*face) : NULL_TAG;
    // An unknown surface is reported ahead of an unsuitable face when both are wrong.
    int status = record == nullptr ? GEOM_ERR_NULL_ARGUMENT : f == NULL_TAG ? BS_EDIT_ERR_NO_SURFACE : 0;
    // The record belongs to the store and is not freed here, unlike in put_surface. Its entry also
    // stays, so the tag can be used again.
    if (status == 0) status = replace_face_surface(f, record);
    if (error) *error = status;
    return status == 0 ? 0 : 1;
}

int QX_face_ask_surf_parm(tag_t face, double ranges[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, ranges);
    if (call.programmed()) return call.result<int>();
    const BSURF_DATA* s = face_surface(surface_face(face));
    if (s == nullptr || ranges == nullptr) return BS_EDIT_ERR_NO_SURFACE;
    // These are the surface's own knot ranges, not the unit square that bs_from_rec_face delivers.
    surface_box(s, ranges);
    return 0;
}

int j4339_do_feature(int mode, tag_t* face, tag_t* body, int* count, int direction, double fraction, int far_side,
                     int* status, int* error, BSURF_DATA** piece, tag_t* new_face, int version) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, face, body, count, direction, fraction, far_side, status, error, piece,
                      new_face, version);
    if (call.programmed()) return call.result<int>();
    *status = 1;
    if (piece) *piece = nullptr;
    if (new_face) *new_face = NULL_TAG;
    const tag_t f = surface_face(*face);
    const BSURF_DATA* s = face_surface(f);
    BSURF_DATA* record = s != nullptr ? BSURF_copy(s) : nullptr;
    if (record == nullptr) return *error = BS_EDIT_ERR_NO_SURFACE, 0;
    // Split in the record's own unit square: its box is the face's.
    BSURF_DATA* lower = nullptr;
    BSURF_DATA* upper = nullptr;
    const double low_box[4] = {0.0, direction == 1 ? fraction : 1.0, 0.0, direction == 2 ? fraction : 1.0};
    const double high_box[4] = {direction == 1 ? fraction : 0.0, 1.0, direction == 2 ? fraction : 0.0, 1.0};
    // With a bad direction or fraction both parts stay null, which leads into the common error
    // exit below.
    if ((direction == 1 || direction == 2) && fraction > 0.0 && fraction < 1.0) {
        lower = extract_unit_box(record, low_box);
        upper = extract_unit_box(record, high_box);
    }
    ev4350(record);
    // Direction 1 at 0.25 without far_side leaves the face u from 0 to 0.25 and makes 0.25 to 1
    // the other part; far_side swaps them.
    BSURF_DATA* kept = far_side ? upper : lower;
    BSURF_DATA* other = far_side ? lower : upper;
    // Both parts must exist before the face is touched, so a half-failed split never replaces its
    // surface.
    if (kept == nullptr || other == nullptr || replace_face_surface(f, kept) != 0) {
        ev4350(lower);
        ev4350(upper);
        return *error = GEOM_ERR_BAD_PARAMETER, 0;
    }
    // The face has taken its new surface, and this record is still owned here, so it is released.
    ev4350(kept);
    // In-body mode would give the body a new face; the stand-in's bodies do
    // not grow faces, so the piece is dropped there and no face is made.
    if (mode == 1 && piece != nullptr)
        *piece = other;
    else
        ev4350(other);
    *status = 0;
    *error = 0;
    return 0;
}

namespace {
// The names follow the order in which each function passes its arguments to HostCall; a changed
// parameter list has to be changed here too.
const hx::ParameterNames j4323_names{"j4323", {"face", "body", "degrees", "count", "status", "error"}};
const hx::ParameterNames j4328_names{"j4328", {"face", "body", "degrees", "count", "status", "error"}};
const hx::ParameterNames qxresu_names{"qxresu", {"body", "face", "surface", "count", "error"}};
const hx::ParameterNames divide_names{"j4339_do_feature",
                                      {"mode", "face", "body", "count", "direction", "fraction", "far_side",
                                       "status", "error", "piece", "new_face", "version"}};
}  // namespace

// `mode` and `box` reach only the HostCall; the sheet is built from the stored record as a whole.
// A failed sheet gives the same code as an unknown surface.
int kcs_eid(int mode, tag_t kernel_entity, const double box[4], tag_t* entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, kernel_entity, box, entity);
    if (call.programmed()) return call.result<int>();
    if (entity == nullptr) return MODIFYSRF_ERR_BAD_RECORD;
    *entity = NULL_TAG;
    const BSURF_DATA* record = surface_entity(kernel_entity);
    if (record == nullptr) return MODIFYSRF_ERR_BAD_RECORD;
    *entity = hx::geom::one_face_sheet(CONTEXT_ask_work_part(), NULL_TAG, record);
    return *entity != NULL_TAG ? 0 : MODIFYSRF_ERR_BAD_RECORD;
}

// Builds the same sheet as kcs_eid but returns the kernel tag of the body, not its host entity.
tag_t MODIFYSRF_mk_body_for_sftag(tag_t surface, int mode, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, mode, error);
    if (call.programmed()) {
        if (error != nullptr) *error = call.result<int>();
        return NULL_TAG;
    }
    const BSURF_DATA* record = surface_entity(surface);
    const tag_t body = record ? hx::geom::one_face_sheet(CONTEXT_ask_work_part(), NULL_TAG, record) : NULL_TAG;
    // The lookup is the one success test: an unknown surface and a sheet that was not made both
    // end here without an entity.
    const hx::entity::Entity* made = hx::entity::find(body);
    if (error != nullptr) *error = made ? 0 : MODIFYSRF_ERR_BAD_RECORD;
    return made ? made->kernel : NULL_TAG;
}
