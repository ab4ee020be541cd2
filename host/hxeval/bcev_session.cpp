// What a session can state about a spline's geometry:
//
//   expect curve spline poles 13
//   expect curve spline order 4
//   expect curve last poles 3        (the newest spline of the work part)
#include <string>

#include "hxentity/entity.h"
#include "hxeval/evcrv.h"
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

const ExpectationRegistrar curve_kind{{
    "curve", "curve CURVE|last poles|order N", 3, 3,
    [](Replay& replay, const Line& line) -> std::string {
        const bool last = line.arg(0) == "last";
        const auto curve = last ? last_spline() : static_cast<tag_t>(replay.lookup(line.arg(0), "tag"));
        if (last && curve == NULL_TAG) return "the work part has no spline";
        const long long expected = line.integer(2);
        const BCURVE_DATA* bcurve = hx::geom::bound_curve(curve);
        if (bcurve == nullptr) return "\"" + line.arg(0) + "\" has no B-curve";
        const int found = line.arg(1) == "poles" ? bcurve->n_poles : bcurve->order;
        if (found == expected) return "";
        return line.arg(1) + " " + std::to_string(found);
    },
    {"BC_generate_eid", "BC_update_curve", "curve.refused"},
    [](const Line& line) {
        if (line.arg(1) != "poles" && line.arg(1) != "order") throw SessionError("expected poles or order");
    },
}};

}  // namespace
}  // namespace hx::session
