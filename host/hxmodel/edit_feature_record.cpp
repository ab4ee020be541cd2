// A feature edited with a new body.
#include "hxmodel/edit_feature_record.h"

#include <string>

#include "hxentity/entity.h"
#include "standin/host_call.h"

// Checks that the feature is live and that the kernel tag leads to a solid body entity, then
// journals the pair as an event. The feature is tested first, so its code wins when both are bad.
void edit_feature_record(tag_t kernel_body, Norvik::FEATURE_RECORD* frec, int* error) {
    hx::HostCall call(__func__, kernel_body, frec, error);
    if (call.programmed()) {
        if (error != nullptr) *error = call.result<int>();
        return;
    }
    int code = 0;
    const hx::entity::Entity* body = hx::entity::find(hx::entity::host_of_kernel(kernel_body));
    if (frec == nullptr || hx::feature::live(frec) == nullptr)
        code = FEATURE_EDIT_ERR_NO_FEATURE;
    else if (body == nullptr || body->subtype != ENTITY_SUBTYPE_BODY || body->type != ENTITY_TYPE_SOLID)
        code = FEATURE_EDIT_ERR_NO_BODY;
    if (error != nullptr) *error = code;
    // A zero code guarantees that `body` is not null; the event is added even when the caller
    // passes no `error`.
    if (code == 0)
        hx::journal().add_event("feature.body-edited",
                                {std::to_string(FREC_ask_feature_tag(frec)), std::to_string(body->tag)});
}
