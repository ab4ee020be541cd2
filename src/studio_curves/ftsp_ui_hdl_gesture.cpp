// Fit Spline handles under the mouse: picks select a point and give it a
// tool, hovering tells what a handle does, a click places or moves a point,
// drags move points, tools and end conditions, a double click on a surface
// tool's arrow aligns the end tangent, typed values move points, and the
// selection, drag, double-click and snap callbacks decide what may be
// picked.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxmath/bcdf_edit.h"
#include "hxmath/geom_vec.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/crvanl.h"
#include "hxpartdoc/part.h"
#include "studio_curves/ftsp_ui_handles.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

FTSP_UI_DATA_s* record_of(void* data) { return static_cast<FTSP_UI_DATA_s*>(data); }


// Restates a point given in displayed-part coordinates in those of the work part. Markers, picks
// and the drag plane use the displayed part, while drag offsets and the positions handed to the
// fit use the work part, so a value must pass through here before the two are subtracted or mixed.
void to_work(const double in[3], double out[3]) {
    std::memcpy(out, in, 3 * sizeof(double));
    CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, in, CONTEXT_WORK_PART, out);
}

// ---------------------------------------------------------------- status texts

struct StatusRow {
    int which;  // tool (0 translation, 1 and 2 tangent, 3 and 4 surface), -1 a marker
    int part;
    const char* text;
};

constexpr const char* kMarkerText = "Drag to change the location, select to enable the translation tool";

// Searched from top to bottom by tool and part. There are no rows for tools 2 and 4, because
// status_text folds them into 1 and 3 before it looks here, so a text changed for the start tool
// changes for the end tool too.
const StatusRow status_rows[] = {
    {0, DYNCS_ORIGIN_HANDLE, "Drag to change the location, deselect to disable the translation tool"},
    {0, DYNCS_X_TRANSLATE_HANDLE, "Translate along XC axis"},
    {0, DYNCS_Y_TRANSLATE_HANDLE, "Translate along YC axis"},
    {0, DYNCS_Z_TRANSLATE_HANDLE, "Translate along ZC axis"},
    {0, DYNCS_ROTATE_XY_HANDLE, "Rotate around ZC axis"},
    {0, DYNCS_ROTATE_YZ_HANDLE, "Rotate around XC axis"},
    {0, DYNCS_ROTATE_ZX_HANDLE, "Rotate around YC axis"},
    {1, DYNCS_ORIGIN_SP_HANDLE, kMarkerText},
    {1, DYNCS_X_TRANSLATE_HANDLE, "Changing tangent magnitude not allowed"},
    {1, DYNCS_Y_TRANSLATE_HANDLE, "Drag to change curvature magnitude"},
    {1, DYNCS_ROTATE_HANDLE, "Rotate to change the tangent direction"},
    {3, DYNUV_ORIGIN_HANDLE, "Drag to change the location"},
    {3, DYNUV_U_PLUS_HANDLE, "Drag to move in U direction, double click to align spline to positive U direction"},
    {3, DYNUV_U_MINUS_HANDLE, "Drag to move in U direction, double click to align spline to negative U direction"},
    {3, DYNUV_V_PLUS_HANDLE, "Drag to move in V direction, double click to align spline to positive V direction"},
    {3, DYNUV_V_MINUS_HANDLE, "Drag to move in V direction, double click to align spline to negative V direction"},
};

// Markers are tested first because they belong to no tool. What remains is resolved to a tool and
// one of its parts, and a part without a row gets the empty text.
const char* status_text(const FTSP_UI_DATA_s* data, tag_t object) {
    if (ftsp_ui_hdl__is_marker(data, object)) return kMarkerText;
    int which = -1;
    const int part = ftsp_ui_hdl__tool_part(data, object, &which);
    if (part < 0) return "";
    // Both tangent tools and both surface tools read alike.
    const int kind = which == 2 ? 1 : which == 4 ? 3 : which;
    for (const StatusRow& row : status_rows)
        if (row.which == kind && row.part == part) return row.text;
    return "";
}

// ---------------------------------------------------------------- helpers

// The point a handle stands for: a marker's index, the translation tool's
// point, a tangent or surface tool's end; -1 for none.
int point_of_handle(const FTSP_UI_DATA_s* data, tag_t object, bool origins_only) {
    // Markers carry their point index in their own record, so origins_only has no effect on them.
    if (ftsp_ui_hdl__is_marker(data, object)) {
        const FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_record(object);
        return rec != nullptr ? rec->index : -1;
    }
    int which = -1;
    const int part = ftsp_ui_hdl__tool_part(data, object, &which);
    if (part < 0) return -1;
    // With five points the end tools answer 4. With no points this is -1, which is also the answer
    // for none.
    const int last = ftsp_ui_hdl__point_count(data) - 1;
    switch (which) {
    // With origins_only set, arrows and rotation handles answer -1, so just the tool's origin
    // stands for the point. The tangent and surface tools also answer -1 while they are switched
    // off; the translation tool gives whatever move_tool_index holds.
    case 0: return origins_only && part != DYNCS_ORIGIN_HANDLE ? -1 : data->move_tool_index;
    case 1: return origins_only && part != DYNCS_ORIGIN_SP_HANDLE ? -1 : data->start_tool_on ? 0 : -1;
    case 2: return origins_only && part != DYNCS_ORIGIN_SP_HANDLE ? -1 : data->end_tool_on ? last : -1;
    case 3: return origins_only && part != DYNUV_ORIGIN_HANDLE ? -1 : data->start_surface_tool_on ? 0 : -1;
    case 4: return origins_only && part != DYNUV_ORIGIN_HANDLE ? -1 : data->end_surface_tool_on ? last : -1;
    default: return -1;
    }
}

