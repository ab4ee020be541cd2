// Curve snapshots of edges: a feature that uses an edge keeps a sleeping
// curve copy of it, per edge reference, that stays when a later change of
// the model removes the edge.
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// A snapshot curve's reference and the snapshot object in the reference's
// chain; the object's `referencing_feature` says which feature the curve is
// kept for, so that moving a snapshot to another feature moves its curve.
struct Snapshot {
    tag_t eref = NULL_TAG;
    // Held as a tag and looked up at each use, so a snapshot object that is gone shows as null
    // instead of a dangling pointer.
    tag_t snapshot = NULL_TAG;
};

// Snapshot curve -> its reference and snapshot object.
hx::model::LoggedTable<Snapshot>& snapshots() {
    static hx::model::LoggedTable<Snapshot> table;
    return table;
}

// Clears the rows only; the curves and snapshot objects they name are not deleted here.
const hx::StateRegistrar reset_snapshots{"curve snapshots", [] { snapshots().clear(); }};

// The subclass test is what makes the cast valid: a tag of another class, or a class id that is
// still 0, gives null.
Norvik::EDGE_REFERENCE* edge_reference_object(tag_t eref) {
    auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(eref));
    if (object == nullptr || Norvik::EDGE_REFERENCEClassId == 0 ||
        !Norvik::OM::IsSubClass(object->askClassId(), Norvik::EDGE_REFERENCEClassId))
        return nullptr;
    return static_cast<Norvik::EDGE_REFERENCE*>(object);
}

// The cast needs no class test because a row's tag comes from link_snapshot. Callers must expect
// null.
Norvik::CURVE_SNAPSHOT* snapshot_object(const Snapshot& row) {
    return static_cast<Norvik::CURVE_SNAPSHOT*>(TAG_ask_pointer_of_tag(row.snapshot));
}

// Scans the rows for the reference and then asks the snapshot object for its feature, so the
// answer follows a snapshot that was moved. CMP_ask_curve_snapshot searches here before it makes a
// curve, which keeps a reference and feature from getting a second one.
tag_t find_snapshot(tag_t eref, FEATURE_RECORD_p_t frec) {
    for (const auto& [curve, row] : snapshots().rows()) {
        if (row.eref != eref) continue;
        const Norvik::CURVE_SNAPSHOT* snapshot = snapshot_object(row);
        if (snapshot != nullptr && snapshot->referencing_feature == frec) return curve;
    }
    return NULL_TAG;
}

// A new snapshot object for the feature, first in the reference's chain.
tag_t link_snapshot(Norvik::EDGE_REFERENCE* reference, FEATURE_RECORD_p_t frec) {
    auto* snapshot = static_cast<Norvik::CURVE_SNAPSHOT*>(
        Norvik::OM::ObjectFactory::CreateObject(Norvik::CURVE_SNAPSHOTClassId, 0, nullptr));
    // A fresh object's members need no log.
    snapshot->referencing_feature = frec;
    // The new object takes over the old head before the reference points to it: with a chain A, B
    // and a new N the result is N, A, B.
    snapshot->next_snapshot = reference->snapshot;
    // Logged before the write, so that undo finds the old head.
    Norvik::OM::OM__log(reference);
    reference->snapshot = snapshot;
    return OM_ask_object_tag(snapshot);
}

// Takes the snapshot object out of its reference's chain and deletes it.
void unlink_snapshot(const Snapshot& row) {
    // Without an object there is nothing to unlink; the caller still drops the row.
    Norvik::CURVE_SNAPSHOT* snapshot = snapshot_object(row);
    if (snapshot == nullptr) return;
    // When the reference no longer resolves, the chain is left alone and the object is still
    // deleted.
    if (Norvik::EDGE_REFERENCE* reference = edge_reference_object(row.eref); reference != nullptr) {
        if (reference->snapshot == snapshot) {
            Norvik::OM::OM__log(reference);
            reference->snapshot = snapshot->next_snapshot;
        } else {
            // Looks for the predecessor: taking B out of A, B, C makes A point to C. Only the
            // object whose pointer changes is logged, and before the change.
            for (auto* before = static_cast<Norvik::CURVE_SNAPSHOT*>(reference->snapshot); before != nullptr;
                 before = static_cast<Norvik::CURVE_SNAPSHOT*>(before->next_snapshot)) {
                if (before->next_snapshot != snapshot) continue;
                Norvik::OM::OM__log(before);
                before->next_snapshot = snapshot->next_snapshot;
                break;
            }
        }
    }
    // Deleted last, because its own next pointer is read above.
    OM_delete_object(snapshot);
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
    // An existing reference is preferred; entity_reference is asked only when the edge has none.
    const tag_t eref = hx::feature::reference_of_entity(edge);
    return eref != NULL_TAG ? eref : hx::feature::entity_reference(edge);
}

