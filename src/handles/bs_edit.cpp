// The classic move-pole / move-point command of the free-form editor.
#include "handles/bs_edit.h"

#include <algorithm>

#include <cmath>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/bs_drag_frame.h"
#include "handles/bs_edit_drag.h"
#include "hxcore/wf.h"
#include "hxdialog/filebox.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/pt_file.h"
#include "hxdialog/git.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/evsrf.h"
#include "hxsteps/srf_animate.h"
#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/bsurf_face_edit.h"

namespace {

using namespace brevel::bsedit;
using brevel::bsdrag::add_callback;
using brevel::bsdrag::set_sensitive;

// Moves one pole or defining point of a face's surface, or a row, column or array of them, through
// a loop of steps: load the definition, pick, edit, apply, and load again. The dialogs write
// straight into one edit record, which carries the picked pole, the kind of move and the computed
// target from step to step. Its pending flag tells the loop whether a move still has to be applied
// when the edit dialog closes. A drag works on an evaluator copy of the surface, and a points file
// replaces the surface as a whole; both then rejoin the loop at the load step.
constexpr int kReselect = 939;
constexpr const char* kCouldNotEdit = "Could not edit surface";

// Kept while the library stays loaded: the edit record and whether its
// defaults were set.
struct MovePoleSettings {
    // Each command resets the face, the selection and move modes and the flags, but delta,
    // distance and drag vector are left alone, so the next command opens with the values last
    // used.
    BS_EDIT_DATA_s data{};
    bool defaults_set = false;
};

MovePoleSettings& settings() {
    static MovePoleSettings s;
    return s;
}

void message(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

void set_defaults(BS_EDIT_DATA_s& d) {
    d = BS_EDIT_DATA_s{};
    d.distance = 1;
    d.drag_vector[2] = 1;
}

// A new pick starts a new move: what earlier picks accumulated must not
// carry over to this pole.
void clear_accumulators(BS_EDIT_DATA_s& d) {
    // compute_target adds to these sums at each Apply, always starting from the picked pole, so
    // they are only meaningful for the pole they were built up on.
    for (int k = 0; k < 3; ++k) d.accumulated_delta[k] = 0;
    d.accumulated_distance = 0;
}

bool single(const BS_EDIT_DATA_s& d) { return d.selection_mode == BS_EDIT_SINGLE; }

// The target of the move (Delta, Distance Along Normal or a picked point).
}  // namespace

// Fills d.target from the picked pole, which is homogeneous: x, y and z are stored multiplied by
// the weight. With pole {2, 4, 6, 2} the place is (1, 2, 3), and a delta of (1, 0, 0) gives target
// {4, 4, 6, 2}. Each call adds to the accumulated sums, so a second call with the same delta gives
// {6, 4, 6, 2}; call it once per intended move. The weight must not be zero.
void brevel::bsedit::compute_target(BS_EDIT_DATA_s& d) {
    // The edit dialog has already stored the picked place as the target, weight included, so there
    // is nothing to derive.
    if (d.point_target) return;
    const double w = d.pole[3];
    double p[3];
    for (int k = 0; k < 3; ++k) p[k] = d.pole[k] / w;
    if (d.move_mode == 0) {
        double wcs[9];
        WCS_ask_matrix(wcs);
        double absolute[3];
        for (int k = 0; k < 3; ++k)
            absolute[k] = wcs[k] * d.delta[0] + wcs[3 + k] * d.delta[1] + wcs[6 + k] * d.delta[2];
        // The WCS lives in displayed-part coordinates; the poles in the work part.
        if (CONTEXT_adjust_vector(CONTEXT_DISPLAYED_PART, absolute, CONTEXT_WORK_PART, d.direction) != 0)
            for (int k = 0; k < 3; ++k) d.direction[k] = absolute[k];
        // The pole in the record stays where it was picked, so a repeated Apply needs the total of
        // the moves so far and not just the latest one.
        for (int k = 0; k < 3; ++k) d.accumulated_delta[k] += d.direction[k];
        if (single(d)) {
            for (int k = 0; k < 3; ++k) d.target[k] = w * (p[k] + d.accumulated_delta[k]);
            d.target[3] = w;
        } else {
            // For a row, column or array the target is a displacement and not a place: this step's
            // delta alone, with 0 where the weight would be.
            for (int k = 0; k < 3; ++k) d.target[k] = d.direction[k];
            d.target[3] = 0;
        }
    } else {
        // The sum plays the same part as accumulated_delta: with distance 1, the second Apply aims
        // 2 along the direction from the picked place. A negative distance goes the other way.
        d.accumulated_distance += d.distance;
        for (int k = 0; k < 3; ++k) d.target[k] = w * (p[k] + d.accumulated_distance * d.direction[k]);
        d.target[3] = w;
    }
}

namespace {

// Edits the face with the record's target; 0, or the host's error flag after
// telling the user.
}  // namespace

int brevel::bsedit::edit_face(BS_EDIT_DATA_s& d, bool kernel_error_as_message) {
    // Pending is cleared only after a success, so a failed edit leaves the move still to be done.
    // Error 1 always gives the general message; other errors give it only if the caller asks for
    // that, and otherwise go to qxerr with the code the edit returned.
    BS_EDIT_POLES_s& ps = *d.poles;
    int code = 0;
    const int error = j4319(d.face, ps.hidden_entity, ps.hidden_flag, d.kind, d.selection_mode, d.target,
                            ps.first_index, ps.second_index, &code);
    if (error == 1 || (error != 0 && kernel_error_as_message)) message(kCouldNotEdit);
    else if (error != 0) qxerr(code);
    if (error != 0) return error;
    d.pending = false;
    DSS_REGEN_regen_object(d.face);
    return 0;
}

namespace {

// Evaluates the face at the picked point for the normal; false after
// reporting an evaluation error.
bool evaluate_normal(BS_EDIT_DATA_s& d) {
    double point[3];
    if (int code = qxeval(d.face, d.uv[0], d.uv[1], point, d.direction); code != 0) {
        qxerr(code);
        return false;
    }
    // The evaluated point replaces the picked pole, with weight 1, so that compute_target measures
    // the distance from the surface itself; the division by the weight then changes nothing.
    for (int k = 0; k < 3; ++k) d.pole[k] = point[k];
    d.pole[3] = 1;
    b601(point, d.direction);
    return true;
}

// ---- selection dialog ----

enum SelectionItem { SEL_MODE, SEL_SEP, SEL_REDISPLAY, SEL_FROM_FILE, SEL_POSITION, SEL_NAV, SEL_COUNT };

struct SelectionDialog {
    BS_EDIT_DATA_s* data;
    // Filled by the dialog's position item; the command copies it out for nearest_pole.
    double position[3];
};

int selection_mode_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto& s = *static_cast<SelectionDialog*>(client);
    BS_EDIT_DATA_s& d = *s.data;
    brevel::bsedit::prompt_for_selection_mode(d, d.kind);
    // Only a Delta move yields a displacement that several poles can share; Distance Along Normal
    // yields one place on the face, so leaving the single mode falls back to Delta.
    if (!single(d)) d.move_mode = 0;
    return 0;
}

int redisplay_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto& s = *static_cast<SelectionDialog*>(client);
    j4311a(s.data->poles->definition, s.data->poles->fcp_ids[0]);
    return 0;
}

