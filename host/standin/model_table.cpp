#include "standin/model_table.h"

#include "hxcore/om_registry.h"

namespace hx::model {

// Model objects the object manager does not keep take their tags from its
// sequence, so a body's tag never names a feature or another object.
tag_t new_tag() { return hx::om::reserve_tag(); }

}  // namespace hx::model
