// The drag dialog variant of the move-pole command: pick poles, then drag
// them on screen along the defined vector, along the surface normal or on
// the tangent plane (optionally keeping the boundary tangent or curvature),
// with a "Micro Positioning" factor for fine moves; typed deltas and "Move to
// a Point" remain. Every accepted move lies behind an undo mark of its own,
// and the host's Undo inside the selection dialog steps back one move.
#include <array>
#include <cstdio>
#include <optional>

#include "frame/scope_guards.h"
#include "handles/bs_drag_frame.h"
#include "handles/bs_edit.h"
#include "handles/bs_edit_drag.h"
#include "hxcore/error.h"
#include "hxcore/wf.h"
#include "hxdialog/git.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/ev_routines.h"
#include "hxentity/entity.h"
#include "hxeval/evsrf.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_pole_drag.h"
#include "hxpartdoc/part.h"
#include "hxsteps/srf_animate.h"
#include "hxundo/undo.h"
#include "sheet_editing/editff_state.h"

namespace {

using namespace brevel::bsedit;
using brevel::bsdrag::add_callback;
using brevel::bsdrag::set_sensitive;

constexpr int kMarkerLabel = 14;         // temporary label of the markers and the face mark
constexpr int kEvaluatorVersion = 75;
constexpr int kPreviewResolution = 2;
constexpr int kRestartResponse = -200;   // the edit dialog ends to reopen on the same pole
constexpr int kHostUndoResponse = 4;     // the selection dialog's answer to the host's Undo
constexpr int kReselect = 939;
constexpr int kCtrlModifier = 1;
constexpr int kDragSelectionMode = 8194;  // the edit dialog's selection item: screen drags, no object picks
constexpr const char* kCouldNotEdit = "Could not edit surface";

// Kept while the library stays loaded: the command's own edit record, whether
// its defaults were set, and the "Micro Positioning" choice.
struct DragMoveSettings {
    BS_EDIT_DATA_s data{};
    bool defaults_set = false;
    int micro_choice = 0;
};

DragMoveSettings& settings() {
    static DragMoveSettings s;
    return s;
}

// One run of the command.
struct MovePoleCommand {
    BS_EDIT_DATA_s* data = nullptr;
    SURF* live = nullptr;           // evaluator surface; its BSURF_DATA is the live surface
    tag_t shown_face = NULL_TAG;    // the free-form editor's face, or this face
    MoveMarks marks;
    bool restart = false;           // reopen the edit dialog on the same pole after a committed drag
};

bool single(const BS_EDIT_DATA_s& d) { return d.selection_mode == BS_EDIT_SINGLE; }

void message(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// Everything drawn under the markers' label, which the command deletes at the end.
template <typename Draw>
void under_marker_label(Draw draw) {
    DSS_TEMP_set_predefined_label(kMarkerLabel);
    draw();
    DSS_TEMP_end_label(kMarkerLabel);
}

DSS_TEMP_view_spec_s all_views() { return DSS_TEMP_view_spec_s{0, -1}; }

// The pole markers of the loaded definition; drawn under the markers' label
// they replace the ones drawn before.
void draw_markers(const BS_EDIT_POLES_s& ps) {
    under_marker_label([&] { j4311a(ps.definition, ps.fcp_ids[0]); });
}

// Shows the edited face once through a fresh evaluator surface.
void show_edited_surface(const MovePoleCommand& c) {
    SURF* fresh = nullptr;
    if (evsrfu_ver(c.data->face, kEvaluatorVersion, &fresh) != 0) return;
    ANIMBB_instant_animation(2, c.shown_face, fresh);
    evsrff(fresh);
}

// ---- selection dialog ----

enum SelectionItem { SEL_MODE, SEL_SEP, SEL_FROM_FILE, SEL_POSITION, SEL_EVENT, SEL_NAV, SEL_COUNT };
static_assert(SEL_EVENT == kHostUndoResponse, "the host's Undo ends the dialog with the event item's index");

int selection_mode_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    prompt_for_selection_mode(*static_cast<BS_EDIT_DATA_s*>(client), BS_EDIT_POLES);
    return 0;
}

// The host's Undo (event 24, code 2060, value 0) ends the dialog: the
// command then steps back one move.
int host_event(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (value != nullptr && value->reason == hx::undo::kUndoEvent && value->integer == hx::undo::kUndoEventCode &&
        value->real == 0)
        mtEndEventLoop(dialog, kHostUndoResponse);
    return 1;
}

int run_selection_dialog(MovePoleCommand& c, double position[3], bool changed) {
    BS_EDIT_DATA_s& d = *c.data;
    BS_EDIT_POLES_s& ps = *d.poles;
    for (int k = 0; k < 3; ++k) ps.first_index[k] = ps.second_index[k] = 0;  // a new pick
    // The markers and the face's mark share the markers' label.
    under_marker_label([&] {
        j4311a(ps.definition, ps.fcp_ids[0]);
        b614(d.face, 0.5, 0.5);
    });
    int nav[4] = {changed ? 1 : 0, 0, 1, 1};
    MT_item_s items[SEL_COUNT];
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[SEL_MODE], &d.selection_mode, "Poles to Move", 4, selection_mode_names(BS_EDIT_POLES),
                 MT_SEPARATOR_ITEM, &items[SEL_SEP], MT_BUTTON_ITEM, &items[SEL_FROM_FILE], "Points From File",
                 static_cast<const char*>(nullptr), MT_SCREEN_POSITION_ITEM, &items[SEL_POSITION], position, "",
                 MT_ROLE32_CB_ITEM, &items[SEL_EVENT], static_cast<MT_callback_t>(host_event),
                 static_cast<void*>(nullptr), MT_NAV_BUTTONS_ITEM, &items[SEL_NAV], nav, 0);
    add_callback(items[SEL_MODE], MT_REASON_VALUE_CHANGED, selection_mode_changed, &d);
    d.previous_selection_mode = d.selection_mode;
    const char* cue = selection_cue(BS_EDIT_POLES, d.selection_mode);
    // Undo steps back one move, so it is offered once a move was made.
    brevel::UndoButtonSetting undo(c.marks.moves() > 0);
    return mtDialog(cue, "Move Pole", SEL_COUNT, items);
}

