// Bodies made in the kernel (copies, sheets made by a command) become model
// bodies of their part: they get the host's model data and show.
#pragma once

#include "hxcore/types.h"

// Adds the host's model data to a kernel body. *error gets 0, or
// RM_ERR_NO_ENTITY (hxentity/entity.h) for a tag that is no kernel body.
// Event `cmod.added` {body}.
void ui_add_cmod_data(tag_t kernel_body, int* error);
