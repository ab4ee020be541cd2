// Curve on surface, Edit Points: every defining point shows a handle; the
// user selects points or whole curves and drags a handle across the face,
// moving every selected and locked point by the same (U,V) increment, with
// the curves through them re-fitted as the drag runs. A free end dragged
// onto another curve's end (or its own start) snaps and attaches there.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "curves/cos_ui.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxundo/undo.h"

using Norvik::COS_list;

namespace {

// The drag under way: one at a time, library-wide.
struct SnapTarget {
    // While this holds, COS_snap_event ignores a repeated event for the same curve and end.
    bool set = false;
    tag_t curve = NULL_TAG;
    tag_t handle = NULL_TAG;
    tag_t point = NULL_TAG;
    bool at_end = false;  // the target is its curve's end (else its start)
    double uv[2] = {};
    double position[3] = {};
};

// Lives from COS_drag_start to COS_drag_stop. Both reset the whole struct through clear_drag, so a
// new field needs a default that means "not in use".
struct DragState {
    bool axis_lock = false;
    bool micro = false;
    bool base_set = false;
    double base_uv[2] = {};
    bool starts_set = false;
    // Start positions under axis lock, indexed like the feature point list.
    std::vector<double> start_u, start_v;
    // Set when a motion was refused because a point would leave the face; blocked_uv is where that
    // point still stands.
    bool blocked = false;
    double blocked_uv[2] = {};
    bool end_drag = false;
    tag_t dragged_point = NULL_TAG;
    tag_t dragged_curve = NULL_TAG;
    int point_index = -1;
    int curve_index = -1;
    // Index of the dragged end among its own curve's points, whereas point_index counts in the
    // list of all feature points.
    int end_offset = -1;
    bool snapped = false;
    bool commit_pending = false;  // a new target waits for the next motion
    SnapTarget target;
};

DragState& drag() {
    static DragState state;
    return state;
}

constexpr int kModifierMicro = 1;
constexpr int kModifierAxisLock = 2;

COS_list* feature_point(COS_dlg_data_s* dlg, int index) { return COS_list_entry(dlg, COS_LIST_FEATURE_RP, index); }
int feature_point_count(COS_dlg_data_s* dlg) { return COS_list_length(dlg, COS_LIST_FEATURE_RP); }

// A search without a match yields an index past the last entry, which becomes -1 here.
int curve_index_of(COS_dlg_data_s* dlg, tag_t curve) {
    const int i = COS_search_undo_data(dlg, COS_LIST_SPLINE, COS_ATTR_COS_TAG, curve, nullptr);
    return i < COS_list_length(dlg, COS_LIST_SPLINE) ? i : -1;
}

// A curve's slot in changed_curves is its index in the spline list. A curve without a slot, or a
// call while there is no array, is ignored.
void mark_changed(COS_dlg_data_s* dlg, tag_t curve) {
    const int i = curve_index_of(dlg, curve);
    if (i >= 0 && i < dlg->n_changed_curves && dlg->changed_curves) dlg->changed_curves[i] = curve;
}

// The NULL_TAG tests matter: without them, points that have no handle would match an empty
// drag_handle and move along.
bool is_moving(COS_dlg_data_s* dlg, const COS_list* p) {
    const DragState& d = drag();
    return p->ask_selected() || p->ask_locked() || (p->ask_handle_tag() != NULL_TAG && p->ask_handle_tag() == dlg->drag_handle) ||
           (d.dragged_point != NULL_TAG && p->ask_smart_pt_tag() == d.dragged_point);
}

void clear_drag() {
    drag() = DragState{};
}


// The feature point at the target's curve end.
COS_list* target_feature_point(COS_dlg_data_s* dlg) {
    COS_list* p = nullptr;
    COS_search_undo_data(dlg, COS_LIST_FEATURE_RP, COS_ATTR_HANDLE_TAG, drag().target.handle, &p);
    return p;
}

// The cursor moves away from a snapped end: the end is freed again.
void undo_snap(COS_dlg_data_s* dlg, const double uv[2]) {
    DragState& d = drag();
    COS_list* curve_entry = COS_list_entry(dlg, COS_LIST_SPLINE, d.curve_index);
    int periodic = 0, codes[2];
    tag_t curves[2];
    COS_ask_curve_ends(d.dragged_curve, &periodic, codes, curves);
    // In an end drag the curve is periodic only because commit_snap closed it. That step set the
    // flag and left the points apart, so clearing the flag is enough.
    if (periodic) {
        COS_set_curve_constraints(d.dragged_curve, 0, NULL_TAG, -1, codes, curves, -1, false);
    } else if (curve_entry != nullptr) {
        COS_list* p = feature_point(dlg, d.point_index);
        // While snapped, the end shares the target's point object. It needs one of its own, or
        // is_moving would match the target's points too and pull the other curve along.
        const tag_t fresh = COS_new_point_on_face(dlg, uv);
        p->set_tag(COS_list::smart_pt_tagAttId, fresh);
        p->set_reals(COS_list::uvAttId, 2, uv);
        double position[3];
        ES_ask_coordinates_of_point(fresh, position);
        COS_transform_position(position, true);
        p->set_reals(COS_list::positionAttId, 3, position);
        COS_move_point_display(p);
        // commit_snap locks the target when the dragged point is selected. Unless the lock is
        // lifted, the target would follow the freed end.
        if (COS_list* t = target_feature_point(dlg); t && t->ask_locked()) {
            for (int i = 0; i < feature_point_count(dlg); ++i)
                if (feature_point(dlg, i)->ask_smart_pt_tag() == d.target.point)
                    feature_point(dlg, i)->set_logical(COS_list::lockedAttId, false);
        }
        // Must follow the new tag, because it copies the start and end tags from the feature
        // points into the curve's entry.
        COS_update_curve_ends(dlg, curve_entry, nullptr, nullptr, nullptr);
        const int which = d.end_offset == 0 ? 0 : 1;
        codes[which] = 0;
        curves[which] = NULL_TAG;
        // The -1 keeps the periodic flag, and only the dragged end's condition is cleared.
        // Evaluation is left to COS_edit_animate.
        COS_set_curve_constraints(d.dragged_curve, -1, fresh, d.end_offset, codes, curves, which, false);
        d.dragged_point = fresh;
    }
    d.snapped = false;
    // Forgetting the target lets the same end be snapped to again.
    d.target = SnapTarget{};
}

// The dragged end takes the snap target (after the points moved onto it).
void commit_snap(COS_dlg_data_s* dlg) {
    DragState& d = drag();
    const COS_settings_s& s = *dlg->settings;
    const bool smooth = s.smooth == 1, closed = s.closed_curve != 0;
    COS_list* curve_entry = COS_list_entry(dlg, COS_LIST_SPLINE, d.curve_index);
    int periodic = 0, codes[2];
    tag_t curves[2];
    COS_ask_curve_ends(d.dragged_curve, &periodic, codes, curves);
    const int which = d.end_offset == 0 ? 0 : 1;
    // A smooth closed curve is joined by its periodic flag alone, and both ends keep their own
    // point objects. In the other cases the end takes over the target's object.
    if (smooth && closed) {
        COS_set_curve_constraints(d.dragged_curve, 1, NULL_TAG, -1, codes, curves, -1, false);
    } else {
        COS_list* p = feature_point(dlg, d.point_index);
        p->set_tag(COS_list::smart_pt_tagAttId, d.target.point);
        p->set_reals(COS_list::uvAttId, 2, d.target.uv);
        p->set_reals(COS_list::positionAttId, 3, d.target.position);
        COS_move_point_display(p);
        // Same rule as in COS_select_point: a point that shares its object with a selected one is
        // locked, so that both move together.
        if (p->ask_selected())
            if (COS_list* t = target_feature_point(dlg)) t->set_logical(COS_list::lockedAttId, true);
        if (curve_entry) COS_update_curve_ends(dlg, curve_entry, nullptr, nullptr, nullptr);
        // Example: a curve's end dragged onto another curve's start stores BCURVE_COS_END_AT_START
        // in codes[1] and that curve in curves[1]. Without smooth, the curves share the point but
        // get no end condition.
        if (smooth) {
            codes[which] = d.target.at_end ? BCURVE_COS_END_AT_END : BCURVE_COS_END_AT_START;
            curves[which] = d.target.curve;
        }
        COS_set_curve_constraints(d.dragged_curve, -1, d.target.point, d.end_offset, codes, curves,
                                  smooth ? which : -1, false);
        d.dragged_point = d.target.point;
    }
    d.snapped = true;
}

}  // namespace

