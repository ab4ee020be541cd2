/*
 * Finds what a position or cursor ray snaps to and turns the result into smart points. Declared
 * candidates and curve ends compete by distance in one search, which the position and ray forms
 * share. When that search finds nothing, a gesture's snap is classified by the object it already
 * carries, and a snap on a face is remembered. The ISP calls work on client data in the order
 * reset, load, create, free; the load repeats the search and falls back on the remembered face.
 * Mask, tolerance, candidates and the count of loads live in one session state.
 */
#include "hxdialog/infer_pt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxeval/bspline_eval.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmath/geom_vec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace hx::infer {
namespace {

struct State {
    std::vector<std::array<double, 3>> candidates;
    double tolerance = 1.0;
    int methods = INFER_PT_METHODS_ALL;
    int toggles = 0;
    int loaded = 0;  // client data loaded and not freed
    int loaded_baseline = 0;
    Snap face_snap;  // the last gesture snap onto a face
};

// Built on the first call, so code that runs during static initialization can already use it.
State& infer_pt_state() {
    static State s;
    return s;
}

// Replaces the whole state, so the tolerance goes back to 1.0, the mask to all methods, and the
// candidates, the remembered face and both load counts are cleared.
const hx::StateRegistrar reset_inference{"point inference", [] { infer_pt_state() = State{}; }};

const hx::BalanceRegistrar loaded_balance{{
    "point inference data",
    [] {
        std::vector<std::string> problems;
        // Only loads beyond the baseline are reported: with a baseline of 2 and 3 now loaded, the
        // message says 1.
        if (infer_pt_state().loaded > infer_pt_state().loaded_baseline)
            problems.push_back(std::to_string(infer_pt_state().loaded - infer_pt_state().loaded_baseline) +
                               " point-construction data loaded and not freed (ISP_free_data)");
        return problems;
    },
    [] { infer_pt_state().loaded_baseline = infer_pt_state().loaded; },
}};

// The curves of the work part that have points, in creation order.
std::vector<tag_t> curves_with_points() {
    // The result is grouped by type: lines first, then arcs, conics and splines. The order matters
    // to the search, where the later of two equally near points wins.
    std::vector<tag_t> out;
    tag_t part = CONTEXT_ask_work_part();
    for (int type : {ENTITY_TYPE_LINE, ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE})
        for (tag_t c : hx::entity::entities_of(part, type))
            if (hx::skin::curve_points(c) != nullptr) out.push_back(c);
    return out;
}

}  // namespace

void add_candidate(const double point[3]) { infer_pt_state().candidates.push_back({point[0], point[1], point[2]}); }
// The limit is inclusive: with 0 an exact hit still snaps, while a negative value lets nothing
// snap.
void set_tolerance(double tolerance) { infer_pt_state().tolerance = tolerance; }

namespace {
// The nearest snap point by `distance` within the tolerance.
template <typename Distance>
bool nearest(Distance distance, Snap* snap) {
    // The tolerance is the first distance to beat, and each hit tightens it. With tolerance 1.0
    // and points at 0.8, 0.3 and 0.5, best goes to 0.8, then 0.3, and the last is passed over.
    // When nothing is found the caller's snap is left as it was.
    double best = infer_pt_state().tolerance;
    bool found = false;
    const auto consider = [&](const double* at, tag_t object, int type) {
        const double d = distance(at);
        // An equal distance replaces the earlier hit, so a curve end wins over a declared
        // candidate at the same place, and on a closed curve the end point wins over the start.
        if (d > best) return;
        best = d;
        found = true;
        snap->object = object;
        snap->type = type;
        std::copy(at, at + 3, snap->position);
    };
    // A declared candidate has no object and no snap type, so ISP_base_create later makes a plain
    // point of its coordinates.
    if (infer_pt_state().methods & INFER_PT_METHOD_EXISTING_POINT)
        for (const auto& c : infer_pt_state().candidates) consider(c.data(), NULL_TAG, INFER_PT_SNAP_NONE);
    if (infer_pt_state().methods & INFER_PT_METHOD_END_POINT)
        for (tag_t curve : curves_with_points()) {
            const auto& pts = *hx::skin::curve_points(curve);
            // A single point gives no separate start and end.
            if (pts.size() < 2) continue;
            consider(pts.front().data(), curve, INFER_PT_SNAP_START_POINT);
            consider(pts.back().data(), curve, INFER_PT_SNAP_END_POINT);
        }
    return found;
}
}  // namespace

