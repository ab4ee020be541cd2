// Styled blend handle drags: the handle a pick or drag is on, which of its
// parts the current shape control lets the user drag, and each drag step
// turned into the value or station it changes (static transitions, the
// nodes of a Dynamic transition, the trim handles of adjacent blends). A
// step whose geometry fails changes nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/ev_routines.h"
#include "hxmath/bcurve.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_drag.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Codes compared with an entry of transitions. kConstant makes a tangent drag write both ends,
// kSShaped makes the end of a drag place the slope handle again, and kDynamic sends a drag step to
// the node based functions instead of the static ones.
constexpr int kConstant = 0, kSShaped = 3, kDynamic = 4;
// A middle node keeps this share of the range from each neighbour.
constexpr double kNeighbourGap = 0.004;

// Folds two checks into one: a null data and a data without interaction state both come back as
// null, so the entry points below test a single pointer.
STYBLD_interact_s* interact_of(STYBLD_data_s* data) { return data != nullptr ? data->interact : nullptr; }

// A handle goes before a plain object. STYBLD_begin_handle_drag and STYBLD_select_handle clear one
// field when they fill the other, so a leftover tag does not hide the current pick.
tag_t active_object(const STYBLD_interact_s* in) { return in->drag_handle != 0 ? in->drag_handle : in->selected_object; }

// The transition is stored per control, so the same node list can be Dynamic under one
// control_type and static under another.
bool dynamic_control(const STYBLD_parms_s* p) { return p->transitions[p->control_type] == kDynamic; }

// A value of the parameter block with its expression text.
struct Entry {
    // Both pointers lead into the parameter block and own nothing, so an Entry is good only as
    // long as that block.
    double* value;
    char* text;
};

// Whatever is neither START nor END, including -1, falls through to the peak entry.
Entry by_position(STYBLD_parms_s* p, int i, int position) {
    if (position == STYBLD_POSITION_START) return {&p->start[i], p->start_text[i]};
    if (position == STYBLD_POSITION_END) return {&p->end[i], p->end_text[i]};
    return {&p->peak[i], p->peak_text[i]};
}

// Writes the entry and keeps the difference for linked handles.
void set_entry(STYBLD_interact_s* in, Entry e, double value) {
    // The difference must be taken before the write, as afterwards it would be 0. Dragging an
    // entry from 10 to 12.5 leaves a drag_delta of 2.5.
    in->drag_delta = value - *e.value;
    *e.value = value;
    STYBLD_format_value(e.text, value);
}

void set_station(STYBLD_interact_s* in, double* value, char* text, double station) {
    in->drag_delta = 0.0;  // a station is no value the linked handles follow
    *value = station;
    STYBLD_format_value(text, station);
}

// A null vector leaves point as it was, so callers fill it with a usable default first.
void origin_of(Norvik::DYNVEC* vector, double point[3]) {
    if (vector != nullptr) DYNVEC_get_origin(vector, point);
}

// The first point a plain display object draws.
bool first_point(tag_t object, double point[3]) {
    DISP_OBJ_object_attr_s a{};
    // An object that cannot be asked, or that has no points, gives false and leaves point
    // unwritten.
    if (DISP_OBJ_ask_object_attr(object, &a) != 0 || a.geometry.point_count < 1) return false;
    std::copy(a.geometry.points[0], a.geometry.points[0] + 3, point);
    return true;
}

// The view the pick was made in wins over the work view, which serves only when there is no
// selection, no gesture data or no view in it.
tag_t gesture_view(const STYBLD_interact_s* in) {
    GIT_pick_s pick{};
    if (in->selection != nullptr && GIT_ask_gesture_data(in->selection, &pick) == 0 && pick.view != NULL_TAG)
        return pick.view;
    return DSS_VIEW_ask_work_view();
}

// The plane a drag of the object moves in: through the vector's origin (or
// the object's first point), the view's plane, or the vector's own for its
// angle arc.
bool drag_plane(STYBLD_interact_s* in, tag_t object, Norvik::DYNVEC* vector, int part, double anchor[3],
                double plane[9]) {
    // view_matrix is filled by STYBLD_init_drag_point, so that call has to come before the first
    // unsnapped drag step. The copy is the default, which the angle arc case below replaces.
    std::copy(in->view_matrix, in->view_matrix + 9, plane);
    if (vector == nullptr) return first_point(object, anchor);
    DYNVEC_get_origin(vector, anchor);
    if (part == DYNVEC_ANGLE_ARC) DYNVEC_get_csys(vector, plane);
    return true;
}

