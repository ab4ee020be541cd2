// The law handles' interaction: the selection context the stations are
// picked and dragged on (pushed when the interaction becomes active, popped
// whichever way it ends), the input fields next to the current handle, the
// snap toolbar's point dialog that places stations at constructed points,
// and what a drag or a typed value does to the current station.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/scope_guards.h"
#include "handles/gls.h"
#include "handles/handle_classes.h"
#include "handles/handle_geometry.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/ui_point.h"

namespace {

// Slack for comparing spine parameters. parameter_in_limits widens a spine end by it, so a station
// sitting exactly on that end still passes despite rounding. On the side of a neighbouring station
// kGap narrows the range instead.
constexpr double kTol = 1e-10;
constexpr double kGap = 0.001;         // how close a moved station may come to its neighbour
constexpr double kUnlimited = 100.0;   // query_par_limits' "no limit"
constexpr int kGestureMask = 25789572;
constexpr int kDefaultSnapToggles = 1024;  // without a client variable
constexpr int kDraggingBit = 0x1000000;
constexpr int kFirstFieldId = 122000;
constexpr int kObjectSelectionMode = 14;
constexpr int kNoGesture = -1;  // a point from the snap point dialog
constexpr const char* kPrompt = "Drag a handle or select a handle for direct entry.";

// Live input fields of all interactions; new fields take the next identifier.
int live_fields = 0;

QJUI_selection_s* selection_of(GLS__data_s* in) { return static_cast<QJUI_selection_s*>(in->selection); }

// An object that belongs to no station gives GLS_POSITION_NONE, because is_disp_obj_of_ends sets
// both outputs before it searches. The locals therefore need no initial values.
GLS_sys_position_t position_of(GLS__data_s* in, tag_t object) {
    DYNVEC_disp_obj_type_t type;
    GLS_sys_position_t position;
    in->manager->is_disp_obj_of_ends(object, &type, &position);
    return position;
}

// Whether the current station may move to parameter p within its limits.
bool parameter_in_limits(GLS__data_s* in, double p) {
    // Both limits equal to kUnlimited is the pair query_par_limits gives a station that nothing
    // limits, such as the only one in the set. The two values must be tested together and before
    // the range checks, which would otherwise read them as an empty range.
    const double a = in->par_limits[0], b = in->par_limits[1];
    if (a == kUnlimited && b == kUnlimited) return true;
    Norvik::GLS_manager* m = in->manager;
    // On a closed spine the first and last stations have a neighbour across the seam, so the low
    // limit can be larger than the high one. The allowed range is then two pieces. With a spine
    // from 0 to 1 and limits 0.8 and 0.2, 0.9 passes by the first piece, 0.1 by the second, and
    // 0.5 fails both.
    if (m->IsSpineClosed() && b < a - kTol)
        return (a + kGap < p && p < m->GetSpineEndParameter() + kTol) ||
               (m->GetSpineStartParameter() + kTol < p && p < b - kGap);
    // On an open spine the outer limit of an end station is the spine's own end and may be
    // reached, while a neighbour must be kept at a distance. A start station with limits 0 and 0.5
    // may sit at 0 but has to stay below 0.499. A middle station keeps the gap on both sides.
    switch (position_of(in, in->current_handle)) {
    case GLS_POSITION_START: return a - kTol < p && p < b - kGap;
    case GLS_POSITION_END: return a + kGap < p && p < b + kTol;
    default: return a + kGap < p && p < b - kGap;
    }
}

// The status line changes only when a length or angle handle is current and the station checks
// that range. In other cases the text already there stays, so callers may call this after each
// failed update without testing the handle first.
void display_range_status(GLS__data_s* in) {
    Norvik::GLS* station = in->manager->get_current_system();
    if (station == nullptr) return;
    bool check[2];
    double length_range[2], angle_range[2];
    station->get_range_info(check, length_range, angle_range);
    char text[GLS_TEXT_SIZE * 2];
    if (in->current_handle_type == DYNVEC_TRANSLATE_HANDLE && check[0])
        std::snprintf(text, sizeof text, nat110("The permissible limits for the length are %3.2lf and %3.2lf."),
                      length_range[0], length_range[1]);
    else if (in->current_handle_type == DYNVEC_ROTATE_HANDLE && check[1])
        std::snprintf(text, sizeof text, nat110("The permissible limits for the angle are %3.2lf and %3.2lf."),
                      angle_range[0], angle_range[1]);
    else
        return;
    mtStatusArea(text);
}

// After a drag of the current station: fields, laws and display follow.
void after_change(GLS__data_s* in, int change_code) {
    GLS__update_gwifs(in);
    GLS__update_gls_manager(in, in->manager->get_current_system(), change_code, true);
    DISP_OBJ_make_display_current();
}

// After a typed value: laws and display follow, then the fields show what
// the laws left.
void after_typed_value(GLS__data_s* in, int change_code) {
    GLS__update_gls_manager(in, in->manager->get_current_system(), change_code, true);
    DISP_OBJ_make_display_current();
    GLS__update_gwifs(in);
}

void set_field_text(DLG_cb_data_s* box, const char* text) {
    QJUI_value_cb_s v{};
    v.text = text;
    mtSetItemValue(box, 0, &v);
}

void set_field_real(DLG_cb_data_s* box, double value) {
    QJUI_value_cb_s v{};
    v.real = value;
    mtSetItemValue(box, 0, &v);
}

void place_field(DLG_cb_data_s* box, const double anchor[3]) {
    MT_gwif_position_s position{};
    // The same offset create_field uses for a new field. Change both together, or a field shifts
    // against its anchor on its first update.
    const int offset[2] = {-60, -40};
    MT_gwif_init_pos_for_absolute(&position, anchor, 0, offset);
    MT_gwif_set_position(box, &position);
}

// A typed parameter outside the station's limits: say which limits hold.
void refuse_parameter(GLS__data_s* in) {
    const GLS_sys_position_t position = position_of(in, in->current_handle);
    const bool open = !in->manager->IsSpineClosed();
    double low = in->par_limits[0] * 100.0, high = in->par_limits[1] * 100.0;
    // The 0.1 is kGap expressed in percent, so the message names the range parameter_in_limits
    // accepts. A middle station with limits 0.2 and 0.6 is told 20.10 and 59.90. The start and end
    // stations of an open spine get no reduction on their outer side, since they may reach it.
    if (!(position == GLS_POSITION_START && open)) low += 0.1;
    if (!(position == GLS_POSITION_END && open)) high -= 0.1;
    char limits[GLS_TEXT_SIZE * 2];
    std::snprintf(limits, sizeof limits, "The permissible limits for the segment are %3.2lf and %3.2lf.", low, high);
    const char* lines[2] = {"Input parameter percentage value exceeds the permissible segment limits.", limits};
    mtInformationDialog("Multiple Segment Law", lines, 2, false, nullptr);
}

// Shared callback of the three fields; the box tells which one was used. A parameter goes through
// the client's translate_by_parameter, which turns it into an origin and axes, while length and
// angle texts go to the station as typed. A refused parameter puts in->parameter_value back into
// the field.
int field_changed(DLG_cb_data_s* box, void* data, QJUI_value_cb_s* value) {
    auto* in = static_cast<GLS__data_s*>(data);
    Norvik::GLS* station = in->manager->get_current_system();
    if (value == nullptr || station == nullptr) return 0;
    if (box == in->fields[GLS_FIELD_PARAMETER]) {
        // The field hands over the typed text; an unreadable one leaves the station as it is.
        double percent = value->real;
        if (value->text != nullptr) {
            char* end = nullptr;
            percent = std::strtod(value->text, &end);
            // The whole text must be a number. An empty text or "abc" leaves end at the start, and
            // "25 mm" leaves characters behind it, so both kinds are refused; "25" is read as 25
            // percent and becomes the parameter 0.25.
            if (end == value->text || *end != '\0') {
                set_field_real(box, in->parameter_value);
                return 0;
            }
        }
        const double p = percent / 100.0;
        // The limits are read again for each typed value, because neighbours may have moved or
        // been inserted since the last query. A current handle without a station makes the query
        // fail and is refused the same way.
        if (!in->manager->query_par_limits(in->current_handle, in->par_limits) || !parameter_in_limits(in, p)) {
            refuse_parameter(in);
            set_field_real(box, in->parameter_value);
            return 0;
        }
        GLS_csys_data_t record;
        GLS__reset_csys_data(&record);
        if (in->translate_by_parameter != nullptr) in->translate_by_parameter(p, in->user_data, &record);
        if (!record.changed) {
            // Nobody placed the station there: moving it to the empty
            // record's origin and axes would lose it. It stays, and so does
            // the field's value.
            set_field_real(box, in->parameter_value);
            return 0;
        }
        DYNVEC_data_t d;
        DYNVEC_reset_data(&d);
        d.update_type = DYNVEC_UPDATE_ORIGIN_AND_CSYS;
        std::memcpy(d.csys, record.vector_data.csys, sizeof d.csys);
        std::memcpy(d.origin, record.vector_data.origin, sizeof d.origin);
        in->manager->update_current_system(NULL_TAG, p, &d);
        // Moving an end station changes the range that the middle stations' keys are fractions of,
        // so all keys are recomputed before the laws are updated.
        in->manager->UpdateKeys();
        after_typed_value(in, GLS_CHANGE_STATION);
        return 0;
    }
    const bool length = box == in->fields[GLS_FIELD_LENGTH];
    if (value->text == nullptr) return 0;
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    d.update_type = length ? DYNVEC_LENGTH_TEXT : DYNVEC_ANGLE_TEXT;
    std::snprintf(length ? d.length_text : d.angle_text, GLS_TEXT_SIZE, "%s", value->text);
    // A nonzero answer brings up the permissible range. The update below runs either way, so the
    // field ends up showing what the station holds and not necessarily what was typed.
    if (in->manager->update_current_system(in->current_handle, -1.0, &d) != 0) display_range_status(in);
    after_typed_value(in, d.update_type);
    return 0;
}

DLG_cb_data_s* create_field(GLS__data_s* in, GLS_field_t field) {
    MT_item_s item;
    MT_initialize_item(&item);
    const bool real = field == GLS_FIELD_PARAMETER;
    item.kind = real ? MT_REAL_ITEM : MT_TEXT_ITEM;
    item.label = in->labels[field];
    if (real) {
        // The item points straight at the value inside the interaction data, and the callback gets
        // the same data as its client pointer. The data must therefore outlive the field, and
        // GLS__destroy_gwifs has to run before it is freed.
        item.value = &in->parameter_value;
    } else {
        item.value = field == GLS_FIELD_LENGTH ? in->length_text : in->angle_text;
        item.text_size = GLS_TEXT_SIZE;
    }
    item.callback_count = 1;
    item.callbacks[0] = MT_item_callback_s{MT_REASON_ACTIVATE, field_changed, in};
    MT_gwif_attributes_s attributes{};
    // The identifier follows from the number of live fields: the first gets 122000, the next
    // 122001. The count grows only after a successful creation, so a failed one uses up no
    // identifier.
    MT_gwif_init_attributes(&attributes, kFirstFieldId + live_fields);
    MT_gwif_position_s position{};
    // A provisional place. GLS__update_gwifs moves the field beside the handle before
    // GLS__manage_gwifs shows it.
    const double at[3] = {0, 0, 0};
    const int offset[2] = {-60, -40};
    MT_gwif_init_pos_for_absolute(&position, at, 0, offset);
    DLG_cb_data_s* box = MT_gwif_create(1, &item, &attributes, &position, false, in);
    if (box != nullptr) ++live_fields;
    return box;
}

// Accepts a vector handle unless it is an end station's origin while the ends may not move.
bool pickable(GLS__data_s* in, tag_t object) {
    DYNVEC_disp_obj_type_t type;
    GLS_sys_position_t position;
    const bool end = in->manager->is_disp_obj_of_ends(object, &type, &position);
    if (type == DYNVEC_NONE) return false;
    return !(end && type == DYNVEC_ORIGIN_HANDLE && !in->end_stations_movable);
}

int selection_filter(tag_t object, QJUI_selection_s*, void* data) {
    return pickable(static_cast<GLS__data_s*>(data), object) ? 1 : 0;
}

logical drag_filter(const GIT_pick_s* pick, void* data, int* answer) {
    const bool ok = pick != nullptr && pickable(static_cast<GLS__data_s*>(data), pick->object);
    *answer = ok ? 2 : 1;
    return ok;
}

// Cursor tips of the handles: origin, length, angle.
constexpr int kCursorTips[3] = {14, 19, 12};

void preselect(GLS__data_s* in, QJUI_selection_s* sel, tag_t object) {
    DYNVEC_disp_obj_type_t type;
    GLS_sys_position_t position;
    in->manager->is_disp_obj_of_ends(object, &type, &position);
    // An object of no station must be turned away here, since position is used below as an index
    // into the status messages.
    if (type == DYNVEC_NONE || position == GLS_POSITION_NONE) return;
    // Messages exist for the origin, length and angle handles: a length bar
    // speaks for the length, the other angle parts for the angle.
    const int handle = type == DYNVEC_ORIGIN_HANDLE                                       ? 0
                       : type == DYNVEC_TRANSLATE_HANDLE || type == DYNVEC_LENGTH_BAR ? 1
                                                                                       : 2;
    mtStatusArea(in->status_messages[position][handle]);
    mtPromptArea(kPrompt);
    GIT_set_cursor_tip(sel, kCursorTips[handle]);
}

void begin_drag(GLS__data_s* in, QJUI_selection_s* sel) {
    tag_t handle = GIT_ask_drag_handle(sel);
    if (handle == NULL_TAG) handle = GIT_ask_drag_object(sel);
    // Saved before the dragged handle is made current, because end_drag compares the two to decide
    // whether the selection survives the drag.
    in->handle_before_drag = in->current_handle;
    // Stays false until the start point and plane are complete. If there is no station or no
    // limits, the early returns leave it false, and the later drag and end events then move
    // nothing.
    in->drag_started = false;
    GLS__update_current_system(handle, true, in);
    GIT_add_gesture_bits(sel, kDraggingBit);
    Norvik::GLS* station = in->manager->get_current_system();
    if (station == nullptr) return;
    // The cursor moves in the displayed part: the drag's start point and
    // plane are kept there, and dragged points are brought back to the work part.
    double positions[9];
    station->get_handle_positions(positions);
    std::memcpy(in->drag_start, positions, sizeof in->drag_start);
    brevel::handles::to_displayed_point(in->drag_start);
    double view[9];
    DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view);
    if (in->current_handle_type == DYNVEC_ORIGIN_HANDLE) {
        // The neighbours' limits are taken once here, and apply_drag tests each dragged point
        // against them. An origin handle moves in the plane of the view; the other handles use the
        // station's own frame where possible.
        if (!in->manager->query_par_limits(handle, in->par_limits)) return;
        std::memcpy(in->drag_plane, view, sizeof view);
    } else {
        in->manager->get_current_system_csys(in->drag_plane);
        if (CONTEXT_ask_in_context())
            CONTEXT_adjust_matrix(CONTEXT_WORK_PART, in->drag_plane, CONTEXT_DISPLAYED_PART, in->drag_plane);
        // Elements 6 to 8 of each matrix are its third axis, so for unit axes this is the cosine
        // of the angle between the view direction and the frame's normal. Values under 0.17 mean
        // the frame is within about ten degrees of edge-on. For a view axis (0, 0, 1) and a normal
        // (0.995, 0, 0.1) the result is 0.1, and the view plane is used.
        const double facing = view[6] * in->drag_plane[6] + view[7] * in->drag_plane[7] + view[8] * in->drag_plane[8];
        // A frame seen edge-on gives no usable plane: drag in the view instead.
        if ((facing < 0 ? -facing : facing) < 0.17) std::memcpy(in->drag_plane, view, sizeof view);
    }
    in->drag_started = true;
}

