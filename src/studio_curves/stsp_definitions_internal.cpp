// How one user event changes a studio spline: a click or a snap that makes
// or moves a position, the begin, steps and end of a drag of positions, the
// inference at the first position, the points made for clicks and snaps,
// the tests for coincident positions, and the status line texts of the
// refusals. Each event runs inside its own unnamed undo mark; a refusal
// takes the event back.
#include <cstring>

#include "hxcore/error.h"
#include "hxcore/om_set.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cnstr_internal.h"
#include "studio_curves/stsp_operation_mark.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

constexpr const char* kSource = "stsp_definitions_internal";
constexpr double kCoincident2 = 1e-20;
constexpr const char* kPointCreationFailure = "Point Creation Failure";
constexpr int kSectionHandle = 13;
constexpr int kSnapDrag = 30;
constexpr int kSnapEndDrag = 32;
constexpr int kSnapPosition = 31;

// The status line text of a refused constraint application, by spline
// type. By poles, `few_poles` is shown when the degree is above
// `poles_degree`, else `low_degree`; a text of null shows nothing.
struct ApplicationText {
    int status;
    int poles_degree;
    const char* few_poles;
    const char* low_degree;
    const char* points;
};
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

double distance2(const double a[3], const double b[3]) {
    double d = 0;
    for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

QJUI_selection_s* selection_of(Norvik::STSP* spline) {
    STSP_UI_data_t* record = spline->get_client_data();
    return record ? record->selection : nullptr;
}

bool snap_of(QJUI_selection_s* selection, GIT_snap_data_s* snap) {
    return selection != nullptr && GIT_ask_snap_data(selection, snap) == 0;
}

}  // namespace

namespace Norvik {

void STSP::STSP__give_constr_appl_status_message(int status) {
    for (const ApplicationText& t : kApplicationTexts) {
        if (t.status != status) continue;
        const char* text = t.points;
        if (type == STSP_UI_TYPE_BY_POLES) text = degree > t.poles_degree ? t.few_poles : t.low_degree;
        if (text != nullptr) mtStatusArea(text);
        return;
    }
}

bool STSP::STSP__same_as_last_point(tag_t point) {
    if (type == STSP_UI_TYPE_BY_POLES || get_size() == 0 || point == NULL_TAG) return false;
    STSP_cnstr *first = nullptr, *last = nullptr;
    get_end_constraints(&first, &last);
    double at[3] = {}, end[3] = {};
    if (last == nullptr || !last->get_g0_or_g1_value(STSP_UI_CNSTR_G0, end)) return false;
    ES_ask_coordinates_of_point(point, at);
    return distance2(at, end) <= kCoincident2;
}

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
    for (int j : {i - 1, i + 1}) {
        if (j < 0 || j >= n) continue;
        double at[3] = {};
        static_cast<STSP_cnstr*>(constraints->at(j))->get_g0_or_g1_value(STSP_UI_CNSTR_G0, at);
        if (distance2(at, candidate) <= kCoincident2) return true;
    }
    return false;
}

bool STSP::STSP__start_and_end_coincide() {
    if (type != STSP_UI_TYPE_THRU_POINTS || get_size() < 2) return false;
    double a[3] = {}, b[3] = {};
    static_cast<STSP_cnstr*>(constraints->at(0))->get_g0_or_g1_value(STSP_UI_CNSTR_G0, a);
    static_cast<STSP_cnstr*>(constraints->at(get_size() - 1))->get_g0_or_g1_value(STSP_UI_CNSTR_G0, b);
    return distance2(a, b) <= kCoincident2;
}

bool STSP::STSP__can_move_member(int size, STSP_cnstr* c, bool dragged) {
    if (size < 2) return true;
    bool on_object = false;
    if (!dragged && c->is_g0_on_object(&on_object) && on_object) return false;
    return !is_influenced_pole(c);
}

int STSP::STSP__infer_constraint_at_first_position() {
    if (type != STSP_UI_TYPE_THRU_POINTS || get_size() != 2) return STSP_DONE;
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
    return selection ? SEL_ask_gesture(selection) : -1;
}

// Keeping a gesture for a pending double click comes with the handle queries.
int STSP::STSP__cache_gesture() {
    ERROR_raise(kSource, __LINE__, FMI_ERR_NO_METHOD, "no method keeps a studio spline gesture for later");
}
void STSP::STSP__free_cached_gesture() {}

