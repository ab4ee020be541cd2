// The classic reattach and the feature-replace services: recorded, but for
// the children to reparent, the replacements' root body, the features a
// replace deletes and the features that go together, which answer from the
// part model.
#include "hxmodel/modl_redef.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxmodel/reorder.h"
#include "hxcore/om_object.h"
#include "hxfeature/frec_query.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "hxfeature/frec_record.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/iset.h"
#include "standin/host_call.h"

namespace {

bool is_set(Norvik::OM::Set* set) { return OM_check_ptr_class(set, Norvik::OM::SetClassId); }

// The tags of the set's members, in set order; false when one is no live
// feature.
bool feature_tags(Norvik::OM::Set* set, std::vector<tag_t>* tags) {
    for (Norvik::OM::Object* member : *set) {
        if (!OM_check_ptr_class(member, Norvik::FEATURE_RECORDClassId)) return false;
        tags->push_back(static_cast<Norvik::FEATURE_RECORD*>(member)->Tag());
    }
    return true;
}

void sort_in_feature_order(std::vector<tag_t>* features) {
    auto key = [](tag_t t) {
        const Norvik::FEATURE_RECORD* f = hx::feature::record(t);
        return std::make_pair(hx::feature::RecordAccess::part(*f), hx::feature::RecordAccess::time_stamp(*f));
    };
    std::sort(features->begin(), features->end(), [&key](tag_t a, tag_t b) { return key(a) < key(b); });
}

// The feature with every feature that must go with it, in feature order:
// an instance array, its master and its instances go together, and so do
// an embedded group and its members.
std::vector<tag_t> together_with(tag_t feature) {
    std::set<tag_t> found;
    std::vector<tag_t> todo{feature};
    while (!todo.empty()) {
        const tag_t t = todo.back();
        todo.pop_back();
        if (hx::feature::record(t) == nullptr || !found.insert(t).second) continue;
        if (const hx::iset::Array* a = hx::iset::find_array(t)) {
            todo.push_back(a->master);
            todo.insert(todo.end(), a->instances.begin(), a->instances.end());
        }
        if (const tag_t array = hx::iset::array_of(t); array != NULL_TAG) todo.push_back(array);
        for (tag_t array : hx::iset::arrays_of_master(t)) todo.push_back(array);
        if (const hx::feature::Group* g = hx::feature::group_of(t); g && g->embedded)
            todo.insert(todo.end(), g->members.begin(), g->members.end());
        for (tag_t group : hx::feature::groups_holding(t))
            if (hx::feature::group_of(group)->embedded) todo.push_back(group);
    }
    std::vector<tag_t> out(found.begin(), found.end());
    sort_in_feature_order(&out);
    return out;
}

// The features of the set that start a body (the first live feature of a
// body reference they live on), each with that body reference, in feature
// order. Members that are no feature, and anything in no set, give none.
std::vector<std::pair<tag_t, tag_t>> roots_of(std::vector<tag_t> features) {
    sort_in_feature_order(&features);
    std::vector<std::pair<tag_t, tag_t>> roots;
    for (tag_t feature : features)
        for (tag_t bref : hx::feature::RecordAccess::brefs(*hx::feature::record(feature))) {
            const std::vector<tag_t> on_body = hx::feature::features_on_bref(bref);
            if (!on_body.empty() && on_body.front() == feature) roots.emplace_back(feature, bref);
        }
    return roots;
}

std::vector<std::pair<tag_t, tag_t>> roots_among(Norvik::OM::Set* frecs) {
    std::vector<tag_t> features;
    if (is_set(frecs))
        for (Norvik::OM::Object* member : *frecs)
            if (OM_check_ptr_class(member, Norvik::FEATURE_RECORDClassId))
                features.push_back(static_cast<Norvik::FEATURE_RECORD*>(member)->Tag());
    return roots_of(std::move(features));
}

int add_together(const hx::HostCall& call, Norvik::OM::Set* frecs, FEATURE_RECORD_p_t frec) {
    if (call.programmed()) return call.result<int>();
    const Norvik::FEATURE_RECORD* f = hx::feature::live(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    if (!is_set(frecs)) return OM_ERR_INVALID_OBJECT;
    for (tag_t t : together_with(f->Tag())) frecs->add(hx::feature::record(t));
    return 0;
}

int remove_together(const hx::HostCall& call, Norvik::OM::Set* frecs, FEATURE_RECORD_p_t frec) {
    if (call.programmed()) return call.result<int>();
    const Norvik::FEATURE_RECORD* f = hx::feature::live(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    if (!is_set(frecs)) return OM_ERR_INVALID_OBJECT;
    for (tag_t t : together_with(f->Tag()))
        if (frecs->contains(hx::feature::record(t))) frecs->remove(hx::feature::record(t));
    return 0;
}

}  // namespace

int MODL_REDEF_reattach(FEATURE_RECORD_p_t frec, logical* changed) {
    if (changed) *changed = false;
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, changed);
}
const hx::ParameterNames reattach_names{"MODL_REDEF_reattach", {"frec", "changed"}};

int MODL_REDEF_ask_ext_parents_of_frec(Norvik::OM::Set* originals, FEATURE_RECORD_p_t* dependents, int count,
                                       CMCP_parent_select_c** parents, int* parent_count, Norvik::OM::Set** implied,
                                       Norvik::OM_tag_map* parent_map) {
    if (parents) *parents = nullptr;
    if (parent_count) *parent_count = 0;
    if (implied) *implied = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), originals, dependents, count, parents, parent_count, implied, parent_map);
    if (call.programmed()) return call.result<int>();
    if (!is_set(originals) || parents == nullptr || parent_count == nullptr || (count > 0 && dependents == nullptr))
        return OM_ERR_INVALID_OBJECT;
    std::vector<tag_t> chosen;
    if (!feature_tags(originals, &chosen)) return FREC_ERR_NO_FEATURE;
    // The dependents' parents among the originals, each once, in the
    // dependents' order.
    std::vector<tag_t> found;
    for (int i = 0; i < count; ++i) {
        if (hx::feature::live(dependents[i]) == nullptr) return FREC_ERR_NO_FEATURE;
        for (tag_t parent : hx::feature::parents_of(dependents[i]->Tag()))
            if (std::count(chosen.begin(), chosen.end(), parent) && !std::count(found.begin(), found.end(), parent))
                found.push_back(parent);
    }
    Norvik::OM::Set* made = nullptr;
    if (const int status = hx::cmcp::parent_entries(found, false, parents, parent_count, implied ? &made : nullptr);
        status != 0)
        return status;
    // Nothing is implied in the stand-in: an empty set.
    if (made != nullptr) OM_delete_all_from_set(made);
    if (implied) *implied = made;
    return 0;
}

