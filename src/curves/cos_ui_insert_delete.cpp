// Curve on surface: inserting a defining point into a curve where the user
// picks near it (Edit Points with Insert Point on), and deleting points:
// the last one placed in Create Curve, every selected one in Edit Points.
// Each Edit Points change rebuilds the curves it touches from their point
// objects and runs under its own undo mark, rolled back whole on failure.
#include <cmath>
#include <vector>

#include "curves/cos_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_device.h"
#include "hxdisplay/dss_map.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evcrv.h"
#include "hxgeom/smart_object.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxmodelgeom/crvanl.h"
#include "hxmodelgeom/stybld.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/edit_list_state.h"
#include "hxundo/undo.h"

using Norvik::COS_list;

namespace {

constexpr const char* kTitle = "Curve On Surface";
// A pick inserts when the curve passes within this many device units
// (squared) of it: 3/16 of an inch.
constexpr double kInsertReach2 = 0.0351562;
constexpr int kInsertMarkerKind = 11, kInsertMarkerSize = 4;

void error(const char* text) { mtErrorDialog(kTitle, &text, 1, false, nullptr); }
void information(const char* text) { mtInformationDialog(kTitle, &text, 1, false, nullptr); }

COS_list* feature_point(COS_dlg_data_s* dlg, int i) { return COS_list_entry(dlg, COS_LIST_FEATURE_RP, i); }

// The closest point of a curve to `probe` (work coordinates): its unit
// parameter and position; false for a curve without geometry.
bool closest_on_curve(tag_t curve, const double probe[3], double* t, double foot[3]) {
    int form = 0;
    void* evaluator = nullptr;
    if (evcrvu(curve, &form, &evaluator) != 0 || evaluator == nullptr) return false;
    brevel::ScopeExit close([&] { evcrvf(evaluator); });
    const BCURVE_DATA* shape = evcrv_ask_bcurve(evaluator);
    *t = -1;
    return shape != nullptr && em015a(shape, probe, t, foot) != 3;
}

// The squared screen distance, in device units, between two model points.
double device_distance2(tag_t view, const double a[3], const double b[3]) {
    double va[3], vb[3], device[2] = {};
    if (MAP_abs_to_vdc(view, a, va) != 0 || MAP_abs_to_vdc(view, b, vb) != 0) return HUGE_VAL;
    const double difference[3] = {vb[0] - va[0], vb[1] - va[1], vb[2] - va[2]};
    if (DSS_DVC_map_device_vector(DSS_DVC_ask_current_device(), difference, device) != 0) return HUGE_VAL;
    return device[0] * device[0] + device[1] * device[1];
}

// Where the new point goes in the feature-point list: before the first inner
// point (up to the last one of a periodic curve) lying further along the
// curve than `t`, else after the last one scanned.
int insertion_index(COS_dlg_data_s* dlg, const COS_list* curve_entry, double t) {
    const tag_t curve = curve_entry->ask_cos_tag();
    const int first = curve_entry->ask_start_pt(), last = curve_entry->ask_end_pt();
    const int scan_end = curve_entry->ask_periodicity() ? last : last - 1;
    for (int i = first + 1; i <= scan_end; ++i) {
        double own_t = 0, foot[3];
        double probe[3];
        const double* at = feature_point(dlg, i)->ask_position();
        for (int k = 0; k < 3; ++k) probe[k] = at[k];
        COS_transform_position(probe, false);
        if (closest_on_curve(curve, probe, &own_t, foot) && own_t > t) return i;
    }
    return scan_end + 1;
}

// The curve takes its point objects anew (its other data as it was), is
// evaluated, shown and logged for update.
void rebuild_curve(tag_t curve, BCURVE_COS_data_t* data) {
    CRVANL_REC_s record{};
    CRVANL_read_CARecord(curve, &record);
    BCURVE_edit_cos_v18(curve, data, 1);
    CRVANL_write_CARecord(curve, &record);
    COS_evaluate_curve(curve);
    UPDATE_log_object_to_update(curve);
}

void shift_curve_indexes(COS_dlg_data_s* dlg, int from_curve, int by) {
    for (int i = from_curve; i < COS_list_length(dlg, COS_LIST_SPLINE); ++i) {
        COS_list* c = COS_list_entry(dlg, COS_LIST_SPLINE, i);
        c->set_int(COS_list::start_ptAttId, c->ask_start_pt() + by);
        c->set_int(COS_list::end_ptAttId, c->ask_end_pt() + by);
    }
}

// Puts the new feature point in and rebuilds its curve through it.
void insert_into_curve(COS_dlg_data_s* dlg, COS_list* entry, int curve_index, double t) {
    COS_list* curve_entry = COS_list_entry(dlg, COS_LIST_SPLINE, curve_index);
    const tag_t curve = curve_entry->ask_cos_tag();
    const int index = insertion_index(dlg, curve_entry, t);
    COS_create_point_display(dlg, entry, false);
    COS_show_display_object(entry->ask_disp_point_tag(), false);
    entry->set_logical(COS_list::lockedAttId, false);
    entry->set_logical(COS_list::selectedAttId, false);
    entry->set_tag(COS_list::cos_tagAttId, curve);
    COS_edit_lists(dlg, Norvik::COS_undo_data::feature_rpAttId, entry, index, true);
    entry->set_tag(COS_list::smart_pt_tagAttId, COS_new_point_on_face(dlg, entry->ask_uv()));

    COS_curve_data d;
    if (int status = BCURVE_ask_cos_data_v18(curve, &d.data); status != 0)
        ERROR_raise(__FILE__, __LINE__, status, "%u is no curve on a surface", curve);
    std::vector<tag_t> points(d.data->points, d.data->points + d.data->n_points);
    points.insert(points.begin() + (index - curve_entry->ask_start_pt()), entry->ask_smart_pt_tag());
    BCURVE_COS_data_t data = *d.data;
    data.points = points.data();
    data.n_points = static_cast<int>(points.size());
    rebuild_curve(curve, &data);

    curve_entry->set_int(COS_list::end_ptAttId, curve_entry->ask_end_pt() + 1);
    shift_curve_indexes(dlg, curve_index + 1, 1);
    COS_show_display_object(entry->ask_handle_tag(), true);
    COS_refresh_curve_displays(dlg, false);
}

}  // namespace

