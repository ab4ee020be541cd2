// How one user event changes a studio spline: a click or a snap that makes
// or moves a position, the begin, steps and end of a drag of positions, the
// inference at the first position, the points made for clicks and snaps,
// the tests for coincident positions, and the status line texts of the
// refusals. Each event runs inside its own unnamed undo mark; a refusal
// takes the event back.
#include <cstdio>
#include <cstring>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_set.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxfeature/cmerr.h"
#include "hxgeom/smart_scalar.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "handles/handle_client.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cnstr_internal.h"
#include "studio_curves/stsp_operation_mark.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

constexpr const char* kSource = "stsp_definitions_internal";
// Compared with a squared distance, so it stands for positions at most 1e-10 apart.
constexpr double kCoincident2 = 1e-20;
constexpr const char* kPointCreationFailure = "Point Creation Failure";
// The cached handle type that marks a drag of the section handle. Such a drag turns an angle and
// moves no position.
constexpr int kSectionHandle = 13;
constexpr int kSnapDrag = 30;
constexpr int kSnapEndDrag = 32;
constexpr int kSnapPosition = 31;
constexpr int kAngleDimensionality = 5;
// Reported by update_constraint when it changed a constraint. It lies below 200, so it counts as
// success and goes on to the rebuild.
constexpr int kConstraintChanged = 107;

// The status line text of a refused constraint application, by spline
// type. By poles, `few_poles` is shown when the degree is above
// `poles_degree`, else `low_degree`; a text of null shows nothing.
struct ApplicationText {
    int status;
    // With -1 every real degree is above the limit, so the few_poles text is chosen whatever the
    // degree.
    int poles_degree;
    const char* few_poles;
    const char* low_degree;
    const char* points;
};
// The numbers 231 to 233 follow the methods G1 to G3, because
// STSP__infer_constraint_at_first_position computes them as 231 + method. Keep the rows and that
// sum in step.
constexpr ApplicationText kApplicationTexts[] = {
    {230, -1, "This pole is restricted to move with the selected group of poles.", nullptr,
     "This point is restricted to move with the selected group of points."},
    {231, 1, "Spline cannot have tangency constraint due to insufficient number of poles.",
     "Spline with degree less than 2 cannot have tangency constraint.",
     "Spline with degree less than 2 cannot have tangency constraint."},
    {232, 2, "Spline cannot have curvature constraint due to insufficient number of poles.",
     "Spline with degree less than 3 cannot have curvature constraint.",
     "Spline with degree less than 3 cannot have curvature constraint."},
    {233, 3, "Spline cannot have curvature derivative constraint due to insufficient number of poles.",
     "Spline with degree less than 4 cannot have curvature derivative constraint.",
     "Spline with degree less than 4 cannot have curvature derivative constraint."},
    {234, -1, nullptr, nullptr, nullptr},
    {235, 2, "Spline cannot have symmetry constraint due to insufficient number of poles.",
     "Spline with degree less than 3 cannot have symmetry constraint.",
     "Spline with degree less than 3 cannot have symmetry constraint."},
    {236, -1, nullptr, nullptr, "Spline cannot have symmetry constraint as system may become underconstrained."},
};

// The square is enough for a comparison with kCoincident2 and saves the root.
double distance2(const double a[3], const double b[3]) {
    double d = 0;
    for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

QJUI_selection_s* selection_of(Norvik::STSP* spline) {
    STSP_UI_data_t* record = spline->get_client_data();
    return record ? record->selection : nullptr;
}

// The snap record is filled only when this returns true; with no selection it stays as the caller
// initialised it.
bool snap_of(QJUI_selection_s* selection, GIT_snap_data_s* snap) {
    return selection != nullptr && GIT_ask_snap_data(selection, snap) == 0;
}

}  // namespace

