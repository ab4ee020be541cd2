// Local-scale features: the command record's services and the features'
// stored data (undoable, by feature tag).
#include "hxmodelcore/lscale.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_class.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxmodel/dfo_region_store.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// What a local-scale feature keeps.
struct Stored {
    int type = LSCALE_UNIFORM;
    tag_t point = NULL_TAG, axis = NULL_TAG, csys = NULL_TAG;
    hx::dfo::StoredRegion region;
    std::array<std::string, LSCALE_FACTOR_COUNT> factors;
};

// A function-local static is built on first use, so the table can be reached during static
// initialization whatever the order of the source files.
hx::model::LoggedTable<Stored>& features() {
    static hx::model::LoggedTable<Stored> table;
    return table;
}

const hx::StateRegistrar reset_lscale{"local-scale features", [] { features().clear(); }};

// Answers 0 for an unknown type; check() and set_local_scale refuse that before anything else
// relies on the type.
Norvik::OM::ClassId class_of_type(int type) {
    switch (type) {
    case LSCALE_UNIFORM: return Norvik::DFO_UNIFORM_LSCALE_PARMSClassId;
    case LSCALE_AXISYMMETRIC: return Norvik::DFO_AXIS_LSCALE_PARMSClassId;
    case LSCALE_GENERAL: return Norvik::DFO_NON_UNI_LSCALE_PARMSClassId;
    default: return 0;
    }
}

// The factors a type uses.
std::vector<int> factors_of_type(int type) {
    switch (type) {
    case LSCALE_UNIFORM: return {LSCALE_FACTOR_UNIFORM};
    case LSCALE_AXISYMMETRIC: return {LSCALE_FACTOR_ALONG_AXIS, LSCALE_FACTOR_OTHER_DIRECTIONS};
    // An unknown type would land here with the general one, so callers must have ruled it out
    // through class_of_type first.
    default: return {LSCALE_FACTOR_X, LSCALE_FACTOR_Y, LSCALE_FACTOR_Z};
    }
}

// Looks only at the references the type needs: an axisymmetric scale with a point but no axis
// fails, while a coordinate system left set beside them is ignored.
bool has_reference(const LSCALE_data_t& d) {
    switch (d.type) {
    case LSCALE_UNIFORM: return d.reference_point != NULL_TAG;
    case LSCALE_AXISYMMETRIC: return d.reference_point != NULL_TAG && d.reference_axis != NULL_TAG;
    case LSCALE_GENERAL: return d.reference_csys != NULL_TAG;
    default: return false;
    }
}

// 0 when the record can make a feature, else the first fault's code.
int check(const LSCALE_data_t& d) {
    if (!hx::dfo::has_seeds(d.region)) return LSCALE_ERR_NO_REGION;
    if (class_of_type(d.type) == 0 || !has_reference(d)) return LSCALE_ERR_NO_REFERENCE;
    // Only the factors of the type are evaluated: a uniform scale passes with an unusable X text.
    // The strnlen test comes first because the evaluator needs a terminated text; a field with no
    // terminator in its 1024 characters is refused unread. Writing !(value > 0) refuses 0,
    // negative values and also NaN, which value <= 0 would let through.
    for (int f : factors_of_type(d.type)) {
        double value = 0;
        if (::strnlen(d.factors[f], LSCALE_TEXT_SIZE) == LSCALE_TEXT_SIZE ||
            EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d.factors[f], &value) != 0 || !(value > 0))
            return LSCALE_ERR_BAD_FACTOR;
    }
    return 0;
}

Stored stored_of(const LSCALE_data_t& d) {
    Stored s;
    s.type = d.type;
    s.point = d.reference_point;
    s.axis = d.reference_axis;
    s.csys = d.reference_csys;
    s.region = hx::dfo::stored_region(d.region);
    for (int f = 0; f < LSCALE_FACTOR_COUNT; ++f) s.factors[f] = d.factors[f];
    return s;
}

}  // namespace

void LSCALE_load_data(Norvik::FEATURE_RECORD* feature, int mode, LSCALE_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data);
    // The lookup runs before the record is cleared, so an exception from it leaves the caller's
    // record as it was.
    const Stored* stored = hx::dfo::find_for_init(call, features(), feature, data, LSCALE_ERR_BAD_FEATURE);
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->mode = mode;
    data->feature = feature;
    if (stored == nullptr) {
        data->type = LSCALE_UNIFORM;
        // All six texts get a default, not just the uniform one, so a switch to another type
        // starts from factors that pass check().
        for (auto& text : data->factors) std::strcpy(text, "1");
        return;
    }
    data->type = stored->type;
    data->reference_point = stored->point;
    data->reference_axis = stored->axis;
    data->reference_csys = stored->csys;
    hx::dfo::load_region(data->region, stored->region);
    for (int f = 0; f < LSCALE_FACTOR_COUNT; ++f)
        std::snprintf(data->factors[f], LSCALE_TEXT_SIZE, "%s", stored->factors[f].c_str());
}

int LSCALE_create(LSCALE_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    // The arguments are evaluated before the helper can look at data, so the class expression has
    // to guard against a null record itself.
    return hx::dfo::create_region_feature(call, features(), data, check, stored_of,
                                          data ? class_of_type(data->type) : 0, "Local Scale", "local-scale feature");
}

int LSCALE_edit(LSCALE_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    return hx::dfo::edit_region_feature(call, features(), data, check, stored_of, LSCALE_ERR_BAD_FEATURE,
                                        "local-scale feature");
}

int hx::dfo::set_local_scale(tag_t feature, const LocalScaleSpec& spec) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    const Norvik::OM::ClassId cls = class_of_type(spec.type);
    // The class must match the type exactly, so a uniform feature cannot be given an axisymmetric
    // scale. An unknown type ends here too, with a different code than check() gives it.
    if (parms == nullptr || cls == 0 || parms->ClassId() != cls) return LSCALE_ERR_BAD_FEATURE;
    if (spec.region.seeds.empty()) return LSCALE_ERR_NO_REGION;
    // The record the command would have handed over, checked as a create checks it.
    LSCALE_data_t record{};
    record.type = spec.type;
    record.reference_point = spec.point;
    record.reference_axis = spec.axis;
    record.reference_csys = spec.csys;
    for (int f = 0; f < LSCALE_FACTOR_COUNT; ++f) {
        // The limit holds for all six texts, used or not: 1023 characters and the terminator just
        // fill a field, 1024 are refused. The copy below therefore cannot cut a text short.
        if (spec.factors[f].size() >= LSCALE_TEXT_SIZE) return LSCALE_ERR_BAD_FACTOR;
        std::snprintf(record.factors[f], LSCALE_TEXT_SIZE, "%s", spec.factors[f].c_str());
    }
    if (!has_reference(record)) return LSCALE_ERR_NO_REFERENCE;
    for (int f : factors_of_type(spec.type)) {
        double value = 0;
        if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), record.factors[f], &value) != 0 || !(value > 0))
            return LSCALE_ERR_BAD_FACTOR;
    }
    // The record served only for the checks and its region was never filled, so the stored data is
    // taken from the spec. The put comes last: each earlier return leaves the table untouched.
    Stored s;
    s.type = spec.type;
    s.point = spec.point;
    s.axis = spec.axis;
    s.csys = spec.csys;
    s.region = spec.region;
    s.factors = spec.factors;
    features().put(feature, std::move(s), "local-scale feature");
    return 0;
}
