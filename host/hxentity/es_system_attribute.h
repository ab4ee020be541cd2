// System string attributes: texts the host itself keeps on objects under
// titles that begin with "$". A part occurrence carries "$PART_NAME", the
// name of the part it shows; tests give or take others with
// hx::es::set_system_string_attribute.
#pragma once

#include <optional>
#include <string>

#include "hxcore/types.h"

inline constexpr int ES_ERR_NO_ATTRIBUTE = 1111010;  // the object has no such attribute, or no title or output

// The attribute's text into *value (host allocator, caller frees). 0, or
// ES_ERR_NO_ATTRIBUTE with *value null.
int ES_get_system_string_attribute(tag_t object, const char* title, char** value);

namespace hx::es {
// Gives the object the attribute (nullopt takes it away, also one the host
// keeps of itself).
void set_system_string_attribute(tag_t object, const std::string& title, std::optional<std::string> value);
}  // namespace hx::es
