// Routing ports as a spline through a port uses them: the distances of the
// points a spline places along a port's axis, and those points. A port is
// a point or datum axis entity; the distances along it are what a test
// sets (hx::route::set_port_distances).
#pragma once

#include <vector>

#include "hxcore/types.h"

namespace Norvik { class FEATURE_RECORD; }

// Whether the feature is a routing sweep. Recorded: false unless programmed.
logical ROUTE_is_route_sweep(Norvik::FEATURE_RECORD* frec);

// Error codes of the routing calls.
inline constexpr int ROUTE_ERR_NOT_A_PORT = 1320001;  // no port of this tag
inline constexpr int ROUTE_ERR_BAD_INPUT = 1320002;   // a null out argument, a bad count
inline constexpr int ROUTE_ERR_NO_MEMORY = 1320003;   // no memory for the answer

// The distances along `port` at which aligned points go, an allocated array
// (SM_free; null with a count of 0). With `use_distances` false only the
// count is answered (array null). `mode`: 2 for a spline's port. 0 or an error.
int ROUTE_calc_distances_for_port(tag_t port, int mode, logical use_distances, int* count, double** distances);
// Makes `count` points of the work part on the port's axis at the distances
// (from the port's position along its direction; without distances at 1, 2,
// ...). The points in an allocated array (SM_free) when *allocated is true.
// 0 or an error, nothing made.
int ROUTE_create_port_aligned_points(tag_t port, int count, const double* distances, logical* allocated,
                                     tag_t** points);
// Whether the body is a routing stock body, which a boolean may not use as
// a tool: false unless a test made it one (hx::route::set_stock_body).
logical ROUTE_is_body_stock(tag_t body);
// Whether the port is a fixture's port (recorded).
logical ES_ROUTE_is_port_fixture_port(tag_t port);

namespace Norvik {
// The parameters of a smart point aligned to a routing port: the port the
// point follows.
class POINT_on_port_align_parms {
public:
    tag_t port = NULL_TAG;
};
}  // namespace Norvik
// The parameters (SO_ask_parms of a smart point) as port-align parameters;
// null when they are of another class.
const Norvik::POINT_on_port_align_parms* ROUTE_ask_port_align_parms(tag_t parms);

namespace hx::route {
// The distances ROUTE_calc_distances_for_port answers for the port (session state).
void set_port_distances(tag_t port, std::vector<double> distances);
// Marks the point's current parameters as aligned to the port (session state).
void set_port_aligned(tag_t point, tag_t port);
// Makes the body a stock body (or takes that back) for ROUTE_is_body_stock.
void set_stock_body(tag_t body, bool stock);
}  // namespace hx::route