// A middle node's new parameter stays clear of both neighbours.
bool between_neighbours(const STYBLD_handle_set_s* node, double e, double range) {
    // The first and last node lack a neighbour on one side, so they are refused here and need
    // their own handling.
    if (node->prev == nullptr || node->next == nullptr) return false;
    // The gap scales with the curve or surface range. With a range of 1 and neighbours at 0.2 and
    // 0.5, e must lie strictly between 0.204 and 0.496. fabs keeps the gap from turning negative.
    const double gap = kNeighbourGap * std::fabs(range);
    return e > node->prev->parameter + gap && e < node->next->parameter - gap;
}

// ---- static drags -------------------------------------------------------------------

bool drag_tangent_handle(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node, int position,
                         Norvik::DYNVEC* vector, int part, double handle[3]) {
    STYBLD_parms_s* p = data->parms;
    STYBLD_interact_s* in = data->interact;
    const int c = p->control_type;
    // A non-zero part edits the tangent value. Part 0 is the handle's base and moves the node
    // along the centre curve further down.
    if (part != 0) {
        double g = 0.0;
        if (!STYBLD_distance_from_point(vector, point, &g)) return false;
        std::copy(point, point + 3, handle);
        // A constant transition has one value for both ends. Only the start goes through
        // set_entry; a second call for the end would replace drag_delta with the difference from
        // the old end value.
        if (p->transitions[c] == kConstant) {
            set_entry(in, {&p->start[c], p->start_text[c]}, g);
            p->end[c] = g;
            STYBLD_format_value(p->end_text[c], g);
        } else {
            set_entry(in, by_position(p, c, position), g);
        }
        STYBLD_show_tangent_value(data, node, position);
        return true;
    }
    double at[3], e = 0.0;
    // The point is first brought into the view plane and then turned into a station. Both steps
    // come before any write, so a failure leaves the parameters alone. The two flags mark an end
    // node and, of the ends, the start.
    if (data->center_curve == nullptr || !STYBLD_UI__into_view_plane(data, vector, point, at) ||
        !STYBLD_station_on_center_curve(data->center_curve, data->center_length, at,
                                        position != STYBLD_POSITION_MIDDLE, position == STYBLD_POSITION_START, &e,
                                        handle, nullptr))
        return false;
    STYBLD_UI__to_displayed(handle);
    if (position == STYBLD_POSITION_START) {
        // Each end station is corrected against the station of the opposite end before it is
        // stored, so the two are not independent.
        set_station(in, &p->start_center, p->start_center_text, STYBLD_UI__corrected_station(e, p->end_center));
    } else if (position == STYBLD_POSITION_END) {
        set_station(in, &p->end_center, p->end_center_text, STYBLD_UI__corrected_station(e, p->start_center));
    } else {
        // The middle station's limits move with the end stations. With both at 0 it stays within
        // 1..99; with a start_center of 10 and an end_center of 5 it may run from -9 to 104. The
        // outer max lets the lower limit win if the two cross.
        e = std::max(1.0 - p->start_center, std::min(e, p->end_center + 99.0));
        set_station(in, &p->position[c], p->position_text[c], e);
    }
    STYBLD_place_tangent_handle(data, node, position);
    // Moving any of the three stations outdates the extension. A value drag has already returned
    // above and leaves this state alone.
    data->status_extend = STYBLD_STATUS_OUT_OF_DATE;
    data->center_extended = 0;
    return true;
}

// A station along the law curve of a static node, kept within 1..99.
bool law_station(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node, Norvik::DYNVEC* vector,
                 double* percent) {
    // A point beyond the limits is pulled back rather than refused, so 99.7 becomes 99 and the
    // drag goes on. Only a failed projection gives false. Dynamic nodes differ: drag_law_station
    // refuses a station too close to a neighbour.
    if (!STYBLD_percent_on_law_curve(data, node, vector, point, percent)) return false;
    *percent = std::clamp(*percent, 1.0, 99.0);
    return true;
}

// The part 5 of a slope or skew handle only resizes its angle arc.
void resize_arc(Norvik::DYNVEC* vector, const double point[3]) {
    double size = 0.0;
    if (STYBLD_distance_from_point(vector, point, &size)) DYNVEC_set_angle_arc_radius(vector, size, false);
}

bool drag_slope_handle(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node, Norvik::DYNVEC* vector,
                       int part, double handle[3]) {
    STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    if (part == DYNVEC_ANGLE_ARC) {
        resize_arc(vector, point);
        // False says that no parameter changed, so the caller skips linking, the finishing edit
        // and the new drag point. The arc keeps its new radius all the same.
        return false;
    }
    double value = 0.0;
    if (part == DYNVEC_ROTATE_HANDLE) {
        if (!STYBLD_angle_from_point(vector, point, &value, handle)) return false;
        // The slope is a value, so its text and number go through set_entry, but the difference
        // that stores must be cleared again straight after.
        set_entry(data->interact, {&p->slope[c], p->slope_text[c]}, value);
        data->interact->drag_delta = 0.0;  // a slope is no value the end nodes follow
        // The last argument tells the placing functions what moved: 0 after a changed value, 1
        // after a changed station. The depth, skew and magnitude handles follow the same scheme.
        STYBLD_place_slope_handle(data, node, 0);
        return true;
    }
    if (!law_station(data, point, node, vector, &value)) return false;
    set_station(data->interact, &p->position[c], p->position_text[c], value);
    STYBLD_place_slope_handle(data, node, 1);
    // Read after the handle has been placed, so the drag point becomes the vector's origin and not
    // the raw cursor point.
    origin_of(vector, handle);
    return true;
}

