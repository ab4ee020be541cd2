// Reference objects of bodies, faces and edges.
#include "hxfeature/eref.h"
#include "hxfeature/eref_suppressed.h"

#include "hxfeature/topology_refs.h"

#include <cstddef>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

// The attribute descriptors place members of the object classes by offset.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// Reference object tag -> referenced entity. The object itself is a plain
// tagged object of the object manager, so deleting it goes through the
// object manager as for any other member of a set.
hx::model::LoggedTable<tag_t>& references() {
    // A row can outlast its object, because deletion happens in the object manager. Readers
    // therefore also check that the tag still has a pointer.
    static hx::model::LoggedTable<tag_t> table;
    return table;
}

// Edge reference -> the face references of the faces its edge bounded when
// the reference was made (what the reference still knows once the edge is
// gone).
hx::model::LoggedTable<std::vector<tag_t>>& edge_faces() {
    // Keyed by the same reference tags as references(), but only edge references with at least one
    // known face have a row.
    static hx::model::LoggedTable<std::vector<tag_t>> table;
    return table;
}

// Both tables are emptied together, since a row of remembered faces means nothing without the
// reference it is keyed by.
const hx::StateRegistrar reset_references{"entity references", [] {
    references().clear();
    edge_faces().clear();
}};

// The face references of the edge's faces, in the edge's order; faces no
// feature's face reference names are passed over.
void remember_faces(tag_t eref, const hx::entity::Entity& edge) {
    // The list is taken once, when the reference is made. Later changes to the edge or its faces
    // do not alter it.
    std::vector<tag_t> frefs;
    for (tag_t face : edge.faces)
        if (const tag_t fref = hx::feature::face_reference(face); fref != NULL_TAG) frefs.push_back(fref);
    // An empty list is not stored; EREF_ask_frefs_of_eref answers a missing row with a count of 0,
    // so the caller sees no difference.
    if (!frefs.empty()) edge_faces().put(eref, std::move(frefs), "edge reference faces");
}

// A reference object lies in the part of the entity it was made for.
const hx::part::OwnerRegistrar reference_owner{[](tag_t object) {
    // Goes from the reference to its entity and on to the entity's part. A tag without a row, or
    // one whose entity is gone, has no owner here and answers NULL_TAG.
    const tag_t* entity = references().find(object);
    const hx::entity::Entity* e = entity != nullptr ? hx::entity::find(*entity) : nullptr;
    return e != nullptr ? e->part : NULL_TAG;
}};

// Fills one descriptor for a member that holds a pointer. The class and attribute ids are passed
// as addresses, not values, because they still hold their starting values when the descriptor is
// built.
ClassAttributeStruct pointer_attribute(Norvik::OM::ClassId* cls, Norvik::OM::AttributeId* att,
                                                      const char* name, std::uint32_t code, std::size_t offset) {
    return {cls, att, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, code, 0, static_cast<std::int32_t>(offset),
            Norvik::OM::OM_ATT_PLAIN, Norvik::OM::OM_TYPE_POINTER, 0, 0, 0, 0, {}};
}

}  // namespace

namespace Norvik {

// Stays 0 until register_reference_classes() has run. Creating an object needs the real id, and
// edge_reference_nodes takes 0 to mean that there is nothing to list.
OM::ClassId EDGE_REFERENCEClassId = 0;
OM::ClassId CURVE_SNAPSHOTClassId = 0;
OM::AttributeId EDGE_REFERENCE::snapshotAttId = {0, -1, -1};
OM::AttributeId CURVE_SNAPSHOT::next_snapshotAttId = {0, -1, -1};
OM::AttributeId CURVE_SNAPSHOT::referencing_featureAttId = {0, -1, -1};

// Constructs in memory the caller supplies and allocates nothing itself; null memory gives a null
// object. The size callback registered with the class must keep answering sizeof this class, or
// the object would not fit.
OM::Object* EDGE_REFERENCE::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) EDGE_REFERENCE(memoryType, context) : nullptr;
}

