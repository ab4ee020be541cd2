// Replacing the body a feature's result lives on by another kernel body. In
// a file of its own: several commands hand edited bodies back this way.
#pragma once

#include "hxfeature/frec.h"

// The feature's result becomes the kernel body, which stops being a body of
// its own (undoably). *error 0, or 1 for no feature or no body; answers
// *error. Event `feature.body-replaced` {feature, body}.
int edit_feature_record(tag_t kernel_body, FEATURE_RECORD_p_t frec, int* error);
