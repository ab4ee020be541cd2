// The single face of a picked feature.
#include "hxmodel/ff_feat_u.h"

#include <vector>

#include "hxentity/entity.h"
#include "standin/host_call.h"

int FF_FEAT_U_ask_single_face_from_frec(FEATURE_RECORD_p_t feature, tag_t* face) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, face);
    if (face != nullptr) *face = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    if (live == nullptr || face == nullptr) return FF_FEAT_U_ERR_NOT_A_FEATURE;
    std::vector<tag_t> faces;
    for (tag_t body : hx::feature::bodies_of(live->Tag()))
        if (const hx::entity::Entity* b = hx::entity::find(body)) faces.insert(faces.end(), b->faces.begin(), b->faces.end());
    if (faces.size() != 1) return FF_FEAT_U_ERR_NOT_SINGLE_FACE;
    *face = faces.front();
    return 0;
}
