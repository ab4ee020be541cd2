// Kernel-interface queries and changes of a face's sense: whether a face
// faces along its surface's normal or against it, and negating a sheet (or
// one face) so it faces the other way.
#pragma once

#include "hxcore/types.h"

// The surface of a kernel face and its sense in its body: *reversed 1 when
// the face faces against the surface's normal, else 0. 0, or
// JQ_ERR_NOT_AN_ENTITY / JQ_ERR_WRONG_CLASS with the outputs untouched.
int KI_idsoff(tag_t face, tag_t* surface, int* reversed);
// Negates a kernel sheet body (every face's sense) or a single kernel face.
// Undoable. 0, or JQ_ERR_NOT_AN_ENTITY / JQ_ERR_WRONG_CLASS.
int KI_negent(tag_t entity);

namespace hx::entity {
// The sense of a host face (what a builder or a test gives it); faces
// default to facing along their surface's normal.
void set_face_reversed(tag_t face, bool reversed);
bool face_reversed(tag_t face);
}  // namespace hx::entity
