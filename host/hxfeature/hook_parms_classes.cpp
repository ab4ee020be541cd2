// Declares the feature-parameters classes of hook_parms_classes.h at load,
// from one table walked in order (a parent row comes before its children).
#include "hxfeature/hook_parms_classes.h"

#include <string>

namespace Norvik {

// Each class has one cell here for its identifier, and the loop at the end of the file fills it
// while the program loads. The cells are defined above that loop, so any initialisation of their
// own is over before it writes to them. Start-up code in another file may run earlier and must not
// count on a cell being filled.
ParmsClassId MIRROR_CRV_feature_parmsClassId, CURVELENGTH_parmsClassId, FACEPAIR_DEF_parmsClassId,
    FACEPAIR_SEL_parmsClassId, MIDSRF_feature_parmsClassId, MIDSRF_userdef_parmsClassId, EMBOSS_parmsClassId,
    UNTRIM_parmsClassId, MODL_mirror_body_parmsClassId, CYLINDER_PARMSClassId, CONE_PARMSClassId,
    SPHERE_PARMSClassId, CM_STUB_PARMSClassId, POINTS_PARMSClassId, CF_parmsClassId, CFS_parmsClassId,
    DATUM_PARMSClassId, DPLANE_CONSTR_PARMSClassId, ABS_DPLANE_PARMSClassId, DAXIS_CONSTR_PARMSClassId,
    ABS_DAXIS_PARMSClassId, DATUM_daxis_axis_parmsClassId, DATUM_dplane_axis_parmsClassId,
    DATUM_CSYS_PARMSClassId;
namespace ModlCurve {
// Cells of nested classes sit in the namespace that their class name carries: the row
// "ModlCurve::VirtualCurveParms" fills ModlCurve::VirtualCurveParmsClassId.
ParmsClassId VirtualCurveParmsClassId, CircularBlendCurveParmsClassId;
}
namespace ModlDirect {
ParmsClassId GroupFaceParmsClassId, DeleteFaceParmsClassId;
}
namespace Features {
ParmsClassId RapidFeatureParmsClassId;
}
namespace ModlFeature {
// The cell is named after the class with ClassId added, whether or not the class name ends in
// Parms: PointSet gives PointSetClassId, MapleParms gives MapleParmsClassId.
ParmsClassId OffsetEmbossClassId, SplitBodyParametersClassId, TrimBody2ParametersClassId, AFBParmsClassId,
    MoveObjectParmsClassId, MapleParmsClassId, UnsewParmsClassId, PointSetClassId, SmartCollectorParmsClassId,
    HolePackageParmsClassId, LinkedHolePackageParmsClassId, HoleOrchestratorParmsClassId;
}
namespace BodyDes {
ParmsClassId OnestepUnformParmsClassId;
}
namespace Modl {
ParmsClassId PatchOpeningsClassId, GlobalShapingClassId;
}

namespace {

// Ties a class name to the cell that receives its identifier. The parent is a name and not a cell,
// so a row needs no identifier to be known when the table is built.
struct Row {
    const char* name;
    ParmsClassId* cell;
    const char* parent;  // null: FEATURE_PARMS
};

// Holds only literals and addresses of globals, so it is complete before any start-up code runs. A
// parent must be spelled exactly as in its own row. DATUM_daxis_axis_parms,
// DATUM_dplane_axis_parms and DATUM_CSYS_PARMS hang directly below FEATURE_PARMS in spite of their
// names; only the four constrained and absolute planes and axes are below DATUM_PARMS.
constexpr Row rows[] = {
    {"MIRROR_CRV_feature_parms", &MIRROR_CRV_feature_parmsClassId, nullptr},
    {"CURVELENGTH_parms", &CURVELENGTH_parmsClassId, nullptr},
    {"FACEPAIR_DEF_parms", &FACEPAIR_DEF_parmsClassId, nullptr},
    {"FACEPAIR_SEL_parms", &FACEPAIR_SEL_parmsClassId, nullptr},
    {"MIDSRF_feature_parms", &MIDSRF_feature_parmsClassId, nullptr},
    {"MIDSRF_userdef_parms", &MIDSRF_userdef_parmsClassId, nullptr},
    {"EMBOSS_parms", &EMBOSS_parmsClassId, nullptr},
    {"UNTRIM_parms", &UNTRIM_parmsClassId, nullptr},
    {"MODL_mirror_body_parms", &MODL_mirror_body_parmsClassId, nullptr},
    {"CYLINDER_PARMS", &CYLINDER_PARMSClassId, nullptr},
    {"CONE_PARMS", &CONE_PARMSClassId, nullptr},
    {"SPHERE_PARMS", &SPHERE_PARMSClassId, nullptr},
    {"CM_STUB_PARMS", &CM_STUB_PARMSClassId, nullptr},
    {"POINTS_PARMS", &POINTS_PARMSClassId, nullptr},
    {"CF_parms", &CF_parmsClassId, nullptr},
    {"CFS_parms", &CFS_parmsClassId, nullptr},
    {"DATUM_PARMS", &DATUM_PARMSClassId, nullptr},
    {"DPLANE_CONSTR_PARMS", &DPLANE_CONSTR_PARMSClassId, "DATUM_PARMS"},
    {"ABS_DPLANE_PARMS", &ABS_DPLANE_PARMSClassId, "DATUM_PARMS"},
    {"DAXIS_CONSTR_PARMS", &DAXIS_CONSTR_PARMSClassId, "DATUM_PARMS"},
    {"ABS_DAXIS_PARMS", &ABS_DAXIS_PARMSClassId, "DATUM_PARMS"},
    {"DATUM_daxis_axis_parms", &DATUM_daxis_axis_parmsClassId, nullptr},
    {"DATUM_dplane_axis_parms", &DATUM_dplane_axis_parmsClassId, nullptr},
    {"DATUM_CSYS_PARMS", &DATUM_CSYS_PARMSClassId, nullptr},
    {"ModlCurve::VirtualCurveParms", &ModlCurve::VirtualCurveParmsClassId, nullptr},
    {"ModlCurve::CircularBlendCurveParms", &ModlCurve::CircularBlendCurveParmsClassId, nullptr},
    {"ModlDirect::GroupFaceParms", &ModlDirect::GroupFaceParmsClassId, nullptr},
    {"ModlDirect::DeleteFaceParms", &ModlDirect::DeleteFaceParmsClassId, nullptr},
    {"Features::RapidFeatureParms", &Features::RapidFeatureParmsClassId, nullptr},
    {"ModlFeature::OffsetEmboss", &ModlFeature::OffsetEmbossClassId, nullptr},
    {"ModlFeature::SplitBodyParameters", &ModlFeature::SplitBodyParametersClassId, nullptr},
    {"ModlFeature::TrimBody2Parameters", &ModlFeature::TrimBody2ParametersClassId, nullptr},
    {"ModlFeature::AFBParms", &ModlFeature::AFBParmsClassId, nullptr},
    {"ModlFeature::MoveObjectParms", &ModlFeature::MoveObjectParmsClassId, nullptr},
    {"ModlFeature::MapleParms", &ModlFeature::MapleParmsClassId, nullptr},
    {"ModlFeature::UnsewParms", &ModlFeature::UnsewParmsClassId, nullptr},
    {"ModlFeature::PointSet", &ModlFeature::PointSetClassId, nullptr},
    {"ModlFeature::SmartCollectorParms", &ModlFeature::SmartCollectorParmsClassId, nullptr},
    {"ModlFeature::HolePackageParms", &ModlFeature::HolePackageParmsClassId, nullptr},
    {"ModlFeature::LinkedHolePackageParms", &ModlFeature::LinkedHolePackageParmsClassId,
     "ModlFeature::HolePackageParms"},
    {"ModlFeature::HoleOrchestratorParms", &ModlFeature::HoleOrchestratorParmsClassId, nullptr},
    {"BodyDes::OnestepUnformParms", &BodyDes::OnestepUnformParmsClassId, nullptr},
    {"Modl::PatchOpenings", &Modl::PatchOpeningsClassId, nullptr},
    {"Modl::GlobalShaping", &Modl::GlobalShapingClassId, nullptr},
};

// Runs at load. FEATURE_PARMS is asked by name rather than through its
// identifier cell, which another file fills and may not have filled yet.
const bool declared = [] {
    for (const Row& row : rows) {
        // Asks for the parent by name with 0 as its own parent, which relies on an earlier row
        // having declared it properly. For DPLANE_CONSTR_PARMS this asks for DATUM_PARMS, declared
        // some lines above below FEATURE_PARMS; with the two rows swapped, DATUM_PARMS would first
        // be asked for without that parent.
        auto parent = hx::feature::declare_parms_class(row.parent ? row.parent : "FEATURE_PARMS", 0);
        *row.cell = hx::feature::declare_parms_class(row.name, parent);
    }
    // The value itself says nothing about success: initialising the constant is what makes the
    // loop run.
    return true;
}();

}  // namespace
}  // namespace Norvik
