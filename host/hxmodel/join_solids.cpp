// The classic boolean join and the questions its menus ask of bodies.
#include "hxmodel/join_solids.h"

#include <algorithm>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxmodel/boolean.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace hx::join {
namespace {

// The live features on a body (kernel or host tag), oldest first.
std::vector<tag_t> features_of_body(tag_t body) {
    // Goes from the body to its host tag, from there to its bref and on to the features; a body
    // that lacks either step gives an empty list, which the callers read as no feature data.
    const tag_t host = hx::solids::host_body(body);
    if (host == NULL_TAG) return {};
    const tag_t bref = BREF_ask_bref_of_eidbody(host);
    return bref == NULL_TAG ? std::vector<tag_t>{} : hx::feature::features_on_bref(bref);
}

// The default covers both emboss sides, and relies on join_solids having turned away every other
// sign before it asks for a name.
const char* operation_name(int sign) {
    switch (sign) {
        case UI_FEATURE_UNITE: return "UNITE";
        case UI_FEATURE_SUBTRACT: return "SUBTRACT";
        case UI_FEATURE_INTERSECT: return "INTERSECT";
        default: return "EMBOSS";
    }
}

// Gives one code both ways, so *error and the return value agree; the null check lets join_solids
// report a missing `error` argument through the same path.
int answered(int code, int* error) {
    if (error) *error = code;
    return code;
}

// The bodies of the list, target first, once each; an error code when one
// is no body or lies in another part than the target.
int bodies_of_list(tag_t list, std::vector<tag_t>* bodies) {
    if (hx::kernel::list_type(list) == 0) return SOLID_ERR_BAD_INPUT;
    for (tag_t word : hx::kernel::list_words(list)) {
        const hx::entity::Entity* b = hx::entity::find(hx::solids::host_body(word));
        if (b == nullptr) return SOLID_ERR_BAD_INPUT;
        if (!bodies->empty() && b->part != hx::entity::find(bodies->front())->part) return SOLID_ERR_FOREIGN_OBJECT;
        // Compares the entity's own tag, not the listed word, so a body listed once by kernel tag
        // and once by host tag counts once. A list of T, A, A becomes {T, A}; a list of T, T
        // becomes {T} and fails the size check below for want of a tool.
        if (std::find(bodies->begin(), bodies->end(), b->tag) == bodies->end()) bodies->push_back(b->tag);
    }
    return bodies->size() < 2 ? SOLID_ERR_BAD_INPUT : 0;
}

}  // namespace
}  // namespace hx::join

int join_solids(tag_t* bodies, UI_FEATURE_SIGNS* sign, int options, tag_t* result, int* error) {
    // The call is recorded before the arguments are checked, so null pointers are replaced here:
    // NULL_TAG for the list, -1 for the sign.
    hx::HostCall call(HX_CALL_SITE(__func__), bodies ? *bodies : NULL_TAG, sign ? static_cast<int>(*sign) : -1, options,
                      result, error);
    using hx::join::answered;
    if (result) *result = NULL_TAG;
    if (call.programmed()) return answered(call.result<int>(), error);
    if (bodies == nullptr || sign == nullptr || result == nullptr || error == nullptr) return answered(SOLID_ERR_BAD_INPUT, error);
    std::vector<tag_t> joined;
    if (const int code = hx::join::bodies_of_list(*bodies, &joined); code != 0) return answered(code, error);
    const hx::entity::Entity* target = hx::entity::find(joined.front());
    const int s = static_cast<int>(*sign);
    // The range test needs the signs from unite to intersect to stay consecutive; another sign
    // placed between them would be accepted here and named EMBOSS.
    const bool boolean = s >= UI_FEATURE_UNITE && s <= UI_FEATURE_INTERSECT;
    const bool emboss = (s == UI_FEATURE_DEFORM_SAME_SIDE || s == UI_FEATURE_DEFORM_OPPOSITE_SIDE) && target->sheet;
    if (!boolean && !emboss) return answered(SOLID_ERR_UNKNOWN_SIGN, error);
    // All checks on the arguments come before this line, so an error found by them leaves the
    // model unchanged. `joined` keeps the target at the front, followed by the tools.
    const tag_t feature =
        hx::feature::create_feature(target->part, {Norvik::META_PARMSClassId, hx::join::operation_name(s), joined});
    if (feature == NULL_TAG) return answered(SOLID_ERR_BAD_INPUT, error);
    // The sign is stored under the new feature's tag, so this can only follow the creation; an
    // emboss stores its side in the meta data as well.
    hx::boolean::set(feature, {s, false});
    if (emboss) hx::boolean::set_meta(feature, s, 0.0);
    *result = target->kernel;
    return answered(0, error);
}

logical cm_qj_solid(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<logical>();
    return !hx::join::features_of_body(body).empty();
}

// Takes the front of the list, which is the root because features_of_body puts the oldest first. A
// programmed call answers null.
FEATURE_RECORD_s* FREC_ask_root_frec_of_body(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return nullptr;
    const std::vector<tag_t> features = hx::join::features_of_body(body);
    return features.empty() ? nullptr : hx::feature::record(features.front());
}

logical FREC_inquire_valid_boolean(FEATURE_RECORD_s* target_root, FEATURE_RECORD_s* tool_root) {
    hx::HostCall call(HX_CALL_SITE(__func__), target_root, tool_root);
    if (call.programmed()) return call.result<logical>();
    Norvik::FEATURE_RECORD* target = hx::feature::live(target_root);
    Norvik::FEATURE_RECORD* tool = hx::feature::live(tool_root);
    // The null tests come first so that part_of is asked only about two live records.
    return target != nullptr && tool != nullptr && target != tool &&
           hx::feature::part_of(target) == hx::feature::part_of(tool);
}

tag_t qj_misc_ftn_proto_in_work_part(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t prototype = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
    // An occurrence is judged by the part of its prototype, not by the part it is placed in; a tag
    // with no entity behind it gives NULL_TAG.
    const hx::entity::Entity* e = hx::entity::find(prototype);
    return e != nullptr && e->part == CONTEXT_ask_work_part() ? prototype : NULL_TAG;
}
