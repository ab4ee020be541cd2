// The host's foreign-data interface: a body, plane or coordinate system
// retrieved by its label from another system, when a create function is
// registered with the host.
#pragma once

#include "hxcore/types.h"

inline constexpr int QF_AIMS_MESSAGE_SIZE = 132;
// Types of QF_AIMS_create_surface.
inline constexpr int QF_AIMS_BODY = 1;
inline constexpr int QF_AIMS_PLANE = 3;
inline constexpr int QF_AIMS_CSYS = 4;

// Whether a create function is registered (programmable; true after a reset).
logical QF_AIMS_is_create_registered();
// Retrieves the object labelled `label` of `type`: *status 0 with a new
// object of the work part in *object (a sheet body for a body, undoable);
// 1 invalid input (an empty label or an unknown type), 2 invalid project,
// 3 nothing of that label (hx::qf_aims::add_label makes one known). The
// host's text of the outcome goes to `message` (QF_AIMS_MESSAGE_SIZE + 1
// characters). 0, or 1 for a null status.
int QF_AIMS_create_surface(const char* label, int type, char* message, tag_t* object, int* status);

namespace hx::qf_aims {
// Makes `label` retrievable (for any type); a reset forgets them.
void add_label(const char* label);
void set_registered(bool registered);
}  // namespace hx::qf_aims
