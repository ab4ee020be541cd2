// Every feature of a body reference.
#pragma once

#include "hxfeature/frec.h"

// In creation order (a host block the caller frees with SM_free). 0, or
// FREC_ERR_NO_BODY.
int BREF_ask_all_frecs_of_bref(tag_t bref, int* count, FEATURE_RECORD_p_t** frecs);

// The displayed body of a temporary kernel body (one the kernel made for a
// preview), which the display regenerates and the update deletes (*body
// NULL_TAG on failure). JQ_ERR_NOT_AN_ENTITY for a tag that names no
// kernel body.
int BREF_create_display_qj_body(tag_t kernel_body, tag_t* body);
