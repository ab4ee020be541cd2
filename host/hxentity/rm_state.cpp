#include "hxentity/rm_state.h"

#include "hxentity/entity.h"
#include "standin/host_call.h"

logical RM_ask_sleep_state(tag_t object) { return hx::recorded<logical>(__func__, object); }
logical RM_ask_condemned_state(tag_t object) { return hx::recorded<logical>(__func__, object); }

int RM_ask_entity_subtype(tag_t entity) {
    hx::HostCall call(__func__, entity);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(entity);
    return e ? e->subtype : -1;
}

logical RM_displayable_entity(tag_t object) {
    hx::HostCall call(__func__, object);
    if (call.programmed()) return call.result<logical>();
    return hx::entity::find(object) != nullptr;
}

logical RM_is_entity_displayable(tag_t entity) {
    hx::HostCall call(__func__, entity);
    if (call.programmed()) return call.result<logical>();
    return hx::entity::find(entity) != nullptr;
}

int RM_set_sleep_state(tag_t object, logical asleep) { return hx::recorded<int>(__func__, object, asleep); }
