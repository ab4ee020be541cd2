// Curve on surface: making a curve through the points collected, and the
// operations on a curve's ends that every mode uses: its end conditions
// (attached to another curve's start or end), its periodic flag and the
// feature points it runs through.
#include <vector>

#include "curves/cos_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxmodelgeom/crvanl.h"
#include "hxmodelgeom/stybld.h"
#include "hxpartdoc/part.h"

using Norvik::COS_list;

namespace {

constexpr const char* kTitle = "Curve On Surface";

void information(const char* text) { mtInformationDialog(kTitle, &text, 1, false, nullptr); }
void error(const char* text) { mtErrorDialog(kTitle, &text, 1, false, nullptr); }

void discard_region_points(COS_dlg_data_s* dlg) {
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_REGION_PT); ++i)
        COS_delete_point_display(COS_list_entry(dlg, COS_LIST_REGION_PT, i));
    COS_close_list(dlg->lists, Norvik::COS_undo_data::region_ptAttId);
    dlg->points_placed = 0;
}


// The point objects of the curve being drawn, made where needed.
std::vector<tag_t> point_objects(COS_dlg_data_s* dlg) {
    // Index i of the result belongs to entry i of the region list. A closure point reuses the
    // first object: A, B, C and a closure give A, B, C, A.
    std::vector<tag_t> points;
    const int n = COS_list_length(dlg, COS_LIST_REGION_PT);
    for (int i = 0; i < n; ++i) {
        COS_list* p = COS_list_entry(dlg, COS_LIST_REGION_PT, i);
        tag_t object = NULL_TAG;
        if (p->ask_region_pt_type() == COS_PT_CLOSURE) {
            object = points.empty() ? NULL_TAG : points.front();
        } else if (p->ask_region_pt_type() == COS_PT_EXISTING) {
            object = p->ask_smart_pt_tag();
        } else {
            object = COS_new_point_on_face(dlg, p->ask_uv());
        }
        // Stored back because append_curve_entries and copy_to_feature_points read the tags from
        // the region entries.
        p->set_tag(COS_list::smart_pt_tagAttId, object);
        points.push_back(object);
    }
    return points;
}

// Must run before copy_to_feature_points, because it takes the feature list's present length as
// the index of the curve's first point. Example: with 5 points listed and 4 new ones, start_pt is
// 5 and end_pt is 8.
void append_curve_entries(COS_dlg_data_s* dlg, tag_t curve, const BCURVE_COS_data_t& data) {
    const int n = data.n_points;
    const int first = COS_list_length(dlg, COS_LIST_FEATURE_RP);
    COS_list* entry = COS_new_spline_entry(curve, data);
    // Until COS_append has succeeded, the entry belongs to this function, which deletes it on any
    // exception.
    try {
        entry->set_tag(COS_list::start_tagAttId, data.points[0]);
        entry->set_tag(COS_list::end_tagAttId, data.points[n - 1]);
        entry->set_int(COS_list::start_ptAttId, first);
        entry->set_int(COS_list::end_ptAttId, first + n - 1);
        COS_append(dlg, COS_LIST_SPLINE, entry);
    } catch (...) {
        OM_delete_object(entry);
        throw;
    }
    DSS_TEMP_erase_temp_display(0);
    SO_set_visibility_option(curve, 1);
    const COS_list* first_point = COS_list_entry(dlg, COS_LIST_REGION_PT, 0);
    const COS_list* last_point = COS_list_entry(dlg, COS_LIST_REGION_PT, n - 1);
    // Start before end must be kept: COS_update_curve_ends looks for the markers of curve i at 2 *
    // i and 2 * i + 1.
    for (const COS_list* p : {first_point, last_point}) {
        COS_list* end = COS_list::create(COS_LIST_VISIBLE);
        try {
            end->set_tag(COS_list::objectAttId, p->ask_smart_pt_tag());
            end->set_tag(COS_list::disp_point_tagAttId, p->ask_disp_point_tag());
            COS_append(dlg, COS_LIST_VISIBLE, end);
        } catch (...) {
            OM_delete_object(end);
            throw;
        }
    }
}

