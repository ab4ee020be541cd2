// Modeling queries of the stand-in host.
#include "hxmodel/modl_query.h"
#include "hxmodel/modl_same_body.h"

#include <algorithm>
#include <map>
#include <vector>

#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxentity/entity.h"
#include "hxmodelcore/dimension.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Goes through the owning feature first, so a face or a dimension works as well as a feature tag.
// Callers read a null result as "no feature".
FEATURE_RECORD_p_t feature_record(tag_t object) { return hx::feature::record(hx::feature::feature_of_object(object)); }

// A null record answers false, the same as an active feature. Callers that need an existing,
// active feature therefore have to test for null as well.
bool is_suppressed(FEATURE_RECORD_p_t frec) { return frec != nullptr && FREC_is_suppressed(frec); }

// The reorder targets on one side of `features` in their part's order.
int reorder_targets(Norvik::OM::Set* set, int max, FEATURE_RECORD_p_t** targets, int* n_targets, logical* more,
                    bool before) {
    *targets = nullptr;
    *n_targets = 0;
    *more = false;
    // The outputs were cleared just before, so each early return of 1 leaves the caller with a
    // null array and a count of 0.
    if (set == nullptr) return 1;
    std::vector<FEATURE_RECORD_p_t> features;
    for (Norvik::OM::Object* member : *set) {
        // The class is checked before the cast, because a set can hold any object. A single member
        // that is not a live feature fails the whole request; it is not skipped.
        FEATURE_RECORD_p_t f = OM_check_ptr_class(member, Norvik::FEATURE_RECORDClassId)
                                   ? hx::feature::live(static_cast<FEATURE_RECORD_p_t>(member))
                                   : nullptr;
        if (f == nullptr) return 1;
        features.push_back(f);
    }
    if (features.empty()) return 1;
    // The first member's part supplies the order for all of them. A member from another part is
    // not found in that list below and ends the call with 1.
    const hx::part::PartRecord* p = hx::part::find_part(hx::feature::part_of(features[0]));
    if (p == nullptr) return 1;
    // Positions in the part's feature list, since the order in which the set yields its members
    // says nothing about feature order.
    std::vector<std::size_t> at;
    for (FEATURE_RECORD_p_t f : features) {
        auto it = std::find(p->features.begin(), p->features.end(), f->Tag());
        if (it == p->features.end()) return 1;
        at.push_back(static_cast<std::size_t>(it - p->features.begin()));
    }
    std::vector<tag_t> side;
    if (before) {
        // With part order A B C D E and the set {C, D}, the earliest position is 2, and the loop
        // walks down through B and then A, nearest first.
        std::size_t first = *std::min_element(at.begin(), at.end());
        // The test comes before the decrement, so the unsigned index stops at 0 and does not wrap
        // round. With first 0 the body never runs.
        for (std::size_t i = first; i-- > 0;) side.push_back(p->features[i]);
    } else {
        // For the same set {C, D} the latest position is 3, which leaves E. With {B, D}, C lies
        // between the members and is offered on neither side.
        std::size_t last = *std::max_element(at.begin(), at.end());
        for (std::size_t i = last + 1; i < p->features.size(); ++i) side.push_back(p->features[i]);
    }
    // A negative max is raised to 0 before the cast, as it would otherwise turn into a huge
    // unsigned limit. Five candidates with max 3 give n = 3 and more = true.
    std::size_t n = std::min(side.size(), static_cast<std::size_t>(std::max(max, 0)));
    *more = side.size() > n;
    // Nothing to list is a success, not an error. With max 0 a caller can still learn from `more`
    // whether targets exist.
    if (n == 0) return 0;
    // The block comes from the host allocator because the caller releases it with SM_free; memory
    // from new or a vector could not be handed out here.
    auto* out = static_cast<FEATURE_RECORD_p_t*>(SM_alloc(n * sizeof(FEATURE_RECORD_p_t)));
    if (out == nullptr) return 1;
    for (std::size_t i = 0; i < n; ++i) out[i] = hx::feature::record(side[i]);
    *targets = out;
    *n_targets = static_cast<int>(n);
    return 0;
}

}  // namespace

