// The file name under which an assembly refers to one of its component
// parts, whether that part is loaded or not.
#pragma once

#include "hxcore/types.h"
#include "hxpartdoc/assembly.h"

// The file name `assembly` refers to `component_part` by (host allocator,
// caller frees with SM_free); null when the part is none. What looking the
// file up reported goes into *status (released with PART_free_load_status).
char* PART_ask_referenced_filename(tag_t assembly, tag_t component_part, PART_load_status_t* status);
