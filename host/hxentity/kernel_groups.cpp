// The stand-in's kernel groups: a table of group tag to kernel faces.
#include "hxentity/kernel_groups.h"

#include <map>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// Built on first use, so the table is ready even when another file's static initialiser asks for
// it first.
std::map<tag_t, std::vector<tag_t>>& groups() {
    static std::map<tag_t, std::vector<tag_t>> table;  // group -> kernel faces
    return table;
}

const hx::StateRegistrar reset_groups{"kernel groups", [] { groups().clear(); }};

}  // namespace

int JQ_GROUP_ask_part(tag_t group, tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, body);
    // Cleared ahead of a programmed answer, so a failing call leaves no stale tag with the caller.
    if (body) *body = JQ_ENTITY_null;
    if (call.programmed()) return call.result<int>();
    auto it = groups().find(group);
    if (it == groups().end()) return JQ_ERR_NOT_AN_ENTITY;
    if (it->second.empty() || body == nullptr) return 0;
    // The first face speaks for the whole group: its kernel tag leads to the host face, that to
    // the host body, and that to the body's kernel tag. If a link is gone, the answer stays
    // JQ_ENTITY_null with status 0.
    const auto* face = hx::entity::find(hx::entity::host_of_kernel(it->second.front()));
    const auto* owner = face ? hx::entity::find(face->body) : nullptr;
    if (owner) *body = owner->kernel;
    return 0;
}

int JQ_GROUP_ask_entities(tag_t group, int* count, tag_t** entities) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, count, entities);
    if (count) *count = 0;
    if (entities) *entities = nullptr;
    if (call.programmed()) return call.result<int>();
    auto it = groups().find(group);
    if (it == groups().end()) return JQ_ERR_NOT_AN_ENTITY;
    const int n = hx::copy_to_block(it->second, entities);
    if (count) *count = n;
    return 0;
}

namespace hx::entity {

tag_t create_face_group(const std::vector<tag_t>& host_faces) {
    std::vector<tag_t> kernel_faces;
    // One tag that names no face refuses the whole group, before a group tag is drawn or the table
    // changes.
    for (tag_t face : host_faces) {
        const Entity* e = find(face);
        if (e == nullptr || e->subtype != ENTITY_SUBTYPE_FACE) return NULL_TAG;
        kernel_faces.push_back(e->kernel);
    }
    const tag_t group = hx::model::new_tag();
    groups()[group] = std::move(kernel_faces);
    return group;
}

// The pointer leads into the table, so it must not be kept across a host reset.
const std::vector<tag_t>* group_faces(tag_t group) {
    auto it = groups().find(group);
    return it == groups().end() ? nullptr : &it->second;
}

}  // namespace hx::entity
