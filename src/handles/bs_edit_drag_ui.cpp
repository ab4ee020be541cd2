// The drag dialog variant of the move-pole command: typed deltas and "Move to
// a Point" as in the classic command, the drag constraint and its toggles,
// the "Micro Positioning" factor, and an undo mark of its own for every
// accepted move.
#include <cstdio>

#include "frame/scope_guards.h"
#include "handles/bs_drag_frame.h"
#include "handles/bs_edit.h"
#include "handles/bs_edit_drag.h"
#include "hxcore/wf.h"
#include "hxdialog/git.h"
#include "hxdialog/gt.h"
#include "hxentity/entity.h"
#include "hxmath/wcs.h"
#include "hxpartdoc/part.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxmessages/messages.h"

namespace {

using namespace brevel::bsedit;
using brevel::bsdrag::add_callback;
using brevel::bsdrag::set_sensitive;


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

bool single(const BS_EDIT_DATA_s& d) { return d.selection_mode == BS_EDIT_SINGLE; }

// ---- selection dialog ----

enum SelectionItem { SEL_MODE, SEL_SEP, SEL_FROM_FILE, SEL_POSITION, SEL_NAV, SEL_COUNT };

int selection_mode_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    BS_EDIT_DATA_s& d = *static_cast<BS_EDIT_DATA_s*>(client);
    if (d.selection_mode == BS_EDIT_ARRAY) mtPromptArea("Select first rectangle corner");
    else if (d.previous_selection_mode == BS_EDIT_ARRAY) mtPromptArea("Select pole to move");
    d.previous_selection_mode = d.selection_mode;
    return 0;
}

int run_selection_dialog(BS_EDIT_DATA_s& d, double position[3], bool changed) {
    static const char* const kModes[] = {"Single Pole", "Entire Row (constant v)", "Entire Column (constant u)",
                                         "Rectangular Array"};
    int nav[4] = {changed ? 1 : 0, 0, 1, 1};
    MT_item_s items[SEL_COUNT];
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[SEL_MODE], &d.selection_mode, "Poles to Move", 4, kModes,
                 MT_SEPARATOR_ITEM, &items[SEL_SEP], MT_BUTTON_ITEM, &items[SEL_FROM_FILE], "Points From File",
                 static_cast<const char*>(nullptr), MT_SCREEN_POSITION_ITEM, &items[SEL_POSITION], position, "",
                 MT_NAV_BUTTONS_ITEM, &items[SEL_NAV], nav, 0);
    add_callback(items[SEL_MODE], MT_REASON_VALUE_CHANGED, selection_mode_changed, &d);
    d.previous_selection_mode = d.selection_mode;
    const char* cue = d.selection_mode == BS_EDIT_ARRAY ? "Select first rectangle corner" : "Select pole to move";
    return mtDialog(cue, "Move Pole", SEL_COUNT, items);
}

// ---- edit dialog ----

enum EditItem {
    ED_CONSTRAINT, ED_TANGENT, ED_CURVATURE, ED_DXC, ED_DYC, ED_DZC, ED_MICRO, ED_SEP, ED_TO_POINT, ED_DRAG_VECTOR,
    ED_APPLY, ED_SELECTION, ED_REFRESH, ED_NAV, ED_COUNT
};

struct EditDialog {
    BS_EDIT_DATA_s* data = nullptr;
    MT_item_s items[ED_COUNT]{};
    // The drag of this dialog: begun at the first press, along the defined
    // drag vector from the pole's position.
    bool drag_began = false;
    bool drags_disabled = false;  // after a typed delta was applied
    LineDrag line;
    double start[3] = {0, 0, 0};
    double target[3] = {0, 0, 0};
};

// One motion of the cursor: the pole follows the cursor's projection onto
// the drag line. A degenerate drag vector ignores the event.
void drag_motion(EditDialog& e, QJUI_selection_s* selection) {
    const double* v = e.data->drag_vector;
    const double length2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (length2 <= 1e-20) return;
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(selection, &pick) != 0) return;
    double t = 0;
    for (int k = 0; k < 3; ++k) t += (pick.model[k] - e.start[k]) * v[k];
    const double along = e.line.motion(t / length2);
    for (int k = 0; k < 3; ++k) e.target[k] = e.start[k] + along * v[k];
}

int drag_gesture(void* client, QJUI_selection_s* selection) {
    auto& e = *static_cast<EditDialog*>(client);
    BS_EDIT_DATA_s& d = *e.data;
    if (e.drags_disabled || d.drag_constraint != ALONG_DEFINED_VECTOR) return 0;
    switch (SEL_ask_gesture(selection)) {
    case GIT_GESTURE_BEGIN_DRAG:
        e.line.press(GIT_ask_drag_pos_modifier(selection) == 1, micro_factor(settings().micro_choice));
        if (!e.drag_began) {
            for (int k = 0; k < 3; ++k) e.start[k] = e.target[k] = d.pole[k] / d.pole[3];
            e.drag_began = true;
        }
        drag_motion(e, selection);
        break;
    case GIT_GESTURE_DRAG:
    case GIT_GESTURE_END_DRAG:
        drag_motion(e, selection);
        break;
    default:
        break;
    }
    return 0;
}

