// Objects of the object manager: creation through a class's callbacks,
// deletion through its destroy chain, tags, and the undo logging of whole
// objects and single members.
#include "hxcore/om_object.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace hx::om {
namespace {

struct ObjectRegistry {
    // Live objects, found on every host call that takes an object or a tag.
    std::unordered_map<const void*, ObjectHandle> by_pointer;
    std::unordered_map<tag_t, ObjectHandle> by_tag;
    std::vector<ObjectHandle> all;                   // live and deleted-but-undoable, creation order
    // Released records stay in `all` until they are half of it, then leave
    // in one sweep: releasing n objects costs O(n), not a search each.
    std::size_t released_in_all = 0;
    tag_t next_tag = 1;

    ObjectRegistry() = default;
    ObjectRegistry& operator=(ObjectRegistry&&) = default;
    // Objects still alive at exit go back to the system without their
    // destructors: the library that defined them may be finalised already.
    ~ObjectRegistry();
};

ObjectRegistry& objects() {
    // The class registry is built first so that it outlives this one at exit.
    (void)find_class(Norvik::OM::ObjectClassId);
    static ObjectRegistry r;
    return r;
}

int newest_mark() { return hx::undo::newest_mark(false); }

// Outside the registry: a reset replaces the registry, the count goes on.
std::uint64_t& listing_counter() {
    static std::uint64_t counter = 0;
    return counter;
}

void unlist(const ObjectHandle& record) {
    ++listing_counter();
    objects().by_pointer.erase(record->object);
    objects().by_tag.erase(record->tag);
}

void relist(const ObjectHandle& record) {
    ++listing_counter();
    objects().by_pointer[record->object] = record;
    objects().by_tag[record->tag] = record;
}

// Runs the C++ destructor and returns the memory; the record stays as a stale entry.
void release(const ObjectHandle& record, bool run_destructor) {
    if (record->state == ObjectRecord::State::released) return;
    unlist(record);
    for (auto* d : all_attributes(record->cls))
        if (is_variable(*d)) free_variable(*reinterpret_cast<Norvik::OM::VariableArray*>(member_address(*record, *d)));
    if (run_destructor) record->object->~Object();
    if (record->free)
        record->free(record->memory);
    else
        ::operator delete(record->memory, std::align_val_t{alignof(std::max_align_t)});
    record->state = ObjectRecord::State::released;
    ObjectRegistry& registry = objects();
    if (++registry.released_in_all * 2 > registry.all.size()) {
        std::erase_if(registry.all, [](const ObjectHandle& r) { return r->state == ObjectRecord::State::released; });
        registry.released_in_all = 0;
    }
}

// Destroys every object of the session; deleted objects kept for undo too.
void release_all(bool run_destructors) {
    auto all = objects().all;
    for (auto it = all.rbegin(); it != all.rend(); ++it) release(*it, run_destructors);
    objects() = ObjectRegistry{};
    ++listing_counter();
}

ObjectRegistry::~ObjectRegistry() {
    for (auto& record : all) {
        if (record->state == ObjectRecord::State::released) continue;
        for (auto* d : all_attributes(record->cls))
            if (is_variable(*d)) free_variable(*reinterpret_cast<Norvik::OM::VariableArray*>(member_address(*record, *d)));
        if (record->free)
            record->free(record->memory);
        else
            ::operator delete(record->memory, std::align_val_t{alignof(std::max_align_t)});
        record->state = ObjectRecord::State::released;
    }
}

const hx::StateRegistrar reset_objects{"object manager", [] {
    release_all(true);
    drop_session_classes();
}};

// A snapshot of member bytes, with the elements of variable members.
struct Snapshot {
    std::vector<unsigned char> bytes;
    std::vector<std::pair<const ClassAttributeStruct*, std::vector<unsigned char>>> variables;
};

std::vector<unsigned char> variable_elements(const ClassAttributeStruct& d, const Norvik::OM::VariableArray& v) {
    std::size_t n = static_cast<std::size_t>(v.length) * element_size(d.type);
    const auto* p = static_cast<const unsigned char*>(v.elements);
    return p ? std::vector<unsigned char>(p, p + n) : std::vector<unsigned char>{};
}

void restore_variable(const ClassAttributeStruct& d, Norvik::OM::VariableArray& v, const std::vector<unsigned char>& elements) {
    std::size_t size = element_size(d.type);
    assign_variable(v, elements.data(), elements.size() / size, size, d.type == Norvik::OM::OM_TYPE_STRING);
}

}  // namespace