// ---- edit dialog ----

enum EditItem {
    ED_CONSTRAINT, ED_TANGENT, ED_CURVATURE, ED_DXC, ED_DYC, ED_DZC, ED_MICRO, ED_SEP, ED_TO_POINT, ED_DRAG_VECTOR,
    ED_APPLY, ED_SELECTION, ED_REFRESH, ED_NAV, ED_COUNT
};

struct EditDialog {
    MovePoleCommand* command = nullptr;
    BS_EDIT_DATA_s* data = nullptr;
    DLG_cb_data_s* dialog = nullptr;  // known once the dialog is up
    MT_item_s items[ED_COUNT]{};
    bool drag_began = false;          // a drag has begun in this dialog
    bool began_this_gesture = false;
    bool drags_disabled = false;      // after a typed delta was applied
    bool micro = false;               // Ctrl held at the press
    bool first_motion = false;
    LineDrag line;
    double origin[3] = {0, 0, 0};     // the pole when the dialog opened: the drag line starts here
    double start[3] = {0, 0, 0};      // where the current press starts (plane drags)
    double target[3] = {0, 0, 0};
    double drag_position[3] = {0, 0, 0};  // what rows, columns and arrays were moved to so far
    double plane_hit[3] = {0, 0, 0};      // where the press met the tangent plane
    double plane_origin[3] = {0, 0, 0};
    double plane_normal[3] = {0, 0, 1};
    BSURF_DATA* base = nullptr;       // the live surface as the drag began
    std::optional<std::array<double, 3>> defined_vector;  // the edit record's, while the drag uses another
    int arrow_label = 0;
    brevel::LaterGuard<PoleDragPreview> preview;  // begun at the first press, ended with the dialog
};