// COS_edit_animate passes true for changed_only, COS_drag_stop false. Mode 2 therefore refreshes
// during the drag, other nonzero modes only when it stops; mode 0 or a failed query refreshes
// nothing.
void COS_refresh_curve_displays(COS_dlg_data_s* dlg, logical changed_only) {
    int mode = 0;
    if (!dlg->editing || dlg->curve_displays == nullptr || CURVE_UI_ask_DynamicUpdate(&mode) != 0 || mode == 0) return;
    if (changed_only && mode != 2) return;
    CURVE_UI_update_objs(dlg->n_curve_displays, nullptr, dlg->curve_displays, mode == 2);
}

void COS_display_handles(COS_dlg_data_s* dlg, logical show) {
    for (int i = 0; i < feature_point_count(dlg); ++i) COS_show_display_object(feature_point(dlg, i)->ask_handle_tag(), show);
}

void COS_display_point_objs(COS_dlg_data_s* dlg, logical show) {
    for (int i = 0; i < feature_point_count(dlg); ++i)
        COS_show_display_object(feature_point(dlg, i)->ask_disp_point_tag(), show);
}

void COS_dlg_visible_objects(COS_dlg_data_s* dlg, logical show) {
    // append_curve_entries adds two entries per curve, start then end, so an odd index is an end.
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_VISIBLE); ++i) {
        const COS_list* end = COS_list_entry(dlg, COS_LIST_VISIBLE, i);
        bool shown = show;
        if (i % 2 == 1) {
            // The end of a periodic curve is its start: one marker is enough.
            COS_list* curve = nullptr;
            COS_search_undo_data(dlg, COS_LIST_SPLINE, COS_ATTR_END_TAG, end->ask_object(), &curve);
            if (curve && curve->ask_periodicity()) shown = false;
        }
        COS_show_display_object(end->ask_disp_point_tag(), shown);
    }
}

