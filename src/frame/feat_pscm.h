// The feature clipboard client: cut, copy, paste and delete of selected
// features, datum planes, datum axes and sketches.
#pragma once

#include "frame/brevel_export.h"

// Registers the client with the host's selection clipboard manager; the host
// calls it after start-up. A second call after a successful one does nothing.
extern "C" BREVEL_API void UI_FEAT_init_pscm();
