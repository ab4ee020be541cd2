// Replace Features' questions about features, answered from the model.
#include "hxfeature/frec_replace.h"

#include <algorithm>
#include <vector>

#include "hxcore/om_registry.h"
#include "hxfeature/frec_relations.h"
#include "standin/host_call.h"

namespace {

// The parameters classes whose features make curves (and their subclasses).
constexpr const char* curve_feature_classes[] = {
    "Norvik::BCURVE_feature_parms", "Norvik::BCURVE_cos_parms",      "Norvik::COS_feature_parms",
    "Norvik::CPROJ_feature_parms",  "Norvik::CPROJ_CMB_feature_parms", "Norvik::CURVELENGTH_parms",
    "Norvik::EXTRACT_curve_parms",  "Norvik::FEATURE_CURVE_PARMS",   "Norvik::MIRROR_CRV_feature_parms",
    "Norvik::STUDIO_SPLINE_PARMS",
};

// Goes by the feature's record: a tag that has none is not replaceable, nor is a suppressed
// feature. FREC_is_replaceable passes on live_tag's answer unchecked, so a record that is not live
// has to be turned away here.
bool replaceable(tag_t feature) {
    Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
    return frec != nullptr && !FREC_is_suppressed(frec);
}

// Whether `feature` is built on `base`: one of its children, recursively.
bool depends_on(tag_t feature, tag_t base) {
    // Works through a stack that starts with the children of `base`, not with `base` itself. With
    // 10 as base, 11 and 12 as its children and 13 as a child of 11, the stack pops 12, then 11,
    // pushes 13 and finds it.
    std::vector<tag_t> pending = hx::feature::children_of(base), seen;
    while (!pending.empty()) {
        const tag_t next = pending.back();
        pending.pop_back();
        if (next == feature) return true;
        // A feature can be reached through several parents; expanding it once keeps shared
        // children from repeating whole subtrees and ends the walk even on a cycle.
        if (std::find(seen.begin(), seen.end(), next) != seen.end()) continue;
        seen.push_back(next);
        for (tag_t child : hx::feature::children_of(next)) pending.push_back(child);
    }
    return false;
}

}  // namespace

logical FREC_is_replaceable(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return replaceable(hx::feature::live_tag(frec));
}

logical FREC_is_valid_replacement(FEATURE_RECORD_p_t original, FEATURE_RECORD_p_t candidate) {
    hx::HostCall call(HX_CALL_SITE(__func__), original, candidate);
    if (call.programmed()) return call.result<logical>();
    // Only the candidate has to pass `replaceable`, so a suppressed original may still be
    // replaced. The argument order of depends_on matters: it looks for the candidate below the
    // original, and the walk comes last because it costs the most.
    const tag_t from = hx::feature::live_tag(original), to = hx::feature::live_tag(candidate);
    return from != NULL_TAG && to != NULL_TAG && from != to && replaceable(to) &&
           hx::feature::part_of(original) == hx::feature::part_of(candidate) && !depends_on(to, from);
}

logical FREC_is_curve_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const tag_t feature = hx::feature::live_tag(frec);
    const Norvik::FEATURE_PARMS* parms = feature != NULL_TAG ? hx::feature::parms_of(feature) : nullptr;
    // Owning a body rules the feature out even when its parameters class is in the list.
    if (parms == nullptr || !hx::feature::bodies_of(feature).empty()) return false;
    return std::any_of(std::begin(curve_feature_classes), std::end(curve_feature_classes), [parms](const char* name) {
        // Classes are looked up by name on each call, and a name that is not registered is passed
        // over.
        const hx::om::ClassRecord* c = hx::om::find_class(name);
        return c != nullptr && hx::om::is_subclass(parms->ClassId(), c->id);
    });
}