// The point made with the snap point dialog, while one is applied.
bool snap_dialog_point(GLS__data_s* in, double point[3]) {
    return in->snap_point != NULL_TAG && ES_ask_coordinates_of_point(in->snap_point, point) == 0;
}

// The snapped position of the gesture, in the work part (the snap is in the displayed part).
bool snapped_point(QJUI_selection_s* sel, double point[3]) {
    GIT_snap_data_s snap{};
    // A nonzero answer means the gesture has no snap. The point is then left untouched, so
    // insert_station_at_point can go on to the snap point dialog's point.
    if (GIT_ask_snap_data(sel, &snap) != 0) return false;
    std::memcpy(point, snap.position, sizeof snap.position);
    brevel::handles::to_work_point(point);
    return true;
}

// The drag's model point for the gesture; false when there is none.
bool drag_point(GLS__data_s* in, QJUI_selection_s* sel, int event, double point[3]) {
    if (event == GIT_GESTURE_DRAG || event == GIT_GESTURE_END_DRAG) {
        GIT_pick_s pick{};
        GIT_ask_gesture_data(sel, &pick);
        // A plain drag has only a cursor position, so the model point comes from the plane that
        // begin_drag stored. The result is in the displayed part, like that plane, and has to be
        // converted before it leaves this function.
        UIPOS_position_s at{pick.screen[0], pick.screen[1], pick.view};
        if (UIPOS_in_plane_with_snap(&at, in->drag_start, in->drag_plane, point) != 0) return false;
        brevel::handles::to_work_point(point);
        return true;
    }
    // The range test relies on the snap drag events having neighbouring values in the enumeration.
    // An event outside both groups, such as kNoGesture from the dialog, takes the dialog's point.
    if (event >= GIT_GESTURE_SNAP_DRAG && event <= GIT_GESTURE_SNAP_END_DRAG) return snapped_point(sel, point);
    return snap_dialog_point(in, point);
}

