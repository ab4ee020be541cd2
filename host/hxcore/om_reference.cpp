// References between persistent objects of the stand-in host.
#include "hxcore/om_reference.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hxcore/object_class.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxcore/om_registry.h"
#include "hxfeature/frec.h"
#include "hxmodelcore/exp_refs.h"
#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// One row per reference made. Nothing keeps rows unique, so the same pair added twice gives two
// rows.
struct Reference {
    tag_t referencing = NULL_TAG;
    tag_t referenced = NULL_TAG;
};

// A function-local static is built on first use, so the table exists whenever another file's
// static initialiser or the reset below reaches it.
hx::model::LoggedTable<Reference>& table() {
    static hx::model::LoggedTable<Reference> t;
    return t;
}

const hx::StateRegistrar reset_references{"references", [] { table().clear(); }};

// Scans the whole table, so the cost grows with all references, not just those to `object`.
// ObjectClassId skips the class test. Repeated rows stay repeated, while an expression user is
// added only if its tag is not there yet: rows A, A and users A, B give A, A, B.
std::vector<tag_t> referencing_of(tag_t object, Norvik::OM::ClassId cls) {
    std::vector<tag_t> referencing;
    for (const auto& [key, r] : table().rows())
        if (r.referenced == object && (cls == Norvik::OM::ObjectClassId ||
                                       hx::object_class::is_a(hx::object_class::of(r.referencing), cls)))
            referencing.push_back(r.referencing);
    // An expression is referred to by what uses it, as the reference search
    // finds it: expressions, features, sketches, mating constraints.
    if (cls == Norvik::OM::ObjectClassId)
        for (tag_t user : hx::exp_refs::users(object))
            if (std::find(referencing.begin(), referencing.end(), user) == referencing.end()) referencing.push_back(user);
    return referencing;
}

}  // namespace

int OM_ask_referencing_top_objects(tag_t object, Norvik::OM::ClassId cls, int* count, tag_t** referencing) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, cls, count, referencing);
    if (call.programmed()) return call.result<int>();
    // Tested after the programmed answer, so a programmed call returns its result even when an
    // output is null.
    if (count == nullptr || referencing == nullptr) return OM_ERR_INVALID_OBJECT;
    *count = hx::copy_to_block(referencing_of(object, cls), referencing);
    return 0;
}

// Runs the same search as the listing call, so the two agree on the count, repeats included.
int OM_count_referencing_top_objects(tag_t object, Norvik::OM::ClassId cls) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, cls);
    if (call.programmed()) return call.result<int>();
    return static_cast<int>(referencing_of(object, cls).size());
}

int OM_for_all_referencing_top_objects(tag_t object, int class_id, OM_reference_cb_t callback, void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, class_id);
    if (call.programmed()) return call.result<int>();
    // The walk runs over a finished copy of the tags, so a callback that adds references neither
    // disturbs the loop nor sees the new ones.
    for (tag_t tag : referencing_of(object, static_cast<Norvik::OM::ClassId>(class_id))) {
        void* pointer = hx::feature::record(tag);
        // The callback takes a record pointer, not a tag. Tags without a feature record are passed
        // over, so there can be fewer callbacks than OM_count_referencing_top_objects reports.
        if (pointer == nullptr) continue;
        if (int stop = callback(pointer, data)) return stop;
    }
    return 0;
}

namespace {

// Tests one reference attribute of one object by pointer identity, in three layouts: a single
// pointer, a variable array, or a fixed array stored in the member itself.
bool holds_pointer(const hx::om::ObjectRecord& record, const ClassAttributeStruct& d, const void* object) {
    const unsigned char* member = hx::om::member_address(record, d);
    if (d.arrayLength == 0) return *reinterpret_cast<void* const*>(member) == object;
    const void* const* elements = nullptr;
    std::size_t length = 0;
    if (hx::om::is_variable(d)) {
        // The member holds only a length and a pointer to the elements, so the count comes from
        // the object and not from the descriptor.
        const auto& array = *reinterpret_cast<const Norvik::OM::VariableArray*>(member);
        elements = static_cast<const void* const*>(array.elements);
        length = static_cast<std::size_t>(array.length);
    } else {
        // A fixed array lies inline: with arrayLength 3, the three pointers starting at `member`
        // are compared, unset ones included.
        elements = reinterpret_cast<const void* const*>(member);
        length = d.arrayLength;
    }
    for (std::size_t i = 0; i < length; ++i)
        if (elements[i] == object) return true;
    return false;
}

// The expressions whose formulas use the expression behind a handle.
std::vector<void*> expression_users(const void* object) {
    std::vector<void*> users;
    // The search works on tags, so the handle is turned into a tag here and each user's tag back
    // into a handle below. Users without a handle are dropped.
    const tag_t exp = EXP_ask_exp_of_object(static_cast<const Norvik::EXP_expression*>(object));
    if (exp == NULL_TAG) return users;
    int count = 0;
    tag_t* refs = nullptr;
    if (EXP_ask_refs_of_exp(exp, &count, &refs) != 0) return users;
    for (int i = 0; i < count; ++i)
        if (Norvik::EXP_expression* user = EXP_ask_object_of_exp(refs[i])) users.push_back(user);
    SM_free(refs);
    return users;
}

}  // namespace

int OM_ask_referencing_objects(const void* object, int* count, void*** referencing) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, count, referencing);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || referencing == nullptr) return OM_ERR_INVALID_OBJECT;
    std::vector<void*> found;
    // A null object gets an empty result and 0. Searching for it would match every reference
    // attribute that is unset.
    if (object != nullptr) {
        // Every live object is looked at: the reference attributes of each
        // class are listed once per call, not once per object. Objects of
        // one class mostly follow each other, so the class looked up last is
        // tried first, without a search of the table per object.
        std::unordered_map<hx::om::ClassId, std::vector<const ClassAttributeStruct*>> references_of_class;
        hx::om::ClassId last_class = 0;
        // Null until the first object has been seen, which forces a lookup then whatever value
        // `last_class` starts with.
        const std::vector<const ClassAttributeStruct*>* last_references = nullptr;
        hx::om::for_each_live_object([&](const hx::om::ObjectRecord& record) {
            if (last_references == nullptr || record.cls != last_class) {
                auto [it, fresh] = references_of_class.try_emplace(record.cls);
                if (fresh)
                    for (const ClassAttributeStruct* d : hx::om::all_attributes(record.cls))
                        if (d->type == Norvik::OM::OM_TYPE_REFERENCE) it->second.push_back(d);
                last_class = record.cls;
                // The pointer outlives later insertions, because an unordered_map does not move
                // its elements when it rehashes.
                last_references = &it->second;
            }
            for (const ClassAttributeStruct* d : *last_references)
                if (holds_pointer(record, *d, object)) {
                    // Leaving at the first match lists an object once, even when several of its
                    // attributes hold the pointer.
                    found.push_back(record.object);
                    break;
                }
        });
        // An object of the object manager is no expression handle.
        if (hx::om::find_object(object) == nullptr) {
            auto users = expression_users(object);
            found.insert(found.end(), users.begin(), users.end());
        }
    }
    *count = hx::copy_to_block(found, referencing);
    return 0;
}

namespace hx::references {
// The new tag is only the key of the row; it keeps repeated pairs apart and is neither of the two
// objects.
void add(tag_t referencing, tag_t referenced) {
    table().put(hx::model::new_tag(), Reference{referencing, referenced}, "reference added");
}
}  // namespace hx::references
