// Laws of the host: values along a unit parameter [0, 1]. Constant, linear
// and cubic laws, and multi-segment laws through keys whose transition codes
// shape each segment; runtime laws (by id) made from a runtime law record.
#pragma once

#include <cstddef>
#include <cstdint>

struct QF_CURVE_struct_s;
namespace Norvik {
class EXP_expression;
}

// Transition codes of a key, shaping the segment from it to the next key.
enum MODL_law_transition_t {
    MODL_LAW_UNKNOWN = 0,   // not a key: the station's value comes from the law
    MODL_LAW_CONSTANT = 1,  // the key's value up to the next key
    MODL_LAW_LINEAR = 2,    // straight to the next key's value
    MODL_LAW_BLEND = 3,     // cubic, with slopes shared with the neighbouring keys
    MODL_LAW_DYNAMIC = 4,   // shaped like a blend
};

// Error codes of the law services.
enum MODL_law_error_t {
    MODL_LAW_ERR_NO_KEYS = 740001,         // no station with a non-zero code
    MODL_LAW_ERR_BAD_CODE = 740002,        // a transition code outside 0 to 4
    MODL_LAW_ERR_PARAMETERS = 740003,      // keys not in increasing parameter order, or not finite
    MODL_LAW_ERR_NULL_ARGUMENT = 740004,
    MODL_LAW_ERR_NO_LAW = 740005,          // an unknown runtime law id
    MODL_LAW_ERR_NO_MEMORY = 740006,
    MODL_LAW_ERR_UNSUPPORTED = 740007,     // a runtime record of a type other than 8
    MODL_LAW_ERR_RANGE = 740008,           // a trim range that is empty, not finite or off the spine
};

namespace Norvik {

// A law object. Keys hold every station as given (codes 0 included); the
// evaluation uses the keys with a non-zero code.
class MODL_law {
public:
    int n;
    int* codes;
    double* parameters;
    double* values;
    EXP_expression** expressions;  // null, or n pointers (null where a value is a plain number)
    int has_end_slopes;            // cubic laws: slopes given at both ends
    double start_slope;
    double end_slope;
};

}  // namespace Norvik

// The runtime law record (type 8: multi-segment), 184 bytes as the host lays
// it out; the fields not named by their use are left as the caller set them.
struct MODL_law_r_data {
    int law_type;               // 8: multi-segment runtime law
    int unused_4;
    double factor;              // multiplies every value
    double distance_tolerance;  // from srfc1
    double angle_tolerance;     // from srfc1
    double unused_32[2];
    QF_CURVE_struct_s* spine;
    std::int64_t spine_data;
    int spine_count;
    int unused_68[13];
    int n_stations;
    int unused_124;
    int* transition_codes;
    std::int64_t unused_136;
    double* parameters;
    double* values;
    std::int64_t unused_160;
    std::int64_t unused_168;
    int version;
    int unused_180;
};
static_assert(sizeof(MODL_law_r_data) == 184);
static_assert(offsetof(MODL_law_r_data, factor) == 8);
static_assert(offsetof(MODL_law_r_data, distance_tolerance) == 16);
static_assert(offsetof(MODL_law_r_data, angle_tolerance) == 24);
static_assert(offsetof(MODL_law_r_data, spine) == 48);
static_assert(offsetof(MODL_law_r_data, spine_data) == 56);
static_assert(offsetof(MODL_law_r_data, spine_count) == 64);
static_assert(offsetof(MODL_law_r_data, n_stations) == 120);
static_assert(offsetof(MODL_law_r_data, transition_codes) == 128);
static_assert(offsetof(MODL_law_r_data, parameters) == 144);
static_assert(offsetof(MODL_law_r_data, values) == 152);
static_assert(offsetof(MODL_law_r_data, version) == 176);

// A law's keys as arrays (from MODL_law_pm_2_td; freed with MODL_law_td_free).
struct MODL_law_t_data {
    int n;
    int* codes;
    double* parameters;
    double* values;
    Norvik::EXP_expression** expressions;  // null when the law has none
};

// Law objects. Each returns null and writes a MODL_LAW_ERR_* code into
// *error (when given) on bad input; free them with MODL_law_pm_free.
Norvik::MODL_law* MODL_law_create_constant(double value, int* error);
Norvik::MODL_law* MODL_law_create_linear(double start_value, double end_value, int* error);
// Cubic from start_value to end_value with the given slopes (per unit parameter).
Norvik::MODL_law* MODL_law_create_cubic(double start_value, double end_value, double start_slope,
                                        double end_slope, int* error);
// A multi-segment law through n stations (parameters, values, codes and
// optionally expressions, copied); `profile` is accepted and not used.
Norvik::MODL_law* MODL_law_mk_multi_seg_pm(int n, const int* codes, const double* parameters, const double* values,
                                           Norvik::EXP_expression* const* expressions, void* profile, int* error);
void MODL_law_pm_free(Norvik::MODL_law* law);
// The value of a law at t (clamped to [0, 1]). 0 or an error code.
int MODL_law_evaluate(const Norvik::MODL_law* law, double t, double* value);

int MODL_law_pm_2_td(const Norvik::MODL_law* law, MODL_law_t_data** data);
void MODL_law_td_free(MODL_law_t_data* data);

// Runtime laws: MODL_law_rd_ini copies what it needs from the record (the
// record may be freed at once) and returns a new id, or 0 with *error set.
int MODL_law_rd_ini(const MODL_law_r_data* data, int* error);
// The value (derivative 0) of a runtime law at t; 0 or an error code.
int MODL_law_ev_e(int law_id, int derivative, double t, double* value);
void MODL_law_id_free(int law_id);
// Drops every runtime law (the host's cancel with 2).
void MODL_law_cancel(int what);

// Trims a runtime law of type 8 to the spine parameters range[0]..range[1]
// and puts it over the trimmed spine's unit parameter: afterwards the law at
// u answers what it answered at range[0] + u (range[1] - range[0]), and
// holds its end values beyond [0, 1]. With `spine` and `trimmed_spine` given
// it also makes the trimmed spine, the same part of the curve over the unit
// parameter (freed by the caller with evcrvf). 0, or an error code with the
// law and *trimmed_spine (null) untouched: an unknown id, a range that is
// empty, not finite or reaches beyond the spine's parameters (beyond [0, 1]
// without a spine). The host may rewrite the parameters the law was made from.
int MODL_law_trim_type_8_law(int law_id, double range[2], QF_CURVE_struct_s* spine, QF_CURVE_struct_s** trimmed_spine);