// The newest object is the last in the gesture's list. The tag is copied out before the list is
// freed, and an empty list gives NULL_TAG.
tag_t last_gesture_object(const QJUI_selection_s* selection) {
    int count = 0;
    tag_t* objects = nullptr;
    GIT_ask_gesture_objects(selection, &count, &objects);
    const tag_t object = count > 0 && objects != nullptr ? objects[count - 1] : NULL_TAG;
    SM_free(objects);
    return object;
}


// Interior points have no end tools: end_of answers a negative number for them, and the test must
// come before end_tools is asked.
bool end_surface_on(FTSP_UI_DATA_s* data, int index) {
    const int end = ftsp_ui_hdl__end_of(data, index);
    return end >= 0 && ftsp_ui_hdl__end_tools(data, end).surface_on;
}

// The view's plane through `through`: the cursor of the pick projected into it.
bool cursor_in_plane(const FTSP_UI_DATA_s* data, const double plane[9], const double through[3], double out[3]) {
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(&data->selection, &pick) != 0) return false;
    // The third row of the plane's matrix is its normal and is taken to have unit length. The
    // pick's distance along it is subtracted: with a normal of (0,0,1), a plane through the origin
    // and a pick at (3,4,7), along is 7 and the result is (3,4,0). When there is no gesture data
    // the function returns false and leaves out unwritten.
    const double* n = plane + 6;
    const double d[3] = {pick.model[0] - through[0], pick.model[1] - through[1], pick.model[2] - through[2]};
    const double along = hx::geom::dot3(d, n);
    for (int k = 0; k < 3; ++k) out[k] = pick.model[k] - along * n[k];
    return true;
}

// Records a point together with its position at the start of the drag. Negative indices,
// duplicates and points without a position are ignored, so callers may add the selection and the
// grabbed handle's point without checking for overlap.
void add_dragged(FTSP_UI_DATA_s* data, int index) {
    if (index < 0) return;
    for (int i = 0; i < data->drag_count; ++i)
        if (data->drag_indices[i] == index) return;
    double p[3];
    if (!ftsp_ui_hdl__point_position(data, index, p)) return;
    // Both arrays grow by ten entries whenever the count reaches a multiple of ten: at 0, 10, 20
    // and so on. This holds only while the count starts at 0 with null pointers, as
    // ftsp_ui_hdl__free_drag leaves them. Each new pointer is stored at once, so a failure in the
    // second allocation does not leave the first one dangling.
    if (data->drag_count % 10 == 0) {
        auto* indices = static_cast<int*>(SM_realloc(data->drag_indices, sizeof(int) * (data->drag_count + 10)));
        if (indices == nullptr) return;
        data->drag_indices = indices;
        auto* positions =
            static_cast<double*>(SM_realloc(data->drag_positions, sizeof(double) * 3 * (data->drag_count + 10)));
        if (positions == nullptr) return;
        data->drag_positions = positions;
    }
    // Entry i of drag_indices belongs to the three doubles at 3 * i in drag_positions. The count
    // goes up last, once both are filled.
    data->drag_indices[data->drag_count] = index;
    std::memcpy(data->drag_positions + 3 * data->drag_count, p, sizeof p);
    ++data->drag_count;
}

// ---------------------------------------------------------------- gestures

bool select_handle(FTSP_UI_DATA_s* data, QJUI_selection_s* selection) {
    const tag_t object = last_gesture_object(selection);
    if (object == NULL_TAG || !DISP_OBJ_is_display_object(object)) return false;
    int index = -1;
    if (ftsp_ui_hdl__is_marker(data, object)) {
        ftsp_ui_hdl__select(data, object, true);
        index = ftsp_ui_hdl__marker_record(object)->index;
    } else if (object == data->polyline) {
        // The same condition is in ftsp_ui_hdl__selection_filter, which refuses the polyline while
        // all points are shown. Keep the two in step.
        if (data->show_all_points) return false;
        // The marker nearest to the cursor across the view's direction.
        double view[9], cursor[3];
        if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view) != 0) return false;
        // Any plane parallel to the view will do here, since the depth of each difference is
        // removed below, so the origin serves as its point.
        const double origin[3] = {0, 0, 0};
        if (!cursor_in_plane(data, view, origin, cursor)) return false;
        double best = 0;
        for (int i = 0; i < data->handle_count; ++i) {
            const FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_record(data->handles[i]);
            if (rec == nullptr) continue;
            double d[3];
            for (int k = 0; k < 3; ++k) d[k] = rec->position[k] - cursor[k];
            const double along = hx::geom::dot3(d, view + 6);
            // Removing the part along the view direction leaves the distance as seen on the
            // screen. With a view normal of (0,0,1), a difference of (3,4,50) becomes (3,4,0) and
            // d2 is 25, however deep the marker lies.
            for (int k = 0; k < 3; ++k) d[k] -= along * view[6 + k];
            const double d2 = hx::geom::dot3(d, d);
            // The negative index marks the first usable marker, so best needs no large starting
            // value. On equal distances the earlier marker stays.
            if (index < 0 || d2 < best) {
                best = d2;
                index = i;
            }
        }
        // The polyline only stands in for a marker, so its own selection is taken back, even when
        // no marker was found.
        ftsp_ui_hdl__select(data, data->polyline, false);
        if (index < 0) return false;
        ftsp_ui_hdl__select(data, data->handles[index], true);
    } else {
        int which = -1;
        const int part = ftsp_ui_hdl__tool_part(data, object, &which);
        if (which == 0) {
            ftsp_ui_hdl__focus_tool_part(data, object, true);
            return false;
        }
        // Other parts of the tangent tools, and the surface tools, leave index at -1 and end in
        // the false return below.
        if ((which == 1 || which == 2) && part == DYNCS_ORIGIN_SP_HANDLE) index = point_of_handle(data, object, true);
    }
    if (index < 0) return false;
    // A point with a snap kind gets the surface tool, any other the translation tool. Both calls
    // take a point index, whichever branch above supplied it.
    if (ftsp_ui_hdl__ask_snap_kind(data, index) != 0)
        ftsp_ui_hdl__set_surface_tool(data, index, true);
    else
        ftsp_ui_hdl__set_move_tool(data, index, true);
    return true;
}