// Turns a gesture's model point into a change of the current station, chosen by the kind of
// handle. An origin move asks the client for the new frame, whereas length, angle and arc radius
// are worked out by the station from d.point and the view. Without a point nothing is changed or
// redrawn.
void apply_drag(GLS__data_s* in, QJUI_selection_s* sel, int event) {
    double point[3];
    if (!drag_point(in, sel, event, point)) return;
    int change = GLS_CHANGE_NONE;
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    std::memcpy(d.point, point, sizeof d.point);
    d.view = DSS_VIEW_ask_work_view();
    d.round = true;
    d.drag_position_modifier = GIT_ask_drag_pos_modifier(sel);
    switch (in->current_handle_type) {
    case DYNVEC_ORIGIN_HANDLE: {
        if (in->translate_by_point == nullptr) break;
        GLS_csys_data_t record;
        GLS__reset_csys_data(&record);
        // Tells the client whether the point comes from a free drag in the plane or was given
        // exactly by a snap or the dialog.
        record.drag_flag = event == GIT_GESTURE_DRAG || event == GIT_GESTURE_END_DRAG;
        in->translate_by_point(point, in->user_data, &record);
        // A point the client does not accept, or one too close to a neighbour, leaves the station
        // where it is. The change code then stays GLS_CHANGE_NONE, but fields and display are
        // still refreshed below.
        if (record.changed && parameter_in_limits(in, record.parameter)) {
            d.update_type = DYNVEC_UPDATE_ORIGIN_AND_CSYS;
            std::memcpy(d.csys, record.vector_data.csys, sizeof d.csys);
            std::memcpy(d.origin, record.vector_data.origin, sizeof d.origin);
            if (in->manager->update_current_system(NULL_TAG, record.parameter, &d) != 0) display_range_status(in);
            change = DYNVEC_UPDATE_ORIGIN_AND_CSYS;
        }
        in->manager->UpdateKeys();
        break;
    }
    case DYNVEC_TRANSLATE_HANDLE:
    case DYNVEC_ROTATE_HANDLE:
        d.update_type = in->current_handle_type == DYNVEC_TRANSLATE_HANDLE ? DYNVEC_DRAG_LENGTH : DYNVEC_DRAG_ANGLE;
        if (in->manager->update_current_system(in->current_handle, -1.0, &d) != 0) display_range_status(in);
        change = d.update_type;
        break;
    case DYNVEC_ANGLE_ARC:
        d.update_type = DYNVEC_DRAG_RADIUS;
        d.round = false;
        // The radius is common to all stations, so the manager applies the drag to the current one
        // and copies the result to the others.
        in->manager->update_angle_arcs(&d);
        change = d.update_type;
        break;
    default: return;
    }
    after_change(in, change);
}

