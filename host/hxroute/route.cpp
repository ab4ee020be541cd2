// The routing ports of hxroute/route.h: distances a test sets, points made
// on the port's axis.
#include "hxroute/route.h"

#include <map>
#include <set>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Distances by port tag, kept in the order they were given.
std::map<tag_t, std::vector<double>>& port_distances() {
    static std::map<tag_t, std::vector<double>> table;
    return table;
}
// Keyed by the tag of a point's parameters, not by the point, because ROUTE_ask_port_align_parms
// is given the parameters.
std::map<tag_t, Norvik::POINT_on_port_align_parms>& aligned_parms() {
    static std::map<tag_t, Norvik::POINT_on_port_align_parms> table;
    return table;
}
std::set<tag_t>& stock_bodies() {
    static std::set<tag_t> bodies;
    return bodies;
}
// All three tables are keyed by entity tags, so they are emptied together; an entry left behind
// would answer for a tag of the earlier state.
const hx::StateRegistrar reset_ports{"routing ports", [] {
                                         port_distances().clear();
                                         aligned_parms().clear();
                                         stock_bodies().clear();
                                     }};

// Gives the entity behind a port tag, or null when the tag is unknown or its type is neither point
// nor datum axis. Both port calls below turn that null into ROUTE_ERR_NOT_A_PORT.
const hx::entity::Entity* port_entity(tag_t port) {
    const hx::entity::Entity* e = hx::entity::find(port);
    if (e == nullptr || (e->type != ENTITY_TYPE_POINT && e->type != ENTITY_TYPE_DATUM_AXIS)) return nullptr;
    return e;
}

}  // namespace

void hx::route::set_stock_body(tag_t body, bool stock) {
    if (stock)
        stock_bodies().insert(body);
    else
        stock_bodies().erase(body);
}

logical ROUTE_is_body_stock(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<logical>();
    return stock_bodies().count(body) != 0;
}

// Replaces the port's earlier distances as a whole. The tag is not checked here;
// ROUTE_calc_distances_for_port checks it when asked.
void hx::route::set_port_distances(tag_t port, std::vector<double> distances) {
    port_distances()[port] = std::move(distances);
}

void hx::route::set_port_aligned(tag_t point, tag_t port) {
    // The parameters are looked up now, so the mark belongs to those the point has at this moment.
    // A point without parameters gets no entry.
    const tag_t parms = SO_ask_parms(point);
    if (parms != NULL_TAG) aligned_parms()[parms].port = port;
}

const Norvik::POINT_on_port_align_parms* ROUTE_ask_port_align_parms(tag_t parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    auto it = aligned_parms().find(parms);
    // The pointer leads into the map's own node: adding other entries keeps it valid, but the
    // reset that clears the table ends it.
    return it == aligned_parms().end() ? nullptr : &it->second;
}

int ROUTE_calc_distances_for_port(tag_t port, int mode, logical use_distances, int* count, double** distances) {
    // Neutral outs first: a programmed answer writes the count after them.
    if (count) *count = 0;
    if (distances) *distances = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), port, mode, use_distances, count, distances);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || distances == nullptr) return ROUTE_ERR_BAD_INPUT;
    if (port_entity(port) == nullptr) return ROUTE_ERR_NOT_A_PORT;
    auto it = port_distances().find(port);
    // A port with no distances set counts as having an empty list, which is a count of 0 and not
    // an error.
    const std::vector<double> kept = it == port_distances().end() ? std::vector<double>{} : it->second;
    // The comma expression stores the count and then returns 0; *distances keeps the null written
    // at the start.
    if (!use_distances) return *count = static_cast<int>(kept.size()), 0;
    *count = hx::copy_to_block(kept, distances);
    return 0;
}

int ROUTE_create_port_aligned_points(tag_t port, int count, const double* distances, logical* allocated,
                                     tag_t** points) {
    if (allocated) *allocated = false;
    if (points) *points = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), port, count, distances, allocated, points);
    if (call.programmed()) return call.result<int>();
    if (allocated == nullptr || points == nullptr || count < 0) return ROUTE_ERR_BAD_INPUT;
    const hx::entity::Entity* e = port_entity(port);
    if (e == nullptr) return ROUTE_ERR_NOT_A_PORT;
    // Success with *allocated still false and *points null, so the caller has no array to free.
    if (count == 0) return 0;
    const hx::entity::Vec3 at = e->point;
    hx::entity::Vec3 along = e->normal;
    // A port without a direction, with all components zero, uses the z axis; otherwise every point
    // would land on the port itself.
    if (along.x == 0 && along.y == 0 && along.z == 0) along.z = 1;
    std::vector<tag_t> made;
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < count; ++i) {
        // Without distances the points go at 1, 2 and so on: for a port at (1, 2, 3) with no
        // direction and a count of 2, they are (1, 2, 4) and (1, 2, 5).
        const double d = distances ? distances[i] : i + 1;
        made.push_back(hx::entity::create_point(part, {at.x + d * along.x, at.y + d * along.y, at.z + d * along.z}));
    }
    // The points already exist when the array is allocated, so a failed copy deletes them again to
    // keep the promise that an error makes nothing.
    if (hx::copy_to_block(made, points) != count) {
        for (tag_t t : made) hx::entity::delete_entity(t);
        return ROUTE_ERR_NO_MEMORY;
    }
    *allocated = true;
    return 0;
}

logical ES_ROUTE_is_port_fixture_port(tag_t port) { return hx::recorded<logical>(HX_CALL_SITE(__func__), port); }

logical ROUTE_is_route_sweep(Norvik::FEATURE_RECORD* frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
