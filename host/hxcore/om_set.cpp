// Ordered object sets: membership is the set's persistent attribute
// "members", written with undo logging like any other attribute.
#include "hxcore/om_set.h"

#include <algorithm>
#include <vector>

#include "hxcore/om_registry.h"

namespace Norvik::OM {

namespace {
ClassId set_cell = 0;
ClassId autoset_cell = 0;
AttributeId members_att = {0, -1, -1};
const char* const object_class_name = "Norvik::OM::Object";

// Members follow the Object part directly, so their offset is known without offsetof.
const ClassAttributeStruct members_descriptor = {
    &set_cell, &members_att, "members", nullptr, nullptr, &object_class_name, {nullptr, nullptr, nullptr},
    {0, -1, -1}, 0x80000000, 0, static_cast<std::int32_t>(sizeof(Object)), OM_ATT_VARIABLE, OM_TYPE_REFERENCE,
    OM_ARRAY_VARIABLE, 0, 0, 1, {}};
}  // namespace

struct SetAccess {
    static_assert(sizeof(Set) == sizeof(Object) + sizeof(VariableArray));
    static Object* build_set(void* memory, int memoryType, void* context) {
        return memory ? new (memory) Set(memoryType, context) : nullptr;
    }
    static Object* build_autoset(void* memory, int memoryType, void* context) {
        return memory ? new (memory) AutoSet(memoryType, context) : nullptr;
    }
    static std::uint64_t set_size(void*) { return sizeof(Set); }
    static std::uint64_t autoset_size(void*) { return sizeof(AutoSet); }

    // Replaces the members, logged for undo.
    static void assign(Set* set, const std::vector<Object*>& members) {
        auto record = hx::om::find_object(set);
        hx::om::log_member(record, members_descriptor, "set members");
        hx::om::assign_variable(set->members_, members.data(), members.size(), sizeof(Object*), false);
    }
};

Set::Set(int memoryType, void* context) : Object(memoryType, context), members_{} {}
AutoSet::AutoSet(int memoryType, void* context) : Set(memoryType, context) {}

Set* Set::create() { return static_cast<Set*>(ObjectFactory::CreateObject(SetClassId, 1, nullptr)); }
AutoSet* AutoSet::create() { return static_cast<AutoSet*>(ObjectFactory::CreateObject(AutoSetClassId, 1, nullptr)); }

AutoSet::Scope::~Scope() {
    if (set_) OM_delete_object(set_);
}

int Set::add(Object* member) {
    if (!OM_valid_pointer(this) || !OM_valid_pointer(member)) return OM_ERR_INVALID_OBJECT;
    if (contains(member)) return 0;
    std::vector<Object*> members(begin(), end());
    members.push_back(member);
    SetAccess::assign(this, members);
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
    return member != nullptr && members_.elements != nullptr && std::find(begin(), end(), member) != end();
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
}

void remove_from_all_sets(Norvik::OM::Object* object) {
    for (auto& record : live_objects()) {
        if (!is_subclass(record->cls, Norvik::OM::SetClassId)) continue;
        auto* set = static_cast<Norvik::OM::Set*>(record->object);
        if (set->contains(object)) set->remove(object);
    }
}

}  // namespace hx::om

Norvik::OM::Set* OM_create_set() {
    hx::HostCall call(__func__);
    return Norvik::OM::Set::create();
}

int OM_insert_into_set(Norvik::OM::Set* set, Norvik::OM::Object* member) {
    hx::HostCall call(__func__, static_cast<Norvik::OM::Object*>(set), member);
    if (call.programmed()) return call.result<int>();
    return OM_valid_pointer(set) ? set->add(member) : OM_ERR_INVALID_OBJECT;
}

int OM_remove_from_set(Norvik::OM::Set* set, Norvik::OM::Object* member) {
    hx::HostCall call(__func__, static_cast<Norvik::OM::Object*>(set), member);
    if (call.programmed()) return call.result<int>();
    return OM_valid_pointer(set) ? set->remove(member) : OM_ERR_INVALID_OBJECT;
}

logical OM_is_member_of_set(Norvik::OM::Set* set, Norvik::OM::Object* member) {
    return OM_valid_pointer(set) && set->contains(member);
}

int OM_sizeof_set(Norvik::OM::Set* set) { return OM_valid_pointer(set) ? set->count() : -1; }