namespace Norvik {

// A status without a row shows nothing, so callers may pass success values too. By poles, status
// 231 at degree 3 gives the text about too few poles, since 3 > 1, and at degree 1 the text about
// the degree.
void STSP::STSP__give_constr_appl_status_message(int status) {
    for (const ApplicationText& t : kApplicationTexts) {
        if (t.status != status) continue;
        const char* text = t.points;
        if (type == STSP_UI_TYPE_BY_POLES) text = degree > t.poles_degree ? t.few_poles : t.low_degree;
        if (text != nullptr) mtStatusArea(text);
        return;
    }
}

// Asks whether a new point would repeat the current end of a spline through points. Poles may
// coincide, so by poles the answer is false, as it is with no point or no position yet.
bool STSP::STSP__same_as_last_point(tag_t point) {
    if (type == STSP_UI_TYPE_BY_POLES || get_size() == 0 || point == NULL_TAG) return false;
    STSP_cnstr *first = nullptr, *last = nullptr;
    get_end_constraints(&first, &last);
    double at[3] = {}, end[3] = {};
    if (last == nullptr || !last->get_g0_or_g1_value(STSP_UI_CNSTR_G0, end)) return false;
    ES_ask_coordinates_of_point(point, at);
    return distance2(at, end) <= kCoincident2;
}

// The place tested is the given point or, with NULL_TAG, the position's present place plus the
// translation; translation is read only in that second case.
bool STSP::STSP__same_as_neighbor(STSP_cnstr* c, tag_t point, const double translation[3]) {
    const int n = get_size();
    if (n < 2 || type == STSP_UI_TYPE_BY_POLES || c == nullptr) return false;
    double candidate[3] = {};
    if (point != NULL_TAG) {
        ES_ask_coordinates_of_point(point, candidate);
    } else {
        c->get_g0_or_g1_value(STSP_UI_CNSTR_G0, candidate);
        for (int k = 0; k < 3; ++k) candidate[k] += translation[k];
    }
    const int i = get_constr_index(c);
    // An end position has one neighbour, and the test does not wrap from the last to the first.
    // Whether the two ends meet is the separate question of STSP__start_and_end_coincide.
    for (int j : {i - 1, i + 1}) {
        if (j < 0 || j >= n) continue;
        double at[3] = {};
        static_cast<STSP_cnstr*>(constraints->at(j))->get_g0_or_g1_value(STSP_UI_CNSTR_G0, at);
        if (distance2(at, candidate) <= kCoincident2) return true;
    }
    return false;
}

bool STSP::STSP__start_and_end_coincide() {
    // Below two positions the first and the last would be the same object and would always
    // coincide.
    if (type != STSP_UI_TYPE_THRU_POINTS || get_size() < 2) return false;
    double a[3] = {}, b[3] = {};
    static_cast<STSP_cnstr*>(constraints->at(0))->get_g0_or_g1_value(STSP_UI_CNSTR_G0, a);
    static_cast<STSP_cnstr*>(constraints->at(get_size() - 1))->get_g0_or_g1_value(STSP_UI_CNSTR_G0, b);
    return distance2(a, b) <= kCoincident2;
}

// A position moved alone is always free. In a group, one that lies on an object stays behind
// unless it is the one being dragged, and an influenced pole stays behind in either case.
bool STSP::STSP__can_move_member(int size, STSP_cnstr* c, bool dragged) {
    if (size < 2) return true;
    bool on_object = false;
    if (!dragged && c->is_g0_on_object(&on_object) && on_object) return false;
    return !is_influenced_pole(c);
}

int STSP::STSP__infer_constraint_at_first_position() {
    // Acts only while there are exactly two positions, and further down only if the first one's
    // point is a smart object.
    if (type != STSP_UI_TYPE_THRU_POINTS || get_size() != 2) return STSP_DONE;
    // A mark of its own: when an event calls this inside its own mark, a refusal takes back just
    // the inference and not the move that led to it.
    brevel::stsp::OperationMark mark;
    auto* c = static_cast<STSP_cnstr*>(constraints->at(0));
    int status = STSP_DONE;
    if (c->get_pos_tag() != NULL_TAG && SO_is_so(c->get_pos_tag())) {
        struct Step {
            int method, kind, above;
        };
        static constexpr Step kSteps[] = {{STSP_UI_METHOD_G1, STSP_UI_CNSTR_G1, 1},
                                          {STSP_UI_METHOD_G2, STSP_UI_CNSTR_G2, 2},
                                          {STSP_UI_METHOD_G3, STSP_UI_CNSTR_G3, 3}};
        for (const Step& s : kSteps) {
            if (c->get_cnstr_method() != s.method) continue;
            // The admission check writes its reason into status. If that is still 0, the degree
            // was what failed: G1 needs at least 2, G2 at least 3, G3 at least 4. G2 at degree 2
            // therefore gives 231 + 1 = 232, the curvature text.
            if (is_cnstr_application_allowed(NULL_TAG, c, s.kind, false, &status) && degree > s.above)
                status = c->update_constraint(s.kind, NULL_TAG, nullptr, false);
            else if (status == 0)
                status = 231 + s.method;  // the degree is too low for the method
        }
    }
    if (status > 200) mark.undo();
    STSP__give_constr_appl_status_message(status);
    return status;
}

int STSP::STSP__current_gesture() {
    QJUI_selection_s* selection = selection_of(this);
    // Without a selection the answer is -1, the same value init_create stores for no deferred
    // gesture.
    return selection ? SEL_ask_gesture(selection) : -1;
}

// A click that may be the first half of a double click is held back.
int STSP::STSP__cache_gesture() {
    // The click is stored and nothing is created yet. STSP__create_so_point later takes the held
    // view and snap in place of the current ones.
    cache_selection_data(STSP__current_gesture());
    return STSP_GESTURE_CACHED;
}
void STSP::STSP__free_cached_gesture() { free_cached_data(); }

// A datum picked while one position is selected: a symmetric constraint
// along it, or with the section handle focused, a sectional direction.
int STSP::STSP__assign_symmetric_constraint() {
    QJUI_selection_s* selection = selection_of(this);
    tag_t datum = NULL_TAG;
    if (selection != nullptr) {
        SEL_list_p list = SEL_ask_list(selection);
        // The datum is the last entry of the list. Its tag is copied out before the list is freed.
        if (list != nullptr && list->count > 0) datum = list->objects[list->count - 1].object;
        SEL_free_list(list);
    }
    // Uses the pick up: the datum loses its highlight and leaves the selection, so that it is not
    // taken again by the next event.
    auto drop_datum = [&] {
        if (datum == NULL_TAG || selection == nullptr) return;
        DSS_HILT_unhighlight_object(datum);
        SEL_find_and_remove_from_list(selection, datum);
    };
    // The section handle has precedence. This path ends before the mark below is opened and hands
    // back the status of AssignSectionalDirection as it is.
    if (IsSectionHandleInFocus()) {
        const int status = AssignSectionalDirection(datum);
        drop_datum();
        return status;
    }
    // Symmetry belongs to a single position, so with none or several edited handles the datum is
    // left alone.
    if (get_edit_set_size() != 1) return STSP_DONE;
    const tag_t h = get_next_in_edit_set(NULL_TAG);
    STSP_cnstr* c = get_constraint(h);
    if (c == nullptr) return STSP_DONE;
    brevel::stsp::OperationMark mark;
    int status = c->update_constraint(STSP_UI_CNSTR_SYMMETRIC, NULL_TAG, nullptr, true);
    // Only a real change consumes the datum and stops the selection from offering datums; after a
    // refusal the user can still pick another.
    if (status == kConstraintChanged) {
        log_to_edit(h, false, true);
        drop_datum();
        config_sel_for_datums(false);
    }
    // A status of 200 ends the event without taking it back, and anything above is undone. Up to
    // 199 the event goes on to the rebuild.
    if (status > 199) {
        if (status > 200) mark.undo();
        STSP__give_constr_appl_status_message(status);
        return status;
    }
    status = STSP__common_end(mark, status, false, true, 0, false);
    STSP__give_constr_appl_status_message(status);
    return status;
}

int STSP::STSP__single_selection() {
    highlight_parents();
    return STSP_DONE;
}

void STSP::STSP__remove_inferred_constraints(STSP_cnstr* c) {
    // Clears G1 to G3 by assigning no object; the position itself, G0, is not touched.
    for (int kind : {STSP_UI_CNSTR_G1, STSP_UI_CNSTR_G2, STSP_UI_CNSTR_G3}) c->set_constraint(kind, NULL_TAG);
}

// Translates what the cursor holds into the handle of a position. A part of the xyz or uv tool
// stands for the position the tool sits on.
tag_t STSP::STSP__ask_dragged_position_handle() {
    QJUI_selection_s* selection = selection_of(this);
    const tag_t handle = selection ? GIT_ask_drag_handle(selection) : NULL_TAG;
    if (handle == NULL_TAG) return NULL_TAG;
    switch (get_tool_type(handle)) {
    case STSP_UI_TOOL_XYZ: return xyz_handle;
    // uv_handle may be empty in the middle of a drag; the handle saved by STSP__begin_drag then
    // takes its place until STSP__end_drag clears it.
    case STSP_UI_TOOL_UV: return uv_handle != NULL_TAG ? uv_handle : original_uv_handle;
    default: return handle;
    }
}

int STSP::STSP__infer_constraint_at_any_position(int method, tag_t handle) {
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) return STSP_DONE;
    brevel::stsp::OperationMark mark;
    int status = STSP_DONE;
    bool move_dirs = false;
    bool extracted = false;
    // If the method is outside G1 to G3, or nothing can be inferred, status stays at done and the
    // event still runs through the common end.
    if (method >= STSP_UI_METHOD_G1 && method <= STSP_UI_METHOD_G3 && can_infer_constraint(c, &extracted)) {
        static constexpr int kKinds[3] = {STSP_UI_CNSTR_G1, STSP_UI_CNSTR_G2, STSP_UI_CNSTR_G3};
        const int kind = kKinds[method];
        // Read before update_constraint replaces the constraint, since the comparison below needs
        // the kind that was there. For a spline through points it is -1, which keeps move_dirs
        // false.
        const int assigned = type == STSP_UI_TYPE_BY_POLES ? c->get_assigned_constr_type() : -1;
        int refused = 0;
        if (is_cnstr_application_allowed(NULL_TAG, c, kind, true, &refused)) {
            try {
                status = c->update_constraint(kind, NULL_TAG, nullptr, false);
            } catch (const Norvik::Error::Exception& e) {
                // Only errors of smart objects are turned into a status and reported; any other
                // error leaves the function unchanged.
                if (!SO_is_an_so_error(e.askCode())) throw;
                CMERR_print_error(e.askCode());
                status = STSP_HOST_CURVE_FAILED;
            }
            move_dirs = assigned >= STSP_UI_CNSTR_G2 + method;  // G1: kinds 3 to 5, G2: 4 and 5, G3: 5
        } else {
            status = refused;
        }
    }
    status = STSP__common_end(mark, status, false, true, 0, move_dirs);
    STSP__give_constr_appl_status_message(status);
    return status;
}

