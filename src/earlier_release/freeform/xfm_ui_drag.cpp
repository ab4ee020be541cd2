// R-Odid drags: a drag on a pole, row or arrow handle fills the transform
// descriptor step by step (a distance, a scale ratio or a signed angle in
// degrees, with the frame of the movement type) and hands it to the edit
// objects in the host's order; every drag is one undo step of the dialog.
#include <cmath>

#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/git_device.h"
#include "hxdialog/gt.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/classic_curve.h"
#include "hxmath/vec3.h"
#include "hxmath/wcs.h"
#include "hxmodel/xfm_hooks.h"
#include "hxpartdoc/part.h"
#include "hxsteps/curve_ui.h"
#include "hxundo/undo.h"

namespace {

// acos yields radians while the descriptor carries rotations in degrees, so the angle difference
// is multiplied by this, 180 divided by pi.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kUnitTolerance = 0.00001;
// Closest distance, in model units, between press and pivot at which a scale ratio is still
// computed from them.
constexpr double kPivotTolerance = 0.001;

// What the engine keeps from one drag event to the next.
struct DragState {
    bool active = false;     // a drag begun and not yet ended
    GIT_pick_s press{};      // the press of the drag
    int step = 0;            // drag steps since the press
    double rotation = 0;     // accumulated rotation of a rotate drag
};
// One state serves the whole process, so only one drag can be under way at a time. xfm_begin_drag
// resets it, and the continue and end calls do nothing while active is false.
DragState& drag() {
    static DragState state;
    return state;
}

bool is_scale(int mode) { return mode >= 2 && mode <= 4; }
// Mode 9 is left out on purpose of the callers: begin_on_polyline accepts it as a keep-continuity
// mode, but it starts no slope drag and its steps are computed like an ordinary movement.
bool is_kc_handle(int mode) { return mode >= 10 && mode <= 12; }

GIT_pick_s current_pick(XFM_DATA_s* data) {
    GIT_pick_s pick{};
    GIT_ask_gesture_data(data->selection, &pick);
    return pick;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double distance(const double a[3], const double b[3]) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(dot(d, d));
}

// A model point on the view plane, brought into the plane through `anchor`
// parallel to the screen, with snapping.
void snapped(tag_t view, const double model[3], const double anchor[3], double out[3]) {
    double m3[9];
    DSS_VIEW_ask_3x3(view, m3);
    UIPOS_position_s pos{};
    UIPOS_from_model(view, model, &pos);
    // A nonzero return means no point was found in the plane, and the model point is then passed
    // on unchanged, so out is filled either way.
    if (UIPOS_in_plane_with_snap(&pos, anchor, m3, out) != 0)
        for (int i = 0; i < 3; ++i) out[i] = model[i];
}

// The signed angle of `p` round the centre in the view, or false when it
// cannot be computed.
bool view_angle(const double m3[9], const double center[3], const double p[3], double* angle) {
    double v[3] = {p[0] - center[0], p[1] - center[1], p[2] - center[2]};
    // The third row of the view matrix is the direction normal to the screen. Taking that
    // component out leaves the part of the vector that is visible as rotation, whatever the depth
    // of the point.
    const double along = dot(v, m3 + 6);
    for (int i = 0; i < 3; ++i) v[i] -= along * m3[6 + i];
    double unit[3], length = 0;
    // A point that falls on the centre in the view has no angle. The caller's angle is left
    // untouched then, as it is on the other failure return.
    if (VEC3_unitize(v, kUnitTolerance, unit, &length) != 0) return false;
    const double c = dot(unit, m3);
    if (c < -1.0 || c > 1.0) return false;
    *angle = std::acos(c);
    // acos alone gives 0 to 180 degrees and cannot tell up from down. The sign comes from the
    // second view row: a point straight below the centre has c = 0, so 90 degrees, and becomes
    // -90.
    if (dot(unit, m3 + 3) < 0) *angle = -*angle;
    return true;
}

// Splits a displacement into a unit direction and a length. For D = (3, 0, 4) the direction is
// (0.6, 0, 0.8) and the value 5. A displacement too short to unitize gives the value 0, so no
// distance is claimed for it.
void unit_direction(TRASNF_DESCRIPTOR_s& d, const double D[3]) {
    double length = 0;
    if (VEC3_unitize(D, kUnitTolerance, d.direction, &length) != 0) length = 0;
    d.value = length;
}

// Moves one object by the descriptor as the switches say.
void move_one(XFM_DATA_s* data, XFM_s* o, const XFM_methods_s& m) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    int status = 0;
    // Falloff is tested first, so with both switches on the object moves by falloff and the
    // proportional calls are not made.
    if (data->settings->falloff) {
        m.move_falloff(o, &d, data->settings->falloff_value, data->settings->micro, &status);
    } else if (data->settings->prop_move) {
        // The proportional move takes two calls in this order: the preparation gets the same
        // descriptor before the move is made with it.
        m.prepare_proportional(o, &d, 0, &status);
        m.move_proportional(o, &d, data->prop_data, &status);
    } else {
        m.move(o, &d, 0, &status);
    }
}

