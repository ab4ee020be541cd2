// Placing a picked point on a face: the host's surface data of a face with a
// B-surface, the point where a line through a model point pierces the
// surface, and, when the line misses it, the boundary point nearest to the
// line. Parameters are unit parameters (0 to 1 across each direction).
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

inline constexpr int POINT_ERR_BAD_ARGUMENT = 1790050;  // a null record, point or output, or a zero direction
inline constexpr int POINT_ERR_NOT_BSURFACE = 1790051;  // the face is gone or carries no B-surface
inline constexpr int POINT_ERR_NO_PROJECTION = 1790052; // the line does not meet the surface

// What the projections need of a face: the face and its live B-surface
// (the face's own, not a copy: nothing to free). Filled by
// POINT_init_surface_data.
struct POINT_surface_data_s {
    tag_t face;
    const BSURF_DATA* surface;
};

// Fills the record for a face (a host face tag). 0, or
// POINT_ERR_BAD_ARGUMENT for a null record, POINT_ERR_NOT_BSURFACE for a
// face without a B-surface; with an error the record is left as it was.
int POINT_init_surface_data(tag_t face, POINT_surface_data_s* data);

// The point where the line through `point` along `direction` meets the
// surface, the one nearest to `point` (before or behind it); `tolerance` is
// how near the line must come. 0 with the foot and its unit parameters, or
// POINT_ERR_BAD_ARGUMENT, POINT_ERR_NOT_BSURFACE (an empty record) or
// POINT_ERR_NO_PROJECTION with the outputs untouched.
int POINT_project_to_closest_on_surface(const POINT_surface_data_s* data, const double point[3],
                                        const double direction[3], double tolerance, double foot[3], double uv[2]);

// The point of the surface's boundary nearest to the line through `point`
// along `direction`, with its unit parameters. 0, or POINT_ERR_BAD_ARGUMENT
// or POINT_ERR_NOT_BSURFACE with the outputs untouched.
int POINT_project_to_surface_boundary(const POINT_surface_data_s* data, const double point[3],
                                      const double direction[3], double foot[3], double uv[2]);
