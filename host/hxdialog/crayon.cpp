/*
 * Builds a polygon from cursor gestures: CRAYON_process_gesture takes the picked model point,
 * slides it along the view direction saved at the polygon's start into the plane in force, and
 * appends it to the caller's record. The points belong to that record, while the plane is shared
 * by every record. CRAYON_init_data must run before the other calls, and CRAYON_clear_data
 * releases the points at the end.
 */
#include "hxdialog/crayon.h"

#include <cmath>

#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdisplay/dss_view.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct CrayonPlane {
    bool set = false;
    double orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double origin[3] = {0, 0, 0};
};

CrayonPlane& plane() {
    static CrayonPlane p;
    return p;
}

const hx::StateRegistrar reset_crayon{"crayon", [] { plane() = {}; }};

// Each point is its own block, so the blocks go before the array that lists them. Zeroing pointer
// and count lets append start over and makes a second call find nothing to free.
void free_points(CRAYON__data_s* crayon) {
    for (int i = 0; i < crayon->n_points; ++i) SM_free(crayon->points[i]);
    SM_free(crayon->points);
    crayon->points = nullptr;
    crayon->n_points = 0;
}

// Appends a copy of the point; false when no memory could be had (nothing
// changes then).
bool append(CRAYON__data_s* crayon, const double p[3]) {
    // The point is allocated before the array grows, so a failure at either step leaves the
    // record's pointer and count as they were.
    auto* point = static_cast<double*>(SM_alloc(3 * sizeof(double)));
    if (point == nullptr) return false;
    auto* grown = static_cast<double**>(SM_realloc(crayon->points, (crayon->n_points + 1) * sizeof(double*)));
    if (grown == nullptr) {
        SM_free(point);
        return false;
    }
    point[0] = p[0], point[1] = p[1], point[2] = p[2];
    crayon->points = grown;
    crayon->points[crayon->n_points++] = point;
    return true;
}

// The view's direction towards the viewer: the third row of its matrix.
void view_direction(double out[3]) {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // If the view gives no matrix, the third row is set again to +Z, whatever the call may have
    // left in it.
    if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), m) != 0) m[6] = 0, m[7] = 0, m[8] = 1;
    out[0] = m[6], out[1] = m[7], out[2] = m[8];
}

// The cursor point put into the crayon's plane along the direction; a
// direction parallel to the plane keeps the point as it is.
void into_plane(const double direction[3], double p[3]) {
    if (!plane().set) return;
    const double* n = plane().orientation + 6;
    const double along = direction[0] * n[0] + direction[1] * n[1] + direction[2] * n[2];
    // Near zero the direction runs along the plane and the division below would blow up.
    if (std::fabs(along) < 1e-12) return;
    const double* o = plane().origin;
    // With plane origin (0, 0, 5), normal and direction (0, 0, 1) and point (2, 3, 0), along is 1
    // and t is 5, so the point becomes (2, 3, 5).
    const double t = ((o[0] - p[0]) * n[0] + (o[1] - p[1]) * n[1] + (o[2] - p[2]) * n[2]) / along;
    for (int k = 0; k < 3; ++k) p[k] += t * direction[k];
}

}  // namespace

// Overwrites the record without freeing anything, so a record that already holds points must be
// cleared first.
void CRAYON_init_data(CRAYON__data_s* crayon, QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), crayon, selection);
    if (crayon == nullptr) return;
    *crayon = CRAYON__data_s{CRAYON_STATE_IDLE, 0, {0, 0, 1}, 0, nullptr, selection};
}

void CRAYON_clear_data(CRAYON__data_s* crayon) {
    hx::HostCall call(HX_CALL_SITE(__func__), crayon);
    if (crayon == nullptr) return;
    free_points(crayon);
    crayon->state = CRAYON_STATE_IDLE;
}

int CRAYON__activate_crayon(CRAYON__data_s* crayon) {
    hx::HostCall call(HX_CALL_SITE(__func__), crayon);
    if (call.programmed()) return call.result<int>();
    if (crayon == nullptr) return CRAYON_ERR_NO_DATA;
    crayon->active = 1;
    return 0;
}

