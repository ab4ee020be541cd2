// The host's styled-corner builder: the corner record a styled-corner
// command fills, emptied and released by the host, read from a styled
// corner feature, and made into a feature or given to one. The corner's
// geometry is the command's surface: the feature's body is a one-face sheet
// carrying it. The feature keeps the record's values (the curves and the
// surface stay the command's) and its attachment in `idata`.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"

struct QF_CURVE_struct_s;
struct REBUILD_data_s;

inline constexpr int STYCORNER_RECORD_KIND = 44;
inline constexpr int STYCORNER_TEXT_SIZE = 1024;
inline constexpr int STYCORNER_ATTACHMENT_INDEX = 9;  // element of the feature's `idata`

// Error codes of the builder.
inline constexpr int STYCORNER_ERR_BAD_ARGUMENT = 1790020;
inline constexpr int STYCORNER_ERR_NO_SURFACE = 1790021;    // no corner surface, or one that fails its check
inline constexpr int STYCORNER_ERR_NOT_A_CORNER = 1790022;  // not a live styled-corner feature
inline constexpr int STYCORNER_ERR_BLEND_MISSING = 1790023; // an input-blend face no longer exists
inline constexpr int STYCORNER_ERR_NO_MEMORY = 1790024;

// A curve's shape: 0 depth and skew, 1 tangent magnitude, 2 template curve, 3 none.
struct STYCORNER_SHAPE_s {
    int mode;
    double tangent_magnitude[2];
    double depth;                  // fractions
    double skew;
    int set_flags[2];              // 1 after a reset
    int cleared_flags[2];          // 0 after a reset
    double distance_tolerance;
    int reserved;
};

struct STYCORNER_INPUT_BLEND_s {
    tag_t face;
    int blend_index;               // 0, 1, 2
    logical hidden;                // the command blanked the blend
};

struct STYCORNER_VERTEX_s {
    tag_t edges[2];
    int blend_indices[2];          // the input blends the edges belong to
    logical skip;
};

struct STYCORNER_OPEN_VRTX_s {
    tag_t curve;                   // the defining curve
    double parameter;
    double current_point[3];
    double rest_point[3];
    int direction;                 // +1 or -1
};

struct STYCORNER_TRIMCURVE_s {
    double end_parameter;
    double end_point[3];
    int option;
    int bottom_continuity;
    int top_continuity;
    double distance_tolerance;
    tag_t sewn_base_body;
    QF_CURVE_struct_s* curve;      // the command's
};

struct STYCORNER_TOPCURVE_s {
    double end_points[2][3];
    tag_t sewn_base_body;
    STYCORNER_SHAPE_s shape;
    double handle_parameters[2];   // of the tangent-magnitude handles
    int continuities[2];
    QF_CURVE_struct_s* curve;
};

struct STYCORNER_BOTTOMCURVE_s {
    double end_points[2][3];
    STYCORNER_SHAPE_s shape;
    double handle_parameters[2];
    int continuities[2];
    QF_CURVE_struct_s* curve;
};

struct STYCORNER_ISOCURVE_s {
    double end_points[2][3];
    tag_t defining_curves[2];
    double end_parameters[2];      // 0.5 by default
    int shape_flag;
    int continuities[2];
    int last_dragged_end;          // 1 by default
    int rebuild_flags[2];
    QF_CURVE_struct_s* curve;
};

// Change flags: what the next update rebuilds.
enum STYCORNER_change_t {
    STYCORNER_CHANGE_VERTICES,
    STYCORNER_CHANGE_TRIM_CURVE_1,
    STYCORNER_CHANGE_TRIM_CURVE_2,
    STYCORNER_CHANGE_TOP_CURVE,
    STYCORNER_CHANGE_BOTTOM_CURVE,
    STYCORNER_CHANGE_ISO_U,
    STYCORNER_CHANGE_ISO_V,
    STYCORNER_CHANGE_ALL,
    STYCORNER_CHANGE_SURFACE,
    STYCORNER_CHANGE_COUNT,
};

// Shape blocks and continuities by boundary.
enum STYCORNER_shape_t { STYCORNER_SHAPE_TOP, STYCORNER_SHAPE_BOTTOM, STYCORNER_SHAPE_ISO_U, STYCORNER_SHAPE_ISO_V };
enum STYCORNER_boundary_t {
    STYCORNER_BOUNDARY_TRIM_1,
    STYCORNER_BOUNDARY_TRIM_2,
    STYCORNER_BOUNDARY_BOTTOM,
    STYCORNER_BOUNDARY_TOP,
};

// The corner record: the command allocates it (SM_alloc of its size) and
// frees it; STYCORNER_init_api_data empties and releases what it holds.
struct STYCORNER_data_t {
    int kind;                      // 44
    int step;
    FEATURE_RECORD_p_t feature;
    int mode;
    tag_t base_collector;
    logical topology_changed;
    int n_sides;                   // 3 or 4
    STYCORNER_INPUT_BLEND_s input_blends[3];
    STYCORNER_VERTEX_s vertices[3];
    STYCORNER_OPEN_VRTX_s open_vertices[2];
    logical changed[STYCORNER_CHANGE_COUNT];
    STYCORNER_TRIMCURVE_s trim_curves[2];
    STYCORNER_TOPCURVE_s top;
    STYCORNER_BOTTOMCURVE_s bottom;
    STYCORNER_ISOCURVE_s iso[2];   // U, V
    int interior_curve_option;
    int n_base_faces;
    tag_t* base_faces;             // host block the record owns
    tag_t sewn_base_body;
    int curve_control;
    STYCORNER_SHAPE_s shapes[4];   // STYCORNER_shape_t
    int continuities[4];           // STYCORNER_boundary_t
    double g1_results[4];          // -1 where G1 was not met
    double g2_results[4];          // -2 where G2 was not met
    int more_options;
    int attachment_method;
    double distance_tolerance;
    double angle_tolerance;
    char distance_tolerance_text[STYCORNER_TEXT_SIZE];
    char angle_tolerance_text[STYCORNER_TEXT_SIZE];
    BSURF_DATA* surface;           // the corner surface, or null until built
    REBUILD_data_s* rebuild;       // made on first use (REBUILD_init_api_data); the record owns it
};

// With `release` 0 empties the record (kind 44, no faces, curves, base
// faces, collector, surface or rebuild options; every change flag set);
// with `release` 1 frees what it owns (base faces, the corner surface, the
// rebuild options: the curves stay the command's) and empties it the same
// way. The record's own block stays the caller's. 0 or
// STYCORNER_ERR_BAD_ARGUMENT.
int STYCORNER_init_api_data(STYCORNER_data_t* data, int release);

// Fills an emptied record from a styled corner feature: its values, a new
// block of its base faces and a copy of its face's surface. 0, or
// STYCORNER_ERR_NOT_A_CORNER (record untouched), or
// STYCORNER_ERR_BLEND_MISSING with the record filled and each input-blend
// face that no longer exists 0.
int STYCORNER_populate_parm(FEATURE_RECORD_p_t feature, STYCORNER_data_t* data);

// Makes a styled corner feature on a new one-face sheet of the work part
// carrying the record's corner surface, keeping the record's values; the
// feature goes into data->feature. Undoable. 0, or a code with nothing made.
int STYCORNER_create_frec(STYCORNER_data_t* data);
// Gives data->feature the record's values and surface (undoable). 0 or a code.
int STYCORNER_edit_frec(STYCORNER_data_t* data);
