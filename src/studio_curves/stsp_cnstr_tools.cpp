// The studio spline's specify-constraint tools and what the user points at:
// the three tools the spline hands to its first, last and one interior
// position, the queries that turn a picked handle into a position, a tool
// part, a point or a drag plane, the set of handles the user selected for
// editing, a click held back for a possible double click, and the cursor
// tips shown over each kind of handle.
#include <cmath>
#include <cstring>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxmath/wcs.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cnstr_internal.h"
#include "studio_curves/stsp_curve_record.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// Shortest marker-to-pointer distance that update_constr_tool_arcs accepts as a tool size; a
// shorter one leaves the tools as they are.
constexpr double kLeastToolSize = 0.0001000001;

// The parts a specify-constraint tool shows beside the magnitude, curvature
// and direction handles; the part the user drags to resize the tools.
constexpr int kToolSizePart = 13;

// Cursor tips over the handles of a spline, by what the handle is.
enum class HandleKind { Marker, SpecifyTool, XyzTool, UvTool };
// One row of the tip table. The pair of kind and part is the key, because part numbers repeat
// between kinds: part 2 occurs under SpecifyTool, XyzTool and UvTool with a different text for
// each.
struct CursorTip {
    // Set by get_cursor_tip_and_msg from the tool type of the handle, with Marker as the starting
    // value.
    HandleKind kind;
    // Must equal the part number that the matching query gives: get_spec_tool_handle_type,
    // DYNCS_get_object_type or DYNUV_get_object_type.
    int part;  // -1 for a marker
    // Cursor number handed to the caller unchanged; 0 is what the caller gets when no row matches.
    int cursor;
    // Points at a string literal, so the caller may keep the pointer and must not free it.
    const char* text;
};
// The search takes the first row whose kind and part both match, so a second row with the same
// pair would never be reached. A part without a row gets cursor 0 and an empty text.
constexpr CursorTip kCursorTips[] = {
    {HandleKind::Marker, -1, 14, "Drag to change the location, select to enable a translation tool"},
    {HandleKind::SpecifyTool, 2, 19, "Drag to change the tangent magnitude"},
    {HandleKind::SpecifyTool, 3, 19,
     "Drag to change the curvature, select handle and snap an object to assign curvature"},
    {HandleKind::SpecifyTool, 5, 13,
     "Rotate to change the tangent direction, select handle and snap an object to assign tangent direction"},
    {HandleKind::SpecifyTool, kToolSizePart, 14, "Drag to change the size of specify constraint tools"},
    {HandleKind::XyzTool, 0, 14, "Drag to change the location, deselect to disable the translation tool"},
    {HandleKind::UvTool, 0, 14, "Drag to change the location, deselect to disable the translation tool"},
    {HandleKind::XyzTool, 2, 19, "Translate along XC axis"},
    {HandleKind::XyzTool, 3, 19, "Translate along YC axis"},
    {HandleKind::XyzTool, 4, 19, "Translate along ZC axis"},
    {HandleKind::XyzTool, 7, 12, "Rotate about ZC axis"},
    {HandleKind::XyzTool, 8, 12, "Rotate about XC axis"},
    {HandleKind::XyzTool, 9, 12, "Rotate about YC axis"},
    {HandleKind::UvTool, 1, 19,
     "Drag to move in the U direction, double click to align spline to positive U direction."},
    {HandleKind::UvTool, 2, 19,
     "Drag to move in the U direction, double click to align spline to negative U direction."},
    {HandleKind::UvTool, 3, 19,
     "Drag to move in the V direction, double click to align spline to positive V direction."},
    {HandleKind::UvTool, 4, 19,
     "Drag to move in the V direction, double click to align spline to negative V direction."},
    {HandleKind::UvTool, 13, 12, "Rotate to assign sectional constraint, MB3 to specify constraint direction"},
};

// The answer of the position queries when there is no position to ask.
void zero3(double v[3]) { v[0] = v[1] = v[2] = 0.0; }

// Fallback drag plane: the matrix and origin of the work coordinate system, used when no position
// or spline supplies a better one.
void work_plane(double origin[3], double plane[9]) {
    WCS_ask_matrix(plane);
    WCS_ask_origin(origin);
}