// Switches a tool off when its origin is deselected. The result is true for parts of the
// translation tool, for the origin of a surface tool and for markers, and false for everything
// else.
bool deselect_handle(FTSP_UI_DATA_s* data, QJUI_selection_s* selection) {
    SEL_list_p list = nullptr;
    SEL_ask_deselected_objects(selection, &list);
    const tag_t object = list != nullptr && list->count > 0 ? list->objects[list->count - 1].object : NULL_TAG;
    SEL_free_list(list);
    if (object == NULL_TAG) return false;
    int which = -1;
    const int part = ftsp_ui_hdl__tool_part(data, object, &which);
    if (which == 0) {
        // Losing an arrow or a rotation handle only drops the focus. The tool itself goes away
        // when its origin handle is the one deselected.
        ftsp_ui_hdl__focus_tool_part(data, object, false);
        if (part == DYNCS_ORIGIN_HANDLE) ftsp_ui_hdl__set_move_tool(data, data->move_tool_index, false);
        return true;
    }
    if ((which == 3 || which == 4) && part == DYNUV_ORIGIN_HANDLE) {
        ftsp_ui_hdl__set_surface_tool(data, point_of_handle(data, object, true), false);
        return true;
    }
    return ftsp_ui_hdl__is_marker(data, object);
}

void deselect_all_handles(FTSP_UI_DATA_s* data) {
    SEL_list_p list = SEL_ask_list(&data->selection);
    std::vector<tag_t> objects;
    // The tags are copied first, because the loop below changes the selection while it runs.
    for (int i = 0; list != nullptr && i < list->count; ++i) objects.push_back(list->objects[i].object);
    SEL_free_list(list);
    for (tag_t object : objects) {
        // Switching a tool off can affect handles later in the copied list, so each tag is checked
        // again just before it is used.
        if (!DISP_OBJ_is_display_object(object)) continue;
        int which = -1;
        ftsp_ui_hdl__tool_part(data, object, &which);
        if (which == 0) {
            ftsp_ui_hdl__set_move_tool(data, data->move_tool_index, false);
            ftsp_ui_hdl__focus_tool_part(data, object, false);
        }
        ftsp_ui_hdl__select(data, object, false);
    }
}

// Places a point at a click: moves the one selected point, or adds an
// auxiliary point to a fit that follows geometry. True when the fit changed.
bool place_point(FTSP_UI_DATA_s* data, bool snapping) {
    double position[3];
    tag_t snapped = NULL_TAG;
    bool on_result = false;
    if (snapping) {
        GIT_snap_data_s snap{};
        if (GIT_ask_snap_data(&data->selection, &snap) != 0) return false;
        INFER_PT_ask_rectified_pos(&snap, position);
        snapped = snap.object;
        // A snap onto the fit's own result spline is remembered, as it leads to an insertion into
        // the auxiliary points rather than an append at their end.
        on_result = snapped != NULL_TAG && snapped == data->spline;
    } else {
        UIPOS_position_s at{};
        // A click held back as a possible double click is placed where it was made, not where the
        // cursor is by the time it is carried out.
        if (data->pending_click != nullptr) {
            std::memcpy(position, data->pending_click->position, sizeof position);
        } else {
            GIT_pick_s pick{};
            GIT_ask_gesture_data(&data->selection, &pick);
            at.x = pick.screen[0];
            at.y = pick.screen[1];
            at.view = pick.view;
            // When the screen position cannot be brought into the work plane, the pick's own model
            // position is used.
            if (UIPOS_in_wcs_plane_with_snap(&at, position) != 0) std::memcpy(position, pick.model, sizeof position);
        }
    }
    to_work(position, position);
    const std::vector<int> selected = ftsp_ui_hdl__selected_markers(data);
    // Exactly one selected marker means a move. With none, or with two or more, the click goes on
    // to add an auxiliary point.
    if (selected.size() == 1) {
        ftsp_ui_hdl__move_point(data, position, selected.front());
        return true;
    }
    // Tested before the deselection, so a click that cannot add a point leaves the selection as it
    // was.
    if (!ftsp_ui_use_resampling(data)) return false;
    deselect_all_handles(data);
    if (on_result) {
        ftsp_ui_hdl__insert_aux_point(data, position);
        return true;
    }
    const BCDF_s* aux = data->aux_bcdf;
    const int n = aux != nullptr ? BCDF_return_num_of_points(aux) : 0;
    if (n > 0) {
        // Appending makes a new last point, so a G1 or G2 constraint on the present last one
        // blocks it. With four auxiliary points, point 3 is the one asked. An insertion on the
        // result spline has already returned above and is not held up by this.
        const int kind = ftsp_ui_hdl__ask_point_kind(data, n - 1);
        if (kind == FTSP_POINT_G1 || kind == FTSP_POINT_G2) {
            mtStatusArea("Cannot add a point as auxiliary spline has constraints at its end");
            return false;
        }
    }
    ftsp_ui_hdl__append_aux_point(data, position);
    if (snapping) data->last_snap_object = snapped;
    return true;
}