int dynamic_update_setting() {
    int mode = 0;
    CURVE_UI_ask_DynamicUpdate(&mode);
    return mode;
}

// Setting 2 updates while the drag runs, setting 1 only on the gesture that ends it, and other
// settings not at all. During a redo there is no drag gesture to go by, so either of the two
// settings is enough.
bool update_due(XFM_DATA_s* data, int gesture) {
    const int setting = dynamic_update_setting();
    if (data->redo_in_progress) return setting == 1 || setting == 2;
    if (setting == 2) return gesture == GIT_GESTURE_DRAG || gesture == GIT_GESTURE_SNAP_DRAG;
    if (setting == 1) return gesture == GIT_GESTURE_END_DRAG || gesture == GIT_GESTURE_SNAP_END_DRAG;
    return false;
}

// After a drag step: which objects changed, and the dependent features
// brought along on even steps.
void finish_step(XFM_DATA_s* data) {
    const bool any = mark_changed_objects(data, true);
    // The step count starts at 0, so steps 0, 2, 4 and so on may update and the odd ones skip the
    // cost. The marks must be gathered first, since an update is made only when some object
    // changed.
    if (any && drag().step % 2 == 0 && update_due(data, SEL_ask_gesture(data->selection))) XFM_dynamic_update(data);
    // The marks are cleared after the update and before the next step, so that each step reports
    // only its own changes.
    for (int i = 0; i < data->n_objects; ++i) data->changed[i] = 0;
    ++drag().step;
    DISP_OBJ_make_display_current();
}

// Why a drag cannot start on this handle of this session, or null.
const char* refusal(XFM_DATA_s* data, tag_t handle) {
    // Without the run's own mark a drag's step could be taken back by nothing.
    if (data->session_mark == 0) return "the run has no undo mark";
    if (xfm::active_count(data) == 0) return "no object is active";
    XFM_s* owner = xfm::owner_of(handle);
    bool ours = false;
    for (int i = 0; i < data->n_objects; ++i) ours = ours || data->objects[i] == owner;
    if (!ours) return "the handle is not of this edit";
    if (XFM_PNT_s* p = xfm::point_handle(handle)) {
        int counts[2] = {0, 0};
        XFM_ask_methods(owner)->ask_pole_counts(owner, counts);
        // A surface has two counts and its poles are numbered through both: 4 by 5 gives 20 poles,
        // valid indices 0 to 19. A second count of 0 means a single run of poles, and the first
        // count alone is the total.
        const int total = counts[1] > 0 ? counts[0] * counts[1] : counts[0];
        const int pole = XFM_PNT_ask_pole_index(p);
        if (pole < 0 || pole >= total) return "the pole is outside its object";
    }
    return nullptr;
}

// Puts the cursor of the drag onto a model point (the dragged handle), in
// the work view, so that the drag measures from exactly there.
void move_cursor_onto(XFM_DATA_s* data, const double model[3]) {
    const tag_t view = DISPLAY_ask_tag_of_vseq(DSS_VIEW_ask_work_vseq());
    double view_point[3];
    if (view == NULL_TAG || MAP_model_to_view(view, model, view_point) != 0) return;
    // The press is read again only when the device position was really moved. On any failure the
    // original press stays, and the drag measures from where the user pressed.
    if (GIT_set_device_position(data->selection, view, view_point) == 0) drag().press = current_pick(data);
}