int run_selection_dialog(SelectionDialog& s, bool changed) {
    BS_EDIT_DATA_s& d = *s.data;
    const bool poles = d.kind == BS_EDIT_POLES;
    // The first entry depends on whether this command has already changed the surface; the others
    // are fixed.
    int nav[4] = {changed ? 1 : 0, 0, 1, 1};
    MT_item_s items[SEL_COUNT];
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[SEL_MODE], &d.selection_mode, poles ? "Poles to Move" : "Points to Move", 4,
                 brevel::bsedit::selection_mode_names(d.kind), MT_SEPARATOR_ITEM, &items[SEL_SEP], MT_BUTTON_ITEM,
                 &items[SEL_REDISPLAY], poles ? "Redisplay Surface Poles" : "Redisplay Surface Points",
                 static_cast<const char*>(nullptr), MT_BUTTON_ITEM, &items[SEL_FROM_FILE], "Points From File",
                 static_cast<const char*>(nullptr), MT_SCREEN_POSITION_ITEM, &items[SEL_POSITION], s.position, "",
                 MT_NAV_BUTTONS_ITEM, &items[SEL_NAV], nav, 0);
    add_callback(items[SEL_MODE], MT_REASON_VALUE_CHANGED, selection_mode_changed, &s);
    add_callback(items[SEL_REDISPLAY], MT_REASON_ACTIVATE, redisplay_pressed, &s);
    // Records the mode the cue below is chosen for, so that prompt_for_selection_mode can tell on
    // the first change whether that cue still fits.
    d.previous_selection_mode = d.selection_mode;
    return mtDialog(brevel::bsedit::selection_cue(d.kind, d.selection_mode), poles ? "Move Pole" : "Move Point", SEL_COUNT, items);
}

// ---- edit dialog ----

enum EditItem {
    ED_MODE, ED_DXC, ED_DYC, ED_DZC, ED_DISTANCE, ED_SEP1, ED_TO_POINT, ED_DRAG_VECTOR, ED_SEP2, ED_DRAG, ED_RESELECT,
    ED_APPLY, ED_NAV, ED_COUNT
};

struct EditDialog {
    BS_EDIT_DATA_s* data;
    // Kept with the record so that a callback on one item can change the sensitivity of the
    // others.
    MT_item_s items[ED_COUNT];
};