// Clears the flags that is_moving reads, so that an earlier selection takes no part in a later
// drag.
void COS_deselect_unlock_handles(COS_dlg_data_s* dlg) {
    for (int i = 0; i < feature_point_count(dlg); ++i) {
        COS_list* p = feature_point(dlg, i);
        if (p->ask_handle_tag() && DSS_HILT_is_highlighted(p->ask_handle_tag()))
            DSS_HILT_unhighlight_object(p->ask_handle_tag());
        p->set_logical(COS_list::selectedAttId, false);
        p->set_logical(COS_list::lockedAttId, false);
    }
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_SPLINE); ++i) {
        const tag_t curve = COS_list_entry(dlg, COS_LIST_SPLINE, i)->ask_cos_tag();
        if (DSS_HILT_is_highlighted(curve)) DSS_HILT_unhighlight_object(curve);
    }
}

// Example: two curves meeting in one point have a feature entry each for it. Picking one handle
// selects its entry and locks the other. With a null screen, the stored screen positions stay as
// they are.
void COS_select_point(COS_dlg_data_s* dlg, tag_t handle, const double screen[3], logical select) {
    COS_list* picked = nullptr;
    COS_search_undo_data(dlg, COS_LIST_FEATURE_RP, COS_ATTR_HANDLE_TAG, handle, &picked);
    if (picked == nullptr) return;
    picked->set_logical(COS_list::selectedAttId, select != 0);
    if (screen) picked->set_reals(COS_list::scrn_posAttId, 3, screen);
    // Where curves meet, the points of the other curves move with it.
    const tag_t object = picked->ask_smart_pt_tag();
    for (int i = 0; i < feature_point_count(dlg); ++i) {
        COS_list* p = feature_point(dlg, i);
        if (p == picked || p->ask_smart_pt_tag() != object) continue;
        p->set_logical(COS_list::lockedAttId, select != 0);
        if (screen) p->set_reals(COS_list::scrn_posAttId, 3, screen);
    }
}

