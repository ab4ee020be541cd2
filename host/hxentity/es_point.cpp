// Point entities made at coordinates.
#include "hxentity/es_point.h"

#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

tag_t ES_create_point(const double coordinates[3]) {
    // A programmed call returns its preset result here, before either argument is looked at.
    hx::HostCall call(HX_CALL_SITE(__func__), coordinates);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t part = CONTEXT_ask_work_part();
    // Both checks must come before the braces below, which read coordinates[0] to coordinates[2].
    if (part == NULL_TAG || coordinates == nullptr) return NULL_TAG;
    return hx::entity::create_point(part, {coordinates[0], coordinates[1], coordinates[2]});
}

tag_t ES_create_point_in_part(tag_t part, const double coordinates[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, coordinates);
    if (call.programmed()) return call.result<tag_t>();
    // The part is looked up before anything is created, so an unknown tag leaves the model
    // unchanged.
    if (hx::part::find_part(part) == nullptr || coordinates == nullptr) return NULL_TAG;
    return hx::entity::create_point(part, {coordinates[0], coordinates[1], coordinates[2]});
}