// Depth (entry 2) and Skew (entry 3) nodes.
bool drag_depth_or_skew(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node, int position,
                        Norvik::DYNVEC* vector, int part, double handle[3]) {
    STYBLD_parms_s* p = data->parms;
    const bool depth = node->kind == STYBLD_HANDLE_DEPTH;
    // The index is fixed by the kind of node and does not come from control_type, unlike in the
    // tangent and slope drags.
    const int i = depth ? 2 : 3;
    auto place = [data, node, depth](int at, int mode) {
        if (depth)
            STYBLD_place_depth_handle(data, node, at, mode);
        else
            STYBLD_place_skew_handle(data, node, at, mode);
    };
    if (part == 0) {
        double station = 0.0;
        // Only the middle node has a station on the law curve. Part 0 of a start or end node is
        // refused before anything is computed.
        if (position != STYBLD_POSITION_MIDDLE || !law_station(data, point, node, vector, &station)) return false;
        set_station(data->interact, &p->position[i], p->position_text[i], station);
        place(position, 1);
        origin_of(vector, handle);
        return true;
    }
    // Only a skew handle treats the angle arc specially. For a depth handle every non-zero part
    // goes on to the depth calculation.
    if (!depth && part == DYNVEC_ANGLE_ARC) {
        resize_arc(vector, point);
        return false;
    }
    double value = 0.0;
    const bool ok = depth ? STYBLD_depth_from_point(node, vector, point, &value, handle)
                          : STYBLD_angle_from_point(vector, point, &value, handle);
    if (!ok) return false;
    set_entry(data->interact, by_position(p, i, position), value);
    place(position, 0);
    return true;
}

bool drag_magnitude_handle(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node, int position,
                           Norvik::DYNVEC* vector, int part, double handle[3]) {
    STYBLD_parms_s* p = data->parms;
    // The vector's place in the node selects what is dragged: vector 0 changes entry 4, vector 1
    // changes entry 5, and part 0 of vector 2 moves the station. That station is shared and sits
    // in entry 4 only.
    const int k = STYBLD_UI__vector_index(node, vector);
    if (k == 2 && part == 0) {
        double station = 0.0;
        if (position != STYBLD_POSITION_MIDDLE || !law_station(data, point, node, vector, &station)) return false;
        set_station(data->interact, &p->position[4], p->position_text[4], station);
        STYBLD_place_magnitude_handle(data, node, position, 1);
        origin_of(vector, handle);
        return true;
    }
    if (k != 0 && k != 1) return false;
    double value = 0.0;
    if (!STYBLD_depth_from_point(node, vector, point, &value, handle)) return false;
    // The stored magnitude is twice the depth measured at the handle, so a depth of 12.5 is stored
    // as 25. dynamic_value doubles in the same way, and the two must stay in step.
    set_entry(data->interact, by_position(p, 4 + k, position), value * 2.0);
    STYBLD_place_magnitude_handle(data, node, position, 0);
    return true;
}

// ---- Dynamic drags ------------------------------------------------------------------

void outdate_tubes(STYBLD_data_s* data) {
    // Control 0 outdates the first tube, and the second as well when single_wall_control is set.
    // Any other control outdates only the second.
    if (data->parms->control_type == 0) {
        data->status_tube1 = STYBLD_STATUS_OUT_OF_DATE;
        if (data->parms->single_wall_control != 0) data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
    } else {
        data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
    }
}

