// The host's weight service: the weight data of parts and part occurrences
// (calculated or asserted), their cache states, weight limits and the
// reference-set and component-set names that stand for a part in weight
// calculations. All of it lives with the model: every change is undoable.
//
// What a calculation finds for an object is what a test or session
// programs (hx::weight::program, session `mass-props`), with the exceptions
// the calculation reports (hx::weight::program_exception); an object
// nothing was programmed for has no weight data (cache state 0) and is
// reported as an exception of reason MASSPR_EXCEPTION_NOT_LOADED.
#pragma once

#include <string>
#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/types.h"

// Weight units: 0 pound-inch, 1 pound-foot, 2 gram-millimetre, 3
// gram-centimetre, 4 kilogram-metre, 5 the units manager's custom units.
enum QF_WEIGHT_units_type_e : int {
    QF_WEIGHT_units_lbm_in = 0,
    QF_WEIGHT_units_lbm_ft = 1,
    QF_WEIGHT_units_g_mm = 2,
    QF_WEIGHT_units_g_cm = 3,
    QF_WEIGHT_units_kg_m = 4,
    QF_WEIGHT_units_custom = 5
};

// Cache states: 0 no data, 1 calculated, 2 asserted, 4 asserted (inherited),
// 5 assertions removed (to be calculated again).
enum MASSPR_cache_e : int {
    MASSPR_cache_none = 0,
    MASSPR_cache_calculated = 1,
    MASSPR_cache_asserted = 2,
    MASSPR_cache_inherited = 4,
    MASSPR_cache_removed = 5
};

// Why a calculation reported a part or component (the host's codes; the
// others, 0, 5 to 7, 10, 13 and 14, are the host's own and not reported here).
enum MASSPR_exception_reason_e : int {
    MASSPR_EXCEPTION_NOT_LOADED = 1,         // not loaded and no suitable cached data
    MASSPR_EXCEPTION_NO_SOLIDS_LOADED = 2,   // its solids not loaded, no suitable cached data
    MASSPR_EXCEPTION_NO_REFERENCE_SET = 3,   // its expected reference set is missing
    MASSPR_EXCEPTION_NO_COMPONENT_SET = 4,   // its expected component set is missing
    MASSPR_EXCEPTION_BELOW_MINIMUM = 8,      // below its minimum weight limit
    MASSPR_EXCEPTION_ABOVE_MAXIMUM = 9,      // over its maximum weight limit
    MASSPR_EXCEPTION_ASSERTED = 11,          // its weight data are asserted
    MASSPR_EXCEPTION_LESS_ACCURATE = 12,     // only less accurate cached data could be used
    MASSPR_EXCEPTION_INCOMPLETE_STRUCTURE = 15  // its assembly structure is incomplete
};

// Quantity states: 1 calculated, 2 given, 3 unknown, 6 derived.
struct MASSPR_props_s {
    QF_WEIGHT_units_type_e units;
    MASSPR_cache_e cache_state;
    double accuracy;
    double density;
    int density_state;
    double area;
    double area_error;
    int area_state;
    double volume;
    double volume_error;
    int volume_state;
    double mass;
    double mass_error;
    int mass_state;
    double centre[3];
    double centre_error;
    int centre_state;
    double moments[3];
    double products[3];
    double inertia_error;
    int inertia_state;
};

// The exceptions of one calculation. The arrays are host blocks the
// service allocates; MASSPR_free_exceptions gives them back.
struct QF_WEIGHT_exceptions_s {
    int count;
    MASSPR_exception_reason_e* reasons;
    char** part_names;
    char** component_names;  // "" for a component without a name
    logical* part_flags;     // true: the entry is about a part; false: a component
    int* position_counts;    // how often the part occurs in the assembly
};

inline constexpr double MASSPR_NO_LIMIT = -1.0;
inline constexpr int MASSPR_ERR_NO_OBJECT = 1;  // not a part or part occurrence
inline constexpr int MASSPR_ERR_BAD_UNITS = 2;  // a units type outside 0 to 5
inline constexpr int MASSPR_ERR_BAD_ARGUMENT = 3;  // a null record or list, a negative count
inline constexpr int MASSPR_DERIVED_COUNT = 47;  // entries of MASSPR_calculate_other_props's first array
inline constexpr int MASSPR_DERIVED_EXTRA_COUNT = 40;

int MASSPR_init_exceptions(QF_WEIGHT_exceptions_s* exceptions);
int MASSPR_free_exceptions(QF_WEIGHT_exceptions_s* exceptions);

// Calculates (or takes the asserted) weight data of a part or of an
// occurrence below `part`, keeps it with the object (undoable) and copies
// it to *props; the exceptions found are added to the list.
int MASSPR_establish_props_of_part(tag_t part, double accuracy, logical use_assertions, MASSPR_props_s* props,
                                   QF_WEIGHT_exceptions_s* exceptions);
