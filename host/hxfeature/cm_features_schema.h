// The feature schema a library boots before it makes classes whose
// attributes point at feature records (the replacement assistant's rows).
#pragma once

#include "hxcore/om_schema.h"

// Boots the feature schema: the first call makes the run-time schema
// "CM_FEATURES", every later one finds it (never a second one). The feature
// classes themselves ("FEATURE_RECORD" and the parameters) are the host's,
// registered at load under "Norvik::FEATURES", so the schema holds no class
// of its own. Null when the object manager refuses to make it.
OM_schema_t CM_FEATURES_boot_schema();
