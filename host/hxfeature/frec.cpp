// Features of the part model: creation and deletion of feature records and
// their parameters objects through the object manager, the body and face
// references between features and entities, and the FREC_* / BREF_* /
// FREF_* queries.
#include "hxfeature/frec.h"
#include "hxfeature/topology_refs.h"
#include "hxfeature/bref_frecs.h"
#include "hxfeature/bref.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <algorithm>

#include "hxcore/om_attribute.h"
#include "hxcore/user_name.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_record.h"
#include "hxfeature/frec_relations.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace hx::feature {

namespace {

// Ties a body to the features on it. The tag repeats the row's key, and a body of NULL_TAG marks a
// reference made by new_body_reference, which has no body yet.
struct BodyRef {
    tag_t tag = NULL_TAG;
    tag_t body = NULL_TAG;
    std::vector<tag_t> features;  // oldest first
};

// Names the feature that owns a face's reference: the first one put on the body, or the one passed
// in for a datum. Features added to the body later do not change it.
struct FaceRef {
    tag_t tag = NULL_TAG;
    tag_t face = NULL_TAG;  // host face
    tag_t feature = NULL_TAG;
};

// The references; the features themselves are objects of the object manager.
struct FeatureState {
    hx::model::LoggedTable<BodyRef> brefs;
    hx::model::LoggedTable<FaceRef> frefs;
    // The first reference of each face, as of the references' revision.
    std::unordered_map<tag_t, tag_t> fref_index;
    // The largest 64-bit value stands for "no index built yet": a table revision that differs from
    // it makes fref_of_face build the index on its first call.
    std::uint64_t fref_index_revision = ~std::uint64_t{0};
};

FeatureState& state() {
    static FeatureState s;
    return s;
}

// Replacing the whole state drops the tables, the face index and its revision together, so no
// index entry outlives the rows it was built from.
const hx::StateRegistrar reset_features{"features", [] { state() = FeatureState{}; }};

// Lets the part module find the part an object belongs to. This registrar answers for live
// features alone and gives NULL_TAG for other objects.
const hx::part::OwnerRegistrar feature_owner{[](tag_t object) {
    const Norvik::FEATURE_RECORD* f = record(object);
    return f ? RecordAccess::part(*f) : NULL_TAG;
}};

// A linear scan over the body references, without an index like the one for faces, so the cost of
// each call grows with the number of referenced bodies.
tag_t bref_of_body(tag_t body) {
    for (auto& [tag, b] : state().brefs.rows())
        if (b.body == body) return tag;
    return NULL_TAG;
}

// The references of many faces are asked in one command: the index is
// rebuilt only when the table changed, so that stays linear.
tag_t fref_of_face(tag_t face) {
    FeatureState& st = state();
    auto& index = st.fref_index;
    if (st.fref_index_revision != st.frefs.revision()) {
        index.clear();
        for (auto& [tag, f] : st.frefs.rows()) index.emplace(f.face, tag);  // rows in tag order: the first stays
        st.fref_index_revision = st.frefs.revision();
    }
    auto it = index.find(face);
    return it == index.end() ? NULL_TAG : it->second;
}

// Hands a list to the caller as a block from SM_alloc, which then belongs to the caller. Either
// out-value may be null, so a null list asks for the count alone; an empty list gives count 0 and
// a null pointer instead of a zero-sized block.
template <typename T>
void allocated_list(const std::vector<T>& items, int* count, T** list) {
    if (count) *count = static_cast<int>(items.size());
    if (list == nullptr) return;
    *list = nullptr;
    if (items.empty()) return;
    *list = static_cast<T*>(SM_alloc(items.size() * sizeof(T)));
    // No memory: an empty list, never a count without one.
    if (*list == nullptr) {
        if (count) *count = 0;
        return;
    }
    std::copy(items.begin(), items.end(), *list);
}

// The live records of a list of feature tags (a stale tag is skipped).
std::vector<Norvik::FEATURE_RECORD*> records_of(const std::vector<tag_t>& tags) {
    // Keeps the order of the tags, but the result can be shorter than the input, so callers must
    // take their count from it and not from the tag list.
    std::vector<Norvik::FEATURE_RECORD*> out;
    for (tag_t t : tags)
        if (Norvik::FEATURE_RECORD* r = record(t)) out.push_back(r);
    return out;
}

// The body reference objects the bodies without one need, made before
// anything else changes: when the object manager cannot make one, those
// made already go and the exception leaves with nothing changed.
std::map<tag_t, tag_t> new_body_references(const std::vector<tag_t>& bodies) {
    std::map<tag_t, tag_t> made;  // body -> reference
    try {
        // The check on `made` keeps a body that is listed twice from getting two reference
        // objects, the first of which would be lost when the second overwrote it.
        for (tag_t body : bodies)
            if (bref_of_body(body) == NULL_TAG && !made.count(body))
                made[body] = OM_ask_object_tag(
                    Norvik::OM::ObjectFactory::CreateObject(Norvik::BREFClassId, 0, nullptr));
    } catch (...) {
        // These objects have no row in the reference table yet, so deleting the objects is all the
        // cleanup needed.
        for (const auto& [body, bref] : made)
            OM_delete_object(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(bref)));
        throw;
    }
    return made;
}

