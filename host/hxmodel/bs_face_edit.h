// B-surface face definitions and pole edits of the modelling library: load a
// face's definition into the control-point table (j4311), release it
// (j4313), edit poles or defining points of the face (j4319), move poles of
// live pole rows during a drag (bs_edit_update_pole_array*), and build
// surfaces from rows of points or poles (em4320, em4329).
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxeval/bsurf.h"

namespace hx::geom {

// The stand-in's faces carry their B-surface here, so this service does not
// depend on the part model: whoever makes a face binds its surface. The
// registry keeps a host-owned copy; false for a null tag or a bad surface.
bool bind_face_surface(tag_t face, const BSURF_DATA* surface);
// The face's live surface, or null.
BSURF_DATA* face_surface(tag_t face);
void unbind_face_surface(tag_t face);
// Replaces the face's surface by a copy of `surface`, undoably (event
// `face.surface_replaced` {face}). 0, or an error code with nothing changed.
int replace_face_surface(tag_t face, const BSURF_DATA* surface);

}  // namespace hx::geom

// Kinds of definition: the surface's defining points (the surface at the
// mean knot parameters of its poles) or its poles.
enum BS_EDIT_kind_t { BS_EDIT_POINTS = 1, BS_EDIT_POLES = 2 };
// Selection modes of a pole edit.
enum BS_EDIT_selection_t { BS_EDIT_SINGLE = 0, BS_EDIT_ROW = 1, BS_EDIT_COLUMN = 2, BS_EDIT_ARRAY = 3 };

// Error codes of the face routines (besides GEOM_ERR_* of the records).
inline constexpr int BS_EDIT_ERR_NO_SURFACE = 750001;  // the face has no B-surface
inline constexpr int BS_EDIT_ERR_TABLE_FULL = 750002;  // no free control-point table id

// Loads the face's definition: definition = poles per row, rows, order u,
// order v, closed u, closed v; further = patches u, patches v; fcp_ids[0]
// the rows of points or poles (an array of row pointers, 4 doubles per point
// or pole), fcp_ids[1] a copy of the face's BSURF_DATA, fcp_ids[2] and [3]
// the unit surface parameters of the columns and of the rows (one double
// each: where the surface passes through a defining point), fcp_ids[4] 0.
// The pole nearest to a pick is the library's j4315.
// Returns 0, or 1 with *error_code set (nothing loaded).
int j4311(tag_t face, int kind, int definition[6], int further[2], int fcp_ids[5], int* error_code);
// The same from B-surface data (the surface a drag builds) instead of a
// face; *kind as j4311's kind.
int j4311_bs(const BSURF_DATA* surface, const int* kind, int definition[6], int further[2], int fcp_ids[5],
             int* error_code);
// Releases what j4311 or j4311_bs loaded under these ids; unknown ids are ignored.
void j4313(int fcp_ids[5]);

// Edits the face: moves the selected poles (kind 2) or defining points
// (kind 1, the surface is then rebuilt through the points on its own knots).
// target: single selection the new homogeneous pole or point (x·w, y·w, z·w,
// w); other selections a step (dx, dy, dz, 0) added to every selected one.
// Index arrays: first direction (u) and second direction (v) indices of the
// first corner, second corner and interior point. Returns 0; 1 when the
// surface could not be edited (nothing changed); 2 with *error_code for a
// kernel-level error. The change is logged for undo.
int j4319(tag_t face, void* hidden_entity, int* hidden_flag, int kind, int selection_mode, const double target[4],
          const int first_index[3], const int second_index[3], int* error_code);

// Draws markers at the loaded poles or points of the definition (recorded).
int j4311a(const int definition[6], int rows_id);
// Draws the pole grid of a free-form surface: the selector, the object's two
// display values, the pole counts along u and v, the control-point table id
// of the poles (0: none) and the drawing mode (recorded).
int j4311a(int selector, int display_first, int display_second, int poles_u, int poles_v, int fcp_id, int mode);
// The face's point and unit normal at unit parameters (u, v). 0, or a
// kernel error code (no B-surface, degenerate normal).
int qxeval(tag_t face, double u, double v, double point[3], double normal[3]);
// Checks that the B-surface can become a kernel surface: 0, or a kernel
// error code for a surface the kernel refuses.
int qxbss1(const BSURF_DATA* surface);
// Replaces the face's surface by a copy of `surface` (undoable). 0, or a
// kernel error code with nothing changed.
int qxresu(tag_t face, const BSURF_DATA* surface);

// Moves poles of live pole rows (n_v rows of n_u poles, 4 doubles each) as
// j4319 does, without touching the model. Returns 0 or a GEOM_ERR_* code
// (nothing moved). The caller resets the surface's cached evaluations.
int bs_edit_update_pole_array(int kind, int selection_mode, int n_poles_u, int n_poles_v, int order_u, int order_v,
                              const int first_index[3], const int second_index[3], const double value[4],
                              double* poles);
