// Mirror Curve of the earlier release: curves, edges, curve features or
// sketches mirrored about a planar face or datum plane, as an associative
// feature (Associate), as unassociated copies (Copy) or in place (Move).
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

extern "C" {
// The menu entry: the create dialog.
BREVEL_API void MIRROR_CRV_create_ui();
}

// The edit dialog of a mirror-curve feature: *status 0; *exit_code 1 when
// the engine answered Back, 3 for OK, else 2.
BREVEL_API void MIRROR_CRV_edit_ui(FEATURE_RECORD_s* feature, int* status, int* exit_code);
