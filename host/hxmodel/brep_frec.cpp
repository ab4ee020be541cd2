// Parameterless body features of one B-surface sheet.
#include "hxmodel/brep_frec.h"

#include <string>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/face_sheet.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"

// Checks the surface record, builds a one-face sheet from it in the work part, puts a "BREP"
// feature on that sheet and journals the new body. *feature is NULL_TAG until the last step, so a
// refusal along the way never leaves a stale tag.
int j_create_brep_frec(const BSURF_DATA* surface, tag_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, feature);
    if (feature != nullptr) *feature = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const tag_t part = CONTEXT_ask_work_part();
    if (surface == nullptr || feature == nullptr || part == NULL_TAG || BSURF_check(surface) != 0)
        return J_BREP_ERR_BAD_SURFACE;
    const tag_t body = hx::geom::one_face_sheet(part, NULL_TAG, surface);
    if (body == NULL_TAG) return J_BREP_ERR_BAD_SURFACE;
    const tag_t made = hx::feature::create_feature(part, {Norvik::BREP_PARMSClassId, "BREP", {body}});
    if (made == NULL_TAG) {
        // The sheet already exists here; without this a refused call would leave a body that no
        // feature owns.
        hx::entity::delete_body(body);
        return J_BREP_ERR_BAD_SURFACE;
    }
    hx::feature::set_flags(made, {false, "BREP", true});
    hx::journal().add_event("model.body-added", std::to_string(body));
    *feature = made;
    return 0;
}