// Sensitivity of the move controls for the record's mode, before any Apply.
void show_mode(EditDialog& e, DLG_cb_data_s* dialog) {
    const bool delta = e.data->move_mode == 0;
    // The dialog is null while run_edit_dialog is still setting up the items, and is the running
    // dialog when a callback calls this.
    for (int item : {ED_DXC, ED_DYC, ED_DZC}) set_sensitive(e.items, dialog, item, delta);
    set_sensitive(e.items, dialog, ED_DISTANCE, !delta);
}

int move_mode_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto& e = *static_cast<EditDialog*>(client);
    BS_EDIT_DATA_s& d = *e.data;
    // The menu has already written the new mode to the record. Without a normal there is no
    // direction to move along, so both record and menu go back to Delta and stay in step.
    if (d.move_mode == 1 && !evaluate_normal(d)) {
        d.move_mode = 0;
        brevel::bsdrag::show_choice(dialog, ED_MODE, 0);
    }
    show_mode(e, dialog);
    // Choosing a mode makes a move that is still to be applied, and drops a place picked earlier;
    // with point_target still set, compute_target would return at once and keep the old target.
    d.pending = true;
    d.point_target = false;
    return 0;
}

int distance_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    BS_EDIT_DATA_s& d = *static_cast<EditDialog*>(client)->data;
    d.pending = true;
    d.point_target = false;
    return 0;
}

int reselect_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    static_cast<EditDialog*>(client)->data->point_target = false;
    // The code becomes the response of mtDialog, which run_edit_dialog passes on unchanged, and
    // the step loop then returns to the selection.
    mtEndEventLoop(dialog, kReselect);
    return 0;
}

// Apply: edits the face now; after a success only the controls of the kind
// of move just applied stay usable in this dialog.
int apply_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto& e = *static_cast<EditDialog*>(client);
    BS_EDIT_DATA_s& d = *e.data;
    // The target has to be computed before edit_face reads it. The callback returns 0 whether or
    // not the edit worked.
    compute_target(d);
    if (edit_face(d) != 0) return 0;
    // A picked point takes precedence over the menu's mode, just as it does in compute_target.
    d.applied_kind = d.point_target ? 2 : d.move_mode;
    const bool delta = d.applied_kind == 0, normal = d.applied_kind == 1, point = d.applied_kind == 2;
    // For a single pick, the delta and distance sums are kept apart and both start from the picked
    // pole. A distance move after an applied delta would therefore forget the delta, so the kind
    // of move is fixed from here on.
    set_sensitive(e.items, dialog, ED_MODE, false);
    for (int item : {ED_DXC, ED_DYC, ED_DZC}) set_sensitive(e.items, dialog, item, delta);
    set_sensitive(e.items, dialog, ED_DISTANCE, normal);
    set_sensitive(e.items, dialog, ED_TO_POINT, point);
    set_sensitive(e.items, dialog, ED_DRAG_VECTOR, false);
    set_sensitive(e.items, dialog, ED_DRAG, false);
    return 0;
}

// ---- drag (classic) ----

constexpr int kEvaluatorVersion = 75;

// The on-screen drag of the picked poles along the drag vector.
struct ClassicDrag {
    BS_EDIT_DATA_s* data;
    SURF* surface;      // its BSURF_DATA is the live surface the preview shows
    // Turns the cursor's line parameter into the one to use, or into nothing when the motion is to
    // be ignored.
    LineDrag line;
    double p[3];        // the pole as the drag began: the line runs from here along the drag vector
    double position[3]; // where rows, columns and arrays were moved to so far
};

// One motion: the cursor's place on the drag line in the view becomes the
// poles' place; a line seen end-on or a rejected parameter ignores it.
void classic_motion(ClassicDrag& g, QJUI_selection_s* selection) {
    BS_EDIT_DATA_s& d = *g.data;
    const BS_EDIT_POLES_s& ps = *d.poles;
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(selection, &pick) != 0) return;
    double q[3], t = 0;
    // A second point on the drag line, one drag vector away from the start; together with g.p it
    // defines the line for both calls below.
    for (int k = 0; k < 3; ++k) q[k] = g.p[k] + d.drag_vector[k];
    if (!cursor_on_line(pick.view, pick.screen, g.p, q, &t, map02)) return;
    const std::optional<double> along = g.line.motion(t);
    if (!along) return;
    double n[3], value[4];
    point_on_line(g.p, q, *along, n);
    // A single pole gets its new place, multiplied by its weight so that the weight is kept: n =
    // (3, 0, 1) with weight 2 becomes {6, 0, 2, 2}.
    if (single(d)) {
        const double w = d.pole[3];
        for (int k = 0; k < 3; ++k) value[k] = n[k] * w;
        value[3] = w;
    } else {
        // Several poles get only the step since the last accepted motion: if they have moved 2
        // along x and the cursor now stands at 5, the step is 3. The fourth value is 1 here,
        // unlike the 0 in compute_target, which feeds a different function.
        for (int k = 0; k < 3; ++k) value[k] = n[k] - g.position[k];
        value[3] = 1;
    }
    BSURF_DATA* live = g.surface->bsurf;
    if (bs_edit_update_pole_array(d.kind, d.selection_mode, ps.definition[0], ps.definition[1], ps.definition[2],
                                  ps.definition[3], ps.first_index, ps.second_index, value, live->poles) != 0)
        return;
    // Advanced only after the poles were updated, so a step that was refused is included in the
    // next one and the poles still catch up with the cursor.
    if (!single(d))
        for (int k = 0; k < 3; ++k) g.position[k] = n[k];
    // The poles were changed in place, so the cache is reset before the surface is animated.
    BSURF_reset_cache(live);
    SRF_ANIMATE_surf_eid(g.surface);
}

