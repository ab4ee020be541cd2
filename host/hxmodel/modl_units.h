// The information units of the analysis reports: the units the user reads
// lengths and masses in, apart from the part's own. Until set they follow
// the work part (gram-millimetre for a millimetre part, pound-inch for an
// inch part). The stand-in's custom units are kilogram-metre. Besides, the
// texts the reports label values with and the conversions of mass
// properties from a mass-analysis units code (1 pound-inch, 2 pound-foot,
// 3 gram-centimetre, 4 kilogram-metre) into the custom units.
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
// A units code or kind outside its range, or a null argument.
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

// Texts of the information units. The host keeps the texts the two
// MODL_ui_* calls answer (null for a kind other than those named).
// The mass and the length unit ("Kilograms", "Millimeters"), each a block
// the caller frees with SM_free. 0 or MODL_UNITS_ERR_BAD_CODE (nothing written).
int modl_ui_get_unit_str_ftn(char** mass_text, char** length_text);
// The short mass unit ("Lb", "G", "Kg") and the length unit of a density,
// into buffers of MODL_UNITS_TEXT_SIZE. 0 or MODL_UNITS_ERR_BAD_CODE.
inline constexpr int MODL_UNITS_TEXT_SIZE = 32;
int sp081(char mass_text[MODL_UNITS_TEXT_SIZE], char length_text[MODL_UNITS_TEXT_SIZE]);
// The unit of kind 1 (length) or 2 (mass): "Millimeters", "Kilograms".
const char* MODL_ui_get_units_string(int kind);
// A listing line naming the units of kind 1 (lengths), 2 (weights) or 3
// (mass properties: mass and length).
const char* MODL_ui_make_units_label(int kind);

// Converts mass properties computed in the mass-analysis units `units`
// (1 to 4) into the custom units: results by the positions of the 48-real
// result array (area, volume, mass, centroid, first moments, moments,
// products, principal axes unchanged, principal moments, radii of gyration;
// positions 0 to 40, and 46 the density), errors by the 13 ranges (area,
// volume, mass, centroid radius, first moments, moments, products). The
// converted arrays may be the given ones. The density converts as mass per
// volume (a thin shell's too: the arrays do not tell the kind). 0, or MODL_UNITS_ERR_BAD_CODE for
// a code outside 1 to 4 or a null array (nothing written).
int UNITS_convert_mass_properties(int units, const double* results, const double* errors, double* converted_results,
                                  double* converted_errors);
// The factors from the mass-analysis units `units` (1 to 4) to the custom
// units and the custom units' names, blocks the caller frees with SM_free.
// 0, or MODL_UNITS_ERR_BAD_CODE (nothing written).
int UNITS_convert_system_unit(int units, double* length_factor, char** length_label, double* mass_factor,
                              char** mass_label);
// A density typed in the custom units, in kilograms per cubic metre.
double UNITS_convert_custom_density_to_km(double density);
