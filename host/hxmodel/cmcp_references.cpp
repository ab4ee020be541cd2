/*
 * Finds the outside parents of features to be copied, describes them as entries a user can map,
 * and keeps the tag map that pairs references with their replacements. Parents are gathered once
 * each and turned into entries with a name, filter triples and a scope; candidates are tested
 * against those triples, and accepted pairs go into the map, with implied pairs added after them.
 * The hx::cmcp setters fill one shared state of name matches, implied pairs and placement
 * references, which the queries read. Entries own their triples and two sets, so they must be
 * initialised before being copied into or freed.
 */
#include "hxmodel/cmcp_references.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxentity/rm_state.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/cmcp.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct ReferenceState {
    std::map<tag_t, tag_t> name_matches;
    // Keyed by the chosen pair (reference, object); the value lists further (reference, object)
    // pairs that follow from that choice.
    std::map<std::pair<tag_t, tag_t>, std::vector<std::pair<tag_t, tag_t>>> implied;
    std::map<tag_t, std::vector<tag_t>> placement_faces;  // feature -> references of the faces it is placed on
};

// Built on first use, so the registrar and the setters do not depend on the order in which static
// objects are initialised.
ReferenceState& reference_state() {
    static ReferenceState s;
    return s;
}

const hx::StateRegistrar reset_references{"copy/paste references", [] { reference_state() = ReferenceState{}; }};

// Both tests are needed: an entity can still be found by its tag while its alive state says it is
// gone.
bool is_live_entity(tag_t object) {
    return hx::entity::find(object) != nullptr && RM_ask_alive_state(object);
}

// A feature counts by its record alone; the alive state is asked just for entities.
bool is_live_object(tag_t object) { return hx::feature::record(object) != nullptr || is_live_entity(object); }

// A new tag set with the same members, null for none.
Norvik::OM::Set* copy_tag_set(Norvik::OM::Set* set) {
    if (set == nullptr) return nullptr;
    int count = 0;
    tag_t* members = nullptr;
    // A set that cannot be read gives null as well, so the caller cannot tell this from having had
    // no set.
    if (OM_flatten_tag_set(set, &count, &members) != 0) return nullptr;
    Norvik::OM::Set* copy = OM_create_tag_set();
    for (int i = 0; i < count; ++i) OM_insert_into_tag_set(copy, members[i]);
    SM_free(members);
    return copy;
}

// Null stands for nothing to copy as well as for a failed allocation; copy_entry looks at the
// source to tell them apart. The block is released with SM_free.
SEL_filter_triple_s* copy_triples(const SEL_filter_triple_s* triples, int count) {
    if (triples == nullptr || count <= 0) return nullptr;
    auto* copy = static_cast<SEL_filter_triple_s*>(SM_alloc(sizeof(SEL_filter_triple_s) * count));
    if (copy != nullptr) std::memcpy(copy, triples, sizeof(SEL_filter_triple_s) * count);
    return copy;
}

// The entry's owned fields become copies of `from`'s (the rest as given).
void copy_entry(const CMCP_parent_select_c* from, CMCP_parent_select_c* to, bool keep_identity) {
    // Copying an entry onto itself must stop here, since freeing `to` below would destroy the
    // fields about to be copied.
    if (from == nullptr || to == nullptr || from == to) return;
    // Reference and name are saved before the assignment overwrites them, for the case where the
    // target keeps its identity.
    const tag_t reference = to->reference;
    char name[CMCP_reference_name_size];
    std::memcpy(name, to->name, sizeof name);
    // The target's old triples and sets are released first, so `to` must be an initialised entry:
    // stray pointers in raw memory would be freed here.
    CMCP_free_cmcp_parent_select(to);
    *to = *from;
    // After the plain assignment both entries point at the same block and sets. These lines give
    // `to` its own copies; without them, freeing one entry would leave the other with dead
    // pointers.
    to->triples = copy_triples(from->triples, from->triple_count);
    // With no triples in the source its count is taken as it stands. If the source had triples but
    // the copy is null, the count drops to 0, so a loop over 2 triples, say, does not run into a
    // null block.
    if (to->triples == nullptr) to->triple_count = from->triples == nullptr ? from->triple_count : 0;
    to->equivalent_refs = copy_tag_set(from->equivalent_refs);
    to->intent_inputs = copy_tag_set(from->intent_inputs);
    if (keep_identity) {
        to->reference = reference;
        std::memcpy(to->name, name, sizeof name);
    }
}