// Builds the evaluator along which a surface tool's arrow slides its end point, and stores it in
// data->slide_curve. ftsp_ui_hdl__free_drag releases it. If the end has no marker, lies on no
// object or the evaluation fails, slide_curve stays null and drag skips the sliding branch.
void prepare_slide_curve(FTSP_UI_DATA_s* data, int end, int arrow) {
    const int index = end == 0 ? 0 : ftsp_ui_hdl__point_count(data) - 1;
    if (index < 0 || index >= data->handle_count) return;
    const FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_record(data->handles[index]);
    if (rec == nullptr || rec->snapped == NULL_TAG) return;
    // On a curve there is just one way to slide, so the curve itself is evaluated and the arrow's
    // direction does not matter.
    if (ftsp_ui_is_curve(rec->snapped)) {
        int form = 0;
        void* curve = nullptr;
        if (evcrvu(rec->snapped, &form, &curve) == 0) data->slide_curve = curve;
        return;
    }
    // A face: the line through the point along the arrow's parameter
    // direction (the stand-in's faces are flat frames: their iso-parameter
    // curves are straight).
    double p[3];
    FTSP_object_frame_s frame{};
    if (!ftsp_ui_hdl__point_position(data, index, p) || !ftsp_ui_hdl__ask_object_frame(rec->snapped, p, &frame)) return;
    // Relies on both U arrows being numbered before both V arrows.
    const double* dir = arrow <= DYNUV_U_MINUS_HANDLE ? frame.u : frame.v;
    constexpr double kReach = 1e4;
    double poles[8];
    // Two poles of four values each, the fourth being a weight of 1. For a point (1,2,3) and
    // direction (1,0,0) they are (-9999,2,3) and (10001,2,3), so the slide can run 10000 times the
    // direction vector either way.
    for (int k = 0; k < 3; ++k) {
        poles[k] = p[k] - kReach * dir[k];
        poles[4 + k] = p[k] + kReach * dir[k];
    }
    poles[3] = poles[7] = 1;
    BCURVE_DATA* line = nullptr;
    if (BCURVE_create(2, 2, nullptr, poles, false, &line) != 0 || line == nullptr) return;
    data->slide_curve = ev09p1(line);
    BCURVE_free(line);
}

// Sets up all that drag reads while the mouse moves: the origin, the plane, the start position,
// the points to move and, by tool, the curvature scale or the slide curve. It begins by releasing
// the previous drag, so leftovers of a drag that was never ended do not mix with this one.
void drag_start(FTSP_UI_DATA_s* data, QJUI_selection_s* selection) {
    ftsp_ui_hdl__free_drag(data);
    const tag_t handle = GIT_ask_drag_handle(selection);
    if (handle == NULL_TAG) return;
    const FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_record(handle);
    int which = -1;
    const int part = ftsp_ui_hdl__tool_part(data, handle, &which);
    const int handle_point = point_of_handle(data, handle, false);
    // The drag starts from the position of the grabbed marker, or for a tool from the marker of
    // the point it stands for. Handles with neither leave the origin at zero.
    double origin[3] = {0, 0, 0};
    if (rec != nullptr) std::memcpy(origin, rec->position, sizeof origin);
    else if (handle_point >= 0 && handle_point < data->handle_count)
        std::memcpy(origin, ftsp_ui_hdl__marker_record(data->handles[handle_point])->position, sizeof origin);
    std::memcpy(data->drag_origin, origin, sizeof origin);
    double view[9];
    DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view);
    // The view's plane is the default; the spline's own plane replaces it when host_curve_plane
    // finds one.
    std::memcpy(data->drag_plane, view, sizeof view);
    const tag_t display_spline = ftsp_ui_hdl__ask_display_spline(data);
    // The spline's plane is found in the work part; the drag plane, like the
    // markers it moves, is in displayed-part coordinates.
    if (display_spline != NULL_TAG && host_curve_plane(display_spline, data->drag_plane) && CONTEXT_ask_in_context())
        CONTEXT_adjust_matrix(CONTEXT_WORK_PART, data->drag_plane, CONTEXT_DISPLAYED_PART, data->drag_plane);
    // The whole selection follows the drag, and so does the grabbed handle's point when it is not
    // selected itself. add_dragged keeps a point that is both from being entered twice.
    for (int i : ftsp_ui_hdl__selected_markers(data)) add_dragged(data, i);
    add_dragged(data, handle_point);
    double start[3];
    // Kept in work-part coordinates, since drag subtracts it from a cursor position already
    // converted to them.
    if (cursor_in_plane(data, data->drag_plane, data->drag_origin, start)) to_work(start, data->drag_start);
    if (which == 1 || which == 2) {
        CRVANL_REC_s analysis{};
        const tag_t spline = ftsp_ui_hdl__ask_display_spline(data);
        // Lengths on the tangent tool are divided by this scale to get a curvature, so a missing
        // or nearly zero comb scale falls back to 1.
        data->curvature_scale = 1;
        if (spline != NULL_TAG && CRVANL_read_CARecord(spline, &analysis) == 0 && std::fabs(analysis.comb_scale) > 1e-10)
            data->curvature_scale = analysis.comb_scale;
    }
    // Tools 3 and 4 become ends 0 and 1.
    if ((which == 3 || which == 4) && part >= DYNUV_U_PLUS_HANDLE && part <= DYNUV_V_MINUS_HANDLE)
        prepare_slide_curve(data, which - 3, part);
    if (which == 0) ftsp_ui_hdl__focus_tool_part(data, handle, true);
    // Until the drag ends only its motions' updates touch the markers.
    data->dragging = true;
}

