// Projected-curve parameters: the classes and their attributes, declared at
// load; the lookup table's class; the queries of an edit.
#include "hxmodelgeom/cproj_parms.h"

#include <cstddef>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/cproj_feature.h"
#include "hxmodelgeom/intsec_parms.h"
#include "hxmodelgeom/lookup_table_entries.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// Both slots start at 1.0, and reset_scale below writes the same pair back, so a change to one
// initialiser belongs in the other too.
pxsfac_s pxsfac{{1.0, 1.0}};

namespace Norvik {

// The cells stay 0 until their classes are registered: the class rows and the lookup table's class
// spec below carry their addresses. The load step also reads a 0 in CPROJ_lookup_tableClassId as
// "not registered yet".
OM::ClassId CPROJ_feature_parmsClassId = 0, CPROJ_normal_feature_parmsClassId = 0,
            CPROJ_point_feature_parmsClassId = 0, CPROJ_line_feature_parmsClassId = 0,
            CPROJ_vector_feature_parmsClassId = 0, CPROJ_angvec_feature_parmsClassId = 0,
            CPROJ_arclen_feature_parmsClassId = 0, CPROJ_lookup_tableClassId = 0;

// The attribute rows further down point at these cells, so an attribute is named in code by its
// cell and not by a copied value. OM_replace_tag_elems on the lookup table, for one, takes
// lookup_tableAttId.
OM::AttributeId CPROJ_feature_parms::tolAttId{0, -1, -1}, CPROJ_feature_parms::join_typeAttId{0, -1, -1},
    CPROJ_feature_parms::out_quintic_typeAttId{0, -1, -1}, CPROJ_feature_parms::algorithm_versionAttId{0, -1, -1},
    CPROJ_feature_parms::directionsAttId{0, -1, -1}, CPROJ_feature_parms::sectionAttId{0, -1, -1},
    CPROJ_feature_parms::curvesAttId{0, -1, -1}, CPROJ_feature_parms::facesAttId{0, -1, -1},
    CPROJ_feature_parms::face_collectorAttId{0, -1, -1}, CPROJ_feature_parms::lookup_tableAttId{0, -1, -1};
OM::AttributeId CPROJ_point_feature_parms::proj_pntAttId{0, -1, -1};
OM::AttributeId CPROJ_line_feature_parms::proj_lineAttId{0, -1, -1};
// The vector, angle and arclength classes each have their own proj_vectorAttId and proj_vecAttId,
// although the rows place them on the same two members of CPROJ_feature_parms. Use the id of the
// class the object was created as.
OM::AttributeId CPROJ_vector_feature_parms::proj_vectorAttId{0, -1, -1},
    CPROJ_vector_feature_parms::proj_vecAttId{0, -1, -1};
OM::AttributeId CPROJ_angvec_feature_parms::proj_vectorAttId{0, -1, -1},
    CPROJ_angvec_feature_parms::proj_vecAttId{0, -1, -1}, CPROJ_angvec_feature_parms::angle_expAttId{0, -1, -1};
OM::AttributeId CPROJ_arclen_feature_parms::proj_pntAttId{0, -1, -1},
    CPROJ_arclen_feature_parms::proj_vectorAttId{0, -1, -1}, CPROJ_arclen_feature_parms::proj_vecAttId{0, -1, -1},
    CPROJ_arclen_feature_parms::x_vectorAttId{0, -1, -1}, CPROJ_arclen_feature_parms::xvecAttId{0, -1, -1},
    CPROJ_arclen_feature_parms::arcl_optAttId{0, -1, -1};
OM::AttributeId CPROJ_lookup_table::input_curveAttId{0, -1, -1}, CPROJ_lookup_table::faceAttId{0, -1, -1},
    CPROJ_lookup_table::output_curvesAttId{0, -1, -1};

// Builds the object in memory the caller supplies, and answers null when there is none. The
// subclasses use this callback too, through kLayout, so an object of any direction method is a
// plain CPROJ_feature_parms in C++ and only its class id tells the methods apart.
OM::Object* CPROJ_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) CPROJ_feature_parms(memoryType, context) : nullptr;
}
// Same contract as the parameters' callback: the memory comes from the caller, sized by
// lookup_size, and null memory gives null.
OM::Object* CPROJ_lookup_table::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) CPROJ_lookup_table(memoryType, context) : nullptr;
}