// A keep-continuity drag of a surface's handle: the motion since the press
// in the view plane, along the direction when the movement is along one.
void surface_keep_continuity_step(XFM_DATA_s* data, const GIT_pick_s& pick) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    const GIT_pick_s& press = drag().press;
    double from[3], to[3];
    // Both points are brought into the same plane, the one through the origin parallel to the
    // screen. Their difference is then free of depth, and it is the whole motion since the press,
    // not the motion of the last step.
    snapped(pick.view, press.model, d.origin, from);
    snapped(pick.view, pick.model, d.origin, to);
    const double D[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    if (data->along_direction) {
        double u[3], len = 0;
        VEC3_unitize(d.direction, kUnitTolerance, u, &len);
        const double along = dot(D, u);
        // The direction field carries the displacement itself here, not a unit vector. Reusing it
        // in the next step works even if it points backwards, because u times (D · u) is the same
        // for u and -u: D = (3, 4, 0) along the X axis gives (3, 0, 0) in both cases.
        for (int i = 0; i < 3; ++i) d.direction[i] = u[i] * along;
    } else {
        std::copy_n(D, 3, d.direction);
    }
    MAP_model_to_view(pick.view, pick.model, d.current_point);
}

// The refused mode is kept in rejected_mode before mode 0 replaces it, so the order of these two
// assignments matters. The drag is not cancelled: it goes on as a mode 0 movement with the objects
// no longer dependent.
void refuse_keep_continuity(XFM_DATA_s* data) {
    data->descriptor->rejected_mode = data->descriptor->mode;
    data->descriptor->mode = 0;
    set_objs_dependent(data, false);
}

void begin_on_point(XFM_DATA_s* data, XFM_PNT_s* p, const GIT_pick_s& press) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    XFM_s* owner = XFM_PNT_ask_owner(p);
    const XFM_methods_s& m = *XFM_ask_methods(owner);
    const int pole = XFM_PNT_ask_pole_index(p);
    // With falloff or proportional movement last_point is set here and not advanced by
    // xfm_continue_drag, so it holds the original press for the whole drag.
    if (xfm::falloff_or_proportional(data)) std::copy_n(press.model, 3, data->last_point);
    d.pole_index = pole;
    if (data->settings->falloff) d.anchor_pole = pole;
    if (!XFM_PNT_is_selected(p)) xfm_pre_select_handles(data);
    // In mode 7 the direction comes from the object at this pole and replaces the one that the WCS
    // set-up may have written just before.
    if (d.mode == 7) m.write_normal(owner, pole, d.direction, data->drag_handle);
    if (data->settings->keep_continuity) {
        const bool curve = m.ask_kind(owner) == 1;
        if (curve) {
            int counts[2] = {0, 0};
            m.ask_pole_counts(owner, counts);
            // This must come before the check and before the mode is tested below: it receives the
            // descriptor together with the pole and the pole count, and both later steps work from
            // that descriptor.
            XFM_kc_mode_of_curve_pole(&d, pole, counts[0]);
        }
        const bool accepted = curve ? m.check_keep_curve_pole(owner, &d, pole) : m.check_keep_surface_pole(owner, &d, pole);
        if (!accepted) {
            // The slope drag is begun only for an accepted curve pole. An accepted surface pole
            // needs nothing more here, as its steps go through surface_keep_continuity_step.
            refuse_keep_continuity(data);
        } else if (curve) {
            set_objs_dependent(data, true);
            d.kc_pole = pole;
            if (is_kc_handle(d.mode)) {
                int status = 0;
                m.begin_slope_drag(owner, &d, &status);
            }
        }
    }
    XFM_PNT_ask_position(p, d.handle_point);
    // The origin becomes the pole position, replacing a WCS origin set earlier in xfm_begin_drag.
    // Later steps snap into the plane through this origin, so the motion is measured at the depth
    // of the pole.
    XFM_PNT_ask_position(p, d.origin);
    // It has to follow the reading of the handle position, and it replaces the stored press, so
    // later steps measure from the pole and not from the spot beside it where the button went
    // down.
    move_cursor_onto(data, d.handle_point);
}

