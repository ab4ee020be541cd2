// Evaluator handles of the classic routines over the control-point table.
#include "hxeval/ev_handles.h"

#include <map>
#include <set>

#include "hxeval/bspline_eval.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evcrv.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Surfaces handed out per face; they only point at the face's own B-surface.
std::map<tag_t, SURF>& face_surfaces() {
    // A map keeps its elements in place when others are added, so the pointers ev70u0_ck_dir hands
    // out stay valid until the state reset clears the map.
    static std::map<tag_t, SURF> held;
    return held;
}
// Table ids that hold a curve evaluator this service opened.
std::set<int>& curve_ids() {
    // Table entries are untyped pointers; membership here is what tells a curve evaluator from a
    // surface.
    static std::set<int> held;
    return held;
}

const hx::StateRegistrar reset_handles{"evaluator handles", [] {
                                           face_surfaces().clear();
                                           curve_ids().clear();
                                       }};
const hx::GivesBack evfsf_gives_back{"evfsf"};
const hx::GivesBack evfcf_gives_back{"evfcf"};

// A released id also comes back null, because FCP_free_id clears its slot.
void* entry(const int* handle) {
    if (handle == nullptr || *handle <= 0 || *handle >= FCP_TABLE_SIZE) return nullptr;
    return EV_ask_fcp_table()->entry[*handle];
}

// Curve ids are refused before the cast, since reading an evaluator as a SURF would be undefined.
const BSURF_DATA* surface_of(const int* handle) {
    if (handle == nullptr || curve_ids().count(*handle) != 0) return nullptr;
    const auto* s = static_cast<const SURF*>(entry(handle));
    return s != nullptr ? s->bsurf : nullptr;
}

void* curve_of(const int* handle) { return handle != nullptr && curve_ids().count(*handle) ? entry(handle) : nullptr; }

}  // namespace

SURF* ev70u0_ck_dir(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<SURF*>();
    BSURF_DATA* bound = hx::geom::face_surface(face);
    if (bound == nullptr) return nullptr;
    // One record per face: a repeated call refills the same SURF and returns the same address, so
    // handles entered earlier see the newly bound B-surface too.
    SURF& s = face_surfaces()[face];
    s = SURF{BSURF_SURFACE_TYPE, bound, face};
    return &s;
}

void evfsf(int* handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed() || handle == nullptr) return;
    // A curve id keeps its slot here, because its evaluator has to be closed through evfcf.
    if (*handle > 0 && curve_ids().count(*handle) == 0) FCP_free_id(*handle);
    *handle = 0;
}

int evfsp(const int* handle, double box[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, box);
    if (call.programmed()) return call.result<int>();
    const BSURF_DATA* s = surface_of(handle);
    if (s == nullptr || box == nullptr) return EVSRF_ERR_NO_SURFACE;
    hx::geom::surface_box(s, box);
    return 0;
}

int e8020(const int* handle, const double box[4], double u, double v, int order, double* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, box, u, v, order, out);
    if (call.programmed()) return call.result<int>();
    const BSURF_DATA* s = surface_of(handle);
    double d[18] = {};
    // u and v go in as the surface's own parameters, unlike in ev4300, which scales them from the
    // unit square. The buffer has room for second derivatives, but just the point, Su and Sv are
    // copied out.
    if (s == nullptr || out == nullptr || hx::geom::eval_surface(s, u, v, 1, d) != 0) return EVSRF_ERR_NO_SURFACE;
    for (int k = 0; k < 9; ++k) out[k] = d[k];
    return 0;
}

// A failure answers 0: as for a curve it cannot open.
const hx::AnswersOnFailure evfcu_on_failure{"evfcu", 0};

int evfcu(tag_t curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve);
    if (call.programmed()) return call.result<int>();
    int form = 0;
    void* evaluator = nullptr;
    // From here until an id exists, this function owns the evaluator and has to close it on each
    // way out that makes no handle.
    if (evcrvu(curve, &form, &evaluator) != 0 || evaluator == nullptr) return 0;
    int id = 0;
    try {
        id = FCP_allocate_id(EV_ask_fcp_table(), evaluator);
    } catch (...) {
        evcrvf(evaluator);  // the handle is never made: its evaluator goes with the error
        throw;
    }
    if (id == 0) {
        evcrvf(evaluator);
        return 0;
    }
    // Marks the id as a curve; without this evfcp and evfce would refuse the handle and evfcf
    // would not close its evaluator.
    curve_ids().insert(id);
    return id;
}

int evfcp(const int* handle, double interval[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, interval);
    if (call.programmed()) return call.result<int>();
    void* evaluator = curve_of(handle);
    return evaluator != nullptr && interval != nullptr ? evcrvp(evaluator, interval) : 1;
}

int evfce(const int* handle, int derivatives, double t, double* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, derivatives, t, out);
    if (call.programmed()) return call.result<int>();
    void* evaluator = curve_of(handle);
    // `out` needs 3 * (derivatives + 1) doubles: with derivatives 2, the point and two derivatives
    // take 9.
    return evaluator != nullptr && out != nullptr ? evcrve(evaluator, t, derivatives, out) : 1;
}

void evfcf(int* handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed() || handle == nullptr) return;
    if (void* evaluator = curve_of(handle)) {
        evcrvf(evaluator);
        // The id has to leave the set when its slot is released: FCP_allocate_id reuses the lowest
        // free id, and a surface entered under it would otherwise be refused as a curve.
        curve_ids().erase(*handle);
        FCP_free_id(*handle);
    }
    *handle = 0;
}

int es0330(const tag_t* curve, double interval[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, interval);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr || interval == nullptr) return 1;
    // The handle is borrowed for this one query and released on both the normal and the throwing
    // path. It needs a free table slot, so a full table also answers 1.
    int handle = evfcu(*curve);
    if (handle == 0) return 1;
    int status = 0;
    try {
        status = evfcp(&handle, interval);
    } catch (...) {
        evfcf(&handle);  // the handle goes with the error
        throw;
    }
    evfcf(&handle);
    return status == 0 ? 0 : 1;
}