void end_drag(GLS__data_s* in, QJUI_selection_s* sel, int event) {
    // The release position is applied like one more drag step, before the selection can be
    // dropped; apply_drag needs the handle to be current still.
    if (in->drag_started) apply_drag(in, sel, event);
    // A handle that was already selected when the drag began stays selected, with its input field.
    // One picked up only by dragging is released, and so is an angle arc in either case.
    const bool keep = in->current_handle == in->handle_before_drag && in->current_handle_type != DYNVEC_ANGLE_ARC;
    if (!keep) GLS__update_current_system(NULL_TAG, false, in);
    in->drag_started = false;
    in->handle_before_drag = NULL_TAG;
}

// A point without a current handle inserts a station where the client
// places it: the snapped position, else the snap point dialog's point.
void insert_station_at_point(GLS__data_s* in, QJUI_selection_s* sel) {
    double point[3];
    // The order matters: a snap belonging to this gesture wins over a point from the dialog. With
    // neither there is nothing to insert.
    if (!snapped_point(sel, point) && !snap_dialog_point(in, point)) return;
    if (in->translate_by_point == nullptr) return;
    GLS_csys_data_t record;
    GLS__reset_csys_data(&record);
    record.drag_flag = true;
    in->translate_by_point(point, in->user_data, &record);
    if (record.changed) GLS__create_system(nullptr, &record, in, false, true);
}