// Puts the new feature on its bodies: a body's first feature creates the
// body's reference and owns the references of its faces.
std::vector<tag_t> reference_bodies(tag_t feature, const std::vector<tag_t>& bodies) {
    // Comes before any table change because create_feature handles a throw by deleting just the
    // feature and its parameters. Rows written before a throw would go on naming a deleted
    // feature.
    const std::map<tag_t, tag_t> made = new_body_references(bodies);
    std::vector<tag_t> brefs;
    for (tag_t body : bodies) {
        // Looked up afresh on each turn, because an earlier turn may have put the row for the same
        // body. When the lookup still finds nothing, new_body_references found nothing either, so
        // made.at below has an entry.
        tag_t bref = bref_of_body(body);
        if (bref == NULL_TAG) {
            bref = made.at(body);
            state().brefs.put(bref, BodyRef{bref, body, {}}, "body reference created");
            // Runs only when the body's reference is new. If feature F creates a body with six
            // faces, six rows name F, and a feature G put on the same body later adds none.
            if (const auto* e = hx::entity::find(body))
                for (tag_t face : e->faces) {
                    tag_t fref = hx::model::new_tag();
                    state().frefs.put(fref, FaceRef{fref, face, feature}, "face reference created");
                }
        }
        state().brefs.change(bref, [&](BodyRef& b) { b.features.push_back(feature); }, "feature on body");
        brefs.push_back(bref);
    }
    return brefs;
}

}  // namespace

tag_t body_reference_of(tag_t body) { return bref_of_body(body); }

// The object manager judges the pointer before anything reads the object, so a null or deleted
// record, or an object of another class, gives null. The const_cast lets callers holding a const
// pointer share this check with callers that go on to change the record.
Norvik::FEATURE_RECORD* live(const Norvik::FEATURE_RECORD* frec) {
    if (frec == nullptr || !OM_check_ptr_class(frec, Norvik::FEATURE_RECORDClassId)) return nullptr;
    return const_cast<Norvik::FEATURE_RECORD*>(frec);
}

// Goes from pointer to tag and back: the tag is returned only if it leads to this same object, so
// it can be stored and resolved later in place of the pointer.
tag_t live_tag(const Norvik::FEATURE_RECORD* frec) {
    const Norvik::FEATURE_RECORD* f = live(frec);
    return f != nullptr && record(f->Tag()) == f ? f->Tag() : NULL_TAG;
}

Norvik::FEATURE_RECORD* record(tag_t feature) {
    if (!OM_check_tag_class(feature, Norvik::FEATURE_RECORDClassId)) return nullptr;
    // The untyped pointer is taken as an Object first and then cast down. A direct cast from void*
    // would skip the adjustment needed if the base did not lie at the start of the record.
    return static_cast<Norvik::FEATURE_RECORD*>(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(feature)));
}

// The stored name alone, without the time stamp and without regard to a name the user gave;
// displayed_name takes care of those.
std::string name_of(const Norvik::FEATURE_RECORD* frec) {
    const Norvik::FEATURE_RECORD* f = live(frec);
    return f ? RecordAccess::name(*f) : std::string();
}

tag_t part_of(const Norvik::FEATURE_RECORD* frec) {
    const Norvik::FEATURE_RECORD* f = live(frec);
    return f ? RecordAccess::part(*f) : NULL_TAG;
}