// With a text the angle is the typed one; with null it is read from the uv tool after the tool has
// followed the drag. Either way it becomes a scalar that drives the constraint of the position at
// uv_handle.
int STSP::STSP__apply_section_angle(const char* angle) {
    STSP_cnstr* c = uv_handle != NULL_TAG ? get_constraint(uv_handle) : nullptr;
    if (c == nullptr || uv_tool == nullptr) return STSP_DONE;
    brevel::stsp::OperationMark mark;
    QJUI_selection_s* selection = selection_of(this);
    char text[133] = {};
    if (angle != nullptr) {
        // Bounded by the buffer: a text over 132 characters is cut there and still ends in a null
        // character.
        std::snprintf(text, sizeof text, "%s", angle);
    } else {
        // The section handle follows the drag; its angle text is the angle.
        DYNUV_update_data_t update{};
        DYNUV_reset_update_data(&update);
        update.update_type = DYNUV_DRAG_ROTATION;
        GIT_pick_s pick{};
        if (selection != nullptr) GIT_ask_gesture_data(selection, &pick);
        std::memcpy(update.point, pick.model, sizeof update.point);
        const int gesture = selection ? SEL_ask_gesture(selection) : -1;
        update.drag_position_modifier = selection ? GIT_ask_drag_pos_modifier(selection) : 0;
        // The angle is rounded during a plain drag but not during a snapped one.
        update.round = gesture != kSnapDrag && gesture != kSnapEndDrag;
        update.view = brevel::stsp::active_view(get_client_data());
        update.client_real = STSP_UI__ask_micro_positioning_factor(get_client_data());
        DYNUV_update_system(uv_tool, &update);
        uv_tool->GetAngle(text);
    }
    double value = 0.0;
    // The text is evaluated as an expression, typed or dragged alike. If that fails, the function
    // leaves before the scalar is made or the constraint is touched.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value) != 0) return STSP_NO_DIRECTION;
    const STSP_UI_data_t* record = get_client_data();
    const tag_t scalar = JA_SCALAR_COLLECTION_create_scalar(record ? record->point_client.collection : NULL_TAG,
                                                            record ? record->point_client.update_option : 0, value,
                                                            kAngleDimensionality);
    // Remembered before it is cleared: an angle given explicitly ends the automatic state, but the
    // constraints that state had inferred still have to be removed below.
    const bool was_auto = c->GetAutoConstraint();
    c->SetAutoConstraint(false);
    const int method = c->get_cnstr_method();
    static constexpr int kKinds[3] = {STSP_UI_CNSTR_G1, STSP_UI_CNSTR_G2, STSP_UI_CNSTR_G3};
    int status = STSP_DONE;
    bool reinferred_curvature = false;
    // A position that already has a method keeps it and gets the scalar as its direction. One
    // without a method becomes G1, provided the admission rules allow it.
    if (method >= STSP_UI_METHOD_G1 && method <= STSP_UI_METHOD_G3) {
        if (was_auto) STSP__remove_inferred_constraints(c);
        status = c->update_constraint(kKinds[method], scalar, nullptr, false);
        c->set_cnstr_method(method);
        reinferred_curvature = method != STSP_UI_METHOD_G1;
    } else {
        int refused = 0;
        if (is_cnstr_application_allowed(uv_handle, c, STSP_UI_CNSTR_G1, true, &refused)) {
            c->set_cnstr_method(STSP_UI_METHOD_G1);
            if (was_auto) STSP__remove_inferred_constraints(c);
            status = c->update_constraint(STSP_UI_CNSTR_G1, scalar, nullptr, false);
        } else {
            status = refused;
        }
    }
    // Here 200 is taken back as well, unlike in the events that undo only above 200.
    if (status > 199) {
        mark.undo();
        return status;
    }
    // The flag is still false until one step of the drag has gone through. That first step sets
    // the tool flags at the ends to false; later steps pass -1 and leave them.
    const bool first_step = !first_drag_pos_recd;
    status = STSP__common_end(mark, status, reinferred_curvature && first_step, false, first_step ? 0 : -1, false);
    // Set only after the common end has accepted the step, so that a refused first step is
    // followed by another that still counts as the first.
    if (status <= 199 && first_step) set_first_drag_pos_flag(true);
    return status;
}

