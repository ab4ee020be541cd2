// The parameters class of B-curve features, with the spline the feature made.
#include "hxmodelgeom/bcurve_feature.h"

#include <cstddef>
#include <span>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxentity/entity.h"
#include "hxfeature/curve_maker.h"
#include "hxfeature/frec_query.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// Ties a B-curve feature to the spline it made, in both directions. At load the static objects add
// the parameters class and its tag attribute to the object model and register the curve-to-feature
// lookup with the curve makers. From a feature the curve is read through the attribute; from a
// curve the features of its part are walked and the member is compared directly. Both paths check
// the class of the parameters before they treat them as B-curve parameters.
OM::AttributeId BCURVE_feature_parms::bcurveAttId{0, -1, -1};

// Constructs in memory the caller has already obtained; null memory gives null and no constructor
// runs.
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
    // The tables must stay above this object: statics of one source file are constructed in the
    // order of their definition. An attribute already found under its name is not appended again.
    AtLoad() {
        const hx::feature::ParmsClassTable classes{rows};
        for (const auto& d : attributes)
            if (hx::om::find_attribute(BCURVE_feature_parmsClassId, d.name) == nullptr)
                hx::om::append_attribute(BCURVE_feature_parmsClassId, &d);
    }
} at_load;

}  // namespace
}  // namespace Norvik

namespace {

Norvik::FEATURE_PARMS* bcurve_parms(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_PARMS* parms = frec == nullptr ? nullptr : FREC_ask_parms_of_frec(frec);
    return parms != nullptr && OM_check_ptr_class(parms, Norvik::BCURVE_feature_parmsClassId) ? parms : nullptr;
}

// The B-curve feature whose parameters name the curve, or NULL_TAG.
tag_t bcurve_feature_of(tag_t eid) {
    const hx::entity::Entity* entity = hx::entity::find(eid);
    const hx::part::PartRecord* part = entity == nullptr ? nullptr : hx::part::find_part(entity->part);
    // Settled before the loop, so a tag that is no curve is never compared with the stored
    // splines.
    if (part == nullptr || !hx::entity::is_curve_or_edge(eid)) return NULL_TAG;
    // The first match in the part's feature order wins.
    for (tag_t feature : part->features) {
        // The member the attribute lays out, read without a host call.
        if (Norvik::FEATURE_PARMS* parms = bcurve_parms(hx::feature::record(feature));
            parms != nullptr && static_cast<const Norvik::BCURVE_feature_parms*>(parms)->bcurve == eid)
            return feature;
    }
    return NULL_TAG;
}

// Asking the curve for its feature finds the feature, as asking the
// feature finds the curve.
const struct AddMakerLookup {
    AddMakerLookup() { hx::feature::add_curve_maker_lookup(&bcurve_feature_of); }
} add_maker_lookup;

}  // namespace

logical BCURVE_is_bcurve_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return bcurve_parms(frec) != nullptr;
}

FEATURE_RECORD_p_t BCURVE_ask_frec_of_eid(tag_t eid) {
    hx::HostCall call(HX_CALL_SITE(__func__), eid);
    if (call.programmed()) return nullptr;
    return hx::feature::record(bcurve_feature_of(eid));
}

int BCURVE_ask_curve(tag_t feature, tag_t* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    *curve = NULL_TAG;
    // *curve is already NULL_TAG here, so a programmed result does not leave the caller's old
    // value in it. The pointer itself must not be null.
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(FREC_ask_frec_of_tag(feature));
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::BCURVE_feature_parmsClassId)) return 1;
    // An attribute holding NULL_TAG still gives 0; a failing read of whatever status becomes 1.
    return OM_ask_tag(parms, Norvik::BCURVE_feature_parms::bcurveAttId, curve) == 0 ? 0 : 1;
}