// A drag commits with the dialog's exit (not Back or Cancel): the dragged
// position becomes the move's target.
void end_drag(EditDialog& e, int response) {
    if (!e.drag_began || response == MT_BACK_RESPONSE || response == MT_CANCEL_RESPONSE) return;
    BS_EDIT_DATA_s& d = *e.data;
    const double w = d.pole[3];
    for (int k = 0; k < 3; ++k) d.target[k] = single(d) ? e.target[k] * w : e.target[k] - e.start[k];
    d.target[3] = single(d) ? w : 0;
    d.pending = d.point_target = true;
}

// Which controls the designer may use for this selection and these toggles,
// and which of the toggles are in effect.
int refresh(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto& e = *static_cast<EditDialog*>(client);
    BS_EDIT_DATA_s& d = *e.data;
    for (int item = ED_CONSTRAINT; item <= ED_DRAG_VECTOR; ++item) set_sensitive(e.items, dialog, item, true);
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
    return 0;
}

int option_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) { return refresh(dialog, client, nullptr); }

int micro_chosen(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    if (value != nullptr) settings().micro_choice = value->integer;
    return 0;
}

// Apply: edits the face with the typed delta or picked point now; after a
// delta only further deltas may be applied in this dialog, after a point
// only further points.
int apply_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto& e = *static_cast<EditDialog*>(client);
    BS_EDIT_DATA_s& d = *e.data;
    compute_target(d);
    if (edit_face(d) != 0) return 0;
    mtPromptArea("Apply new delta");
    mtStatusArea("");
    set_sensitive(e.items, dialog, ED_MICRO, false);
    d.applied_kind = d.point_target ? 2 : 0;
    const bool delta = d.applied_kind == 0;
    if (delta) e.drags_disabled = true;
    for (int item : {ED_CONSTRAINT, ED_TANGENT, ED_CURVATURE}) set_sensitive(e.items, dialog, item, !delta);
    for (int item : {ED_DXC, ED_DYC, ED_DZC}) set_sensitive(e.items, dialog, item, delta);
    set_sensitive(e.items, dialog, ED_TO_POINT, !delta);
    set_sensitive(e.items, dialog, ED_DRAG_VECTOR, false);
    return 0;
}

int run_edit_dialog(BS_EDIT_DATA_s& d) {
    static const char* const kConstraints[] = {"Along Defined Vector", "Along Normal", "On Tangent Plane"};
    static const char* const kFactors[] = {"0.1", "0.01", "0.001", "0.0001"};
    d.drag_constraint = constraint_for_selection(d.selection_mode, d.drag_constraint);
    d.applied_kind = -1;
    int micro = settings().micro_choice;
    EditDialog e;
    e.data = &d;
    int nav[4] = {1, 1, 0, 1};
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
    refresh(nullptr, &e, nullptr);
    mtStatusArea("Use Ctrl+MB1 for micro positioning");
    brevel::UndoButtonLock undo_locked;
    GIT_init_context(&d.selection, &e);
    GIT_register_gesture_cb(&d.selection, drag_gesture);
    brevel::ScopeExit forget([&] { hx::gesture::forget(&d.selection); });
    for (;;) {
        const int response = mtDialog("Drag selected poles", "Move Defining Pole", ED_COUNT, e.items);
        if (e.drag_began) {
            end_drag(e, response);
            return response == ED_TO_POINT || response == ED_DRAG_VECTOR ? MT_OK_RESPONSE : response;
        }
        if (response == ED_TO_POINT) {
            double point[3] = {0, 0, 0};
            int answer = 0;
            LOC_location("Point to move to", point, &answer);
            if (answer == 2) return MT_CANCEL_RESPONSE;
            if (answer != 5) continue;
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
            if (answer == 3) d.drag_constraint = ALONG_DEFINED_VECTOR;
            continue;
        }
        return response;
    }
}

}  // namespace

int bs_edit_move_pole_pt_new(tag_t* face, tag_t* hidden_entity, int* hidden_flag, int kind, bool* changed) {
    brevel::HelpContext help("DSN_move_surf_pole");
    DragMoveSettings& m = settings();
    BS_EDIT_DATA_s& d = m.data;
    if (!m.defaults_set) {
        d = BS_EDIT_DATA_s{};
        d.distance = 1;
        d.drag_vector[2] = 1;
        m.defaults_set = true;
    }
    bool surface_changed = false;
    if (changed) *changed = false;
    d.face = face ? *face : NULL_TAG;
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
    // Every way out frees the loaded definition and makes the moves' marks
    // visible, so that the host's Undo list shows them after the command.
    MoveMarks marks;
    brevel::ScopeExit cleanup([&] {
        if (ps.fcp_ids[0] != 0) j4313(ps.fcp_ids);
        marks.publish();
        d.poles = nullptr;
    });
    auto finish = [&](int result) {
        if (changed) *changed = surface_changed;
        return result;
    };

    MovePoleSteps steps{
        [](int) {
            const char* text = "Could not edit surface";
            mtMessage(MT_MESSAGE_ERROR, &text, 1);
        },
        [&](double position[3]) { return run_selection_dialog(d, position, surface_changed); },
        SEL_FROM_FILE,
        SEL_POSITION,
        [] {},
        [&] {
            // A new pole: typed deltas start from nothing.
            for (double& a : d.accumulated_delta) a = 0;
            d.accumulated_distance = 0;
            d.point_target = false;
            marks.add_move();
            d.pending = true;
        },
        [&] { return run_edit_dialog(d); },
        false,
    };
    return finish(run_move_pole_steps(d, ps, kind, steps, surface_changed));
}
