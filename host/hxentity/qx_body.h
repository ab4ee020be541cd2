// The host body of a body given by its host or kernel tag.
#pragma once

#include "hxcore/types.h"

// NULL_TAG for none.
tag_t QX_ask_tag_of_body(tag_t body);
