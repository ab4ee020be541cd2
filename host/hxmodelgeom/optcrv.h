// Curve optimisation helpers of the host that commands borrow.
#pragma once

// A length in millimetres in the work part's units (inches for an inch part).
double OPTCRV_convert_mm_to_part_units(double millimetres);