// Follows the order of the feature's references, so the first entry is the body that
// FREC_ask_top_target_of_frec uses. The body tags are not checked against the entities: a deleted
// body can still be listed, and a reference without a body contributes NULL_TAG.
std::vector<tag_t> bodies_of(tag_t feature) {
    std::vector<tag_t> bodies;
    const Norvik::FEATURE_RECORD* f = record(feature);
    if (f == nullptr) return bodies;
    for (tag_t bref : RecordAccess::brefs(*f))
        if (const BodyRef* b = state().brefs.find(bref)) bodies.push_back(b->body);
    return bodies;
}

// Replaces the feature's reference list by applying the difference on both sides. Going from {A,
// B} to {B, C}, the feature leaves A, keeps its place on B and joins C. The feature and all the
// references are checked first, so a false return has changed nothing.
bool set_body_references(tag_t feature, const std::vector<tag_t>& brefs) {
    Norvik::FEATURE_RECORD* f = record(feature);
    if (f == nullptr) return false;
    for (tag_t bref : brefs)
        if (state().brefs.find(bref) == nullptr) return false;
    // A copy, because both loops compare against the old list and the record's own list is
    // replaced only at the end.
    const std::vector<tag_t> before = RecordAccess::brefs(*f);
    auto lives_on = [](const std::vector<tag_t>& list, tag_t bref) {
        return std::find(list.begin(), list.end(), bref) != list.end();
    };
    for (tag_t bref : before)
        if (!lives_on(brefs, bref))
            state().brefs.change(bref, [feature](BodyRef& b) {
                b.features.erase(std::remove(b.features.begin(), b.features.end(), feature), b.features.end());
            }, "feature off body");
    const int stamp = RecordAccess::time_stamp(*f);
    for (tag_t bref : brefs)
        if (!lives_on(before, bref))
            state().brefs.change(bref, [feature, stamp](BodyRef& b) {
                // A reference that appears twice in `brefs` gets here twice; the second time the
                // feature is already on it and must not be added again.
                if (std::find(b.features.begin(), b.features.end(), feature) != b.features.end()) return;
                // Inserting before the first feature with a greater time stamp keeps the list
                // oldest first: stamp 5 going into 3, 4, 8 lands between 4 and 8. With no later
                // feature the search gives the end, and a tag that is no longer a live feature is
                // passed over.
                auto at = std::find_if(b.features.begin(), b.features.end(), [stamp](tag_t other) {
                    const Norvik::FEATURE_RECORD* o = record(other);
                    return o && RecordAccess::time_stamp(*o) > stamp;
                });
                b.features.insert(at, feature);
            }, "feature on body");
    RecordAccess::set_brefs(*f, brefs);
    return true;
}

bool is_body_reference(tag_t bref) { return state().brefs.find(bref) != nullptr; }

// Makes a reference before its body is known, with the object first because its tag is the row's
// key. A feature can be put on it at once through set_body_references, which asks only that the
// row exists.
tag_t new_body_reference() {
    const tag_t bref =
        OM_ask_object_tag(Norvik::OM::ObjectFactory::CreateObject(Norvik::BREFClassId, 0, nullptr));
    state().brefs.put(bref, BodyRef{bref, NULL_TAG, {}}, "body reference created");
    return bref;
}

// Refuses while a live feature is still on the reference. Tags of deleted features do not count,
// as features_on_bref leaves them out.
bool remove_body_reference(tag_t bref) {
    const BodyRef* b = state().brefs.find(bref);
    if (b == nullptr || !features_on_bref(bref).empty()) return false;
    return state().brefs.erase(bref, "body reference removed");
}

std::vector<tag_t> features_on_bref(tag_t bref) {
    std::vector<tag_t> live;
    if (const BodyRef* b = state().brefs.find(bref))
        for (tag_t t : b->features)
            if (record(t)) live.push_back(t);
    return live;
}

Norvik::FEATURE_PARMS* parms_of(tag_t feature) {
    const Norvik::FEATURE_RECORD* f = record(feature);
    return f ? RecordAccess::parms(*f) : nullptr;
}

