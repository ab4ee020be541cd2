// Studio-surface features: the defining curves of the host's studio-surface
// parameter record (Norvik::SS_PARMS) as the modelling routines read and
// write them. The kind of surface decides which lists it has: a mesh has a
// primary and a cross list of curves, a sweep two lists of curves each with
// a direction, a curve fit one list of curves with directions and two
// further integers. Writing curves is undoable.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int SS_TYPE_MESH = 110;
inline constexpr int SS_TYPE_CURVE_FIT = 130;
inline constexpr int SS_TYPE_SWEEP = 150;

inline constexpr int SS_ERR_NOT_STUDIO_SURFACE = 1100001;  // parameters of another kind or none
inline constexpr int SS_ERR_BAD_LIST = 1100002;            // a negative count, a missing array

// The surface type of the record, or 0 for parameters that are not a studio surface's.
int SS_ask_surface_type(const Norvik::FEATURE_PARMS* parms);
// Curve array `which` (0 the first, 1 the second) of the record and its
// parallel direction array. With null arrays only the count is given;
// otherwise the arrays must hold *count entries as asked before.
int SS_ask_curves(const Norvik::FEATURE_PARMS* parms, int which, int* count, tag_t* curves, int* directions);
// The curve fit's two further integers.
int SS_ask_cfit_values(const Norvik::FEATURE_PARMS* parms, int* first, int* second);

// Mesh lists. With null arrays only the counts are given.
int get_ssmesh_curves(const Norvik::FEATURE_PARMS* parms, int* n_primary, tag_t* primary, int* n_cross, tag_t* cross);
int set_ssmesh_curves(Norvik::FEATURE_PARMS* parms, int n_primary, const tag_t* primary, int n_cross,
                      const tag_t* cross);
// Sweep lists and the sweep's further values, which a caller hands back as
// it read them. With null curve arrays only the counts are given.
int get_sssweep_curves(const Norvik::FEATURE_PARMS* parms, int* n_first, tag_t* first, int* first_dirs,
                       int* n_second, tag_t* second, int* second_dirs, int* alignment, int* orientation,
                       int* scaling, tag_t* spine, double* distance_tolerance, double* angle_tolerance);
int set_sssweep_curves(Norvik::FEATURE_PARMS* parms, int n_first, const tag_t* first, const int* first_dirs,
                       int n_second, const tag_t* second, const int* second_dirs, int alignment, int orientation,
                       int scaling, tag_t spine, double distance_tolerance, double angle_tolerance);
// Curve fit: `rows` is a work list (hxcore/wf.h) of rows (curve, direction).
int set_sscfit_curves(Norvik::FEATURE_PARMS* parms, int* count, int rows, int first, int second);

namespace hx::studio {

struct Curves {
    std::vector<tag_t> curves;
    std::vector<int> directions;  // parallel to curves; meshes keep 1
};

struct Surface {
    int type = SS_TYPE_MESH;
    Curves lists[2];
    int alignment = 0, orientation = 0, scaling = 0;  // sweep
    tag_t spine = NULL_TAG;
    double distance_tolerance = 0.0254, angle_tolerance = 0.5;
    int fit_values[2] = {0, 0};  // curve fit
};

// Creates a studio-surface feature in the part (no mark); its tag.
tag_t create_surface(tag_t part, const Surface& surface);
// What the feature's record holds; null for a feature that is not one.
const Surface* surface_of(tag_t feature);

}  // namespace hx::studio
