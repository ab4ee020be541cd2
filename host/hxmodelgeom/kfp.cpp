// Temporary curves of edges: a line through the edge's two vertices.
#include "hxmodelgeom/kfp.h"

#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"

// Draws a straight line between the edge's two ends, in the edge's own part; the tolerances do not
// shape it. *curve is cleared before anything else, even a programmed answer, so a failure leaves
// no old tag. The curve is created only after every check has passed.
int kfp_edge(tag_t edge, const SRFC1_s* tolerances, tag_t* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, tolerances, curve);
    if (curve != nullptr) *curve = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(edge);
    double start[3], end[3];
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE ||
        !hx::topology::edge_ends(edge, start, end) || curve == nullptr)
        return KFP_ERR_NO_CURVE;
    *curve = hx::entity::create_curve(e->part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(*curve, {{start[0], start[1], start[2]}, {end[0], end[1], end[2]}});
    return 0;
}