int MODL_GetFeatureOfObject(tag_t object, tag_t* feature) {
    // The pattern of most queries here: the call is recorded with its arguments, an answer
    // programmed by a test wins, and only otherwise is the result worked out from the host's
    // state.
    hx::HostCall call(HX_CALL_SITE(__func__), object, feature);
    if (call.programmed()) return call.result<int>();
    tag_t f = hx::feature::feature_of_object(object);
    // The tag is written even when it is NULL_TAG and the result is 1, so a failed lookup does not
    // leave an old value behind. The pointer itself may be null.
    if (feature) *feature = f;
    return f == NULL_TAG ? 1 : 0;
}

tag_t MODL_ask_feature_of_general_object(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::feature_of_object(object);
}

int MODL_ask_feat_type(tag_t feature, char** type) {
    // There is no check for a programmed answer here, so the type name always comes from the
    // feature's record. `type` must not be null.
    hx::HostCall call(HX_CALL_SITE(__func__), feature, type);
    *type = FREC_ask_type(hx::feature::record(feature));
    return *type ? 0 : 1;
}

// These five do no work of their own: the result does not depend on the feature, only on what a
// test has programmed.
logical MODL_is_feature_valid_to_make_current(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }
logical MODL_is_feature_valid_to_display_dimensions(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }
logical MODL_is_feature_valid_to_position(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }
logical MODL_is_feature_valid_to_group(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }
logical MODL_is_feature_valid_to_replace_parent(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }

logical MODL_is_feature_valid_to_edit_parms(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    // The object is turned into its feature first, so an entity is judged by the state of the
    // feature that made it.
    FEATURE_RECORD_p_t frec = feature_record(object);
    return frec != nullptr && !is_suppressed(frec);
}

logical MODL_is_feature_valid_to_suppress(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    FEATURE_RECORD_p_t frec = feature_record(object);
    // An active feature passes the edit, suppress and delete tests; a suppressed one passes only
    // unsuppress and delete; an object without a feature passes none of the four.
    return frec != nullptr && !is_suppressed(frec);
}

logical MODL_is_feature_valid_to_unsuppress(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return is_suppressed(feature_record(object));
}

logical MODL_is_feature_valid_to_delete(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    // Suppression is deliberately not looked at, so a suppressed feature can be deleted without
    // being unsuppressed first.
    return feature_record(object) != nullptr;
}

logical MODL_is_valid_reorder_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // The record's tag must lead back to the very same record. A record that is no longer the one
    // registered under its tag is refused, even though the pointer is not null.
    return frec != nullptr && hx::feature::record(frec->Tag()) == frec;
}

int MODL_build_reorder_before_list(Norvik::OM::Set* features, int max, FEATURE_RECORD_p_t** targets, int* n_targets,
                                   logical* more) {
    // The call is recorded, but a programmed answer is not consulted: the list is always built
    // from the part's real order.
    hx::HostCall call(HX_CALL_SITE(__func__), features, max, targets, n_targets, more);
    return reorder_targets(features, max, targets, n_targets, more, true);
}

int MODL_build_reorder_after_list(Norvik::OM::Set* features, int max, FEATURE_RECORD_p_t** targets, int* n_targets,
                                  logical* more) {
    hx::HostCall call(HX_CALL_SITE(__func__), features, max, targets, n_targets, more);
    return reorder_targets(features, max, targets, n_targets, more, false);
}

int MODL_ask_edit_pref() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int JAX_MODL_PREFS_get_sketch_default_action() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

int FSET_get_frecs_of_fsets(int count, FEATURE_RECORD_p_t* features, Norvik::OM::Set** set) {
    // Recorded before the output is cleared; a programmed result then returns with a null set, so
    // callers must check the pointer before using it.
    hx::HostCall call(HX_CALL_SITE(__func__), count, features, set);
    *set = nullptr;
    if (call.programmed()) return call.result<int>();
    *set = OM_create_set();
    for (int i = 0; i < count; ++i) {
        // Null entries are passed over, so the caller need not compact its array first.
        if (features[i] == nullptr) continue;
        // The feature goes in before its members are asked for, so it is in the result whether or
        // not it turns out to be a group.
        OM_insert_into_set(*set, features[i]);
        int n = 0;
        tag_t* members = nullptr;
        if (FSET_ask_members_of_set(features[i], &n, &members) != 0) continue;
        // Only one level is opened. A group inside a group is inserted as a member, but its own
        // members are not added.
        for (int m = 0; m < n; ++m)
            if (FEATURE_RECORD_p_t member = hx::feature::record(members[m])) OM_insert_into_set(*set, member);
        SM_free(members);
    }
    return 0;
}

