// Groups of the work part.
#include "hxentity/es_group.h"

#include <algorithm>
#include <map>

#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Groups {
    std::map<tag_t, std::vector<tag_t>> members;  // by group, creation order of the tags
};
// The map is built on first use, so other static objects can reach it whatever order they are
// initialised in.
Groups& groups() {
    static Groups g;
    return g;
}
const hx::StateRegistrar reset_groups{"groups", [] { groups() = {}; }};

// A group counts only while its entity exists and the map has its entry. Entries are not erased
// when an entity goes, so the map alone proves nothing.
bool live_group(tag_t group) {
    const hx::entity::Entity* e = hx::entity::find(group);
    return e != nullptr && e->type == ENTITY_TYPE_GROUP && groups().members.count(group) != 0;
}

}  // namespace

int es1500(tag_t* group) {
    hx::HostCall call(HX_CALL_SITE(__func__), group);
    if (call.programmed()) return call.result<int>();
    if (group == nullptr) return GROUP_ERR_BAD_GROUP;
    *group = NULL_TAG;
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return GROUP_ERR_NO_PART;
    const tag_t made = hx::entity::create_object(part, ENTITY_TYPE_GROUP, 0);
    if (made == NULL_TAG) return GROUP_ERR_NO_PART;
    // The empty entry is what makes live_group accept the new tag; without it, adding a member
    // would be refused.
    groups().members[made] = {};
    *group = made;
    return 0;
}

int GROUP_add_member_to_group(tag_t group, tag_t member) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, member);
    if (call.programmed()) return call.result<int>();
    if (!live_group(group)) return GROUP_ERR_BAD_GROUP;
    const hx::entity::Entity* e = hx::entity::find(member);
    // Refusing groups as members keeps groups flat, so readers need no recursion or cycle check.
    if (e == nullptr || e->type == ENTITY_TYPE_GROUP) return GROUP_ERR_BAD_MEMBER;
    std::vector<tag_t>& in = groups().members[group];
    // The linear search keeps the order of adding; adding 7, 9, 7 leaves {7, 9}, and the repeat
    // still answers 0.
    if (std::find(in.begin(), in.end(), member) == in.end()) in.push_back(member);
    return 0;
}

namespace hx::group {
std::vector<tag_t> members(tag_t group) {
    std::vector<tag_t> out;
    if (!live_group(group)) return out;
    // Indexing cannot insert an entry here, since live_group has found the key. Tags of vanished
    // members are skipped, not removed.
    for (tag_t t : groups().members[group])
        if (hx::entity::find(t) != nullptr) out.push_back(t);
    return out;
}
std::vector<tag_t> groups_of_part(tag_t part) {
    std::vector<tag_t> out;
    // The order is the map's, by ascending tag.
    for (const auto& [group, in] : groups().members) {
        const hx::entity::Entity* e = hx::entity::find(group);
        if (e != nullptr && e->type == ENTITY_TYPE_GROUP && e->part == part) out.push_back(group);
    }
    return out;
}
}  // namespace hx::group
