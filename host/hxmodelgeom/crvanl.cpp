// The store of curve-analysis records.
#include "hxmodelgeom/crvanl.h"

#include <map>
#include <optional>

#include "hxentity/entity.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Built on first use, so it exists whenever a call or the registered reset reaches it, whatever
// the order of static initialization.
std::map<tag_t, CRVANL_REC_s>& records() {
    static std::map<tag_t, CRVANL_REC_s> store;
    return store;
}
const hx::StateRegistrar reset_records{"curve analysis records", [] { records().clear(); }};

bool is_curve(tag_t tag) {
    const auto* entity = hx::entity::find(tag);
    return entity != nullptr && (entity->type == ENTITY_TYPE_LINE || entity->type == ENTITY_TYPE_ARC ||
                                 entity->type == ENTITY_TYPE_CONIC || entity->type == ENTITY_TYPE_SPLINE);
}

}  // namespace

int CRVANL_read_CARecord(tag_t curve, CRVANL_REC_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, record);
    if (call.programmed()) return call.result<int>();
    // A null record pointer shares the error code of a tag that is no curve, and the store is not
    // touched.
    if (record == nullptr || !is_curve(curve)) return RM_ERR_NO_ENTITY;
    auto it = records().find(curve);
    *record = it == records().end() ? CRVANL_REC_s{} : it->second;
    return 0;
}

int CRVANL_write_CARecord(tag_t curve, const CRVANL_REC_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr || !is_curve(curve)) return RM_ERR_NO_ENTITY;
    // Taken before the overwrite and held by value in the undo step. Empty means the curve had no
    // record, so undoing erases the entry instead of leaving an all-zero one behind.
    std::optional<CRVANL_REC_s> old;
    if (auto it = records().find(curve); it != records().end()) old = it->second;
    records()[curve] = *record;
    hx::undo::log_change("curve analysis record", [curve, old] {
        if (old) records()[curve] = *old;
        else records().erase(curve);
    });
    return 0;
}

logical IsCurveHasOldCaao(tag_t curve) { return hx::recorded<logical>(HX_CALL_SITE(__func__), curve); }
