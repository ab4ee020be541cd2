// The information units of the analysis reports, their texts and the
// conversions of mass properties into the custom units.
#include "hxmodel/modl_units.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <string>

#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// One row per information units code, 0 to 5: the length unit in
// millimetres, the mass unit in grams and their names.
struct Units {
    // Both sizes are expressed in one base, so a factor between two rows is a plain quotient:
    // inches to feet is 25.4 / 304.8, about 0.0833.
    double mm;
    double gram;
    const char* mass;
    const char* mass_short;
    const char* length;
};
// The reciprocal of the pounds in one gram, about 453.592.
constexpr double kPoundInGrams = 1 / 0.002204623;
// The information code is the row index, so the rows must stay in code order. The last two hold
// the same values, which makes every conversion from kilogram-metre to custom units a factor of 1.
constexpr Units kUnits[] = {
    {25.4, kPoundInGrams, "Pounds", "Lb", "Inches"},
    {304.8, kPoundInGrams, "Pounds", "Lb", "Feet"},
    {1, 1, "Grams", "G", "Millimeters"},
    {10, 1, "Grams", "G", "Centimeters"},
    {1000, 1000, "Kilograms", "Kg", "Meters"},
    {1000, 1000, "Kilograms", "Kg", "Meters"},  // custom units
};
// The information code of each mass-analysis units code 1 to 4.
constexpr int kAnalysisUnits[] = {MODL_UNITS_POUND_INCH, MODL_UNITS_POUND_FOOT, MODL_UNITS_GRAM_CM, MODL_UNITS_KG_M};

struct UnitsState {
    int chosen = -1;  // -1: follow the work part
    std::string label;  // the newest units label
};
// A function-local static is built on first use, so the state is ready even if it is reached
// during static initialization.
UnitsState& units_state() {
    static UnitsState s;
    return s;
}
// The reset replaces the whole struct: the choice returns to following the work part and the label
// text is dropped, so an earlier label pointer must not be used afterwards.
const hx::StateRegistrar reset_units{"information units", [] { units_state() = UnitsState{}; }};

// Having no work part counts as not inch, which leads to gram-millimetre as the default.
bool inch_part() {
    const hx::part::PartRecord* part = hx::part::find_part(CONTEXT_ask_work_part());
    return part != nullptr && part->units == PART_UNITS_INCH;
}

// An explicit choice wins over the part's units. Without one the answer is worked out on each
// call, so it changes when the work part does.
int current() {
    return units_state().chosen >= 0 ? units_state().chosen : inch_part() ? MODL_UNITS_POUND_INCH : MODL_UNITS_GRAM_MM;
}

const Units& current_units() { return kUnits[current()]; }

// How lengths and masses scale from the analysis units code to the custom units.
void factors_to_custom(int units, double* length, double* mass) {
    // Analysis codes start at 1, hence the subtraction. The caller must have checked the code,
    // since an index outside 1 to 4 would read past the table. Pound-inch gives a length factor of
    // 25.4 / 1000 = 0.0254 and a mass factor of about 0.4536.
    const Units& from = kUnits[kAnalysisUnits[units - 1]];
    const Units& custom = kUnits[MODL_UNITS_CUSTOM];
    *length = from.mm / custom.mm;
    *mass = from.gram / custom.gram;
}

// The powers of length and mass of each position of the result array.
struct Dimension {
    // Both ends of the range are inclusive.
    int first, last, length_power, mass_power;
};
// Positions 41 to 45 have no row and pass through unconverted, as do 22 to 30, whose zero powers
// give a factor of 1.
constexpr Dimension kResultDimensions[] = {
    {0, 0, 2, 0},   {1, 1, 3, 0},   {2, 2, 0, 1},   {3, 5, 1, 0},   {6, 8, 1, 1},   {9, 21, 2, 1},
    {22, 30, 0, 0}, {31, 33, 2, 1}, {34, 40, 1, 0}, {46, 46, -3, 1},
};
constexpr Dimension kErrorDimensions[] = {
    {0, 0, 2, 0}, {1, 1, 3, 0}, {2, 2, 0, 1}, {3, 3, 1, 0}, {4, 6, 1, 1}, {7, 12, 2, 1},
};
// Must exceed the highest position in kResultDimensions, because convert writes into a local array
// of this size.
constexpr int kConvertedResults = 47;  // positions 0 to 46: room in the weight service's arrays too

void convert(const Dimension* dimensions, std::size_t rows, double length, double mass, double* values) {
    for (std::size_t r = 0; r < rows; ++r) {
        const Dimension& d = dimensions[r];
        // For example, from gram-centimetre the factors are 0.01 and 0.001, so the row with powers
        // -3 and 1 gives 0.001 / 0.000001 = 1000.
        const double factor = std::pow(length, d.length_power) * std::pow(mass, d.mass_power);
        for (int i = d.first; i <= d.last; ++i) values[i] *= factor;
    }
}

}  // namespace

int modl_ui_get_units_ftn() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return current();
}

int MODL_ui_get_units() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return current();
}

