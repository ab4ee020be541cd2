// The units manager of the work part: its system of units as the manager
// numbers it, and the unit type it takes by default for a measure.
#pragma once

// Systems of units as the units manager numbers them.
enum UNITS_manager_type_e : int {
    UNITS_manager_lbm_ft = 0,
    UNITS_manager_g_mm = 1,
    UNITS_manager_g_cm = 2,
    UNITS_manager_kg_m = 3,
    UNITS_manager_lbm_in = 4,
    UNITS_manager_custom = 5
};

// Measures as the units manager numbers them.
inline constexpr int UNIT_MEASURE_LENGTH = 0;
inline constexpr int UNIT_MEASURE_MASS = 3;
inline constexpr int UNIT_ERR_BAD_MEASURE = 1;    // a measure the manager does not know, or no output
inline constexpr int UNIT_ERR_BAD_UNIT_TYPE = 2;  // a unit type the manager does not know, or no output

// The work part's system: gram-millimetre for a millimetre part, pound-inch
// for an inch part.
UNITS_manager_type_e UNITS_ask_unit_type_from_units_manager();
// The unit type of the work part's system for a measure (length or mass)
// into *unit_type. 0 or UNIT_ERR_BAD_MEASURE.
int UNIT_ask_default_unit_type_for_measure(int measure, int* unit_type);
// The unit type's name ("mm", "in", "g", "lbm") into *name (host allocator,
// caller frees). 0, or UNIT_ERR_BAD_UNIT_TYPE with *name null.
int UNIT_ask_unit_type_name(int unit_type, char** name);
