// Ordered object sets: membership is the set's persistent attribute
// "members", written with undo logging like any other attribute.
#include "hxcore/om_set.h"
#include "hxcore/om_auto_set.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/om_member_index.h"
#include "hxcore/om_registry.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "hxundo/undo_log.h"

namespace Norvik::OM {

namespace {
ClassId set_cell = 0;
ClassId autoset_cell = 0;
AttributeId members_att = {0, -1, -1};
const char* const object_class_name = "Norvik::OM::Object";

// The comparison callbacks of the B2-tree sets; the set object itself is a
// plain set whose member order the callbacks keep. An entry goes when a set
// is created at the same address (the old set's memory is gone by then).
struct B2TreeOrder {
    OM_b2tree_key_compare_t key_compare;
    OM_b2tree_object_compare_t object_compare;
};
std::unordered_map<const Set*, B2TreeOrder>& b2tree_orders() {
    static std::unordered_map<const Set*, B2TreeOrder> orders;
    return orders;
}
const hx::StateRegistrar reset_b2tree_orders{"b2tree sets", [] { b2tree_orders().clear(); }};

const B2TreeOrder* order_of(const Set* set) {
    auto it = b2tree_orders().find(set);
    return it == b2tree_orders().end() ? nullptr : &it->second;
}

// The members of each set as a hash (om_member_index.h). Sets are listed
// here when made, so that a deleted member leaves its sets without a walk
// over every object.
using MemberIndex = hx::om::MemberIndex<const Object*>;
struct SetIndexes {
    std::unordered_map<const Set*, MemberIndex> by_set;
    // The listed sets that are not deleted: a deleted member leaves these
    // only, so that a deletion costs the sets alive, not every set made.
    std::unordered_set<const void*> alive;
};
SetIndexes& set_indexes() {
    static SetIndexes indexes;
    return indexes;
}
const hx::StateRegistrar reset_set_indexes{"set indexes", [] { set_indexes() = SetIndexes{}; }};

// Members follow the Object part directly, so their offset is known without offsetof.
const ClassAttributeStruct members_descriptor = {
    &set_cell, &members_att, "members", nullptr, nullptr, &object_class_name, {nullptr, nullptr, nullptr},
    {0, -1, -1}, 0x80000000, 0, static_cast<std::int32_t>(sizeof(Object)), OM_ATT_VARIABLE, OM_TYPE_REFERENCE,
    OM_ARRAY_VARIABLE, 0, 0, 1, {}};
}  // namespace

struct SetAccess {
    static_assert(sizeof(Set) == sizeof(Object) + sizeof(VariableArray));
    static Object* build_set(void* memory, int memoryType, void* context) {
        return memory ? listed(new (memory) Set(memoryType, context)) : nullptr;
    }
    static Object* build_autoset(void* memory, int memoryType, void* context) {
        return memory ? listed(new (memory) AutoSet(memoryType, context)) : nullptr;
    }
    // A new set starts a new index (another set may have had its address).
    static Set* listed(Set* set) {
        set_indexes().by_set.insert_or_assign(set, MemberIndex{});
        set_indexes().alive.insert(set);
        return set;
    }
    static std::uint64_t set_size(void*) { return sizeof(Set); }
    static std::uint64_t autoset_size(void*) { return sizeof(AutoSet); }

    // Replaces the members, logged for undo.
    static void assign(Set* set, const std::vector<Object*>& members) {
        auto record = hx::om::find_object(set);
        hx::om::log_member(record, members_descriptor, "set members");
        hx::om::assign_variable(set->members_, members.data(), members.size(), sizeof(Object*), false);
    }

    static void append(Set* set, Object* member) {
        hx::om::append_member<const Object*>(hx::om::find_object(set), set_indexes().by_set[set], member,
                                             "set members", members_of);
    }
    static VariableArray& members_of(Object* set) { return static_cast<Set*>(set)->members_; }