OM::Object* CURVE_SNAPSHOT::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) CURVE_SNAPSHOT(memoryType, context) : nullptr;
}

}  // namespace Norvik

namespace hx::feature {

// Runs its body once per process. The flag is not cleared by the state reset above, so the ids
// stay valid from one reset to the next.
void register_reference_classes() {
    static bool done = false;
    if (done) return;
    using namespace Norvik;
    // Static because the class specification stores pointers to these descriptors, which must
    // outlive this call.
    static const ClassAttributeStruct reference_attributes[] = {
        pointer_attribute(&EDGE_REFERENCEClassId, &EDGE_REFERENCE::snapshotAttId, "snapshot", 0x80000001,
                          offsetof(EDGE_REFERENCE, snapshot)),
    };
    static const ClassAttributeStruct snapshot_attributes[] = {
        pointer_attribute(&CURVE_SNAPSHOTClassId, &CURVE_SNAPSHOT::next_snapshotAttId, "next_snapshot", 0x80000002,
                          offsetof(CURVE_SNAPSHOT, next_snapshot)),
        pointer_attribute(&CURVE_SNAPSHOTClassId, &CURVE_SNAPSHOT::referencing_featureAttId, "referencing_feature",
                          0x80000003, offsetof(CURVE_SNAPSHOT, referencing_feature)),
    };
    // Fills in what both classes share. The TaggedObject parent is what gives their instances a
    // tag, which the creators below ask for straight after construction.
    const auto spec_of = [](const char* name, const char* alias, OM::ClassId* cell, std::uint32_t code,
                            OM::ConstructCallback construct, OM::SizeCallback size) {
        hx::om::ClassSpec spec;
        spec.name = name;
        spec.aliases = {alias};
        spec.id_cell = cell;
        spec.code = code;
        spec.parent = "Norvik::OM::TaggedObject";
        spec.schema = "Norvik::EREF";
        spec.construct = construct;
        spec.size = size;
        return spec;
    };
    hx::om::ClassSpec reference = spec_of("Norvik::EDGE_REFERENCE", "EDGE_REFERENCE", &EDGE_REFERENCEClassId,
                                          0x80000001, &EDGE_REFERENCE::CreateCallback,
                                          [](void*) -> std::uint64_t { return sizeof(EDGE_REFERENCE); });
    // Takes the address of each static element; looping by value would store pointers to a
    // temporary copy.
    for (const auto& d : reference_attributes) reference.attributes.push_back(&d);
    hx::om::register_class(std::move(reference));
    hx::om::ClassSpec snapshot = spec_of("Norvik::CURVE_SNAPSHOT", "CURVE_SNAPSHOT", &CURVE_SNAPSHOTClassId,
                                         0x80000002, &CURVE_SNAPSHOT::CreateCallback,
                                         [](void*) -> std::uint64_t { return sizeof(CURVE_SNAPSHOT); });
    for (const auto& d : snapshot_attributes) snapshot.attributes.push_back(&d);
    hx::om::register_class(std::move(snapshot));
    done = true;
}

// Makes a new object on each call, even if the entity already has a reference. Callers that want
// to share one ask reference_of_entity first.
tag_t entity_reference(tag_t entity) {
    const hx::entity::Entity* e = hx::entity::find(entity);
    // Datum axes are turned away here because they are no solid entities; edge_reference accepts
    // them.
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID) return NULL_TAG;
    // Must come before the class is chosen, as the edge class id is 0 until registration.
    register_reference_classes();
    const Norvik::OM::ClassId cls =
        e->subtype == ENTITY_SUBTYPE_EDGE ? Norvik::EDGE_REFERENCEClassId : Norvik::OM::TaggedObjectClassId;
    auto* object = Norvik::OM::ObjectFactory::CreateObject(cls, 0, nullptr);
    const tag_t tag = OM_ask_object_tag(object);
    references().put(tag, entity, "entity reference created");
    // Only edges remember their faces. A body or face reference is a plain TaggedObject with a row
    // in references() alone.
    if (e->subtype == ENTITY_SUBTYPE_EDGE) remember_faces(tag, *e);
    return tag;
}

