// The host's feature-parameters classes that the library names in its
// registrations, with their class-id statics: one table for all of them
// (parms_classes.cpp). The host declares them at load; each is derived from
// FEATURE_PARMS unless noted. Add a class as one row there and one line here.
#pragma once

#include "hxfeature/frec.h"

namespace Norvik {

using ParmsClassId = OM::ClassId;

extern ParmsClassId MIRROR_CRV_feature_parmsClassId;
extern ParmsClassId DD_scale_body_parmsClassId;
extern ParmsClassId SLOT_PARMSClassId, RECT_SLOT_PARMSClassId, BALL_SLOT_PARMSClassId, U_SLOT_PARMSClassId,
    T_SLOT_PARMSClassId, DOVE_TAIL_SLOT_PARMSClassId, SMD_RECT_SLOT_PARMSClassId;
extern ParmsClassId LINK_FACE_PARMSClassId;
extern ParmsClassId SKETCH_PARMSClassId;
extern ParmsClassId CURVELENGTH_parmsClassId;
extern ParmsClassId BCURVE_feature_parmsClassId;
extern ParmsClassId FACEPAIR_DEF_parmsClassId;
extern ParmsClassId FACEPAIR_SEL_parmsClassId;
extern ParmsClassId MIDSRF_feature_parmsClassId;
extern ParmsClassId MIDSRF_userdef_parmsClassId;
extern ParmsClassId EMBOSS_parmsClassId;
extern ParmsClassId UNTRIM_parmsClassId;
extern ParmsClassId MODL_mirror_body_parmsClassId;
extern ParmsClassId CYLINDER_PARMSClassId;
extern ParmsClassId CONE_PARMSClassId;
extern ParmsClassId SPHERE_PARMSClassId;
extern ParmsClassId CM_STUB_PARMSClassId;
extern ParmsClassId POINTS_PARMSClassId;
extern ParmsClassId CF_parmsClassId;
extern ParmsClassId CFS_parmsClassId;
extern ParmsClassId DATUM_PARMSClassId;
extern ParmsClassId DPLANE_CONSTR_PARMSClassId;  // derived from DATUM_PARMS
extern ParmsClassId ABS_DPLANE_PARMSClassId;     // derived from DATUM_PARMS
extern ParmsClassId DAXIS_CONSTR_PARMSClassId;   // derived from DATUM_PARMS
extern ParmsClassId ABS_DAXIS_PARMSClassId;      // derived from DATUM_PARMS
extern ParmsClassId DATUM_daxis_axis_parmsClassId;
extern ParmsClassId DATUM_dplane_axis_parmsClassId;
extern ParmsClassId DATUM_CSYS_PARMSClassId;
extern ParmsClassId MODIFYSRF_feature_parmsClassId;
extern ParmsClassId ABC_feature_parmsClassId;
extern ParmsClassId MEASURE_FEATURE_PARMSClassId;
extern ParmsClassId ZV_feature_parmsClassId;
extern ParmsClassId VAROFF_feature_parmsClassId;
extern ParmsClassId MODL_divide_feature_parmsClassId;
extern ParmsClassId DIVIDEFACE_PARMSClassId;
extern ParmsClassId SS_PARMSClassId;
extern ParmsClassId GWRAP_SUPERClassId;
extern ParmsClassId SIMP_ASM_TOP_SUPERClassId;
extern ParmsClassId HEAL_PARMSClassId;
extern ParmsClassId HOLE_PARMSClassId;
extern ParmsClassId SIMPLE_HOLE_PARMSClassId;      // derived from HOLE_PARMS
extern ParmsClassId CBORE_HOLE_PARMSClassId;       // derived from HOLE_PARMS
extern ParmsClassId CSINK_HOLE_PARMSClassId;       // derived from HOLE_PARMS
extern ParmsClassId SMD_SIMPLE_HOLE_PARMSClassId;  // derived from SIMPLE_HOLE_PARMS
extern ParmsClassId IMPORT_body_feature_parmsClassId;
extern ParmsClassId TRNG_parmsClassId;
// The draft body features: faces or edges, double-sided, undercut or from a
// reference taper.
extern ParmsClassId DSTAPER_faces_double_sidedClassId, DSTAPER_faces_undercutClassId, DSTAPER_faces_ref_taperClassId,
    DSTAPER_edges_double_sidedClassId, DSTAPER_edges_undercutClassId, DSTAPER_edges_ref_taperClassId;
extern ParmsClassId STYBLD_feature_parmsClassId;
// Free-form surface features: the styled sweep, the general (studio)
// surface, the styled corner (hxmodelgeom/freeform_parms.h) and subdivide
// isocline (hxmodel/subdiv_isocline.h).
extern ParmsClassId STYSWEEP_feature_parmsClassId;
extern ParmsClassId GENERAL_SURF_parmsClassId;
extern ParmsClassId STYCORNER_feature_parmsClassId;
extern ParmsClassId SUBDIV_ISOCLINE_parmsClassId;
extern ParmsClassId WRAP_UNWRAP_feature_parmsClassId;
extern ParmsClassId EXTND_LAW_feature_parmsClassId;
// Sheet and face-region features (DFO_REBLEND_PARMS: hxmodel/dfo_feature_queries.h).
extern ParmsClassId JOINSRF_feature_parmsClassId;
extern ParmsClassId THICKEN_SHEET_feature_parmsClassId, PATCH_PARMSClassId, EXTRACT_region_parmsClassId,
    SEW_PARMSClassId, SEW_SOLID_PARMSClassId, SHEET_TRIM_parmsClassId, RSO_PARMSClassId, RESIZEF_PARMSClassId, DFO_OFFSET_PARMSClassId,
    PATTERNFACE_RECT_PARMSClassId, PATTERNFACE_CIRC_PARMSClassId, PATTERNFACE_MIRROR_PARMSClassId,
    REPLACEFACE_PARMSClassId,
    DFO_LSCALE_PARMSClassId, MOVEF_PARMSClassId, OVERCROWN_feature_parmsClassId, OFFSET_PARMSClassId,
    SFLANGE_feature_parmsClassId, OFFSET_SHEET_parmsClassId, TTG_feature_parmsClassId, SPH_CORNER_parmsClassId;
// The three kinds of local scale (of DFO_LSCALE_PARMS): uniform, axisymmetric, general.
extern ParmsClassId DFO_UNIFORM_LSCALE_PARMSClassId, DFO_AXIS_LSCALE_PARMSClassId, DFO_NON_UNI_LSCALE_PARMSClassId;

namespace ModlCurve {
extern ParmsClassId VirtualCurveParmsClassId;
extern ParmsClassId CircularBlendCurveParmsClassId;
}  // namespace ModlCurve
namespace ModlSurface {
extern ParmsClassId EdgeSymmetryParmsClassId;
}  // namespace ModlSurface
namespace ModlDirect {
extern ParmsClassId GroupFaceParmsClassId;
extern ParmsClassId DeleteFaceParmsClassId;
}  // namespace ModlDirect
namespace Features {
extern ParmsClassId RapidFeatureParmsClassId;
}  // namespace Features
namespace ModlFeature {
extern ParmsClassId OffsetEmbossClassId;
extern ParmsClassId SplitBodyParametersClassId;
extern ParmsClassId TrimBody2ParametersClassId;
extern ParmsClassId AFBParmsClassId;
extern ParmsClassId MoveObjectParmsClassId;
extern ParmsClassId MapleParmsClassId;
extern ParmsClassId UnsewParmsClassId;
extern ParmsClassId PointSetClassId;
extern ParmsClassId SmartCollectorParmsClassId;
extern ParmsClassId HolePackageParmsClassId;
extern ParmsClassId LinkedHolePackageParmsClassId;  // derived from HolePackageParms
extern ParmsClassId HoleOrchestratorParmsClassId;
}  // namespace ModlFeature
namespace BodyDes {
extern ParmsClassId OnestepUnformParmsClassId;
}  // namespace BodyDes
namespace Modl {
extern ParmsClassId PatchOpeningsClassId;
extern ParmsClassId GlobalShapingClassId;
}  // namespace Modl

}  // namespace Norvik
