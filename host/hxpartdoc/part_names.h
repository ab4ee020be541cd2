// Names of part files as the user sees them.
#pragma once

#include "hxcore/types.h"

// The part's file name into *name (host allocator, caller frees); 0 or
// PART_ERR_NO_PART with *name null.
int PART_ask_part_name(tag_t part, char** name);
// The display form of a file name for a code (2: a managed file's hook-up
// name) into *display (host allocator, caller frees); 0 or an error code.
int PART_name_for_display(const char* name, int code, char** display);
// The part's file name (host-owned, valid while the part lives); "" for no part.
const char* PART_ask_filename_of_part(tag_t part);