logical COS_curve_has_dependents(COS_dlg_data_s* dlg, tag_t curve) {
    if (!SO_is_so(curve)) return false;
    int count = 0;
    tag_t* children = nullptr;
    if (SO_ask_children(curve, &count, &children) != 0) return false;
    brevel::ScopeExit free_children([&] { SM_free(children); });
    const tag_t feature = dlg->feature ? OM_ask_object_tag(dlg->feature) : NULL_TAG;
    for (int i = 0; i < count; ++i)
        if (children[i] != feature) return true;
    return false;
}

void COS_insert_pt(COS_dlg_data_s* dlg) {
    GIT_pick_s pick{};
    if (dlg->selection == nullptr || GIT_ask_gesture_data(dlg->selection, &pick) != 0 || pick.view == NULL_TAG) return;
    const int n_curves = COS_list_length(dlg, COS_LIST_SPLINE);
    if (n_curves == 0) return;
    const bool from_pick = SEL_ask_gesture(dlg->selection) == GIT_GESTURE_POSITION;

    COS_list* entry = COS_list::create(COS_LIST_FEATURE_RP);
    bool kept = false;
    brevel::ScopeExit drop([&] {
        if (!kept) OM_delete_object(entry);
    });
    if (!COS_cursor_point(dlg, UIPOS_position_s{pick.screen[0], pick.screen[1], pick.view}, entry)) return;
    double probe[3];
    for (int k = 0; k < 3; ++k) probe[k] = entry->ask_position()[k];
    COS_transform_position(probe, false);

    int best = -1;
    double best_distance = HUGE_VAL, best_t = 0, best_foot[3] = {};
    for (int i = 0; i < n_curves; ++i) {
        double t = 0, foot[3];
        if (!closest_on_curve(COS_list_entry(dlg, COS_LIST_SPLINE, i)->ask_cos_tag(), probe, &t, foot)) continue;
        const double distance = std::hypot(foot[0] - probe[0], foot[1] - probe[1], foot[2] - probe[2]);
        if (distance < best_distance) best = i, best_distance = distance, best_t = t, best_foot[0] = foot[0],
                                      best_foot[1] = foot[1], best_foot[2] = foot[2];
    }
    if (best < 0) return;
    double uv[2] = {}, on_face[3];
    MODL_ask_face_parm(dlg->face, best_foot, uv, on_face);
    double position[3] = {best_foot[0], best_foot[1], best_foot[2]};
    COS_transform_position(position, true);
    entry->set_reals(COS_list::positionAttId, 3, position);
    entry->set_reals(COS_list::uvAttId, 2, uv);

    DSS_TEMP_erase_temp_display(0);
    const COS_list* curve_entry = COS_list_entry(dlg, COS_LIST_SPLINE, best);
    const bool possible =
        device_distance2(pick.view, probe, best_foot) <= kInsertReach2 && !curve_entry->ask_segment();
    if (possible) DSS_TEMP_display_markers(-1, kInsertMarkerKind, 0, kInsertMarkerSize, 1, position);
    COS_show_uv(dlg, uv);
    if (!from_pick || !possible) return;

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "insert_pt");
    brevel::ScopeExit delete_mark([&] { UNDO_QJ_delete_mark(mark, "insert_pt"); });
    try {
        kept = true;  // the lists own it from here
        insert_into_curve(dlg, entry, best, best_t);
    } catch (const Norvik::Error::Exception& e) {
        if (e.askCode() == BCURVE_ERR_COS_FAILED) {
            error("Cannot insert point into curve on surface");
            DSS_TEMP_erase_temp_display(0);
        }
        UNDO_QJ_undo_to_mark(mark, "insert_pt");
        kept = false;  // back out of the lists: it goes with the rest
        COS_update_disp_obj_position(dlg);
        if (e.askCode() != BCURVE_ERR_COS_FAILED) throw;
    }
}