// A feature is named by its own record, anything else by CMCP_get_entity_name. Either text is cut
// to the size of the entry's name field.
void name_of(tag_t object, char name[CMCP_reference_name_size]) {
    if (Norvik::FEATURE_RECORD* frec = hx::feature::record(object)) {
        const std::string text = hx::feature::name_of(frec);
        std::snprintf(name, CMCP_reference_name_size, "%s", text.c_str());
        return;
    }
    // The buffer has the size CMCP_get_entity_name writes to, which is a separate constant from
    // the entry's name size. It starts empty, so a programmed call that writes nothing yields an
    // empty name.
    char shown[CMCP_name_size] = "";
    CMCP_get_entity_name(object, shown);
    std::snprintf(name, CMCP_reference_name_size, "%s", shown);
}

// Answers NULL_TAG for a tag that is neither a feature nor a known entity.
tag_t part_of_object(tag_t object) {
    if (Norvik::FEATURE_RECORD* frec = hx::feature::record(object)) return hx::feature::part_of(frec);
    const hx::entity::Entity* e = hx::entity::find(object);
    return e != nullptr ? e->part : NULL_TAG;
}

// CMCP_ask_triple_of_tag without the journal.
int triple_of(tag_t object, SEL_filter_triple_s** triples, int* triple_count, int* scope) {
    // This return leaves the outputs untouched, so callers clear them beforehand:
    // CMCP_ask_triple_of_tag at its start, parent_entries by blanking its entries.
    if (!is_live_object(object)) return CMCP_ERR_NO_OBJECT;
    *scope = part_of_object(object) == CONTEXT_ask_work_part() ? 1 : 0;
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr) return 0;  // a feature: any solid or curve feature
    // The triple repeats the object's own type and subtype, so an entry made from a face later
    // accepts any live face, not just that one.
    const SEL_filter_triple_s one{e->type, e->subtype, -1};
    *triples = copy_triples(&one, 1);
    *triple_count = *triples != nullptr ? 1 : 0;
    return 0;
}

// Without an entry or without triples any live object fits. With triples, a feature that is no
// entity is refused, as it has no type to compare.
bool fits(const CMCP_parent_select_c* entry, tag_t object) {
    if (!is_live_object(object)) return false;
    if (entry == nullptr || entry->triples == nullptr || entry->triple_count <= 0) return true;
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr) return false;
    for (int i = 0; i < entry->triple_count; ++i) {
        const SEL_filter_triple_s& t = entry->triples[i];
        // One matching triple is enough, and -1 matches anything in its place: a solid type with
        // subtype -1 takes faces as well as the other solid subtypes. The third member is not
        // compared.
        if ((t.type == -1 || t.type == e->type) && (t.subtype == -1 || t.subtype == e->subtype)) return true;
    }
    return false;
}

// The outside parents of the features, each once, in the order asked.
int outside_parents(FEATURE_RECORD_p_t* features, int count, std::vector<tag_t>* parents) {
    // All features are checked before the first parent is added, so a dead one among them leaves
    // `parents` as it was.
    std::vector<tag_t> listed;
    for (int i = 0; i < count; ++i) {
        Norvik::FEATURE_RECORD* frec = hx::feature::live(features[i]);
        if (frec == nullptr) return CMCP_ERR_NO_OBJECT;
        listed.push_back(frec->Tag());
    }
    auto has = [](const std::vector<tag_t>& tags, tag_t t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); };
    // Parents that are copied along are left out. If F2 has parents F1 and face X, and F1 has
    // parent X, then asking for F1 and F2 gives X alone, listed once.
    for (tag_t feature : listed)
        for (tag_t parent : hx::cmcp::parents_of(feature))
            if (!has(listed, parent) && !has(*parents, parent)) parents->push_back(parent);
    return 0;
}

