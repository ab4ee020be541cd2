// Combined projections: the parameters class and what each feature holds,
// kept undoably beside the part model.
#include "hxmodelgeom/cproj_cmb.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "hxcore/sm.h"
#include "hxmath/toler.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace Norvik {
// Moves combined-projection settings between the caller's record and an undoable table keyed by
// feature tag. Creating and populating turn the record into a Stored value first, so a bad record
// is refused before a feature is made or changed. Reading goes the other way and rebuilds the two
// curve strings from the stored curves. Reading, populating and direct setting first check that
// the feature's parameters are of the combined-projection class or a subclass.
OM::ClassId CPROJ_CMB_feature_parmsClassId = 0;
}

namespace hx::cproj_cmb {
namespace {

const hx::feature::ParmsClassRow cmb_rows[] = {
    {"Norvik::CPROJ_CMB_feature_parms", &Norvik::CPROJ_CMB_feature_parmsClassId, nullptr}};
const hx::feature::ParmsClassTable cmb_classes{cmb_rows};

hx::model::LoggedTable<Stored>& table() {
    static hx::model::LoggedTable<Stored> t;
    return t;
}
const hx::StateRegistrar reset_table{"combined projections", [] { table().clear(); }};

// A record that is not live, or has no parameters, counts as not combined, so callers can pass a
// null or stale one and get an error code back.
bool is_combined(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_RECORD* f = hx::feature::live(frec);
    const Norvik::FEATURE_PARMS* parms = f ? FREC_ask_parms_of_frec(f) : nullptr;
    return parms && Norvik::OM::IsSubClass(parms->ClassId(), Norvik::CPROJ_CMB_feature_parmsClassId);
}

// Relies on the kinds being consecutive, 0 to 2: -1 and 3 are refused, and a kind added after the
// datum axis needs a new upper bound here.
bool valid_kind(int kind) { return kind >= CPROJ_CMB_NORMAL_TO_PLANE && kind <= CPROJ_CMB_DATUM_AXIS; }

// What the record holds, or nothing for a record that cannot be stored.
std::optional<Stored> stored_of(const CPROJ_CMB_data_s& d) {
    // Exactly two strings are required, and this is checked before indexes 0 and 1 are read below.
    if (d.strings.n_strings != 2 || d.strings.strings == nullptr || !valid_kind(d.first_kind) ||
        !valid_kind(d.second_kind))
        return std::nullopt;
    // Stored has no place for associative, input_treatment or the tolerance text. A later read
    // leaves the first two as the caller had them and writes the text anew.
    Stored s;
    s.first_curves = hx::strings::objects(&d.strings, 0);
    s.second_curves = hx::strings::objects(&d.strings, 1);
    s.first_kind = d.first_kind;
    s.second_kind = d.second_kind;
    std::copy(d.first_vector, d.first_vector + 3, s.first_vector);
    std::copy(d.second_vector, d.second_vector + 3, s.second_vector);
    s.first_axis = d.first_axis;
    s.second_axis = d.second_axis;
    s.curve_fit = d.curve_fit;
    s.max_degree = d.max_degree;
    s.max_segments = d.max_segments;
    return s;
}

}  // namespace

const Stored* find(tag_t feature) { return table().find(feature); }

// Replaces the whole entry, so a caller changing one value starts from a copy of what find
// returns.
bool set(tag_t feature, const Stored& stored) {
    if (!is_combined(hx::feature::record(feature))) return false;
    table().put(feature, stored, "combined projection");
    return true;
}

}  // namespace hx::cproj_cmb

int CPROJ_CMB_read_frec(CPROJ_CMB_data_s* data, logical for_update, tag_t* expression) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, for_update, expression);
    if (call.programmed()) return call.result<int>();
    if (expression) *expression = NULL_TAG;
    if (data == nullptr || !hx::cproj_cmb::is_combined(data->frec)) return CPROJ_CMB_ERR_NOT_COMBINED;
    const hx::cproj_cmb::Stored* found = hx::cproj_cmb::find(data->frec->Tag());
    // A feature with no entry reads as the defaults: no curves, both kinds normal to plane, degree
    // 3 and one segment.
    const hx::cproj_cmb::Stored s = found ? *found : hx::cproj_cmb::Stored{};
    // A record read a second time keeps its block; a new one is zeroed before the strings are set
    // up in it.
    if (data->string_storage == nullptr) {
        data->string_storage = static_cast<CMP_RT_string_s*>(SM_calloc(2, sizeof(CMP_RT_string_s)));
        if (data->string_storage == nullptr) return CMP_ERR_NO_MEMORY;
    }
    data->strings.n_strings = 2;
    data->strings.strings = data->string_storage;
    data->strings.distance_tolerance = TOLER_ask_distance_tol();
    data->strings.angle_tolerance = TOLER_ask_angular_tol();
    // Count, storage and tolerances are in place before this call and the curves go in after it. A
    // failure returns at once, with kinds, vectors and fit not yet read.
    if (const int code = CMP_RT_init(&data->strings); code != 0) return code;
    CMP_RT_replace_rm_entities(&data->strings, 0, static_cast<int>(s.first_curves.size()), s.first_curves.data(),
                               data->frec);
    CMP_RT_replace_rm_entities(&data->strings, 1, static_cast<int>(s.second_curves.size()), s.second_curves.data(),
                               data->frec);
    data->first_kind = s.first_kind;
    data->second_kind = s.second_kind;
    std::copy(s.first_vector, s.first_vector + 3, data->first_vector);
    std::copy(s.second_vector, s.second_vector + 3, data->second_vector);
    data->first_axis = s.first_axis;
    data->second_axis = s.second_axis;
    data->curve_fit = s.curve_fit;
    data->max_degree = s.max_degree;
    data->max_segments = s.max_segments;
    // %g keeps six significant digits, so 0.00123456789 becomes 0.00123457; the text is for show
    // and the exact value stays in strings.
    std::snprintf(data->tolerance_text, sizeof data->tolerance_text, "%g", data->strings.distance_tolerance);
    return 0;
}

int CPROJ_CMB_populate_parms(CPROJ_CMB_data_s* data, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, frec);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || !hx::cproj_cmb::is_combined(frec)) return CPROJ_CMB_ERR_NOT_COMBINED;
    const std::optional<hx::cproj_cmb::Stored> s = hx::cproj_cmb::stored_of(*data);
    if (!s) return CPROJ_CMB_ERR_BAD_DATA;
    hx::cproj_cmb::set(frec->Tag(), *s);
    return 0;
}

int CPROJ_CMB_create_frec(CPROJ_CMB_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    // Null data ends as an empty optional and so gets the same error as a bad record.
    const std::optional<hx::cproj_cmb::Stored> s = data ? hx::cproj_cmb::stored_of(*data) : std::nullopt;
    if (!s) return CPROJ_CMB_ERR_BAD_DATA;
    const tag_t feature = hx::feature::create_feature(
        CONTEXT_ask_work_part(), {Norvik::CPROJ_CMB_feature_parmsClassId, "Combined Projection", {}});
    if (feature == NULL_TAG) return CPROJ_CMB_ERR_BAD_DATA;
    hx::cproj_cmb::set(feature, *s);
    // The record now names its feature, so the same record can go straight to CPROJ_CMB_read_frec.
    data->frec = hx::feature::record(feature);
    return 0;
}

int CPROJ_CMB_create_non_assoc(CPROJ_CMB_data_s* data, double tolerance, int* n_curves, tag_t** curves) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), data, tolerance, n_curves, curves);
}