// The cast is unchecked, so the set may hold nothing but STSP_cnstr objects.
Norvik::STSP_cnstr* member_at(Norvik::OM::Set* set, int i) { return static_cast<Norvik::STSP_cnstr*>(set->at(i)); }

// A tool goes to a position: shown when it comes from elsewhere.
void assign_tool(Norvik::DYNCS* tool, Norvik::STSP_cnstr* position) {
    // A tool slot may be empty; the position then keeps whatever tool pointer it had.
    if (tool == nullptr) return;
    // The client data names the position that holds the tool and is null while the tool is hidden.
    // A holder that differs therefore covers both a tool that was hidden and one that moves over
    // from another position; when the holder is the same, no display call is made.
    if (DYNCS_get_client_data(tool) != position)
        DYNCS_blank(tool, Norvik::STSP::GetSpecifyConstraintToolMask(), false);
    // The link runs both ways: the position knows its tool and the tool its position. Both ends
    // must be set together, since the test above relies on the tool's end.
    position->set_cnstr_tool(tool);
    DYNCS_set_client_data(tool, position);
}

// A tool no position holds any more: hidden.
void release_tool(Norvik::DYNCS* tool) {
    // Called for the slots that update_all_tools did not hand out, including slots that are empty.
    if (tool == nullptr) return;
    // Null client data means the tool was already released, so it is not blanked a second time.
    if (DYNCS_get_client_data(tool) != nullptr)
        DYNCS_blank(tool, Norvik::STSP::GetSpecifyConstraintToolMask(), true);
    // Cleared last, because the test above needs the old holder. With null here, the next
    // assign_tool shows the tool again.
    DYNCS_set_client_data(tool, nullptr);
}

}  // namespace