// The feature points take over the handle and display tags instead of getting new ones. That is
// why COS_discard_region_points looks for a handle among them before it deletes a display.
void copy_to_feature_points(COS_dlg_data_s* dlg, tag_t curve) {
    const int n = COS_list_length(dlg, COS_LIST_REGION_PT);
    const double zero[3] = {};
    for (int i = 0; i < n; ++i) {
        const COS_list* p = COS_list_entry(dlg, COS_LIST_REGION_PT, i);
        COS_list* f = COS_list::create(COS_LIST_FEATURE_RP);
        try {
            f->set_reals(COS_list::uvAttId, 2, p->ask_uv());
            f->set_reals(COS_list::positionAttId, 3, p->ask_position());
            f->set_tag(COS_list::smart_pt_tagAttId, p->ask_smart_pt_tag());
            f->set_tag(COS_list::handle_tagAttId, p->ask_handle_tag());
            f->set_tag(COS_list::disp_point_tagAttId, p->ask_disp_point_tag());
            f->set_tag(COS_list::cos_tagAttId, curve);
            f->set_reals(COS_list::scrn_posAttId, 3, zero);
            COS_append(dlg, COS_LIST_FEATURE_RP, f);
        } catch (...) {
            OM_delete_object(f);
            throw;
        }
    }
    COS_highlight_marker(COS_list_entry(dlg, COS_LIST_REGION_PT, n - 1), false);
}

}  // namespace

// The point is built from two scalar objects, so its place is held as (U,V) on the face. A
// NULL_TAG from any of the three calls is raised as an error.
tag_t COS_new_point_on_face(const COS_dlg_data_s* dlg, const double uv[2]) {
    const tag_t root = CONTEXT_ask_root_part();
    const tag_t u = SCALAR_create_double(root, SO_update_within_modeling, uv[0], 0);
    const tag_t v = SCALAR_create_double(root, SO_update_within_modeling, uv[1], 0);
    const tag_t point = POINT_create_on_surf(root, SO_update_within_modeling, dlg->face, u, v);
    if (u == NULL_TAG || v == NULL_TAG || point == NULL_TAG)
        ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_INPUT, "no point on the face at (%g, %g)", uv[0], uv[1]);
    return point;
}

// The CRVANL record is read before the evaluation and written back after it, so the curve ends up
// with the record it had.
void COS_evaluate_curve(tag_t curve) {
    CRVANL_REC_s record{};
    CRVANL_read_CARecord(curve, &record);
    SO_evaluate(curve);
    SO_set_visibility_option(curve, 1);
    CRVANL_write_CARecord(curve, &record);
    DSS_regenerate_object(curve);
}

// Makes the curve, then enters it in the lists that Edit Points works on. Without finish, the next
// curve starts attached to this one's end. Returns NULL_TAG when points are too few or the curve
// cannot be computed.
tag_t COS__create(COS_dlg_data_s* dlg, logical finish) {
    const COS_settings_s& settings = *dlg->settings;
    const int placed = COS_list_length(dlg, COS_LIST_REGION_PT);
    // The region points are kept on this path, so more can be added.
    if (placed < 2 || (placed == 2 && settings.closed_curve)) {
        information(placed < 2 ? "Curve create requires at least two points"
                               : "Closed Curve create requires at least three points");
        DSS_TEMP_erase_temp_display(0);
        return NULL_TAG;
    }
    const bool smooth = settings.smooth == 1;
    // A curve that is not smooth is closed by a further point, a smooth one by the periodic flag
    // below. The count was taken before, so the added point does not help to reach the minimum.
    if (dlg->smooth_mode == 1 && !smooth && settings.closed_curve) COS_add_point_for_closure(dlg);

    tag_t curve = NULL_TAG;
    BCURVE_COS_data_t data{};
    // Declared outside the try block because data.points refers to its storage and
    // append_curve_entries reads data after the block.
    std::vector<tag_t> points;
    try {
        points = point_objects(dlg);
        data.face = dlg->face;
        data.n_points = static_cast<int>(points.size());
        data.points = points.data();
        data.tolerance = dlg->distance_tolerance;
        if (dlg->smooth_mode == 1 && smooth && !settings.closed_curve) {
            data.end_codes[0] = dlg->start_condition;
            data.end_codes[1] = dlg->end_condition;
            data.end_curves[0] = dlg->start_curve;
            data.end_curves[1] = dlg->end_curve;
        }
        data.periodic = dlg->smooth_mode == 1 && smooth && settings.closed_curve ? 1 : 0;
        // COS_set_curve_constraints leaves the periodic flag of a single-segment curve alone.
        data.single_segment = dlg->smooth_mode == 0 ? 1 : 0;
        data.degree = dlg->fit_method != 0 ? 5 : 3;
        data.fit_method = dlg->fit_method;
        data.max_degree = settings.max_degree;
        data.max_segments = settings.max_segments;
        curve = BCURVE_create_cos_v18(1, &data);
    } catch (const Norvik::Error::Exception&) {
        // Here the region points are dropped, and drawing starts afresh. Errors from the list
        // updates further down are not caught and go to the caller.
        error("Cannot compute curve on surface");
        DSS_TEMP_erase_temp_display(0);
        discard_region_points(dlg);
        COS_delete_preview(dlg);
        return NULL_TAG;
    }

    dlg->last_curve = curve;
    append_curve_entries(dlg, curve, data);
    copy_to_feature_points(dlg, curve);
    if (finish) {
        COS_close_list(dlg->lists, Norvik::COS_undo_data::region_ptAttId);
        dlg->points_placed = 0;
    } else {
        COS_reset_rp_list(dlg);
        dlg->start_condition = BCURVE_COS_END_AT_END;
        dlg->start_curve = curve;
    }
    dlg->end_condition = 0;
    dlg->end_curve = NULL_TAG;
    COS_delete_preview(dlg);
    Norvik::OM::Set* edits = ask_edit_list();
    if (!OM_is_member_of_tag_set(edits, curve)) OM_insert_into_tag_set(edits, curve);
    DSS_regenerate_object(curve);
    return curve;
}

