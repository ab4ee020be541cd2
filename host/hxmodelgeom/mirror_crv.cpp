// Mirror-curve parameters, their lookup table and matrix classes, declared
// at load, and the host's mirror-curve services.
#include "hxmodelgeom/mirror_crv.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxmodelgeom/lookup_table_entries.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace Norvik {
// Zero means not registered yet; register_plain_class tests for it.
OM::ClassId MIRROR_CRV_lookup_tableClassId = 0;
OM::ClassId CM_matrixClassId = 0;

// The attribute rows below carry the addresses of these ids, and MIRROR_CRV_create_feature names
// the attributes by them when it fills the objects.
OM::AttributeId MIRROR_CRV_feature_parms::inputAttId{0, -1, -1}, MIRROR_CRV_feature_parms::planeAttId{0, -1, -1},
    MIRROR_CRV_feature_parms::matrixAttId{0, -1, -1}, MIRROR_CRV_feature_parms::lookup_tablAttId{0, -1, -1};
OM::AttributeId MIRROR_CRV_lookup_table::input_curveAttId{0, -1, -1},
    MIRROR_CRV_lookup_table::output_curvAttId{0, -1, -1};
OM::AttributeId CM_matrix::matrixAttId{0, -1, -1};

// The object is built in place in memory the caller supplies, which must hold at least what the
// matching size callback answers. Null memory gives null and constructs nothing.
OM::Object* MIRROR_CRV_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) MIRROR_CRV_feature_parms(memoryType, context) : nullptr;
}
OM::Object* MIRROR_CRV_lookup_table::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) MIRROR_CRV_lookup_table(memoryType, context) : nullptr;
}
OM::Object* CM_matrix::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) CM_matrix(memoryType, context) : nullptr;
}

// The entries and the matrix object go with the parameters that own them.
void MIRROR_CRV_feature_parms::cascade_destroy() {
    // The owned objects are deleted before the base class runs, while lookup_tabl and matrix still
    // hold their tags.
    hx::lookup_table::delete_entries(lookup_tabl);
    // The class check limits the deletion to a real CM_matrix, so a tag that leads to an object of
    // another class leaves that object alone.
    if (auto* m = static_cast<OM::Object*>(TAG_ask_pointer_of_tag(matrix)); OM_check_ptr_class(m, CM_matrixClassId))
        OM_delete_object(m);
    FEATURE_PARMS::cascade_destroy();
}
}  // namespace Norvik

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
using Norvik::CM_matrix;
using Norvik::MIRROR_CRV_feature_parms;
using Norvik::MIRROR_CRV_lookup_table;
using namespace Norvik::OM;
// Codes 0x80003501 on; the lookup table's and the matrix's first.
constexpr ClassAttributeStruct mirror_attribute(ClassId* cls, AttributeId* id, const char* name, std::uint32_t n,
                                                std::size_t offset, std::uint16_t type, std::uint16_t length = 0) {
    // The number n is added to the base code, so lookup_tabl with 7 gets 0x80003507. The length
    // also picks the storage: OM_ARRAY_VARIABLE makes the attribute variable, while the 16 of the
    // matrix makes it a plain array of 16.
    return {cls, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80003500 + n,
            0, static_cast<std::int32_t>(offset), length == OM_ARRAY_VARIABLE ? OM_ATT_VARIABLE : OM_ATT_PLAIN, type,
            length, 0, 0, 0, {}};
}
// One entry pairs a source curve with its mirrored copy, both as tags. These rows must outlive
// registration, since the class specification takes pointers to them.
const ClassAttributeStruct mirror_lookup_attributes[] = {
    mirror_attribute(&Norvik::MIRROR_CRV_lookup_tableClassId, &MIRROR_CRV_lookup_table::input_curveAttId, "input_curve",
                     1, offsetof(MIRROR_CRV_lookup_table, input_curve), OM_TYPE_TAG),
    mirror_attribute(&Norvik::MIRROR_CRV_lookup_tableClassId, &MIRROR_CRV_lookup_table::output_curvAttId, "output_curv",
                     2, offsetof(MIRROR_CRV_lookup_table, output_curv), OM_TYPE_TAG),
};
// The 16 reals are the 4 x 4 matrix row by row, as MIRROR_CRV_ask_mirror_matrix fills it.
const ClassAttributeStruct mirror_matrix_attributes[] = {
    mirror_attribute(&Norvik::CM_matrixClassId, &CM_matrix::matrixAttId, "matrix", 3, offsetof(CM_matrix, matrix),
                     OM_TYPE_REAL, 16),
};
// Here matrix is the tag of a CM_matrix object, not the reals themselves. Each row's offset, type
// and length must follow the member it describes; a change of the class needs the same change
// here.
const ClassAttributeStruct mirror_parms_attributes[] = {
    mirror_attribute(&Norvik::MIRROR_CRV_feature_parmsClassId, &MIRROR_CRV_feature_parms::inputAttId, "input", 4,
                     offsetof(MIRROR_CRV_feature_parms, input), OM_TYPE_TAG),
    mirror_attribute(&Norvik::MIRROR_CRV_feature_parmsClassId, &MIRROR_CRV_feature_parms::planeAttId, "plane", 5,
                     offsetof(MIRROR_CRV_feature_parms, plane), OM_TYPE_TAG),
    mirror_attribute(&Norvik::MIRROR_CRV_feature_parmsClassId, &MIRROR_CRV_feature_parms::matrixAttId, "matrix", 6,
                     offsetof(MIRROR_CRV_feature_parms, matrix), OM_TYPE_TAG),
    mirror_attribute(&Norvik::MIRROR_CRV_feature_parmsClassId, &MIRROR_CRV_feature_parms::lookup_tablAttId,
                     "lookup_tabl", 7, offsetof(MIRROR_CRV_feature_parms, lookup_tabl), OM_TYPE_TAG,
                     OM_ARRAY_VARIABLE),
};
#pragma GCC diagnostic pop

