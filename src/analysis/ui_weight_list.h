// The mass properties of a weight record in the listing window, as the
// linked exterior's inquiry appends them to the listing it opened.
#pragma once

#include "hxentity/masspr.h"

// Writes the body of a weight report (state, warnings, properties, error
// ranges with `give_error_information`, warning details) into the open
// listing window; opens and closes nothing.
void UI_WEIGHT_list_properties(const MASSPR_props_s* props, const QF_WEIGHT_exceptions_s* exceptions,
                               QF_WEIGHT_units_type_e units, bool give_error_information);