namespace Norvik {

// ---- the specify-constraint tools ----

void STSP::release_cnstr_tool(STSP_cnstr* position) {
    // A null position and a position without a tool both end here with nothing to do.
    DYNCS* tool = position ? position->get_cnstr_tool() : nullptr;
    if (tool == nullptr) return;
    // Both ends of the link are cleared before the tool is hidden, which leaves it in the same
    // state as release_tool does: blanked, with null client data.
    position->set_cnstr_tool(nullptr);
    DYNCS_set_client_data(tool, nullptr);
    DYNCS_blank(tool, GetSpecifyConstraintToolMask(), true);
}

// Hands the three tools out anew when assign is set, then moves them to their positions. With
// assign false only the refresh runs. Handing out comes first because the refresh places the tool
// that each position holds at that moment, and because it may change a position's method.
void STSP::update_all_tools(bool all, bool assign, STSP_cnstr* except) {
    if (assign && constraints != nullptr) {
        // Marks the slots given out in this pass: 0 for the first position, 1 for an interior one,
        // 2 for the last. Slots still false after the loop are released.
        bool handed[3] = {false, false, false};
        const int n = constraints->count();
        for (int i = 0; i < n; ++i) {
            STSP_cnstr* c = member_at(constraints, i);
            // Example with four specified positions on a through-points spline: position 0 gets
            // tool 0, position 1 gets tool 1, position 2 loses its specified method and its tool,
            // and position 3 gets tool 2.
            const bool specified = c->get_cnstr_method() == STSP_UI_METHOD_SPECIFIED;
            const bool first = i == 0;  // a spline of one position counts it as the first
            const bool last = !first && i == n - 1;
            if (specified && (first || last)) {
                const int k = first ? 0 : 2;
                assign_tool(specify_cnstr_tool[k], c);
                handed[k] = true;
                continue;
            }
            // Interior positions can hold a tool on a through-points spline only. On a spline by
            // poles they drop to the line that clears the pointer, and update_constr_tools takes
            // their specified method away.
            if (specified && type == STSP_UI_TYPE_THRU_POINTS) {
                if (!handed[1]) {
                    assign_tool(specify_cnstr_tool[1], c);
                    handed[1] = true;
                    continue;
                }
                // There is one interior tool, so the lowest-numbered specified interior position
                // keeps it and later ones fall back to no method.
                c->set_cnstr_method(STSP_UI_METHOD_NONE);
            }
            // Clears the position's end of the link only. The tool may already belong to another
            // position by now, so it is not blanked here; the loop below hides those nobody holds.
            c->set_cnstr_tool(nullptr);
        }
        for (int k = 0; k < 3; ++k)
            if (!handed[k]) release_tool(specify_cnstr_tool[k]);
    }
    // Runs after the hand-out so that a tool which changed position is also moved there. When all
    // is false, positions without the update flag and the excepted one are passed over.
    update_constr_tools(all, except);
    update_xyz_uv_tool(STSP_UI_TOOL_XYZ, NULL_TAG);
    update_xyz_uv_tool(STSP_UI_TOOL_UV, NULL_TAG);
}

void STSP::update_constr_tools(bool all, STSP_cnstr* except) {
    if (spline_tag == NULL_TAG || constraints == nullptr) return;
    // The curve record is needed for its poles only, so a through-points spline passes NULL_TAG
    // and takes its coordinates from the positions themselves.
    brevel::stsp::CurveRecord record(type == STSP_UI_TYPE_BY_POLES ? spline_tag : NULL_TAG);
    const BCURVE_DATA* curve = record.get();
    QJUI_selection_s* selection = get_client_data() ? get_client_data()->selection : nullptr;
    // The frame depends on a view. The view of the current gesture is preferred; without a
    // selection, a successful query or a view in the pick, the work view stands in.
    GIT_pick_s pick{};
    tag_t view = DSS_VIEW_ask_work_view();
    if (selection != nullptr && GIT_ask_gesture_data(selection, &pick) == 0 && pick.view != NULL_TAG) view = pick.view;
    const int n = constraints->count();
    for (int i = 0; i < n; ++i) {
        STSP_cnstr* c = member_at(constraints, i);
        // The excepted position is skipped only in a partial refresh; with all set it is updated
        // like the others.
        if (!all && (!c->get_cnstr_tool_update_flag() || c == except)) continue;
        DYNCS_update_data_t update{};
        DYNCS_reset_update_data(&update);
        const bool end = i == 0 || i == n - 1;
        bool specified = c->get_cnstr_method() == STSP_UI_METHOD_SPECIFIED;
        // A spline by poles can be specified at its ends only. The local flag is cleared with the
        // method, so the update below moves the origin and leaves the axes alone.
        if (type == STSP_UI_TYPE_BY_POLES && specified && !end) {
            c->set_cnstr_method(STSP_UI_METHOD_NONE);
            specified = false;
        }
        update.update_type = specified ? DYNCS_UPDATE_ORIGIN_AND_CSYS : DYNCS_UPDATE_ORIGIN;
        if (type == STSP_UI_TYPE_BY_POLES) {
            // The pole of the position, past the poles a periodic curve repeats.
            const int index = curve ? i + brevel::stsp::duplicated_poles(*curve) / 2 : -1;
            // Without a curve, or with an index past its last pole, this position's tool stays
            // where it is and the loop goes on. The method change above has been made by then.
            if (curve == nullptr || index >= curve->n_poles) continue;
            const double* p = curve->poles + 4 * index;
            // Poles are stored as four numbers and divided by the fourth, so (2, 4, 6, 2) gives
            // the point (1, 2, 3). A zero weight counts as 1 to avoid dividing by zero.
            const double w = p[3] != 0.0 ? p[3] : 1.0;
            for (int k = 0; k < 3; ++k) update.point[k] = p[k] / w;
        } else {
            c->get_g0_or_g1_value(STSP_UI_CNSTR_G0, update.point);
        }
        if (update.update_type == DYNCS_UPDATE_ORIGIN_AND_CSYS) {
            double frame[9] = {};
            STSP_UI__get_frenet_frame(spline_tag, update.point, view, frame);
            // Elements 3 to 8, the second and third axes, change sign while the first stays.
            // Reversing two axes together keeps the handedness of the frame; reversing just one
            // would mirror it.
            for (int k = 3; k < 9; ++k) frame[k] = -frame[k];
            std::memcpy(update.csys, frame, sizeof frame);
        }
        c->update_constr_tool(&update);
    }
}

// Resizing by drag: the new size is the distance from the marker of the handle's position to the
// dragged point, and every position gets it, so that the tools stay equal in size. A marker at
// (0,0,0) and a point at (3,4,0) give size 5.
void STSP::update_constr_tool_arcs(tag_t handle, const double position[3]) {
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr || constraints == nullptr) return;
    double at[3];
    c->get_constr_handle_pos(STSP_UI_CNSTR_G0, at);
    double d = 0.0;
    for (int k = 0; k < 3; ++k) d += (at[k] - position[k]) * (at[k] - position[k]);
    d = std::sqrt(d);
    // Too short a drag is ignored, so the tools cannot shrink to nothing and leave no handle to
    // pull them out again.
    if (d < kLeastToolSize) return;
    for (auto* member : *constraints) static_cast<STSP_cnstr*>(member)->update_constr_tool_size(d);
}