BSURF_DATA* live(const EditDialog& e) { return e.command->live->bsurf; }

// The drag vector the constraint and toggles call for: tangent- or
// curvature-keeping, the surface normal at the pole (a degenerate normal
// gives the X axis), or the defined vector.
void constrained_vector(const EditDialog& e, double out[3]) {
    const BS_EDIT_DATA_s& d = *e.data;
    for (int k = 0; k < 3; ++k) out[k] = d.drag_vector[k];
    if (d.keep_tangent || d.preserve_curvature) {
        BS_trasf_data_s t{};
        t.surface = live(e);
        t.selection_mode = d.selection_mode;
        for (int k = 0; k < 3; ++k) {
            t.first_index[k] = d.poles->first_index[k];
            t.second_index[k] = d.poles->second_index[k];
            t.pole[k] = e.target[k];
            t.drag_vector[k] = d.drag_vector[k];
        }
        double result[3];
        if (d.keep_tangent) {
            if (bs_drag_pole_keep_tang(&t, result) == 0)
                for (int k = 0; k < 3; ++k) out[k] = result[k] - t.pole[k];
        } else if (bs_find_crvtr_drag_vec(&t, result) == 0) {
            for (int k = 0; k < 3; ++k) out[k] = result[k];
        }
        return;
    }
    if (d.drag_constraint != ALONG_NORMAL) return;
    double uv[2] = {0, 0}, normal[3] = {0, 0, 0};
    if (bs_project_pole(live(e), e.target, uv) == 0) bs_get_normal(live(e), uv, normal);
    if (normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2] <= 1e-20) {
        normal[0] = 1, normal[1] = 0, normal[2] = 0;
    }
    for (int k = 0; k < 3; ++k) out[k] = normal[k];
}

void delete_arrow(EditDialog& e) {
    if (e.arrow_label == 0) return;
    DSS_TEMP_delete_by_label(all_views(), e.arrow_label, true);
    e.arrow_label = 0;
}

// The drag-vector arrow at the pole, under a protected label of its own;
// a plane drag has no direction to show.
void draw_arrow(EditDialog& e) {
    delete_arrow(e);
    if (e.data->drag_constraint == ON_TANGENT_PLANE) return;
    double vector[3];
    constrained_vector(e, vector);
    e.arrow_label = DSS_TEMP_new_label();
    DSS_TEMP_set_protect_status(e.arrow_label, true);
    b601(e.target, vector);
    DSS_TEMP_end_label(e.arrow_label);
}

// Which controls the designer may use, and which toggles are in effect.
void refresh_sensitivity(EditDialog& e, DLG_cb_data_s* dialog) {
    BS_EDIT_DATA_s& d = *e.data;
    for (int item = ED_CONSTRAINT; item <= ED_DRAG_VECTOR; ++item) set_sensitive(e.items, dialog, item, true);
    if (e.drag_began || e.command->restart) {
        for (int item : {ED_DXC, ED_DYC, ED_DZC, ED_TO_POINT}) set_sensitive(e.items, dialog, item, false);
        if (dialog != nullptr) mtChangeNavButtonSensitivity(dialog, 1, false);
    }
    if (!single(d)) {
        if (dialog != nullptr) mtChangeSensWithinItem(dialog, ED_CONSTRAINT, ON_TANGENT_PLANE, false);
        set_sensitive(e.items, dialog, ED_TO_POINT, false);
    }
    const BS_EDIT_POLES_s& ps = *d.poles;
    const bool curvature_allowed =
        BS_can_preserve_crvtr(ps.definition, d.selection_mode, ps.first_index, ps.second_index) != 0;
    set_sensitive(e.items, dialog, ED_CURVATURE, curvature_allowed);
    d.preserve_curvature = curvature_allowed && d.keep_curvature == 1;
    const bool tangent_allowed =
        (d.selection_mode == BS_EDIT_ROW || d.selection_mode == BS_EDIT_COLUMN) && !d.preserve_curvature;
    set_sensitive(e.items, dialog, ED_TANGENT, tangent_allowed);
    d.keep_tangent = tangent_allowed && d.drag_along_tangent == 1 && d.keep_curvature != 1;
    if (d.keep_tangent || d.preserve_curvature) set_sensitive(e.items, dialog, ED_CONSTRAINT, false);
}