void begin_on_polyline(XFM_DATA_s* data, XFM_PLINE_s* l, const GIT_pick_s& press) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    XFM_s* owner = XFM_PLINE_ask_owner(l);
    const XFM_methods_s& m = *XFM_ask_methods(owner);
    const int row = XFM_PLINE_ask_row(l);
    if (!XFM_PLINE_is_selected(l)) xfm_pre_select_handles(data);
    if (xfm::falloff_or_proportional(data)) std::copy_n(press.model, 3, data->last_point);
    if (d.mode == 7) m.write_normal(owner, row, d.direction, data->drag_handle);
    if (!data->settings->keep_continuity) return;
    int counts[2] = {0, 0};
    m.ask_pole_counts(owner, counts);
    XFM_kc_mode_of_row(&d, row, counts[0], counts[1]);
    using Check = logical (*)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int, XFM_PLINE_s*);
    // Indexed by mode minus 9, so the order of the entries is fixed: mode 9 uses the G0 check, 10
    // the G1, 11 the G2 and 12 the G3 check.
    const Check checks[] = {m.check_keep_g0_row, m.check_keep_g1_row, m.check_keep_g2_row, m.check_keep_g3_row};
    // The range is tested before the lookup, and the short circuit keeps a mode outside 9 to 12
    // from indexing past the table. Such a mode is treated like a failed check.
    if (d.mode < 9 || d.mode > 12 || !checks[d.mode - 9](owner, &d, row, l)) {
        d.mode = 0;
        set_objs_dependent(data, false);
    } else if (d.mode >= 10) {
        set_objs_dependent(data, true);
        int status = 0;
        m.begin_slope_drag(owner, &d, &status);
    }
}

}  // namespace

// Returns the new mark, or 0 when none could be set; a failed mark is not counted. The mark that
// brings the count to 2 is remembered as first_drag_mark, and later ones leave that field alone.
int xfm_set_undo_mark(XFM_DATA_s* data) {
    int status = 0;
    const int mark = UNDO_QJ_set_mark_extended(0, XFM_MARK_NAME, 2, nullptr, &status);
    unlock_undo_button();
    if (mark == 0) return 0;
    if (++data->n_marks == 2) data->first_drag_mark = mark;
    return mark;
}

void get_current_WCS_plane_aux(int plane, XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    double m[9];
    WCS_ask_matrix(m);
    WCS_ask_origin(d.origin);
    // Rows (first, second, normal) of the chosen WCS plane, from the X, Y, Z rows.
    int order[3] = {0, 1, 2};
    // Plane 6 takes the rows Z, X, Y, so its normal is Y; plane 8 takes Y, Z, X, so its normal is
    // X; any other value keeps X, Y, Z with normal Z. These are cyclic orders, which keep a
    // right-handed frame right-handed.
    if (plane == 6) order[0] = 2, order[1] = 0, order[2] = 1;
    else if (plane == 8) order[0] = 1, order[1] = 2, order[2] = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) d.matrix[3 * r + c] = m[3 * order[r] + c];
}

void get_current_WCS_plane(XFM_DATA_s* data) { get_current_WCS_plane_aux(data->settings->direction, data); }

// Takes the WCS axes in their own order, without the reordering that the plane versions make.
void get_current_principal_WCS_plane(XFM_DATA_s* data) {
    WCS_ask_matrix(data->descriptor->matrix);
    WCS_ask_origin(data->descriptor->origin);
}

// Makes the view normal the movement direction: it is the third row of the view matrix. Without a
// layout, or when the matrix cannot be read, direction and origin keep their earlier values.
void get_current_view_vector(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    const tag_t layout = DISPLAY_ask_current_layout();
    if (layout == NULL_TAG) {
        if (MACH__checking_level > 0) ERROR_assertion_failed("xfm_ui", __LINE__, "layout != NULL_TAG");
        return;
    }
    if (DSS_VIEW_ask_3x3(LAYOUT_ask_current_work_view(layout), d.matrix) != 0) return;
    std::copy_n(d.matrix + 6, 3, d.direction);
    std::fill_n(d.origin, 3, 0.0);
}

void define_pivot_point(XFM_DATA_s* data) {
    static const C_MSG_s title = C_MSG_title("Define Rotation/Scale Center");
    constexpr int kPointGiven = 5;
    int mode = 0, option = 0, response = 0;
    double point[3] = {0, 0, 0};
    b401(&title, &mode, &option, &response, point);
    // Back, Cancel or OK without a point keep the centre as it was.
    if (response == kPointGiven) std::copy_n(point, 3, data->descriptor->center);
}