// Does what can fail first: the record, its parameters and the body references are made before the
// part's order changes. An unknown part, or a class that is not a parameters class, gives NULL_TAG
// with nothing created.
tag_t create_feature(tag_t part, FeatureSpec spec) {
    const hx::part::PartRecord* p = hx::part::find_part(part);
    if (p == nullptr || !is_parms_class(spec.class_id)) return NULL_TAG;
    using Norvik::OM::ObjectFactory;
    auto* f = static_cast<Norvik::FEATURE_RECORD*>(ObjectFactory::CreateObject(Norvik::FEATURE_RECORDClassId, 0, nullptr));
    const tag_t tag = f->Tag();
    Norvik::FEATURE_PARMS* parms = nullptr;
    std::vector<tag_t> brefs;
    try {
        parms = static_cast<Norvik::FEATURE_PARMS*>(ObjectFactory::CreateObject(spec.class_id, 0, f));
        brefs = reference_bodies(tag, spec.bodies);  // changes nothing when it throws
    } catch (...) {
        // The record learns of its parameters only after this block, so its cascade_destroy could
        // not take them along; they have to be deleted separately.
        if (parms != nullptr) OM_delete_object(parms);
        OM_delete_object(f);  // nothing refers to it yet
        throw;
    }
    RecordAccess::set_name(*f, spec.name);
    RecordAccess::set_parms(*f, parms);
    RecordAccess::set_part(*f, part);
    // Read before the part change below raises the counter: when the part's next stamp is 7, this
    // feature gets 7 and the part moves on to 8.
    RecordAccess::set_time_stamp(*f, p->next_time_stamp);
    RecordAccess::set_brefs(*f, brefs);
    hx::part::change_part(part, [&](hx::part::PartRecord& rec) {
        auto at = std::find(rec.features.begin(), rec.features.end(), rec.insert_after);
        // With the order {A, B, C} and insert_after at A, a new X gives {A, X, B, C}, and moving
        // the mark to X puts the next feature behind X. A mark that is unset, missing from the
        // order or no longer a live feature means appending, and is cleared so later features are
        // appended too.
        if (rec.insert_after != NULL_TAG && at != rec.features.end() && record(rec.insert_after) != nullptr) {
            rec.features.insert(at + 1, tag);
            rec.insert_after = tag;
        } else {
            rec.features.push_back(tag);
            rec.insert_after = NULL_TAG;
        }
        rec.current_feature = tag;
        ++rec.next_time_stamp;
    }, "feature order");
    hx::journal().add_event("feature.created", {spec.name, std::to_string(RecordAccess::time_stamp(*f))});
    return tag;
}

// The model changes happen in FEATURE_RECORD::cascade_destroy, so deleting the object directly
// through the object manager has the same effect. True means that the object manager reported 0.
bool delete_feature(tag_t feature) {
    Norvik::FEATURE_RECORD* f = record(feature);
    return f && OM_delete_object(f) == 0;
}

// Switches the manual reason alone and leaves the others to set_suppress_reason's other callers.
bool set_suppressed(tag_t feature, bool suppressed) {
    if (record(feature) == nullptr) return false;
    set_suppress_reason(feature, SUP_FLAG_MANUAL, suppressed);
    return true;
}

// Common path of the construct calls. The caller passes its own HostCall so that a programmed
// answer is taken under the caller's name before any check. All bodies are checked before anything
// is made, and *feature is written only on success.
int construct(const hx::HostCall& call, ClassId class_id, const char* name, std::vector<tag_t> bodies, tag_t* feature,
              BodyRule rule) {
    if (call.programmed()) return call.result<int>();
    tag_t part = NULL_TAG;
    for (tag_t body : bodies) {
        const hx::entity::Entity* e = hx::entity::find(body);
        if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_BODY) return FREC_ERR_NO_BODY;
        if (rule == BodyRule::sheet_only && !e->sheet) return FREC_ERR_NOT_A_SHEET;
        // With several bodies the last one decides the part. An empty list leaves NULL_TAG here,
        // and the work part is used instead.
        part = e->part;
    }
    if (part == NULL_TAG) part = CONTEXT_ask_work_part();
    tag_t tag = create_feature(part, {class_id, name, std::move(bodies)});
    if (tag == NULL_TAG) return FREC_ERR_NO_FEATURE;
    if (feature) *feature = tag;
    return 0;
}

tag_t face_reference(tag_t face) { return fref_of_face(face); }