// ---- points for clicks and snaps ----

tag_t STSP::STSP__create_point_in_drawing_plane(tag_t view, const double screen[2]) {
    // Places the point where the cursor meets a plane: for kind 0 the view's plane through the
    // last position, else a plane of the work coordinate system through its origin.
    const STSP_UI_data_t* record = get_client_data();
    const int plane_kind = record && record->settings ? record->settings->drawing_plane : 0;
    double wcs[9] = {}, plane[9] = {}, anchor[3] = {};
    WCS_ask_matrix(wcs);
    WCS_ask_origin(anchor);
    if (plane_kind == 0) {
        DSS_VIEW_ask_3x3(view, plane);
        STSP_cnstr *first = nullptr, *last = nullptr;
        get_end_constraints(&first, &last);
        // While there is no position yet, the anchor stays at the origin of the work coordinate
        // system read above.
        if (last != nullptr) last->get_g0_or_g1_value(STSP_UI_CNSTR_G0, anchor);
    } else {
        // Rows X, Y, Z of the work coordinate system, turned by the plane.
        static constexpr int kRows[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
        // Kind 1 takes the rows X, Y, Z, kind 2 takes Y, Z, X and kind 3 takes Z, X, Y. Each is a
        // cyclic shift, so the handedness is kept. The modulo keeps the index in the table: kind 4
        // gives 3 % 3 = 0, the rows of kind 1.
        const int* rows = kRows[(plane_kind - 1) % 3];
        for (int r = 0; r < 3; ++r) std::memcpy(&plane[3 * r], &wcs[3 * rows[r]], 3 * sizeof(double));
    }
    const UIPOS_position_s position{screen[0], screen[1], view};
    double model[3] = {}, work[3] = {};
    const int placed = UIPOS_in_plane_with_snap(&position, anchor, plane, model);
    if (placed != 0) ERROR_raise(kSource, __LINE__, placed, "the cursor misses the drawing plane");
    // The cursor was placed in model coordinates, while the new point is given in work
    // coordinates.
    brevel::stsp::to_work(model, work);
    return JA_POINT_COLLECTION_create_point(NULL_TAG, 0, work);
}

int STSP::STSP__create_so_point(tag_t* point) {
    *point = NULL_TAG;
    // The result has two parts: without a record or a selection the status is done but the point
    // is NULL_TAG, so callers have to test both before using the point.
    STSP_UI_data_t* record = get_client_data();
    QJUI_selection_s* selection = selection_of(this);
    if (record == nullptr || selection == nullptr) return STSP_DONE;
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    GIT_snap_data_s snap{};
    bool snapped = false;
    // A click held back for a double click brings its own snap and view.
    if (const STSP_UI_sel_data_t* held = get_cached_data(); held != nullptr) {
        pick.view = held->view != NULL_TAG ? held->view : pick.view;
        if (held->snap != nullptr) {
            // The snap is copied by value, so the rest of the function treats a held snap and a
            // current one alike.
            snap = *held->snap;
            snapped = true;
        }
    } else {
        snapped = snap_of(selection, &snap);
    }
    // Only a free click outside a sketch uses the drawing plane. In a sketch even a click without
    // a snap goes through the point inference below.
    if (!snapped && !STSP_UI_get_in_sketch()) {
        *point = STSP__create_point_in_drawing_plane(pick.view, pick.screen);
        return STSP_DONE;
    }
    ISP_client_data_t& client = record->point_client;
    // Data left from an earlier inference is released before new data is loaded into the same
    // record.
    if (client.loaded) ISP_free_data(&client);
    ISP_load_infer_data(&client, snapped ? snap.position : pick.model, pick.view);
    // A point on this spline itself would make the spline depend on itself.
    const bool on_self = client.object != NULL_TAG && client.object == spline_tag;
    const int flag = client.flag;
    // The flag is cleared for this one creation only. The record belongs to the dialog and
    // outlives the call, so the old value is restored on the way out after success and after
    // failure.
    if (on_self) client.flag = 0;
    try {
        ISP_base_create(&client, point);
    } catch (const Norvik::Error::Exception& e) {
        client.flag = flag;
        ISP_free_data(&client);
        const char* text = ERROR_decode(e.askCode());
        // An error with a text is shown and becomes status 218, while one without a text is passed
        // on. The flag and the inference data have been put in order before that choice.
        if (text == nullptr || *text == '\0') throw;
        mtErrorDialog(kPointCreationFailure, &text, 1, false, nullptr);
        *point = NULL_TAG;
        return 218;
    }
    client.flag = flag;
    ISP_free_data(&client);
    // A creation that raised nothing but made nothing is reported as a refusal too; 218 is above
    // 200, so the callers take their event back.
    if (*point == NULL_TAG) return 218;
    // The point can still come out as a smart object. Its coordinates are read first, then it is
    // logged for deletion and replaced by a plain point at the same place.
    if (on_self && SO_is_so(*point)) {
        double at[3] = {};
        ES_ask_coordinates_of_point(*point, at);
        UPDATE_log_entity_to_delete(*point);
        *point = JA_POINT_COLLECTION_create_point(NULL_TAG, 0, at);
    }
    return STSP_DONE;
}

bool STSP::STSP__is_snap_on_own_spline() {
    GIT_snap_data_s snap{};
    if (spline_tag == NULL_TAG || !snap_of(selection_of(this), &snap)) return false;
    tag_t object = NULL_TAG, second = NULL_TAG;
    INFER_PT_ask_snap_objects(&snap, &object, &second);
    // An end point of the spline's own curve does not count as its own snap. Snapping there by
    // poles therefore makes a position, where a snap inside the curve inserts a knot.
    return object == spline_tag && INFER_PT_ask_snap_type(&snap) != INFER_PT_SNAP_END_POINT;
}

// ---- events ----

// The end every event shares: a rebuild, taken back on a refusal; then the
// tools follow the curve. end_flags: -1 leaves the tool flags at the ends,
// 0 or 1 sets them so.
int STSP::STSP__common_end(brevel::stsp::OperationMark& mark, int status, bool moved, bool undo_on_101, int end_flags,
                           bool move_dirs) {
    // The loop comes before the rebuild, so the curve is built from constraints whose automatic
    // state already matches the moved positions.
    if (moved) {
        // Automatic constraints the moved positions can no longer infer keep what they have.
        for (auto* member : *constraints) {
            auto* c = static_cast<STSP_cnstr*>(member);
            const int method = c->get_cnstr_method();
            bool extracted = false;
            if (c->GetAutoConstraint() && method >= STSP_UI_METHOD_G1 && method <= STSP_UI_METHOD_G3 &&
                !can_infer_constraint(c, &extracted))
                c->ChangeAutoProperty(false);
        }
        sync_so_with_g0_handle_for_poles();
    }
    // A refusal from the caller skips the rebuild and falls straight into the undo below.
    if (status <= 199) status = update_so();
    // With undo_on_101 a spline that cannot be built yet takes the event back as well. Without it
    // the change stays and that status is returned, so positions can gather until there are
    // enough.
    if (status > 199 || (undo_on_101 && status == STSP_CANNOT_BUILD_YET)) {
        mark.undo();
        return status;
    }
    // From here on the rebuild has succeeded; the tools must be updated after it because they are
    // placed on the new curve.
    if (end_flags >= 0) set_tool_update_flags_at_ends(end_flags != 0);
    if (move_dirs) set_move_dir_info_for_poles(false);
    update_all_tools(false, false, nullptr);
    QJUI_selection_s* selection = selection_of(this);
    const bool dragging = selection && GIT_is_drag_pos_gesture(selection);
    // During a drag the flags have to last from one step to the next; STSP__end_drag resets them.
    if (!dragging) reset_tool_update_flags_for_all();
    return status;
}

int STSP::STSP__single_or_snap_position(int gesture) {
    brevel::stsp::OperationMark mark;
    int status = STSP_DONE;
    // One edited handle that belongs to a position means that the click edits this position. In
    // every other case it makes something new: a knot or a position.
    if (get_edit_set_size() == 1 && get_constraint(get_next_in_edit_set(NULL_TAG)) != nullptr)
        return STSP__edit_selected_position(mark, gesture);
    if (gesture == kSnapPosition && type == STSP_UI_TYPE_BY_POLES && STSP__is_snap_on_own_spline()) {
        GIT_snap_data_s snap{};
        snap_of(selection_of(this), &snap);
        double at[3] = {}, work[3] = {};
        // The snap's rectified position is converted to work coordinates before it is passed to
        // insert_knot.
        INFER_PT_ask_rectified_pos(&snap, at);
        brevel::stsp::to_work(at, work);
        status = insert_knot(work);
    } else {
        tag_t point = NULL_TAG;
        status = STSP__create_so_point(&point);
        const bool on_self = gesture == kSnapPosition && STSP__is_snap_on_own_spline();
        // A point is required besides the good status, since STSP__create_so_point can report done
        // without one. The second argument is false for a snap on the spline itself.
        if (status == STSP_DONE && point != NULL_TAG) status = create_g0_constraint(point, !on_self);
        // A snap onto another object offers the inference toggles at the new end.
        if (gesture == kSnapPosition && !on_self && status < 200) {
            STSP_cnstr *first = nullptr, *last = nullptr;
            get_end_constraints(&first, &last);
            // If no position is found at the last end, the toggles go to the first one.
            manage_gwifs(last != nullptr ? last : first);
        }
    }
    // A status of 200 still shows its text, if it has one, but leaves what was done in place.
    if (status >= 200 && status != 200) mark.undo();
    STSP__give_constr_appl_status_message(status);
    return status;
}

// A click or snap with one handle selected: a selected marker moves to it,
// a constraint-tool handle (or a marker snapped onto an object) takes its
// tangent or curvature from the object.
int STSP::STSP__edit_selected_position(brevel::stsp::OperationMark& mark, int gesture) {
    // The caller has checked that exactly one handle is edited and that it belongs to a position,
    // so c is not tested here.
    const tag_t h = get_next_in_edit_set(NULL_TAG);
    STSP_cnstr* c = get_constraint(h);
    const bool snap = gesture == kSnapPosition;
    const bool marker = c->is_point_pole_type(h);
    const int part = marker ? -1 : c->get_spec_tool_handle_type(h);
    int status = STSP_DONE;
    bool moved = false, move_dirs = false, show_fields = false, infer = !marker;
    int before = STSP_UI_OBJ_NONE;
    if (marker) {
        // A snap with the section handle in focus on a surface position sets a direction and does
        // not move the marker. It ends here, without the common end.
        if (snap && h == uv_handle && IsSectionHandleInFocus() && c->IsG0OnSurface()) {
            status = AssignSectionalDirection(NULL_TAG);
            if (status > 200) mark.undo();
            return status;
        }
        // Kept from before the move, so that the translation tool can be refreshed afterwards only
        // if the kind of object under the position changed.
        before = STSP__ask_g0_object_type(c);
        tag_t point = NULL_TAG;
        status = STSP__create_so_point(&point);
        if (status == STSP_DONE && point != NULL_TAG) {
            status = c->update_constraint(STSP_UI_CNSTR_G0, point, nullptr, true);
            reset_knots_or_parameters(false, true);
            moved = true;
        }
        // A plain click only moves a marker. A snap also infers from the object it hit, and offers
        // the toggles unless that object is the spline itself.
        if (snap) {
            infer = true;
            show_fields = !STSP__is_snap_on_own_spline();
        }
    }
    if (infer && status <= 199) {
        const int method = c->get_cnstr_method();
        const int assigned = type == STSP_UI_TYPE_BY_POLES ? c->get_assigned_constr_type() : -1;
        const bool snap_infer = uv_handle == NULL_TAG;
        int refused = 0;
        // Inference of one kind under a method set for the call only.
        auto infer_kind = [&](int kind, int call_method, int taken_part) {
            // A refusal replaces status, which sends the whole edit, an earlier move included, to
            // the undo below.
            if (!is_cnstr_application_allowed(h, c, kind, true, &refused)) {
                status = refused;
                return;
            }
            const int saved = c->get_cnstr_method();
            c->set_cnstr_method(call_method);
            // A curvature taken through its own handle ends the automatic state, so the loop in
            // the common end passes this position over.
            if (part == brevel::stsp::kToolCurvature && kind == STSP_UI_CNSTR_G2) {
                c->SetG1DirectionType(STSP_UI_DIR_UNDETERMINED);
                c->SetAutoConstraint(false);
            }
            status = c->update_constraint(kind, NULL_TAG, nullptr, snap_infer);
            c->set_cnstr_method(saved);
            if (status == kConstraintChanged && part == taken_part) log_to_edit(h, false, true);
        };
        // The tangent handle or a G1 method leads to G1, the curvature handle or a G2 method to
        // G2. What remains, such as a marker whose method is G3, infers nothing.
        if (part != brevel::stsp::kToolTangent && method != STSP_UI_METHOD_G1) {
            if (part == brevel::stsp::kToolCurvature || method == STSP_UI_METHOD_G2) {
                infer_kind(STSP_UI_CNSTR_G2, STSP_UI_METHOD_G2, brevel::stsp::kToolCurvature);
                move_dirs = assigned == STSP_UI_CNSTR_SYMMETRIC;
            }
        } else {
            infer_kind(STSP_UI_CNSTR_G1, STSP_UI_METHOD_G1, brevel::stsp::kToolTangent);
            move_dirs = assigned == STSP_UI_CNSTR_SYMMETRIC || assigned == STSP_UI_CNSTR_G2;
        }
    }
    if (status > 199 && status != 200) {
        mark.undo();
        STSP__give_constr_appl_status_message(status);
        return status;
    }
    STSP__infer_constraint_at_first_position();
    status = STSP__common_end(mark, status, moved, true, 0, move_dirs);
    if (status < 200) {
        // For a tool handle the same type is passed twice, which makes the refresh do nothing;
        // only a moved marker can have changed its object.
        STSP__refresh_translation_tool(h, before, marker ? STSP__ask_g0_object_type(c) : before);
        if (show_fields) manage_gwifs(c);
    }
    STSP__give_constr_appl_status_message(status);
    return status;
}

int STSP::STSP__ask_g0_object_type(STSP_cnstr* c) {
    tag_t parent = NULL_TAG, parameters[2] = {};
    double position[3];
    // A position without inference data, or no position at all, counts as lying on no object.
    if (c == nullptr || !c->get_infer_point_info(&parent, parameters, position)) return STSP_UI_OBJ_NONE;
    return STSP_UI__get_type(parent);
}

// The tool at a position whose point came onto, or off, a curve or face.
void STSP::STSP__refresh_translation_tool(tag_t handle, int before, int after) {
    // Only the kind is compared: going from one face to another leaves the tool as it is.
    if (before == after) return;
    const bool on_object = after == STSP_UI_OBJ_CURVE || after == STSP_UI_OBJ_FACE;
    if (handle == uv_handle && uv_handle != NULL_TAG) {
        if (on_object) {
            display_xyz_uv_tool(handle, false, false);
            return;
        }
        display_xyz_uv_tool(handle, true, false);
        display_xyz_uv_tool(handle, false, false);
    } else if (handle == xyz_handle && xyz_handle != NULL_TAG && on_object) {
        display_xyz_uv_tool(handle, true, false);
        display_xyz_uv_tool(handle, false, false);
    }
}

int STSP::STSP__begin_drag() {
    QJUI_selection_s* selection = selection_of(this);
    // Two handles are needed: the part under the cursor tells what kind of drag this is, the
    // position's handle tells what is dragged.
    const tag_t under = selection ? GIT_ask_drag_handle(selection) : NULL_TAG;
    const tag_t handle = STSP__ask_dragged_position_handle();
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) return STSP_DONE;
    SetCachedUVHandleType(GetUIHandleType(under));
    set_is_xyz_translation_handle(is_xyz_translation_type(under));
    set_original_uv_handle(uv_handle);
    int status = 0;
    // A refusal is not shown here. It is stored in constr_appln_status, and each drag step then
    // shows its text and changes nothing.
    if (is_cnstr_application_allowed(handle, nullptr, STSP_UI_CNSTR_G0, false, &status)) {
        load_influenced_pole_set();
        // The section handle skips the test for movable positions. For the rest the dragged
        // position is judged against the size of the edited group, and 230 is stored if it may not
        // move.
        if (GetCachedUVHandleType() == kSectionHandle || STSP__can_move_member(get_edit_set_size(), c, true))
            set_first_drag_pos_flag(false);
        else
            set_constr_appln_status(230);
    } else {
        set_constr_appln_status(status);
    }
    // The drag record (where the drag began) is the manager's.
    SetBeginDragPositions();
    return STSP_DONE;
}