// Adds the offset to the positions recorded at the start, not to the current ones, so repeated
// motions do not pile up: a point that started at x = 5 goes to 7 for an offset of 2 and then to 8
// for an offset of 3, not to 10. The skip argument is a point index, and -1 skips none.
void move_dragged(FTSP_UI_DATA_s* data, const double offset[3], int skip) {
    for (int i = 0; i < data->drag_count; ++i) {
        const int index = data->drag_indices[i];
        // An end with its surface tool on is tied to its object, so a plain offset must not carry
        // it off.
        if (index == skip || end_surface_on(data, index)) continue;
        double p[3];
        for (int k = 0; k < 3; ++k) p[k] = data->drag_positions[3 * i + k] + offset[k];
        ftsp_ui_hdl__move_point(data, p, index);
    }
}

// Hands the first three values of the tool's coordinate system, its X axis, to the fit as the
// slope of the first or last point. The tool must have been updated before, or the old direction
// is written back.
void set_end_tangent_from_tool(FTSP_UI_DATA_s* data, int end, Norvik::DYNCS* tool) {
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    const int index = end == 0 ? 0 : ftsp_ui_hdl__point_count(data) - 1;
    double csys[9];
    DYNCS_get_coordinate_system(tool, csys);
    BCDF_replace_slope(fit, index, csys, 2);
}

// Handles one motion of the mouse. It finds the target position, lets the grabbed handle's tool
// turn it into an offset, a tangent, a curvature or a slide, and then moves the points. False
// means that there was no handle or no position; otherwise the result is true.
bool drag(FTSP_UI_DATA_s* data, QJUI_selection_s* selection, bool snapping) {
    const tag_t handle = GIT_ask_drag_handle(selection);
    if (handle == NULL_TAG) return false;
    double P[3];
    bool placed = false;
    tag_t snapped = NULL_TAG;
    GIT_snap_data_s snap{};
    // The display spline is no snap target here, since it follows the points being dragged. Such a
    // snap is treated as a free drag in the plane.
    if (snapping && GIT_ask_snap_data(selection, &snap) == 0 && snap.object != NULL_TAG &&
        snap.object != ftsp_ui_hdl__ask_display_spline(data)) {
        INFER_PT_ask_rectified_pos(&snap, P);
        placed = true;
        snapped = snap.object;
    } else if (!cursor_in_plane(data, data->drag_plane, data->drag_origin, P)) {
        return false;
    }
    to_work(P, P);
    int which = -1;
    const int part = ftsp_ui_hdl__tool_part(data, handle, &which);
    const bool is_marker = ftsp_ui_hdl__is_marker(data, handle);
    const bool surface_arrow =
        (which == 3 || which == 4) && part >= DYNUV_U_PLUS_HANDLE && part <= DYNUV_V_MINUS_HANDLE;
    // The total way since the start of the drag, which is what move_dragged expects. Dragging
    // along an axis replaces it below.
    double offset[3] = {P[0] - data->drag_start[0], P[1] - data->drag_start[1], P[2] - data->drag_start[2]};
    bool moves = false;
    if (is_marker) {
        // A marker can go anywhere, so the offset is used unchanged.
        moves = true;
    } else if (which == 0 || (data->move_tool_on && which < 0)) {
        DYNCS_update_data_t u{};
        DYNCS_reset_update_data(&u);
        std::memcpy(u.point, P, sizeof P);
        u.drag_position_modifier = GIT_ask_drag_pos_modifier(selection);
        u.update_type = DYNCS_get_update_type(data->move_tool, handle, true);
        DYNCS_update_system(data->move_tool, handle, &u);
        // An axis arrow allows motion in one direction only, so the cursor's offset is replaced by
        // the way the tool's origin has moved from drag_origin. If the tool puts its origin at
        // (4,0,0) and the drag began at (1,0,0), the offset is (3,0,0), whatever the cursor did
        // sideways.
        if (part >= DYNCS_X_TRANSLATE_HANDLE && part <= DYNCS_Z_TRANSLATE_HANDLE) {
            double moved[3], origin[3];
            DYNCS_get_translated_origin(data->move_tool, &u, moved);
            to_work(moved, moved);
            to_work(data->drag_origin, origin);
            for (int k = 0; k < 3; ++k) offset[k] = moved[k] - origin[k];
            moves = true;
        } else {
            // Rotation handles turn the tool and leave the points alone; the remaining parts, such
            // as the origin, move them by the cursor's offset.
            moves = part < DYNCS_ROTATE_XY_HANDLE || part > DYNCS_ROTATE_ZX_HANDLE;
        }
    } else if (which == 1 || which == 2) {
        const int end = which - 1;
        Norvik::DYNCS* tool = ftsp_ui_hdl__end_tools(data, end).tool;
        BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
        const int index = end == 0 ? 0 : ftsp_ui_hdl__point_count(data) - 1;
        if (part == DYNCS_ORIGIN_SP_HANDLE) {
            moves = true;
        } else if (part == DYNCS_ROTATE_HANDLE || part == DYNCS_Y_TRANSLATE_HANDLE) {
            DYNCS_update_data_t u{};
            DYNCS_reset_update_data(&u);
            std::memcpy(u.point, P, sizeof P);
            u.update_type = DYNCS_get_update_type(tool, handle, true);
            DYNCS_update_system(tool, handle, &u);
            // Turning the tool rewrites the tangent each time. Changing the curvature writes it
            // only when BCDF_slope_at_point does not answer 1 for this end.
            if (part == DYNCS_ROTATE_HANDLE || BCDF_slope_at_point(fit, index) != 1)
                set_end_tangent_from_tool(data, end, tool);
            if (part == DYNCS_Y_TRANSLATE_HANDLE) {
                double csys[9], x = 0, y = 0, z = 0;
                DYNCS_get_coordinate_system(tool, csys);
                DYNCS_get_lengths(tool, &x, &y, &z);
                const double scale = std::fabs(data->curvature_scale) > 1e-10 ? data->curvature_scale : 1;
                double curvature[3];
                // The curvature points against the tool's Y axis, with the drawn length scaled
                // back: a length of 6 at a scale of 2 gives -3 times the axis.
                for (int k = 0; k < 3; ++k) curvature[k] = csys[3 + k] * -(y / scale);
                BCDF_replace_curvature(fit, index, curvature, 0);
            }
            ftsp_ui_hdl__request_refit(data);
        }
    } else if (surface_arrow && data->slide_curve != nullptr) {
        Norvik::DYNUV* tool = ftsp_ui_hdl__end_tools(data, which - 3).surface;
        DYNUV_update_data_t u{};
        DYNUV_reset_update_data(&u);
        std::memcpy(u.point, P, sizeof P);
        double moved[3];
        // The tool limits the motion to its arrow, and the closest point on slide_curve then
        // replaces that position, so the end stays on its curve or line.
        DYNUV_get_translated_origin(tool, handle, &u, moved);
        double t = -1, foot[3];
        if (EVC_ask_closest_point(data->slide_curve, moved, &t, foot) == 1 ||
            EVC_ask_closest_point(data->slide_curve, moved, &t, foot) == 2)
            std::memcpy(moved, foot, sizeof moved);
        to_work(moved, P);
        u.update_type = DYNUV_UPDATE_POSITION;
        std::memcpy(u.point, moved, sizeof moved);
        DYNUV_update_system(tool, &u);
        // The end now has an exact position in P, so it is treated like a snapped point: left out
        // of the common offset and moved to P in step 4.
        placed = true;
    }
    const int point = point_of_handle(data, handle, false);
    // (1) A point pulled off the object it lay on forgets it.
    if (!placed && !surface_arrow) {
        if (FTSP_UI_marker_s* rec = point >= 0 && point < data->handle_count
                                        ? ftsp_ui_hdl__marker_record(data->handles[point]) : nullptr)
            rec->snapped = NULL_TAG;
        // Without an object the surface tool has nothing to follow, so the end changes over to the
        // translation tool. This must come before move_dragged, which skips ends whose surface
        // tool is still on.
        if (ftsp_ui_hdl__end_of(data, point) >= 0 && end_surface_on(data, point))
            ftsp_ui_hdl__set_move_tool(data, point, true);
        ftsp_ui_hdl__hide_inference_fields(data);
    }
    // (2) Rotations and end-condition drags move no point.
    if (!moves && !placed) return true;
    // (3) The dragged points follow.
    move_dragged(data, offset, placed ? point : -1);
    // (4) A placed point goes where it was placed.
    if (placed && point >= 0) {
        ftsp_ui_hdl__move_point(data, P, point);
        FTSP_UI_marker_s* rec = point < data->handle_count ? ftsp_ui_hdl__marker_record(data->handles[point]) : nullptr;
        // Only a snap gives the point a new object. Sliding with an arrow keeps the one it already
        // lies on.
        if (rec != nullptr && snapped != NULL_TAG && !surface_arrow) rec->snapped = snapped;
        const int end = ftsp_ui_hdl__end_of(data, point);
        // An end that lies on an object can take its end condition from it. Interior points and
        // ends without an object hide the inference fields instead.
        if (end >= 0 && rec != nullptr && rec->snapped != NULL_TAG) {
            FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
            if (t.infer == 0) ftsp_ui_hdl__show_inference_fields(data, point);
            // If this end carries the translation tool, it changes to the surface tool, now that
            // it has an object to slide on.
            if (data->move_tool_on && data->move_tool_index == point) ftsp_ui_hdl__set_surface_tool(data, point, true);
            data->infer_index = point;
            ftsp_ui_hdl__apply_inference(data, end);
        } else {
            ftsp_ui_hdl__hide_inference_fields(data);
        }
    }
    // (5) The refit.
    ftsp_ui_hdl__request_refit(data);
    return true;
}