ObjectHandle find_object(const void* pointer) {
    auto& m = objects().by_pointer;
    auto it = m.find(pointer);
    return it == m.end() ? nullptr : it->second;
}

ObjectHandle find_tag(tag_t tag) {
    auto& m = objects().by_tag;
    auto it = m.find(tag);
    return it == m.end() ? nullptr : it->second;
}

const ObjectRecord* find_listed(const void* pointer) {
    auto& m = objects().by_pointer;
    auto it = m.find(pointer);
    return it == m.end() ? nullptr : it->second.get();
}

const ObjectRecord* find_listed_tag(tag_t tag) {
    auto& m = objects().by_tag;
    auto it = m.find(tag);
    return it == m.end() ? nullptr : it->second.get();
}

std::uint64_t listing_revision() { return listing_counter(); }

std::vector<ObjectHandle> live_objects() {
    std::vector<ObjectHandle> out;
    for (auto& r : objects().all)
        if (r->state == ObjectRecord::State::live) out.push_back(r);
    return out;
}

void for_each_live_object(const std::function<void(const ObjectRecord&)>& visit) {
    // The records and the objects' memory lie scattered over the heap: a walk
    // of thousands of them waits on memory at each object unless those a few
    // steps ahead are fetched meanwhile (a prefetch never faults, even on the
    // memory of a released record).
    constexpr std::size_t kRecordsAhead = 16;
    constexpr std::size_t kMemoryAhead = 8;
    const auto& all = objects().all;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i + kRecordsAhead < all.size()) __builtin_prefetch(all[i + kRecordsAhead].get());
        if (i + kMemoryAhead < all.size()) {
            const auto* memory = static_cast<const char*>(all[i + kMemoryAhead]->memory);
            __builtin_prefetch(memory);
            __builtin_prefetch(memory + 64);
        }
        if (all[i]->state == ObjectRecord::State::live) visit(*all[i]);
    }
}

bool being_created(const ObjectRecord& record) {
    return record.constructing || record.mark_at_creation == newest_mark();
}

unsigned char* member_address(const ObjectRecord& record, const ClassAttributeStruct& d) {
    return static_cast<unsigned char*>(record.memory) + d.offset;
}

std::vector<Norvik::OM::Object*> owned_subobjects(const ObjectRecord& record) {
    std::vector<Norvik::OM::Object*> owned;
    for (const ClassAttributeStruct* d : all_attributes(record.cls)) {
        if (d->type != Norvik::OM::OM_TYPE_REFERENCE ||
            (d->flags & Norvik::OM::OM_ATT_SUBOBJECT) != Norvik::OM::OM_ATT_SUBOBJECT)
            continue;
        const unsigned char* member = member_address(record, *d);
        if (d->arrayLength == 0) {
            if (auto* o = *reinterpret_cast<Norvik::OM::Object* const*>(member)) owned.push_back(o);
            continue;
        }
        const bool variable = is_variable(*d);
        const auto& array = *reinterpret_cast<const Norvik::OM::VariableArray*>(member);
        auto* const* elements = variable ? static_cast<Norvik::OM::Object* const*>(array.elements)
                                         : reinterpret_cast<Norvik::OM::Object* const*>(member);
        const std::size_t length = variable ? static_cast<std::size_t>(array.length) : d->arrayLength;
        for (std::size_t i = 0; i < length && elements != nullptr; ++i)
            if (elements[i] != nullptr) owned.push_back(elements[i]);
    }
    return owned;
}

namespace {
// The write stamp of each variable member that was written: a new number from
// one sequence at every write, so a stamp once seen never comes back.
struct VariableStamps {
    std::unordered_map<const Norvik::OM::VariableArray*, std::uint64_t> by_member;
    std::uint64_t last = 0;
};
// Never destroyed: the registry's own destructor frees members at exit.
VariableStamps& variable_stamps() {
    static auto* stamps = new VariableStamps;
    return *stamps;
}
}  // namespace

std::uint64_t variable_stamp(const Norvik::OM::VariableArray& member) {
    auto& m = variable_stamps().by_member;
    auto it = m.find(&member);
    return it == m.end() ? 0 : it->second;
}