int MODL_REDEF_imply_mapping(Norvik::OM_tag_map* map, Norvik::OM_tag_map* implied, Norvik::OM::Set* to_map,
                             logical same_part, Norvik::OM_tag_map* left_single_outputs,
                             Norvik::OM_tag_map* right_single_outputs) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), map, implied, to_map, same_part, left_single_outputs, right_single_outputs);
}

tag_t MODL_REDEF_find_root_bref(Norvik::OM::Set* frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), frecs);
    if (call.programmed()) return call.result<tag_t>();
    const std::vector<std::pair<tag_t, tag_t>> roots = roots_among(frecs);
    return roots.empty() ? NULL_TAG : roots.front().second;
}

logical MODL_REDEF_has_single_root_frec(Norvik::OM::Set* frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), frecs);
    if (call.programmed()) return call.result<logical>();
    const std::vector<std::pair<tag_t, tag_t>> roots = roots_among(frecs);
    return !roots.empty() && std::all_of(roots.begin(), roots.end(), [&roots](const auto& root) {
        return root.first == roots.front().first;
    });
}

namespace {

// The replacements' parents that come after the first original in feature
// order (the replace is refused for them), each once.
std::vector<FEATURE_RECORD_p_t> late_parents(FEATURE_RECORD_p_t first, const std::vector<tag_t>& replacements) {
    std::vector<FEATURE_RECORD_p_t> late;
    for (tag_t replacement : replacements)
        for (tag_t parent : hx::feature::parents_of(replacement)) {
            FEATURE_RECORD_p_t p = hx::feature::record(parent);
            if (p != nullptr && FREC_sort_frecs(p, first) > 0 && std::find(late.begin(), late.end(), p) == late.end())
                late.push_back(p);
        }
    return late;
}

// The live features of an array, in feature order; false for a null array
// with a count, a negative count or a member that is no live feature.
bool live_features(int count, FEATURE_RECORD_p_t* frecs, std::vector<tag_t>* tags) {
    if (count < 0 || (count > 0 && frecs == nullptr)) return false;
    for (int i = 0; i < count; ++i) {
        if (hx::feature::live(frecs[i]) == nullptr) return false;
        if (!std::count(tags->begin(), tags->end(), frecs[i]->Tag())) tags->push_back(frecs[i]->Tag());
    }
    sort_in_feature_order(tags);
    return true;
}

template <class T>
bool holds(const std::vector<T>& v, const T& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// What a replace does to the part, worked out before anything changes.
struct ReplacePlan {
    tag_t part = NULL_TAG;
    std::vector<tag_t> originals, replacements, dependents;
    std::vector<tag_t> doomed;  // features that go (originals unless retained, the rest of the root body)
    std::vector<std::pair<tag_t, tag_t>> pairs;  // old object -> new object (NULL_TAG: dropped)
};

// The feature a new object stands for: a feature itself, the newest
// feature on an entity's body; NULL_TAG for none.
tag_t feature_standing_for(tag_t object) {
    if (object == NULL_TAG) return NULL_TAG;
    if (hx::feature::record(object) != nullptr) return object;
    return hx::feature::feature_of_object(object);
}

// A dependent's parents after the replace: a parent paired with an object
// takes that object's feature (a replacement's stand-in in copy mode), a
// parent paired with nothing or going with the replace is dropped.
std::vector<tag_t> new_parents(const ReplacePlan& plan, tag_t dependent, const std::vector<tag_t>& takers) {
    std::vector<tag_t> parents;
    for (tag_t parent : hx::feature::parents_of(dependent)) {
        tag_t now = parent;
        for (const auto& [old_object, new_object] : plan.pairs)
            if (old_object == parent) {
                now = feature_standing_for(new_object);
                break;
            }
        for (std::size_t i = 0; i < plan.replacements.size(); ++i)
            if (now == plan.replacements[i]) now = takers[i];
        if (now == NULL_TAG || holds(plan.doomed, now) || now == dependent || holds(parents, now)) continue;
        parents.push_back(now);
    }
    return parents;
}

// The part's order once the takers stand just before the first original.
std::vector<tag_t> order_after(const ReplacePlan& plan, const std::vector<tag_t>& takers) {
    std::vector<tag_t> order = hx::part::find_part(plan.part)->features;
    order.erase(std::remove_if(order.begin(), order.end(), [&](tag_t t) { return holds(takers, t); }), order.end());
    order.insert(std::find(order.begin(), order.end(), plan.originals.front()), takers.begin(), takers.end());
    return order;
}

// Whether every dependent's new parents come before it in `order`.
bool parents_stay_older(const ReplacePlan& plan, const std::vector<tag_t>& order, const std::vector<tag_t>& takers) {
    const auto at = [&order](tag_t t) { return std::find(order.begin(), order.end(), t) - order.begin(); };
    for (tag_t dependent : plan.dependents)
        for (tag_t parent : new_parents(plan, dependent, takers))
            if (at(parent) > at(dependent)) return false;
    return true;
}

// Copies of the replacements (copy mode): same kind, name, bodies and
// parents, made at the part's end.
std::vector<tag_t> copy_replacements(const ReplacePlan& plan) {
    std::vector<tag_t> copies;
    for (tag_t replacement : plan.replacements) {
        Norvik::FEATURE_RECORD* f = hx::feature::record(replacement);
        const tag_t copy = hx::feature::create_feature(
            plan.part, {hx::feature::parms_of(replacement)->ClassId(), hx::feature::name_of(f),
                        hx::feature::bodies_of(replacement)});
        hx::feature::set_parents(copy, hx::feature::parents_of(replacement));
        copies.push_back(copy);
    }
    return copies;
}

}  // namespace

int MODL_REDEF_replace_frecs(int original_count, FEATURE_RECORD_p_t* originals, int replacement_count,
                             FEATURE_RECORD_p_t* replacements, int dependent_count, FEATURE_RECORD_p_t* dependents,
                             tag_t* old_objects, tag_t* new_objects, int pair_count, int mode, logical retain,
                             FEATURE_RECORD_p_t** features, int* count) {
    if (features) *features = nullptr;
    if (count) *count = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), original_count, originals, replacement_count, replacements,
                      dependent_count, dependents, old_objects, new_objects, pair_count, mode, retain, features, count);
    if (call.programmed()) return call.result<int>();
    if (mode != 1 && mode != 2) return MODL_REDEF_ERR_BAD_MODE;
    ReplacePlan plan;
    if (!live_features(original_count, originals, &plan.originals) ||
        !live_features(replacement_count, replacements, &plan.replacements) ||
        !live_features(dependent_count, dependents, &plan.dependents) || plan.originals.empty() ||
        plan.replacements.empty())
        return FREC_ERR_NO_FEATURE;
    if (pair_count < 0 || (pair_count > 0 && (old_objects == nullptr || new_objects == nullptr)))
        return OM_ERR_INVALID_OBJECT;
    plan.part = hx::feature::part_of(hx::feature::record(plan.originals.front()));
    for (const std::vector<tag_t>* list : {&plan.replacements, &plan.dependents})
        for (tag_t t : *list)
            if (hx::feature::part_of(hx::feature::record(t)) != plan.part || holds(plan.originals, t))
                return FREC_ERR_NO_FEATURE;

    const std::vector<FEATURE_RECORD_p_t> late =
        late_parents(hx::feature::record(plan.originals.front()), plan.replacements);
    if (!late.empty()) {
        if (features != nullptr && count != nullptr) {
            *features = static_cast<FEATURE_RECORD_p_t*>(SM_alloc(late.size() * sizeof(FEATURE_RECORD_p_t)));
            if (*features != nullptr) {
                std::copy(late.begin(), late.end(), *features);
                *count = static_cast<int>(late.size());
            }
        }
        return MODL_REDEF_ERR_PARENTS_AFTER_ORIGINAL;
    }

    for (int i = 0; i < pair_count; ++i) plan.pairs.emplace_back(old_objects[i], new_objects[i]);
    if (!retain) plan.doomed = plan.originals;
    // By the replacements themselves: the rest of the body they started goes.
    if (mode == 2)
        if (const auto roots = roots_of(plan.replacements); !roots.empty())
            for (tag_t f : hx::feature::features_on_bref(roots.front().second))
                if (!holds(plan.replacements, f) && !holds(plan.dependents, f) && !holds(plan.doomed, f))
                    plan.doomed.push_back(f);
    // A dependent or a replacement's parent that would go makes no sense to
    // the host: refused with nothing changed.
    for (tag_t f : plan.doomed)
        if (holds(plan.dependents, f)) return FREC_ERR_NO_FEATURE;
    // In copy mode the copies are not made yet: the replacements stand for
    // them while the order is checked (they move to the same place).
    if (!parents_stay_older(plan, order_after(plan, plan.replacements), plan.replacements)) return FREC_ERR_NOT_OLDER;

    const tag_t current = hx::part::find_part(plan.part)->current_feature;
    const std::vector<tag_t> takers = mode == 1 ? copy_replacements(plan) : plan.replacements;
    const std::vector<tag_t> order = order_after(plan, takers);
    hx::part::change_part(plan.part, [&](hx::part::PartRecord& p) {
        p.features = order;
        p.current_feature = current;
    }, "feature replace order");
    for (tag_t dependent : plan.dependents) hx::feature::set_parents(dependent, new_parents(plan, dependent, takers));
    for (tag_t f : plan.doomed) hx::feature::delete_feature(f);
    hx::journal().add_event("features.replaced", {std::to_string(plan.originals.size()),
                                                  std::to_string(takers.size()), mode == 1 ? "copies" : "own",
                                                  retain ? "retained" : "removed"});
    return 0;
}