// The drag dialog's variant: with closed flags a rectangular array may wrap
// around the seam (the side that holds the interior point is taken). The
// base surface, line parameter, constraint and tangent and curvature flags
// are what the library passes; the stand-in moves the poles by the value
// the library computed from them.
int bs_edit_update_pole_array_new(int kind, int selection_mode, int n_poles_u, int n_poles_v, int closed_u,
                                  int closed_v, int order_u, int order_v, const int first_index[3],
                                  const int second_index[3], const double value[4], double* poles,
                                  const BSURF_DATA* base, double line_parameter, int constraint, int keep_tangent,
                                  int preserve_curvature, const double drag_vector[3]);

// Whether the picked poles allow a drag that keeps the curvature at the
// boundary: 1 yes, 0 no (recorded; the stand-in answers 0 unless programmed).
int BS_can_preserve_crvtr(const int definition[6], int selection_mode, const int first_index[3],
                          const int second_index[3]);

// A surface through rows of points (n_rows rows of points_per_row points,
// 4 doubles each, the fourth ignored), non-rational, clamped uniform knots.
// Returns 0 and *surface, or 3 (no surface) for input it cannot interpolate.
int em4320(int n_rows, int points_per_row, double* const* rows, int order_u, int order_v, BSURF_DATA** surface);
// A surface from rows of homogeneous poles, clamped uniform knots. 0 or 3.
int em4329(int n_rows, int poles_per_row, double* const* rows, int order_u, int order_v, BSURF_DATA** surface);

namespace hx::geom {
// Solves for the poles of a non-rational surface on the given knots that
// passes through `points` (n_v rows of n_u points, 3 doubles each) at the
// poles' mean knot parameters. GEOM_OK or an error code.
int interpolate_grid(int n_u, int n_v, int order_u, int order_v, const double* knots_u, const double* knots_v,
                     const double* points, BSURF_DATA** surface);
// The defining points of a surface: the surface at its poles' mean knot
// parameters, written as n_v rows of n_u points of 4 doubles (weight 1).
void defining_points(const BSURF_DATA* surface, double* points);
}  // namespace hx::geom

// The host's soft pre-scale of a surface before it is replaced (recorded; the
// stand-in leaves the surface as it is).
int bs_pre_scale_soft(BSURF_DATA* surface, int mode, int option);

// The knot breaks of a surface in unit parameters (0 to 1 across each
// direction's range), ends included, ascending: the distinct knot values of
// the evaluated range. The arrays hold n_patches + 1 values at least. 0, or
// a GEOM_ERR_* code for a bad surface or null arguments.
int bs_find_breaks(const BSURF_DATA* surface, int* n_breaks_u, double* breaks_u, int* n_breaks_v, double* breaks_v);

// The pole set of a loaded face: what j4311 gave and what was picked.
struct BS_EDIT_POLES_s {
    void* hidden_entity;  // the caller's pointers, handed on to the host edit
    int* hidden_flag;
    int definition[6];    // poles per row, rows, order u, order v, closed u, closed v
    int further[2];       // patches u, patches v
    int fcp_ids[5];       // [0] the loaded rows, four doubles per pole
    int first_index[3];   // u index of the first corner, the second corner, the interior point
    int second_index[3];  // v index of the same
    int reserved[2];
};

// The edit record of the pole-moving commands; the library keeps one per command.
struct BS_EDIT_DATA_s {
    tag_t face;
    int kind;               // 1 defining points, 2 poles
    int selection_mode;     // BS_EDIT_selection_t
    int previous_selection_mode;
    int move_mode;          // 0 delta, 1 distance along normal
    int applied_kind;       // -1 before the first Apply, then 0 delta, 1 normal, 2 to a point
    bool pending;           // a move is defined and not yet applied
    bool point_target;      // the target came from "Move to a Point"
    double delta[3];        // DXC, DYC, DZC in work coordinates
    double distance;
    double accumulated_distance;
    double uv[2];           // surface parameters of the picked defining point
    double pole[4];         // picked pole, homogeneous
    double target[4];       // homogeneous
    double direction[3];    // last absolute delta, or the unit normal
    double accumulated_delta[3];
    double drag_vector[3];
    double drag_position[3];
    BS_EDIT_POLES_s* poles;
    QJUI_selection_s selection;
    int drag_constraint;    // 0 along defined vector, 1 along normal, 2 on tangent plane
    int drag_along_tangent;
    bool keep_tangent;
    int keep_curvature;
    bool preserve_curvature;
};
