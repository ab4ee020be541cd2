/*
 * Keeps the expressions and the face reference of variable offset parameters in two maps, which
 * the setters in hx::varoff fill and the VAROFF queries read. The registrar clears both maps
 * together, so no state outlasts a reset. The remaining functions serve the preview: some only
 * record the call, while the surface functions answer with a token and a flat evaluation.
 */
#include "hxmodel/varoff.h"

#include <algorithm>
#include <map>

#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
// The key is the address of the parameters object; it is only compared, not followed or owned.
std::map<Norvik::FEATURE_PARMS*, std::vector<tag_t>>& exps_of() {
    static std::map<Norvik::FEATURE_PARMS*, std::vector<tag_t>> exps;
    return exps;
}
std::map<Norvik::FEATURE_PARMS*, tag_t>& face_frefs() {
    static std::map<Norvik::FEATURE_PARMS*, tag_t> frefs;
    return frefs;
}
const hx::StateRegistrar reset_exps{"variable offset", [] {
    exps_of().clear();
    face_frefs().clear();
}};
int surface_token;  // what kfp_srf hands out in the stand-in
}  // namespace

int VAROFF_ask_exps(Norvik::FEATURE_PARMS* parms, tag_t exps[VAROFF_N_EXPS]) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, exps);
    if (call.programmed()) return call.result<int>();
    auto it = exps_of().find(parms);
    // The count must be exactly 14, since the caller's array has that size. Otherwise the answer
    // is 1 and exps is not written.
    if (it == exps_of().end() || it->second.size() != VAROFF_N_EXPS) return 1;
    std::copy(it->second.begin(), it->second.end(), exps);
    return 0;
}

tag_t ss_get_fref_part_face(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<tag_t>();
    return FREF_ask_face_of_fref(fref);
}

int VAROFF_ask_form(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(HX_CALL_SITE(__func__), parms); }
tag_t VAROFF_ask_face_fref(Norvik::FEATURE_PARMS* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    if (call.programmed()) return call.result<tag_t>();
    auto it = face_frefs().find(parms);
    return it == face_frefs().end() ? NULL_TAG : it->second;
}
tag_t FREF_ask_top_targets_of_fref_1(tag_t fref) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), fref); }
const hx::ParameterNames face_of_fref_names{"FREF_ask_face_of_fref_1", {"fref", "which", "target", "face"}};
int FREF_ask_face_of_fref_1(tag_t fref, int which, tag_t target, tag_t* face) {
    // Cleared before the call opens, because clearing afterwards would wipe a face that the call
    // itself had written.
    if (face) *face = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), fref, which, target, face);
    if (call.programmed()) return call.result<int>();
    // The stand-in's references stand for one face each: found when it lies
    // on the target (a host body or its kernel tag).
    const hx::entity::Entity* f = hx::entity::find(FREF_ask_face_of_fref(fref));
    // The chain runs from the reference to its face to the face's body. A break anywhere, or
    // another target, leaves *face null and still answers 0; `which` is recorded but plays no part
    // in the search.
    const hx::entity::Entity* body = f != nullptr ? hx::entity::find(f->body) : nullptr;
    if (face != nullptr && body != nullptr && (target == body->tag || target == body->kernel)) *face = f->tag;
    return 0;
}
int kfp_alg_version(int version) { return hx::recorded<int>(HX_CALL_SITE(__func__), version); }

void* kfp_srf(tag_t surface, double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, tolerance);
    // Only a programmed 0 forces a null surface; another programmed value falls through to the
    // usual answer.
    if (call.programmed() && call.result<int>() == 0) return nullptr;
    // The token's address serves only as a non-null handle. It is static storage, so it must not
    // go to an allocator's free.
    return surface == NULL_TAG ? nullptr : &surface_token;
}

void kfp_srf_free(void* surface) { hx::recorded<void>(HX_CALL_SITE(__func__), surface); }

int evsrfe(void* surface, double u, double v, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, u, v, point);
    // The surface is the plane z = 0 with u and v as coordinates: u 0.25, v 0.5 gives (0.25, 0.5,
    // 0).
    point[0] = u;
    point[1] = v;
    point[2] = 0;
    return call.result<int>();
}

void SKIN_print_point_number(const double point[3], int number) {
    // The coordinates go in one by one, so the record gets the numbers and not just an address.
    hx::recorded<void>(HX_CALL_SITE(__func__), point[0], point[1], point[2], number);
}


namespace hx::varoff {
// Replaces an earlier list without checking its length; VAROFF_ask_exps does that when it reads.
void set_exps(Norvik::FEATURE_PARMS* parms, std::vector<tag_t> exps) { exps_of()[parms] = std::move(exps); }
void set_face_fref(Norvik::FEATURE_PARMS* parms, tag_t fref) { face_frefs()[parms] = fref; }
}  // namespace hx::varoff
