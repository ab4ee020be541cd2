// The feature-replace service: the copying, mapping and deleting calls are
// recorded; outputs, output body references, the feature map and the body
// swap answer from the part model.
#include "hxfeature/feature_replace.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxfeature/frec_record.h"
#include "hxfeature/frec_relations.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

using hx::feature::RecordAccess;

// The features `frec` stands for: itself, then the members of a group in
// member order (of a nested group, its members in turn), each once. Empty
// for no live feature.
std::vector<tag_t> features_of(FEATURE_RECORD_p_t frec) {
    std::vector<tag_t> found;
    const Norvik::FEATURE_RECORD* f = hx::feature::live(frec);
    if (f == nullptr) return found;
    std::vector<tag_t> todo{f->Tag()};
    // The walk is depth first: a group's members go to the front of the list, ahead of what was
    // waiting. A group G of A, a nested group H of B, and C gives G, A, H, B, C.
    while (!todo.empty()) {
        const tag_t t = todo.front();
        todo.erase(todo.begin());
        // Skipping a tag already found also ends the walk if a group is reached again through its
        // own members.
        if (hx::feature::record(t) == nullptr || std::count(found.begin(), found.end(), t)) continue;
        found.push_back(t);
        if (const hx::feature::Group* g = hx::feature::group_of(t))
            todo.insert(todo.begin(), g->members.begin(), g->members.end());
    }
    return found;
}

std::vector<tag_t> brefs_of(tag_t feature) {
    const Norvik::FEATURE_RECORD* f = hx::feature::record(feature);
    return f ? RecordAccess::brefs(*f) : std::vector<tag_t>{};
}

// Each body reference the features live on, once, with the first of them
// that lives on it.
std::vector<std::pair<tag_t, tag_t>> output_brefs(const std::vector<tag_t>& features) {
    // The linear search keeps the order of first appearance, which a map sorted by tag would lose.
    // F1 on b1 and F2 on b1 and b2 give (b1, F1), (b2, F2).
    std::vector<std::pair<tag_t, tag_t>> found;
    for (tag_t feature : features)
        for (tag_t bref : brefs_of(feature))
            if (std::none_of(found.begin(), found.end(), [bref](const auto& p) { return p.first == bref; }))
                found.emplace_back(bref, feature);
    return found;
}

bool is_tag_set(Norvik::OM::Set* set) { return OM_check_ptr_class(set, Norvik::OM::TagSetClassId); }
bool is_tag_map(Norvik::OM_tag_map* map) { return OM_check_ptr_class(map, Norvik::OM::TagMapClassId); }

// Maps the key to the value, replacing an earlier value of the key.
void put(Norvik::OM_tag_map* map, tag_t key, tag_t value) {
    // The insert does not overwrite a key that is already there; only its duplicate answer leads
    // to the replace.
    if (OM_insert_into_tag_map(map, key, value) == OM_ERR_DUPLICATE_MEMBER) OM_replace_in_tag_map(map, key, value);
}

// The arguments of a call on an old and a new feature with a tag map: 0, or
// the code they answer.
int check_old_and_new(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec, Norvik::OM_tag_map* map) {
    // The features are checked before the map, so a call wrong in both answers
    // FREC_ERR_NO_FEATURE.
    if (hx::feature::live(old_frec) == nullptr || hx::feature::live(new_frec) == nullptr) return FREC_ERR_NO_FEATURE;
    return is_tag_map(map) ? 0 : OM_ERR_INVALID_OBJECT;
}

using Sources = std::vector<tag_t>;

// Keyed by the tag of the old feature. The static sits inside the function so that it is built on
// first use, whatever order the files' own statics are initialized in.
std::map<tag_t, Sources>& sources_by_feature() {
    static std::map<tag_t, Sources> sources;
    return sources;
}

// The copies made, each with its source: what the delete of copied
// entities may take.
std::map<tag_t, tag_t>& copies_made() {
    static std::map<tag_t, tag_t> copies;
    return copies;
}

// Both tables hold plain tags, which mean something only for the model they were taken from, so
// they are emptied together.
const hx::StateRegistrar reset_copies{"feature replace copies", [] {
                                          sources_by_feature().clear();
                                          copies_made().clear();
                                      }};

// The sources set for the replace of `frec`, null for none.
const Sources* sources_of(FEATURE_RECORD_p_t frec) {
    // The pointer handed out leads into the table itself: it holds only until the entry is erased
    // or the table is cleared, so use it within the call and do not store it.
    const Norvik::FEATURE_RECORD* f = hx::feature::live(frec);
    if (f == nullptr) return nullptr;
    const auto found = sources_by_feature().find(f->Tag());
    return found == sources_by_feature().end() ? nullptr : &found->second;
}

