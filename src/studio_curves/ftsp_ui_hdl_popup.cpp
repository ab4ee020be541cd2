// Fit Spline handle popup: the right-click menu of a point marker, the
// polyline or a tool's origin. Its entries are one table: which points and
// fits offer each, the state a toggle shows, and what choosing it does.
#include <vector>

#include "handles/handle_client.h"
#include "hxdisplay/disp_obj.h"
#include "hxmath/bcdf_edit.h"
#include "studio_curves/ftsp_ui_handles.h"

namespace {

// What the entries of one popup are decided on.
struct PopupContext {
    // Filled once by context_of when the menu opens, then handed to the tests of each table row.
    FTSP_UI_DATA_s* data;
    int index;        // the handle's point, -1 for the polyline
    int end;          // 0 first, 1 last, -1 interior
    bool constrained; // pass-through
    bool has_tangent, has_curvature;
    int order;
    bool plain_or_surface;  // plain points, or a face or facet body
    bool attached;          // an end lying on a curve, edge or face
};

bool is_point(const PopupContext& c) { return c.index >= 0; }
// Inference needs an object to infer from and a point that is passed through, and it is not
// offered while the tangent tool sets the direction by hand.
bool infer_g1(const PopupContext& c) {
    return c.end >= 0 && c.attached && c.constrained && !ftsp_ui_hdl__end_tools(c.data, c.end).tool_on;
}
// Order is degree plus one, so 4 asks for at least a cubic.
bool infer_g2(const PopupContext& c) { return infer_g1(c) && c.order >= 4; }
bool at_end(const PopupContext& c) { return c.end >= 0; }
// This test and the next exclude each other, so an interior point is offered either Make
// Constraint or Remove Constraint, not both.
bool interior_free(const PopupContext& c) { return is_point(c) && c.end < 0 && c.plain_or_surface && !c.constrained; }
bool interior_constrained(const PopupContext& c) {
    return is_point(c) && c.end < 0 && c.plain_or_surface && c.constrained;
}
// Decides the separator below the constraint entries.
bool after_constraints(const PopupContext& c) { return at_end(c) || (is_point(c) && c.plain_or_surface); }
bool delete_g0(const PopupContext& c) { return at_end(c) && c.constrained && c.plain_or_surface; }
// Removing a tangent does not depend on what is being fitted, unlike Delete G0, which also needs
// plain points or a surface.
bool delete_g1(const PopupContext& c) { return at_end(c) && c.constrained && c.has_tangent; }
bool delete_g2(const PopupContext& c) { return at_end(c) && c.constrained && c.has_curvature && c.order >= 4; }
bool disable_tool(const PopupContext& c) {
    const FTSP_UI_DATA_s* d = c.data;
    return (at_end(c) && (d->start_surface_tool_on || d->end_surface_tool_on)) ||
           (is_point(c) && d->move_tool_on && d->move_tool_index == c.index);
}
bool show_all(const PopupContext& c) { return ftsp_ui_target_is_points(c.data); }
bool show_aux(const PopupContext& c) { return ftsp_ui_use_auxiliary_spline(c.data); }
bool display_toggles(const PopupContext& c) { return show_all(c) || show_aux(c); }
// Keeps a row in the table without it being offered.
bool never(const PopupContext&) { return false; }

// Interior points and the polyline report 0, so neither inference toggle shows as checked for
// them. Level 2 checks both, since curvature includes the tangent.
int level_of(const PopupContext& c) { return c.end >= 0 ? ftsp_ui_hdl__end_tools(c.data, c.end).infer : 0; }
bool g1_checked(const PopupContext& c) { return level_of(c) > 0; }
bool g2_checked(const PopupContext& c) { return level_of(c) == 2; }
bool tangent_tool_checked(const PopupContext& c) { return c.end >= 0 && ftsp_ui_hdl__end_tools(c.data, c.end).tool_on; }
bool show_all_checked(const PopupContext& c) { return c.data->show_all_points; }
bool show_aux_checked(const PopupContext& c) { return c.data->show_aux_spline; }

// ---------------------------------------------------------------- actions

void toggle_infer(FTSP_UI_DATA_s* data, int index, bool g2) {
    // The G1 entry takes level 0 to 1 and levels 1 and 2 to 0. The G2 entry takes levels 0 and 1
    // to 2, and level 2 back to 1.
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (end < 0) return;
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    if (!g2) {
        if (t.infer <= 0) {
            t.infer = 1;
            t.direction = 0;
        } else {
            t.infer = 0;
        }
    } else {
        // A direction already chosen for G1 is kept; only a start from nothing lets
        // ftsp_ui_hdl__apply_inference choose again.
        if (t.infer == 0) t.direction = 0;
        t.infer = t.infer == 2 ? 1 : 2;
    }
    // Opening the popup hid the fields and reset this index to -1, so it is set again to the point
    // being worked on.
    data->infer_index = index;
    ftsp_ui_hdl__apply_inference(data, end);
}

void infer_g1_act(FTSP_UI_DATA_s* data, int index) { toggle_infer(data, index, false); }
void infer_g2_act(FTSP_UI_DATA_s* data, int index) { toggle_infer(data, index, true); }

// Serves two entries. For an interior point it only fixes the constraint; for an end it also flips
// the tangent tool. The end stays passed through even when the choice switches the tool off.
void make_constraint(FTSP_UI_DATA_s* data, int index) {
    ftsp_ui_hdl__set_constraint_type(data, index, BCDF_POINT_PASS_THROUGH);
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (end >= 0) {
        const bool on = !ftsp_ui_hdl__end_tools(data, end).tool_on;
        ftsp_ui_hdl__set_tangent_tool(data, end, on);
    }
    ftsp_ui_hdl__refresh_markers(data);
    ftsp_ui_hdl__refresh_tools(data);
}

// Serves both Remove Constraint and Delete G0. At an end, everything that rests on passing through
// the point goes as well: slope, both tools and the infer level.
void remove_constraint(FTSP_UI_DATA_s* data, int index) {
    ftsp_ui_hdl__set_constraint_type(data, index, BCDF_POINT_FREE);
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (end >= 0) {
        BCDF_remove_slope(ftsp_ui_hdl__ask_fit_data(data), index);
        ftsp_ui_hdl__set_tangent_tool(data, end, false);
        ftsp_ui_hdl__set_surface_tool(data, index, false);
        // Without this reset the level would still claim a continuity whose slope has just been
        // removed.
        ftsp_ui_hdl__end_tools(data, end).infer = 0;
    }
    ftsp_ui_hdl__refresh_markers(data);
}

// Drops the tangent from the fit data and, with it, any infer level, so 1 and 2 both become 0.
void delete_g1_act(FTSP_UI_DATA_s* data, int index) {
    BCDF_remove_slope(ftsp_ui_hdl__ask_fit_data(data), index);
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (end >= 0) {
        int& level = ftsp_ui_hdl__end_tools(data, end).infer;
        if (level > 0) level = 0;
    }
    ftsp_ui_hdl__request_refit(data);
    ftsp_ui_hdl__refresh_markers(data);
}

// Only level 2 changes, to 1: the tangent survives the loss of the curvature.
void delete_g2_act(FTSP_UI_DATA_s* data, int index) {
    BCDF_remove_curvature(ftsp_ui_hdl__ask_fit_data(data), index);
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (end >= 0) {
        int& level = ftsp_ui_hdl__end_tools(data, end).infer;
        if (level == 2) level = 1;
    }
    ftsp_ui_hdl__request_refit(data);
    ftsp_ui_hdl__refresh_markers(data);
}

// Deletes the point under the menu first, then the other selected ones one at a time.
void delete_point(FTSP_UI_DATA_s* data, int index) {
    // The other selected markers go too, taken by their markers before the
    // first deletion renumbers them.
    std::vector<FTSP_UI_marker_s*> others;
    for (int i = 0; i < data->handle_count; ++i)
        if (i != index && ftsp_ui_hdl__is_selected(data, data->handles[i]))
            others.push_back(ftsp_ui_hdl__marker_record(data->handles[i]));
    // False means no fit data is left, so there is nothing more to delete and the remaining
    // records are not looked at.
    if (!ftsp_ui_hdl__delete_point(data, index)) return;
    for (FTSP_UI_marker_s* rec : others) {
        bool live = false;
        // Deleting may have taken other markers along. The pointer is therefore only compared
        // until it is found among the current handles, and its index is read afterwards: with
        // points 1 and 3 selected, deleting 1 makes the other one index 2.
        for (int i = 0; i < data->handle_count && !live; ++i) live = ftsp_ui_hdl__marker_record(data->handles[i]) == rec;
        if (live && !ftsp_ui_hdl__delete_point(data, rec->index)) return;
    }
}

// Closes the move tool only if it sits on this point.
void disable_tool_act(FTSP_UI_DATA_s* data, int index) {
    if (data->move_tool_on && data->move_tool_index == index) ftsp_ui_hdl__set_move_tool(data, index, false);
    ftsp_ui_hdl__set_surface_tool(data, index, false);
}

// A change of display alone. Its table row asks for no update cycle, so the display is brought up
// to date here.
void show_all_act(FTSP_UI_DATA_s* data, int) {
    data->show_all_points = !data->show_all_points;
    ftsp_ui_hdl__show_markers(data, true);
    DISP_OBJ_make_display_current();
}

void show_aux_act(FTSP_UI_DATA_s* data, int) {
    data->show_aux_spline = !data->show_aux_spline;
    ftsp_ui_hdl__update_handles(data);
}

// ---------------------------------------------------------------- the table

enum class Kind { toggle, action, separator };

// The number is also the id of the menu item, by which item_cb finds the row again. It must
// therefore be unique in the table.
struct PopupRow {
    int number;
    const char* label;
    Kind kind;
    bool (*present)(const PopupContext&);
    bool (*checked)(const PopupContext&);      // toggles
    void (*act)(FTSP_UI_DATA_s*, int index);   // null: nothing happens
    bool updates;                              // the update cycle follows
};

// The order of the rows is the order in the menu. Each separator has its own test, which ties it
// to the entries it sets apart, so a group that is not offered leaves no stray line.
const PopupRow popup_rows[] = {
    {0, "Infer G0", Kind::toggle, never, nullptr, nullptr, true},
    {1, "Infer G1", Kind::toggle, infer_g1, g1_checked, infer_g1_act, true},
    {2, "Infer G2", Kind::toggle, infer_g2, g2_checked, infer_g2_act, true},
    {3, "", Kind::separator, infer_g1, nullptr, nullptr, false},
    {4, "Specify Constraint", Kind::toggle, at_end, tangent_tool_checked, make_constraint, true},
    {5, "Make Constraint", Kind::action, interior_free, nullptr, make_constraint, true},
    {6, "Remove Constraint", Kind::action, interior_constrained, nullptr, remove_constraint, true},
    {7, "", Kind::separator, after_constraints, nullptr, nullptr, false},
    {8, "Delete Point", Kind::action, is_point, nullptr, delete_point, true},
    {9, "Delete G0", Kind::action, delete_g0, nullptr, remove_constraint, true},
    {10, "Delete G1", Kind::action, delete_g1, nullptr, delete_g1_act, true},
    {11, "Delete G2", Kind::action, delete_g2, nullptr, delete_g2_act, true},
    {12, "", Kind::separator, disable_tool, nullptr, nullptr, false},
    {13, "Disable Tool", Kind::action, disable_tool, nullptr, disable_tool_act, true},
    {14, "", Kind::separator, display_toggles, nullptr, nullptr, false},
    {15, "Show All Points", Kind::toggle, show_all, show_all_checked, show_all_act, false},
    {16, "Show Auxiliary Spline", Kind::toggle, show_aux, show_aux_checked, show_aux_act, false},
};

// Runs the chosen row for the point remembered when the popup opened, then forgets that point
// before the update cycle starts. An id that is not in the table does nothing.
void item_cb(int id, tag_t, void* client) {
    auto* data = static_cast<FTSP_UI_DATA_s*>(client);
    for (const PopupRow& row : popup_rows) {
        if (row.number != id) continue;
        const int index = data->popup_index;
        if (row.act != nullptr) row.act(data, index);
        data->popup_index = -1;
        if (row.updates) ftsp_ui_update(data->dialog, data);
        return;
    }
}

// The point a popup is opened on; false for objects that open none.
bool popup_point(const FTSP_UI_DATA_s* data, tag_t object, int* index) {
    if (object == NULL_TAG) return false;
    if (object == data->polyline) {
        *index = -1;
        return true;
    }
    if (ftsp_ui_hdl__is_marker(data, object)) {
        *index = ftsp_ui_hdl__marker_record(object)->index;
        return true;
    }
    // Stays -1 for an object that is no part of a tool, which leads to the default case.
    int which = -1;
    const int part = ftsp_ui_hdl__tool_part(data, object, &which);
    const int last = ftsp_ui_hdl__point_count(data) - 1;
    // The numbers stand for the move tool, the tangent tools at start and end, and the surface
    // tools at start and end. Only the origin handle of a tool that is on opens a menu; the index
    // may be written even when the result is false.
    switch (which) {
    case 0: *index = data->move_tool_index; return part == DYNCS_ORIGIN_HANDLE && data->move_tool_on;
    case 1: *index = 0; return part == DYNCS_ORIGIN_SP_HANDLE && data->start_tool_on;
    case 2: *index = last; return part == DYNCS_ORIGIN_SP_HANDLE && data->end_tool_on;
    case 3: *index = 0; return part == DYNUV_ORIGIN_HANDLE && data->start_surface_tool_on;
    case 4: *index = last; return part == DYNUV_ORIGIN_HANDLE && data->end_surface_tool_on;
    default: return false;
    }
}

// For the polyline the context keeps end -1 and false flags, which leaves just the display toggles
// on offer. It is a snapshot: a change to the fit afterwards does not show in it.
PopupContext context_of(FTSP_UI_DATA_s* data, int index) {
    PopupContext c{data, index, -1, false, false, false, ftsp_ui_hdl__ask_order(data),
                   ftsp_ui_target_is_points(data) || ftsp_ui_use_auxiliary_spline(data), false};
    if (index < 0) return c;
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    c.end = ftsp_ui_hdl__end_of(data, index);
    const int* types = fit != nullptr ? BCDF_return_constraint_type_array(fit) : nullptr;
    // Fit data without a type array counts as unconstrained, and the null test has to come before
    // the array is indexed.
    c.constrained = types != nullptr && types[index] == BCDF_POINT_PASS_THROUGH;
    c.has_tangent = fit != nullptr && BCDF_slope_at_point(fit, index) == 1;
    c.has_curvature = fit != nullptr && BCDF_curvature_at_slope(fit, index) == 1;
    c.attached = ftsp_ui_hdl__ask_snap_kind(data, index) != 0;
    return c;
}

}  // namespace

