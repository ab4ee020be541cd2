// Model data of kernel bodies.
#include "hxmodel/cmod_data.h"

#include <string>

#include "hxentity/entity.h"
#include "standin/host_call.h"

// Makes no feature: it checks that the kernel body has a host body and journals it. A programmed
// result only sets *error.
void ui_add_cmod_data(tag_t kernel_body, int* error) {
    hx::HostCall call(__func__, kernel_body, error);
    if (call.programmed()) {
        if (error != nullptr) *error = call.result<int>();
        return;
    }
    const hx::entity::Entity* body = hx::entity::find(hx::entity::host_of_kernel(kernel_body));
    const bool is_body = body != nullptr && body->type == ENTITY_TYPE_SOLID && body->subtype == ENTITY_SUBTYPE_BODY;
    if (error != nullptr) *error = is_body ? 0 : RM_ERR_NO_ENTITY;
    // The event carries the host tag, not the kernel tag passed in.
    if (is_body) hx::journal().add_event("cmod.added", std::to_string(body->tag));
}
