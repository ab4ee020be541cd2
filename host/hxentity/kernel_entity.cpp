// Entities for kernel bodies: a one-face sheet at the kernel sheet's middle.
#include "hxentity/kernel_entity.h"

#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

int es7000(tag_t kernel_body, tag_t* entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_body, entity);
    if (entity != nullptr) *entity = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    // A kernel body that already stands for a model body (a kernel copy of
    // one) is that body.
    if (const hx::entity::Entity* b = hx::entity::find(hx::entity::host_of_kernel(kernel_body));
        entity != nullptr && b != nullptr && b->subtype == ENTITY_SUBTYPE_BODY && b->kernel == kernel_body) {
        *entity = b->tag;
        return 0;
    }
    const tag_t part = CONTEXT_ask_work_part();
    if (entity == nullptr || part == NULL_TAG || hx::kernel::geometry_class(kernel_body) != JQ_SURF_BSURF)
        return ES7000_ERR_NOT_A_BODY;
    double middle[3] = {};
    hx::kernel::surface_point(kernel_body, 0.5, 0.5, middle);
    *entity = hx::entity::create_body(part, true, {hx::entity::FaceSpec{JQ_SURF_BSURF, {middle[0], middle[1], middle[2]}, {0, 0, 1}}});
    return 0;
}
