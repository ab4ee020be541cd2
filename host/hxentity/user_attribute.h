// User attributes of objects: a title with a value of a kind (5 a text),
// as the host's attribute services keep them on points, directions and
// other objects of the part.
#pragma once

#include <functional>
#include <string>

#include "hxcore/types.h"

inline constexpr int ATTR_KIND_TEXT = 5;
inline constexpr int ATTR_ERR_BAD_INPUT = 1117001;  // no object, no title, or a kind other than text

// Gives the object the attribute `title` (replacing one of that title),
// undoably. 0 or ATTR_ERR_BAD_INPUT.
int ATTR_assign_attribute(tag_t object, int kind, const char* title, const char* value);

namespace hx::attributes {
// The text of the object's attribute `title`, empty when it has none.
std::string text(tag_t object, const std::string& title);
// Visits every attribute by object and title, without journaling (the
// stand-in's model digest).
void for_each(const std::function<void(tag_t object, const std::string& title, const std::string& value)>& visit);
}  // namespace hx::attributes
