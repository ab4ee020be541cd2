/*
 * Supplies the object sets used when features are mapped from old objects to new ones, and moves
 * features onto new parents. Mapping sets for editing are stored by feature tag through
 * set_edit_mapset and read back by the edit query, while the insert and copy queries only go
 * through the call record. Re-parenting turns its two maps into plain tag pairs, works out a new
 * parent list for each child, and only then applies the lists, putting back those already applied
 * if one is refused.
 */
#include "hxmodel/feature_mapping.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Objects to map, by the tag of the feature being edited. Tags are kept rather than pointers, so
// an object deleted in the meantime can be noticed when the set is read.
std::map<tag_t, std::vector<tag_t>>& edit_mapsets() {
    static std::map<tag_t, std::vector<tag_t>> sets;
    return sets;
}

// Clears the stored sets when the host state is reset, so one run's mapping sets do not reach the
// next.
const hx::StateRegistrar reset_mapsets{"feature mapping", [] { edit_mapsets().clear(); }};

}  // namespace

// Adds the stored objects to whatever to_map already holds and does not empty it first. The map
// argument is noted with the call but not filled. A null feature, a null set and a feature without
// a stored set all give 0 with nothing added.
int FEATURE_MAPPING_get_mapset_for_edit_udf(FEATURE_RECORD_p_t udf, Norvik::OM_tag_map* map, Norvik::OM::Set* to_map) {
    hx::HostCall call(HX_CALL_SITE(__func__), udf, map, to_map);
    if (call.programmed()) return call.result<int>();
    if (udf == nullptr || to_map == nullptr) return 0;
    const auto found = edit_mapsets().find(udf->Tag());
    if (found == edit_mapsets().end()) return 0;
    // The two kinds of set take different members, tags or object pointers, so the kind is settled
    // once before the loop.
    const bool tags = OM_check_ptr_class(to_map, Norvik::OM::TagSetClassId);
    for (tag_t object : found->second) {
        // Looked up for a tag set too, although only the tag is inserted there: the lookup is what
        // shows that an object is gone.
        auto* pointer = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(object));
        if (pointer == nullptr) continue;  // gone since
        if (tags)
            OM_insert_into_tag_set(to_map, object);
        else
            OM_insert_into_set(to_map, pointer);
    }
    return 0;
}

int FEATURE_MAPPING_get_mapset_for_insert_udf(FEATURE_RECORD_p_t definition, Norvik::OM_tag_map* map,
                                              Norvik::OM::Set* to_map) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), definition, map, to_map);
}

int FEATURE_MAPPING_get_mapset_for_copy(FEATURE_RECORD_p_t* features, int count, Norvik::OM_tag_map* map,
                                        Norvik::OM::Set* to_map) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), features, count, map, to_map);
}

// Has no answer of its own: the programmed result is taken as the tag of an existing set, whose
// members are copied into a new tag set. The caller gets that new set, and the source stays as it
// was. No programmed answer, an injected failure or a tag that is not a set gives null.
Norvik::OM::Set* FEATURE_MAPPING_get_labeling_mapping_entities(Norvik::OM::Set* dependents, Norvik::OM::Set* originals,
                                                               Norvik::OM_tag_map* parent_map) {
    hx::HostCall call(HX_CALL_SITE(__func__), dependents, originals, parent_map);
    const hx::Answer* answer = call.programmed();
    if (answer == nullptr || answer->injected_failure || !answer->result) return nullptr;
    auto* source = static_cast<Norvik::OM::Set*>(TAG_ask_pointer_of_tag(static_cast<tag_t>(*answer->result)));
    if (!OM_check_ptr_class(source, Norvik::OM::SetClassId)) return nullptr;
    std::vector<tag_t> members;
    // The tag set is tested apart from the general set because its members are read as an array of
    // tags; the members of other sets are objects whose tags must be asked for.
    if (OM_check_ptr_class(source, Norvik::OM::TagSetClassId)) {
        const auto* tags = static_cast<Norvik::OM::TagSet*>(source);
        members.assign(tags->tags(), tags->tags() + tags->tag_count());
    } else {
        for (Norvik::OM::Object* member : *source) members.push_back(OM_ask_object_tag(member));
    }
    Norvik::OM::Set* labelled = OM_create_tag_set();
    try {
        for (tag_t member : members) OM_insert_into_tag_set(labelled, member);
    } catch (...) {
        OM_delete_object(labelled);  // nothing half made is handed out
        throw;
    }
    return labelled;
}