int MODL_REDEF_ask_children_to_reparent(Norvik::OM::Set* originals, Norvik::OM::Set* children) {
    hx::HostCall call(HX_CALL_SITE(__func__), originals, children);
    if (call.programmed()) return call.result<int>();
    if (!is_set(originals) || !is_set(children)) return OM_ERR_INVALID_OBJECT;
    std::vector<tag_t> chosen;
    if (!feature_tags(originals, &chosen)) return FREC_ERR_NO_FEATURE;
    std::vector<tag_t> found;
    for (tag_t original : chosen)
        for (tag_t child : hx::feature::children_of(original))
            if (!std::count(chosen.begin(), chosen.end(), child) && !std::count(found.begin(), found.end(), child))
                found.push_back(child);
    sort_in_feature_order(&found);
    OM_delete_all_from_set(children);
    for (tag_t child : found) children->add(hx::feature::record(child));
    return 0;
}

int MODL_REDEF_get_frecs_to_delete(Norvik::OM::Set* replacements, tag_t root_bref, Norvik::OM::Set* frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), replacements, root_bref, frecs);
    if (call.programmed()) return call.result<int>();
    if (!is_set(replacements) || !is_set(frecs)) return OM_ERR_INVALID_OBJECT;
    std::vector<tag_t> kept;
    if (!feature_tags(replacements, &kept)) return FREC_ERR_NO_FEATURE;
    if (!hx::feature::is_body_reference(root_bref)) return FREC_ERR_NO_BODY;
    for (tag_t feature : hx::feature::features_on_bref(root_bref))
        if (!std::count(kept.begin(), kept.end(), feature)) frecs->add(hx::feature::record(feature));
    return 0;
}

int MODL_REDEF_add_codep_repl_frecs(Norvik::OM::Set* frecs, FEATURE_RECORD_p_t frec) {
    return add_together(hx::HostCall(HX_CALL_SITE(__func__), frecs, frec), frecs, frec);
}

int MODL_REDEF_add_codep_replm_frecs(Norvik::OM::Set* frecs, FEATURE_RECORD_p_t frec) {
    return add_together(hx::HostCall(HX_CALL_SITE(__func__), frecs, frec), frecs, frec);
}

int MODL_REDEF_remove_codep_repl_frecs(Norvik::OM::Set* frecs, FEATURE_RECORD_p_t frec) {
    return remove_together(hx::HostCall(HX_CALL_SITE(__func__), frecs, frec), frecs, frec);
}

int MODL_REDEF_remove_codep_replm_frecs(Norvik::OM::Set* frecs, FEATURE_RECORD_p_t frec) {
    return remove_together(hx::HostCall(HX_CALL_SITE(__func__), frecs, frec), frecs, frec);
}