int refresh(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto& e = *static_cast<EditDialog*>(client);
    e.dialog = dialog;
    refresh_sensitivity(e, dialog);
    draw_arrow(e);
    return 0;
}

// A constraint or toggle changed: after a drag the dialog ends so that the
// drag is committed and the dialog reopens on the same pole.
int option_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto& e = *static_cast<EditDialog*>(client);
    if (e.drag_began) {
        e.command->restart = true;
        mtEndEventLoop(dialog, kRestartResponse);
        return 0;
    }
    return refresh(dialog, client, nullptr);
}

int micro_chosen(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    if (value != nullptr) settings().micro_choice = value->integer;
    return 0;
}

// ---- the drag ----

// Begins the drag at the first press of the dialog: the live surface takes
// the loaded poles, a copy of it becomes the base, the constrained vector
// replaces the defined one, and the preview starts.
bool begin_drag(EditDialog& e) {
    BS_EDIT_DATA_s& d = *e.data;
    BS_EDIT_POLES_s& ps = *d.poles;
    const double full_range[4] = {0, 1, 0, 1};
    e.base = em4341(live(e), full_range);
    if (e.base == nullptr) return false;
    load_live_poles(ps, live(e));
    for (int k = 0; k < 3; ++k) e.start[k] = e.target[k] = e.drag_position[k] = e.origin[k];
    if (d.keep_tangent || d.preserve_curvature || d.drag_constraint == ALONG_NORMAL) {
        double vector[3];
        constrained_vector(e, vector);
        e.defined_vector = std::array<double, 3>{d.drag_vector[0], d.drag_vector[1], d.drag_vector[2]};
        for (int k = 0; k < 3; ++k) d.drag_vector[k] = vector[k];
    }
    if (d.drag_constraint != ON_TANGENT_PLANE) under_marker_label([&] { b601(e.target, d.drag_vector); });
    const int u_lines = 2 * ps.definition[0], v_lines = 2 * ps.definition[1];
    const tag_t editor_face = get_editff_original_face();
    e.preview.emplace(hidden_during_drag(ps), d.face, u_lines, v_lines, kPreviewResolution, editor_face);
    if (d.drag_constraint == ON_TANGENT_PLANE) {
        double uv[2] = {0, 0};
        if (bs_project_pole(live(e), e.origin, uv) != 0 ||
            bs_get_tangent_plane(live(e), uv, e.plane_origin, e.plane_normal) != 0) {
            // No plane at the pole: the plane through it normal to the view keeps the drag usable.
            for (int k = 0; k < 3; ++k) e.plane_origin[k] = e.origin[k];
            e.plane_normal[0] = 0, e.plane_normal[1] = 0, e.plane_normal[2] = 1;
        }
    }
    SRF_ANIMATE_surf_eid(e.command->live);
    e.preview->lock_menubar();
    return true;
}

