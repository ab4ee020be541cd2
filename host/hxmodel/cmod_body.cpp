/*
 * Gives a kernel body a feature in the host model, or answers a programmed code in its place.
 */
#include "hxmodel/cmod_body.h"

#include <string>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "standin/host_call.h"

int strip_qj_body(tag_t kernel_body) { return hx::recorded<int>(HX_CALL_SITE(__func__), kernel_body); }

int ui_add_cmod_data(tag_t kernel_body, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_body, error);
    int code = 0;
    // A programmed code, even 0, skips the work: no feature and no event.
    if (call.programmed()) {
        code = call.result<int>();
    } else {
        const tag_t body = hx::entity::host_of_kernel(kernel_body);
        const hx::entity::Entity* b = hx::entity::find(body);
        // Code 1 also keeps b->part below from being read through a null b.
        code = b != nullptr && b->subtype == ENTITY_SUBTYPE_BODY ? 0 : 1;
        // The body joins the model under a parameterless feature of its own.
        const tag_t feature =
            code == 0 ? hx::feature::create_feature(b->part, {Norvik::BREP_PARMSClassId, "BREP", {body}}) : NULL_TAG;
        // A feature that could not be made turns code 0 into 1, so flags and event are skipped.
        if (feature == NULL_TAG) code = 1;
        if (code == 0) {
            hx::feature::set_flags(feature, {false, "BREP", true});
            hx::journal().add_event("model.body-added", std::to_string(body));
        }
    }
    if (error != nullptr) *error = code;
    return code;
}
