// Face evaluation for law extensions: the point data of one evaluator
// surface (em0159), the evaluator's face list (e8023_set_f), and the nearest
// point with its facing normal on an evaluator surface or on faces, which
// the extension evaluator and the sewing routines share.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxeval/evsrf.h"

// Start points of the nearest-point search on one surface: a grid of
// samples with their parameters. One block of the host allocator, freed by
// the caller with SM_free.
struct EV_point_data_s {
    static constexpr int kSamples = 8;  // per direction
    const SURF* surface;                // the surface the samples belong to
    double uv[kSamples * kSamples][2];
    double points[kSamples * kSamples][3];
};

// The point data of an evaluator surface (of its innermost B-surface).
// 0 and *data, or EVSRF_ERR_NO_SURFACE / a memory error and null.
int em0159(const SURF* surface, EV_point_data_s** data);

// The evaluator's face list: mode 1 sets it to the kernel faces given (each
// must have a surface; on error the list is left as it was), mode 2 clears
// it (the faces are ignored). 0, EVSRF_ERR_NO_SURFACE for a face without a
// surface, or 1 for a bad mode or an empty list. A command clears what it set.
inline constexpr int E8023_SET = 1;
inline constexpr int E8023_CLEAR = 2;
int e8023_set_f(int mode, int n_faces, const tag_t* faces);

namespace hx::geom {

// The host faces of the evaluator's face list (empty when cleared).
const std::vector<tag_t>& extension_faces();

// The point of a surface nearest to `point` and the surface's unit normal
// there as it faces (flag and offsets applied). `data` (may be null) gives
// start points. 0, or 1 when the surface cannot be evaluated there.
int nearest_on_surface(const SURF* surface, const EV_point_data_s* data, const double point[3], double foot[3],
                       double normal[3]);
// The same over host faces with B-surfaces, each facing as its sense in its
// body says; the nearest face wins. 0, or 1 for no face that evaluates.
int nearest_on_faces(const std::vector<tag_t>& faces, const double point[3], double foot[3], double normal[3]);

}  // namespace hx::geom