// A body of the source's kind and face count in its part, undoably; null
// tag for a source that is no body.
tag_t copy_of(tag_t source) {
    const hx::entity::Entity* e = hx::entity::find(source);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_BODY) return NULL_TAG;
    return hx::entity::create_body(e->part, e->sheet, static_cast<int>(e->faces.size()));
}

void add_object(Norvik::OM::Set* set, tag_t object) {
    if (set == nullptr) return;
    // A tag set takes the tag itself, while any other set takes the object's pointer, so there a
    // tag without a pointer is left out. This lets one helper fill both the child references and
    // the child features.
    if (is_tag_set(set)) {
        OM_insert_into_tag_set(set, object);
    } else if (auto* pointer = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(object))) {
        OM_insert_into_set(set, pointer);
    }
}

// Features without parameters all answer 0 and so count as the same type when
// FEATURE_REPLACE_get_frec_map pairs members.
Norvik::OM::ClassId type_of(tag_t feature) {
    const Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    return parms ? parms->ClassId() : 0;
}

}  // namespace

int FEATURE_REPLACE_make_feat_current(FEATURE_RECORD_p_t frec, FEATURE_RECORD_p_t* previous) {
    // Cleared ahead of every return, so that an error never leaves the caller's old value in
    // place.
    if (previous) *previous = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), frec, previous);
    if (call.programmed()) return call.result<int>();
    const tag_t feature = hx::feature::live_tag(frec);
    if (feature == NULL_TAG) return FREC_ERR_NO_FEATURE;
    const tag_t part = hx::feature::part_of(frec);
    const hx::part::PartRecord* p = hx::part::find_part(part);
    if (p == nullptr) return FREC_ERR_NO_FEATURE;
    // This has to be read before change_part overwrites current_feature with the new one.
    if (previous) *previous = hx::feature::record(p->current_feature);
    hx::part::change_part(part, [feature](hx::part::PartRecord& rec) {
        rec.current_feature = feature;
        rec.insert_after = feature;
    }, "current feature");
    return 0;
}

void FEATURE_REPLACE_ask_copy_set(FEATURE_RECORD_p_t old_frec, Norvik::OM::Set* copy_set) {
    hx::recorded<void>(HX_CALL_SITE(__func__), old_frec, copy_set);
}

void FEATURE_REPLACE_ask_children_frecs_n_refs(FEATURE_RECORD_p_t old_frec, Norvik::OM::Set* child_refs,
                                               Norvik::OM::Set* child_frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), old_frec, child_refs, child_frecs);
    // A programmed call is handled like one without sources: neither set is filled from the model.
    const Sources* sources = call.programmed() ? nullptr : sources_of(old_frec);
    if (sources == nullptr) return;
    for (tag_t source : *sources) add_object(child_refs, source);
    // The feature's own members are kept out of its children. With members A and B, B built on A
    // and X built on B, only X is reported.
    const std::vector<tag_t> own = features_of(old_frec);
    std::vector<tag_t> children;
    for (tag_t feature : own)
        for (tag_t child : hx::feature::children_of(feature))
            if (!std::count(own.begin(), own.end(), child) && !std::count(children.begin(), children.end(), child))
                children.push_back(child);
    // The list has already removed duplicates, so a child built on two members is added once
    // however the set treats a second insert.
    for (tag_t child : children) add_object(child_frecs, child);
}

void FEATURE_REPLACE_copy_entities(Norvik::OM::Set* copy_set, Norvik::OM::Set* child_refs, FEATURE_RECORD_p_t old_frec,
                                   Norvik::OM::Set* copied, Norvik::OM_tag_map* first_map,
                                   Norvik::OM_tag_map* second_map) {
    // The copy set and the child references only go to the host call; what gets copied comes from
    // the sources set for the old feature.
    hx::HostCall call(HX_CALL_SITE(__func__), copy_set, child_refs, old_frec, copied, first_map, second_map);
    const Sources* sources = call.programmed() ? nullptr : sources_of(old_frec);
    if (sources == nullptr) return;
    for (tag_t source : *sources) {
        const tag_t copy = copy_of(source);
        // A source that is no body leaves no trace in the set or the maps, and the sources after
        // it are still copied.
        if (copy == NULL_TAG) continue;
        // FEATURE_REPLACE_delete_copied_entities deletes only what is entered here, so a copy
        // missing from this table would stay in the part.
        copies_made()[copy] = source;
        add_object(copied, copy);
        // Each map is checked on its own, so one that is no tag map does not keep the other from
        // being filled.
        if (is_tag_map(first_map)) put(first_map, source, copy);
        if (is_tag_map(second_map)) put(second_map, source, copy);
    }
}

