// The alignment-point editor of the surfaces built through section strings:
// point sets, one point on every section, that tell the surface which
// points of the sections correspond. This part stores the sets into the
// profile the surface builder takes them from.
#pragma once

#include <vector>

#include "hxfeature/cmp_profile.h"
#include "hxfeaturebuilders/mesh_builder.h"  // PNT3_s

// Why the editor tells its user that points changed, with a 0-based set
// index (-1 for all).
enum DPAL_point_change_reason_t {
    DPAL_POINTS_LOADED = 1,
    DPAL_POINT_SET_ADDED = 2,
    DPAL_POINT_MOVING = 3,
    DPAL_POINT_MOVED = 4,
    DPAL_POINT_SET_DELETED = 5,
    DPAL_ALL_POINT_SETS_DELETED = 6,
};

// Answers of the store.
inline constexpr int DPAL_WRITE_NOTHING_TO_WRITE = -4;  // fewer than two sections, or no set
inline constexpr int DPAL_WRITE_NOT_PROJECTED = -2;     // a point that projects onto no curve of its section

namespace dpal {

// Appends one alignment list per section to the profile's alignment lists:
// per set a pair (the 1-based position of the first of the section's curves
// whose nearest point lies within `tolerance`, and where on that curve: 0
// its start, 1 its end, else ten-thousandths of its range). A point near no
// curve of its section is stored as position 0 with code 0. points[i][k]
// is set k's point on section i (work-part coordinates). Answers 0,
// DPAL_WRITE_NOTHING_TO_WRITE, DPAL_WRITE_NOT_PROJECTED or the host's code
// of a curve it cannot read; on any answer but 0 the profile is as it was.
int write_alignment_lists(CMP_profile_s* profile, int nsections, int nsets, PNT3_s* const* points, double tolerance);

// The corners of each section string of the profile: their count and a
// mask with bit c set for a corner at the junction after curve c (from 0).
// A string flagged CMP_STRING_NO_CORNERS counts none. Answers 0, or the
// host's code of a curve it cannot read (then `corners` is empty).
struct SectionCorners {
    int count = 0;
    unsigned mask = 0;
};
int section_corners(const CMP_profile_s* profile, std::vector<SectionCorners>* corners);

}  // namespace dpal
