// Highlight of objects in the graphics window. The host counts highlight
// requests per object: an object stays lit until each highlight has been
// matched by an unhighlight. Every change is a journal event ("highlight",
// "unhighlight" with the tag), and the fixture checks that every object a
// command lit is dark again when it returns.
#pragma once

#include <map>
#include <vector>

#include "hxcore/types.h"

// Each returns 0, or 1 for NULL_TAG. Unhighlighting an object that is not lit
// changes nothing and answers 1: the count never goes below zero.
int DSS_HILT_highlight_object(tag_t object);
int DSS_HILT_unhighlight_object(tag_t object);
logical DSS_HILT_is_highlighted(tag_t object);
// The lit objects in tag order, as a block from the host allocator (null with
// a count of 0) that the caller frees with SM_free. 0.
int DISPLAY_ask_highlighted_objects(int* count, tag_t** objects);

namespace hx::highlight {
// How many unmatched highlights an object has (0 when dark).
int count(tag_t object);
// Every lit object with its count.
const std::map<tag_t, int>& lit();
bool is_highlighted(tag_t object);
// The lit objects, by tag.
std::vector<tag_t> highlighted();
}  // namespace hx::highlight