namespace {
// Accepts null and answers false, so callers can pass a lookup result unchecked. An axis is
// recognised by type alone, an edge by type and subtype.
bool is_edge_or_axis(const hx::entity::Entity* e) {
    return e != nullptr && ((e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_EDGE) ||
                            e->type == ENTITY_TYPE_DATUM_AXIS);
}
}  // namespace

// Differs from entity_reference in that it takes datum axes too and creates an EDGE_REFERENCE for
// both kinds.
tag_t edge_reference(tag_t entity) {
    const hx::entity::Entity* e = hx::entity::find(entity);
    if (!is_edge_or_axis(e)) return NULL_TAG;
    register_reference_classes();
    auto* object = Norvik::OM::ObjectFactory::CreateObject(Norvik::EDGE_REFERENCEClassId, 0, nullptr);
    const tag_t tag = OM_ask_object_tag(object);
    references().put(tag, entity, "edge reference created");
    // An axis whose entity lists no faces simply gets no row of remembered faces.
    remember_faces(tag, *e);
    return tag;
}

std::vector<tag_t> edge_reference_nodes(tag_t part) {
    std::vector<tag_t> nodes;
    if (Norvik::EDGE_REFERENCEClassId == 0) return nodes;  // no edge reference made yet
    // Walks every reference in the session, not just the part's, and keeps those whose entity
    // lives in the part and whose object is of the edge class.
    for (const auto& [tag, referenced] : references().rows()) {
        const hx::entity::Entity* e = hx::entity::find(referenced);
        if (is_edge_or_axis(e) && e->part == part &&
            OM_check_ptr_class(TAG_ask_pointer_of_tag(tag), Norvik::EDGE_REFERENCEClassId))
            nodes.push_back(tag);
    }
    return nodes;
}

// Both ends must be alive: the reference object by its pointer, the entity by its lookup. A
// reference to a face asked for with the edge subtype answers NULL_TAG.
tag_t referenced_entity(tag_t reference, int subtype) {
    const tag_t* entity = references().find(reference);
    if (entity == nullptr || TAG_ask_pointer_of_tag(reference) == nullptr) return NULL_TAG;
    const hx::entity::Entity* e = hx::entity::find(*entity);
    return e && e->subtype == subtype ? *entity : NULL_TAG;
}

// Does not look the entity up, so the tag of a deleted entity is still answered as long as the
// reference object lives. Use referenced_entity when the entity must exist.
tag_t reference_target(tag_t reference) {
    const tag_t* entity = references().find(reference);
    return entity && TAG_ask_pointer_of_tag(reference) != nullptr ? *entity : NULL_TAG;
}

// A linear search through all rows. When an entity has several references, the first live one in
// row order wins; if that one is deleted, the next is answered.
tag_t reference_of_entity(tag_t entity) {
    for (const auto& [tag, referenced] : references().rows())
        if (referenced == entity && TAG_ask_pointer_of_tag(tag) != nullptr) return tag;
    return NULL_TAG;
}

}  // namespace hx::feature

tag_t EREF_ask_qj_eid_of_eref(tag_t eref) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::referenced_entity(eref, ENTITY_SUBTYPE_EDGE);
}

namespace {
// Lets the two kernel tag queries below chain a reference lookup straight into it: a reference
// that names no live entity ends as NULL_TAG.
tag_t kernel_of(tag_t entity) {
    const hx::entity::Entity* e = hx::entity::find(entity);
    return e ? e->kernel : NULL_TAG;
}
}  // namespace