std::uint64_t stamp_variable(const Norvik::OM::VariableArray& member) {
    return variable_stamps().by_member[&member] = ++variable_stamps().last;
}

void free_variable(Norvik::OM::VariableArray& member) {
    variable_stamps().by_member.erase(&member);
    std::free(member.elements);
    member.elements = nullptr;
    member.length = 0;
}

void assign_variable(Norvik::OM::VariableArray& member, const void* elements, std::size_t count, std::size_t elem_size,
                     bool is_string) {
    std::size_t bytes = count * elem_size + (is_string ? 1 : 0);
    void* copy = bytes ? std::calloc(1, bytes) : nullptr;
    if (bytes && copy == nullptr) throw Norvik::Error::Exception(OM_ERR_NO_MEMORY, "no memory for an attribute");
    if (count && elements) std::memcpy(copy, elements, count * elem_size);
    std::free(member.elements);
    member.elements = copy;
    member.length = static_cast<std::int32_t>(count);
    stamp_variable(member);
}

void log_member(const ObjectHandle& record, const ClassAttributeStruct& d, const std::string& what) {
    // Without a mark the change is final at once: nothing to save.
    if (!hx::undo::logging() || being_created(*record)) return;
    unsigned char* at = member_address(*record, d);
    std::vector<unsigned char> bytes(at, at + member_size(d));
    std::vector<unsigned char> elements;
    if (is_variable(d)) elements = variable_elements(d, *reinterpret_cast<Norvik::OM::VariableArray*>(at));
    // The saved bytes move into the revert: they are not copied again.
    hx::undo::log_change(what, [record, &d, bytes = std::move(bytes), elements = std::move(elements)] {
        if (record->state == ObjectRecord::State::released) return;
        unsigned char* at = member_address(*record, d);
        if (is_variable(d)) {
            restore_variable(d, *reinterpret_cast<Norvik::OM::VariableArray*>(at), elements);
            if (d.type == Norvik::OM::OM_TYPE_POINTER)
                hx::report_freed_pointers(elements.data(), elements.size(), d.name);
        } else {
            std::memcpy(at, bytes.data(), bytes.size());
            if (d.type == Norvik::OM::OM_TYPE_POINTER) hx::report_freed_pointers(at, bytes.size(), d.name);
        }
    });
}

void log_object(const ObjectHandle& record, const std::string& what) {
    if (hx::undo::restoring() || being_created(*record)) return;
    auto* memory = static_cast<unsigned char*>(record->memory);
    Snapshot snap;
    // The vtable pointer stays as it is; everything after it is the object's state.
    snap.bytes.assign(memory + sizeof(void*), memory + record->size);
    for (auto* d : all_attributes(record->cls))
        if (is_variable(*d))
            snap.variables.emplace_back(d, variable_elements(*d, *reinterpret_cast<Norvik::OM::VariableArray*>(member_address(*record, *d))));
    hx::undo::log_change(what, [record, snap] {
        if (record->state == ObjectRecord::State::released) return;
        for (auto& [d, elements] : snap.variables)
            free_variable(*reinterpret_cast<Norvik::OM::VariableArray*>(member_address(*record, *d)));
        auto* memory = static_cast<unsigned char*>(record->memory);
        std::memcpy(memory + sizeof(void*), snap.bytes.data(), snap.bytes.size());
        for (auto& [d, elements] : snap.variables) {
            auto& v = *reinterpret_cast<Norvik::OM::VariableArray*>(member_address(*record, *d));
            v.elements = nullptr;  // the copied pointer was freed above
            restore_variable(*d, v, elements);
        }
        // A plain field may hold a host block the command freed after the
        // log: undo must not hand it back.
        hx::report_freed_pointers(memory + sizeof(void*), snap.bytes.size(), "a logged object");
    });
}

tag_t reserve_tag() { return objects().next_tag++; }

std::size_t live_object_count() { return objects().by_pointer.size(); }

bool is_being_created(const Norvik::OM::Object* object) {
    auto record = find_object(object);
    return record && being_created(*record);
}

}  // namespace hx::om


std::string hx::ArgText<Norvik::OM::Object*>::render(Norvik::OM::Object* object) {
    return object ? "#" + std::to_string(OM_ask_object_tag(object)) : "null";
}

