// The section-surface feature's parameters class, declared at load with its
// attributes.
#include "hxfeature/parms_of_class.h"
#include "hxfeature/secsrf_parms.h"

#include <cstddef>
#include <new>

#include "hxcore/om_registry.h"

// The attribute table gives member positions in the object, as the object
// manager lays such objects out.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// The class row and the attribute rows below hold the address of this variable, not its value, so
// they can be built while it is still 0. Code that passes the value, such as AtLoad and parms_of,
// has to run after the class is declared.
OM::ClassId SECSRF_feature_parmsClassId = 0;
// Each id is tied to its member only through the row in attributes[] that takes its address. A new
// persistent member therefore needs an id here and a row there.
OM::AttributeId SECSRF_feature_parms::creation_methodAttId{0, -1, -1}, SECSRF_feature_parms::section_typeAttId{0, -1, -1},
    SECSRF_feature_parms::rho_defn_methodAttId{0, -1, -1}, SECSRF_feature_parms::sideAttId{0, -1, -1},
    SECSRF_feature_parms::flip_codeAttId{0, -1, -1}, SECSRF_feature_parms::tol_expAttId{0, -1, -1},
    SECSRF_feature_parms::const_rho_expAttId{0, -1, -1}, SECSRF_feature_parms::rho_law_parmAttId{0, -1, -1},
    SECSRF_feature_parms::radius_law_parmAttId{0, -1, -1}, SECSRF_feature_parms::angle_law_parmAttId{0, -1, -1},
    SECSRF_feature_parms::control_curvesAttId{0, -1, -1}, SECSRF_feature_parms::spine_curveAttId{0, -1, -1},
    SECSRF_feature_parms::tangent_faces_1AttId{0, -1, -1}, SECSRF_feature_parms::tangent_faces_2AttId{0, -1, -1},
    SECSRF_feature_parms::tangent_collectors_1AttId{0, -1, -1}, SECSRF_feature_parms::i_valuesAttId{0, -1, -1},
    SECSRF_feature_parms::r_valuesAttId{0, -1, -1}, SECSRF_feature_parms::do_refitAttId{0, -1, -1},
    SECSRF_feature_parms::smart_dirAttId{0, -1, -1}, SECSRF_feature_parms::help_objectsAttId{0, -1, -1};

// Builds the object in storage the caller provides, so nothing is allocated here and null memory
// gives null. The constructor is protected, which makes this static member the way for the class
// row to create one. It gives the int and pointer members no value of its own.
OM::Object* SECSRF_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) SECSRF_feature_parms(memoryType, context) : nullptr;
}

