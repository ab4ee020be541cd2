#include "hxmodel/anim_obj.h"

#include <algorithm>

#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct AnimObject {
    tag_t part = NULL_TAG;
    int kind = 0;
    tag_t display_object = NULL_TAG;
};

hx::model::LoggedTable<AnimObject>& objects() {
    static hx::model::LoggedTable<AnimObject> table;
    return table;
}

const hx::StateRegistrar reset_anim{"animation objects", [] { objects().clear(); }};

}  // namespace

int ANIMBB_ask_anim_objs(tag_t part, int* count, tag_t** out) {
    hx::HostCall call(__func__, part, count, out);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || out == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    std::vector<tag_t> found;
    for (const auto& [tag, o] : objects().rows())
        if (o.part == part) found.push_back(tag);
    *count = static_cast<int>(found.size());
    *out = nullptr;
    if (found.empty()) return 0;
    *out = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
    std::copy(found.begin(), found.end(), *out);
    return 0;
}

int ANIM_OBJ_ask_kind(tag_t object, int* kind) {
    hx::HostCall call(__func__, object, kind);
    if (call.programmed()) return call.result<int>();
    const AnimObject* o = objects().find(object);
    if (o == nullptr || kind == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    *kind = o->kind;
    return 0;
}

int ANIM_OBJ_ask_display_object(tag_t object, tag_t* display_object) {
    hx::HostCall call(__func__, object, display_object);
    if (call.programmed()) return call.result<int>();
    const AnimObject* o = objects().find(object);
    if (o == nullptr || display_object == nullptr) return ANIM_OBJ_ERR_NOT_OBJECT;
    *display_object = o->display_object;
    return 0;
}

namespace hx::anim {
tag_t add_object(tag_t part, int kind, tag_t display_object) {
    const tag_t tag = hx::model::new_tag();
    objects().put(tag, {part, kind, display_object}, "animation object");
    return tag;
}
}  // namespace hx::anim

int ANIM_OBJ_adjust_geomery(BSURF_DATA* surface, int from_code, int to_code) {
    return hx::recorded<int>(__func__, surface, from_code, to_code);
}