// The curve's own points become selected and locked. Points of other curves are only locked, and
// only where they share this curve's start or end object; a shared inner point is not followed.
void COS_select_curve(COS_dlg_data_s* dlg, tag_t curve, logical select) {
    COS_list* entry = nullptr;
    COS_search_undo_data(dlg, COS_LIST_SPLINE, COS_ATTR_COS_TAG, curve, &entry);
    if (entry == nullptr) return;
    const tag_t start = entry->ask_start_tag(), end = entry->ask_end_tag();
    for (int i = 0; i < feature_point_count(dlg); ++i) {
        COS_list* p = feature_point(dlg, i);
        if (p->ask_cos_tag() == curve) {
            const tag_t handle = p->ask_handle_tag();
            if (select) DSS_HILT_highlight_object(handle);
            else if (DSS_HILT_is_highlighted(handle)) DSS_HILT_unhighlight_object(handle);
            p->set_logical(COS_list::selectedAttId, select != 0);
            p->set_logical(COS_list::lockedAttId, select != 0);
        } else if (p->ask_smart_pt_tag() == start || p->ask_smart_pt_tag() == end) {
            p->set_logical(COS_list::lockedAttId, select != 0);
        }
    }
}

// A curve under way with at least two points is finished, otherwise its points and preview are
// dropped. This comes before the handles are shown, so that the points of a new curve get theirs
// too.
void COS_add_to_edit(COS_dlg_data_s* dlg) {
    DSS_TEMP_erase_temp_display(0);
    if (dlg->mode == COS_MODE_CREATE_CURVE && dlg->points_placed >= 2) {
        COS__create(dlg, true);
    } else {
        COS_discard_region_points(dlg);
        COS_delete_preview(dlg);
    }
    COS_display_handles(dlg, true);
    COS_display_point_objs(dlg, false);
    COS_dlg_visible_objects(dlg, false);
    dlg->mode = COS_MODE_EDIT_POINTS;
}

void COS_discard_region_points(COS_dlg_data_s* dlg) {
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_REGION_PT); ++i) {
        const COS_list* p = COS_list_entry(dlg, COS_LIST_REGION_PT, i);
        // A point that became a feature point keeps its display objects there.
        if (COS_search_undo_data(dlg, COS_LIST_FEATURE_RP, COS_ATTR_HANDLE_TAG, p->ask_handle_tag(), nullptr) <
            feature_point_count(dlg))
            continue;
        COS_delete_point_display(p);
    }
    // Closed only after the loop, which reads the display tags from the entries.
    COS_close_list(dlg->lists, Norvik::COS_undo_data::region_ptAttId);
    dlg->points_placed = 0;
}

void COS_edit_to_add(COS_dlg_data_s* dlg) {
    COS_deselect_unlock_handles(dlg);
    COS_display_handles(dlg, false);
    COS_dlg_visible_objects(dlg, true);
    dlg->mode = COS_MODE_CREATE_CURVE;
}

// Prepares a stay in Edit Points; COS_end_drag is the counterpart. Curves appended later have no
// slot in the array until this runs again.
void COS_init_drag(COS_dlg_data_s* dlg) {
    const int n = COS_list_length(dlg, COS_LIST_SPLINE);
    // At least one slot is requested, so that a null result means lack of memory even with no
    // curves. The undo mark is set after the check, so a failed allocation leaves none behind.
    auto* changed = static_cast<tag_t*>(SM_alloc(std::max(n, 1) * sizeof(tag_t)));
    if (changed == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "no memory for the changed curves");
    std::fill_n(changed, std::max(n, 1), NULL_TAG);
    dlg->edit_pts_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "edit_pts");
    dlg->changed_curves = changed;
    dlg->n_changed_curves = n;
}

void COS_end_drag(COS_dlg_data_s* dlg) {
    SM_free(dlg->changed_curves);
    dlg->changed_curves = nullptr;
    dlg->n_changed_curves = 0;
    // A creation run's Cancel drops what this stay in Edit Points changed.
    if (dlg->settings->drag_cancel && dlg->edit_pts_mark) {
        UNDO_QJ_undo_to_mark(dlg->edit_pts_mark, "edit_pts");
        // Cleared so that the next stay is not rolled back as well.
        dlg->settings->drag_cancel = 0;
        COS_dlg_visible_objects(dlg, false);
    }
    if (dlg->edit_pts_mark) UNDO_QJ_delete_mark(dlg->edit_pts_mark, "edit_pts");
    dlg->edit_pts_mark = 0;
}

