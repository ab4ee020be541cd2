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
// The name of the part a part occurrence shows, whether loaded or not:
// form 0 its file name, form 2 its display form (as PART_name_for_display),
// into *name (host allocator, caller frees). 0, or OCC_ERR_NOT_OCCURRENCE
// with *name null.
int PART_ask_name_of_occ_part(tag_t part_occurrence, int form, char** name);
// The part's file name split into its folder and its leaf (each at most
// 256 characters and the end; the folder "" for a file of the session's
// top folder). 0, or PART_ERR_NO_PART with both empty.
int PART_get_part_file_spec(tag_t part, char directory[257], char leaf[257]);
// The leaf of a file name without its folder and extension into `leaf`
// (257 bytes; a longer leaf is cut). 0, or 1 for a null name.
int PART_get_stripped_leaf(const char* file_name, char leaf[257]);