int STSP::STSP__assign_symmetric_constraint() {
    ERROR_raise(kSource, __LINE__, FMI_ERR_NO_METHOD, "no method assigns a symmetric constraint from a datum");
}

// Highlighting the parents of the selected positions comes with the handle
// queries; the selection itself changes nothing.
int STSP::STSP__single_selection() { return STSP_DONE; }

// ---- points for clicks and snaps ----

tag_t STSP::STSP__create_point_in_drawing_plane(tag_t view, const double screen[2]) {
    const STSP_UI_data_t* record = get_client_data();
    const int plane_kind = record && record->settings ? record->settings->drawing_plane : 0;
    double wcs[9] = {}, plane[9] = {}, anchor[3] = {};
    WCS_ask_matrix(wcs);
    WCS_ask_origin(anchor);
    if (plane_kind == 0) {
        DSS_VIEW_ask_3x3(view, plane);
        STSP_cnstr *first = nullptr, *last = nullptr;
        get_end_constraints(&first, &last);
        if (last != nullptr) last->get_g0_or_g1_value(STSP_UI_CNSTR_G0, anchor);
    } else {
        // Rows X, Y, Z of the work coordinate system, turned by the plane.
        static constexpr int kRows[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
        const int* rows = kRows[(plane_kind - 1) % 3];
        for (int r = 0; r < 3; ++r) std::memcpy(&plane[3 * r], &wcs[3 * rows[r]], 3 * sizeof(double));
    }
    const UIPOS_position_s position{screen[0], screen[1], view};
    double model[3] = {}, work[3] = {};
    const int placed = UIPOS_in_plane_with_snap(&position, anchor, plane, model);
    if (placed != 0) ERROR_raise(kSource, __LINE__, placed, "the cursor misses the drawing plane");
    brevel::stsp::to_work(model, work);
    return JA_POINT_COLLECTION_create_point(NULL_TAG, 0, work);
}

int STSP::STSP__create_so_point(tag_t* point) {
    *point = NULL_TAG;
    STSP_UI_data_t* record = get_client_data();
    QJUI_selection_s* selection = selection_of(this);
    if (record == nullptr || selection == nullptr) return STSP_DONE;
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    GIT_snap_data_s snap{};
    const bool snapped = snap_of(selection, &snap);
    if (!snapped && !STSP_UI_get_in_sketch()) {
        *point = STSP__create_point_in_drawing_plane(pick.view, pick.screen);
        return STSP_DONE;
    }
    ISP_client_data_t& client = record->point_client;
    if (client.loaded) ISP_free_data(&client);
    ISP_load_infer_data(&client, snapped ? snap.position : pick.model, pick.view);
    // A point on this spline itself would make the spline depend on itself.
    const bool on_self = client.object != NULL_TAG && client.object == spline_tag;
    const int flag = client.flag;
    if (on_self) client.flag = 0;
    try {
        ISP_base_create(&client, point);
    } catch (const Norvik::Error::Exception& e) {
        client.flag = flag;
        ISP_free_data(&client);
        const char* text = ERROR_decode(e.askCode());
        if (text == nullptr || *text == '\0') throw;
        mtErrorDialog(kPointCreationFailure, &text, 1, false, nullptr);
        *point = NULL_TAG;
        return 218;
    }
    client.flag = flag;
    ISP_free_data(&client);
    if (*point == NULL_TAG) return 218;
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
    return object == spline_tag && INFER_PT_ask_snap_type(&snap) != INFER_PT_SNAP_END_POINT;
}

// ---- events ----

// The end every event shares: a rebuild, taken back on a refusal.
int STSP::STSP__common_end(brevel::stsp::OperationMark& mark, int status, bool moved, bool undo_on_101) {
    if (moved) sync_so_with_g0_handle_for_poles();
    if (status <= 199) status = update_so();
    if (status > 199 || (undo_on_101 && status == STSP_CANNOT_BUILD_YET)) {
        mark.undo();
        return status;
    }
    QJUI_selection_s* selection = selection_of(this);
    const bool dragging = selection && GIT_is_drag_pos_gesture(selection);
    if (!dragging) reset_tool_update_flags_for_all();
    return status;
}

int STSP::STSP__single_or_snap_position(int gesture) {
    brevel::stsp::OperationMark mark;
    int status = STSP_DONE;
    // A click with one position selected moves it; the edit set comes with
    // the handle queries, so every click here makes a new position.
    if (gesture == kSnapPosition && type == STSP_UI_TYPE_BY_POLES && STSP__is_snap_on_own_spline()) {
        GIT_snap_data_s snap{};
        snap_of(selection_of(this), &snap);
        double at[3] = {}, work[3] = {};
        INFER_PT_ask_rectified_pos(&snap, at);
        brevel::stsp::to_work(at, work);
        status = insert_knot(work);
    } else {
        tag_t point = NULL_TAG;
        status = STSP__create_so_point(&point);
        if (status == STSP_DONE && point != NULL_TAG)
            status = create_g0_constraint(point, !(gesture == kSnapPosition && STSP__is_snap_on_own_spline()));
    }
    if (status >= 200 && status != 200) mark.undo();
    STSP__give_constr_appl_status_message(status);
    return status;
}

int STSP::STSP__begin_drag() {
    QJUI_selection_s* selection = selection_of(this);
    const tag_t handle = selection ? GIT_ask_drag_handle(selection) : NULL_TAG;
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) return STSP_DONE;
    SetCachedUVHandleType(-1);
    set_is_xyz_translation_handle(false);
    int status = 0;
    if (is_cnstr_application_allowed(handle, nullptr, STSP_UI_CNSTR_G0, false, &status)) {
        load_influenced_pole_set();
        const int size = edit_set ? OM_sizeof_set(edit_set) : 0;
        if (GetCachedUVHandleType() == kSectionHandle || STSP__can_move_member(size, c, true))
            set_first_drag_pos_flag(false);
        else
            set_constr_appln_status(230);
    } else {
        set_constr_appln_status(status);
    }
    // The drag is measured from where it began.
    STSP_UI_drag_data_t* drag = get_drag_data();
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    std::memcpy(drag->start, pick.model, sizeof drag->start);
    std::memset(drag->translation, 0, sizeof drag->translation);
    SetBeginDragPositions();
    return STSP_DONE;
}