// With apply false, COS_release_attached_curves only answers whether the other curve hangs on this
// one. Only direct attachments count: if C is attached to B and B to A, a handle on A marks A and
// B.
void COS_ask_curves_to_animate(COS_dlg_data_s* dlg, tag_t handle) {
    COS_list* p = nullptr;
    COS_search_undo_data(dlg, COS_LIST_FEATURE_RP, COS_ATTR_HANDLE_TAG, handle, &p);
    if (p == nullptr) return;
    const tag_t curve = p->ask_cos_tag();
    mark_changed(dlg, curve);
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_SPLINE); ++i) {
        const tag_t other = COS_list_entry(dlg, COS_LIST_SPLINE, i)->ask_cos_tag();
        if (COS_release_attached_curves(dlg, curve, other, false)) mark_changed(dlg, other);
    }
}

// The marks are not cleared here, so a curve marked once is evaluated again on later calls.
void COS_edit_animate(COS_dlg_data_s* dlg) {
    for (int i = 0; i < dlg->n_changed_curves; ++i)
        if (dlg->changed_curves[i] != NULL_TAG) COS_evaluate_curve(dlg->changed_curves[i]);
    COS_refresh_curve_displays(dlg, true);
}

void COS_set_drag_pt(COS_dlg_data_s* dlg, const double uv[2], int index) {
    COS_list* p = feature_point(dlg, index);
    if (p == nullptr) return;
    // COS_move_pt_to_face gets only the entry, so the new (U,V) has to be in it first.
    p->set_reals(COS_list::uvAttId, 2, uv);
    COS_move_pt_to_face(dlg, p);
}

// Moves nothing yet: it finds the grabbed point, decides whether it is a free end that may snap,
// and marks the curves to re-fit.
void COS_drag_start(COS_dlg_data_s* dlg, tag_t handle, int modifier) {
    if (dlg->mode != COS_MODE_EDIT_POINTS) return;
    clear_drag();
    DragState& d = drag();
    d.axis_lock = modifier == kModifierAxisLock;
    d.micro = modifier == kModifierMicro;
    dlg->drag_handle = handle;
    COS_list* p = nullptr;
    d.point_index = COS_search_undo_data(dlg, COS_LIST_FEATURE_RP, COS_ATTR_HANDLE_TAG, handle, &p);
    if (p == nullptr) {
        d.point_index = -1;
        return;
    }
    d.dragged_point = p->ask_smart_pt_tag();
    COS_list* curve = nullptr;
    const int curve_index = COS_search_undo_data(dlg, COS_LIST_SPLINE, COS_ATTR_COS_TAG, p->ask_cos_tag(), &curve);
    const bool listed_end = COS_search_undo_data(dlg, COS_LIST_VISIBLE, COS_ATTR_OBJECT, d.dragged_point, nullptr) <
                            COS_list_length(dlg, COS_LIST_VISIBLE);
    // A free end is the start or end of an open curve and is used by no other end. A curve closed
    // through a shared point lists that object twice, so COS_pt_is_shared_end turns it away.
    if (curve && listed_end && !COS_pt_is_shared_end(dlg, d.dragged_point) && !curve->ask_periodicity() &&
        (curve->ask_start_tag() == d.dragged_point || curve->ask_end_tag() == d.dragged_point)) {
        d.end_drag = true;
        // Example: a curve whose points are entries 4 to 7 of the feature list gives 3 for its
        // end, the last of its four points.
        d.end_offset = curve->ask_start_tag() == d.dragged_point ? 0 : curve->ask_end_pt() - curve->ask_start_pt();
    }
    if (curve) {
        d.dragged_curve = curve->ask_cos_tag();
        d.curve_index = curve_index;
    }
    // Has to come last, because is_moving reads the drag_handle and dragged_point set above.
    for (int i = 0; i < feature_point_count(dlg); ++i) {
        const COS_list* q = feature_point(dlg, i);
        if (is_moving(dlg, q)) COS_ask_curves_to_animate(dlg, q->ask_handle_tag());
    }
}

