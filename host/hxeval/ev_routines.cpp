// Host-named evaluator routines: thin wrappers that map unit parameters onto
// the records' knot ranges and call the evaluators, plus the control-point
// table.
#include "hxeval/ev_routines.h"

#include <cmath>
#include <cstring>

#include "hxeval/bspline_eval.h"
#include "hxeval/bsurf_subrange.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

using namespace hx::geom;

int ev4300(BSURF_DATA* surface, int request, double u, double v, double* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, request, u, v, out);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || out == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // NaN and infinite parameters are refused here, but finite ones outside 0 to 1 go on to the
    // evaluator.
    if (request < 0 || request > EV_REQUEST_FIRST || !std::isfinite(u) || !std::isfinite(v))
        return GEOM_ERR_BAD_PARAMETER;
    double box[4];
    surface_box(surface, box);
    const double su = box[1] - box[0], sv = box[3] - box[2];
    // EV_REQUEST_FIRST (7) contains the second-derivative bit and so evaluates to order 2;
    // requests 1 to 3 evaluate to order 1, and 0 gives the point alone.
    const int n_derivs = (request & EV_REQUEST_SECOND) ? 2 : (request != 0 ? 1 : 0);
    double values[EV_RESULT_SIZE];
    if (int status = eval_surface_cached(surface, box[0] + u * su, box[2] + v * sv, n_derivs, values);
        status != GEOM_OK)
        return status;
    // Chain rule: unit parameters stretch by the range widths.
    const double scale[6] = {1.0, su, sv, su * su, su * sv, sv * sv};
    const bool wanted[6] = {true, (request & EV_REQUEST_DU) != 0, (request & EV_REQUEST_DV) != 0,
                            n_derivs == 2, n_derivs == 2, n_derivs == 2};
    // With su = 4, an Su of 0.5 per knot unit is written as 2, and Suu is multiplied by 16. The
    // test comes before the read, so values above the evaluated order are not touched.
    for (int k = 0; k < 6; ++k)
        for (int m = 0; m < 3; ++m) out[3 * k + m] = wanted[k] ? values[3 * k + m] * scale[k] : 0.0;
    return GEOM_OK;
}

BSURF_DATA* em4341(const BSURF_DATA* surface, const double* range) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, range);
    if (surface == nullptr || range == nullptr || BSURF_check(surface) != GEOM_OK) return nullptr;
    return extract_unit_box(surface, range);
}

int em015a(const BCURVE_DATA* curve, const double point[3], double* t, double foot[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, point, t, foot);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr || point == nullptr || t == nullptr || foot == nullptr) return 3;
    double t0, t1;
    curve_range(curve, &t0, &t1);
    const bool has_guess = std::isfinite(*t) && *t >= 0.0 && *t <= 1.0;
    // For knots from 2 to 6, a *t of 0.5 starts the search at 4, and a foot found at 3 goes back
    // as 0.25. Without a guess the 0.0 only keeps this sum finite; the search gets a null pointer
    // instead.
    const double guess = t0 + (has_guess ? *t : 0.0) * (t1 - t0);
    CurveFoot result;
    if (closest_point_on_curve(curve, point, has_guess ? &guess : nullptr, &result) != GEOM_OK) return 3;
    *t = (result.t - t0) / (t1 - t0);
    std::memcpy(foot, result.point, sizeof result.point);
    return result.kind == FootKind::boundary ? 2 : 1;
}

BCURVE_DATA* em0918(const BSURF_DATA* surface, int direction, double param) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, direction, param);
    if (call.programmed()) return nullptr;
    if (surface == nullptr || BSURF_check(surface) != GEOM_OK || (direction != 1 && direction != 2)) return nullptr;
    if (!std::isfinite(param) || param < 0.0 || param > 1.0) return nullptr;
    double box[4];
    surface_box(surface, box);
    // Direction 1 fixes u, so `param` scales over the u range; direction 2 uses the v range. With
    // v from 10 to 20, direction 2 and param 0.25 cut at v = 12.5. iso_curve counts the directions
    // from 0.
    const double lo = direction == 1 ? box[0] : box[2], hi = direction == 1 ? box[1] : box[3];
    return iso_curve(surface, direction == 1 ? 0 : 1, lo + param * (hi - lo));
}

namespace {

FCP_table_t& fcp_table() {
    static FCP_table_t table{};
    return table;
}

// Ids handed out before a reset name nothing afterwards. The entries are not freed, as the table
// does not own them.
const hx::StateRegistrar reset_fcp{"fcp_table", [] { fcp_table() = FCP_table_t{}; }};

}  // namespace

FCP_table_t* EV_ask_fcp_table() { return &fcp_table(); }

// A failure answers 0: as for a full table.
const hx::AnswersOnFailure FCP_allocate_id_on_failure{"FCP_allocate_id", 0};

int FCP_allocate_id(FCP_table_t* table, void* entry) {
    hx::HostCall call(HX_CALL_SITE(__func__), table, entry);
    if (call.programmed()) return call.result<int>();
    if (table == nullptr || entry == nullptr) return 0;
    // The lowest free slot is taken, so a released id can be handed out again by the next call.
    // Slot 0 is skipped because 0 means failure, which leaves 1023 usable entries.
    for (int id = 1; id < FCP_TABLE_SIZE; ++id)
        if (table->entry[id] == nullptr) {
            table->entry[id] = entry;
            return id;
        }
    return 0;
}

const hx::GivesBack fcp_free_gives_back{"FCP_free_id"};

void FCP_free_id(int id) {
    hx::HostCall call(HX_CALL_SITE(__func__), id);
    // Ids out of range, 0 included, are ignored. Releasing an id twice clears whatever entry has
    // taken the slot in between.
    if (id > 0 && id < FCP_TABLE_SIZE) fcp_table().entry[id] = nullptr;
}
