// Tag sets and tag maps: their contents are persistent attributes, written
// with undo logging like any other attribute.
#include "hxcore/om_tag_set.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hxcore/om_member_index.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik::OM {

namespace {
ClassId tag_set_cell = 0;
ClassId tag_map_cell = 0;
AttributeId tags_att = {0, -1, -1};
AttributeId keys_att = {0, -1, -1};
AttributeId values_att = {0, -1, -1};

constexpr ClassAttributeStruct tag_array(ClassId* cell, AttributeId* att, const char* name, std::uint32_t code,
                               std::size_t offset) {
    return {cell, att, name, nullptr, nullptr, nullptr, {nullptr, nullptr, nullptr}, {0, -1, -1}, code, 0,
            static_cast<std::int32_t>(offset), OM_ATT_VARIABLE, OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}};
}

// The tags follow the Set part, the pairs the Object part.
constexpr ClassAttributeStruct tags_descriptor = tag_array(&tag_set_cell, &tags_att, "tags", 0x80000002, sizeof(Set));
constexpr ClassAttributeStruct keys_descriptor = tag_array(&tag_map_cell, &keys_att, "keys", 0x80000003, sizeof(Object));
constexpr ClassAttributeStruct values_descriptor =
    tag_array(&tag_map_cell, &values_att, "values", 0x80000004, sizeof(Object) + sizeof(VariableArray));

void assign_tags(const void* object, const ClassAttributeStruct& d, VariableArray& member,
                 const std::vector<tag_t>& tags, const char* what) {
    hx::om::log_member(hx::om::find_object(object), d, what);
    hx::om::assign_variable(member, tags.data(), tags.size(), sizeof(tag_t), false);
}

// The tag sets alive, so that a deleted object leaves the tag sets holding it
// without a walk over every object. A deleted set leaves the listing and
// rejoins it when undo brings it back; an address may meanwhile be used by
// another object, so a listed set is checked to be a live tag set before use.
std::unordered_set<const void*>& made_tag_sets() {
    static std::unordered_set<const void*> sets;
    return sets;
}
const hx::StateRegistrar reset_made_tag_sets{"tag set listing", [] { made_tag_sets().clear(); }};

// The members of each tag set as a hash (om_member_index.h); a set made at
// an address starts a new one.
std::unordered_map<const void*, hx::om::MemberIndex<tag_t>>& tag_set_indexes() {
    static std::unordered_map<const void*, hx::om::MemberIndex<tag_t>> indexes;
    return indexes;
}
const hx::StateRegistrar reset_tag_set_indexes{"tag set indexes", [] { tag_set_indexes().clear(); }};

std::vector<tag_t> tags_of(const VariableArray& member) {
    const auto* first = static_cast<const tag_t*>(member.elements);
    return first ? std::vector<tag_t>(first, first + member.length) : std::vector<tag_t>{};
}
}  // namespace

struct TagSetAccess {
    static_assert(sizeof(TagSet) == sizeof(Set) + sizeof(VariableArray));
    static Object* build(void* memory, int memoryType, void* context) {
        if (memory == nullptr) return nullptr;
        auto* set = new (memory) TagSet(memoryType, context);
        made_tag_sets().insert(set);
        tag_set_indexes().insert_or_assign(set, hx::om::MemberIndex<tag_t>{});
        return set;
    }
    static std::uint64_t size(void*) { return sizeof(TagSet); }
    static void assign(TagSet* set, const std::vector<tag_t>& tags) {
        assign_tags(set, tags_descriptor, set->tags_, tags, "tag set members");
    }
    static void append(TagSet* set, tag_t member) {
        hx::om::append_member(hx::om::find_object(set), tag_set_indexes()[set], member, "tag set members", tags_of_set);
    }
    static VariableArray& tags_of_set(Object* set) { return static_cast<TagSet*>(set)->tags_; }
    static const hx::om::MemberIndex<tag_t>& index_of(const TagSet* set) {
        return hx::om::refreshed(tag_set_indexes()[set], set->tags_);
    }
};

TagSet::TagSet(int memoryType, void* context) : Set(memoryType, context), tags_{} {}

int TagSet::add(tag_t member) {
    if (member == NULL_TAG) return OM_ERR_INVALID_OBJECT;
    if (contains(member)) return 0;
    TagSetAccess::append(this, member);
    return 0;
}

int TagSet::remove(tag_t member) {
    if (!contains(member)) return OM_ERR_INVALID_OBJECT;
    std::vector<tag_t> tags = tags_of(tags_);
    std::erase(tags, member);
    TagSetAccess::assign(this, tags);
    return 0;
}

bool TagSet::contains(tag_t member) const {
    return member != NULL_TAG && tags() != nullptr && TagSetAccess::index_of(this).members.count(member) != 0;
}

