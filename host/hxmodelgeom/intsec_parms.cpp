// Section-curve parameters classes and the lookup table's class, declared
// at load.
#include "hxmodelgeom/intsec_parms.h"

#include <cstddef>
#include <new>
#include <utility>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"

#include "hxfeature/frec.h"
#include "standin/host_call.h"

namespace Norvik {
OM::ClassId INTSEC_parmsClassId = 0;
OM::ClassId INTSEC_selected_parmsClassId = 0;
OM::ClassId INTSEC_parallel_parmsClassId = 0;
OM::ClassId INTSEC_radial_parmsClassId = 0;
OM::ClassId INTSEC_perpcrv_parmsClassId = 0;
OM::ClassId INTSEC_lookup_tableClassId = 0;

OM::AttributeId INTSEC_lookup_table::input_entityAttId{0, -1, -1}, INTSEC_lookup_table::input_planeAttId{0, -1, -1},
    INTSEC_lookup_table::output_curvesAttId{0, -1, -1};

OM::Object* INTSEC_lookup_table::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) INTSEC_lookup_table(memoryType, context) : nullptr;
}
}  // namespace Norvik

namespace {
const hx::feature::ParmsClassRow intsec_rows[] = {
    {"Norvik::INTSEC_parms", &Norvik::INTSEC_parmsClassId, nullptr},
    {"Norvik::INTSEC_selected_parms", &Norvik::INTSEC_selected_parmsClassId, "Norvik::INTSEC_parms"},
    {"Norvik::INTSEC_parallel_parms", &Norvik::INTSEC_parallel_parmsClassId, "Norvik::INTSEC_parms"},
    {"Norvik::INTSEC_radial_parms", &Norvik::INTSEC_radial_parmsClassId, "Norvik::INTSEC_parms"},
    {"Norvik::INTSEC_perpcrv_parms", &Norvik::INTSEC_perpcrv_parmsClassId, "Norvik::INTSEC_parms"},
};
const hx::feature::ParmsClassTable intsec_classes{intsec_rows};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
using Norvik::INTSEC_lookup_table;
using namespace Norvik::OM;
constexpr ClassAttributeStruct lookup_attribute(Norvik::OM::AttributeId* id, const char* name,
                                                            std::uint32_t n, std::size_t offset, std::uint16_t type,
                                                            std::uint16_t length = 0) {
    return {&Norvik::INTSEC_lookup_tableClassId, id, name, nullptr, nullptr, nullptr, {}, {0, -1, -1}, 0x80002600 + n,
            0, static_cast<std::int32_t>(offset), length == OM_ARRAY_VARIABLE ? OM_ATT_VARIABLE : OM_ATT_PLAIN, type,
            length, 0, 0, 0, {}};
}
const ClassAttributeStruct lookup_attributes[] = {
    lookup_attribute(&INTSEC_lookup_table::input_entityAttId, "input_entity", 1,
                     offsetof(INTSEC_lookup_table, input_entity), OM_TYPE_TAG),
    lookup_attribute(&INTSEC_lookup_table::input_planeAttId, "input_plane", 2,
                     offsetof(INTSEC_lookup_table, input_plane), OM_TYPE_TAG),
    lookup_attribute(&INTSEC_lookup_table::output_curvesAttId, "output_curves", 3,
                     offsetof(INTSEC_lookup_table, output_curves), OM_TYPE_TAG, OM_ARRAY_VARIABLE),
};
#pragma GCC diagnostic pop

std::uint64_t lookup_size(void*) { return sizeof(INTSEC_lookup_table); }

const struct LookupAtLoad {
    LookupAtLoad() {
        if (Norvik::INTSEC_lookup_tableClassId != 0) return;
        hx::om::ClassSpec lookup_class;
        lookup_class.name = "Norvik::INTSEC_lookup_table";
        lookup_class.aliases = {"INTSEC_lookup_table"};
        lookup_class.id_cell = &Norvik::INTSEC_lookup_tableClassId;
        lookup_class.code = 0x80000001;
        lookup_class.parent = "Norvik::OM::Object";
        lookup_class.schema = "Norvik::INTSEC";
        for (const auto& d : lookup_attributes) lookup_class.attributes.push_back(&d);
        lookup_class.construct = &INTSEC_lookup_table::CreateCallback;
        lookup_class.size = &lookup_size;
        hx::om::register_class(std::move(lookup_class));
    }
} lookup_at_load;
}  // namespace

tag_t INTSEC_entity_ask_om_tag(tag_t entity) {
    hx::HostCall call(__func__, entity);
    if (call.programmed()) return call.result<tag_t>();
    return entity;
}
