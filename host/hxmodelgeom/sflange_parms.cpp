// The silhouette flange's parameter class with its attribute table.
#include "hxmodelgeom/sflange_parms.h"

#include <cstddef>
#include <new>

#include "hxcore/om_registry.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

using P = SFLANGE_feature_parms;
// The ids all start with the same value and so do not tell the attributes apart yet. The table
// below holds their addresses, not copies.
OM::AttributeId P::flange_typeAttId{0, -1, -1}, P::ref_dirAttId{0, -1, -1}, P::flip_dirAttId{0, -1, -1},
    P::flip_sideAttId{0, -1, -1}, P::output_typeAttId{0, -1, -1}, P::mergeAttId{0, -1, -1}, P::trimAttId{0, -1, -1},
    P::extendAttId{0, -1, -1}, P::loft_methodAttId{0, -1, -1}, P::smart_dirAttId{0, -1, -1},
    P::base_contAttId{0, -1, -1}, P::flange_contAttId{0, -1, -1}, P::base_scaleAttId{0, -1, -1},
    P::flange_scaleAttId{0, -1, -1}, P::i_dataAttId{0, -1, -1}, P::r_dataAttId{0, -1, -1},
    P::parent_frecAttId{0, -1, -1}, P::length_lawAttId{0, -1, -1}, P::angle_lawAttId{0, -1, -1},
    P::radius_lawAttId{0, -1, -1}, P::control_curvesAttId{0, -1, -1}, P::base_collectorAttId{0, -1, -1},
    P::ref_collectorAttId{0, -1, -1};

// Constructs in memory the caller supplies and allocates none itself; null memory gives null. The
// protected constructor passes its arguments to the base and gives the plain fields of this class
// no value, so they must be set before they are read.
OM::Object* P::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SFLANGE_feature_parms(memoryType, context) : nullptr;
}

namespace {

using namespace OM;

// Attribute codes of the flange parameters: 0x80006101 on.
constexpr ClassAttributeStruct attribute(AttributeId* id, const char* name, std::uint32_t n, std::size_t offset,
                                         std::uint16_t type, std::uint16_t length = 0) {
    // The length picks the kind of attribute: 0, the default, for a single value, a number for a
    // fixed array, and OM_ARRAY_VARIABLE for a variable one, which also switches the flag. The
    // code is the base plus n, so ref_collector with n = 23 gets 0x80006117.
    return {&SFLANGE_feature_parmsClassId, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80006100 + n, 0,
            static_cast<std::int32_t>(offset), length == OM_ARRAY_VARIABLE ? OM_ATT_VARIABLE : OM_ATT_PLAIN, type,
            length, 0, 0, 0, {}};
}

// Each row ties an id, a name and a number to a field's place in the object. The offsets follow
// the class by themselves, but the types and the lengths 12 and 19 are written by hand and must be
// changed together with i_data and r_data in the header. The numbers must stay distinct, since the
// attribute codes are made from them.
const ClassAttributeStruct attributes[] = {
    attribute(&P::flange_typeAttId, "flange_type", 1, offsetof(P, flange_type), OM_TYPE_INT),
    attribute(&P::ref_dirAttId, "ref_dir", 2, offsetof(P, ref_dir), OM_TYPE_INT),
    attribute(&P::flip_dirAttId, "flip_dir", 3, offsetof(P, flip_dir), OM_TYPE_INT),
    attribute(&P::flip_sideAttId, "flip_side", 4, offsetof(P, flip_side), OM_TYPE_INT),
    attribute(&P::output_typeAttId, "output_type", 5, offsetof(P, output_type), OM_TYPE_INT),
    attribute(&P::mergeAttId, "merge", 6, offsetof(P, merge), OM_TYPE_INT),
    attribute(&P::trimAttId, "trim", 7, offsetof(P, trim), OM_TYPE_INT),
    attribute(&P::extendAttId, "extend", 8, offsetof(P, extend), OM_TYPE_INT),
    attribute(&P::loft_methodAttId, "loft_method", 9, offsetof(P, loft_method), OM_TYPE_INT),
    attribute(&P::smart_dirAttId, "smart_dir", 10, offsetof(P, smart_dir), OM_TYPE_TAG),
    attribute(&P::base_contAttId, "base_cont", 11, offsetof(P, base_cont), OM_TYPE_INT),
    attribute(&P::flange_contAttId, "flange_cont", 12, offsetof(P, flange_cont), OM_TYPE_INT),
    attribute(&P::base_scaleAttId, "base_scale", 13, offsetof(P, base_scale), OM_TYPE_INT),
    attribute(&P::flange_scaleAttId, "flange_scale", 14, offsetof(P, flange_scale), OM_TYPE_INT),
    attribute(&P::i_dataAttId, "i_data", 15, offsetof(P, i_data), OM_TYPE_INT, 12),
    attribute(&P::r_dataAttId, "r_data", 16, offsetof(P, r_data), OM_TYPE_REAL, 19),
    attribute(&P::parent_frecAttId, "parent_frec", 17, offsetof(P, parent_frec), OM_TYPE_POINTER),
    attribute(&P::length_lawAttId, "length_law", 18, offsetof(P, length_law), OM_TYPE_POINTER),
    attribute(&P::angle_lawAttId, "angle_law", 19, offsetof(P, angle_law), OM_TYPE_POINTER),
    attribute(&P::radius_lawAttId, "radius_law", 20, offsetof(P, radius_law), OM_TYPE_POINTER),
    attribute(&P::control_curvesAttId, "control_curves", 21, offsetof(P, control_curves), OM_TYPE_POINTER,
              OM_ARRAY_VARIABLE),
    attribute(&P::base_collectorAttId, "base_collector", 22, offsetof(P, base_collector), OM_TYPE_TAG),
    attribute(&P::ref_collectorAttId, "ref_collector", 23, offsetof(P, ref_collector), OM_TYPE_TAG),
};

// The size of the object that CreateCallback constructs; as a sizeof it grows with the class when
// a field is added.
std::uint64_t parms_size(void*) { return sizeof(P); }

const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::SFLANGE_feature_parms", &SFLANGE_feature_parmsClassId, nullptr, {&P::CreateCallback, &parms_size}},
};

// The constructor runs during static initialisation. This object has to stay below rows and
// attributes, because objects in one source file are initialised in the order of their
// definitions.
const struct AtLoad {
    AtLoad() {
        // The class row is handed over before the loop, which looks up and appends attributes
        // under that class's id.
        const hx::feature::ParmsClassTable classes{rows};
        // A name the class already has is skipped, so no attribute is appended twice. The registry
        // is given the address of the table's own row, which works because the table is static and
        // outlives this constructor.
        for (const auto& d : attributes)
            if (hx::om::find_attribute(SFLANGE_feature_parmsClassId, d.name) == nullptr)
                hx::om::append_attribute(SFLANGE_feature_parmsClassId, &d);
    }
} at_load;

}  // namespace
}  // namespace Norvik