namespace {

using Pairs = std::vector<std::pair<tag_t, tag_t>>;

// Copies the usable pairs in map order. A null map or an object of another class gives no pairs,
// so callers need no check of their own. The const_cast is there only to pass the pointer to the
// class check.
Pairs pairs_of(const Norvik::OM_tag_map* map) {
    Pairs pairs;
    if (map == nullptr || !OM_check_ptr_class(const_cast<Norvik::OM_tag_map*>(map), Norvik::OM::TagMapClassId))
        return pairs;
    // A pair with a null tag on either side says nothing about a replacement and is left out.
    for (int i = 0; i < map->count(); ++i)
        if (map->keys()[i] != NULL_TAG && map->values()[i] != NULL_TAG)
            pairs.emplace_back(map->keys()[i], map->values()[i]);
    return pairs;
}

// The live features of a set of feature records (object or tag set), in set order.
std::vector<tag_t> features_in(Norvik::OM::Set* set) {
    std::vector<tag_t> found;
    if (!OM_check_ptr_class(set, Norvik::OM::SetClassId)) return found;
    if (OM_check_ptr_class(set, Norvik::OM::TagSetClassId)) {
        const auto* tags = static_cast<Norvik::OM::TagSet*>(set);
        found.assign(tags->tags(), tags->tags() + tags->tag_count());
    } else {
        for (Norvik::OM::Object* member : *set) found.push_back(OM_ask_object_tag(member));
    }
    // Drops the tags without a live feature record; remove_if keeps the others in their order.
    found.erase(std::remove_if(found.begin(), found.end(), [](tag_t t) { return hx::feature::record(t) == nullptr; }),
                found.end());
    return found;
}

// The feature an object of the map stands for as `child` sees it: a
// feature itself; for a body reference or an entity, the newest feature on
// that body before the child in its part's order; NULL_TAG for none.
tag_t feature_standing_for(tag_t object, tag_t child) {
    // A feature stands for itself, wherever it comes in the order; the search before the child is
    // only for bodies and entities.
    if (hx::feature::record(object) != nullptr) return object;
    const hx::part::PartRecord* p = hx::part::find_part(hx::feature::part_of(hx::feature::record(child)));
    if (p == nullptr) return NULL_TAG;
    tag_t body = NULL_TAG, bref = NULL_TAG;
    if (hx::feature::is_body_reference(object))
        bref = object;
    else if (const hx::entity::Entity* e = hx::entity::find(object))
        body = e->type == ENTITY_TYPE_SOLID && e->subtype != ENTITY_SUBTYPE_BODY ? e->body : e->tag;
    else
        return NULL_TAG;
    tag_t newest = NULL_TAG;
    // Stops at the child, since a later feature cannot be its parent, and overwrites newest on
    // each match so that the last one wins. With the order 11, 12, 13, 14, child 13 and a body
    // that 11, 12 and 14 are on, the answer is 12.
    for (tag_t f : p->features) {
        if (f == child) break;
        if (hx::feature::record(f) == nullptr) continue;
        if (bref != NULL_TAG) {
            const std::vector<tag_t> on = hx::feature::features_on_bref(bref);
            if (std::find(on.begin(), on.end(), f) != on.end()) newest = f;
        } else {
            const std::vector<tag_t> bodies = hx::feature::bodies_of(f);
            if (std::find(bodies.begin(), bodies.end(), body) != bodies.end()) newest = f;
        }
    }
    return newest;
}

bool holds(tag_t group, tag_t member) {
    const std::vector<tag_t> groups = hx::feature::groups_holding(member);
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// What stands for `child`'s parent after the re-parenting: its pair in the
// feature map; for a parent that made a mapped old object (or the group
// holding that feature), the feature of the new object (or the newest group
// holding it); else the parent itself.
tag_t counterpart(tag_t parent, tag_t child, const Pairs& features, const Pairs& objects) {
    // The feature map is asked first and so overrides the object map. A pair whose new feature is
    // no longer live is passed over, and the object pairs may still give an answer.
    for (const auto& [old_feature, new_feature] : features)
        if (old_feature == parent && hx::feature::record(new_feature) != nullptr) return new_feature;
    for (const auto& [old_object, new_object] : objects) {
        // Both sides are resolved as the same child sees them, so one body can stand for different
        // features for different children. The first object pair that fits decides.
        const tag_t made_old = feature_standing_for(old_object, child);
        const tag_t made_new = feature_standing_for(new_object, child);
        if (made_old == NULL_TAG || made_new == NULL_TAG) continue;
        if (parent == made_old) return made_new;
        // A parent that is a group is replaced by a group where the new feature has one, and by
        // the feature itself otherwise.
        if (holds(parent, made_old)) {
            const std::vector<tag_t> groups = hx::feature::groups_holding(made_new);
            return groups.empty() ? made_new : groups.back();
        }
    }
    return parent;
}

// Whether `parent` belongs to `feature`: the feature itself or a member of
// it (of a nested group too).
bool belongs_to(tag_t parent, tag_t feature) {
    // Climbs from the parent through the groups holding it until it meets the feature or runs out
    // of groups. It keeps no note of groups visited, so group membership must not form a loop.
    if (parent == feature) return true;
    for (tag_t group : hx::feature::groups_holding(parent))
        if (belongs_to(group, feature)) return true;
    return false;
}

}  // namespace

int FEATURE_MAPPING_reparent_frecs(int mode, FEATURE_RECORD_p_t feature, Norvik::OM_tag_map* feature_map,
                                   Norvik::OM_tag_map* map, Norvik::OM::Set* features) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, feature, feature_map, map, features);
    if (call.programmed()) return call.result<int>();
    // Only mode 1 needs a live feature: it limits the change to parents that belong to that
    // feature. In other modes each parent may be replaced.
    const tag_t owner = mode == 1 ? hx::feature::live_tag(feature) : NULL_TAG;
    if (mode == 1 && owner == NULL_TAG) return FREC_ERR_NO_FEATURE;
    const Pairs feature_pairs = pairs_of(feature_map), object_pairs = pairs_of(map);
    // Every child's new parents first: a refusal changes nothing.
    std::vector<std::pair<tag_t, std::vector<tag_t>>> changes;
    for (tag_t child : features_in(features)) {
        const std::vector<tag_t> before = hx::feature::parents_of(child);
        std::vector<tag_t> after;
        for (tag_t parent : before) {
            const tag_t now = mode == 1 && !belongs_to(parent, owner) ? parent
                                                                        : counterpart(parent, child, feature_pairs, object_pairs);
            // Two old parents can have the same counterpart: if 4 and 5 both become 7, the child
            // gets 7 once. A counterpart that is the child itself is dropped, so no feature
            // becomes its own parent.
            if (now != child && std::find(after.begin(), after.end(), now) == after.end()) after.push_back(now);
        }
        // Children whose list comes out the same are not touched and do not count in the journal
        // event.
        if (after != before) changes.emplace_back(child, std::move(after));
    }
    std::vector<std::pair<tag_t, std::vector<tag_t>>> done;
    for (const auto& [child, parents] : changes) {
        // The present parents are read before they are replaced; they are what the undo below puts
        // back.
        std::vector<tag_t> before = hx::feature::parents_of(child);
        if (const int code = hx::feature::set_parents(child, parents); code != 0) {
            // Restores the children already changed, last one first, and returns the code of the
            // refusal.
            for (auto it = done.rbegin(); it != done.rend(); ++it) hx::feature::set_parents(it->first, it->second);
            return code;
        }
        done.emplace_back(child, std::move(before));
    }
    // Reached only when all changes went through; the event carries the number of children
    // changed, and a call that changes nothing leaves no event.
    if (!changes.empty()) hx::journal().add_event("features.reparented", std::to_string(changes.size()));
    return 0;
}

namespace hx::feature_mapping {

// Replaces the stored set as a whole. An empty list removes the entry, so the edit query then
// finds nothing for that feature.
void set_edit_mapset(tag_t udf, const std::vector<tag_t>& objects) {
    if (objects.empty())
        edit_mapsets().erase(udf);
    else
        edit_mapsets()[udf] = objects;
}

}  // namespace hx::feature_mapping