void ftsp_ui_hdl__popup_cb(QJUI_selection_s*, GIT_popup_event_s* event, void* client, DYN_POP_manager_list_s** list) {
    auto* data = static_cast<FTSP_UI_DATA_s*>(client);
    int index = -1;
    // For an object without a menu, the list is left as it came in.
    if (data == nullptr || event == nullptr || !popup_point(data, event->object, &index)) return;
    // The inference fields and the menu set the same levels, so the fields go before the menu
    // appears.
    ftsp_ui_hdl__hide_inference_fields(data);
    data->popup_index = index;
    const PopupContext c = context_of(data, index);
    if (DYN_POP_init_list(list) != 0) return;
    for (const PopupRow& row : popup_rows) {
        // A row that is not offered is left out altogether rather than shown greyed.
        if (!row.present(c)) continue;
        DYN_POP_item_s item;
        DYN_POP_init_item(&item);
        item.kind = row.kind == Kind::separator ? DYN_POP_SEPARATOR_ITEM
                    : row.kind == Kind::toggle  ? DYN_POP_CHOICE_ITEM
                                                : DYN_POP_ACTION_ITEM;
        item.id = row.number;
        item.label = row.label;
        item.value = row.checked != nullptr && row.checked(c) ? DYN_POP_STATE_CHECKED : DYN_POP_STATE_UNCHECKED;
        item.callback = row.kind == Kind::separator ? nullptr : item_cb;
        item.client_data = data;
        DYN_POP_add_item(*list, &item, -1);
    }
}

// Registering twice or removing twice is skipped by comparing with the stored state. The client
// pointer is the record, so the callback has to be taken off before the record goes.
void ftsp_ui_hdl__register_popup(FTSP_UI_DATA_s* data, bool on) {
    if (on == data->popup_registered) return;
    if (on)
        GIT_register_popup_callback(&data->selection, ftsp_ui_hdl__popup_cb, nullptr, data);
    else
        GIT_register_popup_callback(&data->selection, nullptr, nullptr, data);
    data->popup_registered = on;
}
