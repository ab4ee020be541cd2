// Resize-face features: the command record's services and the features'
// stored data (undoable, by feature tag).
#include "hxmodelcore/resizef.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxmodel/dfo_region_store.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// Keeps a region and one value text per feature tag, and converts between that entry and the
// command's record. Create and edit both go through the shared region-feature helpers, which get
// the same check and stored_of, so the two accept the same records. The surface kind of the first
// target decides whether the value is read as a diameter or as a half angle.
struct Stored {
    hx::dfo::StoredRegion region;
    std::string value;
};

hx::model::LoggedTable<Stored>& features() {
    static hx::model::LoggedTable<Stored> table;
    return table;
}

const hx::StateRegistrar reset_resizef{"resize-face features", [] { features().clear(); }};

// Answers 0 when the tag has no entity, so callers need no null test of their own.
int kind_of(tag_t face) {
    const hx::entity::Entity* e = hx::entity::find(face);
    return e ? e->surface_kind : 0;
}

int check(const RESIZEF_data_t& d) {
    if (!hx::dfo::has_seeds(d.region)) return RESIZEF_ERR_NO_TARGET;
    const int kind = kind_of(d.region.seeds.faces[0]);
    // The first target sets the kind for the rest: a cylinder followed by a sphere is refused,
    // though both take a diameter.
    if (kind != JQ_SURF_CYLINDER && kind != JQ_SURF_CONE && kind != JQ_SURF_SPHERE) return RESIZEF_ERR_MIXED;
    for (int i = 1; i < d.region.seeds.count; ++i)
        if (kind_of(d.region.seeds.faces[i]) != kind) return RESIZEF_ERR_MIXED;
    double value = 0;
    // The length test comes first because the text must be terminated before it is evaluated.
    // Writing !(value > 0) also refuses a NaN. For a cone 89.5 passes and 90 does not; for a
    // cylinder 90 is accepted.
    if (::strnlen(d.value, RESIZEF_TEXT_SIZE) == RESIZEF_TEXT_SIZE ||
        EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d.value, &value) != 0 || !(value > 0) ||
        (kind == JQ_SURF_CONE && !(value < 90)))
        return RESIZEF_ERR_BAD_VALUE;
    return 0;
}

Stored stored_of(const RESIZEF_data_t& d) { return {hx::dfo::stored_region(d.region), d.value}; }

}  // namespace

void RESIZEF_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, RESIZEF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data);
    const Stored* stored = hx::dfo::find_for_init(call, features(), feature, data, RESIZEF_ERR_BAD_FEATURE);
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->mode = mode;
    // Set before the early return, so a new feature's record starts in the diameter case.
    data->not_cone = 1;
    if (stored == nullptr) return;
    data->feature = data->second_feature = feature;
    hx::dfo::load_region(data->region, stored->region);
    data->not_cone = data->region.seeds.count > 0 && kind_of(data->region.seeds.faces[0]) == JQ_SURF_CONE ? 0 : 1;
    std::snprintf(data->value, RESIZEF_TEXT_SIZE, "%s", stored->value.c_str());
    // The one stored text fills value and the field of its kind: a cone stored with "30" gets
    // half_angle "30" and an empty diameter.
    std::snprintf(data->not_cone ? data->diameter : data->half_angle, RESIZEF_TEXT_SIZE, "%s", stored->value.c_str());
}

int RESIZEF_create(RESIZEF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    return hx::dfo::create_region_feature(call, features(), data, check, stored_of, Norvik::RESIZEF_PARMSClassId,
                                          "Resize Face", "resize-face feature");
}

int RESIZEF_edit(RESIZEF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    return hx::dfo::edit_region_feature(call, features(), data, check, stored_of, RESIZEF_ERR_BAD_FEATURE,
                                        "resize-face feature");
}
