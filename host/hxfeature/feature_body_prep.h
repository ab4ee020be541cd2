// Preparing a feature's body before its faces are edited in the body: the
// tool body a feature's result is built on, making it, whether a feature
// may lose its parameters, the body's root feature, and turning a feature
// into a parameterless ("BREP") one.
#pragma once

#include "hxfeature/frec.h"

// Whether the feature can keep a pristine copy of its body (recorded: false
// unless programmed).
logical FREC_can_optimize_pristine_body(FEATURE_RECORD_p_t frec);
// The feature's tool body (host tag), NULL_TAG for none; setting it is
// undoable. 0, or 1 for no feature.
tag_t FREC_ask_tool_body(FEATURE_RECORD_p_t frec);
int FREC_set_tool_body(FEATURE_RECORD_p_t frec, tag_t body);
// Forgets the feature's body tracking (recorded).
int FREC_delete_all_body_tracking_data(FEATURE_RECORD_p_t frec);
// Whether the feature may be turned into a parameterless one: true for a
// live feature unless programmed.
logical FMA_can_be_converted(FEATURE_RECORD_p_t frec);
// Builds the feature's body anew (mode 2: as its tool body): *body the
// body the feature lives on. 0, or 1 for a feature without a body.
int FMI_invoke_create_body(FEATURE_RECORD_p_t frec, int mode, tag_t* body);
// The first feature of the body reference, null for none.
FEATURE_RECORD_p_t BREF_ask_root_frec_of_bref(tag_t bref);
// The body the referenced face lies on now (host tag), NULL_TAG for none.
tag_t FREF_ask_top_target(tag_t fref);
// The same by the name the free-form and face commands use: the body
// (target) in which FREF_ask_face_of_fref_1 (fref, 1, target, &face) finds
// the face. NULL_TAG for no reference or a deleted face.
tag_t FREF_ask_top_target_of_fref(tag_t fref);
// The body (host tag) the feature was built on, its bottom target: the
// first body it lives on. NULL_TAG for no feature or one without a body.
tag_t FREC_ask_bottom_target_of_frec(FEATURE_RECORD_p_t frec);
// Every face (host tags) that the face reference stands for in `target` (a
// host body; `which` the host's selector, 1 the faces of the reference
// itself): an allocated array (SM_free; null with a count of 0). The
// stand-in's references stand for one face each, found when it lies on the
// target. 0, or EREF_ERR_NO_REFERENCE for a tag that is no face reference.
int FREF_ask_faces_of_fref_1(tag_t fref, int which, tag_t target, int* count, tag_t** faces);
// Makes the feature parameterless: its type becomes "BREP" (undoable).
// 0, or 1 for no feature.
int convert_to_brep_feature(FEATURE_RECORD_p_t frec);
// The type text of a feature's master (as FREC_ask_type_text gives it;
// "BREP" for a feature without parameters) into `type`. 0, or 1 for no
// feature (the text empty).
inline constexpr int UI_FEATURE_TYPE_SIZE = 64;
int ui_get_master_type(FEATURE_RECORD_p_t frec, char type[UI_FEATURE_TYPE_SIZE]);
// Turns a feature into one without parameters, as convert_to_brep_feature
// does. Answers 1 when its body still holds the parameters of other
// features and must be made free of them (ts_make_body_dumb), which the
// stand-in says of a converted feature with a body; else 0. Programmable.
int ui_convert_to_brep_feature(FEATURE_RECORD_p_t frec);
// Redraws the part navigator (recorded).
void PN_refresh_part_navigator();