// The lookup table's entries are the parameters object's own: they go with it.
void CPROJ_feature_parms::cascade_destroy() {
    // Goes before the base class's part because the entries are reached only through the tags in
    // this array, which must still be intact when it is read.
    hx::lookup_table::delete_entries(lookup_table);
    FEATURE_PARMS::cascade_destroy();
}

// Resolves the section tag to its object on each call instead of keeping a pointer. Null covers
// four cases: a programmed call, no section, a tag that no longer resolves, and an object that is
// not an SC_section. CPROJ_ask_curve_refs takes null as "use the plain curve list".
SC_section* CPROJ_feature_parms::GetSection() {
    hx::HostCall call(HX_CALL_SITE("Norvik::CPROJ_feature_parms::GetSection"), OM_ask_object_tag(this));
    if (call.programmed() || section == NULL_TAG) return nullptr;
    const hx::om::ObjectHandle handle = hx::om::find_tag(section);
    return handle ? dynamic_cast<SC_section*>(handle->object) : nullptr;
}

namespace {

using namespace OM;

using P = CPROJ_feature_parms;

// Attribute codes past those of the thread parameters (0x80000701...).
constexpr ClassAttributeStruct attribute(ClassId* cls, AttributeId* id, const char* name, std::uint32_t n,
                                         std::size_t offset, std::uint16_t type, std::uint16_t length = 0) {
    // The values are positional, so their order must follow ClassAttributeStruct. The code is
    // 0x80000800 plus n, which makes n the attribute's identity across the tables below:
    // "proj_vec" of the vector class has n 14 and so code 0x8000080E. A new attribute needs a
    // number not yet taken; 1 to 26 are in use. Only the length OM_ARRAY_VARIABLE selects variable
    // storage; 0 and a fixed length such as 3 stay plain.
    return {cls, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80000800 + n, 0,
            static_cast<std::int32_t>(offset), length == OM_ARRAY_VARIABLE ? OM_ATT_VARIABLE : OM_ATT_PLAIN, type,
            length, 0, 0, 0, {}};
}
constexpr std::uint16_t kVariable = OM_ARRAY_VARIABLE;

// Attributes of the base class, which the direction classes name as their parent. The three
// kVariable rows, curves, faces and lookup_table, are the arrays that tags_in reads.
const ClassAttributeStruct common_attributes[] = {
    attribute(&CPROJ_feature_parmsClassId, &P::tolAttId, "tol", 1, offsetof(P, tol), OM_TYPE_REAL),
    attribute(&CPROJ_feature_parmsClassId, &P::join_typeAttId, "join_type", 2, offsetof(P, join_type), OM_TYPE_INT),
    attribute(&CPROJ_feature_parmsClassId, &P::out_quintic_typeAttId, "out_quintic_type", 3,
              offsetof(P, out_quintic_type), OM_TYPE_INT),
    attribute(&CPROJ_feature_parmsClassId, &P::algorithm_versionAttId, "algorithm_version", 4,
              offsetof(P, algorithm_version), OM_TYPE_INT),
    attribute(&CPROJ_feature_parmsClassId, &P::directionsAttId, "directions", 5, offsetof(P, directions), OM_TYPE_INT),
    attribute(&CPROJ_feature_parmsClassId, &P::sectionAttId, "section", 6, offsetof(P, section), OM_TYPE_TAG),
    attribute(&CPROJ_feature_parmsClassId, &P::curvesAttId, "curves", 7, offsetof(P, curves), OM_TYPE_TAG, kVariable),
    attribute(&CPROJ_feature_parmsClassId, &P::facesAttId, "faces", 8, offsetof(P, faces), OM_TYPE_TAG, kVariable),
    attribute(&CPROJ_feature_parmsClassId, &P::face_collectorAttId, "face_collector", 9, offsetof(P, face_collector),
              OM_TYPE_TAG),
    attribute(&CPROJ_feature_parmsClassId, &P::lookup_tableAttId, "lookup_table", 10, offsetof(P, lookup_table),
              OM_TYPE_TAG, kVariable),
};
// The offset is taken in P and not in CPROJ_point_feature_parms, because the object built for this
// class is a P. The same holds for the other direction tables.
const ClassAttributeStruct point_attributes[] = {
    attribute(&CPROJ_point_feature_parmsClassId, &CPROJ_point_feature_parms::proj_pntAttId, "proj_pnt", 11,
              offsetof(P, proj_pnt), OM_TYPE_TAG),
};
const ClassAttributeStruct line_attributes[] = {
    attribute(&CPROJ_line_feature_parmsClassId, &CPROJ_line_feature_parms::proj_lineAttId, "proj_line", 12,
              offsetof(P, proj_line), OM_TYPE_TAG),
};
const ClassAttributeStruct vector_attributes[] = {
    attribute(&CPROJ_vector_feature_parmsClassId, &CPROJ_vector_feature_parms::proj_vectorAttId, "proj_vector", 13,
              offsetof(P, proj_vector), OM_TYPE_TAG),
    attribute(&CPROJ_vector_feature_parmsClassId, &CPROJ_vector_feature_parms::proj_vecAttId, "proj_vec", 14,
              offsetof(P, proj_vec), OM_TYPE_REAL, 3),
};
// The first two rows land on the same members as the vector class's rows but have their own ids
// and numbers, 15 and 16 instead of 13 and 14.
const ClassAttributeStruct angvec_attributes[] = {
    attribute(&CPROJ_angvec_feature_parmsClassId, &CPROJ_angvec_feature_parms::proj_vectorAttId, "proj_vector", 15,
              offsetof(P, proj_vector), OM_TYPE_TAG),
    attribute(&CPROJ_angvec_feature_parmsClassId, &CPROJ_angvec_feature_parms::proj_vecAttId, "proj_vec", 16,
              offsetof(P, proj_vec), OM_TYPE_REAL, 3),
    attribute(&CPROJ_angvec_feature_parmsClassId, &CPROJ_angvec_feature_parms::angle_expAttId, "angle_exp", 17,
              offsetof(P, angle_exp), OM_TYPE_TAG),
};
// Each of the two directions takes two rows here: a tag (proj_vector, x_vector) and three reals
// (proj_vec, xvec). Setting one of a pair does not by itself change the other.
const ClassAttributeStruct arclen_attributes[] = {
    attribute(&CPROJ_arclen_feature_parmsClassId, &CPROJ_arclen_feature_parms::proj_pntAttId, "proj_pnt", 18,
              offsetof(P, proj_pnt), OM_TYPE_TAG),
    attribute(&CPROJ_arclen_feature_parmsClassId, &CPROJ_arclen_feature_parms::proj_vectorAttId, "proj_vector", 19,
              offsetof(P, proj_vector), OM_TYPE_TAG),
    attribute(&CPROJ_arclen_feature_parmsClassId, &CPROJ_arclen_feature_parms::proj_vecAttId, "proj_vec", 20,
              offsetof(P, proj_vec), OM_TYPE_REAL, 3),
    attribute(&CPROJ_arclen_feature_parmsClassId, &CPROJ_arclen_feature_parms::x_vectorAttId, "x_vector", 21,
              offsetof(P, x_vector), OM_TYPE_TAG),
    attribute(&CPROJ_arclen_feature_parmsClassId, &CPROJ_arclen_feature_parms::xvecAttId, "xvec", 22,
              offsetof(P, xvec), OM_TYPE_REAL, 3),
    attribute(&CPROJ_arclen_feature_parmsClassId, &CPROJ_arclen_feature_parms::arcl_optAttId, "arcl_opt", 23,
              offsetof(P, arcl_opt), OM_TYPE_INT),
};
// These offsets are taken in CPROJ_lookup_table, the only table here not based on P, while the
// numbering runs on from the arclength rows.
const ClassAttributeStruct lookup_attributes[] = {
    attribute(&CPROJ_lookup_tableClassId, &CPROJ_lookup_table::input_curveAttId, "input_curve", 24,
              offsetof(CPROJ_lookup_table, input_curve), OM_TYPE_TAG),
    attribute(&CPROJ_lookup_tableClassId, &CPROJ_lookup_table::faceAttId, "face", 25,
              offsetof(CPROJ_lookup_table, face), OM_TYPE_TAG),
    attribute(&CPROJ_lookup_tableClassId, &CPROJ_lookup_table::output_curvesAttId, "output_curves", 26,
              offsetof(CPROJ_lookup_table, output_curves), OM_TYPE_TAG, kVariable),
};

// Must give the size of the class that CreateCallback constructs, since the object is placed in
// memory of this size. A direction class with members of its own would need its own size and
// callback.
std::uint64_t parms_size(void*) { return sizeof(CPROJ_feature_parms); }
std::uint64_t lookup_size(void*) { return sizeof(CPROJ_lookup_table); }
constexpr hx::feature::ParmsLayout kLayout{&CPROJ_feature_parms::CreateCallback, &parms_size};

// Each row ties a registry name to its id cell, its parent and the common layout. The base has no
// parent and stands ahead of the six rows that name it.
const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::CPROJ_feature_parms", &CPROJ_feature_parmsClassId, nullptr, kLayout},
    {"Norvik::CPROJ_normal_feature_parms", &CPROJ_normal_feature_parmsClassId, "Norvik::CPROJ_feature_parms", kLayout},
    {"Norvik::CPROJ_point_feature_parms", &CPROJ_point_feature_parmsClassId, "Norvik::CPROJ_feature_parms", kLayout},
    {"Norvik::CPROJ_line_feature_parms", &CPROJ_line_feature_parmsClassId, "Norvik::CPROJ_feature_parms", kLayout},
    {"Norvik::CPROJ_vector_feature_parms", &CPROJ_vector_feature_parmsClassId, "Norvik::CPROJ_feature_parms", kLayout},
    {"Norvik::CPROJ_angvec_feature_parms", &CPROJ_angvec_feature_parmsClassId, "Norvik::CPROJ_feature_parms", kLayout},
    {"Norvik::CPROJ_arclen_feature_parms", &CPROJ_arclen_feature_parmsClassId, "Norvik::CPROJ_feature_parms", kLayout},
};