tag_t datum_face_reference(tag_t datum, tag_t feature) {
    if (hx::entity::find(datum) == nullptr || record(feature) == nullptr) return NULL_TAG;
    // A datum keeps one reference: a second call returns the first one, and the feature passed in
    // that second call is then not recorded.
    if (const tag_t known = fref_of_face(datum); known != NULL_TAG) return known;
    const tag_t fref = hx::model::new_tag();
    state().frefs.put(fref, FaceRef{fref, datum, feature}, "face reference created");
    return fref;
}

bool is_face_reference(tag_t tag) { return tag != NULL_TAG && state().frefs.find(tag) != nullptr; }

// Two kinds of tag are accepted. One without a row goes on to referenced_entity; one with a row is
// answered from the row, and gives NULL_TAG if its face has been deleted, with no further search.
tag_t face_of_reference(tag_t fref) {
    const auto* r = state().frefs.find(fref);
    if (r == nullptr) return referenced_entity(fref, ENTITY_SUBTYPE_FACE);
    return hx::entity::find(r->face) ? r->face : NULL_TAG;
}

}  // namespace hx::feature

namespace Norvik {

// Deleting a feature, through delete_feature or the object manager, takes
// it out of the model: the part's order (the previous feature becomes
// current), its bodies' references, and its parameters object. Undo of the
// deletion puts all of it back.
void FEATURE_RECORD::cascade_destroy() {
    using hx::feature::state;
    const tag_t tag = Tag();
    for (tag_t bref : hx::feature::RecordAccess::brefs(*this))
        state().brefs.change(bref, [tag](hx::feature::BodyRef& b) {
            b.features.erase(std::remove(b.features.begin(), b.features.end(), tag), b.features.end());
        }, "feature off body");
    // The part's insert_after may still name this feature afterwards; create_feature checks that
    // mark before using it.
    hx::part::change_part(part_, [tag](hx::part::PartRecord& rec) {
        rec.features.erase(std::remove(rec.features.begin(), rec.features.end(), tag), rec.features.end());
        // Read after the erase, so the last feature left becomes current: in {A, B, C}, deleting a
        // current C makes B current, and deleting a current B makes C current. If another feature
        // is current, it stays so.
        if (rec.current_feature == tag) rec.current_feature = rec.features.empty() ? NULL_TAG : rec.features.back();
    }, "feature order");
    // The parameters are an object of their own and may already be gone, so the pointer is checked
    // before the delete.
    if (OM_valid_pointer(parms_)) OM_delete_object(parms_);
    hx::journal().add_event("feature.deleted", hx::feature::RecordAccess::name(*this));
    // The base class's step comes last, after the code above has finished reading this record's
    // fields.
    MethodicObject::cascade_destroy();
}

}  // namespace Norvik

using hx::feature::RecordAccess;
using hx::feature::state;

namespace {
// The queries below resolve their record through this, which is why a null or deleted feature
// gives an empty answer or FREC_ERR_NO_FEATURE instead of a read through a stale pointer.
const Norvik::FEATURE_RECORD* find(FEATURE_RECORD_p_t frec) { return hx::feature::live(frec); }
}  // namespace

Norvik::FEATURE_PARMS* FREC_ask_parms_of_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return nullptr;  // a programmed answer or fault: no parameters
    const auto* f = find(frec);
    return f ? RecordAccess::parms(*f) : nullptr;
}

Norvik::FEATURE_PARMS* FREC_ask_parms(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return nullptr;  // a programmed answer or fault: no parameters
    const auto* f = find(frec);
    return f ? RecordAccess::parms(*f) : nullptr;
}

// Answers 0 when there is no live feature, so the caller cannot tell that case from a stored stamp
// of 0.
int FREC_ask_time_stamp(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    const auto* f = find(frec);
    return f ? RecordAccess::time_stamp(*f) : 0;
}

tag_t FREC_ask_feature_tag(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    const auto* f = find(frec);
    return f ? f->Tag() : NULL_TAG;
}

namespace {
// "Name(time stamp)": what a feature is called until it is given a name.
std::string default_name(const Norvik::FEATURE_RECORD& f) {
    // A feature stored as "Reverse Normal" with time stamp 7 becomes "Reverse Normal(7)".
    return RecordAccess::name(f) + "(" + std::to_string(RecordAccess::time_stamp(f)) + ")";
}

// The name shown for the feature: its own (user) name, else its default name.
std::string displayed_name(const Norvik::FEATURE_RECORD& f) {
    // An empty user name counts as none, so clearing the name brings the default one back.
    const char* own = Norvik::OM::UserObjectName::Get(f.Tag());
    return own && *own ? std::string(own) : default_name(f);
}
}  // namespace

