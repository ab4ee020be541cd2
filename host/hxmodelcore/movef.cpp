// Move-face features: the command record's services and the features'
// stored data (undoable, by feature tag). A feature owns its transformation.
#include "hxmodelcore/movef.h"

#include <cstring>
#include <memory>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxmodel/dfo_region_store.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct Stored {
    hx::dfo::StoredRegion region;
    int method = Norvik::TRANS_P_TO_P;
    // Shared so that Stored can be copied: an edit starts from a copy of the old entry, and both
    // then hold the same transformation, which lives until the last holder is gone.
    std::shared_ptr<Norvik::TRANS_parm> transformation;
};

hx::model::LoggedTable<Stored>& features() {
    static hx::model::LoggedTable<Stored> table;
    return table;
}

const hx::StateRegistrar reset_movef{"move-face features", [] { features().clear(); }};

// The transformation has to be of the record's own move method. Changing motion_type from distance
// to angle while the distance transformation is still attached is refused, so a stored method and
// its transformation agree.
int check(const MOVEF_data_t& d) {
    if (!hx::dfo::has_seeds(d.region)) return MOVEF_ERR_NO_REGION;
    if (d.transformation == nullptr || d.transformation->type != d.motion_type) return MOVEF_ERR_NO_TRANSFORMATION;
    return 0;
}

// Leaves the transformation alone on purpose, because its ownership differs: a create takes it
// over from the record, an edit does so only when it was replaced.
void store_region(Stored& s, const MOVEF_data_t& d) {
    s.region = hx::dfo::stored_region(d.region);
    s.method = d.motion_type;
}

// A transformation by the set-up's method, or null when an object is missing
// or the value does not evaluate.
std::unique_ptr<Norvik::TRANS_parm> transformation_of(const hx::dfo::MoveRegionSpec& spec) {
    const auto [first, second, third] = spec.objects;
    // Evaluates the text before creating the expression, so a text that fails leaves no system
    // expression behind.
    const auto value_exp = [&spec](tag_t* exp) {
        double value = 0;
        return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), spec.value.c_str(), &value) == 0 &&
               EXP_create_system_exp(CONTEXT_ask_work_part(), spec.value.c_str(), exp) == 0;
    };
    switch (spec.method) {
    case Norvik::TRANS_P_TO_P: {
        if (first == NULL_TAG || second == NULL_TAG) return nullptr;
        auto parm = std::make_unique<Norvik::TRANS_P_TO_P_parm>();
        parm->from_point = first, parm->to_point = second;
        return parm;
    }
    case Norvik::TRANS_DIST: {
        // The object is built before the checks because value_exp writes the new expression's tag
        // straight into it; the unique_ptr frees it on a refusal. The null test stands first in
        // the condition, so a missing direction creates no expression.
        auto parm = std::make_unique<Norvik::TRANS_DIST_parm>();
        if (first == NULL_TAG || !value_exp(&parm->displacement)) return nullptr;
        parm->direction = first;
        return parm;
    }
    case Norvik::TRANS_ANGLE: {
        auto parm = std::make_unique<Norvik::TRANS_ANGLE_parm>();
        if (first == NULL_TAG || !value_exp(&parm->angle)) return nullptr;
        parm->axis = first, parm->point = second;
        return parm;
    }
    case Norvik::TRANS_A_TO_A: {
        if (first == NULL_TAG || second == NULL_TAG) return nullptr;
        auto parm = std::make_unique<Norvik::TRANS_A_TO_A_parm>();
        parm->from_axis = first, parm->to_axis = second, parm->pivot_point = third;
        return parm;
    }
    default: return nullptr;
    }
}

}  // namespace

void MOVEF_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, MOVEF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data);
    const Stored* stored = hx::dfo::find_for_init(call, features(), feature, data, MOVEF_ERR_BAD_FEATURE);
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->mode = mode;
    // For a new feature the cleared record is the result: no region, no transformation, and
    // motion_type 0. A create is refused until the dialog has supplied a transformation.
    if (stored == nullptr) return;
    data->edited_feature = feature->Tag();
    data->feature = data->second_feature = feature;
    data->motion_type = stored->method;
    // A borrowed pointer: the feature stays the owner, and MOVEF_edit recognises an unchanged
    // transformation by this very address.
    data->transformation = stored->transformation.get();
    hx::dfo::load_region(data->region, stored->region);
}

int MOVEF_create(MOVEF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    // A programmed answer ends the call before data is looked at, so it is given even for a null
    // record.
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return ERROR_INTERNAL_CODE;
    if (const int code = check(*data); code != 0) return code;
    // check() has made sure of a seed face, so the first one can be read; its body becomes the
    // body of the feature.
    const tag_t body = ES_solid_ask_parent_body(data->region.seeds.faces[0]);
    const tag_t feature =
        hx::feature::create_feature(CONTEXT_ask_work_part(), {Norvik::MOVEF_PARMSClassId, "Move Region", {body}});
    if (feature == NULL_TAG) return ERROR_INTERNAL_CODE;
    Stored s;
    store_region(s, *data);
    // Ownership moves only once the feature exists, so on the failures above the record still owns
    // its transformation. The pointer must be cleared with it, or two owners would delete the same
    // object.
    s.transformation.reset(data->transformation);
    data->transformation = nullptr;
    features().put(feature, std::move(s), "move-face feature");
    return 0;
}

int MOVEF_edit(MOVEF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || data->feature == nullptr) return MOVEF_ERR_BAD_FEATURE;
    const Stored* stored = features().find(data->feature->Tag());
    if (stored == nullptr) return MOVEF_ERR_BAD_FEATURE;
    if (const int code = check(*data); code != 0) return code;
    // Works on a copy, so the old entry stays intact until the put. Below, reset() is called only
    // for a different pointer: handing it the one already held would delete the object while the
    // entry still uses it. After a replacement the record and the feature hold the same address,
    // so a repeated edit with this record adopts nothing twice.
    Stored s = *stored;
    store_region(s, *data);
    // A transformation of another method replaced the feature's own.
    if (data->transformation != s.transformation.get()) s.transformation.reset(data->transformation);
    features().put(data->feature->Tag(), std::move(s), "move-face feature");
    return 0;
}

int hx::dfo::set_move_region(tag_t feature, const MoveRegionSpec& spec) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::MOVEF_PARMSClassId)) return MOVEF_ERR_BAD_FEATURE;
    if (spec.region.seeds.empty()) return MOVEF_ERR_NO_REGION;
    // Comes after the class and region checks because it can create a system expression, which a
    // later refusal would leave in the part.
    std::unique_ptr<Norvik::TRANS_parm> transformation = transformation_of(spec);
    if (transformation == nullptr) return MOVEF_ERR_NO_TRANSFORMATION;
    Stored s;
    s.region = spec.region;
    s.method = spec.method;
    s.transformation = std::move(transformation);
    features().put(feature, std::move(s), "move-face feature");
    return 0;
}
