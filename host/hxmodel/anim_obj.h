// Animation objects: the previews the host draws for faces and curves while
// they are edited, each shown through a display object of a part.
#pragma once

#include "hxcore/types.h"

inline constexpr int ANIM_OBJ_KIND_CURVE = 1;
inline constexpr int ANIM_OBJ_KIND_SURFACE = 2;
inline constexpr int ANIM_OBJ_ERR_NOT_OBJECT = 1080001;

// The part's animation objects in creation order, as an array from the host
// allocator (null with a count of 0) that the caller frees with SM_free.
int ANIMBB_ask_anim_objs(tag_t part, int* count, tag_t** objects);
// The object's kind (ANIM_OBJ_KIND_*) and the display object it is drawn
// through. 0, or ANIM_OBJ_ERR_NOT_OBJECT.
int ANIM_OBJ_ask_kind(tag_t object, int* kind);
int ANIM_OBJ_ask_display_object(tag_t object, tag_t* display_object);

struct BSURF_DATA;
// Adjusts a surface's data to the work part (the codes say which frames;
// recorded: the stand-in's parts share one frame). 0.
int ANIM_OBJ_adjust_geomery(BSURF_DATA* surface, int from_code, int to_code);

namespace hx::anim {
// A new animation object of `part` drawn through `display_object`.
tag_t add_object(tag_t part, int kind, tag_t display_object);
}  // namespace hx::anim
