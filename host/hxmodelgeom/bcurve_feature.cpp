// The parameters class of B-curve features, with the spline the feature made.
#include "hxmodelgeom/bcurve_feature.h"

#include <cstddef>
#include <span>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxfeature/frec_query.h"
#include "standin/host_call.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

OM::AttributeId BCURVE_feature_parms::bcurveAttId{0, -1, -1};

OM::Object* BCURVE_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BCURVE_feature_parms(memoryType, context) : nullptr;
}

namespace {

using namespace OM;

// Attribute codes past those of the projected-curve parameters (0x80000801...).
const ClassAttributeStruct attributes[] = {
    {&BCURVE_feature_parmsClassId, &BCURVE_feature_parms::bcurveAttId, "bcurve", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80000901, 0, static_cast<std::int32_t>(offsetof(BCURVE_feature_parms, bcurve)), OM_ATT_PLAIN,
     OM_TYPE_TAG, 0, 0, 0, 0, {}},
};

std::uint64_t parms_size(void*) { return sizeof(BCURVE_feature_parms); }

const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::BCURVE_feature_parms", &BCURVE_feature_parmsClassId, nullptr,
     {&BCURVE_feature_parms::CreateCallback, &parms_size}},
};

const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable classes{rows};
        for (const auto& d : attributes)
            if (hx::om::find_attribute(BCURVE_feature_parmsClassId, d.name) == nullptr)
                hx::om::append_attribute(BCURVE_feature_parmsClassId, &d);
    }
} at_load;

}  // namespace
}  // namespace Norvik

int BCURVE_ask_curve(tag_t feature, tag_t* curve) {
    hx::HostCall call(__func__, feature);
    *curve = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(FREC_ask_frec_of_tag(feature));
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::BCURVE_feature_parmsClassId)) return 1;
    return OM_ask_tag(parms, Norvik::BCURVE_feature_parms::bcurveAttId, curve) == 0 ? 0 : 1;
}