int classic_gesture(void* client, QJUI_selection_s* selection) {
    auto& g = *static_cast<ClassicDrag*>(client);
    switch (SEL_ask_gesture(selection)) {
    case GIT_GESTURE_BEGIN_DRAG:
        // Must come before the first motion, which already asks the line for a parameter.
        g.line.press(false, 1);  // the grab itself must not move the poles
        classic_motion(g, selection);
        return 0;
    case GIT_GESTURE_DRAG:
    case GIT_GESTURE_END_DRAG:
        classic_motion(g, selection);
        return 0;
    default:
        return 1;
    }
}

// Runs the "Drag" dialog; the response is OK after the dragged surface
// replaced the face's, Cancel after a failure (already told), else as the
// designer ended it.
int run_classic_drag(BS_EDIT_DATA_s& d) {
    const BS_EDIT_POLES_s& ps = *d.poles;
    SURF* surface = nullptr;
    // The drag changes this evaluated copy and not the face; the face's own surface is left to
    // commit_drag after the dialog has ended.
    if (evsrfu_ver(d.face, kEvaluatorVersion, &surface) != 0) {
        message(kCouldNotEdit);
        return MT_CANCEL_RESPONSE;
    }
    // Runs after the return expression, so commit_drag can still read the surface. It covers every
    // exit from here on.
    brevel::ScopeExit free_surface([&] { evsrff(surface); });
    load_live_poles(ps, surface->bsurf);
    ClassicDrag g{&d, surface, {}, {0, 0, 0}, {0, 0, 0}};
    // The line starts at the pole's true place, freed of its weight. The position starts there
    // too, so the first step of a row or array is measured from the picked pole.
    for (int k = 0; k < 3; ++k) g.p[k] = g.position[k] = d.pole[k] / d.pole[3];
    const double end[3] = {g.p[0] + d.drag_vector[0], g.p[1] + d.drag_vector[1], g.p[2] + d.drag_vector[2]};
    int response = 0;
    {
        // The inner block makes the preview and the gesture registration end before commit_drag
        // runs.
        DSS_REFRSH_refresh_display();
        b601(g.p, d.drag_vector);
        PoleDragPreview preview(hidden_during_drag(ps), d.face, 2 * ps.definition[0], 2 * ps.definition[1], 0, d.face);
        gt_line_end(g.p, end);
        preview.lock_menubar();
        QJUI_selection_s* selection = &d.selection;
        GIT_init_context(selection, &g);
        GIT_register_gesture_cb(selection, classic_gesture);
        GIT_set_rub_rectangle(selection, false);
        // The selection belongs to the edit record, which outlives this call, while g is a local
        // that the gesture callback receives; the link must not outlast g.
        brevel::ScopeExit forget([&] { hx::gesture::forget(selection); });
        MT_item_s items[1];
        mtVaAddItems(MT_SELECTION_ITEM, &items[0], selection, "", 0);
        response = mtDialog("Drag", "Drag", 1, items);
    }
    return commit_drag(d, surface->bsurf, response);
}