// Adds only attributes whose name is not found on the class yet, so a repeated run adds no
// duplicates. It passes on the address of the table row itself, so the tables must have static
// storage, never be built on the stack.
void add_attributes(ClassId cls, std::span<const ClassAttributeStruct> table) {
    for (const auto& d : table)
        if (hx::om::find_attribute(cls, d.name) == nullptr) hx::om::append_attribute(cls, &d);
}

// Does the registration from a constructor during static initialisation. The object must stay
// below the tables it reads: within one source file such objects are initialised in order of
// definition.
const struct AtLoad {
    AtLoad() {
        // Must come before the add_attributes calls, which take the class ids by value: read any
        // earlier, the ids would still be 0.
        const hx::feature::ParmsClassTable classes{rows};
        add_attributes(CPROJ_feature_parmsClassId, common_attributes);
        add_attributes(CPROJ_point_feature_parmsClassId, point_attributes);
        add_attributes(CPROJ_line_feature_parmsClassId, line_attributes);
        add_attributes(CPROJ_vector_feature_parmsClassId, vector_attributes);
        add_attributes(CPROJ_angvec_feature_parmsClassId, angvec_attributes);
        add_attributes(CPROJ_arclen_feature_parmsClassId, arclen_attributes);
        // The lookup table is not a parameters class, so it gets a full class spec of its own
        // instead of a row. The test for 0 keeps it from being registered twice.
        if (CPROJ_lookup_tableClassId == 0) {
            hx::om::ClassSpec spec;
            spec.name = "Norvik::CPROJ_lookup_table";
            spec.aliases = {"CPROJ_lookup_table"};
            spec.id_cell = &CPROJ_lookup_tableClassId;
            spec.code = 0x80000001;
            spec.parent = "Norvik::OM::Object";
            spec.schema = "Norvik::CPROJ";
            // Here the attributes travel with the spec, so they need no add_attributes call. The
            // spec holds addresses of the static rows.
            for (const auto& d : lookup_attributes) spec.attributes.push_back(&d);
            spec.construct = &CPROJ_lookup_table::CreateCallback;
            spec.size = &lookup_size;
            hx::om::register_class(std::move(spec));
        }
    }
} at_load;

