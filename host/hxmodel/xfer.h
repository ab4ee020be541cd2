// The host's transfer of objects between parts. Recorded: each call
// journals its arguments, fills nothing (a null copy) and answers 0 unless
// a test programs a code or a host exception.
#pragma once

#include "hxcore/types.h"

// Transfers the objects into `part`, placed by the transform (rows of a
// 3x3 rotation, then the translation); how parameters, expressions and
// name clashes travel as the codes say.
int XFER_transfer_objects(tag_t part, int count, const tag_t* objects, const double transform[12], int parametrics,
                          int expressions, int declash, logical flag);
// A copy in the work part of a prototype of another part (*copy, NULL_TAG for none).
int XFER_copy_proto_to_work_part(tag_t prototype, tag_t* copy);