// The edit dialog, shown again after "Move to a Point" and "Define Drag
// Vector"; returns its response (939 for reselect).
int run_edit_dialog(BS_EDIT_DATA_s& d) {
    // The mode stays at Distance Along Normal from one pick to the next, so the normal is
    // evaluated afresh for this pick. After a failure, 1 is returned, which the step loop treats
    // as Back when back_on_one is set.
    if (d.move_mode == 1 && !evaluate_normal(d)) return 1;
    const bool points = d.kind == BS_EDIT_POINTS, poles = !points;
    static const char* const kModes[] = {"Delta", "Distance Along Normal"};
    EditDialog e{&d, {}};
    int nav[4] = {1, 1, 0, 1};
    auto* it = e.items;
    mtVaAddItems(MT_OPTION_MENU_ITEM, &it[ED_MODE], &d.move_mode, "", 2, kModes, MT_REAL_ITEM, &it[ED_DXC], &d.delta[0],
                 "DXC", MT_REAL_ITEM, &it[ED_DYC], &d.delta[1], "DYC", MT_REAL_ITEM, &it[ED_DZC], &d.delta[2], "DZC",
                 MT_REAL_ITEM, &it[ED_DISTANCE], &d.distance, "Distance", MT_SEPARATOR_ITEM, &it[ED_SEP1],
                 MT_BUTTON_ITEM, &it[ED_TO_POINT], "Move to a Point", static_cast<const char*>(nullptr), MT_BUTTON_ITEM,
                 &it[ED_DRAG_VECTOR], "Define Drag Vector", static_cast<const char*>(nullptr), MT_SEPARATOR_ITEM,
                 &it[ED_SEP2], MT_BUTTON_ITEM, &it[ED_DRAG], "Drag", static_cast<const char*>(nullptr), MT_BUTTON_ITEM,
                 &it[ED_RESELECT], points ? "Reselect Points" : "Reselect Poles", static_cast<const char*>(nullptr),
                 MT_BUTTON_ITEM, &it[ED_APPLY], "Apply", static_cast<const char*>(nullptr), MT_NAV_BUTTONS_ITEM,
                 &it[ED_NAV], nav, 0);
    add_callback(it[ED_MODE], MT_REASON_VALUE_CHANGED, move_mode_changed, &e);
    add_callback(it[ED_DISTANCE], MT_REASON_ACTIVATE, distance_changed, &e);
    add_callback(it[ED_RESELECT], MT_REASON_ACTIVATE, reselect_pressed, &e);
    add_callback(it[ED_APPLY], MT_REASON_ACTIVATE, apply_pressed, &e);
    // Distance Along Normal needs one defining point and Move to a Point needs one target, hence
    // the single selection; the drag items are for poles only.
    set_sensitive(it, nullptr, ED_MODE, points && single(d));
    set_sensitive(it, nullptr, ED_TO_POINT, single(d));
    set_sensitive(it, nullptr, ED_DRAG_VECTOR, poles);
    set_sensitive(it, nullptr, ED_DRAG, poles);
    show_mode(e, nullptr);
    d.applied_kind = -1;
    const char* title = points ? "Move Defining Point" : "Move Defining Pole";
    const char* cue = points ? "Define new point" : "Define new pole";
    // Only the point and vector buttons come round again, with the same items and record, so
    // values already entered are kept. Their item indices serve as the dialog's response because
    // no callback is attached to them here.
    for (;;) {
        const int response = mtDialog(cue, title, ED_COUNT, e.items);
        if (response == ED_TO_POINT) {
            double point[3] = {0, 0, 0};
            int answer = 0;
            LOC_location("Point to move to", point, &answer);
            // Answer 2 cancels the command and 5 delivers a point; with any other answer the
            // dialog is shown again and the record is unchanged.
            if (answer == 2) return MT_CANCEL_RESPONSE;
            if (answer != 5) continue;
            // The location is picked in displayed-part coordinates, while the poles are in those
            // of the work part.
            CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, point, CONTEXT_WORK_PART, point);
            const double w = d.pole[3];
            for (int k = 0; k < 3; ++k) d.target[k] = point[k] * w;
            d.target[3] = w;
            // Pending makes the step loop apply the move when the dialog is accepted, and
            // point_target keeps compute_target from overwriting the target just stored.
            d.pending = d.point_target = true;
            continue;
        }
        if (response == ED_DRAG_VECTOR) {
            // The vector lives in the lasting record, so it serves later drags too, including
            // those of the next command.
            if (b600("Define Drag Vector", d.drag_vector) == 2) return MT_CANCEL_RESPONSE;
            continue;
        }
        if (response == ED_DRAG) return run_classic_drag(d);
        return response;
    }
}

// ---- points file ----

// Reads the staged rows back and replaces the face's surface by the surface
// through them (defining points) or with them as poles. True on success.
bool replace_from_rows(BS_EDIT_DATA_s& d, int scratch, int n_rows, int n_points, int order_u, int order_v,
                       const char* filename) {
    // Sized once, and each row is resized before its address is taken, so the pointers collected
    // below stay valid until the surface is built.
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(n_rows));
    std::vector<double*> row_pointers;
    wf243(scratch);
    for (auto& row : rows) {
        int count = 0;
        // The surface builders take one point count for all rows, so a row of any other length
        // ends the replacement before the face is touched.
        if (wf212(scratch, 1, &count) != 0 || count != n_points) return false;
        // Four numbers per point: a row of 5 points takes 20.
        row.resize(static_cast<std::size_t>(4 * count));
        if (wf213(scratch, 4 * count, row.data()) != 0) return false;
        row_pointers.push_back(row.data());
    }
    BSURF_DATA* surface = nullptr;
    const int status = d.kind == BS_EDIT_POINTS
                           ? em4320(n_rows, n_points, row_pointers.data(), order_u, order_v, &surface)
                           : em4329(n_rows, n_points, row_pointers.data(), order_u, order_v, &surface);
    // The chain stops at the first failure, so qxresu changes the face only when a surface was
    // built and qxbss1 accepted it.
    bool replaced = status == 0 && surface != nullptr && qxbss1(surface) == 0 && qxresu(d.face, surface) == 0;
    // The built surface is released here whether or not the face took it.
    if (surface != nullptr) ev4350(surface);
    if (!replaced) return false;
    PT_FILE_add_fname_obj_attr(d.face, filename);
    DSS_REGEN_regen_object(d.face);
    return true;
}

