// What a session can state about a spline's geometry:
//
//   expect curve spline poles 13
//   expect curve spline order 4
//   expect curve last poles 3        (the newest spline of the work part)
//   expect curve spline ends 1 2     (a tangent at its start, a curvature at its end)
#include <string>

#include "hxentity/entity.h"
#include "hxeval/evcrv.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxpartdoc/part_state.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// The newest spline of the work part that has a B-curve, NULL_TAG for none.
tag_t last_spline() {
    const auto* context = hx::part::detail::state().context.find(1);
    if (context == nullptr || context->work_part == NULL_TAG) return NULL_TAG;
    const auto splines = hx::entity::entities_of(context->work_part, ENTITY_TYPE_SPLINE);
    for (auto it = splines.rbegin(); it != splines.rend(); ++it)
        if (hx::geom::bound_curve(*it) != nullptr) return *it;
    return NULL_TAG;
}

// `curve CURVE|last ends START END`: what the general B-curve constrains
// at its first and last position beyond the point, as the host answers it
// (0 nothing, 1 a tangent, 2 a curvature).
std::string end_constraints(tag_t curve, const Line& line) {
    int start = 0, end = 0;
    if (BCURVE_get_constraint_type_at_ends(curve, &start, &end) != 0)
        return "\"" + line.arg(0) + "\" is no general B-curve";
    if (start == line.integer(2) && end == line.integer(3)) return "";
    return "ends " + std::to_string(start) + " " + std::to_string(end);
}

const ExpectationRegistrar curve_kind{{
    "curve", "curve CURVE|last poles|order N | curve CURVE|last ends START END", 3, 4,
    [](Replay& replay, const Line& line) -> std::string {
        const bool last = line.arg(0) == "last";
        const auto curve = last ? last_spline() : static_cast<tag_t>(replay.lookup(line.arg(0), "tag"));
        if (last && curve == NULL_TAG) return "the work part has no spline";
        if (line.arg(1) == "ends") return end_constraints(curve, line);
        const long long expected = line.integer(2);
        const BCURVE_DATA* bcurve = hx::geom::bound_curve(curve);
        if (bcurve == nullptr) return "\"" + line.arg(0) + "\" has no B-curve";
        const int found = line.arg(1) == "poles" ? bcurve->n_poles : bcurve->order;
        if (found == expected) return "";
        return line.arg(1) + " " + std::to_string(found);
    },
    {"BC_generate_eid", "BC_update_curve", "curve.refused", "BCURVE_edit_general"},
    [](const Line& line) {
        const std::string& what = line.arg(1);
        if (what == "ends" && line.arg_count() == 4) {
            for (std::size_t i = 2; i < 4; ++i)
                if (line.integer(i) < 0 || line.integer(i) > 2) throw SessionError("an end constrains 0, 1 or 2");
            return;
        }
        if ((what == "poles" || what == "order") && line.arg_count() == 3) return;
        throw SessionError("expected \"curve CURVE|last poles|order N\" or \"curve CURVE|last ends START END\"");
    },
}};

}  // namespace
}  // namespace hx::session
