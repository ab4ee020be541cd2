#include "hxfeature/edit_feature_record.h"

#include <string>

#include "hxentity/entity.h"
#include "standin/host_call.h"

int edit_feature_record(tag_t kernel_body, FEATURE_RECORD_p_t frec, int* error) {
    hx::HostCall call(__func__, kernel_body, frec, error);
    int code = 0;
    if (call.programmed()) {
        code = call.result<int>();
    } else {
        const tag_t body = hx::entity::host_of_kernel(kernel_body);
        code = hx::feature::live(frec) != nullptr && hx::entity::find(body) != nullptr ? 0 : 1;
        if (code == 0) {
            hx::journal().add_event("feature.body-replaced", {std::to_string(frec->Tag()), std::to_string(body)});
            // The feature's result takes the body over: it is no body of
            // its own any more.
            hx::entity::delete_body(body);
        }
    }
    if (error != nullptr) *error = code;
    return code;
}