// Brings the scale back to its load-time value when the host state is reset, so that a changed
// scale does not carry over.
const hx::StateRegistrar reset_scale{"unit scale", [] { pxsfac = {{1.0, 1.0}}; }};

// The checked way from general parameters to projected-curve ones, used by the queries and edits
// below. Null and parameters of another class both give null, which the callers turn into
// CPROJ_ERR_NO_PARMS or an empty answer. The class test asks the registry, because the C++ type
// cannot tell the direction classes apart.
CPROJ_feature_parms* cproj(Norvik::FEATURE_PARMS* parms) {
    return parms != nullptr && OM_check_ptr_class(parms, CPROJ_feature_parmsClassId)
               ? static_cast<CPROJ_feature_parms*>(parms)
               : nullptr;
}

// Answers a copy, so the caller may go on to replace the attribute's array while it holds the
// list. A null element pointer counts as an empty array, whatever the length says.
std::vector<tag_t> tags_in(const OM::VariableArray& array) {
    const auto* tags = static_cast<const tag_t*>(array.elements);
    return tags ? std::vector<tag_t>(tags, tags + array.length) : std::vector<tag_t>{};
}

}  // namespace
}  // namespace Norvik


// The curves come from the section when there is one that can be read, otherwise from the curves
// attribute. Both outputs are cleared before anything can fail, so a caller never sees stale
// values after an error.
int CPROJ_ask_curve_refs(Norvik::FEATURE_PARMS* parms, int* n_curves, tag_t** curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, n_curves, curves);
    if (n_curves) *n_curves = 0;
    if (curves) *curves = nullptr;
    if (call.programmed()) return call.result<int>();
    Norvik::CPROJ_feature_parms* p = Norvik::cproj(parms);
    if (p == nullptr || n_curves == nullptr || curves == nullptr) return CPROJ_ERR_NO_PARMS;
    std::vector<tag_t> list = Norvik::tags_in(p->curves);
    if (SC_section* section = p->GetSection()) {
        int n = 0;
        tag_t* entities = nullptr;
        int* senses = nullptr;
        // On an error code or a null array the list keeps the stored curves. On success the
        // section's entities replace the list; the two are never merged. The senses are asked for
        // only because the call returns them, and are released unused.
        if (SC_section_ask_entities(section, &n, &entities, &senses) == 0 && entities) list.assign(entities, entities + n);
        SM_free(entities);
        SM_free(senses);
    }
    *n_curves = hx::copy_to_block(list, curves);
    // A null block is an error only when there was something to copy: no curves gives 0 with a
    // null pointer, while three curves and a null block give FREC_ERR_NO_MEMORY.
    return *curves == nullptr && !list.empty() ? FREC_ERR_NO_MEMORY : 0;
}

