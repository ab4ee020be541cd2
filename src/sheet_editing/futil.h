// Facet region utilities shared by Smooth Facet Body, Snip Facet Body, the
// facet trim engine and the commands that pick facet bodies: the region a
// user draws over facet bodies, the open boundary of a facet body for
// display, the preview undo mark, the plane the region is drawn in, and the
// selection filter of facet bodies.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxmesh/facet_query.h"  // region_sel_info_s: the host resolves regions on bodies

// One open edge of a facet body: always two points. Each pointer is a heap
// block of its own.
struct facet_bndry_edge_s {
    int point_count;
    int* vertex_ids;  // 2 vertex indices of the mesh
    double* points;   // 2 x 3 doubles, model units
};

// The open edges of one facet body, for display.
struct facet_bndry_s {
    tag_t body;
    logical displayed;          // set while the boundary is to be shown
    facet_bndry_edge_s* edges;  // owned by the record
    int edge_count;
};

// Region records. Null records are ignored throughout.
void FUTIL_init_region_data(region_sel_info_s* region);
void FUTIL_delete_region_data(region_sel_info_s* region);
// The target's own arrays are freed first (it gets fresh ones); vertex
// count and vertex points are not copied.
void FUTIL_copy_region_data(const region_sel_info_s* source, region_sel_info_s* target);
// Same body (a zero body matches any), direction and polygon within 1e-12
// in squared distance; vertices take no part.
bool FUTIL_is_region_same(const region_sel_info_s* a, const region_sel_info_s* b);
void FUTIL_display_region_vertices(const region_sel_info_s* region);
void FUTIL_clear_region_vtx_display();
// Converts the direction and polygon from displayed-assembly into work-part
// coordinates.
void FUTIL_xform_asm_to_part_coords(region_sel_info_s* region);
// Resolves the region on the body: the body's vertices inside the polygon,
// seen along the region's direction, are appended to its vertex indices,
// their count and positions (part units) stored and the region bound to
// the body. The polygon is read in work-part coordinates (in an assembly
// context it is mapped there from the displayed assembly for the query
// only) and handed to the host in kernel units. Answers the count; 0 when
// none is inside or the host's query fails (the record unchanged); -1 for
// a null body or record.
int FUTIL_get_region_vertices(tag_t body, region_sel_info_s* region);

// Boundary records.
void FUTIL_init_facet_bndry(facet_bndry_s* boundary);
// Frees the edges; the record becomes empty (body 0, not displayed).
void FUTIL_free_facet_bndry(facet_bndry_s* boundary);
// The number of open edges, -1 for body 0. With none the record is left
// untouched; otherwise it must be empty and gets body and edges.
int FUTIL_compute_facet_boundary(tag_t body, facet_bndry_s* boundary);
// Mode 1 draws, mode 0 draws when the displayed flag is set.
void FUTIL_display_facet_boundary(const facet_bndry_s* boundary, int mode);

// The preview undo mark: an invisible mark, 0 when none is set.
int FUTIL_set_preview_undo_mark(int* mark, const char* name);
// Undoes to the mark and deletes it; answers the deletion's result.
int FUTIL_undo_preview(int* mark, const char* name);
// Deletes the mark keeping what the preview made.
void FUTIL_clear_preview_undo_mark(int* mark, const char* name);

// The plane in front of every body, seen in the active view, in which the
// region polygon is drawn: orientation of the view (rows) and origin.
void FUTIL__get_projection_plane(const tag_t* bodies, int count, double orientation[9], double origin[3]);

// Shows (1) or blanks (0) the objects.
void FUTIL_display_tags(const tag_t* objects, int count, int show);

// Whether a command may pick the object as a facet body: not a facet body
// that has a defining feature, nor a modelled one carrying more than one
// body-modelling operation. Anything else may be picked. Exported.
extern "C" {
BREVEL_API bool FUTIL_should_facet_be_selected(tag_t object);
}
