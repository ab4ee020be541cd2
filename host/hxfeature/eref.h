// References to topology: objects of the object manager that stand for a
// body, a face or an edge, so that object-manager sets and attributes, which
// hold objects only, can hold topology. The body, face and edge queries
// (BREF_ask_qjeid_of_bref, FREF_ask_qj_eid_of_fref, EREF_ask_qj_eid_of_eref)
// answer the referenced entity of such a reference of their kind.
#pragma once

#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

namespace Norvik {

extern OM::ClassId EDGE_REFERENCEClassId;
extern OM::ClassId CURVE_SNAPSHOTClassId;

// The reference object of an edge. The curve snapshots kept of its edge, one
// per feature that uses it, hang from it in a chain: `snapshot` is the first,
// each one's `next_snapshot` the one after it. Write the attributes through
// the object manager's attribute calls, which undo restores.
class EDGE_REFERENCE : public OM::TaggedObject {
public:
    static OM::AttributeId snapshotAttId;  // "snapshot": the first CURVE_SNAPSHOT, or null

    OM::Object* snapshot;

    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    EDGE_REFERENCE(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// One curve snapshot of an edge reference: the feature it is kept for.
class CURVE_SNAPSHOT : public OM::TaggedObject {
public:
    static OM::AttributeId next_snapshotAttId;         // "next_snapshot": the next in the chain, or null
    static OM::AttributeId referencing_featureAttId;  // "referencing_feature": a FEATURE_RECORD*, or null

    OM::Object* next_snapshot;
    FEATURE_RECORD* referencing_feature;

    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

protected:
    CURVE_SNAPSHOT(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

}  // namespace Norvik

// The referenced edge, NULL_TAG when the tag is no edge reference or the
// edge is gone.
tag_t EREF_ask_qj_eid_of_eref(tag_t eref);

// The reference of the edge whose kernel tag is given (made when it has
// none); NULL_TAG for anything that is no edge.
tag_t EREF_ask_eref_of_edge(tag_t kernel_edge);

// The edge reference a datum axis stands for in a profile. The stand-in's
// datum axes have no edge: an axis is its own reference (NULL_TAG for a tag
// that is no datum axis).
tag_t EREF_ask_eref_of_daxis(tag_t daxis);

// The features of the body an edge reference's edge lies on (of a datum
// axis standing for its own reference: the axis's features), an allocated
// array (SM_free; null with a count of 0). 0, or 1 for a null count or array
// pointer.
int EREF_ask_frecs_of_eref(tag_t eref, int* count, FEATURE_RECORD_p_t** frecs);

// The face references of the faces the edge bounded when its reference was
// made (a feature's face reference of each; faces without one are passed
// over), in the edge's order, whether the edge and faces live now or not:
// an allocated array (SM_free; null with a count of 0, also for a tag that
// is no live edge reference). 0, or 1 for a null count or array pointer.
int EREF_ask_frefs_of_eref(tag_t eref, int* count, tag_t** frefs);

// The reference's curve snapshot for the feature (hxfeature/cmp_profile.h),
// NULL_TAG for none; and whether that snapshot lives.
tag_t EREF_find_curve_snapshot(tag_t eref, FEATURE_RECORD_p_t frec);
logical EREF_is_snapshot_alive(tag_t eref, FEATURE_RECORD_p_t frec);

// The host's map from faces and edges to their references, as the
// associativity layer asks it: the reference of a face (a feature's face
// reference first, else a reference object) or an edge, NULL_TAG for none
// or for anything else.
tag_t ASSO_lookup_into_eid_ref_map(tag_t entity);
// The face or edge a reference names, and its kernel tag; NULL_TAG when the
// tag is no reference of that kind or the entity is gone.
tag_t ASSO_ask_qj_eid_of_fref(tag_t fref);
tag_t ASSO_ask_qj_eid_of_eref(tag_t eref);
tag_t ASSO_ask_keld_tag_of_fref(tag_t fref);
tag_t ASSO_ask_keld_tag_of_eref(tag_t eref);

namespace hx::feature {
// Registers the classes of edge references and their snapshots (once per
// process); their identifiers are 0 before.
void register_reference_classes();
// A new reference object to a body, face or edge (undoable); NULL_TAG for a
// tag that is none of these. Callers put it into sets like any object. An
// edge's reference is an EDGE_REFERENCE.
tag_t entity_reference(tag_t entity);
// The live entity a reference object names when the entity has `subtype`
// (ENTITY_SUBTYPE_*); NULL_TAG otherwise.
tag_t referenced_entity(tag_t reference, int subtype);
// The entity a live reference object was made for, alive or gone; NULL_TAG
// for a tag that is no reference object.
tag_t reference_target(tag_t reference);
// The reference object made for `entity`, NULL_TAG for none.
tag_t reference_of_entity(tag_t entity);
// A new EDGE_REFERENCE to a live edge or datum axis (undoable); NULL_TAG
// for anything else.
tag_t edge_reference(tag_t entity);
// The part's reference nodes: its live edge references whose edge or datum
// axis lives, oldest first.
std::vector<tag_t> edge_reference_nodes(tag_t part);
// A feature's face reference of a host face, and the live face of a face
// reference (a feature's or a reference object); NULL_TAG for none.
tag_t face_reference(tag_t face);
tag_t face_of_reference(tag_t fref);
// Whether the tag is a feature's face reference, its face alive or gone.
bool is_face_reference(tag_t tag);
// The face reference of a datum plane that a feature (a sketch, say) is
// placed on, made for `feature` (the datum's own feature) when it has none,
// undoably; NULL_TAG for no such datum or feature.
tag_t datum_face_reference(tag_t datum, tag_t feature);
}  // namespace hx::feature
