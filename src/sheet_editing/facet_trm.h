// The facet trim engine: cuts every facet body of one snip request by closed
// regions drawn on the screen, by curves projected onto the mesh, or by a
// plane, and records the two new bodies each cut makes.
#pragma once

#include "hxcore/types.h"
#include "sheet_editing/futil.h"

// Snipping methods.
inline constexpr int FSNIP_METHOD_REGION = 0;
inline constexpr int FSNIP_METHOD_CURVES = 1;
inline constexpr int FSNIP_METHOD_PLANE = 2;

// Projections of the curve method.
inline constexpr int FSNIP_PROJECT_VIEW = 0;
inline constexpr int FSNIP_PROJECT_NORMAL = 1;
inline constexpr int FSNIP_PROJECT_VECTOR = 2;

// Answers of FACET_trm besides the host snip's own failure codes.
inline constexpr int FACET_TRM_OK = 0;
inline constexpr int FACET_TRM_BAD_INPUT = -1;
inline constexpr int FACET_TRM_IMPRINT_FAILED = -3;
inline constexpr int FACET_TRM_NOT_ON_BODY = 2;
inline constexpr int FACET_TRM_ABORTED = 100;

// The plane of the plane method.
struct FSNIP_plane_s {
    int explicit_plane;     // non-zero: typed in, not picked
    tag_t entity;           // the picked plane or datum plane
    double origin[3];
    double orientation[9];  // rows; the third is the normal
};

// One snip request; model units in work-part coordinates.
struct FSNIP_snip_apply_data_s {
    int method;  // FSNIP_METHOD_*; any other value cuts by regions
    tag_t* bodies;
    int body_count;
    region_sel_info_s* regions;  // by value
    int region_count;
    tag_t* curves;
    int curve_count;
    int projection;  // FSNIP_PROJECT_*
    double vector[3];
    FSNIP_plane_s* plane;
    int boundary_facets;  // 1 removes the facets the cut passes through
    double* seed_points;  // 3 doubles per seed
    int seed_count;
    int divide;
    int edit_copy;
    int near_facets_only;
    bool preview;
    tag_t* second_pieces;
    int second_count;
    tag_t* first_pieces;
    int first_count;
    tag_t* source_bodies;
    int source_count;
};

// Cuts every body of the request: FACET_TRM_OK when some body was cut,
// FACET_TRM_BAD_INPUT, FACET_TRM_IMPRINT_FAILED, FACET_TRM_NOT_ON_BODY,
// FACET_TRM_ABORTED, or the host snip's code of the last body when every
// body failed. The three result lists stay paired by position: each cut body
// adds one entry to each (0 for a side the cut did not make).
int FACET_trm(FSNIP_snip_apply_data_s* request);

// A fresh request: counts 0, pointers null, flags 0.
void FSNIP__init_apply_data(FSNIP_snip_apply_data_s* request);
// Frees the request's arrays (the regions' own arrays too) and its plane;
// the bodies it names stay.
void FSNIP__free_apply_data(FSNIP_snip_apply_data_s* request);
// A plane record: all zero, identity orientation; null when refused.
FSNIP_plane_s* FSNIP__new_plane();