namespace Norvik::OM {

// Gives the registry access to the base classes' construct callbacks.
struct ObjectAccess {
    template <typename T>
    static Object* build(void* memory, int memoryType, void* context) {
        return memory ? new (memory) T(memoryType, context) : nullptr;
    }
    template <typename T>
    static std::uint64_t size(void*) { return sizeof(T); }
    template <typename T>
    static void add(const char* name, const char* parent, ClassId id, const char* classic_name = nullptr) {
        hx::om::ClassSpec spec;
        static ClassId cells[8];
        spec.name = name;
        spec.aliases = {std::string(name).substr(std::string("Norvik::OM::").size())};
        if (classic_name) spec.aliases.push_back(classic_name);  // the name run-time schemas give as parent
        spec.id_cell = &cells[id];
        spec.code = id;
        spec.parent = parent;
        spec.schema = "Norvik::OM";
        spec.construct = &build<T>;
        spec.size = &size<T>;
        spec.fixed_id = id;
        hx::om::register_class(std::move(spec));
    }
};

Object::Object(int, void*) {}
Object::~Object() = default;

ClassId Object::askClassId() const {
    const auto* record = hx::om::find_listed(this);
    return record ? record->cls : 0;
}

tag_t Object::askTag() const { return OM_ask_object_tag(this); }

Object* Object::construct(void* memory, int memoryType, void* context) {
    return ObjectAccess::build<Object>(memory, memoryType, context);
}

MethodicObject::MethodicObject(int memoryType, void* context) : Object(memoryType, context) {}
void MethodicObject::destroy() { cascade_destroy(); }
void MethodicObject::cascade_destroy() {}

TaggedObject::TaggedObject(int memoryType, void* context) : MethodicObject(memoryType, context) {}
void TaggedObject::cascade_destroy() { MethodicObject::cascade_destroy(); }

SubObject::SubObject(int memoryType, void* context)
    : MethodicObject(memoryType, context), owner_(static_cast<Object*>(context)) {}
void SubObject::cascade_destroy() {
    // Part of the object manager's deletion, after the class's own clean-up:
    // no host error leaves a destroy chain. A log the host fails keeps the
    // owner as it was (undo finds it unchanged) and the deletion goes on, so
    // the sub-object's own sub-objects still go with it.
    try {
        OM__log(this);
        owner_ = nullptr;
    } catch (const Norvik::Error::Exception&) {
    }
    MethodicObject::cascade_destroy();
}

Object* ObjectFactory::CreateObject(ClassId classId, int memoryType, void* context) {
    hx::HostCall call(HX_CALL_SITE("Norvik::OM::ObjectFactory::CreateObject"), classId, memoryType, context);
    const hx::om::ClassRecord* cls = hx::om::find_class(classId);
    if (cls == nullptr)
        throw Norvik::Error::Exception(OM_ERR_UNKNOWN_CLASS, "no class with identifier " + std::to_string(classId));
    const std::size_t size = static_cast<std::size_t>(cls->size(nullptr));
    void* memory = cls->allocate ? cls->allocate(size)
                                 : ::operator new(size, std::align_val_t{alignof(std::max_align_t)}, std::nothrow);
    if (memory == nullptr) throw Norvik::Error::Exception(OM_ERR_NO_MEMORY, "no memory for a \"" + cls->name + "\"");
    std::memset(memory, 0, size);
    // Attributes start at their descriptor's default, or zero; the construct
    // callback builds an empty object and leaves them as they are.
    for (auto* d : hx::om::all_attributes(classId))
        if (d->hasDefault && d->defaultValue && !hx::om::is_variable(*d))
            std::memcpy(static_cast<unsigned char*>(memory) + d->offset, d->defaultValue, hx::om::member_size(*d));
    auto give_back = [&] {
        if (cls->free)
            cls->free(memory);
        else
            ::operator delete(memory, std::align_val_t{alignof(std::max_align_t)});
    };
    auto record = std::make_shared<hx::om::ObjectRecord>();
    record->memory = memory;
    record->size = size;
    record->cls = classId;
    record->free = cls->free;
    record->mark_at_creation = hx::om::newest_mark();
    Object* object = nullptr;
    try {
        object = cls->construct(memory, memoryType, context);
    } catch (...) {
        give_back();
        throw;
    }
    if (object == nullptr) {
        give_back();
        throw Norvik::Error::Exception(OM_ERR_CONSTRUCT_FAILED, "the construct callback of \"" + cls->name + "\" built nothing");
    }
    record->object = object;
    record->tag = hx::om::objects().next_tag++;
    hx::om::relist(record);
    hx::om::objects().all.push_back(record);
    record->constructing = false;
    hx::undo::log_change("create " + cls->name, [record] {
        // Undo of the creation: the object never existed.
        hx::om::release(record, true);
    });
    return object;
}

// Once per undo step: the first log of a step holds the state to go back to.
static void log_once_per_step(Object* object) {
    auto record = hx::om::find_object(object);
    if (record == nullptr || record->logged_step == hx::undo::step_serial()) return;
    hx::om::log_object(record, "log object");
    record->logged_step = hx::undo::step_serial();
}

void OM__log(Object* object) {
    hx::HostCall call(HX_CALL_SITE("Norvik::OM::OM__log"), object);
    log_once_per_step(object);
}

}  // namespace Norvik::OM

