// Transformations of linked geometry: the objects that place a source of
// another part (or an occurrence) in the part that links it. Recorded: each
// answers what a test programs, else a neutral answer (NULL_TAG, false; the
// matrix of XFORM_ask_xform the identity, or the one a test gave it).
#pragma once

#include <array>

#include "hxcore/types.h"

// A transformation that places a source at the identity, independent of
// the assembly position (a position-independent link), for the update option.
tag_t XFORM_create_identity_pilo_xform(tag_t part, int update_option);
// The transformation as a 4 by 4 matrix, rows of four. 0 or the host's code.
int XFORM_ask_xform(tag_t xform, double matrix[16]);
// Whether the transformation keeps no associativity (a dumb one).
logical XFORM_is_xform_dumb(tag_t xform);
// The part occurrence under the work occurrence that the transformation
// stands for; NULL_TAG when none.
tag_t XFORM_map_part_occurrence(tag_t xform, tag_t work_occurrence);
// A transformation of an assembly context (`option` as the caller passes it).
tag_t XFORM_assy_context_parms_create(tag_t work_occurrence, tag_t context, int option);
// A new transformation smart object of the part whose parameters are of
// the named class, and the assembly context of the two instance paths
// (`option` as the caller passes it); NULL_TAG unless programmed.
tag_t XFORM__create(tag_t part, const char* parms_class);
tag_t XFORM_assy_context_create(tag_t target_part, tag_t target_path, tag_t object_path, int option);

namespace hx::xform {
// What XFORM_ask_xform answers for the transformation (until a reset):
// a 4 by 4 matrix, rows of four.
void set_matrix(tag_t xform, const std::array<double, 16>& matrix);
}  // namespace hx::xform
