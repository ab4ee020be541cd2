// Geometric queries on facet bodies: a ray's first hit, the closest point,
// and the vertices that lie inside a polygon seen along a direction (the
// region a user draws on the screen over a facet body).
#pragma once

#include <vector>

#include "hxcore/array_area.h"
#include "hxcore/types.h"
#include "hxmesh/facet_body.h"

// Answer of FACET_first_intersect_with_ray when the ray meets no facet.
inline constexpr int FACET_NO_INTERSECTION = 1;

// The first facet the ray from `origin` along `direction` meets (model
// units): the hit point and its distance from the origin. `mode` 1 looks
// along the direction only. 0, FACET_NO_INTERSECTION (a ray through a gap
// between facets meets nothing), FACET_ERR_NO_BODY, or
// FACET_ERR_DEGENERATE_POLYGON for a zero direction.
int FACET_first_intersect_with_ray(tag_t body, const double origin[3], const double direction[3], int mode,
                                   double hit[3], double* distance);
// The closest point of the body to buffer[3..5]: written to buffer[0..2]
// with its distance (model units). `option` 0. 0 or FACET_ERR_NO_BODY.
int FACET_measure_distance(tag_t body, int option, double buffer[6], double* distance);
// The indices of the body's vertices that, seen along `direction`, lie
// inside the polygon of `n_points` points (kernel units; the closing
// segment from the last point back to the first counts), in vertex order,
// as a host block the caller frees with SM_free (null for none). 0,
// FACET_ERR_NO_BODY or FACET_ERR_DEGENERATE_POLYGON (fewer than 3 points, a
// zero direction or a polygon without area seen along it).
int FACET_ask_vertex_indices_inside_polygon(tag_t body, int n_points, const double* points, const double direction[3],
                                            int* n_indices, int** indices);

// One region drawn over facet bodies (the facet tools' region record).
struct region_sel_info_s {
    tag_t body;               // the body the region was resolved on; 0 unbound
    ARRAY_area_s polygon;     // points of 3 doubles, model units
    double direction[3];      // projection direction
    ARRAY_area_s vertex_ids;  // int indices of the body's vertices inside
    int vertex_count;
    double* vertex_points;    // vertex_count x 3 doubles, model units; the record's block
};

// Resolves the region on the body: appends the indices of the vertices
// inside the polygon (seen along the direction) to the record's vertex
// indices, stores their count and positions (model units, a host block the
// record owns) and sets the record's body. Answers the count, or -1 for a
// null record, no facet body or a degenerate polygon (the reason goes to the
// system log).
int FACET_get_region_vertices(tag_t body, region_sel_info_s* region);

namespace hx::facet {
// The indices of the mesh's vertices inside the polygon, as
// FACET_ask_vertex_indices_inside_polygon finds them (kernel units), added
// to *inside in vertex order; 0 or FACET_ERR_DEGENERATE_POLYGON. A vertex
// meets only the polygon's segments across its height (they are filed by
// bands of it), or, with `every_segment`, every segment: the tests compare
// the two.
int vertices_inside_polygon(const Mesh& mesh, int n_points, const double* points, const double direction[3],
                            std::vector<int>* inside, bool every_segment = false);
}  // namespace hx::facet
