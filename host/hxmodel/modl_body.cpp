// The body test of features against objects.
#include "hxmodel/modl_body.h"

#include <algorithm>
#include <vector>

#include "hxentity/entity.h"
#include "standin/host_call.h"

// A dead feature, an unknown object or one that is not of solid type gives false.
logical MODL_is_the_same_body(tag_t object, FEATURE_RECORD_p_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, feature);
    if (call.programmed()) return call.result<logical>();
    Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    const hx::entity::Entity* e = hx::entity::find(object);
    if (live == nullptr || e == nullptr || e->type != ENTITY_TYPE_SOLID) return false;
    // A body is compared by its own tag, while a face or edge is compared by the tag of the body
    // that carries it.
    const tag_t body = e->subtype == ENTITY_SUBTYPE_BODY ? object : e->body;
    const std::vector<tag_t> bodies = hx::feature::bodies_of(live->Tag());
    return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}