// Every selected position that may move goes by the drag's translation; the
// dragged one, under a snap or a uv arrow, goes onto the object instead.
int STSP::move_edited_positions(tag_t dragged, int gesture, bool* moved) {
    STSP_UI_drag_data_t* drag = get_drag_data();
    const bool uv_arrow = m_cachedUVHandleType >= 1 && m_cachedUVHandleType <= 10;
    const bool snap_drag = gesture == kSnapDrag || gesture == kSnapEndDrag;
    // A plain move is a pure translation: a part of the xyz tool, or a drag with neither a snap
    // nor a uv arrow.
    const bool plain = is_xyz_translation_handle || (!snap_drag && !uv_arrow);
    std::vector<tag_t> members;
    // The handles are gathered before anything moves, so the walk does not depend on the edit set
    // while positions are being updated.
    for (tag_t t = get_next_in_edit_set(NULL_TAG); t != NULL_TAG; t = get_next_in_edit_set(t)) members.push_back(t);
    // With nothing edited, the dragged position is moved alone.
    if (members.empty() && dragged != NULL_TAG) members.push_back(dragged);
    const int size = static_cast<int>(members.size());
    auto discard = [this] {
        mtStatusArea(type == STSP_UI_TYPE_BY_POLES ? "Discarding the new pole position as it is same as its neighbor"
                                                   : "Discarding the new point position as it is same as its neighbor");
        return STSP_SAME_AS_LAST_POINT;
    };
    int status = STSP_DONE;
    for (tag_t t : members) {
        STSP_cnstr* c = get_constraint(t);
        if (c == nullptr || !c->is_point_pole_type(t)) continue;
        // Only the dragged member can go onto an object. The other members are translated even
        // while the dragged one snaps.
        if (t != dragged || plain) {
            if (!STSP__can_move_member(size, c, t == dragged)) continue;
            if (STSP__same_as_neighbor(c, NULL_TAG, drag->translation)) return discard();
            status = c->update_constraint(STSP_UI_CNSTR_G0, NULL_TAG, drag, true);
        } else {
            tag_t point = NULL_TAG;
            if (uv_arrow) {
                // The uv arrows slide along the guide object; without a guide there is nothing to
                // slide on and the member is passed over.
                if (guide_object == NULL_TAG) continue;
                Norvik::Math::Point3 begin;
                c->GetBeginDragPosition(&begin);
                // The whole translation is added to the place at the start of the drag. From (1,
                // 2, 0) with (0.5, 0, 0) this gives (1.5, 2, 0) however many steps came before, so
                // no error builds up.
                const double at[3] = {begin.x + drag->translation[0], begin.y + drag->translation[1],
                                      begin.z + drag->translation[2]};
                const STSP_UI_data_t* record = get_client_data();
                status = STSP_UI__create_point_on_object(guide_object, at, record ? record->point_client.collection : NULL_TAG,
                                                         record ? record->point_client.update_option : 0, &point);
            } else {
                status = STSP__create_so_point(&point);
            }
            if (status != STSP_DONE) return status;
            // With a point given, the neighbour test uses its coordinates and ignores the
            // translation.
            if (STSP__same_as_neighbor(c, point, drag->translation)) return discard();
            status = c->update_constraint(STSP_UI_CNSTR_G0, point, drag, true);
            if (snap_drag && status <= 199) manage_gwifs(c);
        }
        reset_knots_or_parameters(false, true);
        *moved = true;
        if (status != STSP_DONE) break;
    }
    return status;
}

