// Numeric customer defaults for the feature dialogs: the boss, hole, groove,
// face blend and edge blend dialogs read their start values through one
// routine that warns the user, in a controlled way, when a key cannot be read.
#pragma once

#include "frame/brevel_export.h"
#include "hxdefaults/cd.h"

extern "C" {
// Reads the customer default `key` of `kind` into `value` (for cdUI_REAL a
// double; the caller's value is left as it was when the host does not write
// it). Answers the host's own code: 1 when the value was read. When it was
// not and `warn` is set, the user is told once per failure, until the user
// chooses to suppress the message; from then on each failure writes one
// line to the system log. A null key or value is refused with
// UI_FEAT_ERR_BAD_ARGUMENT, nothing read and nothing shown.
BREVEL_API int UI_FEAT_get_default(const char* key, QJUI_CD_t kind, double* value, bool warn);
}

inline constexpr int UI_FEAT_ERR_BAD_ARGUMENT = -2;