// Gives a new set that the caller must delete, empty for a null tag. A tag whose members cannot be
// asked, such as a plain entity, stands for itself as the single member.
Norvik::OM::Set* outputs_of(tag_t object) {
    Norvik::OM::Set* set = OM_create_tag_set();
    if (object == NULL_TAG) return set;
    std::vector<tag_t> members;
    if (hx::collectors::members(object, &members) == 0) {
        for (tag_t m : members) OM_insert_into_tag_set(set, m);
    } else {
        OM_insert_into_tag_set(set, object);
    }
    return set;
}

}  // namespace

void CMCP_init_cmcp_parent_select(CMCP_parent_select_c* entry) {
    hx::HostCall call(HX_CALL_SITE(__func__), entry);
    if (entry == nullptr) return;
    *entry = CMCP_parent_select_c{};
    // Earlier contents are overwritten, not released, so an entry that still owns triples or sets
    // must be freed before it is initialised again.
    entry->rule_option = 1;
}

void CMCP_init_cmcp_parent_select_array(CMCP_parent_select_c* entries, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), entries, count);
    for (int i = 0; entries != nullptr && i < count; ++i) {
        entries[i] = CMCP_parent_select_c{};
        entries[i].rule_option = 1;
    }
}

void CMCP_copy_cmcp_parent_select(const CMCP_parent_select_c* from, CMCP_parent_select_c* to) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to);
    // The target becomes a full copy, taking over the reference and name of `from` too.
    copy_entry(from, to, false);
}

void CMCP_copy_old_cmcp_parent_select(const CMCP_parent_select_c* from, CMCP_parent_select_c* to) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to);
    // The target takes the filter, sets and options of `from` but stays the entry for its own
    // reference, under its own name.
    copy_entry(from, to, true);
}

const hx::GivesBack free_parent_select_gives_back{"CMCP_free_cmcp_parent_select"};

void CMCP_free_cmcp_parent_select(CMCP_parent_select_c* entry) {
    hx::HostCall call(HX_CALL_SITE(__func__), entry);
    if (entry == nullptr) return;
    // Only what the entry owns is released, not the entry itself. Pointers are nulled afterwards,
    // so freeing the same entry again, or copying into it, finds nothing left to release.
    SM_free(entry->triples);
    entry->triples = nullptr;
    entry->triple_count = 0;
    if (entry->equivalent_refs != nullptr) OM_delete_object(entry->equivalent_refs);
    if (entry->intent_inputs != nullptr) OM_delete_object(entry->intent_inputs);
    entry->equivalent_refs = entry->intent_inputs = nullptr;
}

const hx::GivesBack free_parent_select_array_gives_back{"CMCP_free_cmcp_parent_select_array"};

void CMCP_free_cmcp_parent_select_array(CMCP_parent_select_c* entries, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), entries, count);
    if (entries == nullptr) return;
    for (int i = 0; i < count; ++i) CMCP_free_cmcp_parent_select(&entries[i]);
    // The block itself goes too, so `entries` must come from SM_alloc, as parent_entries makes it;
    // an array on the stack needs its entries freed one by one.
    SM_free(entries);
}

int CMCP_ask_triple_of_tag(tag_t object, SEL_filter_triple_s** triples, int* triple_count, int* scope) {
    // Clearing comes before the argument check, so a failing call leaves no stale pointer or count
    // with the caller.
    if (triples) *triples = nullptr;
    if (triple_count) *triple_count = 0;
    if (scope) *scope = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), object, triples, triple_count, scope);
    if (call.programmed()) return call.result<int>();
    if (!triples || !triple_count || !scope) return CMCP_ERR_BAD_ARGUMENT;
    return triple_of(object, triples, triple_count, scope);
}

