// What the modelling library offers the on-screen pole drag: where a pole
// projects onto its surface, the surface's normal and tangent plane there,
// drag vectors that keep the tangent or the curvature at the boundary, the
// kernel surface made from an edited B-surface, and the one-off display of
// an edited surface. Parameters are unit parameters (0 to 1 across each
// direction's range), as the evaluator's routines use.
#pragma once

#include <cstddef>

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"

// The pole's foot on the surface: unit parameters of the surface point
// nearest to `point`. 0, or a GEOM_ERR_* code (uv untouched).
int bs_project_pole(const BSURF_DATA* surface, const double point[3], double uv[2]);
// The unit normal Su x Sv at unit parameters; a degenerate normal (a
// collapsed edge, a flat spot of the parametrisation) is written as the zero
// vector, which the caller replaces by a direction of its own. 0, or a
// GEOM_ERR_* code for a bad surface or parameters.
int bs_get_normal(const BSURF_DATA* surface, const double uv[2], double normal[3]);
// The tangent plane at unit parameters: the surface point and the unit
// normal. 0, or a GEOM_ERR_* code (also for a degenerate normal: no plane).
int bs_get_tangent_plane(const BSURF_DATA* surface, const double uv[2], double origin[3], double normal[3]);

// What the tangent- and curvature-keeping drags are told: the live surface,
// the selection, the picked indices, the pole (Cartesian) and the drag
// vector the designer defined.
struct BS_trasf_data_s {
    const BSURF_DATA* surface;
    int selection_mode;
    int first_index[3];
    int second_index[3];
    double pole[3];
    double drag_vector[3];
};
static_assert(offsetof(BS_trasf_data_s, first_index) == sizeof(void*) + sizeof(int), "indices follow the mode");

// The position the pole may be dragged to while the boundary tangent is
// kept: the pole moved by the drag vector without its component along the
// surface normal at the pole's foot. 0, or a GEOM_ERR_* code.
int bs_drag_pole_keep_tang(const BS_trasf_data_s* data, double position[3]);
// The drag vector that keeps the boundary curvature: the defined vector
// without its component along the normal at the pole's foot. 0, or a
// GEOM_ERR_* code.
int bs_find_crvtr_drag_vec(const BS_trasf_data_s* data, double vector[3]);

// Makes a kernel surface of the B-surface with its own parameters, ready to
// replace a face's surface (qxresu). 0, or a kernel error code for a surface
// the kernel refuses (the stand-in checks the record).
int BSRF_create_surf_with_pars(const BSURF_DATA* surface);

// Shows an edited surface once (animation objects): mode, the face and an
// evaluator surface of it; a registered over-crown callback is called
// (hxmodel/anim_obj.h). 0.
int ANIMBB_instant_animation(int mode, tag_t face, SURF* surface);