// One motion of the cursor: the constrained target, then the poles of the
// live surface follow it.
void motion_step(EditDialog& e, QJUI_selection_s* selection) {
    BS_EDIT_DATA_s& d = *e.data;
    BS_EDIT_POLES_s& ps = *d.poles;
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(selection, &pick) != 0) return;
    const double factor = micro_factor(settings().micro_choice);
    double line_parameter = 0;
    if (d.drag_constraint == ON_TANGENT_PLANE) {
        const UIPOS_position_s at{pick.screen[0], pick.screen[1], pick.view};
        double hit[3];
        if (UIPOS_project_onto_plane(&at, e.plane_origin, e.plane_normal, hit) != 0) return;
        if (e.first_motion) {
            for (int k = 0; k < 3; ++k) e.plane_hit[k] = hit[k];
            e.first_motion = false;
        }
        for (int k = 0; k < 3; ++k) {
            const double delta = (hit[k] - e.plane_hit[k]) * (e.micro ? factor : 1.0);
            e.target[k] = e.start[k] + delta;
        }
    } else {
        double q[3];
        for (int k = 0; k < 3; ++k) q[k] = e.origin[k] + d.drag_vector[k];
        double t = 0;
        if (!cursor_on_line(pick.view, pick.screen, e.origin, q, &t, MAP_model_to_view)) return;
        const std::optional<double> along = e.line.motion(t);
        if (!along) return;
        e.first_motion = false;
        line_parameter = *along;
        point_on_line(e.origin, q, line_parameter, e.target);
    }
    double value[4];
    if (single(d)) {
        const double w = d.pole[3];
        for (int k = 0; k < 3; ++k) value[k] = e.target[k] * w;
        value[3] = w;
    } else {
        for (int k = 0; k < 3; ++k) value[k] = e.target[k] - e.drag_position[k];
        value[3] = 1;
    }
    BSURF_DATA* surface = live(e);
    const double* vector = d.drag_vector;
    if (bs_edit_update_pole_array_new(d.kind, d.selection_mode, surface->n_poles_u, surface->n_poles_v,
                                      surface->closed_u, surface->closed_v, ps.definition[2], ps.definition[3],
                                      ps.first_index, ps.second_index, value, surface->poles, e.base, line_parameter,
                                      d.drag_constraint, d.keep_tangent, d.preserve_curvature, vector) != 0)
        return;
    if (!single(d))
        for (int k = 0; k < 3; ++k) e.drag_position[k] = e.target[k];
    BSURF_reset_cache(surface);
    SRF_ANIMATE_surf_eid(e.command->live);
    under_marker_label([&] { draw_live_markers(ps, surface); });
}

int drag_gesture(void* client, QJUI_selection_s* selection) {
    auto& e = *static_cast<EditDialog*>(client);
    if (e.drags_disabled) return 0;
    switch (SEL_ask_gesture(selection)) {
    case GIT_GESTURE_BEGIN_DRAG:
        e.first_motion = true;
        e.micro = GIT_ask_gesture_modifier(selection, kCtrlModifier);
        e.line.press(e.micro, micro_factor(settings().micro_choice));
        e.began_this_gesture = false;
        if (!e.drag_began) {
            delete_arrow(e);
            if (!begin_drag(e)) return GIT_GESTURE_REFUSE;
            e.drag_began = e.began_this_gesture = true;
        }
        motion_step(e, selection);
        break;
    case GIT_GESTURE_DRAG:
        if (e.preview) motion_step(e, selection);
        break;
    case GIT_GESTURE_END_DRAG:
        if (e.preview) motion_step(e, selection);
        for (int k = 0; k < 3; ++k) e.start[k] = e.target[k];
        if (e.began_this_gesture && e.dialog != nullptr) refresh_sensitivity(e, e.dialog);
        break;
    default:
        break;
    }
    return 0;
}

// At every exit of the edit dialog after a drag began: the preview ends and
// the live surface replaces the face's unless the designer went back or
// cancelled. Returns the exit as it now stands.
int end_drag(EditDialog& e, int response) {
    if (!e.drag_began) return response;
    e.preview.end();
    if (response == MT_BACK_RESPONSE) draw_markers(*e.data->poles);
    else response = commit_drag(*e.data, live(e), response);
    ev4350(e.base);
    e.base = nullptr;
    if (e.defined_vector)
        for (int k = 0; k < 3; ++k) e.data->drag_vector[k] = (*e.defined_vector)[k];
    e.defined_vector.reset();
    return response;
}