tag_t ASSO_lookup_into_eid_ref_map(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    const hx::entity::Entity* e = hx::entity::find(entity);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID) return NULL_TAG;
    if (e->subtype == ENTITY_SUBTYPE_FACE) {
        // A feature's own face reference takes precedence over a reference object made for the
        // same face.
        if (tag_t fref = hx::feature::face_reference(entity); fref != NULL_TAG) return fref;
        return hx::feature::reference_of_entity(entity);
    }
    // Bodies are solid entities as well, but have no entry in this map and stop here.
    if (e->subtype != ENTITY_SUBTYPE_EDGE) return NULL_TAG;
    // The feature model labels the edges of the bodies features live on.
    const tag_t eref = hx::feature::reference_of_entity(entity);
    // Reference objects come first, and the feature model's labels are asked only when there is
    // none.
    return eref != NULL_TAG ? eref : EREF_find_eref_of_edge(entity);
}

tag_t ASSO_ask_qj_eid_of_fref(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::face_of_reference(fref);
}

tag_t ASSO_ask_qj_eid_of_eref(tag_t eref) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::referenced_entity(eref, ENTITY_SUBTYPE_EDGE);
}

tag_t ASSO_ask_keld_tag_of_fref(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<tag_t>();
    return kernel_of(hx::feature::face_of_reference(fref));
}

tag_t ASSO_ask_keld_tag_of_eref(tag_t eref) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref);
    if (call.programmed()) return call.result<tag_t>();
    return kernel_of(hx::feature::referenced_entity(eref, ENTITY_SUBTYPE_EDGE));
}

logical EREF_ask_suppressed_edge(tag_t eref) { return hx::recorded<logical>(HX_CALL_SITE(__func__), eref); }

tag_t EREF_ask_eref_of_daxis(tag_t daxis) {
    hx::HostCall call(HX_CALL_SITE(__func__), daxis);
    if (call.programmed()) return call.result<tag_t>();
    const hx::entity::Entity* e = hx::entity::find(daxis);
    // Only the type is checked, and the axis's own tag is handed back without creating an object
    // or a row.
    return e && e->type == ENTITY_TYPE_DATUM_AXIS ? daxis : NULL_TAG;
}

int EREF_ask_frecs_of_eref(tag_t eref, int* count, FEATURE_RECORD_p_t** frecs) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, count, frecs);
    // Tested even before a programmed answer, because the outputs are cleared next for both paths.
    if (count == nullptr || frecs == nullptr) return 1;
    *count = 0;
    *frecs = nullptr;
    if (call.programmed()) return call.result<int>();
    // What carries the features: the axis itself for a datum axis, or the parent body for an edge
    // reference. For any other tag it stays NULL_TAG, and the call ends with 0 and a count of 0.
    tag_t carrier = NULL_TAG;
    if (const hx::entity::Entity* e = hx::entity::find(eref); e != nullptr && e->type == ENTITY_TYPE_DATUM_AXIS)
        carrier = eref;
    else if (const tag_t edge = hx::feature::referenced_entity(eref, ENTITY_SUBTYPE_EDGE); edge != NULL_TAG)
        carrier = ES_solid_ask_parent_body(edge);
    const tag_t bref = carrier != NULL_TAG ? BREF_ask_bref_of_eidbody(carrier) : NULL_TAG;
    return bref != NULL_TAG ? BREF_ask_frecs_of_bref(bref, count, frecs) : 0;
}

int EREF_ask_frefs_of_eref(tag_t eref, int* count, tag_t** frefs) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, count, frefs);
    if (count) *count = 0;
    if (frefs) *frefs = nullptr;
    // Here a programmed answer wins over the null check below, so the outputs are cleared one by
    // one above.
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || frefs == nullptr) return 1;
    // Requires the reference object to live but not its edge, which is why the faces are read from
    // the remembered list and not from the entity.
    const std::vector<tag_t>* kept = TAG_ask_pointer_of_tag(eref) != nullptr ? edge_faces().find(eref) : nullptr;
    if (kept != nullptr) *count = hx::copy_to_block(*kept, frefs);
    return 0;
}