namespace {

// Removes one feature point; an end of its curve frees the ends of other
// curves attached there, and a point shared with another curve's end leaves
// that curve's point unlocked.
void remove_feature_point(COS_dlg_data_s* dlg, int index, const COS_list* curve_entry) {
    COS_list* p = feature_point(dlg, index);
    const tag_t object = p->ask_smart_pt_tag();
    const tag_t curve = curve_entry->ask_cos_tag();
    if (object == curve_entry->ask_start_tag() || object == curve_entry->ask_end_tag()) {
        for (int i = 0; i < COS_list_length(dlg, COS_LIST_SPLINE); ++i) {
            const tag_t other = COS_list_entry(dlg, COS_LIST_SPLINE, i)->ask_cos_tag();
            if (other != curve) COS_release_attached_curves(dlg, curve, other, true);
        }
    }
    if (COS_pt_is_shared_end(dlg, object))
        for (int i = 0; i < COS_list_length(dlg, COS_LIST_FEATURE_RP); ++i) {
            COS_list* q = feature_point(dlg, i);
            if (q != p && q->ask_smart_pt_tag() == object && q->ask_cos_tag() != curve)
                q->set_logical(COS_list::lockedAttId, false);
        }
    COS_delete_point_display(p);
    COS_remove(dlg, COS_LIST_FEATURE_RP, index);
}

// Deletes the selected points of one curve (all of them when at most one
// would be left); answers how many went.
int delete_selected_points(COS_dlg_data_s* dlg, COS_list* curve_entry) {
    const tag_t curve = curve_entry->ask_cos_tag();
    int removed = 0;
    for (int i = COS_list_length(dlg, COS_LIST_FEATURE_RP) - 1; i >= 0; --i) {
        const COS_list* p = feature_point(dlg, i);
        if (p->ask_cos_tag() == curve && p->ask_selected()) remove_feature_point(dlg, i, curve_entry), ++removed;
    }
    int left = 0;
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_FEATURE_RP); ++i)
        if (feature_point(dlg, i)->ask_cos_tag() == curve) ++left;
    if (removed > 0 && left <= 1)
        for (int i = COS_list_length(dlg, COS_LIST_FEATURE_RP) - 1; i >= 0; --i)
            if (feature_point(dlg, i)->ask_cos_tag() == curve) remove_feature_point(dlg, i, curve_entry), ++removed;
    return removed;
}

// A curve dropped from the lists: out of the edit selection, and either
// logged for deletion (a creation run) or hidden unless others depend on it.
void drop_curve(COS_dlg_data_s* dlg, tag_t curve) {
    Norvik::OM::Set* edits = ask_edit_list();
    if (edits && OM_is_member_of_tag_set(edits, curve)) OM_remove_from_tag_set(edits, curve);
    set_edit_list_state(true);
    if (!dlg->editing) {
        UPDATE_log_entity_to_delete(curve);
        return;
    }
    if (COS_curve_has_dependents(dlg, curve)) return;
    SO_set_visibility_option(curve, 0);
    if (CONTEXT_ask_in_context()) gt316(curve);
    else ds0316(curve);
}