char* FREC_ask_displayed_name(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    const auto* f = find(frec);
    if (f == nullptr) return nullptr;
    return SM_string_copy(displayed_name(*f).c_str());
}

char* FREC_ask_default_name(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    const auto* f = find(frec);
    if (f == nullptr) return nullptr;
    return SM_string_copy(default_name(*f).c_str());
}

// Compares with the displayed name, not the stored one: for an unnamed "Reverse Normal" with stamp
// 7, passing "Reverse Normal(7)" gives false and passing "Reverse Normal" gives true. A null name
// counts as empty, and a feature that is not live gives false.
logical FREC_name_changed(FEATURE_RECORD_p_t frec, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, name);
    if (call.programmed()) return call.result<logical>();
    const auto* f = find(frec);
    return f != nullptr && displayed_name(*f) != (name ? name : "");
}

logical FREC_is_suppressed(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const auto* f = find(frec);
    return f && RecordAccess::suppressed(*f);
}

int FREC_ask_brefs(FEATURE_RECORD_p_t frec, int* count, tag_t** brefs) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, brefs);
    if (call.programmed()) return call.result<int>();
    const auto* f = find(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    hx::feature::allocated_list(RecordAccess::brefs(*f), count, brefs);
    return 0;
}

// Returns the live features in the part's order; the count leaves out tags that no longer lead to
// a record.
int FREC_ask_frecs_of_part(tag_t part, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, count, frecs);
    if (call.programmed()) return call.result<int>();
    const auto* p = hx::part::find_part(part);
    if (p == nullptr) return PART_ERR_NO_PART;
    hx::feature::allocated_list(hx::feature::records_of(p->features), count, frecs);
    return 0;
}

// Resolved through record(), so a part without a current feature, or one whose current tag has
// gone stale, gives null.
FEATURE_RECORD_p_t CM_part_get_current_feature(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    const auto* p = hx::part::find_part(part);
    return p ? hx::feature::record(p->current_feature) : nullptr;
}

int FREC_make_current_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    const auto* f = find(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    tag_t tag = f->Tag();
    hx::part::change_part(RecordAccess::part(*f), [tag](hx::part::PartRecord& p) {
        p.current_feature = tag;
        // Drops any pending insert position, so the next feature create_feature makes goes to the
        // end of the order and not behind an earlier mark.
        p.insert_after = NULL_TAG;
    }, "current feature");
    return 0;
}

FEATURE_RECORD_p_t FREC_ask_frec_of_tag(tag_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    return hx::feature::record(feature);
}

// The out-value is cleared before the programmed return. Only the feature's first reference is
// followed, through top_of_bref; a feature without references still answers 0 and leaves NULL_TAG,
// so callers must check the tag as well as the code.
int BREF_ask_curr_top_bref_of_frec(FEATURE_RECORD_p_t frec, const void* context, tag_t* bref) {
    if (bref) *bref = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), frec, context, bref);
    if (call.programmed()) return call.result<int>();
    const auto* f = find(frec);
    if (f == nullptr) return 1;
    auto brefs = RecordAccess::brefs(*f);
    if (bref && !brefs.empty()) *bref = hx::feature::top_of_bref(brefs.front());
    return 0;
}

tag_t BREF_ask_bref_of_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    const auto* f = find(frec);
    if (f == nullptr) return NULL_TAG;
    auto brefs = RecordAccess::brefs(*f);
    return brefs.empty() ? NULL_TAG : brefs.front();
}

// The body tag is matched as given, whereas the face queries below pass their tag through qxlook
// first.
tag_t BREF_ask_bref_of_eidbody(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::bref_of_body(body);
}

tag_t BREF_ask_qjeid_of_bref(tag_t bref) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref);
    if (call.programmed()) return call.result<tag_t>();
    const auto* b = state().brefs.find(bref);
    // A deleted body leaves its reference without an entity.
    if (b == nullptr) return hx::feature::referenced_entity(bref, ENTITY_SUBTYPE_BODY);
    return hx::entity::find(b->body) ? b->body : NULL_TAG;
}