bool drag_tangent_station(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node,
                          Norvik::DYNVEC* vector, double handle[3]) {
    STYBLD_parms_s* p = data->parms;
    STYBLD_interact_s* in = data->interact;
    double at[3], range[2] = {0.0, 1.0};
    if (data->center_curve == nullptr || data->center_extended_curve == nullptr ||
        !STYBLD_UI__into_view_plane(data, vector, point, at))
        return false;
    // The end nodes change the stations that define the extended curve, while a middle node only
    // moves along it. That is why the two cases below share little code.
    const bool head = node == in->head, tail = node == in->tail;
    double e = 0.0;
    if (head || tail) {
        if (!STYBLD_station_on_center_curve(data->center_curve, data->center_length, at, true, head, &e, handle,
                                            nullptr))
            return false;
        double& station = head ? p->start_center : p->end_center;
        char* text = head ? p->start_center_text : p->end_center_text;
        // STYBLD__extend_center_curve is handed nothing but data, so the new station must be in
        // the block before the call. If the extension or its range fails, the old number goes
        // back; the text has not been touched by then.
        const double kept = station;
        station = e;
        if (STYBLD__extend_center_curve(data) != 0 || evcrvp(data->center_extended_curve, range) != 0) {
            station = kept;
            return false;
        }
        in->drag_delta = 0.0;
        STYBLD_format_value(text, e);
        // After the extension the head sits at the lower end of the curve's range and the tail at
        // the upper end, so the parameter is read from the new range and not from e, which is a
        // station.
        node->parameter = head ? range[0] : range[1];
        // The section slot must point at the curve just extended before that section is drawn.
        data->section_curves[STYBLD_SECTION_CENTER] = data->center_extended_curve;
        STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, true, true);
        STYBLD_project_tangent_handles(data);
    } else {
        double w = 0.0, closest[3];
        // The point is projected twice: first onto the centre curve, then from there onto the
        // extended curve, whose parameter the node stores. The tests run from left to right, so
        // range is filled before between_neighbours uses it.
        if (!STYBLD_UI__project_on_curve(data->center_curve, at, &w, closest) ||
            !STYBLD_UI__project_on_curve(data->center_extended_curve, closest, &e, handle) ||
            evcrvp(data->center_extended_curve, range) != 0 || !between_neighbours(node, e, range[1] - range[0]))
            return false;
        in->drag_delta = 0.0;
        node->parameter = e;
        STYBLD_format_value(node->texts[2], e);
    }
    // Both branches leave handle as a point on a curve, so it is converted once here before it
    // becomes the drag point.
    STYBLD_UI__to_displayed(handle);
    outdate_tubes(data);
    return true;
}

bool drag_law_station(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node, Norvik::DYNVEC* vector,
                      double handle[3]) {
    const SURF* surface = data->temp_surfaces[0];
    double percent = 0.0, range[2];
    // End nodes and a missing surface are refused before the projection, so this moves inner nodes
    // only.
    if (node->prev == nullptr || node->next == nullptr || surface == nullptr || surface->bsurf == nullptr ||
        !STYBLD_percent_on_law_curve(data, node, vector, point, &percent))
        return false;
    STYBLD_UI__surface_range(surface->bsurf, 1, range);
    const double r = range[1] - range[0];
    // The percentage becomes a surface parameter. With a range of 0..2, 25 percent gives e = 0.5.
    // The node keeps e, while its text shows the percentage.
    const double e = range[0] + r * percent / 100.0;
    // A station too near a neighbour ends the step with nothing written; it is not moved to the
    // nearest allowed place.
    if (!between_neighbours(node, e, r)) return false;
    data->interact->drag_delta = 0.0;
    node->parameter = e;
    STYBLD_format_value(node->texts[2], percent);
    origin_of(vector, handle);
    return true;
}

// The quantity (0 value A, 1 value B) a value part of a Dynamic node
// changes, -1 for a part that changes none.
int dynamic_value(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node, Norvik::DYNVEC* vector,
                  int part, double* value, double handle[3]) {
    // This is -1 for a vector the node does not hold. Only the magnitude case depends on it, and
    // there it rejects the third vector too.
    const int k = STYBLD_UI__vector_index(node, vector);
    switch (node->kind) {
    case STYBLD_HANDLE_TANGENT_CURVE:
        if (!STYBLD_distance_from_point(vector, point, value)) return -1;
        std::copy(point, point + 3, handle);
        // The same kind of handle feeds value A under control 0 and value B under any other
        // control.
        return data->parms->control_type == 0 ? 0 : 1;
    case STYBLD_HANDLE_DEPTH: return STYBLD_depth_from_point(node, vector, point, value, handle) ? 0 : -1;
    case STYBLD_HANDLE_SKEW:
        if (part == DYNVEC_ANGLE_ARC) {
            resize_arc(vector, point);
            return -1;
        }
        return STYBLD_angle_from_point(vector, point, value, handle) ? 1 : -1;
    case STYBLD_HANDLE_MAGNITUDE:
        if ((k != 0 && k != 1) || !STYBLD_depth_from_point(node, vector, point, value, handle)) return -1;
        *value *= 2.0;
        return k;
    default: return -1;
    }
}

}  // namespace

// ---- which handle --------------------------------------------------------------------

int STYBLD_UI__vector_index(const STYBLD_handle_set_s* node, const Norvik::DYNVEC* vector) {
    // The -1 for null or unknown input is what the callers test. They either reject it or, in
    // STYBLD_drag_static_handle, raise it to 0.
    if (node == nullptr || vector == nullptr) return -1;
    for (int i = 0; i < node->num_vectors && i < STYBLD_HANDLE_PARTS; ++i)
        if (node->vectors[i] == vector) return i;
    return -1;
}

