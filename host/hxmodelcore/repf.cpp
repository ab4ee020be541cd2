// Replace-face features: the command record's services and the features'
// stored data (undoable, by feature tag).
#include "hxmodelcore/repf.h"

#include <cstring>

#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/dfo_region_store.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// Keeps a region, a tool face and two switches per feature tag, and moves them between that table
// and the command's record. Initialising finds the feature's entry and copies it into the record.
// An edit hands the record to the shared region-feature helper together with check and stored_of,
// which judge and convert it. set_replace_face writes an entry directly, without a record.
struct Stored {
    hx::dfo::StoredRegion region;
    tag_t tool_face = NULL_TAG;
    bool reverse = false;
    bool simplify = false;
};

hx::model::LoggedTable<Stored>& features() {
    static hx::model::LoggedTable<Stored> table;
    return table;
}

const hx::StateRegistrar reset_repf{"replace-face features", [] { features().clear(); }};

int check(const REPF_data_t& d) {
    if (!hx::dfo::has_seeds(d.region)) return REPF_ERR_NO_TARGET;
    if (!d.simplify_surface && d.tool_face == NULL_TAG) return REPF_ERR_NO_TOOL;
    return 0;
}

// With Simplify Surface on, a tool face left in the record is dropped, so an entry does not hold
// both a tool face and the simplify flag.
Stored stored_of(const REPF_data_t& d) {
    return {hx::dfo::stored_region(d.region), d.simplify_surface ? NULL_TAG : d.tool_face, d.reverse_direction != 0,
            d.simplify_surface != 0};
}

}  // namespace

void REPF_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, REPF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data);
    const Stored* stored = hx::dfo::find_for_init(call, features(), feature, data, REPF_ERR_BAD_FEATURE);
    if (stored == nullptr) throw Norvik::Error::Exception(REPF_ERR_BAD_FEATURE);  // the command only edits
    // Zeroing overwrites the region's list pointers without releasing them, so the record must not
    // own lists when it comes in.
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->mode = mode;
    data->feature = data->second_feature = feature;
    hx::dfo::load_region(data->region, stored->region);
    data->tool_face = stored->tool_face;
    data->reverse_direction = stored->reverse ? 1 : 0;
    data->simplify_surface = stored->simplify ? 1 : 0;
}

int REPF_edit(REPF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    return hx::dfo::edit_region_feature(call, features(), data, check, stored_of, REPF_ERR_BAD_FEATURE,
                                        "replace-face feature");
}

bool hx::dfo::set_replace_face(tag_t feature, const std::vector<tag_t>& targets, tag_t tool_face) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::REPLACEFACE_PARMSClassId) || targets.empty())
        return false;
    Stored s;
    s.region.seeds = targets;
    s.tool_face = tool_face;
    // A null tool face stands for Simplify Surface, which keeps the pairing that check demands of
    // a record.
    s.simplify = tool_face == NULL_TAG;
    features().put(feature, s, "replace-face feature");
    return true;
}