void TagSet::clear() {
    if (tag_count() > 0) TagSetAccess::assign(this, {});
}

}  // namespace Norvik::OM

namespace Norvik {

struct TagMapAccess {
    static_assert(sizeof(OM_tag_map) == sizeof(OM::Object) + 2 * sizeof(OM::VariableArray));
    static OM::Object* build(void* memory, int memoryType, void* context) {
        return memory ? new (memory) OM_tag_map(memoryType, context) : nullptr;
    }
    static std::uint64_t size(void*) { return sizeof(OM_tag_map); }
    static void assign(OM_tag_map* map, const std::vector<tag_t>& keys, const std::vector<tag_t>& values) {
        OM::assign_tags(map, OM::keys_descriptor, map->keys_, keys, "tag map keys");
        OM::assign_tags(map, OM::values_descriptor, map->values_, values, "tag map values");
    }
    static std::vector<tag_t> keys(const OM_tag_map* map) { return OM::tags_of(map->keys_); }
    static std::vector<tag_t> values(const OM_tag_map* map) { return OM::tags_of(map->values_); }
};

OM_tag_map::OM_tag_map(int memoryType, void* context) : OM::Object(memoryType, context), keys_{}, values_{} {}

int OM_tag_map::find(tag_t key) const {
    const tag_t* first = keys();
    if (first == nullptr) return -1;
    const tag_t* it = std::find(first, first + count(), key);
    return it == first + count() ? -1 : static_cast<int>(it - first);
}

}  // namespace Norvik

namespace hx::om {

void register_tag_set_classes() {
    using namespace Norvik::OM;
    ClassSpec set;
    set.name = "Norvik::OM::TagSet";
    set.aliases = {"TagSet"};
    set.id_cell = &tag_set_cell;
    set.code = TagSetClassId;
    set.attributes = {&tags_descriptor};
    set.parent = "Norvik::OM::Set";
    set.schema = "Norvik::OM";
    set.construct = &TagSetAccess::build;
    set.size = &TagSetAccess::size;
    set.fixed_id = TagSetClassId;
    register_class(std::move(set));
    ClassSpec map;
    map.name = "Norvik::OM_tag_map";
    map.aliases = {"OM_tag_map"};
    map.id_cell = &tag_map_cell;
    map.code = TagMapClassId;
    map.attributes = {&keys_descriptor, &values_descriptor};
    map.parent = "Norvik::OM::Object";
    map.schema = "Norvik::OM";
    map.construct = &Norvik::TagMapAccess::build;
    map.size = &Norvik::TagMapAccess::size;
    map.fixed_id = TagMapClassId;
    register_class(std::move(map));
}

void tag_set_deleted(const Norvik::OM::Object* object) { Norvik::OM::made_tag_sets().erase(object); }

void tag_set_listed_again(const Norvik::OM::Object* object) { Norvik::OM::made_tag_sets().insert(object); }

// A deleted member leaves the tag sets alive; a tag set being deleted left
// the listing (tag_set_deleted) and rejoins it when undo brings it back. An
// address taken back by undo, or now another object's, is dropped here.
void remove_from_all_tag_sets(tag_t member) {
    if (member == NULL_TAG) return;
    auto& listed = Norvik::OM::made_tag_sets();
    std::vector<Norvik::OM::TagSet*> holding;
    for (auto it = listed.begin(); it != listed.end();) {
        auto record = find_object(*it);
        if (record == nullptr || !is_subclass(record->cls, Norvik::OM::TagSetClassId)) {
            it = listed.erase(it);
            continue;
        }
        ++it;
        auto* set = static_cast<Norvik::OM::TagSet*>(record->object);
        if (record->state == ObjectRecord::State::live && set->contains(member)) holding.push_back(set);
    }
    for (Norvik::OM::TagSet* set : holding) set->remove(member);
}

}  // namespace hx::om

namespace {

Norvik::OM::TagSet* live_tag_set(Norvik::OM::Set* set) {
    return OM_check_ptr_class(set, Norvik::OM::TagSetClassId) ? static_cast<Norvik::OM::TagSet*>(set) : nullptr;
}

Norvik::OM_tag_map* live_map(Norvik::OM_tag_map* map) {
    return OM_check_ptr_class(map, Norvik::OM::TagMapClassId) ? map : nullptr;
}

}  // namespace

Norvik::OM::Set* OM_create_tag_set() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return static_cast<Norvik::OM::TagSet*>(
        Norvik::OM::ObjectFactory::CreateObject(Norvik::OM::TagSetClassId, 1, nullptr));
}

int OM_insert_into_tag_set(Norvik::OM::Set* set, tag_t member) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(set), member);
    if (call.programmed()) return call.result<int>();
    auto* tags = live_tag_set(set);
    return tags ? tags->add(member) : OM_ERR_INVALID_OBJECT;
}

