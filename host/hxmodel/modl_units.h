// The information units of the analysis reports: the units the user reads
// lengths and masses in, apart from the part's own. Until set they follow
// the work part (gram-millimetre for a millimetre part, pound-inch for an
// inch part).
#pragma once

// Codes of the information units.
enum MODL_info_units_e {
    MODL_UNITS_POUND_INCH = 0,
    MODL_UNITS_POUND_FOOT = 1,
    MODL_UNITS_GRAM_MM = 2,
    MODL_UNITS_GRAM_CM = 3,
    MODL_UNITS_KG_M = 4,
    MODL_UNITS_CUSTOM = 5
};
inline constexpr int MODL_UNITS_ERR_BAD_CODE = 1;

// The information units, 0 to 5.
int modl_ui_get_units_ftn();
int MODL_ui_get_units();
// Sets them; MODL_UNITS_ERR_BAD_CODE for a code outside 0 to 5 (nothing changes).
int MODL_ui_info_units(int code);
// Factor from part units to the information units: 1 for lengths, 2 for
// masses (a part's mass unit is the gram for a millimetre part, the pound
// for an inch part; custom units count as kilogram-metre); 1.0 for any
// other kind.
double MODL_ui_get_units_convert(int kind);