int CMCP_ask_ext_parents_of_frecs(FEATURE_RECORD_p_t* features, int count, logical map_on_apply, logical option2,
                                  logical option3, CMCP_parent_select_c** parents, int* parent_count,
                                  Norvik::OM::Set** parent_set) {
    if (parents) *parents = nullptr;
    if (parent_count) *parent_count = 0;
    if (parent_set) *parent_set = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), features, count, map_on_apply, option2, option3, parents, parent_count, parent_set);
    if (call.programmed()) return call.result<int>();
    if (count < 0 || (count > 0 && features == nullptr) || !parents || !parent_count) return CMCP_ERR_BAD_ARGUMENT;
    std::vector<tag_t> found;
    // A dead feature ends the call before anything is allocated, so the outputs stay cleared.
    if (const int status = outside_parents(features, count, &found); status != 0) return status;
    return hx::cmcp::parent_entries(found, map_on_apply, parents, parent_count, parent_set);
}

int hx::cmcp::parent_entries(const std::vector<tag_t>& found, bool map_on_apply, CMCP_parent_select_c** parents,
                             int* parent_count, Norvik::OM::Set** parent_set) {
    // With no parents found, `parents` and `parent_count` are not written, so the caller must have
    // cleared them. A requested set is still made, just empty.
    if (!found.empty()) {
        // On success the block passes to the caller, who releases it with
        // CMCP_free_cmcp_parent_select_array.
        auto* entries = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c) * found.size()));
        if (entries == nullptr) return OM_ERR_NO_MEMORY;
        // SM_alloc memory holds no defined values. Blanking all entries before the try block lets
        // the handler free the triples of entries the loop had not reached.
        for (std::size_t i = 0; i < found.size(); ++i) entries[i] = CMCP_parent_select_c{};
        // A host call that raises while the entries are filled takes nothing with it.
        try {
            for (std::size_t i = 0; i < found.size(); ++i) {
                CMCP_parent_select_c& e = entries[i];
                e.rule_option = 1;
                e.reference = found[i];
                name_of(found[i], e.name);
                // The status is not looked at: a parent that is no live object stays in the list,
                // with no triples and scope 0.
                triple_of(found[i], &e.triples, &e.triple_count, &e.scope);
                e.map_on_apply = map_on_apply ? 1 : 0;
            }
            // The set is made before anything is handed out: a call that
            // raises hands out nothing.
            if (parent_set) {
                Norvik::OM::Set* set = OM_create_tag_set();
                try {
                    for (tag_t p : found) OM_insert_into_tag_set(set, p);
                } catch (...) {
                    // This inner handler gives back just the set; the rethrow lets the outer one
                    // release the entries.
                    OM_delete_object(set);
                    throw;
                }
                *parent_set = set;
            }
        } catch (...) {
            // Triples are all that the entries own at this point, since no sets have been put into
            // them yet.
            for (std::size_t i = 0; i < found.size(); ++i) SM_free(entries[i].triples);
            SM_free(entries);
            throw;
        }
        *parents = entries;
        *parent_count = static_cast<int>(found.size());
    } else if (parent_set) {
        *parent_set = OM_create_tag_set();
    }
    return 0;
}

logical CMCP_check_selection(tag_t object, const CMCP_parent_select_c* entry) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, entry);
    if (call.programmed()) return call.result<logical>();
    return fits(entry, object);
}

tag_t CMCP_find_eid_from_named_eid(tag_t named, const CMCP_parent_select_c* entry) {
    hx::HostCall call(HX_CALL_SITE(__func__), named, entry);
    if (call.programmed()) return call.result<tag_t>();
    const auto it = reference_state().name_matches.find(named);
    if (named == NULL_TAG || it == reference_state().name_matches.end()) return NULL_TAG;
    // The match is tested at the time of asking, so one that has gone since it was set, or that
    // the entry's filter refuses, counts as no match.
    return fits(entry, it->second) ? it->second : NULL_TAG;
}