int OM_remove_from_tag_set(Norvik::OM::Set* set, tag_t member) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(set), member);
    if (call.programmed()) return call.result<int>();
    auto* tags = live_tag_set(set);
    return tags ? tags->remove(member) : OM_ERR_INVALID_OBJECT;
}

logical OM_is_member_of_tag_set(Norvik::OM::Set* set, tag_t member) {
    auto* tags = live_tag_set(set);
    return tags != nullptr && tags->contains(member);
}

int OM_flatten_tag_set(Norvik::OM::Set* set, int* count, tag_t** members) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(set), count, members);
    if (call.programmed()) return call.result<int>();
    auto* tags = live_tag_set(set);
    if (tags == nullptr || count == nullptr || members == nullptr) return OM_ERR_INVALID_OBJECT;
    *count = hx::copy_to_block(std::vector<tag_t>(tags->tags(), tags->tags() + tags->tag_count()), members);
    return *count == tags->tag_count() ? 0 : OM_ERR_NO_MEMORY;
}

Norvik::OM_tag_map* OM_create_tag_map() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return static_cast<Norvik::OM_tag_map*>(
        Norvik::OM::ObjectFactory::CreateObject(Norvik::OM::TagMapClassId, 1, nullptr));
}

int OM_insert_into_tag_map(Norvik::OM_tag_map* map, tag_t key, tag_t value) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(map), key, value);
    if (call.programmed()) return call.result<int>();
    if (live_map(map) == nullptr || key == NULL_TAG || value == NULL_TAG) return OM_ERR_INVALID_OBJECT;
    if (map->find(key) >= 0) return OM_ERR_DUPLICATE_MEMBER;
    auto keys = Norvik::TagMapAccess::keys(map);
    auto values = Norvik::TagMapAccess::values(map);
    keys.push_back(key);
    values.push_back(value);
    Norvik::TagMapAccess::assign(map, keys, values);
    return 0;
}

int OM_replace_in_tag_map(Norvik::OM_tag_map* map, tag_t key, tag_t value) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(map), key, value);
    if (call.programmed()) return call.result<int>();
    if (live_map(map) == nullptr || value == NULL_TAG) return OM_ERR_INVALID_OBJECT;
    const int at = map->find(key);
    if (at < 0) return OM_ERR_INVALID_OBJECT;
    auto values = Norvik::TagMapAccess::values(map);
    values[static_cast<std::size_t>(at)] = value;
    Norvik::TagMapAccess::assign(map, Norvik::TagMapAccess::keys(map), values);
    return 0;
}

int OM_remove_from_tag_map(Norvik::OM_tag_map* map, tag_t key) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(map), key);
    if (call.programmed()) return call.result<int>();
    if (live_map(map) == nullptr) return OM_ERR_INVALID_OBJECT;
    const int at = map->find(key);
    if (at < 0) return OM_ERR_INVALID_OBJECT;
    auto keys = Norvik::TagMapAccess::keys(map);
    auto values = Norvik::TagMapAccess::values(map);
    keys.erase(keys.begin() + at);
    values.erase(values.begin() + at);
    Norvik::TagMapAccess::assign(map, keys, values);
    return 0;
}

tag_t OM_lookup_in_tag_map(Norvik::OM_tag_map* map, tag_t key) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(map), key);
    if (call.programmed()) return call.result<tag_t>();
    if (live_map(map) == nullptr) return NULL_TAG;
    const int at = map->find(key);
    return at < 0 ? NULL_TAG : map->values()[at];
}

int OM_flatten_tag_map(Norvik::OM_tag_map* map, int* count, tag_t** keys, tag_t** values) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<Norvik::OM::Object*>(map), count, keys, values);
    if (call.programmed()) return call.result<int>();
    if (live_map(map) == nullptr || count == nullptr || keys == nullptr || values == nullptr)
        return OM_ERR_INVALID_OBJECT;
    const std::vector<tag_t> all_keys = Norvik::TagMapAccess::keys(map);
    const int n = static_cast<int>(all_keys.size());
    // Both arrays or neither: a count never comes without its lists.
    if (hx::copy_to_block(all_keys, keys) != n || hx::copy_to_block(Norvik::TagMapAccess::values(map), values) != n) {
        SM_free(*keys);
        SM_free(*values);
        *keys = *values = nullptr;
        *count = 0;
        return OM_ERR_NO_MEMORY;
    }
    *count = n;
    return 0;
}

namespace hx::om {
bool clear_tag_map_value(Norvik::OM_tag_map* map, tag_t key) {
    if (live_map(map) == nullptr) return false;
    const int at = map->find(key);
    if (at < 0) return false;
    auto values = Norvik::TagMapAccess::values(map);
    values[static_cast<std::size_t>(at)] = NULL_TAG;
    Norvik::TagMapAccess::assign(map, Norvik::TagMapAccess::keys(map), values);
    return true;
}
}  // namespace hx::om
