// The kernel services the facet tools cut with: a planar sheet made from a
// polygon, line curves made from segments, curves imprinted onto a sheet
// along a vector, and the kernel's facetting of a topology into token-keyed
// tables. The stand-in's sheet is a kernel body (deleted with
// JQ_ENTITY_delete). The faces an imprint makes and their triangulation are
// what a test gives (hx::facet::program_sheet_faces) for the next sheet; a
// sheet made without one keeps one face over its polygon.
#pragma once

#include <array>
#include <vector>

#include "hxcore/types.h"
#include "hxmath/point3.h"

// A planar kernel sheet bounded by the polygon (kernel units) with the given
// normal: *sheet its kernel body. 0; FACET_ERR_DEGENERATE_POLYGON for under
// three points or a zero normal; FACET_ERR_NO_BODY without a work part.
int FACET_create_keldsheet_from_polygon(int n_points, const double* points, const double normal[3], tag_t* sheet);
// A kernel line curve between two points (kernel units), the asker's to
// delete. 0, or FACET_ERR_DEGENERATE_POLYGON for coincident points.
int FACET_create_keldcurve_from_seg(const double start[3], const double end[3], tag_t* curve);
// Imprints the curves onto the body along the direction within the
// tolerance; *new_entities (a kernel block, JQ_MEMORY_free) lists the faces
// the body has afterwards. Throws Norvik::Error::Exception when the kernel
// fails. 0, or JQ_ERR_NOT_AN_ENTITY for no body.
int JQ_BODY_imprint_curves_vector(tag_t body, int n_curves, const tag_t* curves, const double direction[3],
                                  double tolerance, int* n_new, tag_t** new_entities);

// A (set, value) pair of the facetting options.
struct JQ_TOPOL_facet_tolerance_t {
    logical is_set;
    double value;
};

// The facetting options: the mesh part and the choice of tables. Token
// values are the kernel's.
struct JQ_TOPOL_facet_mesh_o_t {
    int o_t_version;
    int shape;
    int match;
    int density;
    int max_facet_width_set;
    int min_facet_width_set;
    int cull;
    int n_loops;
    int max_infinite_angle_set;
    int ignore_set;
    int incremental_facetting;
    int max_facet_sides;
    JQ_TOPOL_facet_tolerance_t tolerances[10];
    int reserved[5];
    int wire_edges;
    double ignore_value;
    int ignore_loops;
    int vertices_on_planar;
    int respect_offset;
    int quality;
    int inflect;
    int singularity;
    int local_density;
    logical use_facet_plane;
    int tolerance_units;
};

struct JQ_TOPOL_facet_choice_o_t {
    int o_t_version;
    int max_facets_per_strip;
    int data_set;
    int consistent_parms;
    int split_strips;
    logical flags[18];
};

struct JQ_TOPOL_facet_2_o_t {
    JQ_TOPOL_facet_mesh_o_t mesh;
    JQ_TOPOL_facet_choice_o_t choice;
};

// Tokens of the tables the facet tools read.
inline constexpr int JQ_facet_table_facet_fin = 22450;    // JQ_TOPOL_facet_fin_t per fin
inline constexpr int JQ_facet_table_fin_data = 22454;     // int per fin
inline constexpr int JQ_facet_table_data_point = 22455;   // int per data entry
inline constexpr int JQ_facet_table_point_vec = 22459;    // Norvik::Math::Point3 per point
inline constexpr int JQ_facet_table_facet_face = 22464;   // JQ_TOPOL_facet_face_t per facet

struct JQ_TOPOL_facet_fin_t {
    int facet;
    int fin;
};
struct JQ_TOPOL_facet_face_t {
    int facet;
    tag_t face;
};

struct JQ_TOPOL_facet_table_t {
    int token;
    int length;
    void* data;
};

struct JQ_TOPOL_facet_2_r_t {
    int number_of_tables;
    JQ_TOPOL_facet_table_t* tables;
};

// Facets the topologies (the stand-in: one sheet it made; `transforms` may
// be null) into the tables. 0; JQ_ERR_NOT_AN_ENTITY for another topology.
// The tables are the caller's to give back with JQ_TOPOL_facet_2_r_f.
int JQ_TOPOL_facet_2(int n_topols, const tag_t* topols, const tag_t* transforms, const JQ_TOPOL_facet_2_o_t* options,
                     JQ_TOPOL_facet_2_r_t* result);
int JQ_TOPOL_facet_2_r_f(JQ_TOPOL_facet_2_r_t* result);

namespace hx::facet {
// One face the imprint leaves on the sheet: whether it reaches the sheet's
// outer rectangle, and its triangles over the points of the triangulation.
struct SheetFace {
    bool outer = false;
    std::vector<std::array<int, 3>> triangles;
};
// The faces and triangulation (points in the sheet's own frame, kernel
// units) of the next sheet made; a sheet made after it gets one face again.
void program_sheet_faces(std::vector<Norvik::Math::Point3> points, std::vector<SheetFace> faces);
}  // namespace hx::facet