// The host's response: -2 replaced, -3 cancelled, -4 failed (already told).
}  // namespace

int brevel::bsedit::points_from_file(BS_EDIT_DATA_s& d) {
    int scratch = 0;
    if (wf101("BSFILE", 1, &scratch) != 0) return MT_BACK_RESPONSE;
    // Closes the scratch file on every way out below, including refusals and cancellation.
    brevel::ScopeExit close([scratch] { wf131(scratch); });
    const int* def = d.poles->definition;
    int response = 0, n_rows = 0, min_points = 0, max_points = 0;
    char filename[BUI_filename_size] = "";
    PT_FILE_get_pt_row(def[4], def[5], scratch, &response, &n_rows, &min_points, &max_points, filename);
    // Cancel is passed on and ends the command; any other response short of OK becomes Back, which
    // leads to the selection again.
    if (response != MT_OK_RESPONSE) return response == MT_CANCEL_RESPONSE ? response : MT_BACK_RESPONSE;
    // Copies, because the check may lower the orders to fit the file, while the loaded definition
    // has to keep describing the present surface.
    int order_u = def[2], order_v = def[3];
    if (const char* problem =
            brevel::bsedit::check_points_file(n_rows, min_points, max_points, def[4], def[5], &order_u, &order_v)) {
        message(problem);
        return MT_BACK_RESPONSE;
    }
    // Rows of unequal length make no surface: refuse rather than drop points.
    if (min_points != max_points || !replace_from_rows(d, scratch, n_rows, min_points, order_u, order_v, filename)) {
        message(kCouldNotEdit);
        return MT_BACK_RESPONSE;
    }
    return MT_OK_RESPONSE;
}

namespace {

// ---- the command ----

// Picks with gt133: 1 Back, 2 Cancel, 3 with the position's pole as `corner`.
}  // namespace

int brevel::bsedit::ask_corner(BS_EDIT_DATA_s& d, const char* cue, int corner) {
    C_MSG_s text = C_MSG_title(cue);
    double position[3] = {0, 0, 0};
    int response = 0;
    gt133(&text, position, &response);
    // Back and Cancel leave the indices alone, so an earlier pick of this corner survives.
    if (response != 3) return response;
    BS_EDIT_POLES_s& ps = *d.poles;
    double pole[4];
    // Only the indices are wanted: the pole goes to a local, so d.pole remains the one from the
    // first pick. Corner 1 is the opposite corner and corner 2 the interior point.
    nearest_pole(ps, position, &ps.first_index[corner], &ps.second_index[corner], pole, nullptr);
    return 3;
}

void brevel::bsedit::nearest_pole(const BS_EDIT_POLES_s& ps, const double position[3], int* index_u, int* index_v,
                                  double pole[4], double uv[2]) {
    // One pole (mode 0) with the values of its column and row: the unit
    // parameters at which the surface passes through a defining point.
    const int mode = J4315_POLE;
    const int* d = ps.definition;
    double values[2] = {0, 0};
    j4315(&mode, &d[0], &d[1], &d[4], &d[5], &ps.fcp_ids[0], &ps.fcp_ids[2], &ps.fcp_ids[3], position, pole, values,
          index_u, index_v);
    // Callers that need only the indices pass null for uv.
    if (uv != nullptr) std::copy_n(values, 2, uv);
}

// True when the surface is closed in either direction. Two corners then do not settle which poles
// are meant: among eight columns numbered 0 to 7 in a ring, corners 1 and 6 bound both 1 to 6 and
// 6, 7, 0, 1. The step loop therefore asks for an interior point as well.
bool brevel::bsedit::closed(const BS_EDIT_POLES_s& ps) { return ps.definition[4] != 0 || ps.definition[5] != 0; }

// The menu stores the position of the chosen name as the selection mode, so the order here must
// match the mode values, and both lists must keep the four entries the dialog asks for. The arrays
// are static, so the returned pointer stays valid.
const char* const* brevel::bsedit::selection_mode_names(int kind) {
    static const char* const kPoleModes[] = {"Single Pole", "Entire Row (constant v)", "Entire Column (constant u)",
                                             "Rectangular Array"};
    static const char* const kPointModes[] = {"Single Point", "Entire Row (constant v)", "Entire Column (constant u)",
                                              "Rectangular Array"};
    return kind == BS_EDIT_POLES ? kPoleModes : kPointModes;
}

