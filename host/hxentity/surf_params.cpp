/*
 * Describes a face's surface by merging two sources of closedness, the B-surface data and the
 * analytic settings, into a form and bound codes for each parameter direction.
 */
#include "hxentity/surf_params.h"

#include "hxentity/analytic_surf.h"
#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"

int JQ_SURF_ask_params(tag_t surface, JQ_SURF_params_s* params) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, params);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* face = hx::entity::find(hx::entity::host_of_kernel(surface));
    // The tag must be the face's surface itself, not another kernel tag that leads to the same
    // face.
    if (face == nullptr || face->surface != surface || surface == NULL_TAG || params == nullptr)
        return JQ_ERR_NOT_AN_ENTITY;
    const BSURF_DATA* s = hx::geom::face_surface(face->tag);
    const hx::entity::Analytic analytic = hx::entity::analytic_of(face->tag);
    // Either source is enough. A surface closed only in u gets periodic with two closed bounds in
    // u, bounded with two open ones in v.
    const bool closed[2] = {(s != nullptr && s->closed_u) || analytic.closed_u,
                            (s != nullptr && s->closed_v) || analytic.closed_v};
    for (int d = 0; d < 2; ++d) {
        params->form[d] = closed[d] ? JQ_PARAM_PERIODIC : JQ_PARAM_BOUNDED;
        const int bound = closed[d] ? JQ_PARAM_BOUND_CLOSED : JQ_PARAM_BOUND_OPEN;
        params->bound[d][0] = params->bound[d][1] = bound;
    }
    return 0;
}
