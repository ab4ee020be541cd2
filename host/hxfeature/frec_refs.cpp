/*
 * Maps an object's tag to the tags of the features that refer to it and answers who refers to an
 * object. add_referencing appends to a row through the logged table; a row is not pruned when a
 * feature goes, so the queries drop tags that no longer resolve. Both queries clear their
 * out-values first and then share one filter-and-fill step, which differs only by the part it is
 * given.
 */
#include "hxfeature/frec_refs.h"

#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

hx::model::LoggedTable<std::vector<tag_t>>& references() {
    static hx::model::LoggedTable<std::vector<tag_t>> table;
    return table;
}

const hx::StateRegistrar reset_references{"feature references", [] { references().clear(); }};

// The part an object lies in, NULL_TAG when none is known.
tag_t part_of_referenced(tag_t object) {
    if (const auto* e = hx::entity::find(object)) return e->part;
    if (const auto* e = hx::entity::find(hx::feature::face_of_reference(object))) return e->part;
    if (const auto* frec = hx::feature::record(object)) return hx::feature::part_of(frec);
    return NULL_TAG;
}

// The live referencing features (of `part` only, unless NULL_TAG) into a
// host block.
int answer_referencing(tag_t object, tag_t part, int* count, Norvik::FEATURE_RECORD*** frecs) {
    std::vector<Norvik::FEATURE_RECORD*> live;
    if (const auto* row = references().find(object))
        for (tag_t feature : *row)
            if (auto* frec = hx::feature::record(feature); frec && (part == NULL_TAG || hx::feature::part_of(frec) == part))
                live.push_back(frec);
    // Leaves the null and 0 the callers have already stored, so an empty answer allocates nothing.
    if (live.empty()) return 0;
    *frecs = static_cast<Norvik::FEATURE_RECORD**>(SM_calloc(live.size(), sizeof(Norvik::FEATURE_RECORD*)));
    if (*frecs == nullptr) return FREC_ERR_NO_MEMORY;
    for (std::size_t i = 0; i < live.size(); ++i) (*frecs)[i] = live[i];
    *count = static_cast<int>(live.size());
    return 0;
}

}  // namespace

int FREC_ask_referencing_frecs_of_object(tag_t object, int* count, Norvik::FEATURE_RECORD*** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, count, frecs);
    *count = 0;
    *frecs = nullptr;
    if (call.programmed()) return call.result<int>();
    return answer_referencing(object, NULL_TAG, count, frecs);
}

int FREC_ask_referencing_frecs_in_same_part(tag_t object, int* count, Norvik::FEATURE_RECORD*** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, count, frecs);
    *count = 0;
    *frecs = nullptr;
    if (call.programmed()) return call.result<int>();
    const tag_t part = part_of_referenced(object);
    // NULL_TAG means "any part" to answer_referencing, so without this return an object of unknown
    // part would be answered with the features of all parts.
    if (part == NULL_TAG) return 0;
    return answer_referencing(object, part, count, frecs);
}

namespace hx::feature {
void add_referencing(tag_t object, tag_t feature) {
    std::vector<tag_t> row;
    // The row is copied, extended and put back whole. Duplicates stay: a feature added twice is
    // answered twice.
    if (const auto* existing = references().find(object)) row = *existing;
    row.push_back(feature);
    references().put(object, row, "feature reference");
}
}  // namespace hx::feature