int MASSPR_establish_props_of_po(tag_t occurrence, tag_t part, double accuracy, logical use_assertions,
                                 MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions);
// The weight data kept now, without calculating.
int MASSPR_get_props_of_part(tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions);
int MASSPR_get_props_of_po(tag_t occurrence, tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions,
                           logical use_assertions);
int MASSPR_get_props_of_part_simple(tag_t part, MASSPR_props_s* props, int* reason, logical use_assertions);
int MASSPR_get_props_of_po_simple(tag_t occurrence, tag_t part, MASSPR_props_s* props, int* reason);
// Forgets an occurrence's weight data (undoable).
int MASSPR_delete_props(tag_t occurrence);
// The reason of the host's callback list (hxpartdoc/context_callbacks.h)
// that tells listeners an object's weight data became invalid; the call
// data points to the object's tag. Whoever invalidates the data calls the
// list (the weight service's own calls above do not).
int MASSPR_invalidated_reason();

int MASSPR_copy_properties(const MASSPR_props_s* from, MASSPR_props_s* to);
// The sum of `count` records (all in the first record's units): masses,
// areas and volumes add, the centre is mass-weighted.
int MASSPR_sum_properties(int count, const MASSPR_props_s* records, MASSPR_props_s* total);
// The record in other units.
int MASSPR_convert_units(const MASSPR_props_s* from, QF_WEIGHT_units_type_e units, MASSPR_props_s* to);
// The factors from one units type to another (custom units count as
// kilogram-metre).
int MASSPR_ask_units_conv_factors(QF_WEIGHT_units_type_e from, QF_WEIGHT_units_type_e to, double* mass_factor,
                                  double* length_factor);
// The root part's weight units: the work part's (gram-millimetre for a
// millimetre part, pound-inch for an inch part).
QF_WEIGHT_units_type_e MASSPR_ask_root_part_units();
// The derived properties D (area, volume, mass, centre, first moments, the
// inertia the record holds, density at D[46]) in `units`; E is the
// service's own and left at 0.
int MASSPR_calculate_other_props(const MASSPR_props_s* props, QF_WEIGHT_units_type_e units,
                                 double derived[MASSPR_DERIVED_COUNT], double extra[MASSPR_DERIVED_EXTRA_COUNT]);

// The weight units type of an information-units code (MODL_ui_get_units:
// the same numbering, 0 to 5); another code is reported as an internal
// error and answers pound-inch.
QF_WEIGHT_units_type_e MASSPR__decode_modl_units(int modl_units);

MASSPR_cache_e MASSPR_ask_cache_state_of_part(tag_t part);
MASSPR_cache_e MASSPR_ask_cache_state(tag_t occurrence);
int MASSPR_set_cache_state_of_part(tag_t part, MASSPR_cache_e state);
// Asserts the record's data for every member (parts and occurrences) of a
// tag set: cache state 2, undoable.
int MASSPR_place_assertions(Norvik::OM::Set* members, const MASSPR_props_s* props, logical inherit);

// Limits, kept in units type 0; MASSPR_NO_LIMIT when none.
double MASSPR_ask_minimum_limit(tag_t object);
double MASSPR_ask_maximum_limit(tag_t object);
int MASSPR_set_min_weight(tag_t object, QF_WEIGHT_units_type_e units, double limit);
int MASSPR_set_max_weight(tag_t object, QF_WEIGHT_units_type_e units, double limit);
// A limit (a mass) from one units type to another.
double MASSPR__conv_weight_limits(double value, QF_WEIGHT_units_type_e from, QF_WEIGHT_units_type_e to);
// Lists the object's limits in `units`: "Minimum Weight = V" or "Minimum
// Weight = None", then the maximum likewise.
int MASSPR_display_limits(tag_t object, QF_WEIGHT_units_type_e units);

// The names standing for a part in weight calculations ("" for none), as
// host texts the caller frees with SM_free.
char* MASSPR_ask_ref_set_name_of_part(tag_t part);
char* MASSPR_ask_cset_name_of_part(tag_t part);
int MASSPR_set_ref_set_name_of_part(tag_t part, const char* name);
int MASSPR_set_cset_name_of_part(tag_t part, const char* name);

namespace hx::weight {

// What a calculation finds for the object (its cache state is set to 1).
void program(tag_t object, const MASSPR_props_s& props);
// An exception a calculation of the object reports.
struct Exception {
    MASSPR_exception_reason_e reason;
    std::string part_name;
    std::string component_name;
    bool about_part;
    int positions;
};
void program_exception(tag_t object, const Exception& exception);

// What the service keeps for the object now (null when nothing).
const MASSPR_props_s* kept(tag_t object);
// A record of zeros in gram-millimetre, every quantity calculated.
MASSPR_props_s empty_props();

}  // namespace hx::weight