// Apply: edits the face with the typed delta or picked point now; after a
// delta only further deltas may be applied in this dialog, after a point
// only further points.
int apply_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto& e = *static_cast<EditDialog*>(client);
    BS_EDIT_DATA_s& d = *e.data;
    compute_target(d);
    delete_arrow(e);
    const int error = edit_face(d, true);
    draw_markers(*d.poles);
    if (error != 0) return 0;
    mtPromptArea("Apply new delta");
    mtStatusArea("");
    set_sensitive(e.items, dialog, ED_MICRO, false);
    d.applied_kind = d.point_target ? 2 : 0;
    const bool delta = d.applied_kind == 0;
    if (delta) {
        e.drags_disabled = true;
        for (int item : {ED_CONSTRAINT, ED_TANGENT, ED_CURVATURE}) set_sensitive(e.items, dialog, item, false);
    }
    for (int item : {ED_DXC, ED_DYC, ED_DZC}) set_sensitive(e.items, dialog, item, delta);
    set_sensitive(e.items, dialog, ED_TO_POINT, !delta);
    set_sensitive(e.items, dialog, ED_DRAG_VECTOR, false);
    show_edited_surface(*e.command);
    return 0;
}

// The dialog's exits that leave it: a picked point and the vector dialog's
// answers end it as OK; anything else shows it again (nullopt).
std::optional<int> exit_button(EditDialog& e, int response) {
    BS_EDIT_DATA_s& d = *e.data;
    if (response == ED_TO_POINT) {
        double point[3] = {0, 0, 0};
        int answer = 0;
        LOC_location("Point to move to", point, &answer);
        if (answer == 2) return MT_CANCEL_RESPONSE;
        if (answer != 5) return std::nullopt;
        CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, point, CONTEXT_WORK_PART, point);
        const double w = d.pole[3];
        for (int k = 0; k < 3; ++k) d.target[k] = point[k] * w;
        d.target[3] = w;
        d.pending = d.point_target = true;
        return MT_OK_RESPONSE;
    }
    if (response == ED_DRAG_VECTOR) {
        const int answer = b600("Define Drag Vector", d.drag_vector);
        if (answer == 2) return MT_OK_RESPONSE;
        if (answer == 3) {
            d.drag_constraint = ALONG_DEFINED_VECTOR;
            if (e.drag_began) {
                e.command->restart = true;
                return MT_OK_RESPONSE;
            }
        }
        return std::nullopt;
    }
    return response;
}