void FEATURE_REPLACE_delete_copied_entities(Norvik::OM::Set* copied) {
    // The loop below goes through the table of copies and asks the set about each. The set is only
    // read, and still holds the tags of the deleted copies afterwards.
    hx::HostCall call(HX_CALL_SITE(__func__), copied);
    if (call.programmed() || !is_tag_set(copied)) return;
    // The copies this service made go, undoably; anything else stays.
    for (const auto& [copy, source] : copies_made())
        if (OM_is_member_of_tag_set(copied, copy)) hx::entity::delete_entity(copy);
}

void FEATURE_REPLACE_auto_map_output(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec,
                                     Norvik::OM::Set* child_refs, Norvik::OM_tag_map* auto_map) {
    hx::recorded<void>(HX_CALL_SITE(__func__), old_frec, new_frec, child_refs, auto_map);
}

void FEATURE_REPLACE_build_replace_map(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec,
                                       Norvik::OM_tag_map* first_map, Norvik::OM_tag_map* user_map,
                                       Norvik::OM_tag_map* replace_map) {
    hx::HostCall call(HX_CALL_SITE(__func__), old_frec, new_frec, first_map, user_map, replace_map);
    // All three maps are needed, and nothing is written if one is not a tag map. The two features
    // serve only the host call.
    if (call.programmed() || !is_tag_map(first_map) || !is_tag_map(user_map) || !is_tag_map(replace_map)) return;
    for (int i = 0; i < first_map->count(); ++i) {
        const tag_t source = first_map->keys()[i];
        // Two lookups are chained through the copy: with 10 -> 20 in the first map and 20 -> 30 in
        // the user map, the replace map gets 10 -> 30.
        const tag_t now = OM_lookup_in_tag_map(user_map, first_map->values()[i]);
        // NULL_TAG from a lookup stands for no entry. A copy the user did not pair therefore adds
        // nothing, and since an earlier entry must win, this is a plain insert and not put.
        if (now != NULL_TAG && OM_lookup_in_tag_map(replace_map, source) == NULL_TAG)
            OM_insert_into_tag_map(replace_map, source, now);
    }
}

void FEATURE_REPLACE_delete_replaced_frec(FEATURE_RECORD_p_t old_frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), old_frec);
    if (call.programmed()) return;
    // The replaced feature and the features it groups leave the part, undoably.
    FEATURE_RECORD_p_t f = hx::feature::live(old_frec);
    if (f == nullptr) return;
    // The members are asked of the group itself, so their tags are collected while it is still in
    // the part; the group is deleted first and they follow.
    std::vector<tag_t> gone;
    if (FSET_frec_is_a_group(f)) {
        int n = 0;
        FEATURE_RECORD_p_t* members = nullptr;
        FSET_ask_group_members(f, &n, &members);
        for (int i = 0; i < n; ++i) gone.push_back(members[i]->Tag());
        // Only the array is freed here; the records it points to belong to the part.
        SM_free(members);
    }
    hx::feature::delete_feature(f->Tag());
    for (tag_t member : gone) hx::feature::delete_feature(member);
}

int FEATURE_REPLACE_ask_output(FEATURE_RECORD_p_t frec, Norvik::OM::Set* outputs) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, outputs);
    if (call.programmed()) return call.result<int>();
    if (hx::feature::live(frec) == nullptr) return FREC_ERR_NO_FEATURE;
    if (!is_tag_set(outputs)) return OM_ERR_INVALID_OBJECT;
    // A body shared by several features is offered once for each of them, and the tag set is what
    // keeps it single.
    for (tag_t feature : features_of(frec))
        for (tag_t body : hx::feature::bodies_of(feature)) OM_insert_into_tag_set(outputs, body);
    return 0;
}

int FEATURE_REPLACE_find_output_brefs(FEATURE_RECORD_p_t frec, Norvik::OM_tag_map* bref_owners) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, bref_owners);
    if (call.programmed()) return call.result<int>();
    if (hx::feature::live(frec) == nullptr) return FREC_ERR_NO_FEATURE;
    if (!is_tag_map(bref_owners)) return OM_ERR_INVALID_OBJECT;
    // Each body reference occurs once in the list, so put replaces only entries the caller's map
    // already held.
    for (const auto& [bref, owner] : output_brefs(features_of(frec))) put(bref_owners, bref, owner);
    return 0;
}