// A rejected code leaves the earlier choice in place, and a programmed answer returns before
// anything is stored.
int MODL_ui_info_units(int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), code);
    if (call.programmed()) return call.result<int>();
    if (code < MODL_UNITS_POUND_INCH || code > MODL_UNITS_CUSTOM) return MODL_UNITS_ERR_BAD_CODE;
    units_state().chosen = code;
    return 0;
}

// The factor takes a value in the work part's own units to the units in force. It is 1 while
// nothing is chosen, since both rows are then the same; an inch part shown in feet gives about
// 0.0833 for kind 1. Kinds other than 1 and 2 also give 1.
double MODL_ui_get_units_convert(int kind) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind);
    if (call.programmed()) return call.result<double>();
    const Units& part = kUnits[inch_part() ? MODL_UNITS_POUND_INCH : MODL_UNITS_GRAM_MM];
    if (kind == 1) return part.mm / current_units().mm;
    if (kind == 2) return part.gram / current_units().gram;
    return 1.0;
}

int modl_ui_get_unit_str_ftn(char** mass_text, char** length_text) {
    hx::HostCall call(HX_CALL_SITE(__func__), mass_text, length_text);
    if (call.programmed()) return call.result<int>();
    if (mass_text == nullptr || length_text == nullptr) return MODL_UNITS_ERR_BAD_CODE;
    *mass_text = SM_string_copy(current_units().mass);
    *length_text = SM_string_copy(current_units().length);
    return 0;
}

// Each buffer needs room for the longest name and its terminator, as strcpy checks no length:
// "Millimeters" takes 12 bytes.
int sp081(char mass_text[MODL_UNITS_TEXT_SIZE], char length_text[MODL_UNITS_TEXT_SIZE]) {
    hx::HostCall call(HX_CALL_SITE(__func__), mass_text, length_text);
    if (call.programmed()) return call.result<int>();
    if (mass_text == nullptr || length_text == nullptr) return MODL_UNITS_ERR_BAD_CODE;
    std::strcpy(mass_text, current_units().mass_short);
    std::strcpy(length_text, current_units().length);
    return 0;
}

// The pointer refers to constant table text, unlike the strings made by modl_ui_get_unit_str_ftn,
// and must not be freed.
const char* MODL_ui_get_units_string(int kind) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind);
    if (call.programmed()) return nullptr;
    return kind == 1 ? current_units().length : kind == 2 ? current_units().mass : nullptr;
}

// The text lives in the shared state, so the next successful call overwrites it and a caller must
// copy what it wants to keep. Kind 3 joins both names, as in "Pounds-Feet".
const char* MODL_ui_make_units_label(int kind) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind);
    if (call.programmed() || kind < 1 || kind > 3) return nullptr;
    const Units& u = current_units();
    units_state().label = "Information Units  " + std::string(kind == 1   ? u.length
                                                        : kind == 2 ? u.mass
                                                                    : std::string(u.mass) + "-" + u.length);
    return units_state().label.c_str();
}

int UNITS_convert_mass_properties(int units, const double* results, const double* errors, double* converted_results,
                                  double* converted_errors) {
    hx::HostCall call(HX_CALL_SITE(__func__), units, results, errors, converted_results, converted_errors);
    if (call.programmed()) return call.result<int>();
    if (!MASS_units_code_valid(units) || !results || !errors || !converted_results || !converted_errors)
        return MODL_UNITS_ERR_BAD_CODE;
    double length = 1, mass = 1;
    factors_to_custom(units, &length, &mass);
    // Working on local copies lets the output arrays be the input arrays. Only the first 47
    // results are read and written; anything beyond them in the caller's array is untouched.
    double r[kConvertedResults], e[MASS_ERROR_COUNT];
    std::copy(results, results + kConvertedResults, r);
    std::copy(errors, errors + MASS_ERROR_COUNT, e);
    convert(kResultDimensions, std::size(kResultDimensions), length, mass, r);
    convert(kErrorDimensions, std::size(kErrorDimensions), length, mass, e);
    std::copy(r, r + kConvertedResults, converted_results);
    std::copy(e, e + MASS_ERROR_COUNT, converted_errors);
    return 0;
}

int UNITS_convert_system_unit(int units, double* length_factor, char** length_label, double* mass_factor,
                              char** mass_label) {
    hx::HostCall call(HX_CALL_SITE(__func__), units, length_factor, length_label, mass_factor, mass_label);
    if (call.programmed()) return call.result<int>();
    if (!MASS_units_code_valid(units) || !length_factor || !length_label || !mass_factor || !mass_label)
        return MODL_UNITS_ERR_BAD_CODE;
    // These are multipliers towards custom units, so the labels name the custom row whatever code
    // came in. Pound-foot gives 0.3048 and about 0.4536.
    factors_to_custom(units, length_factor, mass_factor);
    *length_label = SM_string_copy(kUnits[MODL_UNITS_CUSTOM].length);
    *mass_label = SM_string_copy(kUnits[MODL_UNITS_CUSTOM].mass);
    return 0;
}

double UNITS_convert_custom_density_to_km(double density) {
    hx::HostCall call(HX_CALL_SITE(__func__), density);
    if (call.programmed()) return call.result<double>();
    // This holds only while the custom row of kUnits equals the kilogram-metre row; changing that
    // row requires a real conversion here.
    return density;  // the stand-in's custom units are kilogram-metre
}