bool snap_point(const double point[3], Snap* snap) {
    return nearest([point](const double* at) { return hx::geom::distance3(point, at); }, snap);
}

// Uses the distance from the ray's whole line, so points behind the origin count too. The
// tolerance is still in model units.
bool snap_ray(const double origin[3], const double direction[3], Snap* snap) {
    double unit[3] = {direction[0], direction[1], direction[2]};
    // The direction must have unit length, or the cross product below would be scaled by it.
    if (!hx::geom::unitize3(unit)) return false;
    return nearest(
        [&](const double* at) {
            double d[3], across[3];
            hx::geom::sub3(at, origin, d);
            hx::geom::cross3(d, unit, across);
            // The length of d x unit is the distance across the ray. For origin (0,0,0), unit
            // (0,0,1) and a point (3,4,7), across is (4,-3,0) and the distance 5.
            return hx::geom::length3(across);
        },
        snap);
}

// Works in two ways: a face with a B-surface scales the foot of the closest point to its parameter
// box, and other faces go to the trim code. Use uv and position only when it returns true.
bool face_parameters(tag_t face, const double point[3], double uv[2], double position[3]) {
    const auto* e = hx::entity::find(face);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_FACE) return false;
    if (const BSURF_DATA* s = hx::geom::face_surface(face)) {
        hx::geom::SurfaceFoot foot;
        if (hx::geom::closest_point_on_surface(s, point, nullptr, &foot) != 0) return false;
        double box[4];
        hx::geom::surface_box(s, box);
        // Written as negated comparisons so that an empty range, or one that is not a number, is
        // refused before the divisions below.
        if (!(box[1] > box[0]) || !(box[3] > box[2])) return false;
        // Scales the foot to 0..1: in a u range of 2 to 6, a foot at 3 gives 0.25.
        uv[0] = (foot.u - box[0]) / (box[1] - box[0]);
        uv[1] = (foot.v - box[2]) / (box[3] - box[2]);
        std::copy(foot.point, foot.point + 3, position);
        return true;
    }
    // A smart point takes a plain face's (U,V) only on a plane across Z.
    if (e->surface_kind != JQ_SURF_PLANE || std::fabs(e->normal.z) < 0.9) return false;
    return hx::trim::nearest_point(face, point, uv, position);
}

namespace {
// The last gesture snap onto a face, when `position` is its position and
// the face is still there.
bool face_snap_at(const double position[3], Snap* snap) {
    const Snap& last = infer_pt_state().face_snap;
    // The face may have been deleted since the gesture, so its tag is looked up again.
    if (last.object == NULL_TAG || hx::entity::find(last.object) == nullptr) return false;
    // The match is all but exact: the caller has to pass on the position that describe wrote back,
    // not the cursor position it started from.
    if (hx::geom::distance3(position, last.position) > 1e-9) return false;
    *snap = last;
    return true;
}
}  // namespace

