#include "hxmodel/cmod_body.h"

#include <string>

#include "hxentity/entity.h"
#include "standin/host_call.h"

int strip_qj_body(tag_t kernel_body) { return hx::recorded<int>(__func__, kernel_body); }

int ui_add_cmod_data(tag_t kernel_body, int* error) {
    hx::HostCall call(__func__, kernel_body, error);
    int code = 0;
    if (call.programmed()) {
        code = call.result<int>();
    } else {
        const tag_t body = hx::entity::host_of_kernel(kernel_body);
        const hx::entity::Entity* b = hx::entity::find(body);
        code = b != nullptr && b->type == ENTITY_TYPE_SOLID && b->subtype == ENTITY_SUBTYPE_BODY ? 0 : 1;
        // A model body of its part, of no feature: commands that register
        // sheets they made still tell them from feature results.
        if (code == 0) hx::journal().add_event("model.body-added", std::to_string(body));
    }
    if (error != nullptr) *error = code;
    return code;
}
