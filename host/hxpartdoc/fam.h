// Family members and inter-part updates. Recorded services: the stand-in
// keeps no families and answers 0.
#pragma once

#include "hxcore/types.h"

// Updates the assembly members of the part's family.
int FAM_update_assembly_members(tag_t part);
// Runs every pending inter-part update (with `all_parts`, also those of parts
// that are not displayed).
int FAM_update_all(logical all_parts);
