// Replacing the body a feature's result lives on by another kernel body (a
// sheet or solid whose faces were edited outside the feature). In a file of
// its own: several commands hand edited bodies back this way.
#pragma once

#include "hxfeature/frec.h"

inline constexpr int FEATURE_EDIT_ERR_NO_BODY = 670401;
inline constexpr int FEATURE_EDIT_ERR_NO_FEATURE = 670402;

// The feature's result becomes the kernel body, which stops being a body of
// its own (undoably). *error gets 0, or FEATURE_EDIT_ERR_NO_FEATURE for no
// (or a deleted) feature, FEATURE_EDIT_ERR_NO_BODY for a tag that is no
// kernel body; nothing changes then. Answers *error. Event
// `feature.body-replaced` {feature, body}.
int edit_feature_record(tag_t kernel_body, FEATURE_RECORD_p_t frec, int* error);
