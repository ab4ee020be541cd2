#include "hxentity/surf_params.h"

#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"

int JQ_SURF_ask_params(tag_t surface, int forms[2]) {
    hx::HostCall call(__func__, surface, forms);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* face = hx::entity::find(hx::entity::host_of_kernel(surface));
    if (face == nullptr || face->surface != surface || surface == NULL_TAG || forms == nullptr)
        return JQ_ERR_NOT_AN_ENTITY;
    const BSURF_DATA* s = hx::geom::face_surface(face->tag);
    forms[0] = s != nullptr && s->closed_u ? JQ_PARAM_PERIODIC : JQ_PARAM_BOUNDED;
    forms[1] = s != nullptr && s->closed_v ? JQ_PARAM_PERIODIC : JQ_PARAM_BOUNDED;
    return 0;
}
