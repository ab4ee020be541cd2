// Reading and filling host sets of either kind by tag.
#include "frame/set_members.h"

#include "frame/scope_guards.h"
#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"

namespace brevel {

bool is_tag_set(Norvik::OM::Set* set) {
    return set != nullptr && OM_check_ptr_class(set, Norvik::OM::TagSetClassId);
}

// Clearing first means an early return leaves the vector empty instead of holding the members of
// an earlier call.
int ask_set_members(Norvik::OM::Set* set, std::vector<tag_t>& members) {
    members.clear();
    if (set == nullptr) return 0;
    int count = 0;
    if (is_tag_set(set)) {
        tag_t* tags = nullptr;
        // Capturing the pointer by reference lets the guard, set up while it is still null, free
        // whatever array the flatten call stores, on the error return too.
        ScopeExit free_tags([&tags] { SM_free(tags); });
        if (const int code = OM_flatten_tag_set(set, &count, &tags); code != 0) return code;
        // The tags are copied out before the guard frees the array; with a count of 3, elements 0
        // to 2 are taken.
        if (tags != nullptr && count > 0) members.assign(tags, tags + count);
        return 0;
    }
    Norvik::OM::Object** objects = nullptr;
    // This frees only the array of pointers, not the objects it points to, which the loop below
    // still reads.
    ScopeExit free_objects([&objects] { SM_free(objects); });
    if (const int code = OM_flatten_set(set, &count, &objects); code != 0) return code;
    if (objects == nullptr || count <= 0) return 0;
    members.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) members.push_back(OM_ask_object_tag(objects[i]));
    return 0;
}

Norvik::OM::Set* create_set_like(Norvik::OM::Set* like) {
    return is_tag_set(like) ? OM_create_tag_set() : OM_create_set();
}

int add_set_member(Norvik::OM::Set* set, tag_t member) {
    if (is_tag_set(set)) return OM_insert_into_tag_set(set, member);
    // An object set stores pointers, so the tag is resolved first, and a null result returns
    // before the set is touched.
    auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(member));
    if (object == nullptr) return OM_ERR_INVALID_OBJECT;
    return OM_insert_into_set(set, object);
}

}  // namespace brevel