// The curve through its remaining point objects; an end keeps its condition
// only while its point object is the one it had.
void rebuild_from_points(COS_dlg_data_s* dlg, const COS_list* curve_entry) {
    const tag_t curve = curve_entry->ask_cos_tag();
    COS_curve_data d;
    if (int status = BCURVE_ask_cos_data_v18(curve, &d.data); status != 0)
        ERROR_raise(__FILE__, __LINE__, status, "%u is no curve on a surface", curve);
    std::vector<tag_t> points;
    for (int i = curve_entry->ask_start_pt(); i <= curve_entry->ask_end_pt(); ++i)
        points.push_back(feature_point(dlg, i)->ask_smart_pt_tag());
    BCURVE_COS_data_t data = *d.data;
    if (points.front() != d.data->points[0]) data.end_codes[0] = 0, data.end_curves[0] = NULL_TAG;
    if (points.back() != d.data->points[d.data->n_points - 1]) data.end_codes[1] = 0, data.end_curves[1] = NULL_TAG;
    data.points = points.data();
    data.n_points = static_cast<int>(points.size());
    rebuild_curve(curve, &data);
}

void delete_last_placed(COS_dlg_data_s* dlg) {
    const int n = COS_list_length(dlg, COS_LIST_REGION_PT);
    if (n == 0) return;
    const COS_list* last = COS_list_entry(dlg, COS_LIST_REGION_PT, n - 1);
    if (last->ask_region_pt_type() != COS_PT_EXISTING && last->ask_smart_pt_tag() != NULL_TAG)
        UPDATE_log_entity_to_delete(last->ask_smart_pt_tag());
    COS_highlight_marker(const_cast<COS_list*>(last), false);
    COS_delete_point_display(last);
    COS_remove(dlg, COS_LIST_REGION_PT, n - 1);
    if (dlg->points_placed > 0) --dlg->points_placed;
    COS_highlight_marker(COS_list_entry(dlg, COS_LIST_REGION_PT, n - 2), true);
}

void delete_selected(COS_dlg_data_s* dlg) {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "COS delete");
    brevel::ScopeExit delete_mark([&] { UNDO_QJ_delete_mark(mark, "COS delete"); });
    if (COS_list_length(dlg, COS_LIST_SPLINE) > 0) COS_display_handles(dlg, false);
    bool failed = false;
    try {
        for (int i = 0; i < COS_list_length(dlg, COS_LIST_SPLINE); ++i) {
            COS_list* curve_entry = COS_list_entry(dlg, COS_LIST_SPLINE, i);
            const tag_t curve = curve_entry->ask_cos_tag();
            const int removed = delete_selected_points(dlg, curve_entry);
            int count = COS_list_length(dlg, COS_LIST_SPLINE);
            logical dropped = false;
            COS_update_curve_ends(dlg, curve_entry, &count, &i, &dropped);
            if (dropped) drop_curve(dlg, curve);
            else if (removed > 0) rebuild_from_points(dlg, COS_list_entry(dlg, COS_LIST_SPLINE, i));
        }
    } catch (const Norvik::Error::Exception& e) {
        if (e.askCode() != BCURVE_ERR_COS_FAILED) {
            UNDO_QJ_undo_to_mark(mark, "COS delete");
            COS_update_disp_obj_position(dlg);
            throw;
        }
        error("Cannot delete point from curve on surface");
        DSS_TEMP_erase_temp_display(0);
        failed = true;
    }
    COS_deselect_unlock_handles(dlg);
    COS_display_handles(dlg, true);
    if (failed) {
        UNDO_QJ_undo_to_mark(mark, "COS delete");
        COS_update_disp_obj_position(dlg);
    }
    if (dlg->editing && COS_list_length(dlg, COS_LIST_SPLINE) == 0)
        information("Deleting all curves deletes feature during update");
}

}  // namespace

int COS_delete(COS_dlg_data_s* dlg) {
    if (dlg->mode == COS_MODE_CREATE_CURVE) delete_last_placed(dlg);
    else if (dlg->mode == COS_MODE_EDIT_POINTS) delete_selected(dlg);
    COS_refresh_curve_displays(dlg, false);
    return 0;
}