// Looks the object up in two stages: first the vector that owns it and the part it stands for,
// then the node that holds that vector or the object itself. The first stage's results stay set
// even when no node is found and the function returns false.
bool STYBLD_get_handle_type_by_eid(STYBLD_data_s* data, tag_t object, STYBLD_handle_set_s** node, int* position,
                                   tag_t* found, Norvik::DYNVEC** vector, int* part) {
    *node = nullptr, *position = -1, *vector = nullptr, *part = 0;
    if (found != nullptr) *found = object;
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr || object == NULL_TAG) return false;
    if (DYNVEC_is_owner(object)) {
        *vector = static_cast<Norvik::DYNVEC*>(DYNVEC_get_client_data_by_object(object));
        if (*vector != nullptr) *part = DYNVEC_get_object_type(*vector, object);
    }
    for (STYBLD_handle_set_s* trim : in->trim_sets) {
        // Trim sets are searched before the node list and by vector only. They have no place in
        // the list, so position stays -1 for them.
        if (trim != nullptr && STYBLD_UI__vector_index(trim, *vector) >= 0) {
            *node = trim;
            return true;
        }
    }
    for (STYBLD_handle_set_s* n = in->head; n != nullptr; n = n->next) {
        // A node can match through one of its vectors or through a plain display object it holds.
        // With a null vector the first test gives -1, and only the objects count.
        bool hit = STYBLD_UI__vector_index(n, *vector) >= 0;
        for (int i = 0; i < n->num_objects && i < STYBLD_HANDLE_PARTS && !hit; ++i) hit = n->objects[i] == object;
        // In a list of a single node, head and tail are the same, and the head test comes first,
        // so that node is reported as the start.
        if (!hit) continue;
        *node = n;
        *position = n == in->head ? STYBLD_POSITION_START : n == in->tail ? STYBLD_POSITION_END : STYBLD_POSITION_MIDDLE;
        return true;
    }
    return false;
}

bool STYBLD_can_drag_handle(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return false;
    STYBLD_handle_set_s* node = nullptr;
    Norvik::DYNVEC* vector = nullptr;
    int position = -1, part = 0;
    if (!STYBLD_get_handle_type_by_eid(data, active_object(in), &node, &position, nullptr, &vector, &part)) return false;
    // Trim and slope handles are decided by kind before control_type is looked at, since the part
    // rules below do not fit them.
    if (node->kind == STYBLD_HANDLE_TRIM_BLEND) return true;
    if (node->kind == STYBLD_HANDLE_SLOPE) return part == 0 || part == DYNVEC_ROTATE_HANDLE;
    const bool middle = position == STYBLD_POSITION_MIDDLE;
    // The rules mirror what the static drags accept. Part 0 moves a node along its curve: under
    // controls 0 and 1 every node may do so, under 2 to 4 only the middle one. So part 0 of a
    // start node can be dragged under control 0 but not under control 2.
    switch (data->parms->control_type) {
    case 0:
    case 1: return part == 0 || part == DYNVEC_TRANSLATE_HANDLE || part == DYNVEC_ANGLE_ARC;
    case 2:
    case 3: return part == DYNVEC_TRANSLATE_HANDLE || part == DYNVEC_ROTATE_HANDLE || (part == 0 && middle);
    case 4: return part == DYNVEC_TRANSLATE_HANDLE || (part == 0 && middle);
    default: return false;
    }
}

// ---- a drag ------------------------------------------------------------------------

bool STYBLD_init_drag_point(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return false;
    const tag_t view = gesture_view(in);
    // Keeps the view's orientation for the whole drag; later steps read view_matrix through
    // drag_plane and do not ask the view again.
    if (DSS_VIEW_ask_3x3(view, in->view_matrix) != 0) return false;
    STYBLD_handle_set_s* node = nullptr;
    Norvik::DYNVEC* vector = nullptr;
    int position = -1, part = 0;
    const tag_t object = active_object(in);
    // The result may be ignored: drag_plane needs only vector and part, and without a vector it
    // falls back to the object's first point.
    STYBLD_get_handle_type_by_eid(data, object, &node, &position, nullptr, &vector, &part);
    double anchor[3], plane[9];
    if (!drag_plane(in, object, vector, part, anchor, plane)) return false;
    // Outside a gesture the cursor stands at the anchor.
    GIT_pick_s pick{};
    UIPOS_position_s cursor{};
    if (in->selection != nullptr && GIT_ask_gesture_data(in->selection, &pick) == 0)
        cursor = {pick.screen[0], pick.screen[1], view};
    else if (UIPOS_from_model(view, anchor, &cursor) != 0)
        return false;
    return UIPOS_in_plane_with_snap(&cursor, anchor, plane, in->drag_point) == 0;
}