namespace {

using namespace OM;
using P = SECSRF_feature_parms;

// Builds one row from what differs between attributes. The number n is added to a fixed base, so n
// = 1 gives 0x80000401 and n = 20 gives 0x80000414; two rows must not share a number.
constexpr ClassAttributeStruct attribute(AttributeId* id, const char* name, std::uint32_t n, std::size_t offset,
                                         std::uint16_t type, bool variable) {
    // The variable flag sets two fields together, the attribute kind and the array kind, so a row
    // cannot describe a variable array in one and a plain value in the other.
    return {&SECSRF_feature_parmsClassId, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80000400 + n, 0,
            static_cast<std::int32_t>(offset), variable ? OM_ATT_VARIABLE : OM_ATT_PLAIN, type,
            variable ? OM_ARRAY_VARIABLE : std::uint16_t{0}, 0, 0, 0, {}};
}

// Each row must agree with its member's declaration: offsetof names the same member as the id, the
// type code describes one element, and true goes with the OM::VariableArray members. For example,
// r_values holds doubles and is OM_TYPE_REAL with true. The member version has no row, so
// attribute calls do not reach it.
const ClassAttributeStruct attributes[] = {
    attribute(&P::creation_methodAttId, "creation_method", 1, offsetof(P, creation_method), OM_TYPE_INT, false),
    attribute(&P::section_typeAttId, "section_type", 2, offsetof(P, section_type), OM_TYPE_INT, false),
    attribute(&P::rho_defn_methodAttId, "rho_defn_method", 3, offsetof(P, rho_defn_method), OM_TYPE_INT, false),
    attribute(&P::sideAttId, "side", 4, offsetof(P, side), OM_TYPE_INT, false),
    attribute(&P::flip_codeAttId, "flip_code", 5, offsetof(P, flip_code), OM_TYPE_INT, false),
    attribute(&P::tol_expAttId, "tol_exp", 6, offsetof(P, tol_exp), OM_TYPE_POINTER, false),
    attribute(&P::const_rho_expAttId, "const_rho_exp", 7, offsetof(P, const_rho_exp), OM_TYPE_POINTER, false),
    attribute(&P::rho_law_parmAttId, "rho_law_parm", 8, offsetof(P, rho_law_parm), OM_TYPE_POINTER, false),
    attribute(&P::radius_law_parmAttId, "radius_law_parm", 9, offsetof(P, radius_law_parm), OM_TYPE_POINTER, false),
    attribute(&P::angle_law_parmAttId, "angle_law_parm", 10, offsetof(P, angle_law_parm), OM_TYPE_POINTER, false),
    attribute(&P::control_curvesAttId, "control_curves", 11, offsetof(P, control_curves), OM_TYPE_POINTER, true),
    attribute(&P::spine_curveAttId, "spine_curve", 12, offsetof(P, spine_curve), OM_TYPE_POINTER, false),
    attribute(&P::tangent_faces_1AttId, "tangent_faces_1", 13, offsetof(P, tangent_faces_1), OM_TYPE_TAG, true),
    attribute(&P::tangent_faces_2AttId, "tangent_faces_2", 14, offsetof(P, tangent_faces_2), OM_TYPE_TAG, true),
    attribute(&P::tangent_collectors_1AttId, "tangent_collectors_1", 15, offsetof(P, tangent_collectors_1), OM_TYPE_TAG,
              true),
    attribute(&P::i_valuesAttId, "i_values", 16, offsetof(P, i_values), OM_TYPE_INT, true),
    attribute(&P::r_valuesAttId, "r_values", 17, offsetof(P, r_values), OM_TYPE_REAL, true),
    attribute(&P::do_refitAttId, "do_refit", 18, offsetof(P, do_refit), OM_TYPE_POINTER, false),
    attribute(&P::smart_dirAttId, "smart_dir", 19, offsetof(P, smart_dir), OM_TYPE_TAG, false),
    attribute(&P::help_objectsAttId, "help_objects", 20, offsetof(P, help_objects), OM_TYPE_TAG, true),
};

// The size callback reports the full size of the derived class, which is the room CreateCallback's
// placement new needs.
const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::SECSRF_feature_parms", &SECSRF_feature_parmsClassId, nullptr,
     {&SECSRF_feature_parms::CreateCallback, [](void*) -> std::uint64_t { return sizeof(SECSRF_feature_parms); }}},
};

// The class is declared without objects at load, so its attributes can be
// added right after it.
const struct AtLoad {
    // Runs during static initialisation. Objects in one source file are initialised in order of
    // definition, so at_load has to stay below attributes and rows.
    AtLoad() {
        // The table comes first because the loop below looks up and appends by class id, which the
        // class declaration has to have set.
        const hx::feature::ParmsClassTable table{rows};
        // A name the class already has is skipped, so no attribute is added twice. The address
        // passed on is that of a static row, not of a temporary.
        for (const auto& d : attributes)
            if (hx::om::find_attribute(SECSRF_feature_parmsClassId, d.name) == nullptr)
                hx::om::append_attribute(SECSRF_feature_parmsClassId, &d);
    }
} at_load;

}  // namespace
}  // namespace Norvik

namespace hx::secsrf {

Norvik::SECSRF_feature_parms* parms_of(tag_t feature) {
    return hx::feature::parms_of_class<Norvik::SECSRF_feature_parms>(feature, Norvik::SECSRF_feature_parmsClassId);
}

Norvik::SECSRF_feature_parms* parms_of(const Norvik::FEATURE_RECORD* frec) {
    // The tag is read from the record that live() returns, so a record that is no longer live
    // gives null before its tag is used.
    const Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    return live ? parms_of(live->Tag()) : nullptr;
}

}  // namespace hx::secsrf
