// The host's feature-parameters classes, one row each: name, identifier cell,
// parent (null: the base of all feature parameters).
#include "hxfeature/parms_classes.h"

#include "hxfeature/frec.h"

namespace Norvik {
OM::ClassId MODL_divide_feature_parmsClassId = 0;
OM::ClassId DIVIDEFACE_PARMSClassId = 0;
OM::ClassId SS_PARMSClassId = 0;
OM::ClassId GWRAP_SUPERClassId = 0;
OM::ClassId SIMP_ASM_TOP_SUPERClassId = 0;
OM::ClassId HEAL_PARMSClassId = 0;
OM::ClassId HOLE_PARMSClassId = 0;
OM::ClassId SIMPLE_HOLE_PARMSClassId = 0;
OM::ClassId CBORE_HOLE_PARMSClassId = 0;
OM::ClassId CSINK_HOLE_PARMSClassId = 0;
OM::ClassId SMD_SIMPLE_HOLE_PARMSClassId = 0;
}  // namespace Norvik

namespace {

constexpr hx::feature::ParmsClassRow parms_class_rows[] = {
    {"Norvik::MODL_divide_feature_parms", &Norvik::MODL_divide_feature_parmsClassId, nullptr},
    {"Norvik::DIVIDEFACE_PARMS", &Norvik::DIVIDEFACE_PARMSClassId, nullptr},
    {"Norvik::SS_PARMS", &Norvik::SS_PARMSClassId, nullptr},
    {"Norvik::GWRAP_SUPER", &Norvik::GWRAP_SUPERClassId, nullptr},
    {"Norvik::SIMP_ASM_TOP_SUPER", &Norvik::SIMP_ASM_TOP_SUPERClassId, nullptr},
    {"Norvik::HEAL_PARMS", &Norvik::HEAL_PARMSClassId, nullptr},
    {"Norvik::HOLE_PARMS", &Norvik::HOLE_PARMSClassId, nullptr},
    {"Norvik::SIMPLE_HOLE_PARMS", &Norvik::SIMPLE_HOLE_PARMSClassId, "Norvik::HOLE_PARMS"},
    {"Norvik::CBORE_HOLE_PARMS", &Norvik::CBORE_HOLE_PARMSClassId, "Norvik::HOLE_PARMS"},
    {"Norvik::CSINK_HOLE_PARMS", &Norvik::CSINK_HOLE_PARMSClassId, "Norvik::HOLE_PARMS"},
    {"Norvik::SMD_SIMPLE_HOLE_PARMS", &Norvik::SMD_SIMPLE_HOLE_PARMSClassId, "Norvik::SIMPLE_HOLE_PARMS"},
};

const hx::feature::ParmsClassTable parms_classes{parms_class_rows};

}  // namespace
