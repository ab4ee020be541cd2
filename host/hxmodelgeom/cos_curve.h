// Curves on surfaces: splines of the work part defined by point objects on a
// face, with a tolerance, a degree, a periodic flag, end conditions
// attaching them to other curves, and how they are fitted. The host keeps
// each curve's data (undoable) and gives the curve the spline through its
// points (degree and point count permitting); the periodic flag, the end
// conditions and the fit settings are kept, not modelled in the shape.
#pragma once

#include "hxcore/types.h"

// The host error of a curve on a surface it cannot compute.
inline constexpr int BCURVE_ERR_COS_FAILED = 1520020;

// End conditions: free, attached to the other curve's start or end.
inline constexpr int BCURVE_COS_END_FREE = 0;
inline constexpr int BCURVE_COS_END_AT_START = 1;
inline constexpr int BCURVE_COS_END_AT_END = 2;

struct BCURVE_COS_data_t {
    tag_t face;
    int n_points;
    tag_t* points;  // point objects; a host block owned by the record
    double tolerance;
    int single_segment;
    int degree;
    int periodic;
    int end_codes[2];    // BCURVE_COS_END_* at the start and at the end
    tag_t end_curves[2]; // the curves attached there
    int fit_method;
    int max_degree;
    int max_segments;
};

// A new curve of the work part from the data (copied). Raises
// BCURVE_ERR_COS_FAILED when no curve can be computed: no face, fewer than
// two points, a point that is no point, a degree outside 1 to 24.
tag_t BCURVE_create_cos_v18(int update_option, const BCURVE_COS_data_t* data);
// The curve takes the data (undoable); raises as create, the curve unchanged.
void BCURVE_edit_cos_v18(tag_t curve, const BCURVE_COS_data_t* data, int update_option);
// A copy of the curve's data into *data (BCURVE_free_cos_data_v18). 0, or
// RM_ERR_NO_ENTITY for a curve that is no curve on a surface.
int BCURVE_ask_cos_data_v18(tag_t curve, BCURVE_COS_data_t** data);
void BCURVE_free_cos_data_v18(BCURVE_COS_data_t* data);
// The rebuild settings of the advanced fit (undoable). 0, or RM_ERR_NO_ENTITY.
int BCURVE_set_cos_parms_v18(tag_t curve, int max_degree, int max_segments);
