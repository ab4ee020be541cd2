// Tag sets and tag maps of the object manager. A tag set is a set whose
// members are given by tag (any host object's tag, kept or not by the object
// manager); a tag map maps tags to tags and keeps its pairs in insertion
// order. Both are objects: undo restores their contents, OM_delete_object
// deletes them, and a member object that is deleted leaves every tag set.
#pragma once

#include "hxcore/om_set.h"

namespace Norvik::OM {

class TagSet : public Set {
public:
    int add(tag_t member);     // 0 (a member already there stays where it is), or OM_ERR_INVALID_OBJECT for a null tag
    int remove(tag_t member);  // 0, or OM_ERR_INVALID_OBJECT when the tag is not a member
    bool contains(tag_t member) const;
    int tag_count() const { return tags_.length; }
    const tag_t* tags() const { return static_cast<const tag_t*>(tags_.elements); }
    void clear();

protected:
    TagSet(int memoryType, void* context);

private:
    friend struct TagSetAccess;
    VariableArray tags_;  // persistent attribute "tags"
};

}  // namespace Norvik::OM

namespace Norvik {

class OM_tag_map : public OM::Object {
public:
    int count() const { return keys_.length; }
    const tag_t* keys() const { return static_cast<const tag_t*>(keys_.elements); }
    const tag_t* values() const { return static_cast<const tag_t*>(values_.elements); }
    int find(tag_t key) const;  // the pair's index, -1 when absent

protected:
    OM_tag_map(int memoryType, void* context);

private:
    friend struct TagMapAccess;
    OM::VariableArray keys_;    // persistent attribute "keys"
    OM::VariableArray values_;  // persistent attribute "values", one per key
};

}  // namespace Norvik

// Tag sets. A call on anything but a live tag set answers
// OM_ERR_INVALID_OBJECT (or false, -1) and changes nothing.
Norvik::OM::Set* OM_create_tag_set();
int OM_insert_into_tag_set(Norvik::OM::Set* set, tag_t member);
int OM_remove_from_tag_set(Norvik::OM::Set* set, tag_t member);
logical OM_is_member_of_tag_set(Norvik::OM::Set* set, tag_t member);
// The members' tags in set order, in a block the caller frees with SM_free
// (null for none); OM_ERR_NO_MEMORY with no block and a count of 0 when the
// block cannot be had.
int OM_flatten_tag_set(Norvik::OM::Set* set, int* count, tag_t** members);

// Tag maps: a key maps to one non-null tag.
Norvik::OM_tag_map* OM_create_tag_map();
// A new key at the end; OM_ERR_DUPLICATE_MEMBER for a key already mapped.
int OM_insert_into_tag_map(Norvik::OM_tag_map* map, tag_t key, tag_t value);
// A new value for a mapped key, which keeps its place; OM_ERR_INVALID_OBJECT for an unknown key.
int OM_replace_in_tag_map(Norvik::OM_tag_map* map, tag_t key, tag_t value);
// Takes the key and its value out of the map; OM_ERR_INVALID_OBJECT for an
// unknown key or a map that is not live.
int OM_remove_from_tag_map(Norvik::OM_tag_map* map, tag_t key);
// The key's value, NULL_TAG when the key is not mapped (or the map is not live).
tag_t OM_lookup_in_tag_map(Norvik::OM_tag_map* map, tag_t key);
// The pairs in insertion order: keys and values in two blocks the caller frees with SM_free;
// OM_ERR_NO_MEMORY with neither block and a count of 0 when either cannot be had.
int OM_flatten_tag_map(Norvik::OM_tag_map* map, int* count, tag_t** keys, tag_t** values);

namespace hx::om {
// The host keeps a reference map's entry that a command clears as the pair
// (key, 0): the key counts as unmapped (lookup answers NULL_TAG) and keeps
// its place. False for no live map or an unknown key.
bool clear_tag_map_value(Norvik::OM_tag_map* map, tag_t key);
}  // namespace hx::om
