// Temporary preview bodies of the form-feature dialogs: a kernel body with
// its displayed body, deleted without a model update.
#pragma once

#include "hxcore/types.h"

// Deletes the temporary kernel body and its displayed body; with
// `delete_dimensions` the feature dimensions on screen go first. Both tags
// become 0 whatever was left of the bodies.
void UI_FEAT_delete_temp_body(tag_t* kernel_body, tag_t* body, bool delete_dimensions);
