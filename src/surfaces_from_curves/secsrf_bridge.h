// The fillet-bridge, clay-sweeper and swoop steps of the section surface
// command, and the classic edit loop of section surfaces.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/rebuild.h"

namespace brevel::secsrf {

struct Cycle;

// Method 16: the Bridge Section option and its steps. Match Tangents and
// Match Curvatures create the feature here and hand it to the shape drag;
// Swoop runs the swoop cycle; Inherit Shape and Clay Sweeper leave the
// creation to the command. Sets cycle.method (16, 21, 22, 23 or 24) and
// cycle.response; answers 0.
int two_points_fillet_cubic(Cycle& cycle);
// The swoop cycle: the rectangle, the swoop's creation and its drag.
int create_swoop(Cycle& cycle);

// The clay sweeper's pivot on its shape string: the parameter and point
// placed and the sense of the pivot direction (1 along the curve's
// tangent, else 0). *response 3 when placed; 1 Back or 2 Cancel from the
// prompts; 1 too when no curve can be made of the string (after "Unable to
// create shape curve"). Whatever it shows is taken back before it returns.
void ask_sweeper_pivot(const CMP_profile_s* shape, double tolerance, double* t, double point[3], int* sense,
                       int* response);
// The pivot as a step of the clay sweeper's steps: on the string in
// `slot`, into shape value 0 and [1] of the integer block.
void ask_sweeper_pivot_step(Cycle& cycle, int slot);

// The swoop's rectangle from two corners: the frame (centre, first axis,
// second axis, normal, two side lengths: 14 doubles) and the 25 control
// values (0.5 each). *response 3, or the answer that ended the asking.
void ask_swoop_rectangle(int* response, double frame[14], double controls[25]);

// The edit of creation methods 23 and above (all methods in the earlier
// release): answers 0 with *response set, or an error code.
int edit_loop(Norvik::FEATURE_RECORD* frec, int* response);

}  // namespace brevel::secsrf

// Clamps and completes a section surface's rebuild record: the second
// direction's degree and max degree to 2..24, its max segments to 1..1000,
// and each tolerance text evaluated in the work part (a value below 1e-10
// becomes the modelling distance tolerance for G0, the angle tolerance for
// G1, 0.5 for G2, with its text formatted again).
void validate_ssf_rb_data(REBUILD_data_s* rebuild);
