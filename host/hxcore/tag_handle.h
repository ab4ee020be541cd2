// The persistent handle of a tagged object: the text that names it across
// sessions, as journals write it.
#pragma once

#include "hxcore/types.h"

// The handle of the object, a text of the host allocator (SM_free); null for
// NULL_TAG.
char* TAG_ask_handle_of_tag(tag_t object);