// ---- handle queries ----

void STSP::get_position(tag_t handle, double position[3]) {
    STSP_cnstr* c = get_constraint(handle);
    // A handle that belongs to no position yields the zero point, which the caller cannot tell
    // from a real position at the origin.
    if (c == nullptr) {
        zero3(position);
        return;
    }
    // The marker is tested first, because its place is the G0 point whatever tool the position
    // holds.
    if (c->is_point_pole_type(handle)) {
        c->get_constr_handle_pos(STSP_UI_CNSTR_G0, position);
        return;
    }
    // A symmetric position answers with its symmetric handle place for both the magnitude and the
    // tangent part; the curvature part is not affected.
    const bool symmetric = c->get_symmetric() != 0;
    switch (c->get_spec_tool_handle_type(handle)) {
    case brevel::stsp::kToolMagnitude:
        c->get_constr_handle_pos(symmetric ? STSP_UI_CNSTR_SYMMETRIC : STSP_UI_CNSTR_G1_MAGNITUDE, position);
        break;
    case brevel::stsp::kToolCurvature: c->get_constr_handle_pos(STSP_UI_CNSTR_G2, position); break;
    case brevel::stsp::kToolTangent:
        c->get_constr_handle_pos(symmetric ? STSP_UI_CNSTR_SYMMETRIC : STSP_UI_CNSTR_G1, position);
        break;
    default: break;
    }
}

void STSP::get_nth_position(int index, double position[3]) {
    // Zeroed before the range check, so a missing set or an index outside 0 to count - 1 gives the
    // zero point.
    zero3(position);
    if (constraints == nullptr || index < 0 || index >= constraints->count()) return;
    member_at(constraints, index)->get_constr_handle_pos(STSP_UI_CNSTR_G0, position);
}

// With a size of 0 the index becomes -1, which get_nth_position answers with the zero point.
void STSP::get_end_position(double position[3]) { get_nth_position(get_size() - 1, position); }

// The outputs are filled either way; the result tells whether the plane came from the handle's
// position (true) or is the work plane (false).
bool STSP::calculate_drag_plane(tag_t handle, double origin[3], double plane[9]) {
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) {
        work_plane(origin, plane);
        return false;
    }
    c->get_drag_plane(handle, plane, origin);
    return true;
}

bool STSP::calculate_detached_drag_plane(double origin[3], double plane[9]) {
    // Filled in first as the fallback, so origin and plane are usable on each path out, also when
    // the result is false.
    work_plane(origin, plane);
    if (spline_tag == NULL_TAG) return false;
    double frame[9];
    // Plane and origin are replaced as a pair: the spline's own frame is placed at its first
    // position. If the spline yields no plane, both stay those of the work plane, yet the result
    // is still true because a spline exists.
    if (STSP_UI__get_spline_plane(spline_tag, frame)) {
        std::memcpy(plane, frame, sizeof frame);
        get_nth_position(0, origin);
    }
    return true;
}

