// Feature kinds and lists the feature-list commands ask for, answered from
// the part model: parameters classes, body references, declared children.
#include "hxmodel/feature_kinds.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_record.h"
#include "hxfeature/frec_relations.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {
// Each id starts at 0 and is read by is_of at the moment of a call, while the table below keeps
// its address. A further kind needs its own id here, a row in kind_rows and a query that passes
// the id to is_of.
OM::ClassId INSTFLNG_parmsClassId = 0;
OM::ClassId SMBEND_parmsClassId = 0;
OM::ClassId SMMBB_parmsClassId = 0;
OM::ClassId SMREGION_parmsClassId = 0;
OM::ClassId SMPUNCH_old_parmsClassId = 0;
}  // namespace Norvik

namespace {

// Each row ties a class name to the variable that holds its id, by address, so whoever has the
// table reaches the same variable that is_of is given.
const hx::feature::ParmsClassRow kind_rows[] = {
    {"Norvik::INSTFLNG_parms", &Norvik::INSTFLNG_parmsClassId, nullptr},
    {"Norvik::SMBEND_parms", &Norvik::SMBEND_parmsClassId, nullptr},
    {"Norvik::SMMBB_parms", &Norvik::SMMBB_parmsClassId, nullptr},
    {"Norvik::SMREGION_parms", &Norvik::SMREGION_parmsClassId, nullptr},
    {"Norvik::SMPUNCH_old_parms", &Norvik::SMPUNCH_old_parmsClassId, nullptr},
};
const hx::feature::ParmsClassTable kind_classes{kind_rows};

// Goes from the pointer to its tag and back to a record, so a tag that no longer has a record
// gives null even though the pointer is not. The tag is read through the pointer, which must
// therefore still point to readable memory.
Norvik::FEATURE_RECORD* live(FEATURE_RECORD_p_t frec) { return frec ? hx::feature::record(frec->Tag()) : nullptr; }

// Shared body of the parameters-class queries. The caller passes its own __func__, because
// __func__ in here would name is_of and the call would be noted under the wrong function. A
// programmed answer wins before the record is looked up; a null or dead feature is of no kind and
// gives false.
logical is_of(const char* function, FEATURE_RECORD_p_t frec, Norvik::OM::ClassId class_id) {
    hx::HostCall call(HX_CALL_SITE(function), frec);
    if (call.programmed()) return call.result<logical>();
    Norvik::FEATURE_RECORD* f = live(frec);
    return f && FREC_parms_is_a(hx::feature::RecordAccess::parms(*f), class_id);
}

// Hands a vector out as a host array that the caller frees. T must be plain data, since the
// elements are copied into zeroed raw memory and no constructor or destructor runs for them. Both
// out pointers are written at once, so callers check them for null first.
template <typename T>
void answer(const std::vector<T>& items, int* count, T** list) {
    *count = 0;
    *list = nullptr;
    // An empty result is count 0 with a null list, so there is no zero-length block for the caller
    // to free.
    if (items.empty()) return;
    *list = static_cast<T*>(SM_calloc(items.size(), sizeof(T)));
    if (*list == nullptr) return;
    // The count is set only after the elements are in place; when the allocation gives null, the
    // caller sees count 0 and a null list.
    std::copy(items.begin(), items.end(), *list);
    *count = static_cast<int>(items.size());
}

// Returns a reference, so a missing part needs the static empty vector: a local one would be gone
// before the caller reads it. For a part that is found, it is the part's own list and not a copy,
// so a loop over it must not add or remove features.
const std::vector<tag_t>& order_of(tag_t part) {
    static const std::vector<tag_t> none;
    const hx::part::PartRecord* p = hx::part::find_part(part);
    return p ? p->features : none;
}

}  // namespace

logical BREF_frec_lives_on_bref(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    Norvik::FEATURE_RECORD* f = live(frec);
    return f && !hx::feature::RecordAccess::brefs(*f).empty();
}

logical CF_is_a_control_frec(FEATURE_RECORD_p_t frec) { return is_of(__func__, frec, Norvik::CF_parmsClassId); }
logical MEASURE_is_measure_frec(FEATURE_RECORD_p_t frec) {
    return is_of(__func__, frec, Norvik::MEASURE_FEATURE_PARMSClassId);
}
// THD_is_symb_thd_frec answers from the thread features (hxmodelcore/thd.cpp).
logical INSTFLNG_is_a_inset_flange_frec(FEATURE_RECORD_p_t frec) {
    return is_of(__func__, frec, Norvik::INSTFLNG_parmsClassId);
}
logical SMBEND_is_a_smbend(FEATURE_RECORD_p_t frec) { return is_of(__func__, frec, Norvik::SMBEND_parmsClassId); }
logical SMMBB_is_a_smmbb_frec(FEATURE_RECORD_p_t frec) { return is_of(__func__, frec, Norvik::SMMBB_parmsClassId); }
logical SMREGION_is_a_smregion(FEATURE_RECORD_p_t frec) { return is_of(__func__, frec, Norvik::SMREGION_parmsClassId); }
logical SMPUNCH_is_an_old_smpunch(FEATURE_RECORD_p_t frec) {
    return is_of(__func__, frec, Norvik::SMPUNCH_old_parmsClassId);
}