void STYBLD_begin_handle_drag(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr || in->selection == nullptr) return;
    const tag_t handle = GIT_ask_drag_handle(in->selection);
    // The handle picked before the drag is lit already: a handle is lit once
    // however often it is picked and dragged, so that one unhighlight ends it.
    const tag_t lit = in->drag_handle;
    in->drag_handle = handle;
    // Also covers a drag that starts on no handle: the tag is then NULL_TAG and the formerly lit
    // handle goes dark.
    if (lit != 0 && lit != handle) DSS_HILT_unhighlight_object(lit);
    if (handle != NULL_TAG) {
        if (DLG_cb_data_s* dialog = STYBLD_UI__dialog(data)) {
            tag_t* held = nullptr;
            int count = 0;
            bool listed = false;
            if (MT_steps_ask_selected_array(dialog, STYBLD_STEP_PREVIEW, &held, &count) == 0) {
                brevel::ScopeExit free_held([held] { SM_free(held); });
                // A null array or a negative count becomes an empty range. The search then ends at
                // once, and the handle counts as not listed.
                const int n = held != nullptr ? std::max(count, 0) : 0;
                listed = std::find(held, held + n, handle) != held + n;
            }
            // The step's selection is replaced only when the handle is missing from it, so a
            // selection that already contains the handle is kept whole.
            if (!listed) MT_steps_set_selected_array(dialog, STYBLD_STEP_PREVIEW, 1, &handle);
        }
        if (handle != lit) DSS_HILT_highlight_object(handle);
        in->selected_object = 0;
    } else {
        const tag_t object = GIT_ask_drag_object(in->selection);
        if (object == NULL_TAG) return;
        in->selected_object = object;
    }
    STYBLD_hide_value_field(data);
    // The order matters: the field is hidden first and comes back only for a part that can be
    // dragged and once drag_point has been worked out.
    if (STYBLD_can_drag_handle(data) && STYBLD_init_drag_point(data)) STYBLD_show_value_field(data);
}

bool STYBLD_drag_handle(STYBLD_data_s* data, const double point[3], bool snapped) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return false;
    STYBLD_handle_set_s* node = nullptr;
    Norvik::DYNVEC* vector = nullptr;
    int position = -1, part = 0;
    const tag_t object = active_object(in);
    if (!STYBLD_get_handle_type_by_eid(data, object, &node, &position, nullptr, &vector, &part)) return false;
    double at[3] = {point[0], point[1], point[2]};
    // A snapped point is used exactly as given. Any other point is turned into a screen position
    // and brought back onto the drag plane, so the handle does not leave that plane.
    if (!snapped) {
        double anchor[3], plane[9];
        UIPOS_position_s cursor{};
        const tag_t view = gesture_view(in);
        if (!drag_plane(in, object, vector, part, anchor, plane) || UIPOS_from_model(view, point, &cursor) != 0 ||
            UIPOS_in_plane_with_snap(&cursor, anchor, plane, at) != 0)
            return false;
    }
    const bool trim = node->kind == STYBLD_HANDLE_TRIM_BLEND;
    bool ok = false;
    // Trim handles are sorted out first because they belong to the adjacent blends and follow the
    // same path whatever the transition is.
    if (trim)
        ok = STYBLD_drag_trim_handle(data, at, snapped, node, vector);
    else if (dynamic_control(data->parms))
        ok = STYBLD_drag_dynamic_handle(data, at, node, vector, part, snapped);
    else
        ok = STYBLD_drag_static_handle(data, at, node, position, vector, part, snapped);
    if (!ok) return false;
    STYBLD_show_value_field(data);
    const int c = data->parms->control_type;
    // Controls 2 to 4 get a preview at every step. Controls 0 and 1, and trim handles, wait for
    // the one in STYBLD_end_handle_drag.
    if (c >= 2 && c <= 4 && !trim) STYBLD_preview(data);
    return true;
}

void STYBLD_drag_handle_to_snap_point(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr || in->selection == nullptr) return;
    GIT_snap_data_s snap{};
    double point[3];
    // Without a usable snap position nothing is dragged, and point is not read.
    if (GIT_ask_snap_data(in->selection, &snap) != 0 || INFER_PT_ask_rectified_pos(&snap, point) != 0) return;
    STYBLD_drag_handle(data, point, true);
}