void apply_point(GLS__data_s* in, QJUI_selection_s* sel, int event) {
    switch (in->current_handle_type) {
    case DYNVEC_NONE: insert_station_at_point(in, sel); break;
    case DYNVEC_ORIGIN_HANDLE:
        // Points can arrive here without begin_drag having run, for example from the snap point
        // dialog, so the limits apply_drag tests against are fetched first. If the handle has no
        // station, the point is ignored.
        if (in->manager->query_par_limits(in->current_handle, in->par_limits)) apply_drag(in, sel, event);
        break;
    default: apply_drag(in, sel, event);
    }
}

}  // namespace

int GLS__gesture_cb(void* data, QJUI_selection_s* sel) {
    auto* in = static_cast<GLS__data_s*>(data);
    const int event = SEL_ask_gesture(sel);
    in->gesture_event = event;
    GIT_pick_s pick{};
    GIT_ask_gesture_data(sel, &pick);
    // Plain drag events count only after begin_drag has set drag_started. Snap drags and snap
    // positions go through apply_point instead, which needs no started drag and inserts a station
    // when no handle is current. Deselecting clears drag_started, so drag events that still follow
    // are ignored.
    switch (event) {
    case GIT_GESTURE_SELECT:
        if (pickable(in, pick.object)) GLS__update_current_system(pick.object, true, in);
        else if (pick.object != NULL_TAG) DSS_HILT_unhighlight_object(pick.object);
        break;
    case GIT_GESTURE_DESELECT:
        GLS__update_current_system(NULL_TAG, false, in);
        in->drag_started = false;
        break;
    case 12:
        if (in->current_handle != NULL_TAG) mtPromptArea(kPrompt);
        break;
    case GIT_GESTURE_PRESELECT:
    case 14: preselect(in, sel, pick.object); break;
    case GIT_GESTURE_BEGIN_DRAG: begin_drag(in, sel); break;
    case GIT_GESTURE_DRAG:
        GIT_macro_record_event(sel);
        if (in->drag_started) apply_drag(in, sel, event);
        break;
    case GIT_GESTURE_END_DRAG:
    case GIT_GESTURE_SNAP_END_DRAG: end_drag(in, sel, event); break;
    case GIT_GESTURE_SNAP_DRAG:
        GIT_macro_record_event(sel);
        apply_point(in, sel, event);
        break;
    case GIT_GESTURE_SNAP_POSITION: apply_point(in, sel, event); break;
    default: break;
    }
    return 0;
}