// A drag of a specify-constraint tool part sets the tangent magnitude, the
// curvature (G2 or G3) or the tangent direction of its position.
int STSP::drag_constraint_tool(tag_t handle, bool* moved, bool* move_dirs) {
    // The caller has already found the position for this handle, so c is not null.
    STSP_cnstr* c = get_constraint(handle);
    STSP_UI_drag_data_t* drag = get_drag_data();
    const int part = c->get_spec_tool_handle_type(handle);
    const int method = c->get_cnstr_method();
    // Read on the first step of a drag only; afterwards it is -1, so move_dirs is requested at
    // most while the drag starts.
    const int assigned =
        type == STSP_UI_TYPE_BY_POLES && !first_drag_pos_recd ? c->get_assigned_constr_type() : -1;
    const bool snap = !(m_cachedUVHandleType >= 1 && m_cachedUVHandleType <= 10);
    int refused = 0;
    if (part != brevel::stsp::kToolTangent && method != STSP_UI_METHOD_G1) {
        // The magnitude handle changes the length of an existing tangent. It needs no admission
        // check and leaves moved as it was.
        if (part == brevel::stsp::kToolMagnitude) {
            *move_dirs = assigned == STSP_UI_CNSTR_G2 || assigned == STSP_UI_CNSTR_SYMMETRIC;
            return c->update_constraint(STSP_UI_CNSTR_G1_MAGNITUDE, NULL_TAG, drag, true);
        }
        int kind = -1;
        // The curvature handle always means G2, even under a G3 method. Another part leads to G2
        // or G3 according to the method.
        if (part == brevel::stsp::kToolCurvature || method == STSP_UI_METHOD_G2) {
            if (is_cnstr_application_allowed(handle, c, STSP_UI_CNSTR_G2, true, &refused)) kind = STSP_UI_CNSTR_G2;
        } else if (method == STSP_UI_METHOD_G3 && is_cnstr_application_allowed(handle, c, STSP_UI_CNSTR_G3, true, &refused)) {
            kind = STSP_UI_CNSTR_G3;
        }
        // No kind was admitted. The reason is returned, or 0 if neither method applied and no
        // check was made.
        if (kind < 0) return refused;
        *move_dirs = assigned == STSP_UI_CNSTR_SYMMETRIC;
        *moved = true;
        return c->update_constraint(kind, NULL_TAG, drag, snap);
    }
    if (!is_cnstr_application_allowed(handle, c, STSP_UI_CNSTR_G1, true, &refused)) return refused;
    *move_dirs = assigned >= STSP_UI_CNSTR_G2;
    return c->update_constraint(STSP_UI_CNSTR_G1, NULL_TAG, drag, snap);
}

