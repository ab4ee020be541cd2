// Lattice deformation of a B-surface: the surface's frame and extents, a
// lattice of n by n points spanning it, each pole's place in the lattice and
// its offset from it, and the surface rebuilt from a moved lattice; plus the
// kernel surface made from a B-surface record, which MODIFYSRF_resush puts
// into a sheet body.
//
// The stand-in's lattice is bilinear: a pole keeps its offset from the
// lattice point at its parameters, so an unmoved lattice gives the surface
// back unchanged.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

inline constexpr int DEFSRF_ERR_BAD_ARGUMENT = 1800001;  // a null pointer or a bad surface
inline constexpr int DEFSRF_ERR_FLAT = 1800002;          // the surface has no extent in the frame
inline constexpr int DEFSRF_ERR_NO_SURFACE = 1800003;    // no kernel surface of that tag

// The surface's frame: origin (the middle of its poles), first, second and
// third axis, three doubles each, and the extents A and B along the first
// two axes. 0 or an error code.
int DEFSRF_get_global_coords(const BSURF_DATA* surface, double frame[12], double* extent_a, double* extent_b);
// The n by n lattice spanning the frame (row i along the second axis, column
// j along the first): origin - A/2 axis1 - B/2 axis2 + j A/(n-1) axis1 +
// i B/(n-1) axis2. A new surface the caller frees with ev4350.
int DEFSRF_create_deform_surf(const double frame[12], double extent_a, double extent_b, int n, BSURF_DATA** lattice);
// Two lattice parameters per pole of `surface` (in [0, 1] inside the frame).
int DEFSRF_define_pole_param(const double frame[12], double extent_a, double extent_b, const BSURF_DATA* surface,
                             double* parameters);
// Three values per pole: its offset from the lattice point at its parameters.
int DEFSRF_map_poles(const BSURF_DATA* lattice, const BSURF_DATA* surface, const double* parameters, double* mapped);
// Writes into `surface` (same pole counts as when mapped; weights kept) the
// poles the moved lattice gives.
int DEFSRF_get_new_surf(const BSURF_DATA* lattice, const double* parameters, const double* mapped,
                        BSURF_DATA* surface);
// A kernel surface holding a copy of the B-surface (the kernel owns it).
int DEFSRF_create_keld_surf(const BSURF_DATA* surface, tag_t* kernel_surface);

namespace hx::geom {
// The B-surface of a kernel surface made by DEFSRF_create_keld_surf, or null.
const BSURF_DATA* kernel_surface_record(tag_t kernel_surface);
}  // namespace hx::geom