int run_edit_dialog(MovePoleCommand& c) {
    BS_EDIT_DATA_s& d = *c.data;
    static const char* const kConstraints[] = {"Along Defined Vector", "Along Normal", "On Tangent Plane"};
    static const char* const kFactors[] = {"0.1", "0.01", "0.001", "0.0001"};
    d.drag_constraint = constraint_for_selection(d.selection_mode, d.drag_constraint);
    d.applied_kind = -1;
    int micro = settings().micro_choice;
    EditDialog e;
    e.command = &c;
    e.data = &d;
    for (int k = 0; k < 3; ++k) e.origin[k] = e.start[k] = e.target[k] = d.pole[k] / d.pole[3];
    int nav[4] = {1, c.restart ? 0 : 1, 0, 1};
    auto* it = e.items;
    mtVaAddItems(MT_OPTION_MENU_ITEM, &it[ED_CONSTRAINT], &d.drag_constraint, "", 3, kConstraints, MT_TOGGLE_ITEM,
                 &it[ED_TANGENT], &d.drag_along_tangent, "Drag Along Tangent", MT_TOGGLE_ITEM, &it[ED_CURVATURE],
                 &d.keep_curvature, "Keep Curvature", MT_REAL_ITEM, &it[ED_DXC], &d.delta[0], "DXC", MT_REAL_ITEM,
                 &it[ED_DYC], &d.delta[1], "DYC", MT_REAL_ITEM, &it[ED_DZC], &d.delta[2], "DZC",
                 MT_OPTION_MENU_ITEM, &it[ED_MICRO], &micro, "Micro Positioning", 4, kFactors, MT_SEPARATOR_ITEM,
                 &it[ED_SEP], MT_BUTTON_ITEM, &it[ED_TO_POINT], "Move to a Point", static_cast<const char*>(nullptr),
                 MT_BUTTON_ITEM, &it[ED_DRAG_VECTOR], "Define Drag Vector", static_cast<const char*>(nullptr),
                 MT_BUTTON_ITEM, &it[ED_APPLY], "Apply", static_cast<const char*>(nullptr), MT_SELECTION_ITEM,
                 &it[ED_SELECTION], &d.selection, "", MT_OPEN_CB_ITEM, &it[ED_REFRESH],
                 static_cast<MT_callback_t>(refresh), static_cast<void*>(&e), MT_NAV_BUTTONS_ITEM, &it[ED_NAV], nav,
                 0);
    for (int item : {ED_CONSTRAINT, ED_TANGENT, ED_CURVATURE})
        add_callback(it[item], MT_REASON_VALUE_CHANGED, option_changed, &e);
    add_callback(it[ED_MICRO], MT_REASON_VALUE_CHANGED, micro_chosen, nullptr);
    add_callback(it[ED_APPLY], MT_REASON_ACTIVATE, apply_pressed, &e);
    refresh_sensitivity(e, nullptr);
    mtStatusArea("Use Ctrl+MB1 for micro positioning");
    brevel::UndoButtonLock undo_locked;
    SEL_set_defaults(&d.selection, kDragSelectionMode, 0, nullptr, nullptr, nullptr);
    GIT_init_context(&d.selection, &e);
    GIT_register_gesture_cb(&d.selection, drag_gesture);
    GIT_set_rub_rectangle(&d.selection, false);
    GIT_set_trap_zone(&d.selection, false);
    GIT_set_unbounded_drag(&d.selection, true);
    GIT_set_pos_gmods(&d.selection, true);
    // However the dialog ends (a host exception included), nothing of the
    // drag stays running.
    brevel::ScopeExit forget([&] {
        hx::gesture::forget(&d.selection);
        brevel::end_all([&] { delete_arrow(e); }, [&] { e.preview.end(); },
                        [&] {
                            if (e.base != nullptr) ev4350(e.base);
                            e.base = nullptr;
                        });
        if (e.defined_vector)
            for (int k = 0; k < 3; ++k) d.drag_vector[k] = (*e.defined_vector)[k];
    });
    for (;;) {
        int response = mtDialog("Drag selected poles", "Move Defining Pole", ED_COUNT, e.items);
        if (response == kReselect || response == MT_BACK_RESPONSE || response == MT_CANCEL_RESPONSE ||
            response == MT_OK_RESPONSE)
            c.restart = false;
        if (response == kRestartResponse) response = MT_OK_RESPONSE;
        const std::optional<int> exit = exit_button(e, response);
        if (!exit) continue;
        return end_drag(e, *exit);
    }
}

// Step 5's start: the pole the edit dialog opens on, and its undo mark.
void prepare_edit(MovePoleCommand& c) {
    BS_EDIT_DATA_s& d = *c.data;
    const BS_EDIT_POLES_s& ps = *d.poles;
    if (c.restart) {
        // The same pole as the committed drag left it; that drag's mark covers it.
        const double* moved = BSURF_pole(c.live->bsurf, ps.first_index[0], ps.second_index[0]);
        for (int k = 0; k < 4; ++k) d.pole[k] = moved[k];
    } else {
        // A new pole: typed deltas start from nothing.
        for (double& a : d.accumulated_delta) a = 0;
        d.accumulated_distance = 0;
        c.marks.add_move();
    }
    d.point_target = false;
    d.pending = true;
}