int FEATURE_REPLACE_get_frec_map(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec,
                                 Norvik::OM_tag_map* frec_map) {
    hx::HostCall call(HX_CALL_SITE(__func__), old_frec, new_frec, frec_map);
    if (call.programmed()) return call.result<int>();
    // The calls of front() below rely on this check: a live feature stands at least for itself, so
    // neither list is empty.
    if (int status = check_old_and_new(old_frec, new_frec, frec_map); status != 0) return status;
    const std::vector<tag_t> olds = features_of(old_frec);
    std::vector<tag_t> news = features_of(new_frec);
    put(frec_map, olds.front(), news.front());
    // The new feature is now taken by the old one, whatever their types, and must not be paired
    // again with a member.
    news.erase(news.begin());
    for (auto old = olds.begin() + 1; old != olds.end(); ++old) {
        // The first free feature of the type wins, in member order. Old members of types P, Q, P
        // against new ones P1, P2, R: the first P takes P1, Q finds none, the second P takes P2,
        // and R stays unmapped.
        auto counterpart = std::find_if(news.begin(), news.end(), [&](tag_t n) { return type_of(n) == type_of(*old); });
        if (counterpart == news.end()) continue;
        put(frec_map, *old, *counterpart);
        // Taking the counterpart out of the list keeps two old members from mapping to the same
        // new one.
        news.erase(counterpart);
    }
    return 0;
}

int FEATURE_REPLACE_swap_brefs(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec,
                               Norvik::OM_tag_map* bref_pairs) {
    hx::HostCall call(HX_CALL_SITE(__func__), old_frec, new_frec, bref_pairs);
    if (call.programmed()) return call.result<int>();
    if (int status = check_old_and_new(old_frec, new_frec, bref_pairs); status != 0) return status;
    const std::vector<tag_t> olds = features_of(old_frec);
    const std::vector<tag_t> news = features_of(new_frec);
    // A feature in both lists could be planned twice, once in each direction, and the second move
    // would overwrite the first.
    for (tag_t t : olds)
        if (std::count(news.begin(), news.end(), t)) return FEATURE_REPLACE_ERR_SAME_FEATURE;

    // Check every pair before anything moves.
    auto outputs_of = [](const std::vector<tag_t>& features) {
        std::set<tag_t> brefs;
        for (const auto& [bref, owner] : output_brefs(features)) brefs.insert(bref);
        return brefs;
    };
    const std::set<tag_t> old_outputs = outputs_of(olds);
    const std::set<tag_t> new_outputs = outputs_of(news);
    std::map<tag_t, tag_t> old_to_new;
    std::map<tag_t, tag_t> new_to_old;
    for (int i = 0; i < bref_pairs->count(); ++i) {
        const tag_t from = bref_pairs->keys()[i];
        const tag_t to = bref_pairs->values()[i];
        if (!old_outputs.count(from) || !new_outputs.count(to)) return FEATURE_REPLACE_ERR_BAD_PAIR;
        // The way back has to be unambiguous: with a -> c and b -> c, the new feature's c could
        // become only one of a and b.
        if (!new_to_old.emplace(to, from).second) return FEATURE_REPLACE_ERR_BAD_PAIR;  // two old bodies onto one
        old_to_new[from] = to;
    }

    // Each feature's new body references, then the moves.
    std::vector<std::pair<tag_t, std::vector<tag_t>>> moves;
    // Planning only reads the model and collects the changes, so both plans see the state before
    // the swap. Writing at once could let one side's move influence the other's plan.
    auto plan = [&moves](const std::vector<tag_t>& features, const std::map<tag_t, tag_t>& swap) {
        for (tag_t feature : features) {
            const std::vector<tag_t> before = brefs_of(feature);
            std::vector<tag_t> after;
            for (tag_t bref : before) {
                auto it = swap.find(bref);
                const tag_t now = it == swap.end() ? bref : it->second;
                // Two references can fall together: a feature on a and c with the pair a -> c ends
                // on c alone, not on c twice.
                if (!std::count(after.begin(), after.end(), now)) after.push_back(now);
            }
            // A feature that none of the pairs touches gets no entry, and so its references are
            // not set again.
            if (after != before) moves.emplace_back(feature, std::move(after));
        }
    };
    // The old side follows the pairs as given and the new side follows them backwards: with a ->
    // c, an old feature on a moves to c and a new one on c moves to a.
    plan(olds, old_to_new);
    plan(news, new_to_old);
    // The two lists share no feature and hold each one once, so no move here overwrites another.
    for (const auto& [feature, brefs] : moves) hx::feature::set_body_references(feature, brefs);
    return 0;
}

namespace hx::feature_replace {

void set_copied_sources(tag_t old_feature, const std::vector<tag_t>& sources) {
    // An empty list removes the entry, so that sources_of answers null and the calls return early;
    // any other list replaces the earlier one whole. The tag is not checked here: whether the
    // feature is live is asked when the sources are used.
    if (sources.empty())
        sources_by_feature().erase(old_feature);
    else
        sources_by_feature()[old_feature] = sources;
}

}  // namespace hx::feature_replace