// Knows only the references in the table: a tag without a row gives NULL_TAG, where
// BREF_ask_qjeid_of_bref goes on to referenced_entity.
tag_t BREF_ask_qjeid_of_bref_tol(tag_t bref) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref);
    if (call.programmed()) return call.result<tag_t>();
    const auto* b = state().brefs.find(bref);
    return b && hx::entity::find(b->body) ? b->body : NULL_TAG;
}

namespace {
// Shared by the two queries below, which give the same list. Each opens its own HostCall, so
// either can be programmed without the other. An unknown reference leaves the out-values
// untouched.
int answer_frecs_of_bref(tag_t bref, int* count, FEATURE_RECORD_p_t** frecs) {
    const auto* b = state().brefs.find(bref);
    if (b == nullptr) return FREC_ERR_NO_BODY;
    hx::feature::allocated_list(hx::feature::records_of(b->features), count, frecs);
    return 0;
}
}  // namespace

int BREF_ask_frecs_of_bref(tag_t bref, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref, count, frecs);
    if (call.programmed()) return call.result<int>();
    return answer_frecs_of_bref(bref, count, frecs);
}

int BREF_ask_all_frecs_of_bref(tag_t bref, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref, count, frecs);
    if (call.programmed()) return call.result<int>();
    return answer_frecs_of_bref(bref, count, frecs);
}

// The rows hold host faces, so the tag is translated by qxlook before the lookup; a face without a
// reference gives NULL_TAG and none is created.
tag_t FREF_ask_fref_of_face(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::fref_of_face(qxlook(face));
}

tag_t FREF_find_fref_of_face(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::fref_of_face(qxlook(face));
}

tag_t CMP_ask_fref_of_face(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::fref_of_face(qxlook(face));
}

logical FREF_is_surface_modified(tag_t fref) { return hx::recorded<logical>(HX_CALL_SITE(__func__), fref); }

// A suppressed feature has no target, even though it keeps its body references. Otherwise the
// first body decides, and the answer is that body's tag from ES_solid_ask_keldon_tag, not its host
// tag.
tag_t FREC_ask_top_target_of_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    const auto* f = find(frec);
    if (f == nullptr || RecordAccess::suppressed(*f)) return NULL_TAG;
    const std::vector<tag_t> bodies = hx::feature::bodies_of(f->Tag());
    return bodies.empty() ? NULL_TAG : ES_solid_ask_keldon_tag(bodies.front());
}

// Answers from the table alone; FREF_ask_qj_eid_of_fref also resolves tags without a row, through
// face_of_reference.
tag_t FREF_ask_face_of_fref(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<tag_t>();
    const auto* r = state().frefs.find(fref);
    return r && hx::entity::find(r->face) ? r->face : NULL_TAG;
}

tag_t FREF_ask_qj_eid_of_fref(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::face_of_reference(fref);
}

// A face reference stays in the table when its feature is deleted, so the stored tag is resolved
// again here and gives null for a deleted feature.
FEATURE_RECORD_p_t FREF_ask_frec_of_fref(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    const auto* r = state().frefs.find(fref);
    return r ? hx::feature::record(r->feature) : nullptr;
}

int FLIPNORMAL_construct(tag_t sheet, tag_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), sheet, feature);
    return hx::feature::construct(call, Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {sheet}, feature,
                                  hx::feature::BodyRule::sheet_only);
}

// Looks for reverse-normal features among the live ones on the sheet. No feature is passed in to
// leave out, so a caller's own counts too. A sheet without a body reference gives false, and the
// return is still 0.
int FLIPNORMAL_ask_other_features(tag_t sheet, logical* has_others) {
    hx::HostCall call(HX_CALL_SITE(__func__), sheet, has_others);
    if (call.programmed()) return call.result<int>();
    bool found = false;
    if (const auto* b = state().brefs.find(hx::feature::bref_of_body(sheet)))
        for (tag_t t : b->features)
            if (const auto* f = hx::feature::record(t))
                found = found || OM_check_ptr_class(RecordAccess::parms(*f), Norvik::FLIPNORMAL_feature_parmsClassId);
    if (has_others) *has_others = found;
    return 0;
}

int FREC_ask_legacy_name_preference(int* legacy) { return hx::recorded<int>(HX_CALL_SITE(__func__), legacy); }
