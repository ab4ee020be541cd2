// Identifiers of the host's feature-parameters classes that library commands
// key their feature methods on; filled at the stand-in's load from the one
// table in parms_classes.cpp.
#pragma once

#include "hxcore/om_class.h"

namespace Norvik {
extern OM::ClassId MODL_divide_feature_parmsClassId;
extern OM::ClassId DIVIDEFACE_PARMSClassId;
extern OM::ClassId SS_PARMSClassId;
extern OM::ClassId GWRAP_SUPERClassId;
extern OM::ClassId SIMP_ASM_TOP_SUPERClassId;
extern OM::ClassId HEAL_PARMSClassId;
extern OM::ClassId HOLE_PARMSClassId;
extern OM::ClassId SIMPLE_HOLE_PARMSClassId;
extern OM::ClassId CBORE_HOLE_PARMSClassId;
extern OM::ClassId CSINK_HOLE_PARMSClassId;
extern OM::ClassId SMD_SIMPLE_HOLE_PARMSClassId;
}  // namespace Norvik
