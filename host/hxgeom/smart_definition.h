// Changes to a smart object's definition that the parameters calls of the
// direction classes make (hxgeom/smart_direction_class.h), and the kind of
// direction that runs from one point to another.
#pragma once

#include <functional>

#include "hxgeom/smart_object.h"

namespace hx::smart {

// A direction from its first parent point to its second (start point, end
// point); numbered past the kinds of smart_object.h.
inline constexpr Kind direction_two_points = static_cast<Kind>(100);

// The smart object whose parameters object is `parms`; NULL_TAG for none.
tag_t owner_of_parms(tag_t parms);
// Changes the definition (undoable) without evaluating: the change takes
// effect at the object's next evaluation. False for no live smart object.
bool change_definition(tag_t object, const std::function<void(Definition&)>& edit, const char* what);

}  // namespace hx::smart
