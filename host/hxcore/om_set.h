// Ordered object sets of the object manager. A set is itself an object
// (class Norvik::OM::Set), so attributes can refer to it, undo restores its
// membership and deleting it runs through OM_delete_object. A member that is
// deleted leaves every set it was in (undo puts it back).
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"

namespace Norvik::OM {

class Set : public Object {
public:
    static Set* create();  // a new empty set (throws like ObjectFactory::CreateObject)

    // Adds at the end; an object already in the set stays where it is. 0 or an OM_ERR_* code.
    int add(Object* member);
    // 0, or OM_ERR_INVALID_OBJECT when the object is not in the set.
    int remove(Object* member);
    bool contains(const Object* member) const;
    int count() const { return members_.length; }
    Object* at(int index) const;  // null outside 0..count()-1
    Object* const* begin() const { return static_cast<Object* const*>(members_.elements); }
    Object* const* end() const { return begin() + members_.length; }

protected:
    Set(int memoryType, void* context);

private:
    friend struct ObjectAccess;
    friend struct SetAccess;
    static Object* construct(void* memory, int memoryType, void* context);
    VariableArray members_;  // persistent attribute "members"
};

// A set that goes with a scope: AutoSet::Scope creates one and deletes it
// when the scope ends, whichever way it ends.
class AutoSet : public Set {
public:
    static AutoSet* create();

    class Scope {
    public:
        Scope() : set_(AutoSet::create()) {}
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        AutoSet* operator->() const { return set_; }
        AutoSet* get() const { return set_; }

    private:
        AutoSet* set_;
    };

protected:
    AutoSet(int memoryType, void* context);

private:
    friend struct SetAccess;
};

}  // namespace Norvik::OM

Norvik::OM::Set* OM_create_set();
int OM_insert_into_set(Norvik::OM::Set* set, Norvik::OM::Object* member);
int OM_remove_from_set(Norvik::OM::Set* set, Norvik::OM::Object* member);
logical OM_is_member_of_set(Norvik::OM::Set* set, Norvik::OM::Object* member);
// Number of members (of a tag set: its tags), or -1 for an invalid set.
int OM_sizeof_set(Norvik::OM::Set* set);
// The members in set order, in a block the caller frees with SM_free (null
// for none); OM_ERR_INVALID_OBJECT for an invalid set, OM_ERR_NO_MEMORY with
// a count of 0 and no block when the block cannot be had.
int OM_flatten_set(Norvik::OM::Set* set, int* count, Norvik::OM::Object*** members);
// Calls `callback` for each member in set order until it answers true; the
// members are those at the start of the walk that are still members when
// their turn comes. A tag set walks the objects its tags name. Answers 0, or
// OM_ERR_INVALID_OBJECT for an invalid set.
using OM_set_member_cb_t = logical (*)(Norvik::OM::Object* member, void* data);
int OM_for_all_in_set(Norvik::OM::Set* set, OM_set_member_cb_t callback, void* data);
// Empties the set (tag sets too); the members themselves stay.
int OM_delete_all_from_set(Norvik::OM::Set* set);

// B2-tree sets keep their members ordered by two comparison callbacks (each
// answers -1, 0 or 1): a key against a member, and a member against a member.
// OM_insert_into_set puts a member at its place in that order and refuses one
// that compares equal to a member already there (OM_ERR_DUPLICATE_MEMBER).
using OM_b2tree_key_compare_t = int (*)(const void* key, Norvik::OM::Object* member);
using OM_b2tree_object_compare_t = int (*)(Norvik::OM::Object* a, Norvik::OM::Object* b);
Norvik::OM::Set* OM_create_b2tree_set(OM_b2tree_key_compare_t key_compare, OM_b2tree_object_compare_t object_compare);
// The member that compares equal to `key`, or null (also for a set that is not a B2-tree set).
Norvik::OM::Object* OM_find_in_b2tree_set(Norvik::OM::Set* set, const void* key);
