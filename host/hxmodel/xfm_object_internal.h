// Shared between the free-form schemas and the edit objects.
#pragma once

#include "hxcore/om_class.h"

namespace hx::xfm::detail {
// Gives an edit-object class its create operation and method table.
void install_edit_class(Norvik::OM::ClassId cls);
}  // namespace hx::xfm::detail
