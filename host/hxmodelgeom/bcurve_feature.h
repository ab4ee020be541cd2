// B-curve features (a spline made by a curve command, the studio spline
// among them): their parameters keep the spline the feature made.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"

namespace Norvik {

class BCURVE_feature_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    tag_t bcurve;  // the spline the feature made
    static OM::AttributeId bcurveAttId;

protected:
    BCURVE_feature_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Norvik

// The spline a B-curve feature made (NULL_TAG when it made none). 0, or 1
// for a tag that is no B-curve feature (*curve NULL_TAG).
int BCURVE_ask_curve(tag_t feature, tag_t* curve);
// The B-curve feature of the part that made the curve `eid`, or null (also
// for a tag that is no curve).
FEATURE_RECORD_p_t BCURVE_ask_frec_of_eid(tag_t eid);
// BCURVE_is_bcurve_frec (hxmodelgeom/modelgeom.h) answers whether the
// feature's parameters are B-curve parameters.