void OM_log(Norvik::OM::Object* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    Norvik::OM::log_once_per_step(object);
}

namespace hx::om {
void register_base_classes() {
    using namespace Norvik::OM;
    ObjectAccess::add<Object>("Norvik::OM::Object", "", ObjectClassId);
    ObjectAccess::add<MethodicObject>("Norvik::OM::MethodicObject", "Norvik::OM::Object", MethodicObjectClassId);
    ObjectAccess::add<TaggedObject>("Norvik::OM::TaggedObject", "Norvik::OM::MethodicObject", TaggedObjectClassId,
                                   "OM_tagged_object");
    ObjectAccess::add<SubObject>("Norvik::OM::SubObject", "Norvik::OM::MethodicObject", SubObjectClassId);
}
}  // namespace hx::om

const hx::GivesBack delete_object_gives_back{"OM_delete_object"};
int OM_delete_object(Norvik::OM::Object* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    auto record = hx::om::find_object(object);
    if (record == nullptr) return OM_ERR_INVALID_OBJECT;
    if (record->deleting) return OM_ERR_INVALID_OBJECT;  // a destroy chain reaching back to its own object
    record->deleting = true;
    try {
        if (hx::om::is_subclass(record->cls, Norvik::OM::MethodicObjectClassId))
            static_cast<Norvik::OM::MethodicObject*>(object)->destroy();
    } catch (...) {
        record->deleting = false;
        throw;
    }
    record->deleting = false;
    // Owned sub-objects go with their owner, after its own clean-up.
    for (Norvik::OM::Object* owned : hx::om::owned_subobjects(*record))
        if (hx::om::find_object(owned) != nullptr) OM_delete_object(owned);
    hx::om::remove_from_all_sets(object);
    hx::om::unlist(record);
    record->state = hx::om::ObjectRecord::State::deleted;
    hx::journal().add_event("om.deleted", "#" + std::to_string(record->tag));
    hx::undo::log_change(
        "delete #" + std::to_string(record->tag),
        [record] {
            if (record->state != hx::om::ObjectRecord::State::deleted) return;
            record->state = hx::om::ObjectRecord::State::live;
            hx::om::relist(record);
            hx::om::set_listed_again(record->object);
        },
        [record] {
            if (record->state == hx::om::ObjectRecord::State::deleted) hx::om::release(record, true);
        });
    return 0;
}

tag_t OM_ask_object_tag(const Norvik::OM::Object* object) {
    const auto* record = hx::om::find_listed(object);
    return record ? record->tag : NULL_TAG;
}

logical OM_valid_pointer(const void* pointer) { return hx::om::find_listed(pointer) != nullptr; }

int OM_init_tagged_object(Norvik::OM::TaggedObject* object, tag_t owner) {
    hx::HostCall call(HX_CALL_SITE(__func__), OM_ask_object_tag(object), owner);
    if (call.programmed()) return call.result<int>();
    return hx::om::find_object(object) ? 0 : OM_ERR_INVALID_OBJECT;
}

namespace {
bool is_flagged_stub(const void* object);
}

logical OM_check_ptr_class(const void* object, Norvik::OM::ClassId cls) {
    if (cls == Norvik::OM::StubClassId) return is_flagged_stub(object);
    const auto* record = hx::om::find_listed(object);
    return record && hx::om::is_subclass(record->cls, cls);
}

void* TAG_ask_pointer_of_tag(tag_t tag) {
    const auto* record = hx::om::find_listed_tag(tag);
    return record ? record->object : nullptr;
}

