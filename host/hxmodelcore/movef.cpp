// Move-face features: the command record's services and the features'
// stored data (undoable, by feature tag). A feature owns its transformation.
#include "hxmodelcore/movef.h"

#include <cstring>
#include <memory>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "hxmodel/dfo_region_store.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct Stored {
    hx::dfo::StoredRegion region;
    int method = Norvik::TRANS_P_TO_P;
    std::shared_ptr<Norvik::TRANS_parm> transformation;
};

hx::model::LoggedTable<Stored>& features() {
    static hx::model::LoggedTable<Stored> table;
    return table;
}

const hx::StateRegistrar reset_movef{"move-face features", [] { features().clear(); }};

int check(const MOVEF_data_t& d) {
    if (!hx::dfo::has_seeds(d.region)) return MOVEF_ERR_NO_REGION;
    if (d.transformation == nullptr || d.transformation->type != d.motion_type) return MOVEF_ERR_NO_TRANSFORMATION;
    return 0;
}

void store_region(Stored& s, const MOVEF_data_t& d) {
    s.region = hx::dfo::stored_region(d.region);
    s.method = d.motion_type;
}

}  // namespace

void MOVEF_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, MOVEF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data);
    const Stored* stored = hx::dfo::find_for_init(call, features(), feature, data, MOVEF_ERR_BAD_FEATURE);
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->mode = mode;
    if (stored == nullptr) return;
    data->edited_feature = feature->Tag();
    data->feature = data->second_feature = feature;
    data->motion_type = stored->method;
    data->transformation = stored->transformation.get();
    hx::dfo::load_region(data->region, stored->region);
}

int MOVEF_create(MOVEF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return ERROR_INTERNAL_CODE;
    if (const int code = check(*data); code != 0) return code;
    const tag_t body = ES_solid_ask_parent_body(data->region.seeds.faces[0]);
    const tag_t feature =
        hx::feature::create_feature(CONTEXT_ask_work_part(), {Norvik::MOVEF_PARMSClassId, "Move Region", {body}});
    if (feature == NULL_TAG) return ERROR_INTERNAL_CODE;
    Stored s;
    store_region(s, *data);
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
    Stored s = *stored;
    store_region(s, *data);
    // A transformation of another method replaced the feature's own.
    if (data->transformation != s.transformation.get()) s.transformation.reset(data->transformation);
    features().put(data->feature->Tag(), std::move(s), "move-face feature");
    return 0;
}
