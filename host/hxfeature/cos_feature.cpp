// The curve-on-surface feature's parameters class and the curve parameters
// class, declared at load; the feature's creation and its curve query.
#include "hxfeature/cos_feature.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxfeature/parms_of_class.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Norvik {

// Stores the curves of a feature as a variable-length tag array on its parameters object. Loading
// registers the two parameters classes and then attaches the array's attribute description to the
// first, which creation relies on when it writes the tags through the attribute id. Creation
// checks the curves, makes the feature and fills the array, while both queries read it back
// through the same parameters lookup.
OM::ClassId COS_feature_parmsClassId = 0;
OM::ClassId BCURVE_cos_parmsClassId = 0;
OM::AttributeId COS_feature_parms::cos_curvesAttId{0, -1, -1};

// Builds the object in storage the caller supplies, so the size given in the class row must stay
// that of this class. Null memory yields null without running the constructor.
OM::Object* COS_feature_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) COS_feature_parms(memoryType, context) : nullptr;
}

namespace {

using namespace OM;

// Attribute codes of the schema past those of the section-surface (0x80000401...) and skin (0x80000501...) parameters.
const ClassAttributeStruct attributes[] = {
    {&COS_feature_parmsClassId, &COS_feature_parms::cos_curvesAttId, "cos_curves", nullptr, nullptr, nullptr, {},
     {0, -1, -1}, 0x80000601, 0, static_cast<std::int32_t>(offsetof(COS_feature_parms, cos_curves)), OM_ATT_VARIABLE,
     OM_TYPE_TAG, OM_ARRAY_VARIABLE, 0, 0, 0, {}},
};

const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::COS_feature_parms", &COS_feature_parmsClassId, nullptr,
     {&COS_feature_parms::CreateCallback, [](void*) -> std::uint64_t { return sizeof(COS_feature_parms); }}},
    {"Norvik::BCURVE_cos_parms", &BCURVE_cos_parmsClassId, nullptr},
};

// The table has to be built before the loop: the class id starts at 0 and the rows hand over its
// address, while the loop uses its value. The lookup by name keeps an attribute already present
// from being appended twice.
const struct AtLoad {
    AtLoad() {
        const hx::feature::ParmsClassTable table{rows};
        for (const auto& d : attributes)
            if (hx::om::find_attribute(COS_feature_parmsClassId, d.name) == nullptr)
                hx::om::append_attribute(COS_feature_parmsClassId, &d);
    }
} at_load;

COS_feature_parms* cos_parms_of(tag_t feature) {
    return hx::feature::parms_of_class<COS_feature_parms>(feature, COS_feature_parmsClassId);
}

}  // namespace
}  // namespace Norvik

void COS_create_frec(int n_curves, const tag_t* curves, tag_t* feature, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_curves, curves, feature, error);
    // Cleared before the programmed answer is considered, so that path also leaves NULL_TAG.
    if (feature) *feature = NULL_TAG;
    if (call.programmed()) {
        if (error) *error = call.result<int>();
        return;
    }
    int code = 0;
    tag_t made = NULL_TAG;
    // The count and pointer are tested first because the scan dereferences the array. One
    // unsuitable tag among three rejects the whole call before a feature exists.
    if (n_curves < 1 || curves == nullptr ||
        !std::all_of(curves, curves + n_curves, [](tag_t c) { return hx::cos_curve::is_curve(c); })) {
        code = COS_ERR_NO_CURVES;
    } else {
        made = hx::feature::create_feature(CONTEXT_ask_work_part(), {Norvik::COS_feature_parmsClassId, "Curve on Surface", {}});
        if (made == NULL_TAG) code = FREC_ERR_NO_FEATURE;
        else if (int s = OM_replace_tag_elems(Norvik::cos_parms_of(made), Norvik::COS_feature_parms::cos_curvesAttId,
                                              n_curves, curves);
                 s != 0) {
            hx::feature::delete_feature(made);  // nothing half made
            made = NULL_TAG;
            code = s;
        }
    }
    if (feature) *feature = made;
    if (error) *error = code;
}

int COS_ask_feature_parms(Norvik::FEATURE_RECORD* frec, int* n_curves, tag_t** curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, n_curves, curves);
    if (call.programmed()) return call.result<int>();
    // Both outputs are required here, unlike in creation, where either may be null.
    if (n_curves == nullptr || curves == nullptr) return FREC_ERR_NO_FEATURE;
    *n_curves = 0;
    *curves = nullptr;
    const Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr || Norvik::cos_parms_of(live->Tag()) == nullptr) return FREC_ERR_NO_FEATURE;
    const std::vector<tag_t> list = hx::cos_feature::curves_of(live->Tag());
    // An empty list is a success, with the count of 0 and null array set above.
    if (list.empty()) return 0;
    *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * list.size()));
    // The count is written only after the copy, so a failed allocation still reports 0 curves.
    if (*curves == nullptr) return FREC_ERR_NO_FEATURE;
    std::copy(list.begin(), list.end(), *curves);
    *n_curves = static_cast<int>(list.size());
    return 0;
}

namespace hx::cos_feature {
// Returns a copy in stored order: a length of 3 gives elements 0 to 2. Missing parameters and a
// null array both give an empty list.
std::vector<tag_t> curves_of(tag_t feature) {
    const Norvik::COS_feature_parms* p = Norvik::cos_parms_of(feature);
    if (p == nullptr) return {};
    const auto* tags = static_cast<const tag_t*>(p->cos_curves.elements);
    return tags ? std::vector<tag_t>(tags, tags + p->cos_curves.length) : std::vector<tag_t>{};
}
}  // namespace hx::cos_feature