logical DM_is_frec_derived_frec(FEATURE_RECORD_p_t frec) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), frec);
}

logical FREC_is_extract_browseable(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    Norvik::FEATURE_RECORD* f = live(frec);
    return f && hx::feature::relations(f->Tag()).browseable;
}

// A feature BLOCK with time stamp 3 gives "BLOCK(3)", and "BLOCK(3) (Suppressed)" while it is
// suppressed. A programmed call gives null, whatever result was programmed.
char* FREC_ask_feature_full_name_with_mark(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return nullptr;
    Norvik::FEATURE_RECORD* f = live(frec);
    if (f == nullptr) return nullptr;
    std::string text = hx::feature::RecordAccess::name(*f) + "(" +
                       std::to_string(hx::feature::RecordAccess::time_stamp(*f)) + ")";
    if (hx::feature::RecordAccess::suppressed(*f)) text += " (Suppressed)";
    return SM_string_copy(text.c_str());
}

// Builds the same text as FREC_ask_feature_full_name_with_mark but leaves out the suppressed
// suffix, so the two differ only for suppressed features.
char* FREC_ask_feature_name_with_mark(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return nullptr;
    Norvik::FEATURE_RECORD* f = live(frec);
    if (f == nullptr) return nullptr;
    const std::string text = hx::feature::RecordAccess::name(*f) + "(" +
                             std::to_string(hx::feature::RecordAccess::time_stamp(*f)) + ")";
    return SM_string_copy(text.c_str());
}

Norvik::CM_LIST* get_design_feature_list(int option1, int option2, int option3, int option4) {
    hx::HostCall call(HX_CALL_SITE(__func__), option1, option2, option3, option4);
    if (call.programmed()) return nullptr;
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    const int status = FREC_ask_frecs_of_part(CONTEXT_ask_work_part(), &count, &frecs);
    // Owns the array from here on, so each return below frees it. A null array is fine, because
    // unique_ptr does not call its deleter for null.
    const std::unique_ptr<FEATURE_RECORD_p_t, void (*)(FEATURE_RECORD_p_t*)> taken(frecs, [](FEATURE_RECORD_p_t* f) { SM_free(f); });
    if (status != 0 || count == 0) return nullptr;
    // Held by a unique_ptr until it is complete: a failed append deletes the half-built list. If
    // no list could be made, the loop does not run and release() returns null.
    std::unique_ptr<Norvik::CM_LIST, void (*)(Norvik::CM_LIST*)> list(CM_create_list(), CM_delete_list);
    for (int i = 0; list != nullptr && i < count; ++i)
        if (CM_append_node(list.get(), frecs[i]) != 0) return nullptr;
    return list.release();
}

logical FREC_valid_name(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<logical>();
    if (name == nullptr || *name == '\0') return false;
    // The cast to unsigned char matters: the <cctype> functions are undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    const auto first = static_cast<unsigned char>(name[0]);
    // A digit is refused here only as the first character: "1A" fails, while "A1" and "_1" pass
    // this test and the loop.
    if (!std::isalpha(first) && first != '_') return false;
    for (const char* c = name; *c; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        if (!std::isalnum(u) && u != '_') return false;
    }
    return true;
}

int DELETE_CM_ask_objects_to_sup(int n_frecs, FEATURE_RECORD_p_t* frecs, int* count, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_frecs, frecs, count, objects);
    // The outputs are cleared before the programmed answer is considered, so a caller never reads
    // stale values after a programmed result or an error.
    if (count) *count = 0;
    if (objects) *objects = nullptr;
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || objects == nullptr) return FREC_ERR_NO_FEATURE;
    std::set<tag_t> found;
    std::vector<tag_t> todo;
    tag_t part = NULL_TAG;
    for (int i = 0; i < n_frecs; ++i) {
        Norvik::FEATURE_RECORD* f = live(frecs ? frecs[i] : nullptr);
        // One dead or null feature refuses the whole request, with the outputs still at 0 and
        // null.
        if (f == nullptr) return FREC_ERR_NO_FEATURE;
        part = hx::feature::RecordAccess::part(*f);
        if (found.insert(f->Tag()).second) todo.push_back(f->Tag());
    }
    while (!todo.empty()) {
        const tag_t t = todo.back();
        todo.pop_back();
        for (tag_t child : hx::feature::children_of(t))
            if (found.insert(child).second) todo.push_back(child);
    }
    // The walk finds features in no useful order, so the result is read off the part's own order.
    // With the order 10, 20, 30, 40, a request for 30 and 10, and 20 built on 10, found holds 10,
    // 20 and 30, and they come out in that order. A request for no features gives an empty result
    // and 0.
    std::vector<tag_t> ordered;
    for (tag_t t : order_of(part))
        if (found.count(t)) ordered.push_back(t);
    answer(ordered, count, objects);
    return 0;
}