void save_object_center(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) {
        m.prepare_center(o);
        m.write_center(o, d.center);
    });
    DSS_TEMP_erase_temp_display(0);
    DSS_TEMP_display_markers(-1, 3, xfm_get_bcui_contrast_color(), 4, 1, d.center);
}

// Besides answering the question it delivers the frame of the curve's plane, and xfm_continue_drag
// passes the descriptor's own matrix for that. The matrix is handed over only after the kind and
// planarity tests have passed, so an object refused by them leaves it alone.
bool xfm_obj_is_planar_curve(XFM_s* object, double matrix[9]) {
    const XFM_methods_s* m = XFM_ask_methods(object);
    if (m == nullptr || m->ask_kind(object) != 1) return false;
    const tag_t curve = m->ask_entity(object);
    constexpr int kPlanar = 3;
    int area = 0;
    savcrv_s record{};
    if (e7009(&curve, &area, &record) != 0) return false;
    e7000(&record);
    if (em51(&record) != kPlanar) return false;
    double frame[9];
    h099(&record, frame);
    return CONTEXT_adjust_matrix(3, frame, 2, matrix) == 0;
}

void get_pick_pt_view_pos(XFM_DATA_s* data) {
    const GIT_pick_s pick = current_pick(data);
    data->descriptor->view = pick.view;
    MAP_model_to_view(pick.view, pick.model, data->pick_view_pos);
    std::copy_n(data->pick_view_pos, 3, data->descriptor->pick_view);
}

// Sets the pivot from the centres of the active objects: centres at x = 2 and x = 6 give a pivot
// at x = 4. With no active object the pivot is the model origin, which also avoids a division by
// zero.
void get_selection_center(XFM_DATA_s* data) {
    double sum[3] = {0, 0, 0};
    int active = 0;
    xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) {
        double c[3] = {0, 0, 0};
        m.ask_center(o, c);
        for (int i = 0; i < 3; ++i) sum[i] += c[i];
        ++active;
    });
    // The mean of the active objects: an inactive one must not pull the pivot.
    for (int i = 0; i < 3; ++i) data->descriptor->center[i] = active > 0 ? sum[i] / active : 0;
}

// Reaches inactive objects as well, unlike set_dep_mv_dirs, so no object keeps a dependence from
// an earlier movement.
void set_objs_dependent(XFM_DATA_s* data, bool on) {
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) { m.set_dependent(o, on); });
}

int set_dep_mv_dirs(XFM_DATA_s* data, int direction) {
    xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) {
        m.set_dependent_direction(o, data->descriptor->mode, direction);
    });
    return 0;
}