int STSP::STSP__drag_or_snap_drag_position() {
    // The drag was refused when it began. Every step repeats the text and returns before a mark is
    // opened, so nothing is changed.
    if (constr_appln_status != 0) {
        STSP__give_constr_appl_status_message(constr_appln_status);
        return STSP_DONE;
    }
    brevel::stsp::OperationMark mark;
    QJUI_selection_s* selection = selection_of(this);
    const int gesture = selection ? SEL_ask_gesture(selection) : -1;
    // Tested before the positions are looked up, because a turn of the section handle needs
    // neither the dragged handle nor the translation.
    if (m_cachedUVHandleType == kSectionHandle) {
        const int status = STSP__apply_section_angle(nullptr);
        if (status > 200) mark.undo();
        return status;
    }
    tag_t dragged = STSP__ask_dragged_position_handle();
    const tag_t first_edited = get_next_in_edit_set(NULL_TAG);
    // If the selection names no dragged handle, a single edited handle stands in for it; with
    // several the choice would be open, so there is none.
    if (dragged == NULL_TAG && get_edit_set_size() == 1) dragged = first_edited;
    STSP_cnstr* c = get_constraint(dragged);
    if (c == nullptr) return STSP_DONE;
    // The translation is in the drag record: the manager measured it in the
    // drag plane, or the translation tool's drag wrote its own.
    STSP_cnstr* first_member = get_constraint(first_edited);
    // Positions move if the dragged handle is a marker or the first edited handle is one.
    // Otherwise the drag belongs to a part of a constraint tool.
    const bool positions = c->is_point_pole_type(dragged) ||
                           (first_member != nullptr && first_edited == first_member->get_point_pole_handle());
    bool moved = false, move_dirs = false;
    const int status = positions ? move_edited_positions(dragged, gesture, &moved)
                                 : drag_constraint_tool(dragged, &moved, &move_dirs);
    if (status > 199) {
        mark.undo();
        return status;
    }
    const bool first_step = !first_drag_pos_recd;
    // The check of automatic constraints runs on the first step only. That step also sets the tool
    // flags at the ends to true, and later steps pass -1 to keep them.
    const int end = STSP__common_end(mark, status, moved && first_step, false, first_step ? 1 : -1, move_dirs);
    // A first step that was taken back does not count, so the next one is handled as the first
    // again.
    if (end <= 199 && first_step) set_first_drag_pos_flag(true);
    return end;
}

int STSP::STSP__end_drag() {
    refresh_influenced_pole_set();
    // This reset is what lets the next drag work: STSP__begin_drag writes a refusal here but does
    // not clear an old one.
    set_constr_appln_status(0);
    reset_tool_update_flags_for_all();
    // The saved handle and the two values below describe one drag only. Left in place, they would
    // make a later event read a handle type that is no longer being dragged.
    set_original_uv_handle(NULL_TAG);
    SetCachedUVHandleType(-1);
    set_is_xyz_translation_handle(false);
    reassign_keys();
    return STSP_DONE;
}

}  // namespace Norvik