// Reads only the faces attribute; a tag in face_collector is neither expanded nor reported here.
// Clearing the outputs and the meaning of a null block are as in CPROJ_ask_curve_refs.
int CPROJ_ask_face_parents(Norvik::FEATURE_PARMS* parms, int* n_targets, tag_t** targets) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, n_targets, targets);
    if (n_targets) *n_targets = 0;
    if (targets) *targets = nullptr;
    if (call.programmed()) return call.result<int>();
    Norvik::CPROJ_feature_parms* p = Norvik::cproj(parms);
    if (p == nullptr || n_targets == nullptr || targets == nullptr) return CPROJ_ERR_NO_PARMS;
    const std::vector<tag_t> list = Norvik::tags_in(p->faces);
    *n_targets = hx::copy_to_block(list, targets);
    return *targets == nullptr && !list.empty() ? FREC_ERR_NO_MEMORY : 0;
}

// A filter more than a lookup: a solid's face is its own answer, while an unknown tag or an entity
// of another type or subtype gives NULL_TAG.
tag_t CPROJ_ask_face_of_parent(tag_t parent) {
    hx::HostCall call(HX_CALL_SITE(__func__), parent);
    if (call.programmed()) return call.result<tag_t>();
    const hx::entity::Entity* e = hx::entity::find(parent);
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE ? parent : NULL_TAG;
}

// The tag comes back unchanged and is not looked up, so a result other than NULL_TAG does not show
// that the entity exists.
tag_t CPROJ_entity_ask_om_tag(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    return entity;
}

// An unknown tag is not an error: the answer is 0 and both outputs stay NULL_TAG, so callers must
// test the outputs. Only a null output pointer gives 1.
int INTSEC_om_tag_ask_keldtag_and_qjeid(tag_t om_tag, tag_t* kernel, tag_t* entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), om_tag, kernel, entity);
    if (kernel) *kernel = NULL_TAG;
    if (entity) *entity = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (kernel == nullptr || entity == nullptr) return 1;
    if (const hx::entity::Entity* e = hx::entity::find(om_tag)) {
        *kernel = e->kernel;
        *entity = om_tag;
    }
    return 0;
}

// Serves two families of parameters, trying the section-curve one first. The outputs are written
// only on the two successful paths and, unlike in the curve and face queries, are not cleared
// beforehand, so callers should read them only after 0.
int bc_rebuild_ask_parm(Norvik::FEATURE_PARMS* parms, int* max_degree, int* max_segments) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, max_degree, max_segments);
    if (call.programmed()) return call.result<int>();
    if (max_degree == nullptr || max_segments == nullptr) return CPROJ_ERR_NO_PARMS;
    // Section-curve parameters keep the limits as attributes of their own.
    if (Norvik::INTSEC_parms* section = Norvik::intsec(parms)) {
        *max_degree = section->max_degree;
        *max_segments = section->max_segments;
        return 0;
    }
    if (Norvik::cproj(parms) == nullptr) return CPROJ_ERR_NO_PARMS;
    // Projected-curve parameters have no attribute for the limits; they are kept beside the
    // object, where bc_rebuild_set_parm puts them.
    const hx::cproj::Rebuild kept = hx::cproj::rebuild_of(parms);
    *max_degree = kept.max_degree;
    *max_segments = kept.max_segments;
    return 0;
}

