// What the edit-parameters dispatcher asks of a feature before it chooses
// how to edit it: the kind of feature (skin, sweep, new revolved, hollow,
// new chamfer, trim user-defined feature ...), whether the feature's own
// dialog serves its instances, the first instance of a transform set, the
// dimension nearest a position, the candidate filter of Edit Parameters, and
// the reference edits its sub-edits hand their results to.
//
// The kind queries answer by the feature's parameters class; a session
// states any other answer with `program`. The reference edits are recorded
// and log the feature for update.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/frec.h"

namespace Norvik {
// Surface features that have a block command of their own (skins), the
// joint feature and the variational sweep.
extern OM::ClassId FF_RULED_PARMSClassId, FF_BOUNDED_PLANE_PARMSClassId, JOES_parmsClassId, VARSWEEP_parmsClassId;
// The selection-test feature, which has a command of its own.
extern OM::ClassId SelectionTestParmsClassId;
namespace ModlFeature {
// Patterns of the newer kind: their parameters are of this class.
extern OM::ClassId PatternFeatureParmsClassId;
// Whether the feature is a pattern of the newer kind (programmable).
logical IsFeatureJZ75Pattern(FEATURE_RECORD* feature);
}  // namespace ModlFeature
}  // namespace Norvik

// A skin surface feature: parameters of SKIN_PARMS (or a subclass), a general
// surface, a ruled or a bounded-plane surface.
logical SKIN_is_a_skin_frec(FEATURE_RECORD_p_t frec);
// Any sweep (SWEEP_based_parms or a subclass).
logical SWEEP_is_a_sweep_frec(FEATURE_RECORD_p_t frec);
// A revolved sweep of the newer kind, made of section builders (false unless
// programmed: the stand-in's revolved sweeps are of the older kind).
logical SWEEP_is_a_new_revolved_frec(FEATURE_RECORD_p_t frec);
// A hollow (HOLLOW_PARMS).
logical HOLLOW_is_a_hollow(FEATURE_RECORD_p_t frec);
// A chamfer of the newer kind, which its block command edits (false unless
// programmed: the stand-in's chamfers are of the older kind).
logical CHAMFER_is_a_new_chamfer(FEATURE_RECORD_p_t frec);
// The feature's own edit dialog serves it also as an instance's master, and
// the sheet-metal kind whose edit goes through its edit hook (false unless
// programmed).
logical FMA_use_frec_dialog_when_instance(FEATURE_RECORD_p_t frec);
logical SMDUTL_use_fmi_edit_dialog(FEATURE_RECORD_p_t frec);

// The user-defined feature that placed a meta feature (NULL_TAG when none
// did), whether that feature is parametric, and whether the meta feature is
// a trimming one (false unless programmed).
tag_t UDF_ask_udf_of_meta_frec(FEATURE_RECORD_p_t frec);
logical UDF_is_udf_parametric(tag_t udf);
logical UDF_is_a_trim_udf_meta(FEATURE_RECORD_p_t frec);
// Whether the face reference was made by the feature's own user-defined
// feature (false unless programmed).
logical UDF_is_fref_from_udf(FEATURE_RECORD_p_t frec, tag_t fref);

// The first instance of a transform instance set, null for none (or for a
// feature that is no transform set).
FEATURE_RECORD_p_t ISET_ask_i0_of_transform_iset(FEATURE_RECORD_p_t iset);
// Stores an array's boolean flag (undoable). 0, or ISET_ERR_NOT_AN_ARRAY.
int ISET_set_boolean_flag(FEATURE_RECORD_p_t iset, logical flag);

// The shown feature dimension nearest a position of the graphics window:
// *dimension and the expression it shows, NULL_TAG each when none is near
// (the displayed record whose text origin lies nearest, hxsteps/feature_dims.h).
// Answers 0.
int DIM_FEAT_find_closest(const double position[3], tag_t* dimension, tag_t* expression);
// The work view's axes, rows X, Y, Z. Answers 0.
int DIM_FEAT_get_work_view(double axes[9]);

// The candidate filter of Edit Parameters (a UI_MODL_frec_candidates_fn):
// asked with UI_MODL_FREC_ALL it appends every live feature of the work part
// that is not suppressed; asked with a picked feature it takes it or refuses
// it alike. 0, or 1 for no list.
int filter_edit_parms_feature(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected);

// The reference edits: new trimming faces of a trim user-defined feature
// (face references), new faces of a hollow or offset feature and new edges of
// an older chamfer (entity ids). Recorded; the feature is logged for update.
// 0, or FREC_ERR_NO_FEATURE for a feature that is not live.
int MODL__reattach_trim_faces(FEATURE_RECORD_p_t frec, int count, const tag_t* frefs, int option);
int MODL__redef_replace_faces(FEATURE_RECORD_p_t frec, int count, const tag_t* faces, logical pierced);
int MODL__redef_replace_edges(FEATURE_RECORD_p_t frec, int count, const tag_t* edges);

// How a feature is edited when it has no editing dimensions: 99 for an
// older free-form feature (parameters of SS_PARMS), 2 for an older
// trim-body feature (TRIM_SHT_PARMS), 0 for any other (it counts as having
// editing dimensions; a session states another answer with `program`).
int no_editing_dimensions(FEATURE_RECORD_p_t feature);