// Prepares a drag in a fixed order: refusal test, undo mark, modifiers, frame, handle, then the
// begin calls of the objects. The frame must precede the handle, because a pole overrides the
// origin. xfm_continue_drag then runs once per step and xfm_end_drag closes the drag.
void xfm_begin_drag(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    const tag_t handle = GIT_ask_drag_object(data->selection);
    // Resetting before the test means a refused drag leaves active false, so the events that
    // follow it are ignored instead of continuing an older drag.
    drag() = DragState{};
    if (const char* why = refusal(data, handle)) {
        ERROR_note("xfm_ui", __LINE__, "R-Odid drag refused: %s", why);
        return;
    }
    // Set only after the refusal test, so a refused drag adds no undo step, and before the objects
    // are touched, so that the mark holds their state from before the drag.
    xfm_set_undo_mark(data);
    data->micro_drag = GIT_ask_gesture_modifier(data->selection, 1) ? 1 : 0;
    d.constrained = GIT_ask_gesture_modifier(data->selection, 2) ? 1 : 0;
    XFM_update_micro_action(data);
    // The WCS frame of a WCS axis or plane. Without the WCS the frame stays
    // as the movement set-up made it (the view, or the user's own plane).
    if (data->use_wcs) {
        if (data->along_direction) {
            WCS_ask_matrix(d.matrix);
            WCS_ask_origin(d.origin);
            // The WCS matrix holds one axis per row, so axis index 2 picks elements 6 to 8, the Z
            // axis.
            std::copy_n(d.matrix + 3 * data->axis_index, 3, d.direction);
        } else {
            get_current_WCS_plane_aux(data->settings->direction, data);
        }
    }
    if (d.mode == 1 && d.constrained) d.plane_kind = data->use_wcs ? 1 : 2;
    const GIT_pick_s press = current_pick(data);
    drag().press = press;
    data->drag_handle = handle;
    XFM_s* owner = xfm::owner_of(handle);
    if (XFM_PNT_s* p = xfm::point_handle(handle)) {
        begin_on_point(data, p, press);
    } else if (XFM_PLINE_s* l = xfm::polyline(handle)) {
        begin_on_polyline(data, l, press);
    } else if (XFM_LN_s* a = xfm::line_handle(handle)) {
        if (xfm::falloff_or_proportional(data)) std::copy_n(press.model, 3, data->last_point);
        // An arrow handle belongs to a pole: its direction index goes to the active objects and
        // its pole becomes the anchor of the movement.
        set_dep_mv_dirs(data, XFM_LN_ask_direction_index(a));
        d.anchor_pole = XFM_LN_ask_pole(a);
    }
    // The handle is selected only for the time of this drag, and xfm_end_drag takes the selection
    // back under the same flag.
    if (data->temp_preselect) {
        if (XFM_PNT_s* p = xfm::point_handle(handle)) XFM_PNT_select(p, 1);
        else if (XFM_PLINE_s* l = xfm::polyline(handle)) XFM_PLINE_set_selected(l, 1);
    }
    const XFM_methods_s* om = XFM_ask_methods(owner);
    if (is_scale(d.mode)) {
        if (d.pivot_kind == 1 && om != nullptr) om->write_center(owner, d.center);
        xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.begin_scale(o); });
    } else if (d.mode == 6) {
        drag().rotation = 0;
        if (d.pivot_kind == 1 && om != nullptr) om->write_center(owner, d.center);
    } else if (d.mode == 1 && d.constrained) {
        xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.begin_scale(o); });
    }
    bool proportional = data->settings->prop_move != 0;
    if (data->settings->falloff) {
        xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) {
            int status = 0;
            m.begin_falloff(o, &d, data->settings->falloff_value, data->settings->micro, &status);
        });
    } else if (!proportional) {
        // The step measures from the press (on a point handle its position).
        const double* from = xfm::point_handle(handle) != nullptr ? d.handle_point : press.model;
        // last_point moves along with the steps while start_point is written once here. On a point
        // handle the exact pole position is used, so the first step does not include the offset
        // between cursor and pole.
        std::copy_n(from, 3, data->last_point);
        std::copy_n(from, 3, data->start_point);
    }
    if (proportional) {
        // The flag is 0 while the proportional drag runs and xfm_end_drag sets it to 1. On both
        // occasions it is set before XFM_change_fair_poles_size is called.
        d.fair_done = 0;
        xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) {
            m.begin_proportional(o, &d);
            XFM_change_fair_poles_size(data);
        });
    }
    // Runs after the scale, falloff and proportional preparation, when the descriptor already
    // holds its frame, handle and pivot.
    xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) { m.begin_move(o, &d); });
    d.dragging = 1;
    d.begun = 1;
    xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.drag_started(o); });
    drag().active = true;
}