    static MemberIndex& index_of(const Set* set) {
        return hx::om::refreshed(set_indexes().by_set[set], set->members_);
    }
};

Set::Set(int memoryType, void* context) : Object(memoryType, context), members_{} {}
AutoSet::AutoSet(int memoryType, void* context) : Set(memoryType, context) {}

Set* Set::create() {
    auto* set = static_cast<Set*>(ObjectFactory::CreateObject(SetClassId, 1, nullptr));
    b2tree_orders().erase(set);
    return set;
}
AutoSet* AutoSet::create() {
    auto* set = static_cast<AutoSet*>(ObjectFactory::CreateObject(AutoSetClassId, 1, nullptr));
    b2tree_orders().erase(set);
    return set;
}

AutoSet::Scope::~Scope() {
    if (set_) OM_delete_object(set_);
}

int Set::add(Object* member) {
    if (!OM_valid_pointer(this) || !OM_valid_pointer(member)) return OM_ERR_INVALID_OBJECT;
    if (contains(member)) return 0;
    if (const B2TreeOrder* order = order_of(this)) {
        std::vector<Object*> members(begin(), end());
        auto place = members.begin();
        while (place != members.end()) {
            const int c = order->object_compare(member, *place);
            if (c == 0) return OM_ERR_DUPLICATE_MEMBER;
            if (c < 0) break;
            ++place;
        }
        members.insert(place, member);
        SetAccess::assign(this, members);
        return 0;
    }
    SetAccess::append(this, member);
    return 0;
}

int Set::remove(Object* member) {
    if (!OM_valid_pointer(this) || !contains(member)) return OM_ERR_INVALID_OBJECT;
    std::vector<Object*> members(begin(), end());
    std::erase(members, member);
    SetAccess::assign(this, members);
    return 0;
}

bool Set::contains(const Object* member) const {
    return member != nullptr && members_.elements != nullptr && SetAccess::index_of(this).members.count(member) != 0;
}

Object* Set::at(int index) const { return index >= 0 && index < count() ? begin()[index] : nullptr; }

}  // namespace Norvik::OM

namespace hx::om {

void register_set_classes() {
    using namespace Norvik::OM;
    ClassSpec set;
    set.name = "Norvik::OM::Set";
    set.aliases = {"Set"};
    set.id_cell = &set_cell;
    set.code = SetClassId;
    set.attributes = {&members_descriptor};
    set.parent = "Norvik::OM::Object";
    set.schema = "Norvik::OM";
    set.construct = &SetAccess::build_set;
    set.size = &SetAccess::set_size;
    set.fixed_id = SetClassId;
    register_class(std::move(set));
    ClassSpec autoset;
    autoset.name = "Norvik::OM::AutoSet";
    autoset.aliases = {"AutoSet"};
    autoset.id_cell = &autoset_cell;
    autoset.code = AutoSetClassId;
    autoset.parent = "Norvik::OM::Set";
    autoset.schema = "Norvik::OM";
    autoset.construct = &SetAccess::build_autoset;
    autoset.size = &SetAccess::autoset_size;
    autoset.fixed_id = AutoSetClassId;
    register_class(std::move(autoset));
    register_tag_set_classes();
}

namespace {
// A set of objects: the tag sets, though sets too, hold tags and have a
// listing of their own.
bool is_object_set(const ObjectRecord& record) {
    return is_subclass(record.cls, Norvik::OM::SetClassId) && !is_subclass(record.cls, Norvik::OM::TagSetClassId);
}
}  // namespace

void set_listed_again(const Norvik::OM::Object* object) {
    auto record = find_object(object);
    if (record == nullptr) return;
    if (is_subclass(record->cls, Norvik::OM::TagSetClassId))
        tag_set_listed_again(object);
    else if (is_object_set(*record))
        Norvik::OM::set_indexes().alive.insert(object);
}

void remove_from_all_sets(Norvik::OM::Object* object) {
    // Every set made is listed; the listing outlives a deleted set, which
    // undo may bring back, and an address now used by another object. A set
    // being deleted keeps its members: undo brings it back before any of
    // them can have gone.
    auto& alive = Norvik::OM::set_indexes().alive;
    alive.erase(object);
    tag_set_deleted(object);
    std::vector<Norvik::OM::Set*> holding;
    for (auto it = alive.begin(); it != alive.end();) {
        // An address taken back by undo, or now another object's, leaves the
        // list: a set made there later joins it again.
        auto record = find_object(*it);
        if (record == nullptr || !is_object_set(*record)) {
            it = alive.erase(it);
            continue;
        }
        ++it;
        auto* set = static_cast<Norvik::OM::Set*>(record->object);
        if (record->state == ObjectRecord::State::live && set->contains(object)) holding.push_back(set);
    }
    for (Norvik::OM::Set* set : holding) set->remove(object);
    remove_from_all_tag_sets(OM_ask_object_tag(object));
}

}  // namespace hx::om

OM_auto_set_s* OM_create_auto_set() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return Norvik::OM::AutoSet::create();
}

