// Faces copied into one-face sheet bodies, and a face's surface taken as a
// B-surface record: what the free-form face editor works on. A face copy is
// a new body of the face's part whose one face carries a copy of the face's
// B-surface; making it and deleting it are undoable.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

// Error codes of the face copies.
inline constexpr int FACE_SHEET_ERR_NO_FACE = 752001;     // the tag is no face of a body
inline constexpr int FACE_SHEET_ERR_NO_SURFACE = 752002;  // the face has no B-surface to copy

// Copies the kernel face into a new one-face sheet body. `mode` 1 is the
// only mode the editor uses (a copy of the whole face). *body and
// *sheet_face get the host tags of the new body and its face, both
// NULL_TAG on an error. Answers 0 or a FACE_SHEET_ERR_* code.
int j4300c(const tag_t* face, const int* mode, tag_t* body, tag_t* sheet_face);

// The kernel face's surface as a new B-surface record (the caller frees it
// with ev4350), extracted in `mode` (2 or, from fit version 40 on, 12) within
// `tolerance`. Null with *error set when the face has no B-surface.
BSURF_DATA* bs_full_rec_face(tag_t face, int mode, double tolerance, int* error);

// Deletes a body no feature stands on (a temporary body of a command) at
// once, undoably. 0, or UPDATE_ERR_NO_OBJECT (hxpartdoc/update.h) for a tag
// that is no body.
int CM_update_add_unattached_body_to_delete(tag_t body);

namespace hx::geom {
// A new one-face sheet body of `part` whose face lies where `like` (a face,
// or NULL_TAG for the origin) lies and carries a copy of `surface`
// (undoable). NULL_TAG when the surface is refused.
tag_t one_face_sheet(tag_t part, tag_t like, const BSURF_DATA* surface);
}  // namespace hx::geom