// A null tag, or a curve whose data cannot be read, comes back as open with both ends free, and no
// error is reported.
void COS_ask_curve_ends(tag_t curve, int* periodic, int codes[2], tag_t curves[2]) {
    *periodic = 0;
    codes[0] = codes[1] = 0;
    curves[0] = curves[1] = NULL_TAG;
    COS_curve_data d;
    if (curve == NULL_TAG || BCURVE_ask_cos_data_v18(curve, &d.data) != 0) return;
    *periodic = d.data->periodic;
    for (int i = 0; i < 2; ++i) codes[i] = d.data->end_codes[i], curves[i] = d.data->end_curves[i];
}

// Some values leave their part unchanged: a periodic other than 0 or 1, a NULL_TAG point or an
// index out of range, a which outside 0 to 2. A which of 0 is the start, 1 the end, 2 both.
// Example: periodic -1, a point with index 3 and which -1 replace that point and nothing else.
void COS_set_curve_constraints(tag_t curve, int periodic, tag_t point, int index, const int codes[2],
                               const tag_t curves[2], int which, logical evaluate) {
    COS_curve_data d;
    if (int status = BCURVE_ask_cos_data_v18(curve, &d.data); status != 0)
        ERROR_raise(__FILE__, __LINE__, status, "%u is no curve on a surface", curve);
    bool changed = false;
    if ((periodic == 0 || periodic == 1) && !d.data->single_segment && d.data->periodic != periodic) {
        d.data->periodic = periodic;
        changed = true;
    }
    if (point != NULL_TAG && index >= 0 && index < d.data->n_points) {
        d.data->points[index] = point;
        changed = true;
    }
    if (which == 0 || which == 2) d.data->end_codes[0] = codes[0], d.data->end_curves[0] = curves[0];
    if (which == 1 || which == 2) d.data->end_codes[1] = codes[1], d.data->end_curves[1] = curves[1];
    // Counts as a change even when the values are the same, so the curve is edited again.
    if (which >= 0 && which <= 2) changed = true;
    if (!changed) return;
    try {
        CRVANL_REC_s record{};
        CRVANL_read_CARecord(curve, &record);
        BCURVE_edit_cos_v18(curve, d.data, 1);
        CRVANL_write_CARecord(curve, &record);
        if (evaluate) COS_evaluate_curve(curve);
    } catch (const Norvik::Error::Exception& e) {
        // The message is shown for this one code only, but the exception goes on to the caller in
        // either case.
        if (e.askCode() == BCURVE_ERR_COS_FAILED) error("Cannot set COS constraints.");
        throw;
    }
}

