// Objects of the object manager: the base classes persistent classes derive
// from, the factory that creates objects by class identifier, deletion, and
// the logging that lets undo restore an object.
//
// Every object gets a tag when it is created. Creation and deletion are
// logged with the undo log: undo to a mark deletes objects created since and
// brings back objects deleted since (a deleted object's memory stays alive
// until its deletion can no longer be undone).
//
// An object counts as being created from its factory call until the next
// undo mark is set: its init function runs in that window, and undoing to any
// earlier mark discards the object whole, so its writes need no logging then.
#pragma once

#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/types.h"

namespace Norvik::OM {

// The root class. It has no destroy chain: deleting a plain Object only frees it.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ClassId askClassId() const;
    tag_t askTag() const;

protected:
    // `memoryType` and `context` come from ObjectFactory::CreateObject.
    Object(int memoryType, void* context);

private:
    friend struct ObjectAccess;
    static Object* construct(void* memory, int memoryType, void* context);
};

// Objects with virtual operations. Deleting one runs destroy(), whose default
// runs cascade_destroy(); a derived class's cascade_destroy does its own
// clean-up and then calls its parent's.
class MethodicObject : public Object {
public:
    virtual void destroy();
    virtual void cascade_destroy();

protected:
    MethodicObject(int memoryType, void* context);

private:
    friend struct ObjectAccess;
    static Object* construct(void* memory, int memoryType, void* context);
};

// Objects that carry a tag of their own (every object manager object has one
// here; the class marks the objects a library looks up by tag).
class TaggedObject : public MethodicObject {
public:
    void cascade_destroy() override;

protected:
    TaggedObject(int memoryType, void* context);

private:
    friend struct ObjectAccess;
    static Object* construct(void* memory, int memoryType, void* context);
};

// Objects owned by another object: the context pointer given to the factory
// is the owner.
class SubObject : public MethodicObject {
public:
    void cascade_destroy() override;
    Object* askOwner() const { return owner_; }

protected:
    SubObject(int memoryType, void* context);

private:
    friend struct ObjectAccess;
    static Object* construct(void* memory, int memoryType, void* context);
    Object* owner_;
};

class ObjectFactory {
public:
    // A new object of the class: memory as large as the class's size callback
    // says, zeroed, built by its construct callback with `memoryType` and
    // `context`. Throws Norvik::Error::Exception on an unknown class, a
    // failed allocation or a construct callback that builds nothing; nothing
    // is left behind then.
    static Object* CreateObject(ClassId classId, int memoryType, void* context);
};

// Logs the whole object (every member, persistent or not) so that undo
// restores it; call before writing a member directly. Does nothing while the
// object is being created, or when the object was logged already in this
// undo step (its flag OM_FLAG_LOGGED, cleared when the next mark is set or an
// undo runs): the first log of a step holds the state to go back to.
void OM__log(Object* object);
inline void log(Object* object) { OM__log(object); }

}  // namespace Norvik::OM

// The older feature library's name of the same log (Norvik::OM::OM__log):
// undo restores the whole object as it is now.
void OM_log(Norvik::OM::Object* object);

// Flag bits of an object (OM_ask_object_flags); -1 for a dead object.
inline constexpr int OM_FLAG_LOGGED = 0x04;
int OM_ask_object_flags(const Norvik::OM::Object* object);

// A new object of the class, as ObjectFactory::CreateObject (memory type 1)
// builds it: `context` is the owner of a sub-object. Throws like it.
Norvik::OM::Object* OM_create_object(Norvik::OM::ClassId cls, void* context = nullptr);
// The owner of a live sub-object; null for any other object.
Norvik::OM::Object* OM_ask_subobject_owner(const Norvik::OM::Object* object);
// Whether the object stands in for one of a part that is not loaded (a stub).
logical OM_is_stub(const void* object);

// A class's descriptor: its create operation (set up to create through the
// class's callbacks; a service or the library may install another) and its
// method table, which a service fills for its classes. Kept for the whole
// process; null for an unknown class.
struct OM_class_descriptor_s {
    Norvik::OM::ClassId class_id;
    const char* name;
    Norvik::OM::Object* (*create)(Norvik::OM::ClassId cls, void* context);
    int method_count;
    void* const* methods;
};
OM_class_descriptor_s* OM_ask_class_descriptor(Norvik::OM::ClassId cls);

// Deletes the object: runs its destroy chain, takes it out of every set, and
// makes its tag stale. 0, or OM_ERR_INVALID_OBJECT.
int OM_delete_object(Norvik::OM::Object* object);
// The object's tag, or NULL_TAG when it is not a live object.
tag_t OM_ask_object_tag(const Norvik::OM::Object* object);
// Initialises a tagged object as made for `owner` (the part or object it is
// made for). 0, or OM_ERR_INVALID_OBJECT when the object is not live.
int OM_init_tagged_object(Norvik::OM::TaggedObject* object, tag_t owner);
// True when `pointer` is a live object of the object manager.
logical OM_valid_pointer(const void* pointer);
// True when `object` is live and of class `cls` or a subclass.
logical OM_check_ptr_class(const void* object, Norvik::OM::ClassId cls);

namespace hx::om {
// Stand-in queries for tests and sessions.
std::size_t live_object_count();
bool is_being_created(const Norvik::OM::Object* object);
// Makes a live object a stub, or an ordinary object again (dropped at a reset).
void set_stub(const Norvik::OM::Object* object, bool stub);
// The method table a service gives one of its classes.
void set_class_methods(Norvik::OM::ClassId cls, std::vector<void*> methods);
}  // namespace hx::om