// Each size must be that of the type its CreateCallback constructs, or the object would not fit
// the memory made for it.
std::uint64_t mirror_parms_size(void*) { return sizeof(MIRROR_CRV_feature_parms); }
std::uint64_t mirror_lookup_size(void*) { return sizeof(MIRROR_CRV_lookup_table); }
std::uint64_t mirror_matrix_size(void*) { return sizeof(CM_matrix); }

const hx::feature::ParmsClassRow mirror_rows[] = {
    {"Norvik::MIRROR_CRV_feature_parms", &Norvik::MIRROR_CRV_feature_parmsClassId, nullptr,
     {&MIRROR_CRV_feature_parms::CreateCallback, &mirror_parms_size}},
};

void register_plain_class(const char* name, const char* alias, ClassId* cell, std::uint32_t code,
                          std::span<const ClassAttributeStruct> attributes, ConstructCallback construct,
                          SizeCallback size) {
    // A class that already has an id is left as it is, so a repeated call registers nothing twice.
    if (*cell != 0) return;
    hx::om::ClassSpec spec;
    spec.name = name;
    spec.aliases = {alias};
    spec.id_cell = cell;
    spec.code = code;
    spec.parent = "Norvik::OM::Object";
    spec.schema = "Norvik::MIRROR_CRV";
    // Pointers to the caller's rows go in, not copies, which is why the rows are static arrays.
    for (const auto& d : attributes) spec.attributes.push_back(&d);
    spec.construct = construct;
    spec.size = size;
    hx::om::register_class(std::move(spec));
}

// The constructor does the registration while the program loads. Objects of one source file are
// initialized in order of definition, so this one stands below the rows and id cells it reads.
const struct MirrorAtLoad {
    MirrorAtLoad() {
        // The table of the parameter class is built first because the loop after it addresses that
        // class by its id.
        const hx::feature::ParmsClassTable classes{mirror_rows};
        // The lookup by name keeps an attribute the class already has from being appended a second
        // time.
        for (const auto& d : mirror_parms_attributes)
            if (hx::om::find_attribute(Norvik::MIRROR_CRV_feature_parmsClassId, d.name) == nullptr)
                hx::om::append_attribute(Norvik::MIRROR_CRV_feature_parmsClassId, &d);
        register_plain_class("Norvik::MIRROR_CRV_lookup_table", "MIRROR_CRV_lookup_table",
                             &Norvik::MIRROR_CRV_lookup_tableClassId, 0x80000001, mirror_lookup_attributes,
                             &MIRROR_CRV_lookup_table::CreateCallback, &mirror_lookup_size);
        register_plain_class("Norvik::CM_matrix", "CM_matrix", &Norvik::CM_matrixClassId, 0x80000002,
                             mirror_matrix_attributes, &CM_matrix::CreateCallback, &mirror_matrix_size);
    }
} mirror_at_load;