// Turns a cursor position into one (U,V) increment and applies it to all moving points or to none.
// When COS_snap_event calls it with commit_pending set, the stored target replaces the cursor,
// which is then not read.
void COS_drag_motion(COS_dlg_data_s* dlg, const UIPOS_position_s& cursor) {
    DragState& d = drag();
    if (dlg->mode != COS_MODE_EDIT_POINTS) return;
    COS_list* dragged = feature_point(dlg, d.point_index);
    if (dragged == nullptr) return;

    const bool committing = d.commit_pending;
    double target[2];
    bool on_face = true;
    if (committing) {
        target[0] = d.target.uv[0], target[1] = d.target.uv[1];
    } else {
        UIPOS_position_s where = cursor;
        double view_point[3], matrix[9];
        COS_rp_data_s found;
        on_face = COS_get_view_pos(&where, view_point, matrix) == 0;
        if (on_face) {
            const double direction[3] = {matrix[6], matrix[7], matrix[8]};
            on_face = COS_find_rp(dlg, view_point, direction, &found);
        }
        if (on_face) {
            target[0] = found.uv[0], target[1] = found.uv[1];
            dlg->last_uv[0] = target[0], dlg->last_uv[1] = target[1];
        }
        // The end is freed before the increment is taken. Where undo_snap has given it a new point
        // at the cursor, the increment of a plain drag comes out as zero.
        if (d.snapped) {
            if (on_face) undo_snap(dlg, target);
            else d.snapped = false;
            dragged = feature_point(dlg, d.point_index);
        }
        if (!on_face || dragged == nullptr) return;
    }

    const int n = feature_point_count(dlg);
    // A snap lands exactly on its target, whatever the drag's modifiers.
    const bool axis = d.axis_lock && !committing;
    // Taken once, on the first motion under axis lock; later increments are measured from here and
    // not from the last position.
    if (axis && !d.base_set) {
        d.base_uv[0] = dragged->ask_uv()[0], d.base_uv[1] = dragged->ask_uv()[1];
        d.start_u.resize(n);
        d.start_v.resize(n);
        for (int i = 0; i < n; ++i) d.start_u[i] = feature_point(dlg, i)->ask_uv()[0], d.start_v[i] = feature_point(dlg, i)->ask_uv()[1];
        d.base_set = d.starts_set = true;
    }
    double inc[2];
    if (axis) {
        inc[0] = target[0] - d.base_uv[0], inc[1] = target[1] - d.base_uv[1];
        // Example: (0.30, 0.10) becomes (0.30, 0). If the cursor goes on to (0.05, 0.20), the
        // result is (0, 0.20), and the points return to their old U because they are computed from
        // their starts. On a tie U wins.
        if (std::fabs(inc[0]) >= std::fabs(inc[1])) inc[1] = 0;
        else inc[0] = 0;
    } else {
        inc[0] = target[0] - dragged->ask_uv()[0], inc[1] = target[1] - dragged->ask_uv()[1];
    }
    // Example: with a micro_step of 0.1 and the cursor 0.5 ahead in U, a drag without axis lock
    // moves 0.05. The next motion measures from the new place, so the same cursor adds 0.045.
    if (!committing && (d.micro || dlg->settings->lock)) inc[0] *= dlg->micro_step, inc[1] *= dlg->micro_step;

    // The point that stopped the last motion is tried first; while it would still leave the face,
    // the others need no test.
    if (d.blocked) {
        const double tried[2] = {d.blocked_uv[0] + inc[0], d.blocked_uv[1] + inc[1]};
        if (!COS_is_pt_on_face(dlg, tried)) return;
        d.blocked = false;
    }

    // Targets are collected first and stored after the loop. Moving points inside it would leave
    // the earlier ones shifted when a later one fails the face test.
    std::vector<std::pair<int, std::array<double, 2>>> moves;
    for (int i = 0; i < n; ++i) {
        const COS_list* p = feature_point(dlg, i);
        if (!is_moving(dlg, p)) continue;
        const bool from_start = axis && i < static_cast<int>(d.start_u.size());
        const double from[2] = {from_start ? d.start_u[i] : p->ask_uv()[0], from_start ? d.start_v[i] : p->ask_uv()[1]};
        const std::array<double, 2> to{from[0] + inc[0], from[1] + inc[1]};
        if (!COS_is_pt_on_face(dlg, to.data())) {
            // Nothing moves while any point would leave the face.
            d.blocked = true;
            d.blocked_uv[0] = p->ask_uv()[0], d.blocked_uv[1] = p->ask_uv()[1];
            return;
        }
        moves.emplace_back(i, to);
    }
    for (const auto& [i, to] : moves) COS_set_drag_pt(dlg, to.data(), i);

    if (committing) {
        d.commit_pending = false;
        // Has to follow the moves: run before the loop above, it would make the target's own
        // points match dragged_point and move as well.
        commit_snap(dlg);
    }
    // commit_snap and undo_snap edit the curve without evaluating it, so it has to be marked for
    // COS_edit_animate.
    if (d.end_drag) mark_changed(dlg, d.dragged_curve);
    COS_edit_animate(dlg);
}