bool double_click(FTSP_UI_DATA_s* data, QJUI_selection_s* selection) {
    const tag_t object = GIT_ask_dbclick_tag(selection);
    int which = -1;
    const int part = ftsp_ui_hdl__tool_part(data, object, &which);
    bool changed = false;
    if ((which == 3 || which == 4) && part >= DYNUV_U_PLUS_HANDLE && part <= DYNUV_V_MINUS_HANDLE) {
        // Indexed directly by the part number, so its order must match the numbering of the
        // handles. U directions are 1 and -1, V directions 2 and -2.
        static constexpr int directions[] = {0, 1, -1, 2, -2};
        const int end = which - 3;
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        // Choosing the direction already in force changes nothing, so the result stays false.
        if (t.direction != directions[part]) {
            t.direction = directions[part];
            ftsp_ui_hdl__apply_inference(data, end);
            changed = true;
        }
    }
    // Takes back the selection that the clicks leave on the arrow, whether or not the direction
    // changed.
    ftsp_ui_hdl__select(data, object, false);
    return changed;
}

}  // namespace

// Releases what drag_start and the motions gathered. Resetting the pointers and the count together
// matters, as add_dragged allocates at a count of 0 and reallocates from whatever pointer it
// finds.
void ftsp_ui_hdl__free_drag(FTSP_UI_DATA_s* data) {
    if (data->slide_curve != nullptr) evcrvf(data->slide_curve);
    data->slide_curve = nullptr;
    SM_free(data->drag_indices);
    SM_free(data->drag_positions);
    data->drag_indices = nullptr;
    data->drag_positions = nullptr;
    data->drag_count = 0;
    data->dragging = false;
}

