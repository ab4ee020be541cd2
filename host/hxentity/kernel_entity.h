// Entities of the model for kernel bodies made outside it.
#pragma once

#include "hxcore/types.h"

inline constexpr int ES7000_ERR_NOT_A_BODY = 1070301;

// A sheet body of the work part standing for the kernel sheet `kernel_body`
// (one made from a B-surface, qxbsby_a): one B-surface face. Undoable.
// A kernel body that stands for a body already (KI_copyen's copy) is that
// body.
// 0 and *entity, or ES7000_ERR_NOT_A_BODY with *entity NULL_TAG.
int es7000(tag_t kernel_body, tag_t* entity);
