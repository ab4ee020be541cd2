// The general-surface and styled-corner parameters classes, declared at
// load with their attributes.
#include "hxmodelgeom/freeform_parms.h"

#include <cstddef>
#include <new>

#include "hxcore/error.h"
#include "hxcore/om_registry.h"
#include "hxfeature/fmi.h"
#include "standin/host_call.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

OM::ClassId GENERAL_SURF_parmsClassId = 0;
OM::ClassId STYCORNER_feature_parmsClassId = 0;
OM::AttributeId GENERAL_SURF_parms::parm_listAttId{0, -1, -1};
OM::AttributeId STYCORNER_feature_parms::idataAttId{0, -1, -1};

OM::Object* GENERAL_SURF_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) GENERAL_SURF_parms(memoryType, context) : nullptr;
}
OM::Object* STYCORNER_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) STYCORNER_feature_parms(memoryType, context) : nullptr;
}

namespace {

using namespace OM;

// Attribute codes of this schema: 0x80005501 on.
const ClassAttributeStruct general_surf_attributes[] = {
    {&GENERAL_SURF_parmsClassId, &GENERAL_SURF_parms::parm_listAttId, "parm_list", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005501, 0, static_cast<std::int32_t>(offsetof(GENERAL_SURF_parms, parm_list)),
     OM_ATT_VARIABLE, OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
};
const ClassAttributeStruct stycorner_attributes[] = {
    {&STYCORNER_feature_parmsClassId, &STYCORNER_feature_parms::idataAttId, "idata", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80005502, 0, static_cast<std::int32_t>(offsetof(STYCORNER_feature_parms, idata)),
     OM_ATT_VARIABLE, OM_TYPE_INT, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
};

const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::GENERAL_SURF_parms", &GENERAL_SURF_parmsClassId, nullptr,
     {&GENERAL_SURF_parms::CreateCallback, [](void*) -> std::uint64_t { return sizeof(GENERAL_SURF_parms); }}},
    {"Norvik::STYCORNER_feature_parms", &STYCORNER_feature_parmsClassId, nullptr,
     {&STYCORNER_feature_parms::CreateCallback,
      [](void*) -> std::uint64_t { return sizeof(STYCORNER_feature_parms); }}},
};

template <std::size_t N>
void append_missing(ClassId cls, const ClassAttributeStruct (&attributes)[N]) {
    for (const auto& d : attributes)
        if (hx::om::find_attribute(cls, d.name) == nullptr) hx::om::append_attribute(cls, &d);
}

const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable table{rows};
        append_missing(GENERAL_SURF_parmsClassId, general_surf_attributes);
        append_missing(STYCORNER_feature_parmsClassId, stycorner_attributes);
    }
} at_load;

}  // namespace
}  // namespace Norvik

int GENERAL_SURF_create_frec(GENSURF_data_t* data, logical flag, FEATURE_RECORD_p_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, flag, feature);
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) return call.result<int>();
    ERROR_raise(__FILE__, __LINE__, FMI_ERR_NO_METHOD, "no method creates a general surface");
}

int GENERAL_SURF_edit_frec(FEATURE_RECORD_p_t feature, GENSURF_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data);
    if (call.programmed()) return call.result<int>();
    ERROR_raise(__FILE__, __LINE__, FMI_ERR_NO_METHOD, "no method edits a general surface");
}
