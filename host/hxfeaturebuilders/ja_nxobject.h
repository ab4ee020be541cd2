// The builder layer's naming of objects: a feature's own name, an object's
// name (a sketch's included) and where the name is shown. Names change
// undoably through the user names (hxcore/user_name.h).
#pragma once

#include "hxcore/types.h"

// Answers of JA_NXOBJECT_set_name.
inline constexpr int JA_NXOBJECT_ERR_BAD_NAME = 1720001;     // not a name the host takes
inline constexpr int JA_NXOBJECT_ERR_SKETCH_NAME_IN_USE = 1720003;  // another sketch bears it
inline constexpr int JA_NXOBJECT_ERR_NOT_AT_ASSEMBLY = 512007;  // an inherited occurrence name
inline constexpr int JA_NXOBJECT_ERR_NO_OBJECT = 1720002;

// Names the object; null or "" removes its name. A name is 1 to 30
// letters, digits, '_' or '-' (features may also hold '(' and ')'); a
// sketch's must not name another sketch (case ignored). Naming an entity
// occurrence gives it an override; removing the name of one without an
// override answers JA_NXOBJECT_ERR_NOT_AT_ASSEMBLY. 0 or an error code,
// nothing changed on error.
int JA_NXOBJECT_set_name(tag_t object, const char* name);
// Where the object's name is shown, a point in absolute coordinates
// (recorded: the stand-in keeps no name display).
int JA_DISPLAYABLE_OBJECT_set_name_location(tag_t object, const double location[3]);

// Record types of rm503.
inline constexpr int RM_RECORD_TYPE_NAME = 1;
// Whether the object carries a record of the type itself (a name: its own
// name, of an occurrence an override).
logical rm503(tag_t object, int record_type);
