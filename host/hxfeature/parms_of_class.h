// A feature's parameters object taken as the class a host module keeps for
// its own features.
#pragma once

#include "hxcore/om_object.h"
#include "hxfeature/frec.h"

namespace hx::feature {

// The feature's parameters as `Parms`, or null when the feature has none or
// they are not of class `class_id`.
template <typename Parms>
Parms* parms_of_class(tag_t feature, Norvik::OM::ClassId class_id) {
    Norvik::FEATURE_PARMS* parms = parms_of(feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, class_id)) return nullptr;
    return static_cast<Parms*>(parms);
}

}  // namespace hx::feature
