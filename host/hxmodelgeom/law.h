// Laws of the host: values along a unit parameter [0, 1]. Constant, linear
// and cubic laws, and multi-segment laws through keys whose transition codes
// shape each segment; runtime laws (by id) made from a runtime law record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"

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

// Law types (MODL_law_read_pm_type).
enum MODL_law_type_t {
    MODL_LAW_TYPE_CONSTANT = 1,
    MODL_LAW_TYPE_LINEAR = 2,
    MODL_LAW_TYPE_CUBIC = 3,
    MODL_LAW_TYPE_MULTI_SEGMENT = 8,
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

struct CM_profile;
namespace Norvik {
class FEATURE_RECORD;

extern OM::ClassId MODL_lawClassId;

// A law object of the object manager. Keys hold every station as given
// (codes 0 included); the evaluation uses the keys with a non-zero code. The
// key arrays are the law's own host blocks, given back when the object is
// released (its deletion no longer undoable, or its creation undone).
class MODL_law : public OM::MethodicObject {
public:
    int n;
    int* codes;
    double* parameters;
    double* values;
    EXP_expression** expressions;  // null, or n pointers (null where a value is a plain number)
    int has_end_slopes;            // cubic laws: slopes given at both ends
    double start_slope;
    double end_slope;
    int law_type;                  // MODL_law_type_t

    // Persistent attributes: write them through the object manager's
    // attribute calls, which undo restores.
    static OM::AttributeId spineAttId;     // "spine": the spine profile (CM_profile*), or null
    static OM::AttributeId tolAttId;       // "tol": four tolerances
    static OM::AttributeId sp_f_expsAttId; // "sp_f_exps": the expressions of the start and end values
    static OM::AttributeId featureAttId;   // "feature": the feature record the law belongs to

    CM_profile* spine;
    double tol[4];
    EXP_expression* sp_f_exps[2];
    FEATURE_RECORD* feature;

    ~MODL_law() override;
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    MODL_law(int memoryType, void* context) : MethodicObject(memoryType, context) {}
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

// Law data: a law's definition as a record (from MODL_law_pm_2_td or
// MODL_law_cre_new_td; freed with MODL_law_td_free), laid out as the host
// lays it out. The key arrays are the record's; the profiles and the
// feature are not.
struct MODL_law_t_data {
    int law_type;                 // MODL_law_type_t, 0 for a new definition
    int unused_4;
    double factor;                // 1.0
    double distance_tolerance;
    double unused_24;
    double tolerance;
    double fine_tolerance;        // a hundredth of the tolerance
    CM_profile* spine;            // the spine profile, or null
    CM_profile* second_profile;
    int n;                        // stations
    int unused_68;
    int* codes;
    double* parameters;
    double* values;
    Norvik::EXP_expression** expressions;  // null when the law has none
    std::int64_t host_reserved[12];
    Norvik::FEATURE_RECORD* feature;  // the feature the law belongs to
    int version;
    int unused_212;
};
static_assert(sizeof(MODL_law_t_data) == 216);
static_assert(offsetof(MODL_law_t_data, factor) == 8);
static_assert(offsetof(MODL_law_t_data, fine_tolerance) == 40);
static_assert(offsetof(MODL_law_t_data, spine) == 48);
static_assert(offsetof(MODL_law_t_data, second_profile) == 56);
static_assert(offsetof(MODL_law_t_data, feature) == 200);

// Law objects. Each returns a new object of the object manager, or null
// and writes a MODL_LAW_ERR_* code into *error (when given) on bad input;
// free them with MODL_law_pm_free, which deletes the object (undoably).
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

// Law objects as the feature dialogs keep them.
//
// The type of a law and its values: the start and end values, and the
// expression of the start value (null for none). 0, or an error code.
int MODL_law_read_pm_type(const Norvik::MODL_law* law, int* type, Norvik::EXP_expression** expression, double* start,
                          double* end);
// A new law with the same keys and attributes; null on failure.
Norvik::MODL_law* MODL_law_copy_parm(const Norvik::MODL_law* law);
// Ties a law to a feature or unties it: mode 1 after the law was created
// for the feature, 3 when it is linked in, 2 when it is unlinked (its
// feature attribute is cleared). Undoable. 0, or an error code.
int MODL_law_fix_up_links(int mode, Norvik::FEATURE_RECORD* feature, Norvik::MODL_law* law);
// Puts `new_law` in the place of `old_law` in the feature: the old law is
// deleted. The same law as both discards it (a copy the user did not
// accept). Undoable. 0, or an error code.
int MODL_law_feat_swap_law(Norvik::FEATURE_RECORD* feature, Norvik::MODL_law* old_law, Norvik::MODL_law* new_law);
// A simple law on expressions: type 1 constant (the start expression's
// value), 2 linear (start to end); a missing expression gives 0.
Norvik::MODL_law* MODL_law_mk_smp_pm(int type, Norvik::EXP_expression* start, Norvik::EXP_expression* end);
// The same from values: type 1 constant (`start`), 2 linear (`start` to
// `end`); the expressions, when given, are kept as the law's and their
// values win over the numbers.
Norvik::MODL_law* MODL_law_mk_smp_pm(int type, double start, double end, Norvik::EXP_expression* start_expression,
                                     Norvik::EXP_expression* end_expression);
// Registers a law along a spine for evaluation: 0 with a runtime law id in
// *law_id (0 when the law cannot be registered), or an error code.
// MODL_law_cancel releases the registrations.
int MODL_law_sp_regist(Norvik::MODL_law* law, const CM_profile* spine, int* law_id);
// The smallest and largest value of a registered law over [0, 1]. 0 or an error code.
int MODL_law_f_val_box(int law_id, double* minimum, double* maximum);
// New law data of `law_type`: the modelling tolerances, two linear stations
// at 0 and 1 of value 1.0, version 75. Null when memory runs out.
MODL_law_t_data* MODL_law_cre_new_td(int law_type);
// Writes law data into a law: into *law when it holds one (undoable), else
// into a new law stored in *law. 0 or an error code.
int MODL_law_td_2_pm(const MODL_law_t_data* data, Norvik::MODL_law** law);
// The frees of laws made through section builders: the law data's own
// profiles (still set) are deleted with it; a law object goes as with
// MODL_law_pm_free.
void MODL_law_td_free_with_section_builder(MODL_law_t_data* data);
void MODL_law_pm_free_with_section_builder(Norvik::MODL_law* law);

namespace hx::law {
// A new law object of the object manager with a copy of the keys as its
// own host blocks; null on bad keys or when memory runs out.
Norvik::MODL_law* make(int n, const int* codes, const double* parameters, const double* values,
                       Norvik::EXP_expression* const* expressions, int law_type);
// Gives a live law new keys (a copy), undoably; false on bad keys or memory.
bool set_keys(Norvik::MODL_law* law, int n, const int* codes, const double* parameters, const double* values,
              Norvik::EXP_expression* const* expressions);
// Whether `law` is a live law object.
bool is_law(const Norvik::MODL_law* law);
// A new law with the same keys and attributes (MODL_law_copy_parm's answer);
// null for no live law or when memory runs out.
Norvik::MODL_law* copy(const Norvik::MODL_law* law);
}  // namespace hx::law