// Needs in->selection to be set already, as each call below works on that context. The click
// filter and the drag filter get the same interaction data and share pickable, so a handle that
// cannot be selected cannot be dragged either.
void GLS__set_up_context(GLS__data_s* in, void* snap_dialog_data) {
    QJUI_selection_s* sel = selection_of(in);
    GIT_register_gesture_cb(sel, GLS__gesture_cb);
    SEL_set_filter_proc(sel, selection_filter, in);
    GIT_register_drag_filter_cb(sel, drag_filter, in);
    GIT_set_gesture_mask(sel, kGestureMask);
    GIT_set_drag_presel_delay(sel, 0);
    if (snap_dialog_data != nullptr) GIT_set_snap_dialog_data(sel, snap_dialog_data, GLS__snap_point_dialog_cb);
    GIT_set_snap_toolbar(sel, 1);
    GIT_set_snap_toggles_mask(sel, in->snap_toggles ? *in->snap_toggles : kDefaultSnapToggles);
    GLS__register_popup_cb(sel, in, true);
    SEL_disable_all_types(&sel->type_filter);
    SEL_set_object_selection(sel, kObjectSelectionMode);
}

void GLS__create_gwifs(GLS__data_s* in) {
    // Existing fields are kept, so repeated calls are harmless. A field whose creation failed
    // stays null and is tried again next time.
    for (int f = 0; f < 3; ++f)
        if (in->fields[f] == nullptr) in->fields[f] = create_field(in, static_cast<GLS_field_t>(f));
}