int PARTNAV_ask_browseable_features_of_body(tag_t body, int* count, FEATURE_RECORD_p_t** frecs, int browseable_only,
                                            int recurse) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, count, frecs, browseable_only, recurse);
    if (count) *count = 0;
    if (frecs) *frecs = nullptr;
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || frecs == nullptr) return 0;
    // A body without a reference gives NULL_TAG here; the test in the loop then matches nothing
    // and the answer is an empty list with status 0.
    const tag_t bref = BREF_ask_bref_of_eidbody(body);
    std::vector<FEATURE_RECORD_p_t> found;
    for (tag_t t : order_of(PART_ask_part_of_object(body))) {
        Norvik::FEATURE_RECORD* f = hx::feature::record(t);
        // The record is checked first, so relations are asked only for a tag that still has one.
        if (f == nullptr || !hx::feature::relations(t).browseable) continue;
        const auto refs = hx::feature::RecordAccess::brefs(*f);
        if (bref != NULL_TAG && std::find(refs.begin(), refs.end(), bref) != refs.end()) found.push_back(f);
    }
    answer(found, count, frecs);
    return 0;
}

int CM_sort_feature_record_list(tag_t part, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, count, frecs);
    if (count) *count = 0;
    if (frecs) *frecs = nullptr;
    if (call.programmed()) return call.result<int>();
    // The one error code covers an unknown part and a null out pointer alike.
    if (hx::part::find_part(part) == nullptr || count == nullptr || frecs == nullptr) return PART_ERR_NO_PART;
    std::vector<FEATURE_RECORD_p_t> found;
    // Nothing is compared or sorted: the part's list already is the feature order, and tags
    // without a record are left out.
    for (tag_t t : order_of(part))
        if (Norvik::FEATURE_RECORD* f = hx::feature::record(t)) found.push_back(f);
    answer(found, count, frecs);
    return 0;
}

void PN_notify_object_created(tag_t object) { hx::recorded<void>(HX_CALL_SITE(__func__), object); }
void PN_notify_object_updated(tag_t object) { hx::recorded<void>(HX_CALL_SITE(__func__), object); }
void PN_notify_object_deleted(tag_t object) { hx::recorded<void>(HX_CALL_SITE(__func__), object); }

namespace {
// Names given by ES_add_entity_name, for the host's uniqueness check.
std::map<std::string, tag_t>& given_names() {
    // Maps a name to the object holding it, so a name has at most one holder. Being local to the
    // function, the map is built on first use and does not depend on the order in which statics
    // are initialised.
    static std::map<std::string, tag_t> names;
    return names;
}
// Registers a callback that empties the map, so that names given before a reset of the host state
// are not seen as taken after it.
const hx::StateRegistrar reset_given_names{"entity names", [] { given_names().clear(); }};
}  // namespace

namespace hx::names {
// Uses find because operator[] would enter each name that is merely asked about.
tag_t holder(const std::string& name) {
    auto it = given_names().find(name);
    return it == given_names().end() ? NULL_TAG : it->second;
}
// The map is keyed by name, so an object's entry is found by scanning the values. erase returns
// the next iterator, which keeps the loop valid while it removes.
void forget(tag_t object) {
    for (auto it = given_names().begin(); it != given_names().end();)
        it = it->second == object ? given_names().erase(it) : std::next(it);
}
}  // namespace hx::names

// The name lives in two places, on the object and in given_names. Both are cleared, or the name
// would stay taken for other objects.
int ES_remove_entity_name(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    Norvik::OM::UserObjectName::Set(object, nullptr);
    hx::names::forget(object);
    return 0;
}

int ES_add_entity_name(tag_t object, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, name);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG || name == nullptr || *name == '\0') return 1;
    const tag_t held = hx::names::holder(name);
    // An object may be given the name it already holds; only a different holder is a conflict, and
    // it is found before anything is changed.
    if (held != NULL_TAG && held != object) return ES_ERR_NAME_TAKEN;
    // Drops the object's earlier entry first, so it holds one name at a time. If object 7 goes
    // from "A" to "B", "A" is free again; without this step it would still count as held by 7.
    hx::names::forget(object);
    given_names()[name] = object;
    Norvik::OM::UserObjectName::Set(object, name);
    return 0;
}

namespace Norvik::Attr {
void UserName::Set(tag_t object, const char* name) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Attr::UserName::Set"), object, name);
    // The record's name changes only for a feature and a non-empty name, so a null or empty one
    // leaves the feature its name while the object's name is still set below. given_names is not
    // touched, so names set here do not count in the uniqueness check of ES_add_entity_name.
    if (Norvik::FEATURE_RECORD* f = hx::feature::record(object); f && name && *name)
        hx::feature::RecordAccess::set_name(*f, name);
    Norvik::OM::UserObjectName::Set(object, name);
}
}  // namespace Norvik::Attr
