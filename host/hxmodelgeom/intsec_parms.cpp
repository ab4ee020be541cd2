// Section-curve parameters classes and the lookup table's class, declared
// at load.
#include "hxmodelgeom/intsec_parms.h"

#include <cstddef>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"

#include "hxfeature/frec.h"
#include "hxmodelgeom/lookup_table_entries.h"
#include "standin/host_call.h"

namespace Norvik {
// Declares the section-curve parameters classes and the lookup table class to the object model
// while the program loads. Static descriptor tables tie each attribute name to a member offset, a
// type and the cells holding its class and attribute ids. The load-time object at the end
// registers the parameters classes first, then appends their attributes, then registers the lookup
// table class. The class ids start at zero, and a non-zero lookup table id is taken to mean that
// its class is already registered.
OM::ClassId INTSEC_parmsClassId = 0;
OM::ClassId INTSEC_selected_parmsClassId = 0;
OM::ClassId INTSEC_parallel_parmsClassId = 0;
OM::ClassId INTSEC_radial_parmsClassId = 0;
OM::ClassId INTSEC_perpcrv_parmsClassId = 0;
OM::ClassId INTSEC_lookup_tableClassId = 0;

// These start as unset ids; the descriptor tables below carry their addresses, so each one must be
// a static object that outlives registration.
OM::AttributeId INTSEC_parms::tolAttId{0, -1, -1}, INTSEC_parms::join_typeAttId{0, -1, -1},
    INTSEC_parms::out_quintic_typeAttId{0, -1, -1}, INTSEC_parms::lookup_tableAttId{0, -1, -1},
    INTSEC_parms::objectsAttId{0, -1, -1}, INTSEC_parms::planesAttId{0, -1, -1},
    INTSEC_parms::max_degreeAttId{0, -1, -1}, INTSEC_parms::max_segmentsAttId{0, -1, -1};
OM::AttributeId INTSEC_lookup_table::input_entityAttId{0, -1, -1}, INTSEC_lookup_table::input_planeAttId{0, -1, -1},
    INTSEC_lookup_table::output_curvesAttId{0, -1, -1};

// Constructs in storage the caller supplies and allocates nothing itself; null storage gives null.
// The subclasses in the class table use this callback too, so their objects are also built as
// plain INTSEC_parms.
OM::Object* INTSEC_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) INTSEC_parms(memoryType, context) : nullptr;
}
OM::Object* INTSEC_lookup_table::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) INTSEC_lookup_table(memoryType, context) : nullptr;
}

// The lookup entries are separate objects known here by the tags in lookup_table, so they are
// deleted first, while that array is still intact, before the base class takes down the rest.
void INTSEC_parms::cascade_destroy() {
    hx::lookup_table::delete_entries(lookup_table);
    FEATURE_PARMS::cascade_destroy();
}

// A checked downcast: null or parameters of another class give null, so callers must test the
// result before using it.
INTSEC_parms* intsec(FEATURE_PARMS* parms) {
    return parms != nullptr && OM_check_ptr_class(parms, INTSEC_parmsClassId) ? static_cast<INTSEC_parms*>(parms)
                                                                              : nullptr;
}
}  // namespace Norvik

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
using Norvik::INTSEC_lookup_table;
using Norvik::INTSEC_parms;
using namespace Norvik::OM;
// Codes 0x80002601 to 0x80002603 are the lookup table's, 0x80002604 on the parameters'.
constexpr ClassAttributeStruct attribute(ClassId* cls, AttributeId* id, const char* name, std::uint32_t n,
                                         std::size_t offset, std::uint16_t type, std::uint16_t length = 0) {
    // The code is 0x80002600 plus n, so n = 10 gives 0x8000260A. Passing OM_ARRAY_VARIABLE as the
    // length also marks the attribute as variable; leaving the length out gives 0 and a plain
    // attribute.
    return {cls, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80002600 + n,
            0, static_cast<std::int32_t>(offset), length == OM_ARRAY_VARIABLE ? OM_ATT_VARIABLE : OM_ATT_PLAIN, type,
            length, 0, 0, 0, {}};
}
constexpr std::uint16_t kVariable = OM_ARRAY_VARIABLE;
// Registration stores pointers to these elements, not copies, so the table has to stay static.
// Each offset must name the same member as the attribute id beside it, and the type must fit that
// member.
const ClassAttributeStruct lookup_attributes[] = {
    attribute(&Norvik::INTSEC_lookup_tableClassId, &INTSEC_lookup_table::input_entityAttId, "input_entity", 1,
              offsetof(INTSEC_lookup_table, input_entity), OM_TYPE_TAG),
    attribute(&Norvik::INTSEC_lookup_tableClassId, &INTSEC_lookup_table::input_planeAttId, "input_plane", 2,
              offsetof(INTSEC_lookup_table, input_plane), OM_TYPE_TAG),
    attribute(&Norvik::INTSEC_lookup_tableClassId, &INTSEC_lookup_table::output_curvesAttId, "output_curves", 3,
              offsetof(INTSEC_lookup_table, output_curves), OM_TYPE_TAG, kVariable),
};
// Numbering continues at 4 after the lookup table's three attributes. A new attribute needs a
// number of its own in both tables, or two attributes would carry the same code.
const ClassAttributeStruct parms_attributes[] = {
    attribute(&Norvik::INTSEC_parmsClassId, &INTSEC_parms::tolAttId, "tol", 4, offsetof(INTSEC_parms, tol),
              OM_TYPE_REAL),
    attribute(&Norvik::INTSEC_parmsClassId, &INTSEC_parms::join_typeAttId, "join_type", 5,
              offsetof(INTSEC_parms, join_type), OM_TYPE_INT),
    attribute(&Norvik::INTSEC_parmsClassId, &INTSEC_parms::out_quintic_typeAttId, "out_quintic_type", 6,
              offsetof(INTSEC_parms, out_quintic_type), OM_TYPE_INT),
    attribute(&Norvik::INTSEC_parmsClassId, &INTSEC_parms::lookup_tableAttId, "lookup_table", 7,
              offsetof(INTSEC_parms, lookup_table), OM_TYPE_TAG, kVariable),
    attribute(&Norvik::INTSEC_parmsClassId, &INTSEC_parms::objectsAttId, "objects", 8,
              offsetof(INTSEC_parms, objects), OM_TYPE_TAG, kVariable),
    attribute(&Norvik::INTSEC_parmsClassId, &INTSEC_parms::planesAttId, "planes", 9, offsetof(INTSEC_parms, planes),
              OM_TYPE_TAG, kVariable),
    attribute(&Norvik::INTSEC_parmsClassId, &INTSEC_parms::max_degreeAttId, "max_degree", 10,
              offsetof(INTSEC_parms, max_degree), OM_TYPE_INT),
    attribute(&Norvik::INTSEC_parmsClassId, &INTSEC_parms::max_segmentsAttId, "max_segments", 11,
              offsetof(INTSEC_parms, max_segments), OM_TYPE_INT),
};
#pragma GCC diagnostic pop

