// The older routines that ask the user for an unbounded analytic surface, a
// plane, cylinder, sphere, cone or torus, and make it as a kernel surface
// (kernel units; the caller deletes it). Every argument is by pointer; the
// answer of the last prompt comes back in the last one: 1 Back, 2 Cancel,
// 3 made (then *surface is the new surface and *sense 1 for the natural
// normal, 0 where the user chose the other sense).
//
// *mode 0 is interactive use: the normal sense is asked. Another command
// embedding a routine passes non-zero and is not asked (sense 1). A surface
// the kernel refuses shows the kernel's message and asks the definition
// again.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/gt.h"

extern "C" {
// The menu of the six kinds with the caller's title; Back from a kind shows
// the menu again.
BREVEL_API void k7040(C_MSG_PTR title, tag_t* surface, int* sense, int* answer);
BREVEL_API void k7041(int* mode, tag_t* surface, int* sense, int* answer);
BREVEL_API void k7042(int* mode, tag_t* surface, int* sense, int* answer);
BREVEL_API void k7043(int* mode, tag_t* surface, int* sense, int* answer);
BREVEL_API void k7044(int* mode, tag_t* surface, int* sense, int* answer);
BREVEL_API void k7045(int* mode, tag_t* surface, int* sense, int* answer);
// The surface of a picked face or plane, optionally offset by a distance
// the user gives; *face is the pick. A pick whose surface cannot be taken
// shows "Invalid Face Selection" and is asked again.
BREVEL_API void k7046(tag_t* surface, int* sense, tag_t* face, int* answer);
}

// The definition steps. `variant` 2 asks the normal sense, 3 does not.
// `method` 0 shows the method menu, a positive one goes straight to its
// step with the values known, a negative one re-enters it after a kernel
// error. The step state is 0 fresh, 1 values known, -1 after a kernel error.
void k7012i(C_MSG_PTR title, int* variant, int* method, int* axis_code, double point[3], double axis[3],
            double* diameter, double* height, int* sense, int* answer);
void k70121(C_MSG_PTR title, int* variant, int* step_state, int* axis_code, double point[3], double axis[3],
            double* diameter, double* height, int* answer);
void k70122(C_MSG_PTR title, int* variant, int* step_state, double point[3], double axis[3], double* diameter,
            double* height, int* answer);
void k7013i(C_MSG_PTR title, int* variant, int* method, int* point_code, double centre[3], double* diameter,
            int* sense, int* answer);
void k70131(C_MSG_PTR title, int* step_state, int* point_code, double centre[3], double* diameter, int* answer);
void k70132(C_MSG_PTR title, int* step_state, double centre[3], double* diameter, int* answer);
void k70142(C_MSG_PTR title, int* step_state, int* axis_code, double point[3], double axis[3], double diameters[2],
            double* height, int* answer);
void k70143(C_MSG_PTR title, int* variant, int* step_state, int* axis_code, double point[3], double axis[3],
            double diameters[2], double* height, int* answer);
void k7015i(C_MSG_PTR title, int* variant, int* method, int* axis_code, double centre[3], double axis[3],
            double radii[2], int* sense, int* answer);
void k70151(C_MSG_PTR title, int* step_state, int* axis_code, double centre[3], double axis[3], double radii[2],
            int* answer);
