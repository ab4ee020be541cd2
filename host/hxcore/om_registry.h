// The object manager's internal registries, shared by its source files:
// classes with their descriptor tables, live objects with their tags, and the
// member snapshots undo restores. Not a host header: the library never
// includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "standin/host_call.h"

namespace hx::om {

using Norvik::OM::ClassId;

struct ClassRecord {
    ClassId id = 0;
    std::string name;
    std::vector<std::string> aliases;
    ClassId parent = 0;
    std::string schema;
    std::uint32_t code = 0;
    std::uint32_t flags = 0;
    std::vector<const ClassAttributeStruct*> attributes;  // the class's own, table order
    Norvik::OM::ConstructCallback construct = nullptr;
    Norvik::OM::SizeCallback size = nullptr;
    Norvik::OM::AllocateFunction allocate = nullptr;
    Norvik::OM::FreeFunction free = nullptr;
    bool permanent = true;  // false: declared by a session, dropped at reset
    std::shared_ptr<void> storage;  // what a session-declared class owns (table, cells, names)
    std::function<void()> on_forget;  // runs when a session-declared class is dropped
};

// What register_class is given; checked whole before anything is filled.
struct ClassSpec {
    std::string name;
    std::vector<std::string> aliases;
    ClassId* id_cell = nullptr;
    std::uint32_t code = 0;
    std::uint32_t flags = 0;
    std::vector<const ClassAttributeStruct*> attributes;
    std::string parent;  // empty only for the root class
    std::string schema;
    Norvik::OM::ConstructCallback construct = nullptr;
    Norvik::OM::SizeCallback size = nullptr;
    Norvik::OM::AllocateFunction allocate = nullptr;
    Norvik::OM::FreeFunction free = nullptr;
    bool permanent = true;
    std::shared_ptr<void> storage;
    ClassId fixed_id = 0;  // the object manager's own classes
};

// Registers and populates a class; throws Norvik::Error::Exception (OM_ERR_*).
ClassId register_class(ClassSpec spec);
// A service's class derived from Norvik::OM::MethodicObject, without
// attributes, whose descriptor gets the method table given (a struct of
// function pointers, in the host's order). Throws like register_class.
template <typename Table>
ClassId register_methodic_class(const char* name, ClassId* cell, std::uint32_t code, const char* schema,
                                Norvik::OM::ConstructCallback construct, Norvik::OM::SizeCallback size,
                                const Table& methods) {
    ClassSpec spec;
    spec.name = name;
    spec.id_cell = cell;
    spec.code = code;
    spec.parent = "Norvik::OM::MethodicObject";
    spec.schema = schema;
    spec.construct = construct;
    spec.size = size;
    const ClassId id = register_class(std::move(spec));
    std::vector<void*> pointers(sizeof(Table) / sizeof(void*));
    std::memcpy(pointers.data(), &methods, sizeof(Table));
    set_class_methods(id, std::move(pointers));
    return id;
}
// Adds an attribute to a registered class, checked as at registration
// against every attribute the class has or inherits and the codes of its
// schema; the caller has made room for it (the class's size callback
// already counts the member). Throws Norvik::Error::Exception (OM_ERR_*).
void append_attribute(ClassId cls, const ClassAttributeStruct* d);
const ClassRecord* find_class(ClassId id);
const ClassRecord* find_class(const std::string& name);
bool is_subclass(ClassId cls, ClassId base);
// Every attribute of the class, inherited ones first.
std::vector<const ClassAttributeStruct*> all_attributes(ClassId cls);
// The descriptor an identifier names, or null.
const ClassAttributeStruct* find_attribute(const Norvik::OM::AttributeId& att);
const ClassAttributeStruct* find_attribute(ClassId cls, const std::string& name);
std::string attribute_label(const Norvik::OM::AttributeId& att);

bool is_variable(const ClassAttributeStruct& d);
std::size_t element_size(std::uint16_t type);
std::size_t member_size(const ClassAttributeStruct& d);

struct ObjectRecord {
    enum class State { live, deleted, released };
    Norvik::OM::Object* object = nullptr;
    void* memory = nullptr;
    std::size_t size = 0;
    ClassId cls = 0;
    tag_t tag = NULL_TAG;
    State state = State::live;
    bool constructing = true;
    bool deleting = false;  // its destroy chain runs
    int mark_at_creation = 0;  // newest undo mark id when the object was created
    unsigned long logged_step = 0;  // the undo step in which OM__log logged it last
    Norvik::OM::FreeFunction free = nullptr;
};
using ObjectHandle = std::shared_ptr<ObjectRecord>;

// Live objects only.
ObjectHandle find_object(const void* pointer);
ObjectHandle find_tag(tag_t tag);
// The same lookups for the checks every host call makes (class, tag,
// pointer of a tag): they hand out no share of the record, which costs an
// atomic count and a cache line per call. The record is valid until the next
// object is created or deleted.
const ObjectRecord* find_listed(const void* pointer);
const ObjectRecord* find_listed_tag(tag_t tag);
// Counts every change of the set of live objects (creation, deletion, undo
// and redo of either, a reset): an index of objects is current while this
// is unchanged.
std::uint64_t listing_revision();
std::vector<ObjectHandle> live_objects();  // in creation order
// Visits the live objects in creation order without copying their list; the
// visitor must not create or delete objects.
void for_each_live_object(const std::function<void(const ObjectRecord&)>& visit);
bool being_created(const ObjectRecord& record);
// A tag from the objects' sequence for a host object that the object manager
// does not keep (a body, a face, an expression): tags of the session never meet.
tag_t reserve_tag();

unsigned char* member_address(const ObjectRecord& record, const ClassAttributeStruct& d);
// One attribute's values as text, as the object store writes them: the
// count, then logicals and integers in decimal, reals with 17 digits, tags
// as numbers, references as `reference_tag` names the object pointed to (0
// for none); a text as "1" and its hexadecimal bytes ("-" for empty).
// Pointers are no values: empty.
std::string attribute_text(const ObjectRecord& record, const ClassAttributeStruct& d,
                           const std::function<tag_t(const void*)>& reference_tag);
// The live objects an object's owned-object attributes (OM_ATT_SUBOBJECT,
// scalar or array) hold, in attribute order.
std::vector<Norvik::OM::Object*> owned_subobjects(const ObjectRecord& record);
// Replaces a variable member's elements (copied; a string gets its terminating zero).
void assign_variable(Norvik::OM::VariableArray& member, const void* elements, std::size_t count, std::size_t elem_size,
                     bool is_string);
void free_variable(Norvik::OM::VariableArray& member);
// A variable member's write stamp: it changes at every write of the member
// (assign_variable, free_variable, stamp_variable) and never repeats, so a
// cache of the elements is current while the stamp it was made at is. 0 for
// a member never written.
std::uint64_t variable_stamp(const Norvik::OM::VariableArray& member);
// For a writer that changes the elements in place: the member's new stamp.
std::uint64_t stamp_variable(const Norvik::OM::VariableArray& member);

// Logs one member, or the whole object, so that undo restores it; nothing
// while the object is being created or undo is running.
void log_member(const ObjectHandle& record, const ClassAttributeStruct& d, const std::string& what);
void log_object(const ObjectHandle& record, const std::string& what);

// The object manager's own classes, registered before anything else.
void register_base_classes();
// Drops the classes a session declared (at reset, after their objects are gone).
void drop_session_classes();

// Sets: the object manager's own set classes and member removal on deletion.
void register_set_classes();
void register_tag_set_classes();
void remove_from_all_sets(Norvik::OM::Object* object);
// A deleted object brought back by undo: a set among them holds members again.
void set_listed_again(const Norvik::OM::Object* object);
void remove_from_all_tag_sets(tag_t member);
// A tag set leaves the listing a deleted member is removed from when it is
// deleted itself, and rejoins it when undo brings it back.
void tag_set_deleted(const Norvik::OM::Object* object);
void tag_set_listed_again(const Norvik::OM::Object* object);

}  // namespace hx::om

namespace hx {
// Journal texts of object manager arguments: an object by its tag, an
// attribute identifier by class and attribute name.
template <>
struct ArgText<Norvik::OM::Object*> {
    static std::string render(Norvik::OM::Object* object);
};
template <>
struct ArgText<Norvik::OM::AttributeId> {
    static std::string render(const Norvik::OM::AttributeId& att) { return om::attribute_label(att); }
};
}  // namespace hx
