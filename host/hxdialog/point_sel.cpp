/*
 * Turns a pick into the coordinates of a point of the requested type. POINT_SEL_select tries the
 * picked object as a point, then as a curve with known points, and last falls back to the pick
 * position for the types that allow it. A success is also stored in the caller's
 * POINT_SEL_object_s, from which POINT_SEL_ask_point_data reads it later.
 * POINT_SEL_set_point_method prepares a selection beforehand by enabling the entity kinds its
 * method can use.
 */
#include "hxdialog/point_sel.h"

#include <array>
#include <cmath>
#include <vector>

#include "hxdialog/sel_std_types.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"

// `found` stays false until the first successful select; until then the other two fields carry no
// answer.
struct POINT_SEL_object_s {
    bool found = false;
    double point[3] = {0, 0, 0};
    int kind = 0;
};

namespace {
using P = std::array<double, 3>;
double distance(const P& a, const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The candidate of `candidates` nearest the pick point.
bool nearest(const std::vector<P>& candidates, const double pick[3], double out[3]) {
    if (candidates.empty()) return false;
    // The strict comparison below keeps the earlier candidate on a tie, so a pick midway between
    // two curve ends gives the start.
    const P* best = &candidates.front();
    for (const P& c : candidates)
        if (distance(c, pick) < distance(*best, pick)) best = &c;
    for (int k = 0; k < 3; ++k) out[k] = (*best)[static_cast<std::size_t>(k)];
    return true;
}
}  // namespace

POINT_SEL_object_s* POINT_SEL_init_module() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return nullptr;
    return new POINT_SEL_object_s;
}

void POINT_SEL_free_module(POINT_SEL_object_s* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    delete object;
}

int POINT_SEL_select(DLG_cb_data_s* dialog, const SEL_selected_object_s* selection, int point_type, int mode,
                     double coordinates[3], POINT_SEL_object_s* object) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, selection, point_type, mode, coordinates, object);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr || coordinates == nullptr) return POINT_SEL_ERR_NO_POINT;
    double found[3] = {0, 0, 0};
    bool ok = false;
    int kind = point_type;
    const bool on_object = point_type == POINT_SEL_inferred || point_type == POINT_SEL_all ||
                           point_type == POINT_SEL_centre || point_type == POINT_SEL_quadrant;
    // An existing point asked for as an end point leaves `ok` false, and as that type is not in
    // `on_object` the call ends with no point.
    if (ES_ask_coordinates_of_point(selection->object, found) == 0) {
        ok = point_type != POINT_SEL_end_point;
        kind = POINT_SEL_cntrl;
    } else if (const std::vector<P>* points = hx::skin::curve_points(selection->object);
               points != nullptr && points->size() >= 2) {
        // With points (0,0,0), (5,5,0), (10,0,0) and a pick at (6,4,0), the end point is (10,0,0),
        // as only the two ends compete, while the control point is (5,5,0). Other types leave `ok`
        // false here and go on to the fallback below.
        if (point_type == POINT_SEL_end_point) ok = nearest({points->front(), points->back()}, selection->pick_point, found);
        if (point_type == POINT_SEL_control_point) ok = nearest(*points, selection->pick_point, found);
        kind = point_type == POINT_SEL_end_point ? POINT_SEL_point : POINT_SEL_cntrl;
    }
    if (!ok && on_object && selection->object != NULL_TAG) {
        for (int k = 0; k < 3; ++k) found[k] = selection->pick_point[k];
        ok = true;
        kind = POINT_SEL_object;
    }
    // Leaves before anything is written, so after a failed pick `coordinates` and the object still
    // hold their former values.
    if (!ok) return POINT_SEL_ERR_NO_POINT;
    for (int k = 0; k < 3; ++k) coordinates[k] = found[k];
    if (object) {
        object->found = true;
        object->kind = kind;
        for (int k = 0; k < 3; ++k) object->point[k] = found[k];
    }
    return 0;
}

int POINT_SEL_set_point_method(int method, int mask, int scope, POINT_SEL_object_s* object, DLG_cb_data_s* dialog,
                               QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), method, mask, scope, object, dialog, selection);
    if (call.programmed()) return call.result<int>();
    if (object == nullptr) return 1;
    // The point selection takes what its method finds points on: points
    // always, curves for every method but the existing point.
    if (selection != nullptr) {
        hx::selection::enable_kinds(selection, {2}, {});
        if (method != POINT_SEL_existing_point) hx::selection::enable_kinds(selection, {3, 5, 6, 9}, {});
    }
    return 0;
}

int POINT_SEL_ask_point_data(const POINT_SEL_object_s* object, double point[3], int* kind) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, point, kind);
    if (call.programmed()) return call.result<int>();
    if (object == nullptr || !object->found) return POINT_SEL_ERR_NO_POINT;
    // Either output may be null when the caller wants only the other; on failure neither is
    // written.
    if (point)
        for (int k = 0; k < 3; ++k) point[k] = object->point[k];
    if (kind) *kind = object->kind;
    return 0;
}
