// Rail checks of the sweep and loft builders.
#pragma once

// The rail warning of the last build: 333 when the input curves were not
// continuous within the tolerances, 0 when nothing was found.
int M_RAIL_get_warning_flag();