int CMCP_insert_ref_object_to_map(Norvik::OM_tag_map* map, tag_t reference, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), map, reference, object);
    if (call.programmed()) return call.result<int>();
    if (map == nullptr) return CMCP_ERR_BAD_ARGUMENT;
    // A null object for a known reference unmaps it but keeps its key. With 40 mapped to 52,
    // passing (40, NULL_TAG) clears the value, and a later (40, 61) finds the key and goes through
    // the replace below.
    if (reference != NULL_TAG && object == NULL_TAG && map->find(reference) >= 0)
        return hx::om::clear_tag_map_value(map, reference) ? 0 : CMCP_ERR_BAD_ARGUMENT;
    // Reached with a null object only when the reference has no key yet, as there is then nothing
    // to clear.
    if (reference == NULL_TAG || object == NULL_TAG) return CMCP_ERR_NO_OBJECT;
    if (map->find(reference) >= 0) return OM_replace_in_tag_map(map, reference, object);
    return OM_insert_into_tag_map(map, reference, object);
}

int CMCP_add_imply_object_to_map(tag_t reference, tag_t object, Norvik::OM_tag_map* map, Norvik::OM::Set* unmapped) {
    hx::HostCall call(HX_CALL_SITE(__func__), reference, object, map, unmapped);
    if (call.programmed()) return call.result<int>();
    if (map == nullptr) return CMCP_ERR_BAD_ARGUMENT;
    const auto it = reference_state().implied.find({reference, object});
    // A choice that implies nothing is a success, not an error.
    if (it == reference_state().implied.end()) return 0;
    for (const auto& [implied_reference, implied_object] : it->second) {
        if (implied_reference == NULL_TAG || implied_object == NULL_TAG) continue;
        // A reference that already has an object keeps it, so an implied pair does not override an
        // earlier choice.
        if (OM_lookup_in_tag_map(map, implied_reference) != NULL_TAG) continue;
        OM_insert_into_tag_map(map, implied_reference, implied_object);
        // Keeps the unmapped set in step with the map, so the reference no longer counts as
        // waiting for an object.
        if (unmapped != nullptr && OM_is_member_of_tag_set(unmapped, implied_reference))
            OM_remove_from_tag_set(unmapped, implied_reference);
    }
    return 0;
}

int CMCP_ask_output_of_ui_parents_of_frecs(int count, const CMCP_parent_select_c* entries, Norvik::OM_tag_map* map,
                                           int* set_count, Norvik::OM::Set*** before_sets,
                                           Norvik::OM::Set*** after_sets) {
    if (set_count) *set_count = 0;
    if (before_sets) *before_sets = nullptr;
    if (after_sets) *after_sets = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), count, entries, map, set_count, before_sets, after_sets);
    if (call.programmed()) return call.result<int>();
    if (count < 0 || (count > 0 && entries == nullptr) || !set_count || !before_sets || !after_sets)
        return CMCP_ERR_BAD_ARGUMENT;
    if (count == 0) return 0;
    // The zeroed arrays let the handler below tell sets already made from slots not reached.
    auto** before = static_cast<Norvik::OM::Set**>(SM_calloc(count, sizeof(Norvik::OM::Set*)));
    auto** after = static_cast<Norvik::OM::Set**>(SM_calloc(count, sizeof(Norvik::OM::Set*)));
    // One of the two may have been allocated, so both are handed to SM_free.
    if (before == nullptr || after == nullptr) {
        SM_free(before);
        SM_free(after);
        return OM_ERR_NO_MEMORY;
    }
    try {
        for (int i = 0; i < count; ++i) {
            // Slot i of both arrays belongs to entry i: what the reference yields before mapping,
            // and what its mapped object yields after. An unmapped reference, or no map at all,
            // gives an empty set rather than a null slot.
            before[i] = outputs_of(entries[i].reference);
            after[i] = outputs_of(map != nullptr ? OM_lookup_in_tag_map(map, entries[i].reference) : NULL_TAG);
        }
    } catch (...) {
        // A fault part-way gives back what was made: nothing is handed out.
        for (int i = 0; i < count; ++i) {
            if (before[i] != nullptr) OM_delete_object(before[i]);
            if (after[i] != nullptr) OM_delete_object(after[i]);
        }
        SM_free(before);
        SM_free(after);
        throw;
    }
    *before_sets = before;
    *after_sets = after;
    *set_count = count;
    // Both arrays and the sets in them now belong to the caller.
    return 0;
}