// Classifies by the object already in the snap, faces before curves. If it is neither, the type
// stays NONE and the position is unchanged.
void describe(GIT_snap_data_s* snap) {
    snap->type = INFER_PT_SNAP_NONE;
    double uv[2], on_face[3];
    if (face_parameters(snap->object, snap->position, uv, on_face)) {
        snap->type = INFER_PT_SNAP_ON_FACE;
        std::copy(on_face, on_face + 3, snap->position);
        // Stores the moved position, since that is the one the command receives and hands to
        // ISP_load_infer_data.
        infer_pt_state().face_snap = Snap{snap->object, INFER_PT_SNAP_ON_FACE, {on_face[0], on_face[1], on_face[2]}};
        return;
    }
    const auto* pts = hx::skin::curve_points(snap->object);
    if (pts == nullptr || pts->size() < 2 || hx::entity::find(snap->object) == nullptr) return;
    snap->type = INFER_PT_SNAP_ON_CURVE;
    // Without the end-point method the snap stays ON_CURVE, and its position is not changed.
    if (!(infer_pt_state().methods & INFER_PT_METHOD_END_POINT)) return;
    // The start is tested first and the first end within the tolerance is taken, so the start wins
    // when both are in reach.
    for (const auto* end : {&pts->front(), &pts->back()})
        if (hx::geom::distance3(snap->position, end->data()) <= infer_pt_state().tolerance) {
            snap->type = end == &pts->front() ? INFER_PT_SNAP_START_POINT : INFER_PT_SNAP_END_POINT;
            std::copy(end->begin(), end->end(), snap->position);
            return;
        }
}

}  // namespace hx::infer

int INFER_PT_ask_rectified_pos(const GIT_snap_data_s* snap, double position[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), snap, position);
    // A programmed result returns before the body runs, here and in the calls below, so neither
    // the arguments nor the session state are touched by it.
    if (call.programmed()) return call.result<int>();
    if (snap == nullptr || position == nullptr) return 1;
    std::copy(snap->position, snap->position + 3, position);
    return 0;
}

logical INFER_PT_rectify_pos(GIT_snap_data_s* snap) {
    hx::HostCall call(HX_CALL_SITE(__func__), snap);
    if (call.programmed()) return call.result<logical>();
    if (snap == nullptr) return false;
    hx::infer::Snap found;
    // The search comes first and may replace the object, even with NULL_TAG for a declared
    // candidate. Only when it finds nothing is the snap's own object classified.
    if (hx::infer::snap_point(snap->position, &found)) {
        snap->object = found.object;
        snap->type = found.type;
        std::copy(found.position, found.position + 3, snap->position);
    } else {
        hx::infer::describe(snap);
    }
    return true;
}

int INFER_PT_ask_snap_objects(const GIT_snap_data_s* snap, tag_t* object, tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), snap, object, second);
    if (call.programmed()) return call.result<int>();
    if (snap == nullptr) return 1;
    if (object) *object = snap->object;
    if (second) *second = NULL_TAG;
    return 0;
}

INFER_PT_snap_type_t INFER_PT_ask_snap_type(const GIT_snap_data_s* snap) {
    hx::HostCall call(HX_CALL_SITE(__func__), snap);
    if (call.programmed()) return call.result<INFER_PT_snap_type_t>();
    return snap ? static_cast<INFER_PT_snap_type_t>(snap->type) : INFER_PT_SNAP_NONE;
}

int INFER_PT_set_methods_mask(int mask) {
    hx::HostCall call(HX_CALL_SITE(__func__), mask);
    if (call.programmed()) return call.result<int>();
    hx::infer::infer_pt_state().methods = mask;
    return 0;
}

int INFER_PT_ask_methods_mask() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return hx::infer::infer_pt_state().methods;
}

// The toggles are only stored; the snap search reads the methods mask instead.
int INFER_PT_set_tb_toggles(int toggles) {
    hx::HostCall call(HX_CALL_SITE(__func__), toggles);
    if (call.programmed()) return call.result<int>();
    hx::infer::infer_pt_state().toggles = toggles;
    return 0;
}

int INFER_PT_ask_tb_toggles() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return hx::infer::infer_pt_state().toggles;
}

int ISP_reset_client(ISP_client_data_t* client) {
    hx::HostCall call(HX_CALL_SITE(__func__), client);
    if (call.programmed()) return call.result<int>();
    if (client == nullptr) return 1;
    // The old loaded flag is read before the client data are overwritten, so a reset also gives
    // back a load that was not freed.
    if (client->loaded) --hx::infer::infer_pt_state().loaded;
    *client = ISP_client_data_t{1, 0, SO_update_within_modeling, NULL_TAG, false, INFER_PT_SNAP_NONE, NULL_TAG, {0, 0, 0}, NULL_TAG};
    return 0;
}