logical JAX_MODL_PREFS_get_interrupt_update_on_warning() {
    return hx::recorded<logical>(HX_CALL_SITE(__func__));
}

logical FSET_frec_is_a_member(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // Membership is found from the groups' side: every feature of the part is asked for its
    // members until one lists this record. The cost therefore grows with the size of the part.
    if (frec == nullptr) return false;
    const hx::part::PartRecord* p = hx::part::find_part(hx::feature::part_of(frec));
    if (p == nullptr) return false;
    for (tag_t feature : p->features) {
        int n = 0;
        tag_t* members = nullptr;
        if (FSET_ask_members_of_set(hx::feature::record(feature), &n, &members) != 0) continue;
        // The answer is saved in a local before the member array is released, because the array
        // cannot be read after SM_free.
        bool member = std::count(members, members + n, frec->Tag()) > 0;
        SM_free(members);
        if (member) return true;
    }
    return false;
}

// A member of a hidden (embedded) group.
logical FSET_frec_is_a_hidden_member(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    FEATURE_RECORD_p_t f = hx::feature::live(frec);
    if (f == nullptr) return false;
    // One embedded group is enough. A feature held by both a visible and an embedded group counts
    // as hidden.
    for (tag_t g : hx::feature::groups_holding(f->Tag()))
        if (hx::feature::group_of(g)->embedded) return true;
    return false;
}
logical ACUT_is_acut_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical BREP_is_a_brep_feature(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

namespace Norvik::ModlFeature {

// The full name is written out because __func__ would give only the bare function name, without
// the namespaces.
logical AllowFeatureDimensionApp() { return hx::recorded<logical>(HX_CALL_SITE("Norvik::ModlFeature::AllowFeatureDimensionApp")); }
// Only sketches move between internal and external; any other feature
// answers an error code.
int sketch_move_status(const hx::HostCall& call, FEATURE_RECORD* frec) {
    // The caller creates the HostCall and passes it in, so each public function is recorded under
    // its own name while both share one rule.
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_PARMS* parms = frec ? hx::feature::parms_of(frec->Tag()) : nullptr;
    // The parameter class must be exactly the sketch class, since the ids are compared for
    // equality. A null record gives null parameters and so also answers 1.
    return parms && parms->ClassId() == SKETCH_PARMSClassId ? 0 : 1;
}
int CanMakeSketchExternal(FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlFeature::CanMakeSketchExternal"), frec);
    // Whether the sketch is already external plays no part in the answer, so 0 does not mean that
    // the move would change something.
    return sketch_move_status(call, frec);
}
int CanMakeSketchInternal(FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlFeature::CanMakeSketchInternal"), frec);
    return sketch_move_status(call, frec);
}

logical IsValueEditableFeatureDimension(tag_t object, void* unused) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlFeature::IsValueEditableFeatureDimension"), object, unused);
    if (call.programmed()) return call.result<logical>();
    const auto* d = hx::dimension::find(object);
    // It is enough that the dimension names a feature; neither its lock nor its PMI state is
    // looked at.
    return d != nullptr && d->feature != NULL_TAG;
}

logical IsConvertableFeatureDimension(tag_t object, logical* is_pmi) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlFeature::IsConvertableFeatureDimension"), object, is_pmi);
    if (call.programmed()) return call.result<logical>();
    const auto* d = hx::dimension::find(object);
    // Returns before is_pmi is touched, so a caller must not read that flag after a false answer
    // unless it set it beforehand.
    if (d == nullptr || d->feature == NULL_TAG) return false;
    if (is_pmi) *is_pmi = d->pmi;
    return true;
}