int CMCP_get_wireframe_data(int count, const CMCP_parent_select_c* entries, Norvik::OM_tag_map* map, int* data_count,
                            CMCP_wireframe_data_s** data) {
    if (data_count) *data_count = 0;
    if (data) *data = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), count, entries, map, data_count, data);
    if (call.programmed()) return call.result<int>();
    if (count < 0 || (count > 0 && entries == nullptr) || !data_count || !data) return CMCP_ERR_BAD_ARGUMENT;
    std::vector<CMCP_wireframe_data_s> found;
    for (int i = 0; i < count; ++i) {
        const tag_t reference = entries[i].reference;
        // Without a map the reference's own curve is described; with one, the object it is mapped
        // to. Calling it both ways gives the before and after lists that CMCP_process_automap
        // takes.
        const tag_t curve = map != nullptr ? OM_lookup_in_tag_map(map, reference) : reference;
        const auto* points = curve != NULL_TAG && is_live_entity(curve) ? hx::skin::curve_points(curve) : nullptr;
        // References without a live curve are skipped, so the result can be shorter than `count`
        // and its index does not follow the entries. The reference tag stored in the record links
        // it back.
        if (points == nullptr || points->empty()) continue;
        CMCP_wireframe_data_s d{reference, curve, {}, {}};
        // Just the two ends are kept: points (0,0,0), (1,2,0), (4,0,0) give start (0,0,0) and end
        // (4,0,0).
        for (int k = 0; k < 3; ++k) {
            d.start[k] = points->front()[k];
            d.end[k] = points->back()[k];
        }
        found.push_back(d);
    }
    *data_count = hx::copy_to_block(found, data);
    return 0;
}

const hx::GivesBack free_wireframe_data_gives_back{"CMCP_free_wireframe_data"};

void CMCP_free_wireframe_data(int count, CMCP_wireframe_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, data);
    // The records hold plain values, so one call releases the list and `count` is merely recorded.
    SM_free(data);
}

int CMCP_process_automap(int before_count, const CMCP_wireframe_data_s* before, int after_count,
                         const CMCP_wireframe_data_s* after, Norvik::OM_tag_map* map) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), before_count, before, after_count, after, map);
}

namespace {
// A recorded query with a counted list out: both outputs cleared.
int recorded_list(const char* name, tag_t tag, int* count, tag_t** list) {
    if (count) *count = 0;
    if (list) *list = nullptr;
    // The caller passes its own __func__, so the call is recorded under the public function's name
    // and not this helper's.
    hx::HostCall call(HX_CALL_SITE(name), tag, count, list);
    return call.result<int>();
}
}  // namespace

int CMCP_ask_tags_refs(tag_t object, int* count, tag_t** references) {
    return recorded_list(__func__, object, count, references);
}

int CMCP_ask_sc_ui_parents(tag_t collector, int* count, tag_t** inputs) {
    if (count) *count = 0;
    if (inputs) *inputs = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), collector, count, inputs);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || inputs == nullptr) return CMCP_ERR_BAD_ARGUMENT;
    std::vector<tag_t> found;
    // Drops null tags and repeats while keeping the order of first appearance.
    auto add = [&found](tag_t object) {
        if (object != NULL_TAG && std::find(found.begin(), found.end(), object) == found.end()) found.push_back(object);
    };
    if (OM_check_tag_class(collector, SC_collector_c)) {
        int n_rules = 0;
        SC_rule_s* rules = nullptr;
        SC_collector_ask_rules(collector, &n_rules, &rules);
        // Seed, end and boundaries all count as inputs. A rule with seed 7, no end and boundaries
        // 8 and 7 contributes 7, then 8.
        for (int i = 0; i < n_rules; ++i) {
            add(rules[i].seed);
            add(rules[i].end);
            for (int b = 0; b < rules[i].n_boundary; ++b) add(rules[i].boundary[b]);
        }
        SM_free(rules);
    } else if (OM_check_tag_class(collector, SC_section_c)) {
        // A section is described by its entities, not by the rules that chose them.
        std::vector<tag_t> curves;
        hx::collectors::section_entities(collector, &curves);
        for (tag_t curve : curves) add(curve);
    } else {
        return CMCP_ERR_NO_OBJECT;
    }
    // A collector or section without inputs is a success with count 0 and a null list.
    if (found.empty()) return 0;
    *inputs = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
    // The count is set after this test, so a failed allocation leaves it at 0 next to the null
    // list.
    if (*inputs == nullptr) return OM_ERR_NO_MEMORY;
    std::copy(found.begin(), found.end(), *inputs);
    *count = static_cast<int>(found.size());
    return 0;
}

