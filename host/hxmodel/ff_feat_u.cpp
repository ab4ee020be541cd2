// The single face or the curves of a picked feature.
#include "hxmodel/ff_feat_u.h"

#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/bcurve_feature.h"
#include "standin/host_call.h"

// Gathers the faces of every body of the feature into one list and answers only when that list
// holds exactly one face.
int FF_FEAT_U_ask_single_face_from_frec(FEATURE_RECORD_p_t feature, tag_t* face) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, face);
    // Cleared before anything can return, so a later error leaves NULL_TAG rather than the
    // caller's old value.
    if (face != nullptr) *face = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    if (live == nullptr || face == nullptr) return FF_FEAT_U_ERR_NOT_A_FEATURE;
    std::vector<tag_t> faces;
    // The count runs over all bodies together: two bodies of one face each give 2 and are refused.
    // A body tag that finds no entity adds nothing.
    for (tag_t body : hx::feature::bodies_of(live->Tag()))
        if (const hx::entity::Entity* b = hx::entity::find(body)) faces.insert(faces.end(), b->faces.begin(), b->faces.end());
    if (faces.size() != 1) return FF_FEAT_U_ERR_NOT_SINGLE_FACE;
    *face = faces.front();
    return 0;
}

int FF_FEAT_U_ask_curves_from_frec(FEATURE_RECORD_p_t feature, int* count, tag_t** curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, count, curves);
    if (count != nullptr) *count = 0;
    if (curves != nullptr) *curves = nullptr;
    if (call.programmed()) return call.result<int>();
    const Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    if (live == nullptr || count == nullptr || curves == nullptr) return FF_FEAT_U_ERR_NOT_A_FEATURE;
    tag_t curve = NULL_TAG;
    // A feature without a curve is not an error: the call answers 0 with the count of 0 and null
    // array set above.
    if (BCURVE_ask_curve(live->Tag(), &curve) != 0 || curve == NULL_TAG) return 0;
    auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    // The outputs are filled only after this check, so count and array always agree.
    if (out == nullptr) return FREC_ERR_NO_MEMORY;
    out[0] = curve;
    *count = 1;
    *curves = out;
    return 0;
}
