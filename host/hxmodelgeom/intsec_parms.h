// Section-curve features: the parameters class and its four subclasses, one
// per section method (selected planes, parallel planes, radial planes,
// planes perpendicular to a curve). The host's section-curve command creates
// and edits them.
#pragma once

#include "hxcore/om_class.h"

namespace Norvik {
extern OM::ClassId INTSEC_parmsClassId;
extern OM::ClassId INTSEC_selected_parmsClassId;
extern OM::ClassId INTSEC_parallel_parmsClassId;
extern OM::ClassId INTSEC_radial_parmsClassId;
extern OM::ClassId INTSEC_perpcrv_parmsClassId;
}  // namespace Norvik