int CMCP_ask_parent_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** parents) {
    if (count) *count = 0;
    if (parents) *parents = nullptr;
    // No search is made here: the answer is whatever the host call yields, on top of the cleared
    // outputs.
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, parents);
    return call.result<int>();
}

logical CMCP_ask_parent_of_output_of_sc(const CMCP_parent_select_c* parent, CMCP_parent_select_c* entry) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), parent, entry);
}

int CMCP_ask_output_of_single_output_collectors(int count, const CMCP_parent_select_c* entries,
                                                Norvik::OM_tag_map* map, Norvik::OM_tag_map* reference_outputs,
                                                Norvik::OM_tag_map* match_outputs) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), count, entries, map, reference_outputs, match_outputs);
}

int CMCP_post_process_parent_select_data(int count, CMCP_parent_select_c* entries) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), count, entries);
}

int CMCP_clean_unsed_scs(int count, const CMCP_parent_select_c* entries, Norvik::OM_tag_map* map) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), count, entries, map);
}

logical CMCP_ref_is_part_of_all_input_set(Norvik::OM::Set* features, tag_t candidate) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), features, candidate);
}

void CMCP_register_paste_failed_feature(const char* source, int line, tag_t definition, tag_t instance, int code) {
    hx::recorded<void>(HX_CALL_SITE(__func__), source, line, definition, instance, code);
}

void hx::cmcp::set_name_match(tag_t named, tag_t match) {
    // A null match removes the pair, so the table holds no null values and
    // CMCP_find_eid_from_named_eid finds nothing for that tag.
    if (match == NULL_TAG)
        reference_state().name_matches.erase(named);
    else
        reference_state().name_matches[named] = match;
}

void hx::cmcp::set_placement_faces(tag_t feature, const std::vector<tag_t>& faces) {
    std::vector<tag_t> references;
    for (tag_t object : faces) {
        // A section or collector is its own reference.
        const tag_t reference = hx::entity::find(object) != nullptr ? hx::feature::entity_reference(object) : object;
        // Objects for which no reference can be had are dropped, so the kept list may be shorter
        // than `faces`.
        if (reference != NULL_TAG) references.push_back(reference);
    }
    // Replaces the feature's earlier list as a whole; an empty `faces` leaves it with none.
    reference_state().placement_faces[feature] = std::move(references);
}

std::vector<tag_t> hx::cmcp::placement_references_of(tag_t feature) {
    const auto found = reference_state().placement_faces.find(feature);
    // Answers a copy, so a caller may go on using it after the shared state changes.
    return found != reference_state().placement_faces.end() ? found->second : std::vector<tag_t>{};
}

std::vector<tag_t> hx::cmcp::parents_of(tag_t feature) {
    // Recorded parents come first, then the placement references that still resolve to a face or
    // are a collector or section. Repeats are not removed here; outside_parents does that.
    std::vector<tag_t> out = hx::feature::parents_of(feature);
    for (tag_t reference : placement_references_of(feature))
        if (hx::feature::referenced_entity(reference, ENTITY_SUBTYPE_FACE) != NULL_TAG ||
            OM_check_tag_class(reference, SC_collector_c) || OM_check_tag_class(reference, SC_section_c))
            out.push_back(reference);
    return out;
}

void hx::cmcp::set_implied(tag_t reference, tag_t object, std::vector<std::pair<tag_t, tag_t>> pairs) {
    // Replaces what the pair implied before. An empty list makes CMCP_add_imply_object_to_map add
    // nothing for it.
    reference_state().implied[{reference, object}] = std::move(pairs);
}