const char* brevel::bsedit::selection_cue(int kind, int selection_mode) {
    if (selection_mode == BS_EDIT_ARRAY) return "Select first rectangle corner";
    return kind == BS_EDIT_POLES ? "Select pole to move" : "Select point to move";
}

void brevel::bsedit::prompt_for_selection_mode(BS_EDIT_DATA_s& d, int kind) {
    // The cue differs only between the array mode and the rest, so a change from a single pole to
    // a row needs no new prompt, while a change to or from an array does.
    if (d.selection_mode == BS_EDIT_ARRAY || d.previous_selection_mode == BS_EDIT_ARRAY)
        mtPromptArea(selection_cue(kind, d.selection_mode));
    d.previous_selection_mode = d.selection_mode;
}

namespace brevel::bsedit {

// Returns the text of the first problem, or null when the file fits. On the way it lowers the
// orders to what the counts can carry: with order_v 4 and 3 rows, degree 3 drops to 2 and order_v
// becomes 3. Each direction needs at least two entries, so the degree never falls below 1 for an
// order of 2 or more. The orders may have been lowered even when one of the size limits then
// refuses the file.
const char* check_points_file(int n_rows, int min_points, int max_points, int closed_u, int closed_v, int* order_u,
                              int* order_v) {
    if (n_rows < 2) return "Not enough rows";
    if (min_points < 2) return "Not enough points in a row";
    int degree_v = *order_v - 1, degree_u = *order_u - 1;  // along the rows' direction and along a row
    if (n_rows <= degree_v) degree_v = n_rows - 1;
    if (min_points <= degree_u) degree_u = min_points - 1;
    *order_u = degree_u + 1;
    *order_v = degree_v + 1;
    // A closed direction lowers the limit by one more than its degree: with degree 3, it is
    // 2147483596 rows instead of 2147483600.
    const long long row_limit = closed_v ? 2147483599LL - degree_v : 2147483600LL;
    if (n_rows > row_limit) return "Too many rows";
    const long long l1 = closed_u ? 2147483599LL - degree_u : 2147483600LL;
    // The limit for a row is shared out over the order across the rows: for an open surface with
    // degree_v 3, it is 2147483600 / 4 = 536870900 points.
    if (max_points > l1 / (degree_v + 1)) return "Too many points in a row";
    return nullptr;
}

// Returns 1 for Back at the selection, 2 for a cancel, a failed load or an unexpected response, 3
// for OK and 5 when an edit failed. Between steps, everything is held in d and ps, and the steps
// object supplies the dialogs and reactions that differ between hosts. The function only ever sets
// surface_changed to true, so the caller must clear it first. The definition loaded last is still
// held on return and is the caller's to free.
int run_move_pole_steps(BS_EDIT_DATA_s& d, BS_EDIT_POLES_s& ps, int kind, const MovePoleSteps& steps,
                        bool& surface_changed) {
    enum class Step { Load, Select, SecondCorner, InteriorPoint, Edit, ApplyEdit, FromFile };
    Step step = Step::Load;
    bool after_undo = false;
    for (;;) {
        switch (step) {
        case Step::Load: {
            // Frees the definition of the previous round before its ids are overwritten; a zero
            // first id means that nothing has been loaded yet.
            if (ps.fcp_ids[0] != 0) j4313(ps.fcp_ids);
            int code = 0;
            if (j4311(d.face, kind, ps.definition, ps.further, ps.fcp_ids, &code) != 0) {
                steps.load_failed(code);
                return 2;
            }
            if (steps.markers_at_load) j4311a(ps.definition, ps.fcp_ids[0]);
            d.kind = kind;
            // The host's Undo is shown once the face it left is loaded again.
            if (after_undo && steps.reloaded_after_undo) steps.reloaded_after_undo();
            after_undo = false;
            // A host may go straight back to the edit dialog after a load; without that hook, each
            // round starts with a new pick.
            step = steps.resume_edit && steps.resume_edit() ? Step::Edit : Step::Select;
            break;
        }
        case Step::Select: {
            double position[3] = {0, 0, 0};
            const int response = steps.select(position);
            if (response == MT_BACK_RESPONSE) return 1;
            if (response == MT_CANCEL_RESPONSE) return 2;
            if (response == MT_OK_RESPONSE) return 3;
            // An undo response of 0 means the host offers no undo, and the undone hook is then not
            // called.
            if (steps.undo_response != 0 && response == steps.undo_response) {
                // The host took the last move back: the face is reloaded.
                if (!steps.undone()) return 2;
                after_undo = true;
                step = Step::Load;
                break;
            }
            if (response == steps.from_file_response) {
                step = Step::FromFile;
                break;
            }
            if (response != steps.position_response) return 2;
            // Besides the indices of corner 0, this stores the pole and the surface parameters
            // that compute_target and evaluate_normal work from later.
            nearest_pole(ps, position, &ps.first_index[0], &ps.second_index[0], d.pole, d.uv);
            // Called after the pole is stored, so the host's reaction already sees the new pick.
            steps.pole_picked();
            step = d.selection_mode == BS_EDIT_ARRAY ? Step::SecondCorner : Step::Edit;
            break;
        }
        case Step::SecondCorner: {
            const int response = ask_corner(d, "Select second rectangle corner", 1);
            if (response == 1) step = Step::Select;
            else if (response == 2) return 2;
            else step = closed(ps) ? Step::InteriorPoint : Step::Edit;
            break;
        }
        case Step::InteriorPoint: {
            const int response = ask_corner(d, "Select interior point", 2);
            if (response == 1) step = Step::SecondCorner;
            else if (response == 2) return 2;
            else step = Step::Edit;
            break;
        }
        case Step::Edit: {
            steps.before_edit();
            const int response = steps.edit_dialog();
            // Back returns to the last pick that was made: the only one for a single pole, row or
            // column, and the second corner or interior point for an array. Reselect, further
            // down, goes to the first pick in every mode.
            if (response == MT_BACK_RESPONSE || (steps.back_on_one && response == 1)) {
                step = d.selection_mode != BS_EDIT_ARRAY ? Step::Select
                       : closed(ps)                      ? Step::InteriorPoint
                                                         : Step::SecondCorner;
            } else if (response == MT_CANCEL_RESPONSE) {
                return 2;
            } else if (response == kReselect) {
                step = Step::Select;
            } else if (d.pending) {
                compute_target(d);
                step = Step::ApplyEdit;
            } else {
                // Nothing is pending, so no edit is made here; the face is loaded again because
                // the poles in ps may no longer match it.
                surface_changed = true;
                step = Step::Load;
            }
            break;
        }
        case Step::ApplyEdit:
            // The user has been told by edit_face, and the command ends here instead of returning
            // to the dialog.
            if (edit_face(d, steps.kernel_error_as_message) != 0) return 5;
            if (steps.edited) steps.edited();
            surface_changed = true;
            step = Step::Load;
            break;
        case Step::FromFile: {
            const int response = points_from_file(d);
            if (response == MT_CANCEL_RESPONSE) return 2;
            if (response == MT_OK_RESPONSE) {
                surface_changed = true;
                step = Step::Load;
            } else {
                step = Step::Select;
            }
            break;
        }
        }
    }
}

}  // namespace brevel::bsedit