// Ends the interaction from either side. With pop true it removes the context itself; with pop
// false the host is already popping it and only the interaction's own state is cleared.
void GLS__deactivate(GLS_client_s* client, bool pop) {
    GLS__data_s* in = client != nullptr ? client->interaction : nullptr;
    if (in == nullptr) return;
    // The context goes whatever happens before: a pushed context must not
    // outlive the interaction.
    auto let_go = [in, pop] {
        const bool pushed = in->selection != nullptr;
        // Cleared before the pop, since popping can call GLS__selection_pop_cb and so enter
        // GLS__deactivate again. The earlier value is kept in pushed, and a later call finds null
        // and does not pop a second time.
        in->selection = nullptr;
        if (pop && pushed) SEL_pop_current_selection();
    };
    try {
        GLS__update_current_system(NULL_TAG, false, in);
        in->manager->blank_all(true);
    } catch (...) {
        let_go();
        throw;
    }
    let_go();
}

// The host calls this while it pops the context (a dialog closing): a host
// error must not leave it, or the host's pop would stop half-way and keep
// the context pushed.
void GLS__selection_pop_cb(QJUI_selection_s*, void* client) {
    try {
        GLS__deactivate(static_cast<GLS_client_s*>(client), false);
    } catch (...) {
        brevel::log_dropped_host_error();
    }
}

