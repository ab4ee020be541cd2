// The host's direct edits of body faces (the faces of bodies without
// feature parameters, or of features the caller converted): each works on a
// kernel list of face references (KI_crlist 10001) and answers through
// *error, 0 or the host's error code, which the caller reports with cmerr.
//
// The transform or surface handed to an edit is the edit's once the call
// returns, whatever its error; a call that ends by a host exception leaves
// it to the caller.
#pragma once

#include "hxcore/types.h"

// Moves the faces by a kernel transform (qxtmat, KI_crerot).
void ui_move_brep_faces(tag_t face_list, tag_t transform, int* error);
// Puts the face on a new kernel surface; `sense` 1 keeps the surface's
// natural normal, 0 takes the other.
void ui_replace_brep_face(tag_t face_list, tag_t surface, int sense, int* error);
// Deletes the faces and mends the wound: option 13301 by new faces, 13302 by
// trimming the neighbours.
void ui_delete_brep_faces(tag_t face_list, int option, int* error);
// Puts the faces on a new surface of the same kind with another size.
void ui_resize_brep_faces(tag_t face_list, tag_t surface, int* error);
// The kernel face of the reference at `position` (from 1) of a list of face
// references. 0, or 1 (and NULL_TAG) for a position outside the list or a
// reference whose face is gone.
int get_face_from_fref_list(tag_t face_list, int position, tag_t* face);

namespace hx::brep_edit {
inline constexpr int kNewFaces = 13301;
inline constexpr int kTrimFaces = 13302;
// Code of an edit the host refuses for its input (an empty list, a
// transform or surface that is none, an unknown option).
inline constexpr int kBadInput = 1150201;
}  // namespace hx::brep_edit
