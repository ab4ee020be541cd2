// Curves on surfaces: splines of the work part defined by point objects on a
// face, with a tolerance, a degree, a periodic flag, end conditions
// attaching them to other curves, and how they are fitted. The host keeps
// each curve's data (undoable) and gives the curve the spline through its
// points (degree and point count permitting; a periodic curve of three or
// more points closes through its first point again); the end conditions and
// the fit settings are kept, not modelled in the shape.
// A curve on a surface is an associative object: SO_is_so, SO_ask_parms,
// SO_delete_parms, SO_set_visibility_option and SO_evaluate
// (hxgeom/smart_object.h) answer for it from this store.
#pragma once

#include <string>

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

// A spline on the face through the points, fitted as a curve on the surface
// with these settings but kept by no curve-on-surface data: a plain spline
// of the work part for a preview, which its maker deletes. 0 with *spline
// set, or BCURVE_ERR_COS_FAILED (*spline NULL_TAG) when no curve can be
// computed.
int COS_fit_spline(tag_t face, int n_points, const tag_t* points, double tolerance, int degree, const int end_codes[2],
                   const tag_t end_curves[2], int periodic, int single_segment, tag_t* spline);

// The report of the last advanced (rebuilt) fit: true with *message (the
// host's text, valid until the next fit) when it left one.
logical bc_rebuild_ask_status(const char** message);

namespace hx::cos_curve {
// Whether the tag is a live curve on a surface.
bool is_curve(tag_t curve);
// The tag of the curve's parameters object (class Norvik::BCURVE_cos_parms),
// NULL_TAG once they are dropped or for another object.
tag_t parms_of(tag_t curve);
// Fits the curve again through its point objects where they are now (as
// SO_evaluate does for it). 0, or BCURVE_ERR_COS_FAILED with the shape as it was.
int refit(tag_t curve);
// Drops the curve's parameters (undoable): it keeps its shape and data.
bool drop_parms(tag_t curve);
// The curve's shown state (undoable); a new curve is shown.
bool set_visible(tag_t curve, bool visible);
bool visible(tag_t curve);
// What the next advanced fits report through bc_rebuild_ask_status ("" for nothing).
void set_rebuild_report(std::string text);
}  // namespace hx::cos_curve
