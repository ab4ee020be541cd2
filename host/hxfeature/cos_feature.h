// Curve-on-surface features: a feature whose parameters list the curves on
// surfaces it is made of (`cos_curves`, tags in order), and the parameters
// class of such a curve itself (`Norvik::BCURVE_cos_parms`, the class of the
// parameters object SO_ask_parms names for a curve on a surface).
#pragma once

#include <vector>

#include "hxcore/om_class.h"
#include "hxfeature/frec.h"

namespace Norvik {

class COS_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    OM::VariableArray cos_curves;  // tags of the curves, in order

    static OM::AttributeId cos_curvesAttId;

protected:
    COS_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId COS_feature_parmsClassId;
extern OM::ClassId BCURVE_cos_parmsClassId;

}  // namespace Norvik

// Error code of COS_create_frec for curves that make no feature (none, or
// one that is no curve on a surface).
inline constexpr int COS_ERR_NO_CURVES = 1520031;

// A new curve-on-surface feature of the work part made of the curves, in
// order (undoable); *feature NULL_TAG and *error the code when none is made.
// A programmed answer is the error code: no feature is made then.
void COS_create_frec(int n_curves, const tag_t* curves, tag_t* feature, int* error);
// The curves of a curve-on-surface feature, an array of the host allocator
// (SM_free; null with a count of 0). 0, or FREC_ERR_NO_FEATURE for a record
// that is no live curve-on-surface feature.
int COS_ask_feature_parms(Norvik::FEATURE_RECORD* frec, int* n_curves, tag_t** curves);

namespace hx::cos_feature {
// The feature's curve list, without journaling; empty for another feature.
std::vector<tag_t> curves_of(tag_t feature);
}  // namespace hx::cos_feature
