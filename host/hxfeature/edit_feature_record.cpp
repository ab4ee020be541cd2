/*
 * Checks a feature record and a kernel body, then records the replacement in the journal and
 * deletes the host body. A programmed call skips the checks, the event and the deletion, yet its
 * result still reaches the caller through both the error pointer and the return value.
 */
#include "hxfeature/edit_feature_record.h"

#include <string>

#include "hxentity/entity.h"
#include "standin/host_call.h"

int edit_feature_record(tag_t kernel_body, FEATURE_RECORD_p_t frec, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_body, frec, error);
    int code = 0;
    if (call.programmed()) {
        code = call.result<int>();
    } else {
        const hx::entity::Entity* body = hx::entity::find(hx::entity::host_of_kernel(kernel_body));
        // The feature is tested first, so two bad arguments answer 670402, not 670401.
        if (frec == nullptr || hx::feature::live(frec) == nullptr)
            code = FEATURE_EDIT_ERR_NO_FEATURE;
        else if (body == nullptr || body->type != ENTITY_TYPE_SOLID || body->subtype != ENTITY_SUBTYPE_BODY)
            code = FEATURE_EDIT_ERR_NO_BODY;
        if (code == 0) {
            const tag_t body_tag = body->tag;
            hx::journal().add_event("feature.body-replaced",
                                    {std::to_string(FREC_ask_feature_tag(frec)), std::to_string(body_tag)});
            // The feature's result takes the body over: it is no body of
            // its own any more.
            hx::entity::delete_body(body_tag);
        }
    }
    if (error != nullptr) *error = code;
    return code;
}