Norvik::OM::Set* OM_create_set() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return Norvik::OM::Set::create();
}

int OM_insert_into_set(Norvik::OM::Set* set, Norvik::OM::Object* member) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(set), member);
    if (call.programmed()) return call.result<int>();
    return OM_valid_pointer(set) ? set->add(member) : OM_ERR_INVALID_OBJECT;
}

int OM_remove_from_set(Norvik::OM::Set* set, Norvik::OM::Object* member) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(set), member);
    if (call.programmed()) return call.result<int>();
    return OM_valid_pointer(set) ? set->remove(member) : OM_ERR_INVALID_OBJECT;
}

logical OM_is_member_of_set(Norvik::OM::Set* set, Norvik::OM::Object* member) {
    return OM_valid_pointer(set) && set->contains(member);
}

namespace {
Norvik::OM::TagSet* as_tag_set(Norvik::OM::Set* set) {
    return OM_check_ptr_class(set, Norvik::OM::TagSetClassId) ? static_cast<Norvik::OM::TagSet*>(set) : nullptr;
}
}  // namespace

// A failure answers -1: as for an invalid set.
const hx::AnswersOnFailure OM_sizeof_set_on_failure{"OM_sizeof_set", -1};

int OM_sizeof_set(Norvik::OM::Set* set) {
    if (auto* tags = as_tag_set(set)) return tags->tag_count();
    return OM_valid_pointer(set) ? set->count() : -1;
}

int OM_flatten_set(Norvik::OM::Set* set, int* count, Norvik::OM::Object*** members) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(set), count, members);
    if (call.programmed()) return call.result<int>();
    if (!OM_check_ptr_class(set, Norvik::OM::SetClassId) || count == nullptr || members == nullptr)
        return OM_ERR_INVALID_OBJECT;
    const std::vector<Norvik::OM::Object*> all(set->begin(), set->end());
    *count = hx::copy_to_block(all, members);
    // No block for the members is no memory, never an empty set.
    if (*count != static_cast<int>(all.size())) return OM_ERR_NO_MEMORY;
    return 0;
}

int OM_for_all_in_set(Norvik::OM::Set* set, OM_set_member_cb_t callback, void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(set), callback, data);
    if (call.programmed()) return call.result<int>();
    if (!OM_check_ptr_class(set, Norvik::OM::SetClassId) || callback == nullptr) return OM_ERR_INVALID_OBJECT;
    // The callback may change the set (even delete it): walk a copy and
    // skip members that left meanwhile.
    if (auto* tags = as_tag_set(set)) {
        const std::vector<tag_t> members(tags->tags(), tags->tags() + tags->tag_count());
        for (tag_t member : members) {
            if (!OM_is_member_of_tag_set(set, member)) continue;
            auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(member));
            if (object != nullptr && callback(object, data)) break;
        }
        return 0;
    }
    const std::vector<Norvik::OM::Object*> members(set->begin(), set->end());
    for (Norvik::OM::Object* member : members)
        if (OM_is_member_of_set(set, member) && callback(member, data)) break;
    return 0;
}

int OM_delete_all_from_set(Norvik::OM::Set* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(set));
    if (call.programmed()) return call.result<int>();
    if (!OM_check_ptr_class(set, Norvik::OM::SetClassId)) return OM_ERR_INVALID_OBJECT;
    if (auto* tags = as_tag_set(set)) tags->clear();
    if (set->count() > 0) Norvik::OM::SetAccess::assign(set, {});
    return 0;
}

Norvik::OM::Set* OM_create_b2tree_set(OM_b2tree_key_compare_t key_compare, OM_b2tree_object_compare_t object_compare) {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (key_compare == nullptr || object_compare == nullptr) {
        ERROR_internal("om_set", __LINE__, "A B2-tree set needs both comparison callbacks.");
        return nullptr;
    }
    Norvik::OM::Set* set = Norvik::OM::Set::create();
    Norvik::OM::b2tree_orders()[set] = {key_compare, object_compare};
    return set;
}

Norvik::OM::Object* OM_find_in_b2tree_set(Norvik::OM::Set* set, const void* key) {
    if (!OM_valid_pointer(set)) return nullptr;
    const auto* order = Norvik::OM::order_of(set);
    if (order == nullptr) return nullptr;
    for (Norvik::OM::Object* member : *set)
        if (order->key_compare(key, member) == 0) return member;
    return nullptr;
}