void STYBLD_end_handle_drag(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr) return;
    STYBLD_handle_set_s* node = nullptr;
    Norvik::DYNVEC* vector = nullptr;
    int position = -1, part = 0;
    if (!STYBLD_get_handle_type_by_eid(data, active_object(in), &node, &position, nullptr, &vector, &part) ||
        !STYBLD_can_drag_handle(data))
        return;
    STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    // Only Dynamic transitions need this, and it runs before the dialog strings, the change notice
    // and the preview.
    if (dynamic_control(p)) STYBLD_dynamic_update_system(data);
    STYBLD_set_dialog_strings(data);
    STYBLD_transition_value_changed(data);
    STYBLD_preview(data);
    if (c <= 1) {
        // Only an end station changes how far the centre curve reaches, so a value drag or a
        // middle node needs no redraw of it.
        if (node->kind == STYBLD_HANDLE_TANGENT_CURVE && part == 0 && position != STYBLD_POSITION_MIDDLE)
            STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, true, true);
        // The slope handle is expected as the second node of the list, and its kind is checked
        // before use. Under an S-shaped transition it is placed again whichever node was dragged,
        // first its station and then its slope.
        STYBLD_handle_set_s* slope = in->head != nullptr ? in->head->next : nullptr;
        if (p->transitions[c] == kSShaped && slope != nullptr && slope->kind == STYBLD_HANDLE_SLOPE) {
            STYBLD_place_slope_handle(data, slope, 1);
            STYBLD_place_slope_handle(data, slope, 0);
            STYBLD_size_slope_handle(slope);
        } else if (node->kind == STYBLD_HANDLE_SLOPE) {
            STYBLD_place_slope_handle(data, node, 1);
            STYBLD_place_slope_handle(data, node, 0);
        }
    }
    DISP_OBJ_make_display_current();
}

void STYBLD_select_handle(STYBLD_data_s* data) {
    STYBLD_interact_s* in = interact_of(data);
    if (in == nullptr || in->selection == nullptr) return;
    // The pick the gesture carries; without one, the last object step 9 holds.
    tag_t object = NULL_TAG;
    int count = 0;
    tag_t* objects = nullptr;
    if (GIT_ask_gesture_objects(in->selection, &count, &objects) == 0) {
        brevel::ScopeExit free_objects([objects] { SM_free(objects); });
        if (count > 0 && objects != nullptr) object = objects[count - 1];
    }
    DLG_cb_data_s* dialog = STYBLD_UI__dialog(data);
    // The first array is already freed by its guard, so pointer and count are reset before they
    // are used for the dialog's selection.
    objects = nullptr, count = 0;
    if (object == NULL_TAG && dialog != nullptr &&
        MT_steps_ask_selected_array(dialog, STYBLD_STEP_PREVIEW, &objects, &count) == 0) {
        brevel::ScopeExit free_objects([objects] { SM_free(objects); });
        if (count > 0 && objects != nullptr) object = objects[count - 1];
    }
    if (object == NULL_TAG) return;
    // Both tags are darkened before either field is overwritten; afterwards the old tags would be
    // lost and their highlight would stay on.
    for (tag_t previous : {in->drag_handle, in->selected_object})
        if (previous != 0) DSS_HILT_unhighlight_object(previous);
    if (DISP_OBJ_is_handle(object)) {
        in->drag_handle = object, in->selected_object = 0;
        DSS_HILT_highlight_object(object);
    } else {
        // A plain object is remembered but not highlighted here, unlike a handle.
        in->selected_object = object, in->drag_handle = 0;
    }
    if (dialog != nullptr) MT_steps_set_selected_array(dialog, STYBLD_STEP_PREVIEW, 1, &object);
    // Each call needs the one before it to succeed. If any of the three fails, the field is hidden
    // so that it does not show the value of the former pick.
    if (!(STYBLD_can_drag_handle(data) && STYBLD_init_drag_point(data) && STYBLD_show_value_field(data)))
        STYBLD_hide_value_field(data);
}

// ---- drag steps ---------------------------------------------------------------------

bool STYBLD_drag_static_handle(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node, int position,
                               Norvik::DYNVEC* vector, int part, bool) {
    STYBLD_parms_s* p = data->parms;
    // Starts as the cursor point; the helpers replace it with the point where the handle really
    // ends up.
    double handle[3] = {point[0], point[1], point[2]};
    bool ok = false;
    switch (node->kind) {
    case STYBLD_HANDLE_TANGENT_CURVE: ok = drag_tangent_handle(data, point, node, position, vector, part, handle); break;
    case STYBLD_HANDLE_SLOPE: ok = drag_slope_handle(data, point, node, vector, part, handle); break;
    case STYBLD_HANDLE_DEPTH:
    case STYBLD_HANDLE_SKEW: ok = drag_depth_or_skew(data, point, node, position, vector, part, handle); break;
    case STYBLD_HANDLE_MAGNITUDE: ok = drag_magnitude_handle(data, point, node, position, vector, part, handle); break;
    default: break;
    }
    if (!ok) return false;
    // A node hit through a plain object has no vector index, so -1 is raised to 0 for the calls
    // below.
    const int k = std::max(STYBLD_UI__vector_index(node, vector), 0);
    // Linking comes after the drag helper because that is what sets drag_delta, and the clamp
    // comes after linking so that it also covers the values linking changed.
    if (p->link_handles != 0) {
        STYBLD_link_static_handles(data, node, position, k);
        STYBLD_clamp_control_values(data);
    }
    STYBLD_finish_static_edit(data, node, position, k, part != 0);
    std::copy(handle, handle + 3, data->interact->drag_point);
    return true;
}

