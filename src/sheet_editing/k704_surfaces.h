// The older routines that ask the user for an unbounded analytic surface.
// Only the plane is in the library so far; the face and soft blends' limit
// planes ask for it.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

extern "C" {
// Asks for a plane in the classic plane sub-dialog and makes it as a kernel
// surface. With *mode 0 the user is asked whether to reverse the normal;
// another command embedding the routine passes non-zero to leave that out.
// Back or Cancel in the sub-dialog: *answer 1 or 2, and the answer minus 1
// is returned. Made: *surface the plane (the caller deletes it), *sense 1,
// *answer 3, and 0 is returned. A plane the kernel refuses shows its
// message and asks again.
BREVEL_API int k7041(int* mode, tag_t* surface, int* sense, int* answer);
}
