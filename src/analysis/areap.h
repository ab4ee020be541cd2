// The area and mass analyses of the classic Analysis menu: area of faces,
// mass of solids, the area (2D) and mass (3D) analyses of boundaries or
// bounded planes made from curves, and the menu items that only start
// another command. The pickers the host's boundary menus call are here too.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/gt.h"

// Entry points the host calls by name: C linkage.
extern "C" {

// Runs Analysis menu item *option (1 area from curves, 2 area of faces,
// 3 mass of solids, 4 mass from curves, 5 and 6 host commands, 7 the model
// checker, 16 deviation checking; any other value nothing). The caller has
// set the selection scope.
BREVEL_API void AREAP_faces(int* option);
// Runs the curve-based analysis; *code receives the final response (1 Back,
// 2 Cancel, 4, 100 results ready for the current kind's report, 101 for the
// planar report). Code 23 on entry first runs the mass analysis from curves.
BREVEL_API void AREAP_2d3d(int* code);

// Face picks of the boundary menu: the loops of picked faces become
// boundaries; *count counts them; *response 1 Back, 2 Cancel (also after a
// second Back that undid every pick of the step) or 3 OK.
BREVEL_API void be120(C_MSG_PTR title, int* method, int* count, int* response);
// The boundaries of one face: one per loop, closed, with the part's default
// tolerances, in the work plane; *count grows by each.
BREVEL_API void be125(tag_t* face, int* method, int* count);
// Picks of existing boundary objects; mode 2 returns after the first.
// *response 0 after OK, 1 Back before any pick, 2 Cancel.
BREVEL_API void be140(C_MSG_PTR title, int* count, int* mode, int* response);
// One pick of a boundary object with the cue "Select Boundary Object".
BREVEL_API void b113(C_MSG_PTR title, int* options, tag_t* tag, int* response);

}  // extern "C"