// Only the active flag changes; erase and stop_drag go no further than the call record.
int CRAYON__deactivate_crayon(CRAYON__data_s* crayon, int erase, int stop_drag) {
    hx::HostCall call(HX_CALL_SITE(__func__), crayon, erase, stop_drag);
    if (call.programmed()) return call.result<int>();
    if (crayon == nullptr) return CRAYON_ERR_NO_DATA;
    crayon->active = 0;
    return 0;
}

int CRAYON__start_region(CRAYON__data_s* crayon, QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), crayon, selection);
    if (call.programmed()) return call.result<int>();
    if (crayon == nullptr) return CRAYON_ERR_NO_DATA;
    free_points(crayon);
    crayon->state = CRAYON_STATE_IDLE;
    crayon->selection = selection;
    crayon->active = 1;
    return 0;
}

int CRAYON__close_region(CRAYON__data_s* crayon, logical display) {
    hx::HostCall call(HX_CALL_SITE(__func__), crayon, display);
    if (call.programmed()) return call.result<int>();
    if (crayon == nullptr) return CRAYON_ERR_NO_DATA;
    if (crayon->n_points < 3) return CRAYON_ERR_TOO_FEW_POINTS;
    const double first[3] = {crayon->points[0][0], crayon->points[0][1], crayon->points[0][2]};
    if (!append(crayon, first)) return CRAYON_ERR_NO_MEMORY;
    // Idle also means that the next position gesture frees these points and begins a new polygon,
    // so a command must read the closed region before then.
    crayon->state = CRAYON_STATE_IDLE;
    hx::journal().add_event("crayon.closed", std::to_string(crayon->n_points));
    return 0;
}

int CRAYON_set_plane(int mode, const double orientation[9], const double origin[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, orientation, origin);
    if (call.programmed()) return call.result<int>();
    // Back to no plane first, so any mode other than 1, or a null array, ends with points left
    // where they were picked.
    plane() = {};
    if (mode != 1 || orientation == nullptr || origin == nullptr) return 0;
    plane().set = true;
    for (int i = 0; i < 9; ++i) plane().orientation[i] = orientation[i];
    for (int i = 0; i < 3; ++i) plane().origin[i] = origin[i];
    return 0;
}

int CRAYON_process_gesture(CRAYON__data_s* crayon, QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), crayon, selection);
    if (call.programmed()) return call.result<int>();
    if (crayon == nullptr || !crayon->active) return 1;
    const int gesture = SEL_ask_gesture(selection);
    // The double click adds no point of its own: after three points the closed polygon has four,
    // the last equal to the first. With fewer than three it answers 1 and the polygon stays open.
    if (gesture == GIT_GESTURE_DOUBLE_CLICK) return CRAYON__close_region(crayon, true) == 0 ? 0 : 1;
    const bool adds_point = gesture == GIT_GESTURE_POSITION || gesture == GIT_GESTURE_SNAP_POSITION ||
                            gesture == GIT_GESTURE_BEGIN_DRAG || gesture == GIT_GESTURE_DRAG ||
                            gesture == GIT_GESTURE_END_DRAG || gesture == GIT_GESTURE_SNAP_DRAG ||
                            gesture == GIT_GESTURE_SNAP_END_DRAG;
    if (!adds_point) return 1;
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(selection, &pick) != 0) return 1;
    // A new polygon takes the direction the view has when it begins.
    if (crayon->state == CRAYON_STATE_IDLE) {
        free_points(crayon);
        view_direction(crayon->direction);
    }
    double p[3] = {pick.model[0], pick.model[1], pick.model[2]};
    into_plane(crayon->direction, p);
    if (!append(crayon, p)) return 1;
    // The count already includes the new point, so the first one gives STARTED and the second and
    // later ones DRAWING.
    crayon->state = crayon->n_points == 1 ? CRAYON_STATE_STARTED : CRAYON_STATE_DRAWING;
    return 0;
}

int CRAYON_config_sel_cb(QJUI_selection_s* selection, void* client_data) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), selection, client_data);
}

int CRAYON_display_polyline(const CRAYON__data_s* crayon) { return hx::recorded<int>(HX_CALL_SITE(__func__), crayon); }
