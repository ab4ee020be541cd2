// What the object manager's session keywords share between their files. Not
// a host header: the library never includes it.
#pragma once

#include <string>

#include "hxcore/om_registry.h"
#include "standin/session.h"

namespace hx::om::session_classes {
// True when a session of this process declared the class with `class`.
bool is_declared(const std::string& name);
}  // namespace hx::om::session_classes