// A snap_type of 1 stands for the curve's start and 2 for its end; other types are refused.
logical COS_snap_candidate(COS_dlg_data_s* dlg, tag_t curve, int snap_type) {
    const DragState& d = drag();
    if (!d.end_drag || (snap_type != 1 && snap_type != 2)) return false;
    COS_list* entry = nullptr;
    COS_search_undo_data(dlg, COS_LIST_SPLINE, COS_ATTR_COS_TAG, curve, &entry);
    if (entry == nullptr) return false;
    const tag_t end_point = snap_type == 1 ? entry->ask_start_tag() : entry->ask_end_tag();
    // Skipped while snapped: the end then shares the target's point or its curve has become
    // periodic, so the current target would be refused.
    if (!d.snapped && (entry->ask_periodicity() || end_point == d.dragged_point || COS_pt_is_shared_end(dlg, end_point)))
        return false;
    const bool closed = dlg->settings->closed_curve != 0;
    // With closed_curve set, an end may snap only to its own curve, otherwise only to other
    // curves.
    if (closed != (curve == d.dragged_curve)) return false;
    int periodic = 0, codes[2];
    tag_t curves[2];
    COS_ask_curve_ends(curve, &periodic, codes, curves);
    // A curve already attached to the dragged one is refused, or the two could hold end conditions
    // that name each other.
    for (int k = 0; k < 2; ++k)
        if (codes[k] != 0 && curves[k] == d.dragged_curve) return false;
    return true;
}

void COS_snap_event(COS_dlg_data_s* dlg, tag_t curve, int snap_type) {
    DragState& d = drag();
    COS_list* entry = nullptr;
    COS_search_undo_data(dlg, COS_LIST_SPLINE, COS_ATTR_COS_TAG, curve, &entry);
    if (entry == nullptr) return;
    const bool at_end = snap_type == 2;
    const tag_t point = at_end ? entry->ask_end_tag() : entry->ask_start_tag();
    if (d.target.set && d.target.curve == curve && d.target.at_end == at_end) return;  // the target already
    const COS_list* p = feature_point(dlg, at_end ? entry->ask_end_pt() : entry->ask_start_pt());
    if (p == nullptr) return;
    // Written only after both lookups have succeeded, so an event for an unknown curve leaves the
    // current target alone.
    d.target.set = true;
    d.target.curve = curve;
    d.target.point = point;
    d.target.handle = p->ask_handle_tag();
    d.target.at_end = at_end;
    std::copy_n(p->ask_uv(), 2, d.target.uv);
    std::copy_n(p->ask_position(), 3, d.target.position);
    d.commit_pending = true;
    COS_drag_motion(dlg, UIPOS_position_s{});
}

// The full refresh at the end also serves the modes that do not follow the drag. The marks of
// changed curves are kept until COS_end_drag frees them.
void COS_drag_stop(COS_dlg_data_s* dlg) {
    COS_edit_animate(dlg);
    clear_drag();
    dlg->drag_handle = NULL_TAG;
    COS_refresh_curve_displays(dlg, false);
}
