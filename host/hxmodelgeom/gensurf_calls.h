// Host calls the general-surface string lists rely on beyond the feature
// services: the curves of a developed-curve feature and the feature of such
// a curve, the feature of an associative B-curve or curve-on-surface curve,
// the chaining of a feature's curves and the curve of a chain nearest a
// pick, the direction a pick gives a curve, whether a model update runs,
// the face references of a feature, the copy of rebuild options and the
// display attributes of a curve feature's body.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"

struct REBUILD_data_s;
struct CURVE_UI_frec_display_data_s;

inline constexpr int CPROJ_ERR_NOT_CHAINED = 671073;  // the curves do not form one chain
inline constexpr int CMP_ERR_NO_PICK_CURVE = 671074;  // no curve, or no curve with geometry, for the pick

// The curves a developed-curve feature made, in the order it keeps them: a
// new host block (SM_free) in *curves. 0, or FMI_ERR_NO_METHOD for a
// feature that made none (*count 0, *curves null).
int DCRV_ask_dcurves_of_feature(tag_t feature, int* count, tag_t** curves);
// The developed-curve feature that made the curve, or null.
FEATURE_RECORD_p_t DCRV_ask_feature_of_dcurve(tag_t curve);
// The associative B-curve and curve-on-surface feature of a curve: the
// stand-in keeps neither kind (recorded: null unless programmed).
FEATURE_RECORD_p_t ABC_ask_frec_of_eid(tag_t eid);
FEATURE_RECORD_p_t COS_ask_frec_of_eid(tag_t eid);
// Orders the curves in place into one chain, end to start within the
// tolerance, from the curve whose start nothing meets; a curve may run
// either way. 0, or CPROJ_ERR_NOT_CHAINED (the array unchanged).
int CPROJ_sort_proj_curves(int count, tag_t* curves, double tolerance);
// Of the curves, the one with an end nearest the pick point. 0, or
// CMP_ERR_NO_PICK_CURVE (*closest NULL_TAG) when none has geometry.
int CMP_find_closest_curve_from_pick_pt(int count, const tag_t* curves, const double pick[3], tag_t* closest);
// The direction a pick at `point` gives the curve: 1 when the point lies
// within the tolerance of the start or nearer the start than the end, -1
// otherwise. 0, or CMP_ERR_NO_PICK_CURVE for a curve without geometry.
int CMP_get_sel_direction(tag_t curve, const double point[3], double tolerance, int* direction);
// Whether the host is updating the model (false unless a test says so).
logical CM__update_is_in_progress();
// Calls `visit` with each face reference of the feature's faces, in order,
// until it answers non-zero. 0, or FMI_ERR_NO_METHOD for no live feature.
int FREC_traverse_frefs_of_frec(FEATURE_RECORD_p_t frec, int (*visit)(tag_t fref, void* data), void* data);
// Copies the rebuild options (modes, degrees, limits, tolerances and their
// texts, as new host strings) from one record to another. 0, or 1 for a
// null record.
int MODL_refit_ui_cp_rb_data(const REBUILD_data_s* from, REBUILD_data_s* to);
// Clears a curve feature's display record, and reads the feature's body
// into it (its first body; no preview body yet). 0, or 1 for a null record
// or no live feature.
int CURVE_UI_init_body_attrs(CURVE_UI_frec_display_data_s* display);
int CURVE_UI_get_body_attrs(FEATURE_RECORD_p_t frec, CURVE_UI_frec_display_data_s* display);
// How the studio surface is built from its string counts: 1 one section
// swept along guides (every guide must then be smooth), 2 sections and
// guides meshed, 0 sections alone; programmable. Answers a value, never an
// error: -1 for negative counts.
int STUDIO_SURFACE_construction_type(int num_sections, int num_guides);

namespace hx::gensurf {
// Without journaling: the curves the developed-curve feature made (the
// feature answers for them when a curve's feature is asked), undoably.
void set_curves_of_feature(tag_t feature, const std::vector<tag_t>& curves);
// What CM__update_is_in_progress answers from now on.
void set_update_in_progress(bool running);
}  // namespace hx::gensurf
