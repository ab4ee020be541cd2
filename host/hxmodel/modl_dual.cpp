// Features and the objects they stand for, both ways.
#include <map>

#include "hxmodel/modl_query.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<tag_t, tag_t>& duals() {
    static std::map<tag_t, tag_t> d;
    return d;
}

// The map is static and outlives a single run of calls, so its clearing is registered with the
// host state.
const hx::StateRegistrar reset_duals{"dual objects", [] { duals().clear(); }};

}  // namespace

namespace hx::model {

// One map holds both directions: set_dual(5, 9) stores 5 to 9 and 9 to 5, so a lookup needs no
// hint which kind of tag it got.
void set_dual(tag_t feature, tag_t object) {
    duals()[feature] = object;
    duals()[object] = feature;
}

tag_t dual_of(tag_t object) {
    auto it = duals().find(object);
    return it == duals().end() ? NULL_TAG : it->second;
}

}  // namespace hx::model

logical MODL_map_object_to_dual_object(tag_t object, tag_t* dual) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, dual);
    if (call.programmed()) return call.result<logical>();
    auto it = duals().find(object);
    if (dual) *dual = it == duals().end() ? NULL_TAG : it->second;
    return it != duals().end();
}