// The size has to match the type that CreateCallback constructs, because the callback places its
// object in memory provided from outside.
std::uint64_t parms_size(void*) { return sizeof(INTSEC_parms); }
std::uint64_t lookup_size(void*) { return sizeof(INTSEC_lookup_table); }
constexpr hx::feature::ParmsLayout kLayout{&INTSEC_parms::CreateCallback, &parms_size};

// The four method-specific classes name INTSEC_parms as parent and share its layout. Giving one of
// them members of its own would call for a separate callback and size.
const hx::feature::ParmsClassRow intsec_rows[] = {
    {"Norvik::INTSEC_parms", &Norvik::INTSEC_parmsClassId, nullptr, kLayout},
    {"Norvik::INTSEC_selected_parms", &Norvik::INTSEC_selected_parmsClassId, "Norvik::INTSEC_parms", kLayout},
    {"Norvik::INTSEC_parallel_parms", &Norvik::INTSEC_parallel_parmsClassId, "Norvik::INTSEC_parms", kLayout},
    {"Norvik::INTSEC_radial_parms", &Norvik::INTSEC_radial_parmsClassId, "Norvik::INTSEC_parms", kLayout},
    {"Norvik::INTSEC_perpcrv_parms", &Norvik::INTSEC_perpcrv_parmsClassId, "Norvik::INTSEC_parms", kLayout},
};

const struct AtLoad {
    // The class table comes first because the attribute calls below use INTSEC_parmsClassId. This
    // object is defined after the tables it reads, so they are already initialised when it runs.
    AtLoad() {
        const hx::feature::ParmsClassTable classes{intsec_rows};
        for (const auto& d : parms_attributes)
            if (hx::om::find_attribute(Norvik::INTSEC_parmsClassId, d.name) == nullptr)
                hx::om::append_attribute(Norvik::INTSEC_parmsClassId, &d);
        if (Norvik::INTSEC_lookup_tableClassId != 0) return;
        hx::om::ClassSpec lookup_class;
        lookup_class.name = "Norvik::INTSEC_lookup_table";
        lookup_class.aliases = {"INTSEC_lookup_table"};
        // This is the same cell that the check above reads, which is how an earlier registration
        // is recognised.
        lookup_class.id_cell = &Norvik::INTSEC_lookup_tableClassId;
        lookup_class.code = 0x80000001;
        lookup_class.parent = "Norvik::OM::Object";
        lookup_class.schema = "Norvik::INTSEC";
        for (const auto& d : lookup_attributes) lookup_class.attributes.push_back(&d);
        lookup_class.construct = &INTSEC_lookup_table::CreateCallback;
        lookup_class.size = &lookup_size;
        // The specification is moved from here and must not be used afterwards.
        hx::om::register_class(std::move(lookup_class));
    }
} at_load;
}  // namespace

// By default an entity's own tag serves as its object-model tag, so the input comes back
// unchanged, NULL_TAG included.
tag_t INTSEC_entity_ask_om_tag(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    return entity;
}
