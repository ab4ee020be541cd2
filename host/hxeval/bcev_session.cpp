// What a session can state about a spline's geometry:
//
//   expect curve spline poles 13
//   expect curve spline order 4
#include <string>

#include "hxeval/evcrv.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const ExpectationRegistrar curve_kind{{
    "curve", "curve CURVE poles|order N", 3, 3,
    [](Replay& replay, const Line& line) -> std::string {
        const auto curve = static_cast<tag_t>(replay.lookup(line.arg(0), "tag"));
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