// Edges are not among these types, so mirrored_copy accepts an edge by another test and this one
// only chooses the kind of the copy.
bool mirror_is_curve(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e != nullptr && (e->type == ENTITY_TYPE_LINE || e->type == ENTITY_TYPE_ARC ||
                            e->type == ENTITY_TYPE_CONIC || e->type == ENTITY_TYPE_SPLINE);
}

// The mirrored copy: a curve of the same kind (an edge gives a spline).
tag_t mirrored_copy(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr || !hx::entity::is_curve_or_edge(object)) return NULL_TAG;
    // The copy goes into the work part; without one it goes into the part of the source object.
    const tag_t part = CONTEXT_ask_work_part();
    return hx::entity::create_curve(part != NULL_TAG ? part : e->part, mirror_is_curve(object) ? e->type : ENTITY_TYPE_SPLINE);
}

}  // namespace

tag_t MIRROR_CRV_entity_ask_om_tag(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    // Point and normal are scratch here: only the verdict of plane_of counts. A reference to a
    // face is not resolved, unlike in MIRROR_CRV_ask_mirror_matrix.
    double point[3], normal[3];
    return hx::mirror::plane_of(entity, point, normal) ? entity : NULL_TAG;
}

int MIRROR_CRV_ask_mirror_matrix(tag_t plane, double matrix[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, matrix);
    if (call.programmed()) return call.result<int>();
    if (matrix == nullptr) return MIRROR_CRV_ERR_BAD_ARGUMENT;
    double p[3], n[3];
    // A planar face's reference stands for its face.
    if (!hx::mirror::plane_of(plane, p, n) && !hx::mirror::plane_of(hx::feature::face_of_reference(plane), p, n))
        return MIRROR_CRV_ERR_BAD_PLANE;
    // x' = x - 2 ((x - p) . n) n
    const double d = p[0] * n[0] + p[1] * n[1] + p[2] * n[2];
    // The normal must have length 1 for this formula, which plane_of ensures. For the plane z = 5
    // with normal (0, 0, 1), d is 5 and the third row becomes 0 0 -1 10, so a point at z = 2 lands
    // at -2 + 10 = 8. The fourth column holds the translation.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) matrix[4 * row + col] = (row == col ? 1.0 : 0.0) - 2 * n[row] * n[col];
        matrix[4 * row + 3] = 2 * d * n[row];
    }
    // The last row 0 0 0 1 makes the matrix affine, so points keep their weight of 1.
    matrix[12] = matrix[13] = matrix[14] = 0;
    matrix[15] = 1;
    return 0;
}

