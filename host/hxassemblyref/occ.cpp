// The stand-in's answers for the queries of hxassemblyref/occ.h: recorded calls,
// and the promoted objects of part occurrences that tests set.
#include "hxassemblyref/occ.h"

#include <map>
#include <set>
#include <utility>

#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
std::map<std::pair<tag_t, tag_t>, tag_t>& promoted_objects() {
    static std::map<std::pair<tag_t, tag_t>, tag_t> table;  // (object, occurrence) -> object there
    return table;
}
std::set<tag_t>& part_occurrences() {
    static std::set<tag_t> table;
    return table;
}
// Entity occurrences: (part occurrence, object) -> occurrence, and each
// occurrence's part occurrence.
struct EntityOccurrences {
    std::map<std::pair<tag_t, tag_t>, tag_t> by_object;
    std::map<tag_t, tag_t> part_occurrence_of;
};
EntityOccurrences& entity_occurrences() {
    static EntityOccurrences table;
    return table;
}
std::map<tag_t, tag_t>& instances() {
    static std::map<tag_t, tag_t> table;  // instance -> its part occurrence
    return table;
}
const hx::StateRegistrar reset_promoted{"promoted objects", [] {
    entity_occurrences() = {};
    promoted_objects().clear();
    part_occurrences().clear();
    instances().clear();
}};
}  // namespace

logical OCC_is_occurrence(tag_t object) { return hx::recorded<logical>(__func__, object); }
logical OCC_is_entity_occurrence(tag_t object) { return hx::recorded<logical>(__func__, object); }
tag_t OCC_ask_prototype_of_occ(tag_t occurrence) { return hx::recorded<tag_t>(__func__, occurrence); }
tag_t OCC_ask_root_of_occ_part(tag_t occ_part) { return hx::recorded<tag_t>(__func__, occ_part); }

logical OCC_is_part_occurrence(tag_t object) {
    hx::HostCall call(__func__, object);
    if (call.programmed()) return call.result<logical>();
    return part_occurrences().count(object) > 0;
}

tag_t PROM_ask_object_for_part_occ(tag_t object, tag_t part_occurrence) {
    hx::HostCall call(__func__, object, part_occurrence);
    if (call.programmed()) return call.result<tag_t>();
    auto it = promoted_objects().find({object, part_occurrence});
    return it == promoted_objects().end() ? NULL_TAG : it->second;
}

void hx::occ::set_promoted_object(tag_t object, tag_t part_occurrence, tag_t promoted) {
    promoted_objects()[{object, part_occurrence}] = promoted;
    part_occurrences().insert(part_occurrence);
}

logical OCC_is_instance(tag_t object) {
    hx::HostCall call(__func__, object);
    if (call.programmed()) return call.result<logical>();
    return instances().count(object) > 0;
}

tag_t OCC_ask_part_occ_of_instance(tag_t instance) {
    hx::HostCall call(__func__, instance);
    if (call.programmed()) return call.result<tag_t>();
    auto it = instances().find(instance);
    return it == instances().end() ? NULL_TAG : it->second;
}

void hx::occ::set_instance(tag_t instance, tag_t part_occurrence) {
    instances()[instance] = part_occurrence;
    part_occurrences().insert(part_occurrence);
}

int ASSY_remove_component(tag_t component) { return hx::recorded<int>(__func__, component); }

tag_t OCC_find_occurrence(tag_t part_occurrence, tag_t object) {
    hx::HostCall call(__func__, part_occurrence, object);
    if (call.programmed()) return call.result<tag_t>();
    auto it = entity_occurrences().by_object.find({part_occurrence, object});
    return it == entity_occurrences().by_object.end() ? NULL_TAG : it->second;
}

int OCC_ask_transform_of_occurrence(tag_t occurrence, double transform[12]) {
    hx::HostCall call(__func__, occurrence, transform);
    if (call.programmed()) return call.result<int>();
    auto it = entity_occurrences().part_occurrence_of.find(occurrence);
    const tag_t part_occurrence = it == entity_occurrences().part_occurrence_of.end() ? occurrence : it->second;
    const hx::part::Occurrence* o = hx::part::find_occurrence(part_occurrence);
    if (o == nullptr || transform == nullptr) return OCC_ERR_NOT_OCCURRENCE;
    for (int k = 0; k < 9; ++k) transform[k] = o->rotation[k];
    for (int k = 0; k < 3; ++k) transform[9 + k] = o->translation[k];
    return 0;
}

void hx::occ::set_entity_occurrence(tag_t object, tag_t part_occurrence, tag_t occurrence) {
    entity_occurrences().by_object[{part_occurrence, object}] = occurrence;
    entity_occurrences().part_occurrence_of[occurrence] = part_occurrence;
}