bool STYBLD_drag_dynamic_handle(STYBLD_data_s* data, const double point[3], STYBLD_handle_set_s* node,
                                Norvik::DYNVEC* vector, int part, bool) {
    STYBLD_interact_s* in = data->interact;
    double handle[3] = {point[0], point[1], point[2]};
    // Station drags keep this default; only a value drag picks the quantity from the index it
    // changed.
    int quantity = STYBLD_QUANTITY_B;
    if (part != 0) {
        double value = 0.0;
        const int k = dynamic_value(data, point, node, vector, part, &value, handle);
        if (k < 0) return false;
        // As in set_entry, the difference is taken before the old value is overwritten. Here value
        // and text belong to the node and not to the parameter block.
        in->drag_delta = value - node->values[k];
        node->values[k] = value;
        STYBLD_format_value(node->texts[k], value);
        if (node->kind == STYBLD_HANDLE_TANGENT_CURVE) outdate_tubes(data);
        quantity = k == 0 ? STYBLD_QUANTITY_A : STYBLD_QUANTITY_B;
        STYBLD_redraw_handle_set(data, node, node->values[0], node->values[1], 0);
    } else {
        const bool ok = node->kind == STYBLD_HANDLE_TANGENT_CURVE ? drag_tangent_station(data, point, node, vector, handle)
                                                                   : drag_law_station(data, point, node, vector, handle);
        if (!ok) return false;
        STYBLD_redraw_handle_set(data, node, node->values[0], node->values[1], 1);
    }
    if (data->parms->link_handles != 0) STYBLD_link_dynamic_handles(data, node, STYBLD_UI__vector_index(node, vector));
    // The node's transition is applied before all the Dynamic handles are evaluated, so the
    // evaluation sees the new value or station.
    STYBLD_apply_node_transition(node, quantity);
    STYBLD_evaluate_dynamic_handles(data);
    std::copy(handle, handle + 3, in->drag_point);
    data->status_surface_update = STYBLD_STATUS_OUT_OF_DATE;
    return true;
}

bool STYBLD_drag_trim_handle(STYBLD_data_s* data, const double point[3], bool, STYBLD_handle_set_s* node,
                             Norvik::DYNVEC* vector) {
    STYBLD_interact_s* in = data->interact;
    // The index picks the adjacent blend, its wall status and the handle to place, so the three
    // must stay in the same order as trim_sets.
    const int b = node == in->trim_sets[0] ? 0 : 1;
    STYBLD_adjacent_s& blend = data->adjacent[b];
    const BSURF_DATA* surface = blend.surface != nullptr ? blend.surface->bsurf : nullptr;
    const int k = STYBLD_UI__vector_index(node, vector);
    double origin[3] = {}, at[3];
    if (surface == nullptr || k < 0 || !STYBLD_UI__into_view_plane(data, vector, point, at)) return false;
    origin_of(vector, origin);
    // The vector's origin is a displayed point, while the iso curve is built from a work point.
    // The foot on that curve goes the opposite way before it is stored as the drag point.
    STYBLD_UI__to_work(origin);
    BCURVE_DATA* iso = STYBLD_trim_iso_curve(surface, k == 1, origin);
    if (iso == nullptr) return false;
    // The iso curve is owned here, and the guard frees it on the early return below as well as at
    // the end.
    brevel::ScopeExit free_iso([iso] { BCURVE_free(iso); });
    double t = -1.0, foot[3] = {};
    if (em015a(iso, at, &t, foot) == 3) return false;
    // The iso curve's unit parameter runs 0..1 along the adjacent blend.
    double f = blend.same_direction != 0 ? t : 1.0 - t;
    // The fraction stops short of 1: with the direction reversed, t = 0 gives 1.0, which is cut to
    // 0.99.
    f = std::clamp(f, 0.0, 0.99);
    (b == 0 ? data->status_trim_walls1 : data->status_trim_walls2) = STYBLD_STATUS_OUT_OF_DATE;
    node->parameter = f;
    STYBLD_format_value(node->texts[2], f);
    // The fraction is kept in the node, its text and the blend. All three are written before
    // STYBLD_place_trim_handle, which gets only data and the index.
    blend.attach_fraction = f;
    STYBLD_place_trim_handle(data, b);
    STYBLD_UI__to_displayed(foot);
    std::copy(foot, foot + 3, in->drag_point);
    return true;
}