int MIRROR_CRV_create_feature(tag_t section, tag_t plane, FEATURE_RECORD_p_t* feature, int* code) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, plane, feature, code);
    // Clearing the output first means each error exit, and a programmed answer too, leaves the
    // caller a null feature.
    if (feature) *feature = nullptr;
    // Each exit after this goes through here, so *code and the return value agree; a null code is
    // tolerated, which lets the argument check below report itself.
    const auto answer = [&](int status) {
        if (code) *code = status;
        return status;
    };
    if (call.programmed()) return answer(call.result<int>());
    if (feature == nullptr || code == nullptr) return answer(MIRROR_CRV_ERR_BAD_ARGUMENT);
    std::vector<tag_t> curves;
    if (hx::collectors::section_entities(section, &curves) != 0 || curves.empty()) return answer(MIRROR_CRV_ERR_NO_CURVES);
    // The whole section is checked before anything is created: a single entity that is neither
    // curve nor edge refuses it and leaves no partial feature behind.
    for (tag_t curve : curves)
        if (!hx::entity::is_curve_or_edge(curve)) return answer(MIRROR_CRV_ERR_NO_CURVES);
    double matrix[16];
    // The matrix is worked out before the feature exists, so an unusable plane also fails without
    // anything to undo.
    if (MIRROR_CRV_ask_mirror_matrix(plane, matrix) != 0) return answer(MIRROR_CRV_ERR_BAD_PLANE);

    const tag_t part = CONTEXT_ask_work_part();
    const tag_t made = hx::feature::create_feature(part, {Norvik::MIRROR_CRV_feature_parmsClassId, "Mirror Curve", {}});
    if (made == NULL_TAG) return answer(MIRROR_CRV_ERR_BAD_ARGUMENT);
    auto* parms = static_cast<MIRROR_CRV_feature_parms*>(hx::feature::parms_of(made));
    // The matrix becomes an object of its own, tied to the feature only by the tag set further
    // down; cascade_destroy follows that tag to delete it.
    auto* kept_matrix = static_cast<CM_matrix*>(OM_create_object(Norvik::CM_matrixClassId));
    OM_set_reals(kept_matrix, CM_matrix::matrixAttId, 16, matrix);
    std::vector<tag_t> entries;
    // Entries follow the order of the section, one per curve, so a section of three curves gives
    // three entries and three new curves.
    for (tag_t curve : curves) {
        auto* entry = OM_create_object(Norvik::MIRROR_CRV_lookup_tableClassId);
        OM_set_tag(entry, MIRROR_CRV_lookup_table::input_curveAttId, curve);
        OM_set_tag(entry, MIRROR_CRV_lookup_table::output_curvAttId, mirrored_copy(curve));
        entries.push_back(OM_ask_object_tag(entry));
    }
    // The parameters keep the section and plane as given, so plane may be a reference to a face
    // and not the face itself.
    OM_set_tag(parms, MIRROR_CRV_feature_parms::inputAttId, section);
    OM_set_tag(parms, MIRROR_CRV_feature_parms::planeAttId, plane);
    OM_set_tag(parms, MIRROR_CRV_feature_parms::matrixAttId, OM_ask_object_tag(kept_matrix));
    OM_set_tags(parms, MIRROR_CRV_feature_parms::lookup_tablAttId, static_cast<int>(entries.size()), entries.data());
    *feature = hx::feature::record(made);
    // The event carries the feature's tag and its number of entries as text.
    hx::journal().add_event("mirror-curve.created", {std::to_string(made), std::to_string(entries.size())});
    return answer(0);
}

int MIRROR_CRV_create_curves(tag_t object, const double matrix[16], tag_t* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, matrix, curve);
    // Cleared before the programmed answer, so a programmed 0 comes with NULL_TAG and not with a
    // leftover value.
    if (curve) *curve = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (matrix == nullptr || curve == nullptr) return MIRROR_CRV_ERR_BAD_ARGUMENT;
    const tag_t made = mirrored_copy(object);
    if (made == NULL_TAG) return MIRROR_CRV_ERR_NO_CURVES;
    *curve = made;
    return 0;
}

int MIRROR_CRV_transform_wireframe_curve(tag_t curve, const double matrix[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, matrix);
    if (call.programmed()) return call.result<int>();
    if (matrix == nullptr) return MIRROR_CRV_ERR_BAD_ARGUMENT;
    // Edges are refused here, although MIRROR_CRV_create_curves takes them and gives a spline.
    return mirror_is_curve(curve) ? 0 : MIRROR_CRV_ERR_NO_CURVES;
}

namespace hx::mirror {

// Accepts a datum plane or a solid's face on a planar surface. The outputs are written only on
// success, so a caller can try a second tag with the same arrays.
bool plane_of(tag_t plane, double point[3], double normal[3]) {
    const hx::entity::Entity* e = hx::entity::find(plane);
    const bool face = e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE &&
                      e->surface_kind == JQ_SURF_PLANE;
    if (e == nullptr || (!face && e->type != ENTITY_TYPE_DATUM_PLANE)) return false;
    // The stored normal may have any length but zero, which is refused before the division.
    // Scaling is essential: (0, 0, 2) left as it is would give the mirror matrix 1 - 8 = -7 on its
    // diagonal where a reflection needs -1.
    const double length = std::hypot(e->normal.x, e->normal.y, e->normal.z);
    if (length == 0) return false;
    point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    normal[0] = e->normal.x / length, normal[1] = e->normal.y / length, normal[2] = e->normal.z / length;
    return true;
}

}  // namespace hx::mirror