tag_t EREF_ask_eref_of_edge(tag_t kernel_edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_edge);
    if (call.programmed()) return call.result<tag_t>();
    // The argument is a kernel tag, so it is translated first; from there on the path is that of
    // CMP_ask_eref_of_edge.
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

// An edge or a reference yields the sleeping curve kept for the feature, made on first request;
// any other curve is its own answer. Failures return NULL_TAG with the reason in *error.
tag_t CMP_ask_curve_snapshot(tag_t object, FEATURE_RECORD_p_t frec, int option, int mode, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, frec, option, mode, error);
    if (call.programmed()) return call.result<tag_t>();
    if (error) *error = 0;
    const tag_t eref = is_edge(object) ? CMP_ask_eref_of_edge(object) : object;
    if (hx::feature::reference_target(eref) == NULL_TAG) {
        // Anything but a reference is its own curve when it is one.
        const hx::entity::Entity* e = hx::entity::find(object);
        // Solids and points are not curves, so they end in the error below.
        if (e && e->type != ENTITY_TYPE_SOLID && e->type != ENTITY_TYPE_POINT) return object;
        if (error) *error = RM_ERR_NO_ENTITY;
        return NULL_TAG;
    }
    // This comes before the edge is looked up, because a kept snapshot must still be found once
    // its edge is gone.
    if (const tag_t kept = find_snapshot(eref, frec); kept != NULL_TAG) return kept;
    const tag_t edge = hx::feature::referenced_entity(eref, ENTITY_SUBTYPE_EDGE);
    const hx::entity::Entity* live = hx::entity::find(edge);
    if (live == nullptr) {
        if (error) *error = CMP_ERR_NO_SNAPSHOT;
        return NULL_TAG;
    }
    // Checked before the curve is created, so that a failure here leaves no stray curve in the
    // part.
    Norvik::EDGE_REFERENCE* reference = edge_reference_object(eref);
    if (reference == nullptr) {
        if (error) *error = RM_ERR_NO_ENTITY;
        return NULL_TAG;
    }
    const tag_t curve = hx::entity::create_curve(live->part, ENTITY_TYPE_LINE);
    RM_set_sleep_state(curve, true);
    // link_snapshot runs while the arguments are built, so the row goes into the table with its
    // snapshot object already in the chain.
    snapshots().put(curve, Snapshot{eref, link_snapshot(reference, frec)}, "curve snapshot made");
    return curve;
}

int CMP_delete_snapshot(tag_t eref, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, frec);
    if (call.programmed()) return call.result<int>();
    const tag_t curve = find_snapshot(eref, frec);
    if (curve == NULL_TAG) return CMP_ERR_NO_SNAPSHOT;
    // unlink_snapshot reads the row, so the row must still be in the table; it is erased next and
    // the curve deleted last.
    unlink_snapshot(*snapshots().find(curve));
    snapshots().erase(curve, "curve snapshot deleted");
    hx::entity::delete_entity(curve);
    return 0;
}

tag_t EREF_find_curve_snapshot(tag_t eref, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, frec);
    if (call.programmed()) return call.result<tag_t>();
    return find_snapshot(eref, frec);
}

// A row alone is not enough: when the curve entity has been deleted elsewhere,
// EREF_find_curve_snapshot may still return its tag, but the answer here is false.
logical EREF_is_snapshot_alive(tag_t eref, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, frec);
    if (call.programmed()) return call.result<logical>();
    const tag_t curve = find_snapshot(eref, frec);
    return curve != NULL_TAG && hx::entity::find(curve) != nullptr;
}