void GLS__snap_point_dialog_cb(QJUI_selection_s* sel, void* data, void*) {
    auto* in = static_cast<GLS__data_s*>(data);
    UI_POINT_options_s options;
    UI_POINT_init_options(&options);
    options.repeat = 1;
    options.method = 0;
    options.create = 1;
    brevel::SpecialUiMode special;
    // Runs however the loop is left, even by an exception, so no later gesture can pick up the
    // point of a closed dialog.
    brevel::ScopeExit forget_point([in] { in->snap_point = NULL_TAG; });
    tag_t point = NULL_TAG;
    // Each round applies one point at once and asks for the next. Without a current handle each
    // point can insert a station; with one, each point moves that same handle.
    while (UI_POINT_construct("Point", &options, &point) == UI_POINT_MORE && point != NULL_TAG) {
        in->snap_point = point;
        apply_point(in, sel, kNoGesture);
        // The constructed point only placed the station; the next update removes it.
        UPDATE_log_entity_to_delete(point);
    }
}

void GLS__destroy_gwifs(GLS__data_s* in) {
    // The loop takes references so that the slots themselves become null. A second call then does
    // nothing, and GLS__create_gwifs can build the fields anew.
    for (DLG_cb_data_s*& box : in->fields) {
        if (box == nullptr) continue;
        MT_gwif_delete(box);
        box = nullptr;
        --live_fields;
    }
}

void GLS__update_gwifs(GLS__data_s* in) {
    Norvik::GLS* station = in->manager->get_current_system();
    if (in->current_handle == NULL_TAG || station == nullptr) return;
    // Three points in a row: the origin at 0, the length handle at 3 and the angle handle at 6.
    // The fields below are anchored at these offsets.
    double positions[9];
    station->get_handle_positions(positions);
    char length[GLS_TEXT_SIZE + 1] = "", angle[GLS_TEXT_SIZE + 1] = "";
    in->manager->get_curr_sys_len_and_ang(length, angle);
    switch (in->current_handle_type) {
    case DYNVEC_TRANSLATE_HANDLE:
        std::snprintf(in->length_text, GLS_TEXT_SIZE, "%.132s", length);
        place_field(in->fields[GLS_FIELD_LENGTH], positions + 3);
        set_field_text(in->fields[GLS_FIELD_LENGTH], in->length_text);
        break;
    case DYNVEC_ROTATE_HANDLE:
        std::snprintf(in->angle_text, GLS_TEXT_SIZE, "%.132s", angle);
        place_field(in->fields[GLS_FIELD_ANGLE], positions + 6);
        set_field_text(in->fields[GLS_FIELD_ANGLE], in->angle_text);
        break;
    case DYNVEC_ORIGIN_HANDLE:
        // The field shows percent, so an origin parameter of 0.25 appears as 25. The stored value
        // is also what field_changed restores after refusing an entry, so it must be refreshed
        // whenever the station moves.
        in->parameter_value = station->GetOriginParameter() * 100.0;
        place_field(in->fields[GLS_FIELD_PARAMETER], positions);
        set_field_real(in->fields[GLS_FIELD_PARAMETER], in->parameter_value);
        break;
    default: break;
    }
}

void GLS__manage_gwifs(GLS__data_s* in) {
    // Texts and places are refreshed before a field becomes visible, so it does not appear at the
    // previous handle or with an old value.
    GLS__update_gwifs(in);
    int shown = -1;
    if (in->current_handle_type == DYNVEC_TRANSLATE_HANDLE) shown = GLS_FIELD_LENGTH;
    else if (in->current_handle_type == DYNVEC_ROTATE_HANDLE) shown = GLS_FIELD_ANGLE;
    else if (in->current_handle_type == DYNVEC_ORIGIN_HANDLE &&
             (in->end_stations_movable || position_of(in, in->current_handle) == GLS_POSITION_MIDDLE))
        shown = GLS_FIELD_PARAMETER;
    // At most one field is shown. With shown still at -1 no index matches and all are hidden, as
    // happens for an angle arc or for an end station that may not move.
    for (int f = 0; f < 3; ++f)
        if (in->fields[f]) MT_gwif_manage(in->fields[f], f == shown, 0);
    if (shown >= 0 && in->fields[shown]) mtSetFocusToItem(in->fields[shown], 0);
}
