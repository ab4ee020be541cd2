// The host's vehicle-design library: the shaping computation of the
// global-shaping feature (over-crown, stretch, variable offset of a region
// of faces) and its helpers, which the law surface dialog previews with.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"

struct LAW_SURF_s;
class SC_section;

// Statuses of DIE_PUNCH_find_string_center: a centre and a vector found
// (1 in the plane of a closed string, 2 from a best-fit plane); any other
// value: none.
inline constexpr int DIE_PUNCH_CENTER_IN_PLANE = 1;
inline constexpr int DIE_PUNCH_CENTER_BEST_FIT = 2;

// Shapes `n_bodies` facet bodies as the record asks. Recorded; a failing
// computation raises the host exception of its code.
void DIE_PUNCH_overcrown_faces(LAW_SURF_s* record, int n_bodies, const tag_t* bodies);
// The centre of a string of curves and the vector at it. Recorded (status 0
// unless programmed: out status, point, vector).
int DIE_PUNCH_find_string_center(int n_curves, const tag_t* curves, double distance_tolerance, int* status,
                                 double point[3], double vector[3]);

// Whether the record's base sheet covers the faces to shape (their kernel
// tags) within the tolerance: 1 it does, 0 it may be too small. Answers 1
// unless programmed.
int DIE_PUNCH_check_base(int n_faces, const tag_t* kernel_faces, LAW_SURF_s* record, double distance_tolerance);
// Shows the rectangle the base sheet must cover (recorded).
void DIE_PUNCH_display_rectangle(LAW_SURF_s* record);

// Faces of one surface region in groups: *groups is a host block of
// *n_groups host blocks of faces, *sizes a host block of their counts
// (SM_free each list, the array and the sizes). Without programming, every
// face makes a group of its own. 0, or 1 for no faces (no groups).
int OVERCROWN_group_faces(int n_faces, const tag_t* faces, double distance_tolerance, int* n_groups, int** sizes,
                          tag_t*** groups);

namespace hx::vehicle {
// Hands groups out as OVERCROWN_group_faces does; false (nothing handed
// out) when memory runs out.
bool hand_out_groups(const std::vector<std::vector<tag_t>>& groups, int* n_groups, int** sizes, tag_t*** lists);
}  // namespace hx::vehicle
// A stored profile of a section's curves, to delete with CMP_delete_profile;
// null for a section without curves. 0 or an error code.
int Overcrown_build_cm_profile_from_section_builder(SC_section* section, double distance_tolerance,
                                                    double angle_tolerance, CM_profile** profile);