int bc_rebuild_set_parm(Norvik::FEATURE_PARMS* parms, int max_degree, int max_segments) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, max_degree, max_segments);
    if (call.programmed()) return call.result<int>();
    if (Norvik::INTSEC_parms* section = Norvik::intsec(parms)) {
        // Writes through the attribute ids and not straight to the members. If the degree is
        // refused, its code is answered and the segments are not attempted.
        const int code = OM_set_int(section, Norvik::INTSEC_parms::max_degreeAttId, max_degree);
        return code != 0 ? code : OM_set_int(section, Norvik::INTSEC_parms::max_segmentsAttId, max_segments);
    }
    if (Norvik::cproj(parms) == nullptr) return CPROJ_ERR_NO_PARMS;
    hx::cproj::set_rebuild(parms, {max_degree, max_segments});
    return 0;
}

namespace hx::cproj {

// The const_cast is there only because cproj takes a mutable pointer; nothing is written. Tags
// that do not resolve, or resolve to another class, are passed over, so the result can be shorter
// than the lookup_table attribute.
std::vector<LookupEntry> lookup_entries(const Norvik::FEATURE_PARMS* parms) {
    std::vector<LookupEntry> out;
    auto* p = Norvik::cproj(const_cast<Norvik::FEATURE_PARMS*>(parms));
    if (p == nullptr) return out;
    for (tag_t t : Norvik::tags_in(p->lookup_table)) {
        const hx::om::ObjectHandle h = hx::om::find_tag(t);
        const auto* entry = h ? dynamic_cast<const Norvik::CPROJ_lookup_table*>(h->object) : nullptr;
        if (entry) out.push_back({entry->input_curve, entry->face, Norvik::tags_in(entry->output_curves)});
    }
    return out;
}

// Makes a new entry object for each call and does not look for an equal one, so adding the same
// entry twice gives two. From then on the entry belongs to the parameters and is deleted in their
// cascade_destroy.
bool add_lookup_entry(Norvik::FEATURE_PARMS* parms, const LookupEntry& entry) {
    auto* p = Norvik::cproj(parms);
    if (p == nullptr) return false;
    auto* object = static_cast<Norvik::CPROJ_lookup_table*>(OM_create_object(Norvik::CPROJ_lookup_tableClassId));
    OM_set_tag(object, Norvik::CPROJ_lookup_table::input_curveAttId, entry.input_curve);
    OM_set_tag(object, Norvik::CPROJ_lookup_table::faceAttId, entry.face);
    OM_replace_tag_elems(object, Norvik::CPROJ_lookup_table::output_curvesAttId,
                         static_cast<int>(entry.output_curves.size()), entry.output_curves.data());
    // The array is replaced whole: copy the tags, append the new one, write them back. With two
    // entries present, three tags are written, the new one last, so the table keeps the order of
    // adding.
    std::vector<tag_t> table = Norvik::tags_in(p->lookup_table);
    table.push_back(OM_ask_object_tag(object));
    return OM_replace_tag_elems(p, Norvik::CPROJ_feature_parms::lookup_tableAttId, static_cast<int>(table.size()),
                                table.data()) == 0;
}

// Gives the stored arrays as they are, so "curves" ignores a section, unlike CPROJ_ask_curve_refs.
// An unknown name and parameters of another class also give an empty list, which cannot be told
// from an empty attribute. The name must not be null, since a std::string is built from it.
std::vector<tag_t> tags_of(const Norvik::FEATURE_PARMS* parms, const char* name) {
    auto* p = Norvik::cproj(const_cast<Norvik::FEATURE_PARMS*>(parms));
    if (p == nullptr) return {};
    const std::string which = name;
    if (which == "curves") return Norvik::tags_in(p->curves);
    if (which == "faces") return Norvik::tags_in(p->faces);
    if (which == "lookup_table") return Norvik::tags_in(p->lookup_table);
    return {};
}

}  // namespace hx::cproj
