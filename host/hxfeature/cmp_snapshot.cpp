// Curve snapshots of edges: a feature that uses an edge keeps a sleeping
// curve copy of it, per edge reference, that stays when a later change of
// the model removes the edge.
#include <cstdint>

#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct Snapshot {
    tag_t eref = NULL_TAG;
    std::uintptr_t feature = 0;
};

// Snapshot curve -> the reference and feature it serves.
hx::model::LoggedTable<Snapshot>& snapshots() {
    static hx::model::LoggedTable<Snapshot> table;
    return table;
}

const hx::StateRegistrar reset_snapshots{"curve snapshots", [] { snapshots().clear(); }};

std::uintptr_t key(FEATURE_RECORD_p_t frec) { return reinterpret_cast<std::uintptr_t>(frec); }

tag_t find_snapshot(tag_t eref, FEATURE_RECORD_p_t frec) {
    for (const auto& [curve, row] : snapshots().rows())
        if (row.eref == eref && row.feature == key(frec)) return curve;
    return NULL_TAG;
}

bool is_edge(tag_t tag) {
    const hx::entity::Entity* e = hx::entity::find(tag);
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_EDGE;
}

}  // namespace

tag_t CMP_ask_eref_of_edge(tag_t edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge);
    if (call.programmed()) return call.result<tag_t>();
    if (!is_edge(edge)) return NULL_TAG;
    const tag_t eref = hx::feature::reference_of_entity(edge);
    return eref != NULL_TAG ? eref : hx::feature::entity_reference(edge);
}

tag_t EREF_ask_eref_of_edge(tag_t kernel_edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_edge);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t edge = qxlook(kernel_edge);
    if (!is_edge(edge)) return NULL_TAG;
    const tag_t eref = hx::feature::reference_of_entity(edge);
    return eref != NULL_TAG ? eref : hx::feature::entity_reference(edge);
}

tag_t CMP_ask_edge_of_eref(tag_t eref) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::referenced_entity(eref, ENTITY_SUBTYPE_EDGE);
}

int CMP_hilite_gref(int mode, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, object);
    if (call.programmed()) return call.result<int>();
    return mode == 2 || mode == 4 || mode == 5 ? 0 : 1;
}
const hx::ParameterNames hilite_gref_names{"CMP_hilite_gref", {"mode", "object"}};

tag_t CMP_ask_curve_snapshot(tag_t object, FEATURE_RECORD_p_t frec, int option, int mode, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, frec, option, mode, error);
    if (call.programmed()) return call.result<tag_t>();
    if (error) *error = 0;
    const tag_t eref = is_edge(object) ? CMP_ask_eref_of_edge(object) : object;
    if (hx::feature::reference_target(eref) == NULL_TAG) {
        // Anything but a reference is its own curve when it is one.
        const hx::entity::Entity* e = hx::entity::find(object);
        if (e && e->type != ENTITY_TYPE_SOLID && e->type != ENTITY_TYPE_POINT) return object;
        if (error) *error = RM_ERR_NO_ENTITY;
        return NULL_TAG;
    }
    if (const tag_t kept = find_snapshot(eref, frec); kept != NULL_TAG) return kept;
    const tag_t edge = hx::feature::referenced_entity(eref, ENTITY_SUBTYPE_EDGE);
    const hx::entity::Entity* live = hx::entity::find(edge);
    if (live == nullptr) {
        if (error) *error = CMP_ERR_NO_SNAPSHOT;
        return NULL_TAG;
    }
    const tag_t curve = hx::entity::create_curve(live->part, ENTITY_TYPE_LINE);
    RM_set_sleep_state(curve, true);
    snapshots().put(curve, Snapshot{eref, key(frec)}, "curve snapshot made");
    return curve;
}

int CMP_delete_snapshot(tag_t eref, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, frec);
    if (call.programmed()) return call.result<int>();
    const tag_t curve = find_snapshot(eref, frec);
    if (curve == NULL_TAG) return CMP_ERR_NO_SNAPSHOT;
    snapshots().erase(curve, "curve snapshot deleted");
    hx::entity::delete_entity(curve);
    return 0;
}

tag_t EREF_find_curve_snapshot(tag_t eref, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, frec);
    if (call.programmed()) return call.result<tag_t>();
    return find_snapshot(eref, frec);
}

logical EREF_is_snapshot_alive(tag_t eref, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, frec);
    if (call.programmed()) return call.result<logical>();
    const tag_t curve = find_snapshot(eref, frec);
    return curve != NULL_TAG && hx::entity::find(curve) != nullptr;
}
