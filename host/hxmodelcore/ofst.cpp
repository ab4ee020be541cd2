// Offset-region features: the command record's services and the features'
// stored data (undoable, by feature tag); the offset-sheet diagnostic log.
#include "hxmodelcore/ofst.h"

#include <cstdio>
#include <cstring>
#include <string>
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

// stored_of and set_offset_region fill this by position, so a new or moved field has to be
// followed up in both.
struct Stored {
    hx::dfo::StoredRegion region;
    std::string offset;
};

hx::model::LoggedTable<Stored>& features() {
    static hx::model::LoggedTable<Stored> table;
    return table;
}

const hx::StateRegistrar reset_ofst{"offset-region features", [] { features().clear(); }};

// The value itself is not judged, only that the text evaluates: 0 and negative offsets such as
// "-2.5" pass, unlike the factors of a local scale. A text that fills its field without a
// terminator is refused before the evaluator reads it.
int check(const OFST_data_t& d) {
    if (!hx::dfo::has_seeds(d.region)) return OFST_ERR_NO_REGION;
    double value = 0;
    if (::strnlen(d.offset, OFST_TEXT_SIZE) == OFST_TEXT_SIZE ||
        EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d.offset, &value) != 0)
        return OFST_ERR_BAD_OFFSET;
    return 0;
}

// Reads the offset up to its terminator, so the record must have passed check() first.
Stored stored_of(const OFST_data_t& d) {
    return {hx::dfo::stored_region(d.region), d.offset};
}

}  // namespace

void OFST_data_init_data(Norvik::FEATURE_RECORD* feature, int mode, OFST_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data);
    const Stored* stored = hx::dfo::find_for_init(call, features(), feature, data, OFST_ERR_BAD_FEATURE);
    std::memset(static_cast<void*>(data), 0, sizeof *data);
    data->mode = mode;
    // Set before the test for a stored feature, so a new record carries an offset that evaluates;
    // an existing feature's text replaces it below.
    std::strcpy(data->offset, "0");
    if (stored == nullptr) return;
    // Both pointers are set together for an edit; for a new feature both stay null from the
    // clearing.
    data->feature = data->second_feature = feature;
    std::snprintf(data->offset, OFST_TEXT_SIZE, "%s", stored->offset.c_str());
    hx::dfo::load_region(data->region, stored->region);
}

int OFST_create(OFST_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    return hx::dfo::create_region_feature(call, features(), data, check, stored_of, Norvik::DFO_OFFSET_PARMSClassId,
                                          "Offset Region", "offset-region feature");
}

int OFST_edit(OFST_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    return hx::dfo::edit_region_feature(call, features(), data, check, stored_of, OFST_ERR_BAD_FEATURE,
                                        "offset-region feature");
}

int hx::dfo::set_offset_region(tag_t feature, const StoredRegion& region, const std::string& offset) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::DFO_OFFSET_PARMSClassId)) return OFST_ERR_BAD_FEATURE;
    if (region.seeds.empty()) return OFST_ERR_NO_REGION;
    double value = 0;
    // The length is tested although a std::string has no such limit, because the text must fit the
    // record's field later: 1023 characters pass, 1024 do not. OFST_data_init_data can then copy
    // it back uncut.
    if (offset.size() >= OFST_TEXT_SIZE || EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), offset.c_str(), &value) != 0)
        return OFST_ERR_BAD_OFFSET;
    features().put(feature, {region, offset}, "offset-region feature");
    return 0;
}

logical OFFSURF_sheet_log_diagnostics(int code, const char* text, int count, void* objects, int kind) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, text, count, objects, kind);
    // A programmed answer wins; otherwise the result depends on the text alone, and a null text
    // counts as not written. The code, count, objects and kind only go to the host call.
    if (call.programmed()) return call.result<int>() != 0;
    return text != nullptr;
}