// Finds the first listed curve with an end condition on the given one; with apply it also frees
// that end. One call handles one end, so freeing several takes repeated calls until it returns
// false.
logical COS_release_attached_curves(COS_dlg_data_s* dlg, tag_t curve, tag_t only, logical apply) {
    if (curve == NULL_TAG || only == curve) return false;
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_SPLINE); ++i) {
        const tag_t other = COS_list_entry(dlg, COS_LIST_SPLINE, i)->ask_cos_tag();
        if (only != NULL_TAG && other != only) continue;
        int periodic = 0, codes[2];
        tag_t curves[2];
        COS_ask_curve_ends(other, &periodic, codes, curves);
        // The end is looked at only when the start does not name the curve.
        int end = -1;
        if (curves[0] == curve) {
            if (codes[0] != 0) end = 0;
        } else if (curves[1] == curve && codes[1] != 0) {
            end = 1;
        }
        if (end < 0) continue;
        if (apply) {
            codes[end] = 0;
            curves[end] = NULL_TAG;
            // Passing end as which leaves the curve's other end alone.
            COS_set_curve_constraints(other, -1, NULL_TAG, -1, codes, curves, end, true);
        }
        return true;
    }
    return false;
}

// Brings the curve's entry and markers into line with the feature list after its points have
// changed. It relies on a curve's points standing together in that list.
void COS_update_curve_ends(COS_dlg_data_s* dlg, COS_list* curve_entry, int* curve_count, int* curve_index,
                           logical* removed) {
    const tag_t curve = curve_entry->ask_cos_tag();
    const int n = COS_list_length(dlg, COS_LIST_FEATURE_RP);
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
        const bool mine = COS_list_entry(dlg, COS_LIST_FEATURE_RP, i)->ask_cos_tag() == curve;
        if (mine && first < 0) first = i;
        // Example: with owners A, A, B, B, B, curve B gives first 2 and last 4, so three points.
        if (first >= 0) {
            if (!mine) break;
            last = i;
        }
    }
    const int index = COS_search_undo_data(dlg, COS_LIST_SPLINE, COS_ATTR_COS_TAG, curve, nullptr);
    if (first >= 0 && last - first + 1 >= 2) {
        const COS_list* a = COS_list_entry(dlg, COS_LIST_FEATURE_RP, first);
        const COS_list* b = COS_list_entry(dlg, COS_LIST_FEATURE_RP, last);
        curve_entry->set_int(COS_list::start_ptAttId, first);
        curve_entry->set_int(COS_list::end_ptAttId, last);
        curve_entry->set_tag(COS_list::start_tagAttId, a->ask_smart_pt_tag());
        curve_entry->set_tag(COS_list::end_tagAttId, b->ask_smart_pt_tag());
        for (int k = 0; k < 2; ++k) {
            COS_list* end = COS_list_entry(dlg, COS_LIST_VISIBLE, 2 * index + k);
            const COS_list* p = k == 0 ? a : b;
            if (end == nullptr) continue;
            end->set_tag(COS_list::objectAttId, p->ask_smart_pt_tag());
            end->set_tag(COS_list::disp_point_tagAttId, p->ask_disp_point_tag());
        }
        return;
    }
    // Fewer than two points left: the curve leaves all three lists.
    COS_remove(dlg, COS_LIST_VISIBLE, 2 * index + 1);
    // The end marker has to go first: removing the start would shift it down, and the second call
    // would hit the next curve's marker.
    COS_remove(dlg, COS_LIST_VISIBLE, 2 * index);
    COS_remove(dlg, COS_LIST_SPLINE, index);
    if (removed) *removed = true;
    // Later curves have moved down by one, so stepping back lets a caller's loop reach the one now
    // in this place.
    if (curve_index) --*curve_index;
    if (curve_count) --*curve_count;
}

// An open curve's free end gives 1 and a point where two curves' ends meet gives 2. A curve closed
// through a shared point gives 2 by itself. Counting stops there, as more makes no difference.
logical COS_pt_is_shared_end(COS_dlg_data_s* dlg, tag_t point) {
    int count = 0;
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_VISIBLE) && count < 2; ++i)
        if (COS_list_entry(dlg, COS_LIST_VISIBLE, i)->ask_object() == point) ++count;
    return count > 1;
}