// Sorts a handle into one of four groups and gives the part number within it. Each output may be
// null when the caller does not need it; those given are reset first, so at most one of them
// carries an answer.
void STSP::get_object_type(tag_t handle, bool* marker, int* specify_part, int* xyz_part, int* uv_part) {
    if (marker) *marker = false;
    if (specify_part) *specify_part = -1;
    if (xyz_part) *xyz_part = -1;
    if (uv_part) *uv_part = -1;
    // The translation tools are asked before the positions, and their cases return at once, so a
    // handle of theirs is never looked up as a marker or specify tool.
    switch (get_tool_type(handle)) {
    case STSP_UI_TOOL_XYZ:
        if (xyz_part && xyz_tool) *xyz_part = DYNCS_get_object_type(xyz_tool, handle);
        return;
    case STSP_UI_TOOL_UV:
        if (uv_part && uv_tool) *uv_part = DYNUV_get_object_type(uv_tool, handle);
        return;
    default: break;
    }
    STSP_cnstr* c = get_constraint(handle);
    if (c == nullptr) return;
    if (c->is_point_pole_type(handle)) {
        if (marker) *marker = true;
    } else if (specify_part) {
        *specify_part = c->get_spec_tool_handle_type(handle);
    }
}

// ---- the edit set ----

int STSP::get_edit_set_size() { return edit_set ? OM_sizeof_set(edit_set) : 0; }

// Walks the set without an iterator: NULL_TAG asks for the first handle, and NULL_TAG comes back
// after the last. For handles A, B, C the calls with NULL_TAG, A, B and C give A, B, C and
// NULL_TAG.
tag_t STSP::get_next_in_edit_set(tag_t after) {
    if (edit_set == nullptr) return NULL_TAG;
    const auto* set = static_cast<const Norvik::OM::TagSet*>(edit_set);
    const tag_t* tags = set->tags();
    const int n = set->tag_count();
    if (after == NULL_TAG) return n > 0 ? tags[0] : NULL_TAG;
    // The bound i + 1 < n keeps tags[i + 1] inside the array. A handle that is not in the set ends
    // the walk just as the last one does, so a handle must not be removed before its successor has
    // been asked for.
    for (int i = 0; i + 1 < n; ++i)
        if (tags[i] == after) return tags[i + 1];
    return NULL_TAG;
}

bool STSP::is_member_of_edit_set(tag_t handle) {
    return edit_set != nullptr && handle != NULL_TAG && OM_is_member_of_tag_set(edit_set, handle);
}

void STSP::log_to_edit(tag_t handle, bool add, bool unhighlight) {
    if (edit_set == nullptr || handle == NULL_TAG) return;
    // Only a handle that belongs to a position is inserted. With add set and no such position,
    // control runs on into the removal below.
    if (add && get_constraint(handle) != nullptr) {
        OM_insert_into_tag_set(edit_set, handle);
        return;
    }
    QJUI_selection_s* selection = get_client_data() ? get_client_data()->selection : nullptr;
    // A result of 0 means the handle was found in the selection and removed, so the highlight is
    // taken off only for handles that were selected.
    if (unhighlight && selection != nullptr && SEL_find_and_remove_from_list(selection, handle) == 0)
        DSS_HILT_unhighlight_object(handle);
    if (OM_is_member_of_tag_set(edit_set, handle)) OM_remove_from_tag_set(edit_set, handle);
}

void STSP::refresh_edit_set() {
    // Both translation tools are dealt with before the test of the edit set, so this happens even
    // when there is no set to empty.
    display_xyz_uv_tool(xyz_handle, true, true);
    display_xyz_uv_tool(uv_handle, true, true);
    if (edit_set == nullptr) return;
    // Must come before the set is emptied, because it walks the set to find which handles to take
    // out of the selection.
    deselect_edit_set();
    OM_delete_all_from_set(edit_set);
}

// The edited handles the selection holds go out of it and are drawn plain.
void STSP::deselect_edit_set() {
    QJUI_selection_s* selection = get_client_data() ? get_client_data()->selection : nullptr;
    if (edit_set == nullptr || selection == nullptr) return;
    // The series is opened before the loop and closed by the scope guard however the function is
    // left, so begin and end stay paired.
    DSS_ATTR_begin_series_of_changes(get_edit_set_size());
    brevel::ScopeExit series([] { DSS_ATTR_end_series_of_changes(); });
    // The loop changes the selection and not the edit set, which keeps each h valid as the key for
    // the next one.
    for (tag_t h = get_next_in_edit_set(NULL_TAG); h != NULL_TAG; h = get_next_in_edit_set(h))
        if (SEL_find_and_remove_from_list(selection, h) == 0) DSS_HILT_unhighlight_object(h);
}

