/*
 * Answers the colour held in an entity's display state, refusing a null pointer or a non-entity
 * before anything is written.
 */
#include "hxentity/entity_true_color.h"

#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "standin/host_call.h"

int ES_ask_entity_true_color(tag_t entity, int* color) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, color);
    if (call.programmed()) return call.result<int>();
    if (color == nullptr || !RM_is_entity(entity)) return RM_ERR_NO_ENTITY;
    *color = hx::display::state_of(entity).color;
    return 0;
}