logical IsFeatureDimension(tag_t object, FEATURE_RECORD** feature) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlFeature::IsFeatureDimension"), object, feature);
    if (call.programmed()) return call.result<logical>();
    const auto* d = hx::dimension::find(object);
    // Asks for the record and not just for a tag, which makes this stricter than the two tests
    // above.
    FEATURE_RECORD* frec = d ? hx::feature::record(d->feature) : nullptr;
    // Written on failure too, then as null, unlike is_pmi in the function above.
    if (feature) *feature = frec;
    return frec != nullptr;
}

logical IsDimensionDeletable(tag_t object) {
    hx::HostCall call(HX_CALL_SITE("Norvik::ModlFeature::IsDimensionDeletable"), object);
    if (call.programmed()) return call.result<logical>();
    const auto* d = hx::dimension::find(object);
    // Only existence and the lock count here; whether the dimension belongs to a feature is not
    // tested.
    return d != nullptr && !d->locked;
}

}  // namespace Norvik::ModlFeature

namespace Norvik::ModlUtilsUI::FreeFormModelingPreferences {
int GetSplineDefaultAction() {
    return hx::recorded<int>(HX_CALL_SITE("Norvik::ModlUtilsUI::FreeFormModelingPreferences::GetSplineDefaultAction"));
}
}  // namespace Norvik::ModlUtilsUI::FreeFormModelingPreferences

// Tags are handed out in creation order, so an older object has a smaller
// tag; an edge a later feature made again is as old as that feature.
logical MODL_check_eid_time_stamp(FEATURE_RECORD_p_t frec, tag_t object, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, object, mode);
    if (call.programmed()) return call.result<logical>();
    // Without a feature or an object there is nothing to compare, and the answer is that the
    // object may not be used.
    if (frec == nullptr || object == NULL_TAG) return false;
    const tag_t feature = FREC_ask_feature_tag(frec);
    // Three-way answer: 1 for older, another non-negative value for not older, and negative when
    // the maker decides nothing and the tags must be compared.
    const int by_maker = hx::feature::older_by_maker(object, feature);
    // For a feature with tag 120 and no verdict from the maker, object 95 is usable and 130 is
    // not. The comparison is strict, so the feature itself is not older than itself. `mode` is
    // recorded but does not influence the result.
    return by_maker >= 0 ? by_maker == 1 : object < feature;
}

void MODL_feature_attention(int mode, FEATURE_RECORD_p_t frec) { hx::recorded<void>(HX_CALL_SITE(__func__), mode, frec); }

tag_t MOD_UI_disp_entity_of_ref(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    return object;
}

FEATURE_RECORD_p_t MODL_ask_parent_frec(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<FEATURE_RECORD_p_t>();
    return FREC_ask_frec_of_tag(hx::feature::feature_of_object(object));
}

FEATURE_RECORD_p_t get_feature_record_by_eid(tag_t eid) {
    hx::HostCall call(HX_CALL_SITE(__func__), eid);
    if (call.programmed()) return call.result<FEATURE_RECORD_p_t>();
    // The dual is tried first, so a sketch leads to its own sketch feature. If eid is that
    // feature, its dual is the sketch, which is no feature record, and the line below finds the
    // feature itself.
    if (FEATURE_RECORD_p_t dual = hx::feature::record(hx::model::dual_of(eid))) return dual;
    return hx::feature::record(hx::feature::feature_of_object(eid));
}

logical MODL_edit_simple_solid_filter(tag_t object, void* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, frec);
    // Written out instead of using hx::recorded because the default here has to be true: with
    // nothing programmed, the filter lets every object through.
    if (call.programmed()) return call.result<logical>();
    return true;
}