// Step 8: the host undid the newest move; the evaluator surface is loaded
// again (the definition follows in the step loop, then the surface is shown).
bool host_undone(MovePoleCommand& c) {
    c.marks.undone();
    SURF* fresh = nullptr;
    if (evsrfu_ver(c.data->face, kEvaluatorVersion, &fresh) != 0) {
        message(kCouldNotEdit);
        return false;
    }
    evsrff(c.live);
    c.live = fresh;
    return true;
}

int move_pole(MovePoleCommand& c, BS_EDIT_POLES_s& ps, int kind, bool& surface_changed) {
    BS_EDIT_DATA_s& d = *c.data;
    MovePoleSteps steps{
        [](int) { message(kCouldNotEdit); },
        [&](double position[3]) { return run_selection_dialog(c, position, surface_changed); },
        SEL_FROM_FILE,
        SEL_POSITION,
        [] {},
        [&] { prepare_edit(c); },
        [&] { return run_edit_dialog(c); },
        false,
        [&] { return c.restart; },
        kHostUndoResponse,
        [&] { return host_undone(c); },
        [&] { show_edited_surface(c); },
        [&] { ANIMBB_instant_animation(2, c.shown_face, c.live); },
        false,
        true,
    };
    return run_move_pole_steps(d, ps, kind, steps, surface_changed);
}

}  // namespace

int bs_edit_move_pole_pt_new(tag_t* face, tag_t* hidden_entity, int* hidden_flag, int kind, bool* changed) {
    brevel::HelpContext help("DSN_move_surf_pole");
    DragMoveSettings& m = settings();
    BS_EDIT_DATA_s& d = m.data;
    if (changed) *changed = false;
    MovePoleCommand c;
    c.data = &d;
    d.face = face ? *face : NULL_TAG;
    if (evsrfu_ver(d.face, kEvaluatorVersion, &c.live) != 0) {
        message(kCouldNotEdit);
        return 2;
    }
    const tag_t editor_face = get_editff_original_face();
    c.shown_face = editor_face != NULL_TAG ? editor_face : d.face;
    if (!m.defaults_set) {
        d = BS_EDIT_DATA_s{};
        d.face = face ? *face : NULL_TAG;
        d.distance = 1;
        d.drag_vector[2] = 1;
        m.defaults_set = true;
    }
    d.kind = kind;
    d.selection_mode = d.previous_selection_mode = BS_EDIT_SINGLE;
    d.move_mode = 0;
    d.pending = d.point_target = false;
    d.drag_constraint = ALONG_DEFINED_VECTOR;
    d.drag_along_tangent = d.keep_curvature = 0;

    BS_EDIT_POLES_s ps{};
    ps.hidden_entity = hidden_entity;
    ps.hidden_flag = hidden_flag;
    d.poles = &ps;
    bool surface_changed = false;
    // Closed after the cleanup below, as the last step before the help context.
    brevel::LaterGuard<brevel::bsdrag::AnalysisDialog> analysis;
    // Every way out frees what the command loaded, clears its drawings and
    // makes the moves' marks visible, so that the host's Undo list shows them.
    brevel::ScopeExit cleanup([&] {
        d.poles = nullptr;
        if (changed) *changed = surface_changed;
        brevel::end_all([&] { evsrff(c.live); }, [&] { DSS_TEMP_delete_by_label(all_views(), kMarkerLabel, true); },
                        [&] { DSS_TEMP_erase_temp_display(0); },
                        [&] {
                            if (ps.fcp_ids[0] != 0) j4313(ps.fcp_ids);
                        },
                        [&] { c.marks.publish(); });
    });
    try {
        analysis.emplace(c.shown_face);
        return move_pole(c, ps, kind, surface_changed);
    } catch (Norvik::Error::Exception& error) {
        error.addLocation("bs_edit_new", 803);
        throw;
    }
}
