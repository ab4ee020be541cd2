// Patch features: a tool sheet replaces the region of a target body that it
// cuts off on the removal side (direction 0 or 1), or closes a hole in it
// (direction 2). The host makes and edits the feature; the library's
// dialog asks it for what the feature holds and for the removal arrow.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"

// Errors of PATCH_create_frec and PATCH_edit_frec (through their out error).
inline constexpr int PATCH_ERR_BAD_TARGET = 737001;  // no body, or the tool itself
inline constexpr int PATCH_ERR_BAD_TOOL = 737002;    // no sheet body
inline constexpr int PATCH_ERR_BAD_FACE = 737003;    // a face that is not the tool sheet's
inline constexpr int PATCH_ERR_BAD_DIRECTION = 737004;  // a direction other than 0, 1, 2
inline constexpr int PATCH_ERR_NOT_A_PATCH = 737005;    // no live patch feature

// Makes a patch feature (undoably) on the target body: target and tool are
// host bodies, the face a face of the tool (NULL_TAG for none), direction 0
// or 1 the removal side or 2 a hole patch. *error 0 and *feature, or an
// error code above with *feature null and nothing made. A programmed answer
// is the error.
void PATCH_create_frec(tag_t target, tag_t tool, int direction, tag_t face, double tolerance,
                       FEATURE_RECORD_p_t* feature, int* error);
// Gives the feature new inputs (undoably): true when any of them changed.
// *error as for PATCH_create_frec (nothing changed on an error).
logical PATCH_edit_frec(tag_t target, tag_t tool, int direction, tag_t face, double tolerance,
                        FEATURE_RECORD_p_t feature, int* error);
// What the feature holds: target and tool bodies, the direction face, the
// direction and the tolerance. 0 or PATCH_ERR_NOT_A_PATCH (outputs cleared).
int PATCH_ask_frec_inputs(FEATURE_RECORD_p_t feature, tag_t* target, tag_t* tool, tag_t* face, int* direction,
                          double* tolerance);
// The feature's tool body reference and the kernel body it stands for.
// 0 or PATCH_ERR_NOT_A_PATCH (both NULL_TAG).
int PATCH_get_tool_bref_and_pstag(FEATURE_RECORD_p_t feature, tag_t* bref, tag_t* kernel_body);
// The face reference of the feature's direction face; NULL_TAG for none.
tag_t PATCH_get_dir_face(FEATURE_RECORD_p_t feature);
// The removal arrow of features of version bit 0x800 on: a point on the
// kernel face (kernel units) and the direction the region goes off to.
// 0 or JQ_ERR_NOT_AN_ENTITY.
int PATCH_get_face_dir(tag_t face, double point[3], double direction[3]);

namespace hx::patch {
// What a patch feature holds, for tests and sessions.
struct Inputs {
    tag_t target = NULL_TAG, tool = NULL_TAG, face = NULL_TAG;
    int direction = 0;
    double tolerance = 0.01;
};
// Gives a patch feature these inputs and marks the tool's body reference
// as used by it (BREF_ask_meta_frec_of_bref); false for another feature.
bool set_feature(tag_t feature, const Inputs& inputs);
const Inputs* inputs_of(tag_t feature);
}  // namespace hx::patch