namespace {
// Identifiers of service classes: far above the registered classes'.
constexpr Norvik::OM::ClassId kFirstServiceClass = 0x7f000000;
std::vector<logical (*)(tag_t)>& service_classes() {
    static std::vector<logical (*)(tag_t)> tests;
    return tests;
}
}  // namespace

namespace hx::om {
Norvik::OM::ClassId register_service_class(logical (*is_member)(tag_t tag)) {
    service_classes().push_back(is_member);
    return kFirstServiceClass + static_cast<Norvik::OM::ClassId>(service_classes().size() - 1);
}
}  // namespace hx::om

logical OM_check_tag_class(tag_t tag, Norvik::OM::ClassId cls) {
    if (cls >= kFirstServiceClass && cls - kFirstServiceClass < service_classes().size())
        return service_classes()[cls - kFirstServiceClass](tag);
    const auto* record = hx::om::find_listed_tag(tag);
    if (cls == Norvik::OM::StubClassId) return record != nullptr && is_flagged_stub(record->object);
    return record && hx::om::is_subclass(record->cls, cls);
}

// A failure answers 0: an object with no identifier.
const hx::AnswersOnFailure TAG_ask_sub_file_id_of_tag_on_failure{"TAG_ask_sub_file_id_of_tag", 0};

int TAG_ask_sub_file_id_of_tag(tag_t tag) { return hx::recorded<int>(HX_CALL_SITE(__func__), tag); }

int OM_ask_object_flags(const Norvik::OM::Object* object) {
    auto record = hx::om::find_object(object);
    if (record == nullptr) return -1;
    return record->logged_step == hx::undo::step_serial() ? OM_FLAG_LOGGED : 0;
}

Norvik::OM::Object* OM_create_object(Norvik::OM::ClassId cls, void* context) {
    hx::HostCall call(HX_CALL_SITE(__func__), cls, context);
    return Norvik::OM::ObjectFactory::CreateObject(cls, 1, context);
}

Norvik::OM::Object* OM_ask_subobject_owner(const Norvik::OM::Object* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    auto record = hx::om::find_object(object);
    if (record == nullptr || !hx::om::is_subclass(record->cls, Norvik::OM::SubObjectClassId)) return nullptr;
    return static_cast<const Norvik::OM::SubObject*>(object)->askOwner();
}

namespace {

std::set<const void*>& stubs() {
    static std::set<const void*> s;
    return s;
}
const hx::StateRegistrar reset_stubs{"stubs", [] { stubs().clear(); }};

bool is_flagged_stub(const void* object) { return hx::om::find_object(object) != nullptr && stubs().contains(object); }

struct Descriptor {
    OM_class_descriptor_s descriptor{};
    std::vector<void*> methods;
};

std::map<Norvik::OM::ClassId, Descriptor>& descriptors() {
    static std::map<Norvik::OM::ClassId, Descriptor> d;
    return d;
}

Norvik::OM::Object* create_through_callbacks(Norvik::OM::ClassId cls, void* context) {
    return Norvik::OM::ObjectFactory::CreateObject(cls, 1, context);
}

}  // namespace

logical OM_is_stub(const void* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return is_flagged_stub(object);
}

OM_class_descriptor_s* OM_ask_class_descriptor(Norvik::OM::ClassId cls) {
    hx::HostCall call(HX_CALL_SITE(__func__), cls);
    const hx::om::ClassRecord* record = hx::om::find_class(cls);
    if (record == nullptr) return nullptr;
    auto [it, made] = descriptors().try_emplace(cls);
    if (made) it->second.descriptor = {cls, record->name.c_str(), &create_through_callbacks, 0, nullptr};
    return &it->second.descriptor;
}

namespace hx::om {

void set_stub(const Norvik::OM::Object* object, bool stub) {
    if (stub)
        stubs().insert(object);
    else
        stubs().erase(object);
}

void set_class_methods(Norvik::OM::ClassId cls, std::vector<void*> methods) {
    OM_class_descriptor_s* d = OM_ask_class_descriptor(cls);
    if (d == nullptr) return;
    Descriptor& kept = descriptors()[cls];
    kept.methods = std::move(methods);
    d->method_count = static_cast<int>(kept.methods.size());
    d->methods = kept.methods.empty() ? nullptr : kept.methods.data();
}

}  // namespace hx::om
