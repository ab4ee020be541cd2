// Editing a feature with a new body: the feature's result becomes the given
// kernel body (a sheet whose faces were edited outside the feature).
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Edits the feature with the kernel body. *error gets 0, or
// FEATURE_EDIT_ERR_NO_BODY for a tag that is no kernel body,
// FEATURE_EDIT_ERR_NO_FEATURE for no (or a deleted) feature; nothing changes
// then. Event `feature.body-edited` {feature, body}.
inline constexpr int FEATURE_EDIT_ERR_NO_BODY = 670401;
inline constexpr int FEATURE_EDIT_ERR_NO_FEATURE = 670402;
void edit_feature_record(tag_t kernel_body, Norvik::FEATURE_RECORD* frec, int* error);