int MODL_ask_reorder_features(FEATURE_RECORD_p_t frec, int* count, FEATURE_RECORD_p_t** frecs) {
    // Cleared before anything else, so every error return leaves a count of 0 and a null array.
    if (count) *count = 0;
    if (frecs) *frecs = nullptr;
    // Records the tag and not the pointer, with NULL_TAG standing for a null record.
    hx::HostCall call(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG, count, frecs);
    if (call.programmed()) return call.result<int>();
    // The record must be the one its tag leads to; otherwise the part and time stamp read below
    // would belong to something else.
    if (frec == nullptr || FREC_ask_frec_of_tag(frec->Tag()) != frec) return FREC_ERR_NO_FEATURE;
    int n = 0;
    FEATURE_RECORD_p_t* all = nullptr;
    FREC_ask_frecs_of_part(PART_ask_part_of_object(frec->Tag()), &n, &all);
    std::vector<FEATURE_RECORD_p_t> from_it;
    // With features stamped 1, 2, 3, 4 and frec at 3, the result is 3 and 4. The comparison
    // includes equality, which keeps the feature itself in the list.
    const int stamp = FREC_ask_time_stamp(frec);
    for (int i = 0; i < n; ++i)
        if (FREC_ask_time_stamp(all[i]) >= stamp) from_it.push_back(all[i]);
    SM_free(all);
    // The host's list is already released here, so this early return leaks nothing. Missing output
    // pointers are answered with 0, not with an error.
    if (count == nullptr || frecs == nullptr || from_it.empty()) return 0;
    *frecs = static_cast<FEATURE_RECORD_p_t*>(SM_alloc(sizeof(FEATURE_RECORD_p_t) * from_it.size()));
    // The count is set only after this check, so a failed allocation never reports entries that do
    // not exist.
    if (*frecs == nullptr) return FREC_ERR_NO_MEMORY;
    std::copy(from_it.begin(), from_it.end(), *frecs);
    *count = static_cast<int>(from_it.size());
    return 0;
}

logical MOD_UI_is_from_same_body(tag_t object, tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, body);
    if (call.programmed()) return call.result<logical>();
    // Only solid entities are held to the body. Other kinds of object, and every object when no
    // body is given, pass the test.
    if (body == NULL_TAG || RM_ask_entity_type(object) != ENTITY_TYPE_SOLID) return true;
    return ES_solid_ask_parent_body(object) == body;
}
int MODL_handle_errors(int code) { return hx::recorded<int>(HX_CALL_SITE(__func__), code); }

int FSET_collect_parent_exps(FEATURE_RECORD_p_t* features, int count, int* n_exps, tag_t** exps, char*** names) {
    hx::HostCall call(HX_CALL_SITE(__func__), features, count, n_exps, exps, names);
    // The outputs are cleared before the programmed answer is looked at, so a programmed return
    // code always comes with empty results.
    if (n_exps) *n_exps = 0;
    if (exps) *exps = nullptr;
    if (names) *names = nullptr;
    if (call.programmed()) return call.result<int>();
    // All three outputs are required. A count of 0 is valid even with a null feature array and
    // ends in an empty success.
    if (n_exps == nullptr || exps == nullptr || names == nullptr || count < 0 || (count > 0 && features == nullptr))
        return 1;
    std::vector<tag_t> found;
    for (int i = 0; i < count; ++i) {
        int n = 0;
        tag_t* driving = nullptr;
        // Expressions shared by several features are kept once, at their first appearance: {p1,
        // p2} followed by {p2, p3} gives p1, p2, p3.
        FREC_ask_exps_of_frec(features[i], &n, &driving);
        for (int j = 0; j < n; ++j)
            if (std::find(found.begin(), found.end(), driving[j]) == found.end()) found.push_back(driving[j]);
        SM_free(driving);
    }
    if (found.empty()) return 0;
    // Zeroed, so name slots that have not been filled yet are null and not stray pointers.
    auto* texts = static_cast<char**>(SM_calloc(found.size(), sizeof(char*)));
    // The name array is tested first: if it could not be allocated, the tags are not copied at
    // all. If the copy falls short, both blocks are released so that the caller receives nothing
    // half-filled.
    if (texts == nullptr || hx::copy_to_block(found, exps) != static_cast<int>(found.size())) {
        SM_free(texts);
        SM_free(*exps);
        *exps = nullptr;
        return OM_ERR_NO_MEMORY;
    }
    // Entry i of the names belongs to entry i of the expressions, so both arrays must keep the
    // same order. The names and the count are handed over only after this loop, when nothing can
    // fail any more.
    for (std::size_t i = 0; i < found.size(); ++i) texts[i] = EXP_ask_var_name_of_exp(found[i]);
    *names = texts;
    *n_exps = static_cast<int>(found.size());
    return 0;
}