// Turns the current cursor position into the descriptor for one step. Plain movement and rotation
// are measured from last_point, so the caller chooses between a step and the whole drag by what it
// puts there. Scaling and keep-continuity measure from the press regardless.
void update_drag_data_and_descriptor(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    GIT_pick_s pick = current_pick(data);
    const GIT_pick_s& press = drag().press;
    if (d.mode == 0 && GIT_ask_gesture_modifier(data->selection, 2)) {
        // Held to the dominant screen axis of the motion since the press.
        const double dx = std::fabs(pick.screen[0] - press.screen[0]);
        const double dy = std::fabs(pick.screen[1] - press.screen[1]);
        // A motion of 30 across and 10 up keeps only the horizontal part, because the vertical
        // coordinate is put back to that of the press. On a tie the vertical motion wins. The
        // model point must then be computed again from the corrected screen position.
        if (dy >= dx) pick.screen[0] = press.screen[0];
        else pick.screen[1] = press.screen[1];
        UIPOS_position_s pos{pick.screen[0], pick.screen[1], pick.view};
        UIPOS_in_view(&pos, pick.view, pick.model);
    }
    // A drag begun with the micro modifier forces micro on, even if the switch is off. Otherwise a
    // switched-off micro is cleared, and a switched-on one is left as it is.
    if (data->micro_drag) data->settings->micro = 1;
    else if (!data->micro_on) data->settings->micro = 0;
    if (data->drag_handle == NULL_TAG || xfm::owner_of(data->drag_handle) == nullptr) return;
    // Keep-continuity handles of object type 2 have their own step, which fills the direction from
    // the press and leaves the value and view fields alone.
    if (ask_entity_obj_type(data->drag_handle) == 2 && is_kc_handle(d.mode)) {
        surface_keep_continuity_step(data, pick);
        return;
    }
    std::copy_n(pick.model, 3, d.current_point);
    d.view = pick.view;
    if (d.mode == 1) {
        std::copy_n(data->last_point, 3, d.start_point);
        d.value = 1.0;
    } else {
        double L[3], M[3], m3[9];
        DSS_VIEW_ask_3x3(pick.view, m3);
        snapped(pick.view, data->last_point, d.origin, L);
        snapped(pick.view, pick.model, d.origin, M);
        double D[3] = {M[0] - L[0], M[1] - L[1], M[2] - L[2]};
        if (d.mode == 6) {
            double a = 0, b = 0;
            // The value is the signed turn from the last point to the current one: from 30 to 75
            // degrees gives 45, and the way back gives -45. Both angles must exist for the value
            // to be written.
            if (view_angle(m3, d.center, M, &b) && view_angle(m3, d.center, L, &a)) d.value = (b - a) * kDegreesPerRadian;
        } else if (is_kc_handle(d.mode)) {
            // The plane here goes through the handle, not through the origin, and the start is the
            // press instead of last_point, so the direction holds the full displacement of the
            // handle since the press.
            snapped(pick.view, pick.model, d.handle_point, d.snap_point);
            snapped(pick.view, press.model, d.handle_point, L);
            for (int i = 0; i < 3; ++i) D[i] = d.snap_point[i] - L[i];
            if (data->along_direction) {
                double u[3], len = 0;
                VEC3_unitize(d.direction, kUnitTolerance, u, &len);
                const double along = dot(D, u);
                for (int i = 0; i < 3; ++i) d.direction[i] = u[i] * along;
            } else {
                std::copy_n(D, 3, d.direction);
            }
        } else if (data->along_direction) {
            // The signed share of the motion along the axis: D = (3, 4, 0) on the X axis gives 3,
            // and a motion against the axis gives a negative value. It is a true distance only
            // because the direction is a unit vector, so the direction is left unchanged here.
            d.value = dot(D, d.direction);
            return;
        } else if (is_scale(d.mode)) {
            snapped(pick.view, press.model, d.origin, L);
            // The ratio compares distances from the pivot, now against at the press: 50 against 20
            // gives 2.5. It is a total since the press, so successive values are not multiplied
            // together.
            const double from = distance(L, d.center);
            // A press on the pivot scales by 1: a ratio of 0.001 would
            // collapse the poles onto the pivot.
            d.value = from > kPivotTolerance ? distance(M, d.center) / from : 1.0;
            return;
        } else {
            unit_direction(d, D);
        }
    }
    if (d.mode == 1 && GIT_ask_gesture_modifier(data->selection, 2)) {
        UIPOS_position_s pos{pick.screen[0], pick.screen[1], pick.view};
        double view_point[3];
        UIPOS_in_view(&pos, pick.view, view_point);
        MAP_model_to_view(pick.view, view_point, view_point);
        map06(pick.view, view_point, d.center);
        d.value = 1.0;
    }
}