int ISP_load_infer_data(ISP_client_data_t* client, const double position[3], tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), client, position, view);
    if (call.programmed()) return call.result<int>();
    if (client == nullptr || position == nullptr) return 1;
    // One client holds one load at a time, which keeps the count in step with the loaded flags.
    if (client->loaded) return 2;
    hx::infer::Snap snap;
    // Tries candidates and curve ends, then the remembered face. If both fail, the raw position is
    // loaded with no object and type NONE.
    if (!hx::infer::snap_point(position, &snap) && !hx::infer::face_snap_at(position, &snap))
        std::copy(position, position + 3, snap.position);
    client->loaded = true;
    client->snap_type = snap.type;
    client->object = snap.object;
    std::copy(snap.position, snap.position + 3, client->position);
    client->view = view;
    ++hx::infer::infer_pt_state().loaded;
    return 0;
}

// The client stays loaded afterwards, so the caller still has to call ISP_free_data.
int ISP_base_create(ISP_client_data_t* client, tag_t* point) {
    hx::HostCall call(HX_CALL_SITE(__func__), client, point);
    if (call.programmed()) return call.result<int>();
    if (client == nullptr || point == nullptr || !client->loaded) return 1;
    const bool at_end = client->snap_type == INFER_PT_SNAP_START_POINT || client->snap_type == INFER_PT_SNAP_END_POINT;
    double uv[2], on_face[3];
    // The (U,V) is computed afresh from the loaded position. If the face no longer gives one,
    // control falls through to the plain point at the end.
    if (client->flag == 1 && client->snap_type == INFER_PT_SNAP_ON_FACE &&
        hx::infer::face_parameters(client->object, client->position, uv, on_face)) {
        const tag_t u = JA_SCALAR_COLLECTION_create_scalar(client->collection, client->update_option, uv[0], 0);
        const tag_t v = JA_SCALAR_COLLECTION_create_scalar(client->collection, client->update_option, uv[1], 0);
        *point = JA_POINT_COLLECTION_create_point_on_surface(client->collection, client->update_option, client->object, u, v);
    } else if (client->flag == 1 && at_end && client->object != NULL_TAG) {
        // The curve parameter runs from 0 at the start to 1 at the end.
        const double t = client->snap_type == INFER_PT_SNAP_END_POINT ? 1.0 : 0.0;
        const tag_t scalar = JA_SCALAR_COLLECTION_create_scalar(client->collection, client->update_option, t, 0);
        *point = JA_POINT_COLLECTION_create_point_on_curve(client->collection, client->update_option, client->object, scalar);
    } else {
        *point = JA_POINT_COLLECTION_create_point(client->collection, client->update_option, client->position);
    }
    return 0;
}

// Only releases the loaded point inference data: the host does not fail it.
const hx::GivesBack ISP_free_data_gives_back{"ISP_free_data"};

int ISP_free_data(ISP_client_data_t* client) {
    hx::HostCall call(HX_CALL_SITE(__func__), client);
    if (call.programmed()) return call.result<int>();
    if (client == nullptr) return 1;
    // The count drops only for loaded data, so a second call changes nothing in it. Flag,
    // collection and update option are kept for the next load.
    if (client->loaded) --hx::infer::infer_pt_state().loaded;
    client->loaded = false;
    client->snap_type = INFER_PT_SNAP_NONE;
    client->object = NULL_TAG;
    return 0;
}

int INFER_ask_type_of_object_w_faces(tag_t object, int scope, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, scope, type);
    if (call.programmed()) return call.result<int>();
    if (type == nullptr) return 1;
    int subtype = 0;
    *type = 0;
    // The type is already 0 here, which is the answer for NULL_TAG.
    if (object != NULL_TAG) RM_ask_entity_type_and_subtype(object, type, &subtype);
    return 0;
}