// ---- the held-back click ----

void STSP::cache_selection_data(int gesture) {
    // One click is held at a time, so an earlier record is released first. This also resets the
    // gesture to -1, which is why the new gesture is stored further down.
    free_cached_data();
    auto* data = static_cast<STSP_UI_sel_data_t*>(SM_alloc(sizeof(STSP_UI_sel_data_t)));
    if (data == nullptr) ERROR_raise("stsp_cnstr_tools", __LINE__, OM_ERR_NO_MEMORY, "no memory to hold a click back");
    // Zeroed so that fields the gesture does not fill are well defined; free_cached_data later
    // reads the snap pointer whichever gesture it was.
    std::memset(data, 0, sizeof *data);
    try {
        // From here on the record belongs to the spline and free_cached_data releases it. If
        // storing it throws, nobody owns it yet, so it is freed here and the error passed on.
        set_cached_data(data);
    } catch (...) {
        SM_free(data);
        throw;
    }
    set_deferred_gesture(gesture);
    QJUI_selection_s* selection = get_client_data() ? get_client_data()->selection : nullptr;
    // Without a selection the click is still held, with its gesture number and a zeroed record.
    if (selection == nullptr) return;
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    data->view = pick.view;
    // A plain position click keeps the model point of the pick. A snap click keeps the snapped
    // position and a copy of the snap data, which this record then owns.
    if (gesture == GIT_GESTURE_POSITION) {
        std::memcpy(data->position, pick.model, sizeof data->position);
    } else if (gesture == GIT_GESTURE_SNAP_POSITION) {
        GIT_snap_data_s snap{};
        if (GIT_ask_snap_data(selection, &snap) == 0) std::memcpy(data->position, snap.position, sizeof data->position);
        data->snap = GIT_copy_snap_data(selection);
    }
    data->dbclick_candidate = GIT_ask_dbclick_candidate(selection);
}

void STSP::free_cached_data() {
    auto* data = static_cast<STSP_UI_sel_data_t*>(cached_data);
    if (data != nullptr) {
        // The stored pointer is cleared before the memory goes, so the spline never refers to a
        // freed record. The snap copy is freed first because its address is read from the record.
        set_cached_data(nullptr);
        SM_free(data->snap);
        SM_free(data);
    }
    // Set even when no record existed; -1 stands for no gesture held back.
    set_deferred_gesture(-1);
}

// ---- cursor tips ----

bool STSP::get_cursor_tip_and_msg(tag_t handle, int* cursor, const char** text) {
    *cursor = 0;
    *text = "";
    // False is returned in this case only. True with an empty text means a displayed handle that
    // has no tip.
    if (!DISP_OBJ_is_display_object(handle)) return false;
    HandleKind kind = HandleKind::Marker;
    int part = -1;
    switch (get_tool_type(handle)) {
    case STSP_UI_TOOL_XYZ:
        kind = HandleKind::XyzTool;
        part = xyz_tool ? DYNCS_get_object_type(xyz_tool, handle) : -1;
        break;
    case STSP_UI_TOOL_UV:
        kind = HandleKind::UvTool;
        part = uv_tool ? DYNUV_get_object_type(uv_tool, handle) : -1;
        break;
    default: {
        STSP_cnstr* c = get_constraint(handle);
        // The handle is displayed but belongs to neither a tool nor a position: no cursor and no
        // text, though still true.
        if (c == nullptr) return true;
        // For a marker, kind and part keep their starting values Marker and -1, which is the key
        // of the table's first row.
        if (!c->is_point_pole_type(handle)) {
            kind = HandleKind::SpecifyTool;
            part = c->get_spec_tool_handle_type(handle);
        }
    }
    }
    for (const CursorTip& tip : kCursorTips)
        if (tip.kind == kind && tip.part == part) {
            *cursor = tip.cursor;
            *text = tip.text;
            break;
        }
    return true;
}

}  // namespace Norvik
