// The weight report of mass properties in the listing window, as the
// information commands and the linked exterior's inquiry write it.
#pragma once

#include "hxentity/masspr.h"

// Writes the state of the properties ("Weight data not available" ends the
// report), the properties in `units` and the conditions of the exception
// record. `flag` is the caller's (false from the linked exterior).
void UI_WEIGHT_list_properties(const MASSPR_props_s* props, const QF_WEIGHT_exceptions_s* exceptions,
                               QF_WEIGHT_units_type_e units, bool flag);