int bs_edit_move_pole_pt(tag_t* face, tag_t* hidden_entity, int* hidden_flag, int kind, bool* changed) {
    MovePoleSettings& m = settings();
    if (!m.defaults_set) {
        set_defaults(m.data);
        m.defaults_set = true;
    }
    BS_EDIT_DATA_s& d = m.data;
    bool surface_changed = false;
    if (changed) *changed = false;
    // A missing face pointer becomes NULL_TAG, which the load step then receives.
    d.face = face ? *face : NULL_TAG;
    d.selection_mode = d.previous_selection_mode = BS_EDIT_SINGLE;
    d.move_mode = 0;
    d.pending = d.point_target = false;

    BS_EDIT_POLES_s ps{};
    ps.hidden_entity = hidden_entity;
    ps.hidden_flag = hidden_flag;
    // The pole data is a local of this call while the record lasts, so finish sets the pointer
    // back to null before returning.
    d.poles = &ps;
    // The loaded definition goes with every way out of the loop.
    brevel::ScopeExit free_ids([&ps] {
        if (ps.fcp_ids[0] != 0) j4313(ps.fcp_ids);
    });
    // The step loop runs as the argument of finish, so surface_changed has its final value by the
    // time it is copied out here.
    auto finish = [&](int result) {
        if (changed) *changed = surface_changed;
        d.poles = nullptr;
        return result;
    };

    // The members are filled by position, so the entries must follow their order in MovePoleSteps.
    // Empty braces leave a hook unset, and the step loop checks its optional hooks before calling
    // them.
    MovePoleSteps steps{
        [](int code) { qxerr(code); },
        [&](double position[3]) {
            SelectionDialog sel{&d, {0, 0, 0}};
            const int response = run_selection_dialog(sel, surface_changed);
            std::copy(sel.position, sel.position + 3, position);
            return response;
        },
        SEL_FROM_FILE,
        SEL_POSITION,
        [&] {
            // A fresh pick starts with empty sums and a pending move, so accepting the edit dialog
            // untouched applies the values it shows.
            clear_accumulators(d);
            d.pending = true;
        },
        [] {},
        [&] { return run_edit_dialog(d); },
        true,
        {},
        0,
        {},
        {},
        {},
        true,
        false,
    };
    return finish(run_move_pole_steps(d, ps, kind, steps, surface_changed));
}
