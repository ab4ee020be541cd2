/*
 * Gathers the faces of a feature from the bodies it lives on into one host block, and tests
 * whether an object is an entity or a feature that a selection may take.
 */
#include "hxfeature/frec_faces.h"

#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"

int FREC_ask_top_faces(FEATURE_RECORD_p_t frec, int* count, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, faces);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || faces == nullptr) return 1;
    *count = 0;
    *faces = nullptr;
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr) return 1;
    std::vector<tag_t> all;
    // Bodies that can no longer be found are skipped. Two bodies with 6 and 4 faces give 10 tags,
    // the first body's faces first.
    for (tag_t body : hx::feature::bodies_of(live->Tag()))
        if (const hx::entity::Entity* b = hx::entity::find(body)) all.insert(all.end(), b->faces.begin(), b->faces.end());
    // Having no faces is a success: 0 is returned with the null array and zero count set above.
    if (all.empty()) return 0;
    *faces = static_cast<tag_t*>(SM_alloc(all.size() * sizeof(tag_t)));
    if (*faces == nullptr) return 1;
    for (std::size_t i = 0; i < all.size(); ++i) (*faces)[i] = all[i];
    *count = static_cast<int>(all.size());
    return 0;
}

logical UI_ASSY_filter_members(tag_t object, logical components) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, components);
    if (call.programmed()) return call.result<logical>();
    return RM_is_entity(object) || hx::feature::record(object) != nullptr;
}