// Sends each gesture to its handler. Placing a point, moving one in a drag or changing a direction
// can give true; the handlers that only adjust focus, selection or the status line give false.
bool ftsp_ui_hdl__process_gesture(FTSP_UI_DATA_s* data, QJUI_selection_s* selection) {
    switch (SEL_ask_gesture(selection)) {
    case GIT_GESTURE_POSITION:
        // The click may be the first half of a double click on a handle, so it is stored instead
        // of placed. A double click gesture later discards it, and a deferred gesture places it at
        // the stored position.
        if (GIT_ask_dbclick_candidate(selection) != NULL_TAG) {
            SM_free(data->pending_click);
            data->pending_click = static_cast<FTSP_UI_click_s*>(SM_calloc(1, sizeof(FTSP_UI_click_s)));
            if (data->pending_click == nullptr) return false;
            GIT_pick_s pick{};
            GIT_ask_gesture_data(selection, &pick);
            data->pending_click->gesture = GIT_GESTURE_POSITION;
            data->pending_click->candidate = GIT_ask_dbclick_candidate(selection);
            std::memcpy(data->pending_click->position, pick.model, sizeof pick.model);
            GIT_request_canceled_dbclick(selection);
            return false;
        }
        return place_point(data, false);
    case GIT_GESTURE_SELECT: return select_handle(data, selection);
    case GIT_GESTURE_DESELECT: return deselect_handle(data, selection);
    case GIT_GESTURE_RECT_SELECT: {
        SEL_list_p list = SEL_ask_list(selection);
        std::vector<tag_t> objects;
        for (int i = 0; list != nullptr && i < list->count; ++i) objects.push_back(list->objects[i].object);
        SEL_free_list(list);
        // A rectangle may catch handles that should not stay selected. They are deselected one by
        // one, and parts of the translation and tangent tools lose their focus as well. Working
        // from a copy keeps the loop independent of these changes.
        for (tag_t object : objects) {
            int type = 0, subtype = 0;
            if (DISP_OBJ_ask_owner(object) == FTSP_HANDLE_OWNER && DISP_OBJ_ask_type_and_subtype(object, &type, &subtype) == 0 &&
                type != 2)
                ftsp_ui_hdl__select(data, object, false);
            int which = -1;
            if (ftsp_ui_hdl__tool_part(data, object, &which) >= 0 && which <= 2)
                ftsp_ui_hdl__focus_tool_part(data, object, false);
        }
        return false;
    }
    case GIT_GESTURE_RECT_DESELECT:
        if (data->move_tool != nullptr && DYNCS_get_focus(data->move_tool) != NULL_TAG)
            ftsp_ui_hdl__focus_tool_part(data, DYNCS_get_focus(data->move_tool), false);
        return false;
    case GIT_GESTURE_PRESELECT:
    case 14: {
        GIT_pick_s pick{};
        GIT_ask_gesture_data(selection, &pick);
        mtStatusArea(status_text(data, pick.object));
        return false;
    }
    case GIT_GESTURE_BEGIN_DRAG: drag_start(data, selection); return false;
    case GIT_GESTURE_DRAG: return drag(data, selection, false);
    case GIT_GESTURE_SNAP_DRAG: return drag(data, selection, true);
    case GIT_GESTURE_END_DRAG:
    case GIT_GESTURE_SNAP_END_DRAG: ftsp_ui_hdl__free_drag(data); return false;
    case GIT_GESTURE_SNAP_POSITION: return place_point(data, true);
    case GIT_GESTURE_DOUBLE_CLICK:
        // The stored click turned out to be part of this double click, so it is dropped without
        // placing a point.
        SM_free(data->pending_click);
        data->pending_click = nullptr;
        return double_click(data, selection);
    case GIT_GESTURE_DEFERRED: {
        if (data->pending_click == nullptr) return false;
        const bool snapping = data->pending_click->gesture == GIT_GESTURE_SNAP_POSITION;
        // Must run before the stored click is freed, because place_point reads the position from
        // it.
        const bool changed = place_point(data, snapping);
        SM_free(data->pending_click);
        data->pending_click = nullptr;
        return changed;
    }
    default: return false;
    }
}

// ---------------------------------------------------------------- callbacks

void ftsp_ui_hdl__move_tool_value_cb(DYNCS_gwif_type_t, DYNCS_gwif_item_t, unsigned int, void* client_data,
                                     DLG_cb_data_s*, QJUI_value_cb_s*) {
    auto* rec = static_cast<FTSP_UI_marker_s*>(client_data);
    if (rec == nullptr || rec->record == nullptr) return;
    FTSP_UI_DATA_s* data = rec->record;
    if (data->move_tool == nullptr) return;
    double origin[3], at[3], offset[3];
    DYNCS_get_origin(data->move_tool, origin);
    to_work(origin, origin);
    to_work(rec->position, at);
    // Worked out once before any point moves, so that all of them get the same offset even if the
    // marker's position changes in the loop.
    for (int k = 0; k < 3; ++k) offset[k] = origin[k] - at[k];
    std::vector<int> points = ftsp_ui_hdl__selected_markers(data);
    // The tool's own point moves even when its marker is not selected, and the search keeps it
    // from moving twice.
    if (std::find(points.begin(), points.end(), rec->index) == points.end()) points.push_back(rec->index);
    for (int index : points) {
        // Ends held by a surface tool stay on their object, as in move_dragged.
        if (end_surface_on(data, index)) continue;
        double p[3];
        if (!ftsp_ui_hdl__point_position(data, index, p)) continue;
        for (int k = 0; k < 3; ++k) p[k] += offset[k];
        ftsp_ui_hdl__move_point(data, p, index);
    }
    // The callback has no result through which to report a change, so it starts the update itself.
    ftsp_ui_update(data->dialog, data);
}

