/*
 * Answers display questions about object lists: the check hands back its own copy of a list, the
 * curve test goes by entity type, and showing or hiding parent curves is only recorded.
 */
#include "hxmodelcore/shd_display.h"

#include <cstring>

#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"

int SHD_check_display_objs(int count, const tag_t* objects, int mode, int* out_count, tag_t** out_objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, objects, mode, out_count, out_objects);
    if (call.programmed()) return call.result<int>();
    *out_count = 0;
    *out_objects = nullptr;
    // An empty or null list is a success with both outputs already cleared, so no zero-size block
    // is asked for.
    if (count <= 0 || objects == nullptr) return 0;
    *out_objects = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::size_t(count)));
    if (*out_objects == nullptr) return OM_ERR_NO_MEMORY;
    // The count is set only after the copy, so a failed allocation leaves it at 0.
    std::memcpy(*out_objects, objects, sizeof(tag_t) * std::size_t(count));
    *out_count = count;
    return 0;
}

logical SHD_rm_curve_type(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    const int type = RM_ask_entity_type(object);
    return type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_CONIC ||
           type == ENTITY_TYPE_SPLINE;
}

int SHD_display_show_parent_curves(int count, const tag_t* objects) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), count, objects);
}
int SHD_display_hide_parent_curves(int count, const tag_t* objects) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), count, objects);
}