void xfm_continue_drag(XFM_DATA_s* data) {
    if (!drag().active) return;
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    d.in_drag = 1;
    update_drag_data_and_descriptor(data);
    // Has to follow the descriptor update, which still needs the previous point. With the cursor
    // at 0, 3 and 7 the steps are 3 and 4, adding up to 7. Falloff and proportional movement skip
    // this, so their steps give 7 as the second value, the total since the press.
    if (!xfm::falloff_or_proportional(data)) std::copy_n(current_pick(data).model, 3, data->last_point);
    d.dragging = 1;
    if (is_scale(d.mode)) xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.continue_scale(o); });
    if (d.mode == 17)
        xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) {
            if (m.ask_kind(o) == 2) BSA_refresh_polygon_arrows(m.ask_geometry(o));
        });
    // With setting 0 each moved object is redrawn at each step. Otherwise only objects without
    // children are redrawn here, and only on even steps.
    const bool redisplay_all = dynamic_update_setting() == 0;
    const bool even = drag().step % 2 == 0;
    for (int i = 0; i < data->n_objects; ++i) {
        XFM_s* o = data->objects[i];
        const XFM_methods_s* m = XFM_ask_methods(o);
        if (m == nullptr) continue;
        // The planarity test writes the curve's own frame into the descriptor, so it must run
        // right before the move of the same object. In this branch the active state is not
        // consulted.
        if (d.mode == 1 && data->planar_only) {
            // Plane of Curve: only a planar curve moves, in its own plane.
            if (!xfm_obj_is_planar_curve(o, d.matrix)) continue;
        } else if (!m->is_active(o)) {
            continue;
        }
        move_one(data, o, *m);
        if (redisplay_all || (!data->has_children[i] && even)) m->redisplay(o);
    }
    finish_step(data);
}

// Serves only a pole dragged in mode 0 or 1: the objects are given the snap point itself instead
// of a displacement. Afterwards the descriptor holds the direction and distance from the handle's
// starting position to that point.
void xfm_continue_drag_snap(XFM_DATA_s* data, const double point[3]) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    if (!drag().active || xfm::point_handle(data->drag_handle) == nullptr || (d.mode != 0 && d.mode != 1)) return;
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        int status = 0;
        if (data->settings->falloff || data->settings->prop_move) move_one(data, o, m);
        else m.move_to_point(o, &d, point, &status);
        m.redisplay(o);
    });
    const double D[3] = {point[0] - d.handle_point[0], point[1] - d.handle_point[1], point[2] - d.handle_point[2]};
    unit_direction(d, D);
}

void xfm_end_drag(XFM_DATA_s* data) {
    if (!drag().active) return;
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    if (data->temp_preselect) {
        if (XFM_PNT_s* p = xfm::point_handle(data->drag_handle)) XFM_PNT_select(p, 0);
        else if (xfm::polyline(data->drag_handle) != nullptr) xfm_pre_select_polyline(data, false);
        data->temp_preselect = 0;
    }
    // Putting last_point back to the press makes the last descriptor describe the whole drag
    // instead of its final step: for the positions 0, 3 and 7 it holds 7, not 4.
    if (!xfm::falloff_or_proportional(data)) std::copy_n(drag().press.model, 3, data->last_point);
    update_drag_data_and_descriptor(data);
    // Must come after the descriptor update, which would switch micro on again for a micro drag.
    // The user's own micro switch is respected.
    if (data->micro_drag && !data->micro_on) data->settings->micro = 0;
    if (data->settings->falloff)
        xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) {
            int status = 0;
            m.end_falloff_move(o, &d, 0, &status);
        });
    if (data->settings->prop_move) {
        d.fair_done = 1;
        XFM_change_fair_poles_size(data);
    }
    if (is_scale(d.mode)) xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.show_drag_feedback(o, 0); });
    if (is_kc_handle(d.mode)) {
        xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.show_drag_feedback(o, 1); });
        if (xfm::point_handle(data->drag_handle) != nullptr) XFM_transfer_end_constraints(data);
        std::fill(std::begin(d.slope_vectors), std::end(d.slope_vectors), 0.0);
        // The reference lets the loop clear the stored pointers themselves, so the next drag finds
        // null instead of freed blocks.
        for (void*& block : d.slope_arrays) {
            SM_free(block);
            block = nullptr;
        }
        d.kc_work = d.kc_pole = 0;
    }
    curve_dynamic_update(data);
    d.constrained = 0;
    const XFM_SETTINGS_s& s = *data->settings;
    // The full redisplay is made only for settings that affect more than the dragged handle, when
    // the dialog asks for it, and not in mode 17. Temporary graphics are erased first so that they
    // do not remain over the new display.
    if ((s.change_degree || s.prop_move || s.falloff || s.keep_continuity) && data->redisplay_after_drag && d.mode != 17) {
        DSS_TEMP_erase_temp_display(0);
        xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.redisplay_drag_end(o); });
    }
    // Cleared last; from here on continue and end events are ignored until xfm_begin_drag succeeds
    // again.
    drag().active = false;
}
