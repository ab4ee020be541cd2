// Declares the feature-parameters classes of parms_classes.h at load.
#include "hxfeature/parms_classes.h"

#include "hxfeature/object_parms.h"
#include "hxmodel/extract_definitions.h"
#include "hxfeature/pattern_face.h"

#include "hxfeature/swoop_parms.h"
#include "hxmodel/dfo_feature_queries.h"
#include "hxmodel/extract_region.h"
#include "hxmodelgeom/stysweep.h"

#include <string>

namespace Norvik {

// Identifier cells of the parameters classes, filled while the program loads. The rows further
// down pair class names with cells, `declared` hands them to the registry, and only then does the
// sketch class get its attribute, because that step needs the sketch cell filled. The slot classes
// form two levels: the rectangular, ball, U, T and dove-tail slots are below SLOT_PARMS, and
// SMD_RECT_SLOT_PARMS is below RECT_SLOT_PARMS.
ParmsClassId DD_scale_body_parmsClassId, SLOT_PARMSClassId, RECT_SLOT_PARMSClassId, BALL_SLOT_PARMSClassId,
    U_SLOT_PARMSClassId, T_SLOT_PARMSClassId, DOVE_TAIL_SLOT_PARMSClassId, SMD_RECT_SLOT_PARMSClassId,
    LINK_FACE_PARMSClassId, SKETCH_PARMSClassId;
// Defining a cell here does not mean that this file registers the class. MIRROR_CRV_feature_parms,
// BCURVE_feature_parms, FACEPAIR_DEF_parms, MIDSRF_feature_parms and SS_PARMS have members of
// their own and are registered in the files that the notes between the rows name. Among the holes,
// SMD_SIMPLE_HOLE_PARMS is below SIMPLE_HOLE_PARMS, which is itself below HOLE_PARMS.
ParmsClassId MIRROR_CRV_feature_parmsClassId, CURVELENGTH_parmsClassId, BCURVE_feature_parmsClassId, FACEPAIR_DEF_parmsClassId,
    FACEPAIR_SEL_parmsClassId, MIDSRF_feature_parmsClassId, MIDSRF_userdef_parmsClassId, EMBOSS_parmsClassId,
    UNTRIM_parmsClassId, MODL_mirror_body_parmsClassId, CYLINDER_PARMSClassId, CONE_PARMSClassId,
    SPHERE_PARMSClassId, CM_STUB_PARMSClassId, POINTS_PARMSClassId, CF_parmsClassId, CFS_parmsClassId,
    DATUM_PARMSClassId, DPLANE_CONSTR_PARMSClassId, ABS_DPLANE_PARMSClassId, DAXIS_CONSTR_PARMSClassId,
    ABS_DAXIS_PARMSClassId, DATUM_daxis_axis_parmsClassId, DATUM_dplane_axis_parmsClassId,
    DATUM_CSYS_PARMSClassId, MODIFYSRF_feature_parmsClassId, ABC_feature_parmsClassId, MEASURE_FEATURE_PARMSClassId,
    ZV_feature_parmsClassId, VAROFF_feature_parmsClassId, MODL_divide_feature_parmsClassId, DIVIDEFACE_PARMSClassId,
    SS_PARMSClassId, GWRAP_SUPERClassId, SIMP_ASM_TOP_SUPERClassId, HEAL_PARMSClassId, HOLE_PARMSClassId,
    SIMPLE_HOLE_PARMSClassId, CBORE_HOLE_PARMSClassId, CSINK_HOLE_PARMSClassId, SMD_SIMPLE_HOLE_PARMSClassId,
    IMPORT_body_feature_parmsClassId, SWOOP_feature_parmsClassId, TRNG_parmsClassId, STYBLD_feature_parmsClassId, STYSWEEP_feature_parmsClassId,
    WRAP_UNWRAP_feature_parmsClassId, EXTND_LAW_feature_parmsClassId;
ParmsClassId JOINSRF_feature_parmsClassId;
// None of these six has a row in the table below; they are registered with their parent class in
// hxmodel/dstaper.cpp, which needs the cells defined here.
ParmsClassId DSTAPER_faces_double_sidedClassId, DSTAPER_faces_undercutClassId, DSTAPER_faces_ref_taperClassId,
    DSTAPER_edges_double_sidedClassId, DSTAPER_edges_undercutClassId, DSTAPER_edges_ref_taperClassId;
// OFFSET_PARMS and SFLANGE_feature_parms have no row in this file's table, so it is not this table
// that fills their cells. SEW_SOLID_PARMS is below SEW_PARMS, and the uniform, axis and
// non-uniform scales are below DFO_LSCALE_PARMS, so a subclass test against the parent also covers
// these.
ParmsClassId THICKEN_SHEET_feature_parmsClassId, PATCH_PARMSClassId, EXTRACT_region_parmsClassId, SEW_PARMSClassId, SEW_SOLID_PARMSClassId,
    SHEET_TRIM_parmsClassId, RSO_PARMSClassId, RESIZEF_PARMSClassId, DFO_OFFSET_PARMSClassId,
    PATTERNFACE_PARMSClassId, PATTERNFACE_RECT_PARMSClassId, PATTERNFACE_CIRC_PARMSClassId,
    PATTERNFACE_MIRROR_PARMSClassId, REPLACEFACE_PARMSClassId, DFO_LSCALE_PARMSClassId, DFO_UNIFORM_LSCALE_PARMSClassId,
    DFO_AXIS_LSCALE_PARMSClassId, DFO_NON_UNI_LSCALE_PARMSClassId, MOVEF_PARMSClassId, DFO_REBLEND_PARMSClassId, OVERCROWN_feature_parmsClassId,
    OFFSET_PARMSClassId, SFLANGE_feature_parmsClassId, OFFSET_SHEET_parmsClassId, TTG_feature_parmsClassId,
    SPH_CORNER_parmsClassId;
namespace ModlSurface {
ParmsClassId EdgeSymmetryParmsClassId;
}
namespace ModlCurve {
// The namespace of a cell has to agree with the address taken in its row and with the declarations
// other files use; moving a cell to another namespace makes it a different variable.
ParmsClassId VirtualCurveParmsClassId, CircularBlendCurveParmsClassId;
}
namespace ModlDirect {
ParmsClassId GroupFaceParmsClassId, DeleteFaceParmsClassId;
}
namespace Features {
ParmsClassId RapidFeatureParmsClassId;
}
namespace ModlFeature {
// LinkedHolePackageParms is the one class of this group with a parent in the table,
// HolePackageParms; HoleOrchestratorParms is not related to either.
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

using hx::feature::ParmsClassRow;

// A row gives the class name, its cell, the parent's name or null, and for some classes a layout.
// Names carry the full Norvik:: prefix and are looked up as text elsewhere: FREC_is_curve_frec
// finds "Norvik::CURVELENGTH_parms" by this spelling, so renaming the row would make such features
// stop counting as curves without an error. Wherever a parent is named, its row stands higher up;
// keep it so. The two callbacks of a layout must come from the same class, since one gives the
// size of the memory and the other constructs in it. The pattern-face children share their
// parent's pair, so one that gains members needs its own.
const ParmsClassRow rows[] = {
    // Norvik::MIRROR_CRV_feature_parms: with its lookup table, in hxmodelgeom/mirror_crv.cpp.
    {"Norvik::CURVELENGTH_parms", &CURVELENGTH_parmsClassId, nullptr},
    // Norvik::BCURVE_feature_parms: with its spline, in hxmodelgeom/bcurve_feature.cpp.
    // Norvik::FACEPAIR_DEF_parms: with its two sides, in hxmodel/midsrf.cpp.
    {"Norvik::FACEPAIR_SEL_parms", &FACEPAIR_SEL_parmsClassId, nullptr},
    // Norvik::MIDSRF_feature_parms: with its target and face pairs, in hxmodel/midsrf.cpp.
    {"Norvik::MIDSRF_userdef_parms", &MIDSRF_userdef_parmsClassId, nullptr},
    {"Norvik::EMBOSS_parms", &EMBOSS_parmsClassId, nullptr},
    {"Norvik::UNTRIM_parms", &UNTRIM_parmsClassId, nullptr},
    {"Norvik::MODL_mirror_body_parms", &MODL_mirror_body_parmsClassId, nullptr},
    {"Norvik::CYLINDER_PARMS", &CYLINDER_PARMSClassId, nullptr},
    {"Norvik::CONE_PARMS", &CONE_PARMSClassId, nullptr},
    {"Norvik::SPHERE_PARMS", &SPHERE_PARMSClassId, nullptr},
    {"Norvik::CM_STUB_PARMS", &CM_STUB_PARMSClassId, nullptr},
    {"Norvik::POINTS_PARMS", &POINTS_PARMSClassId, nullptr},
    {"Norvik::CF_parms", &CF_parmsClassId, nullptr},
    {"Norvik::CFS_parms", &CFS_parmsClassId, nullptr},
    {"Norvik::DATUM_PARMS", &DATUM_PARMSClassId, nullptr},
    {"Norvik::DPLANE_CONSTR_PARMS", &DPLANE_CONSTR_PARMSClassId, "Norvik::DATUM_PARMS"},
    {"Norvik::ABS_DPLANE_PARMS", &ABS_DPLANE_PARMSClassId, "Norvik::DATUM_PARMS"},
    {"Norvik::DAXIS_CONSTR_PARMS", &DAXIS_CONSTR_PARMSClassId, "Norvik::DATUM_PARMS"},
    {"Norvik::ABS_DAXIS_PARMS", &ABS_DAXIS_PARMSClassId, "Norvik::DATUM_PARMS"},
    {"Norvik::DATUM_daxis_axis_parms", &DATUM_daxis_axis_parmsClassId, nullptr},
    {"Norvik::DATUM_dplane_axis_parms", &DATUM_dplane_axis_parmsClassId, nullptr},
    {"Norvik::DATUM_CSYS_PARMS", &DATUM_CSYS_PARMSClassId, nullptr},
    {"Norvik::MODIFYSRF_feature_parms", &MODIFYSRF_feature_parmsClassId, nullptr},
    {"Norvik::ABC_feature_parms", &ABC_feature_parmsClassId, nullptr},
    {"Norvik::MEASURE_FEATURE_PARMS", &MEASURE_FEATURE_PARMSClassId, nullptr},
    {"Norvik::ZV_feature_parms", &ZV_feature_parmsClassId, nullptr},
    {"Norvik::VAROFF_feature_parms", &VAROFF_feature_parmsClassId, nullptr},
    {"Norvik::ModlSurface::EdgeSymmetryParms", &ModlSurface::EdgeSymmetryParmsClassId, nullptr},
    {"Norvik::MODL_divide_feature_parms", &MODL_divide_feature_parmsClassId, nullptr},
    {"Norvik::DIVIDEFACE_PARMS", &DIVIDEFACE_PARMSClassId, nullptr},
    // Norvik::SS_PARMS: with its members, in hxmodel/ss_parms.cpp.
    {"Norvik::GWRAP_SUPER", &GWRAP_SUPERClassId, nullptr},
    {"Norvik::SIMP_ASM_TOP_SUPER", &SIMP_ASM_TOP_SUPERClassId, nullptr},
    {"Norvik::HEAL_PARMS", &HEAL_PARMSClassId, nullptr},
    {"Norvik::HOLE_PARMS", &HOLE_PARMSClassId, nullptr},
    {"Norvik::SIMPLE_HOLE_PARMS", &SIMPLE_HOLE_PARMSClassId, "Norvik::HOLE_PARMS"},
    {"Norvik::CBORE_HOLE_PARMS", &CBORE_HOLE_PARMSClassId, "Norvik::HOLE_PARMS"},
    {"Norvik::CSINK_HOLE_PARMS", &CSINK_HOLE_PARMSClassId, "Norvik::HOLE_PARMS"},
    {"Norvik::SMD_SIMPLE_HOLE_PARMS", &SMD_SIMPLE_HOLE_PARMSClassId, "Norvik::SIMPLE_HOLE_PARMS"},
    {"Norvik::ModlCurve::VirtualCurveParms", &ModlCurve::VirtualCurveParmsClassId, nullptr},
    {"Norvik::ModlCurve::CircularBlendCurveParms", &ModlCurve::CircularBlendCurveParmsClassId, nullptr},
    {"Norvik::ModlDirect::GroupFaceParms", &ModlDirect::GroupFaceParmsClassId, nullptr},
    {"Norvik::ModlDirect::DeleteFaceParms", &ModlDirect::DeleteFaceParmsClassId, nullptr},
    {"Norvik::Features::RapidFeatureParms", &Features::RapidFeatureParmsClassId, nullptr},
    {"Norvik::ModlFeature::OffsetEmboss", &ModlFeature::OffsetEmbossClassId, nullptr},
    {"Norvik::ModlFeature::SplitBodyParameters", &ModlFeature::SplitBodyParametersClassId, nullptr},
    {"Norvik::ModlFeature::TrimBody2Parameters", &ModlFeature::TrimBody2ParametersClassId, nullptr},
    {"Norvik::ModlFeature::AFBParms", &ModlFeature::AFBParmsClassId, nullptr},
    {"Norvik::ModlFeature::MoveObjectParms", &ModlFeature::MoveObjectParmsClassId, nullptr},
    {"Norvik::ModlFeature::MapleParms", &ModlFeature::MapleParmsClassId, nullptr},
    {"Norvik::ModlFeature::UnsewParms", &ModlFeature::UnsewParmsClassId, nullptr},
    {"Norvik::ModlFeature::PointSet", &ModlFeature::PointSetClassId, nullptr},
    {"Norvik::ModlFeature::SmartCollectorParms", &ModlFeature::SmartCollectorParmsClassId, nullptr},
    {"Norvik::ModlFeature::HolePackageParms", &ModlFeature::HolePackageParmsClassId, nullptr},
    {"Norvik::ModlFeature::LinkedHolePackageParms", &ModlFeature::LinkedHolePackageParmsClassId,
     "Norvik::ModlFeature::HolePackageParms"},
    {"Norvik::ModlFeature::HoleOrchestratorParms", &ModlFeature::HoleOrchestratorParmsClassId, nullptr},
    {"Norvik::BodyDes::OnestepUnformParms", &BodyDes::OnestepUnformParmsClassId, nullptr},
    {"Norvik::Modl::PatchOpenings", &Modl::PatchOpeningsClassId, nullptr},
    {"Norvik::Modl::GlobalShaping", &Modl::GlobalShapingClassId, nullptr},
    {"Norvik::IMPORT_body_feature_parms", &IMPORT_body_feature_parmsClassId, nullptr},
    {"Norvik::TRNG_parms", &TRNG_parmsClassId, nullptr},
    // Norvik::DSTAPER_*: the six body tapers below their parameters class, in hxmodel/dstaper.cpp.
    {"Norvik::STYBLD_feature_parms", &STYBLD_feature_parmsClassId, nullptr},
    {"Norvik::STYSWEEP_feature_parms", &STYSWEEP_feature_parmsClassId, nullptr},
    {"Norvik::SWOOP_feature_parms", &SWOOP_feature_parmsClassId, nullptr,
     {&SWOOP_feature_parms::CreateCallback, &SWOOP_feature_parms::Size}},
    {"Norvik::WRAP_UNWRAP_feature_parms", &WRAP_UNWRAP_feature_parmsClassId, nullptr},
    {"Norvik::EXTND_LAW_feature_parms", &EXTND_LAW_feature_parmsClassId, nullptr},
    {"Norvik::DD_scale_body_parms", &DD_scale_body_parmsClassId, nullptr},
    {"Norvik::SLOT_PARMS", &SLOT_PARMSClassId, nullptr},
    {"Norvik::RECT_SLOT_PARMS", &RECT_SLOT_PARMSClassId, "Norvik::SLOT_PARMS"},
    {"Norvik::BALL_SLOT_PARMS", &BALL_SLOT_PARMSClassId, "Norvik::SLOT_PARMS"},
    {"Norvik::U_SLOT_PARMS", &U_SLOT_PARMSClassId, "Norvik::SLOT_PARMS"},
    {"Norvik::T_SLOT_PARMS", &T_SLOT_PARMSClassId, "Norvik::SLOT_PARMS"},
    {"Norvik::DOVE_TAIL_SLOT_PARMS", &DOVE_TAIL_SLOT_PARMSClassId, "Norvik::SLOT_PARMS"},
    {"Norvik::SMD_RECT_SLOT_PARMS", &SMD_RECT_SLOT_PARMSClassId, "Norvik::RECT_SLOT_PARMS"},
    {"Norvik::LINK_FACE_PARMS", &LINK_FACE_PARMSClassId, nullptr},
    {"Norvik::SKETCH_PARMS", &SKETCH_PARMSClassId, nullptr, hx::feature::object_holding_layout},
    {"Norvik::THICKEN_SHEET_feature_parms", &THICKEN_SHEET_feature_parmsClassId, nullptr},
    {"Norvik::JOINSRF_feature_parms", &JOINSRF_feature_parmsClassId, nullptr},
    {"Norvik::PATCH_PARMS", &PATCH_PARMSClassId, nullptr},
    {"Norvik::EXTRACT_region_parms", &EXTRACT_region_parmsClassId, nullptr,
     {&EXTRACT_region_parms::CreateCallback, &EXTRACT_region_parms::Size}},
    {"Norvik::SEW_PARMS", &SEW_PARMSClassId, nullptr},
    {"Norvik::SEW_SOLID_PARMS", &SEW_SOLID_PARMSClassId, "Norvik::SEW_PARMS"},
    {"Norvik::SHEET_TRIM_parms", &SHEET_TRIM_parmsClassId, nullptr},
    {"Norvik::RESIZEF_PARMS", &RESIZEF_PARMSClassId, nullptr},
    {"Norvik::DFO_OFFSET_PARMS", &DFO_OFFSET_PARMSClassId, nullptr},
    {"Norvik::PATTERNFACE_PARMS", &PATTERNFACE_PARMSClassId, nullptr,
     {&PATTERNFACE_PARMS::CreateCallback, &PATTERNFACE_PARMS::Size}},
    {"Norvik::PATTERNFACE_RECT_PARMS", &PATTERNFACE_RECT_PARMSClassId, "Norvik::PATTERNFACE_PARMS",
     {&PATTERNFACE_PARMS::CreateCallback, &PATTERNFACE_PARMS::Size}},
    {"Norvik::PATTERNFACE_CIRC_PARMS", &PATTERNFACE_CIRC_PARMSClassId, "Norvik::PATTERNFACE_PARMS",
     {&PATTERNFACE_PARMS::CreateCallback, &PATTERNFACE_PARMS::Size}},
    {"Norvik::PATTERNFACE_MIRROR_PARMS", &PATTERNFACE_MIRROR_PARMSClassId, "Norvik::PATTERNFACE_PARMS",
     {&PATTERNFACE_PARMS::CreateCallback, &PATTERNFACE_PARMS::Size}},
    {"Norvik::REPLACEFACE_PARMS", &REPLACEFACE_PARMSClassId, nullptr},
    {"Norvik::DFO_LSCALE_PARMS", &DFO_LSCALE_PARMSClassId, nullptr},
    {"Norvik::DFO_UNIFORM_LSCALE_PARMS", &DFO_UNIFORM_LSCALE_PARMSClassId, "Norvik::DFO_LSCALE_PARMS"},
    {"Norvik::DFO_AXIS_LSCALE_PARMS", &DFO_AXIS_LSCALE_PARMSClassId, "Norvik::DFO_LSCALE_PARMS"},
    {"Norvik::DFO_NON_UNI_LSCALE_PARMS", &DFO_NON_UNI_LSCALE_PARMSClassId, "Norvik::DFO_LSCALE_PARMS"},
    {"Norvik::MOVEF_PARMS", &MOVEF_PARMSClassId, nullptr},
    // Norvik::OFFSET_PARMS has members of its own: hxmodel/offset_face.cpp.
    // Norvik::SFLANGE_feature_parms has members of its own: hxmodelgeom/sflange_parms.cpp.
    {"Norvik::OFFSET_SHEET_parms", &OFFSET_SHEET_parmsClassId, nullptr},
    {"Norvik::TTG_feature_parms", &TTG_feature_parmsClassId, nullptr},
    {"Norvik::SPH_CORNER_parms", &SPH_CORNER_parmsClassId, nullptr},
    {"Norvik::DFO_REBLEND_PARMS", &DFO_REBLEND_PARMSClassId, nullptr,
     {&DFO_REBLEND_PARMS::CreateCallback, &DFO_REBLEND_PARMS::Size}},
};

// Registration happens in this constructor. Objects of one file are initialised in the order they
// are defined, so this has to stay below the cells and rows it uses and above the sketch
// attribute. The rows are a namespace-scope array, so they outlive the start-up and remain valid
// for as long as the program runs.
const hx::feature::ParmsClassTable declared{rows};

// The sketch a sketch feature holds, given once the table has registered it.
OM::AttributeId sketch_attribute{0, -1, -1};
// The object exists only so that its constructor runs at load, after `declared` and after
// `sketch_attribute` has received its starting value. Placed above `declared`, it would look for
// the sketch class under an identifier not yet filled in; placed above `sketch_attribute`, it
// would use the id before its initialisation was certain.
const struct SketchAttribute {
    // The descriptor made by this call keeps the addresses of both arguments, so the cell and the
    // id must be globals and not locals. It also records the offset of `object` in
    // OBJECT_holding_parms, which fits only because the SKETCH_PARMS row uses
    // object_holding_layout; giving that row another layout means changing this call too. If the
    // class already has an attribute called "sketch", the call returns early and the id stays {0,
    // -1, -1}.
    SketchAttribute() { hx::feature::add_object_attribute(&SKETCH_PARMSClassId, &sketch_attribute, "sketch", 0x80007104); }
} sketch_attribute_at_load;

}  // namespace
}  // namespace Norvik

// Gives other files a name for an id that is local to this one. Being a reference and not a copy,
// it shows the identifier as soon as it is written into `sketch_attribute`; start-up code that
// reads it earlier sees {0, -1, -1}.
const Norvik::OM::AttributeId& ATT_sketch__SKETCH_FEATURES = Norvik::sketch_attribute;