int STSP::STSP__drag_or_snap_drag_position() {
    if (constr_appln_status != 0) {
        STSP__give_constr_appl_status_message(constr_appln_status);
        return STSP_DONE;
    }
    brevel::stsp::OperationMark mark;
    QJUI_selection_s* selection = selection_of(this);
    const tag_t handle = selection ? GIT_ask_drag_handle(selection) : NULL_TAG;
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr || !c->is_point_pole_type(handle)) return STSP_DONE;
    STSP_UI_drag_data_t* drag = get_drag_data();
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    for (int k = 0; k < 3; ++k) drag->translation[k] = pick.model[k] - drag->start[k];
    const int gesture = SEL_ask_gesture(selection);
    int status = STSP_DONE;
    tag_t point = NULL_TAG;
    if (gesture == kSnapDrag || gesture == kSnapEndDrag) {
        status = STSP__create_so_point(&point);
        if (status != STSP_DONE) {
            mark.undo();
            return status;
        }
    }
    if (STSP__same_as_neighbor(c, point, drag->translation)) {
        mtStatusArea(type == STSP_UI_TYPE_BY_POLES ? "Discarding the new pole position as it is same as its neighbor"
                                                   : "Discarding the new point position as it is same as its neighbor");
        mark.undo();
        return STSP_SAME_AS_LAST_POINT;
    }
    status = c->update_constraint(STSP_UI_CNSTR_G0, point, drag, true);
    reset_knots_or_parameters(false, true);
    if (status > 199) {
        mark.undo();
        return status;
    }
    const bool first_step = !first_drag_pos_recd;
    status = STSP__common_end(mark, status, first_step, false);
    if (status <= 199 && first_step) {
        set_tool_update_flags_at_ends(true);
        set_first_drag_pos_flag(true);
    }
    return status;
}

int STSP::STSP__end_drag() {
    refresh_influenced_pole_set();
    set_constr_appln_status(0);
    reset_tool_update_flags_for_all();
    set_original_uv_handle(NULL_TAG);
    SetCachedUVHandleType(-1);
    set_is_xyz_translation_handle(false);
    reassign_keys();
    return STSP_DONE;
}

}  // namespace Norvik
