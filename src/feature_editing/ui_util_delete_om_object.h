// The shared deletion of the library's persistent objects: the body of every
// operation that only deletes the object it is called on (tree rows leaving
// their tree, drag handles going away).
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/om_object.h"

// Deletes the object through the object manager. A destroy chain that must
// run whole hands a host error to brevel::keep_destroy_error inside its
// catch; the first such error leaves here once the object is gone, so the
// caller still hears of it.
BREVEL_API void UI_UTIL_delete_om_object(Norvik::OM::Object* object);

namespace brevel {
// Logs the error being handled and keeps the first one for the outermost
// UI_UTIL_delete_om_object under way. Never throws.
void keep_destroy_error() noexcept;
}  // namespace brevel