// Decides what may be picked: 1 admits the object, 0 refuses it. Markers are admitted, the
// polyline only for picking and hovering, and tool parts only when they belong to the translation
// tool and are not view aligned.
int ftsp_ui_hdl__selection_filter(const FTSP_UI_DATA_s* data, tag_t object, QJUI_selection_s* selection) {
    if (object == data->polyline && object != NULL_TAG) {
        const int gesture = SEL_ask_gesture(selection);
        return (gesture == GIT_GESTURE_SELECT || gesture == GIT_GESTURE_PRESELECT) && !data->show_all_points;
    }
    if (ftsp_ui_hdl__is_marker(data, object)) return 1;
    if (DISP_OBJ_ask_owner(object) == FTSP_DYNCS_OWNER) {
        int which = -1;
        if (ftsp_ui_hdl__tool_part(data, object, &which) < 0) return 0;
        return which == 0 && !ftsp_ui_hdl__is_view_aligned(data, object);
    }
    return 0;
}

namespace {

// Says whether a drag may start on what is under the mouse. Objects that belong to neither the
// tools nor the markers are refused, as are view-aligned handles.
logical drag_filter_cb(const GIT_pick_s* pick, void* client, int* answer) {
    const FTSP_UI_DATA_s* data = record_of(client);
    const tag_t object = pick->object;
    // A pick on empty space is accepted too, with an answer of its own.
    if (object == NULL_TAG) {
        *answer = 1;
        return true;
    }
    const int owner = DISP_OBJ_ask_owner(object);
    if (owner != FTSP_DYNCS_OWNER && owner != FTSP_DYNUV_OWNER && owner != FTSP_HANDLE_OWNER) return false;
    if (owner == FTSP_DYNCS_OWNER) {
        int which = -1;
        const int part = ftsp_ui_hdl__tool_part(data, object, &which);
        // The tangent's length cannot be changed, which is also what status_text says for this
        // arrow.
        if ((which == 1 || which == 2) && part == DYNCS_X_TRANSLATE_HANDLE) return false;
    }
    if (ftsp_ui_hdl__is_view_aligned(data, object)) return false;
    *answer = 2;
    return true;
}

// Double clicks matter only on the surface tools, the only ones for which double_click changes
// anything.
logical dbclick_filter_cb(QJUI_selection_s*, tag_t object, void*) {
    return DISP_OBJ_ask_owner(object) == FTSP_DYNUV_OWNER;
}

// The result spline is a candidate only while the fit uses resampling, since only then can
// place_point insert an auxiliary point on it. Other objects pass.
logical snap_candidate_cb(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    const FTSP_UI_DATA_s* data = record_of(GIT_ask_appl_data(selection));
    if (data == nullptr || snap->object != data->spline || snap->object == NULL_TAG) return true;
    return ftsp_ui_use_resampling(data);
}

logical snap_filter(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    const FTSP_UI_DATA_s* data = record_of(GIT_ask_appl_data(selection));
    if (data == nullptr || snap->object == NULL_TAG) return true;
    const int gesture = SEL_ask_gesture(selection);
    const bool dragging = gesture == GIT_GESTURE_BEGIN_DRAG || gesture == GIT_GESTURE_DRAG ||
                          gesture == GIT_GESTURE_SNAP_DRAG || gesture == GIT_GESTURE_END_DRAG ||
                          gesture == GIT_GESTURE_SNAP_END_DRAG;
    // The auxiliary and result splines follow the points being dragged, so a point must not snap
    // onto them. Outside a drag they remain available, which is how a click can insert a point on
    // the result.
    if (dragging && (snap->object == data->aux_spline || snap->object == data->spline)) return false;
    return RM_ask_entity_type(snap->object) == ENTITY_TYPE_SPLINE;
}

// Besides returning the entity mask, this stores the client data on the selection and installs
// snap_filter. The snap callbacks get no data pointer they can use and read the record back from
// the selection, which is why they test it for null.
int snap_filter_mask_cb(QJUI_selection_s* selection, void* client) {
    GIT_set_appl_data(selection, client);
    GIT_set_snap_filter(selection, snap_filter);
    return ENTITY_TYPE_SPLINE;
}

logical snap_rectify_cb(QJUI_selection_s* selection, GIT_snap_data_s* snap, void*) {
    const FTSP_UI_DATA_s* data = record_of(GIT_ask_appl_data(selection));
    if (data != nullptr && snap->object != NULL_TAG && snap->object == data->spline) {
        // Positions on the result spline need the own-curve method, so it is added to the mask
        // before rectifying. The other bits are kept, and the added one is not removed afterwards.
        const int mask = INFER_PT_ask_methods_mask();
        if (!(mask & INFER_PT_METHOD_OWN_CURVE)) INFER_PT_set_methods_mask(mask | INFER_PT_METHOD_OWN_CURVE);
    }
    return INFER_PT_rectify_pos(snap);
}

}  // namespace

void ftsp_ui_hdl__register_drag_filter(FTSP_UI_DATA_s* data) {
    GIT_register_drag_filter_cb(&data->selection, drag_filter_cb, data);
}

// Connects the snap and double-click callbacks to the selection. The drag filter is not among them
// and needs its own call to ftsp_ui_hdl__register_drag_filter.
void ftsp_ui_hdl__register_callbacks(FTSP_UI_DATA_s* data) {
    QJUI_selection_s* sel = &data->selection;
    GIT_register_snap_candidate_cb(sel, snap_candidate_cb);
    GIT_register_snap_filter_mask_cb(sel, snap_filter_mask_cb);
    GIT_register_snap_rectify_cb(sel, snap_rectify_cb);
    GIT_register_dbclick_filter_cb(sel, dbclick_filter_cb, data);
}
