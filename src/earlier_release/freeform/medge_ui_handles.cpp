// Match Edge's handles: the middle, start, end and depth handles on the
// target and the edge marker on the parent face, their places and colours,
// the Preview step's gestures with the drags of the matched portion and of
// the depth, and the popup menus that offer a handle's dialog options.
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "earlier_release/freeform/medge_ui.h"
#include "hxcore/sm.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/anim_obj.h"
#include "hxpartdoc/part.h"

namespace {

constexpr int kOwner = 14;
constexpr int kPointHandle = 4;
constexpr int kVectorHandle = 8;
constexpr int kPreviewGestureMask = 17400832;
// The coarse pass of project_on_curve divides the curve into this many steps and tests both ends,
// so 64 gives 65 samples spaced 1/64 apart. A smaller number makes it likelier that the refinement
// starts beside the wrong branch of a strongly bent curve.
constexpr int kCurveSamples = 64;

MEDGE_UI_data_t* data_of(void* client) { return static_cast<MEDGE_UI_data_t*>(client); }

// A point and its tangent of a B-surface along one parameter.
struct PointVector {
    double point[3] = {};
    double vector[3] = {};
};

// The evaluator returns the point in values[0..2], then the first derivatives, so derivative 0
// reads values[3..5] (along u) and 1 reads values[6..8] (along v). On a null surface or a failed
// evaluation `out` stays untouched, and MEDGE_UI_update_all_handles counts on that when it reuses
// one PointVector.
bool surface_point(BSURF_DATA* s, double u, double v, PointVector* out, int derivative) {
    double values[EV_RESULT_SIZE] = {};
    if (s == nullptr || ev4300(s, EV_REQUEST_FIRST, u, v, values) != 0) return false;
    for (int k = 0; k < 3; ++k) out->point[k] = values[k], out->vector[k] = values[3 + 3 * derivative + k];
    return true;
}

// Vectors shorter than 1e-10 are left as they are, which avoids a division by zero where a tangent
// degenerates. The result therefore has length 1 only when the input had a usable direction.
void unit(double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length >= 1e-10)
        for (int k = 0; k < 3; ++k) v[k] /= length;
}

void reverse(double v[3]) {
    for (int k = 0; k < 3; ++k) v[k] = -v[k];
}

// The target curve at a normalised parameter.
bool curve_point(const QF_CURVE_struct_s* curve, double t, PointVector* out) {
    // The curve's own range is asked on each call, so callers work purely in 0..1. With a range of
    // 2 to 6, t = 0.25 is evaluated at 2 + 0.25 * 4 = 3. The vector is the raw first derivative
    // and not of unit length.
    double range[2] = {};
    if (curve == nullptr || evcrvp(curve, range) != 0) return false;
    double values[6] = {};
    if (evcrve(curve, range[0] + t * (range[1] - range[0]), 1, values) != 0) return false;
    for (int k = 0; k < 3; ++k) out->point[k] = values[k], out->vector[k] = values[3 + k];
    return true;
}

// The normalised parameter of the curve point nearest `point` (samples,
// then a local refinement); false when the curve cannot be evaluated.
bool project_on_curve(const QF_CURVE_struct_s* curve, const double point[3], double* t) {
    // Returns the squared distance, which orders candidates as the true distance does and saves a
    // root. When the evaluation fails the number is meaningless, so a caller has to look at `ok`
    // before using it.
    const auto distance = [&](double s, bool* ok) {
        PointVector at;
        *ok = curve_point(curve, s, &at);
        double d = 0;
        for (int k = 0; k < 3; ++k) d += (at.point[k] - point[k]) * (at.point[k] - point[k]);
        return d;
    };
    // The sampling pass fixes the stretch of curve in which the answer lies. A single sample that
    // cannot be evaluated fails the whole projection, whereas a failed trial in the later
    // refinement is merely skipped.
    double best = std::numeric_limits<double>::max(), best_t = 0;
    for (int i = 0; i <= kCurveSamples; ++i) {
        bool ok = false;
        const double s = double(i) / kCurveSamples, d = distance(s, &ok);
        if (!ok) return false;
        if (d < best) best = d, best_t = s;
    }
    // The refinement tries one step to either side of the best parameter and halves the step each
    // round, from 1/64 down to 2 to the power -35 in the thirtieth. Both trial values are computed
    // before the inner loop starts, so an improvement from the first does not shift the second.
    // Trials outside 0..1 are dropped, which keeps the result on the curve.
    double step = 1.0 / kCurveSamples;
    for (int round = 0; round < 30; ++round, step /= 2) {
        for (double s : {best_t - step, best_t + step}) {
            if (s < 0 || s > 1) continue;
            bool ok = false;
            const double d = distance(s, &ok);
            if (ok && d < best) best = d, best_t = s;
        }
    }
    *t = best_t;
    return true;
}

// The edit edge's marker, middle, start and end on the result surface (or
// the parent surface) by its side.
struct EdgePoints {
    PointVector marker, middle, start, end;
};
// Returns true on failure, the reverse of surface_point, so callers test for a nonzero answer.
// With no surface, or a side outside 1..4, the points keep their zero defaults; a failed
// evaluation may leave only some of them filled.
bool edit_edge_points(MEDGE_UI_data_t* d, EdgePoints* out) {
    BSURF_DATA* s = d->result_surface != nullptr ? d->result_surface : d->parent_surface;
    if (s == nullptr) return true;
    // Each row holds (u, v) pairs for one side, and the derivative index picks the tangent that
    // runs along that side. Side 2, for example, is the edge u = 1: its middle is (1, 0.5), its
    // ends are (1, 0) and (1, 1), and the tangent is along v. The marker sits 0.1 inside the edge
    // so that it lies on the face and apart from the middle handle.
    struct SideRow {
        double marker[2], middle[2], start[2], end[2];
        int derivative;  // 0: along u, 1: along v
    };
    static constexpr SideRow kSides[] = {
        {{0.1, 0.5}, {0.0, 0.5}, {0.0, 0.0}, {0.0, 1.0}, 1},
        {{0.9, 0.5}, {1.0, 0.5}, {1.0, 0.0}, {1.0, 1.0}, 1},
        {{0.5, 0.1}, {0.5, 0.0}, {0.0, 0.0}, {1.0, 0.0}, 0},
        {{0.5, 0.9}, {0.5, 1.0}, {0.0, 1.0}, {1.0, 1.0}, 0},
    };
    // The side is used as a one-based index into kSides, so anything but 1 to 4 must be turned
    // away before the table is read.
    if (d->edge_side < 1 || d->edge_side > 4) return true;
    const SideRow& r = kSides[d->edge_side - 1];
    return !(surface_point(s, r.marker[0], r.marker[1], &out->marker, r.derivative) &&
             surface_point(s, r.middle[0], r.middle[1], &out->middle, r.derivative) &&
             surface_point(s, r.start[0], r.start[1], &out->start, r.derivative) &&
             surface_point(s, r.end[0], r.end[1], &out->end, r.derivative));
}

bool point_handle(int kind) { return kind == MEDGE_HANDLE_MIDDLE || kind == MEDGE_HANDLE_EDGE_MARKER; }

// What the display object draws of a handle's geometry block: the point, or
// an arrow from it along the (unit) vector.
DISP_OBJ_geometry_s geometry_of(int kind, const MEDGE_UI_handle_geometry_s& block) {
    // The block is expected in displayed part coordinates with its vector already normalised;
    // MEDGE_UI_place_handle does both first. An arrow then reaches from the point to point +
    // vector, one unit long.
    DISP_OBJ_geometry_s g{};
    std::memcpy(g.points[0], block.point, sizeof block.point);
    if (point_handle(kind)) {
        g.kind = DISP_OBJ_GEOM_POINT;
        g.point_count = 1;
        return g;
    }
    g.kind = DISP_OBJ_GEOM_ARROW;
    g.point_count = 2;
    for (int k = 0; k < 3; ++k) g.points[1][k] = block.point[k] + block.vector[k];
    return g;
}

// A handle that can be dragged takes the host's handle colour and a fixed one the command's own
// colour. The answer is only as fresh as the draggable flags, so these must be settled before
// handles are placed.
int colour_of(const MEDGE_UI_data_t* d, int kind) {
    return d->handles[kind].draggable ? DISP_OBJ_ask_handle_color() : d->fixed_handle_colour;
}

// The mask names the blank attribute alone, so the zeros in the rest of the structure are not
// meant as new values. A null tag is ignored, which lets callers pass handles that have not been
// created yet.
void set_blank(tag_t object, bool blank) {
    if (object == NULL_TAG) return;
    DISP_OBJ_object_attr_s attributes{};
    attributes.mask = DISP_OBJ_ATTR_BLANK;
    attributes.blank = blank;
    DISP_OBJ_set_object_attr(object, &attributes);
}

void place_handle(int kind, MEDGE_UI_data_t* d, const PointVector& at) {
    MEDGE_UI_place_handle(kind, d, at.point, at.vector);
}

// Handles not yet created hold NULL_TAG as their object, so without the first test a null tag
// would match one of them instead of giving -1.
int handle_kind(const MEDGE_UI_data_t* d, tag_t object) {
    if (object == NULL_TAG) return -1;
    for (int kind = 0; kind < 5; ++kind)
        if (d->handles[kind].object == object) return kind;
    return -1;
}

// The order of the tests matters: the owner is asked only of a tag already known to be a display
// object. Poles are matched by owner here as well, which is why handle_kind is needed to tell a
// handle from the rest.
bool is_own_handle(tag_t object) {
    return object != NULL_TAG && DISP_OBJ_is_display_object(object) && DISP_OBJ_ask_owner(object) == kOwner;
}

// The drag: its model position, projected onto the target curve or the
// depth handle's iso curve.
bool drag_position(MEDGE_UI_data_t* d, QJUI_selection_s* s, int gesture, double point[3]) {
    // A snapped drag already carries a model position, so the cursor is not projected and the
    // handle's plane plays no part.
    if (gesture == GIT_GESTURE_SNAP_DRAG) {
        GIT_snap_data_s snap{};
        if (GIT_ask_snap_data(s, &snap) != 0) return false;
        std::memcpy(point, snap.position, sizeof snap.position);
        return true;
    }
    GIT_pick_s pick{};
    GIT_ask_gesture_data(s, &pick);
    const int kind = handle_kind(d, d->dragged_handle);
    if (kind < 0 || d->handles[kind].geometry == nullptr) return false;
    // The plane through the handle's point that faces the view.
    const double* anchor = d->handles[kind].geometry->point;
    // A cursor gives only two coordinates; the missing depth comes from this plane, which contains
    // the handle's point and has the view's orientation. The anchor comes from the geometry block
    // and is thus in displayed part coordinates, and so is the resulting point, which drag_handle
    // converts afterwards.
    double plane[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DSS_VIEW_ask_3x3(pick.view, plane);
    UIPOS_position_s at{pick.screen[0], pick.screen[1], pick.view};
    return UIPOS_in_plane_with_snap(&at, anchor, plane, point) == 0;
}

// Turns the cursor position into a parameter t of the target, hands it to MEDGE_UI_drag_portion
// and redraws the preview only if that reports a change. The calls made here pass false to
// MEDGE_UI_do_animation; the one with true follows when the drag ends.
void drag_handle(MEDGE_UI_data_t* d, QJUI_selection_s* s, int gesture) {
    MATCH_E_data_t* m = d->match_data;
    const int kind = handle_kind(d, d->dragged_handle);
    if (m == nullptr || kind < 0 || kind > MEDGE_HANDLE_DEPTH) return;
    double point[3];
    if (!drag_position(d, s, gesture, point)) return;
    MEDGE_UI_to_work_part(point);
    double t = 0;
    if (kind == MEDGE_HANDLE_DEPTH) {
        // The stand-in's target surfaces carry no iso curve of their own:
        // the depth follows the cursor's place between the matched side and
        // the far side of the surface.
        PointVector near{}, far{};
        // Sides 1 and 2 are crossed along u and sides 3 and 4 along v. The other parameter is held
        // at the middle of the matched portion, so `near` lies at parameter 0 and `far` at
        // parameter 1 of the crossing direction.
        const bool first = m->target_side == 1 || m->target_side == 2;
        const double mid = (m->start_parameter + m->end_parameter) / 2;
        if (!surface_point(m->target_surface, first ? 0.0 : mid, first ? mid : 0.0, &near, first ? 0 : 1) ||
            !surface_point(m->target_surface, first ? 1.0 : mid, first ? mid : 1.0, &far, first ? 0 : 1))
            return;
        // The fraction is the projection of the cursor onto the line from near to far. With near
        // (0,0,0), far (10,0,0) and the cursor at (3,4,0), along is 30 and length2 is 100, so t is
        // 0.3; on side 2 or 4, where the matched side is the far one, it becomes 0.7. Coincident
        // ends give no direction, and the drag step is ignored.
        double axis[3], offset[3], length2 = 0, along = 0;
        for (int k = 0; k < 3; ++k) axis[k] = far.point[k] - near.point[k], offset[k] = point[k] - near.point[k];
        for (int k = 0; k < 3; ++k) length2 += axis[k] * axis[k], along += axis[k] * offset[k];
        if (length2 < 1e-20) return;
        t = along / length2;
        if (m->target_side == 2 || m->target_side == 4) t = 1 - t;
        t = MEDGE_UI_depth_drag_parameter(t, gesture == GIT_GESTURE_DRAG);
    } else if (!project_on_curve(m->target_curve, point, &t)) {
        return;
    }
    if (MEDGE_UI_drag_portion(m, kind, t)) MEDGE_UI_do_animation(d, false);
}

// A pole drag's model position: the cursor in the plane through the
// dragged pole facing the view, or the snapped point.
bool pole_drag_position(MEDGE_UI_data_t* d, QJUI_selection_s* s, int gesture, double point[3]) {
    if (gesture == GIT_GESTURE_SNAP_DRAG) {
        GIT_snap_data_s snap{};
        if (GIT_ask_snap_data(s, &snap) != 0) return false;
        std::memcpy(point, snap.position, sizeof snap.position);
        return true;
    }
    GIT_pick_s pick{};
    GIT_ask_gesture_data(s, &pick);
    // The pick's model position serves as the anchor unless the dragged pole is found in d->poles.
    // Pole points are kept in work part coordinates, unlike the handles' geometry blocks, and so
    // need converting before they meet the view plane.
    double anchor[3] = {pick.model[0], pick.model[1], pick.model[2]};
    for (const MEDGE_UI_pole_s& pole : d->poles)
        if (pole.object == d->dragged_pole) {
            std::memcpy(anchor, pole.point, sizeof anchor);
            MEDGE_UI_to_displayed_part(anchor);
        }
    double plane[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DSS_VIEW_ask_3x3(pick.view, plane);
    UIPOS_position_s at{pick.screen[0], pick.screen[1], pick.view};
    return UIPOS_in_plane_with_snap(&at, anchor, plane, point) == 0;
}

// Serves all gestures while a pole group exists. Only the start of a drag can be refused; when a
// later position cannot be computed the step is passed over with 0, so the drag goes on with the
// next cursor event.
int pole_gesture(MEDGE_UI_data_t* d, QJUI_selection_s* s, int gesture) {
    switch (gesture) {
    case GIT_GESTURE_PRESELECT: {
        GIT_pick_s pick{};
        GIT_ask_gesture_data(s, &pick);
        MEDGE_UI__process_pole_pre_select(d, pick.object);
        return 0;
    }
    case GIT_GESTURE_BEGIN_DRAG:
        return MEDGE_UI_process_pole_begin_drag(d, GIT_ask_drag_object(s)) ? 0 : GIT_GESTURE_REFUSE;
    case GIT_GESTURE_DRAG:
    case GIT_GESTURE_SNAP_DRAG: {
        double point[3];
        if (!pole_drag_position(d, s, gesture, point)) return 0;
        MEDGE_UI_to_work_part(point);
        MEDGE_UI_process_pole_drag_position(d, point);
        return 0;
    }
    case GIT_GESTURE_END_DRAG:
    case GIT_GESTURE_SNAP_END_DRAG: MEDGE_UI_process_pole_end_drag(d); return 0;
    default: return 0;
    }
}

// The pole group decides who gets the gesture: while it exists, handles take no part. Otherwise
// the begin gesture records the object in d->dragged_handle, which drag_handle and drag_position
// look up on every move, and the end gesture clears it.
int preview_gesture_cb(void* client, QJUI_selection_s* s) {
    MEDGE_UI_data_t* d = data_of(client);
    if (d->pole_group != NULL_TAG) return pole_gesture(d, s, SEL_ask_gesture(s));
    switch (SEL_ask_gesture(s)) {
    case GIT_GESTURE_BEGIN_DRAG: {
        const tag_t object = GIT_ask_drag_object(s);
        const int kind = handle_kind(d, object);
        // A target curve is required for every kind, the depth handle included, although its drag
        // works on the target surface. Kinds above MEDGE_HANDLE_DEPTH are refused.
        if (d->match_data == nullptr || d->match_data->target_curve == nullptr || kind < 0 ||
            kind > MEDGE_HANDLE_DEPTH)
            return GIT_GESTURE_REFUSE;
        d->dragged_handle = object;
        return 0;
    }
    case GIT_GESTURE_DRAG:
    case GIT_GESTURE_SNAP_DRAG: drag_handle(d, s, SEL_ask_gesture(s)); return 0;
    case GIT_GESTURE_END_DRAG:
    case GIT_GESTURE_SNAP_END_DRAG:
        // The tag is cleared before the animation runs, so an end gesture that arrives without a
        // drag in progress does not rebuild the preview.
        if (d->dragged_handle != NULL_TAG) {
            d->dragged_handle = NULL_TAG;
            MEDGE_UI_do_animation(d, true);
        }
        return 0;
    default: return 0;
    }
}

int preview_filter_cb(tag_t object, QJUI_selection_s*, void*) { return is_own_handle(object) ? 1 : 0; }

// While poles are displayed, any object of this owner passes, because poles have no entry in
// d->handles and no draggable flag to test; pole_gesture makes the finer decision when the drag
// begins. Otherwise the handle must be known, of a kind up to MEDGE_HANDLE_DEPTH, and marked
// draggable. The answer and the return value agree.
logical preview_drag_filter_cb(const GIT_pick_s* pick, void* client, int* answer) {
    MEDGE_UI_data_t* d = data_of(client);
    const bool own = pick != nullptr && is_own_handle(pick->object);
    const int kind = own ? handle_kind(d, pick->object) : -1;
    const bool accepted =
        (own && d->pole_group != NULL_TAG) || (kind >= 0 && kind <= MEDGE_HANDLE_DEPTH && d->handles[kind].draggable);
    if (answer != nullptr) *answer = accepted ? 2 : 1;
    return accepted;
}

// ---------------------------------------------------------------- popups

enum PopupId {
    POP_PROJECT = 1, POP_ALONG_X, POP_ALONG_Y, POP_ALONG_VECTOR, POP_EXACT, POP_END_TO_END, POP_RESET,
    POP_EDGE_RAISE, POP_EDGE_LOWER, POP_DEPTH_RAISE, POP_DEPTH_LOWER, POP_G0, POP_G1, POP_G2, POP_G3,
    POP_START_FIRST = 20, POP_END_FIRST = 30, POP_START_LOCK = 40, POP_END_LOCK, POP_DISPLAY_POLES,
};

// "Display Poles": the host's pole-display toggle button goes to the
// opposite of what the preview of the parent face's surface shows now.
void toggle_pole_display(const MEDGE_UI_data_t* d) {
    // If the query fails the poles count as hidden, so the toggle is then switched on.
    logical shown = 0;
    if (ANIM_OBJ_ask_pole_display(d->preview.animation, &shown) != 0) shown = 0;
    ANIMBB_set_pole_display_toggle(shown ? 0 : 1);
}

// Whether a dialog item (or one entry of it) is sensitive now.
bool item_sensitive(MEDGE_UI_data_t* d, int item, int entry = -1) {
    return MEDGE_UI_is_sensitive(d, item, entry);
}

void add(DYN_POP_manager_list_s* list, int id, const char* label, MEDGE_UI_data_t* d, int toggle_state = 0);

void choose_cb(int id, tag_t, void* client);

// A toggle_state of 0 makes a plain action item; any other value makes a choice item showing that
// state. The command data travel with the item as client data, and choose_cb gets its options from
// them.
void add(DYN_POP_manager_list_s* list, int id, const char* label, MEDGE_UI_data_t* d, int toggle_state) {
    DYN_POP_item_s item;
    DYN_POP_init_item(&item);
    item.kind = toggle_state != 0 ? DYN_POP_CHOICE_ITEM : DYN_POP_ACTION_ITEM;
    item.id = id;
    item.label = label;
    item.value = toggle_state;
    item.callback = &choose_cb;
    item.client_data = d;
    DYN_POP_add_item(list, &item, -1);
}

int checked(int on) { return on ? DYN_POP_STATE_CHECKED : DYN_POP_STATE_UNCHECKED; }

// An entry's position is the constraint value stored for it: id 20 + 1 comes back to choose_cb as
// 1, "Perpendicular". The end table has "Linked" in front, so the same word has index 2 there. The
// table sizes are repeated as 5 and 6 in the loops of MEDGE_UI_popup_cb and the range tests of
// choose_cb, and all must change together.
const char* const kStartEntries[] = {"Free", "Perpendicular", "Iso U", "Iso V", "Adjacent"};
const char* const kEndEntries[] = {"Linked", "Free", "Perpendicular", "Iso U", "Iso V", "Adjacent"};

// The field is a reference into the options, so flipping it and setting the dialog item keep the
// two in step. Callers start the animation themselves afterwards, once the new value is in place.
void set_toggle(MEDGE_UI_data_t* d, int item, int& field) {
    field = field ? 0 : 1;
    MEDGE_UI_set_item(d, item, field);
}

// Choices with an action callback of their own set the dialog item where needed and then call it,
// as if the user had worked the dialog; plain toggles flip the option and rebuild the preview.
// Raising and lowering pass the present degree plus or minus one, so 5 gives 6 or 4, with no limit
// applied here.
void choose_cb(int id, tag_t, void* client) {
    MEDGE_UI_data_t* d = data_of(client);
    MEDGE_UI_options_t& o = *d->options;
    switch (id) {
    case POP_PROJECT: MEDGE_UI_set_item(d, 28, 1), MEDGE_UI_pole_move_act_cb(d, MEDGE_MOVE_PROJECT); return;
    case POP_ALONG_X: MEDGE_UI_set_item(d, 28, 5), MEDGE_UI_pole_move_act_cb(d, MEDGE_MOVE_ALONG_XC); return;
    case POP_ALONG_Y: MEDGE_UI_set_item(d, 28, 6), MEDGE_UI_pole_move_act_cb(d, MEDGE_MOVE_ALONG_YC); return;
    case POP_ALONG_VECTOR: MEDGE_UI_set_item(d, 28, 8), MEDGE_UI_pole_move_act_cb(d, MEDGE_MOVE_ALONG_VECTOR); return;
    case POP_EXACT: set_toggle(d, 29, o.exact), MEDGE_UI_do_animation(d, true); return;
    case POP_END_TO_END: set_toggle(d, 30, o.end_to_end), MEDGE_UI_do_animation(d, true); return;
    case POP_RESET: MEDGE_UI_reset(d); return;
    case POP_EDGE_RAISE: MEDGE_UI_match_deg_act_cb(d, o.edge_degree + 1); return;
    case POP_EDGE_LOWER: MEDGE_UI_match_deg_act_cb(d, o.edge_degree - 1); return;
    case POP_DEPTH_RAISE: MEDGE_UI_constr_deg_act_cb(d, o.depth_degree + 1); return;
    case POP_DEPTH_LOWER: MEDGE_UI_constr_deg_act_cb(d, o.depth_degree - 1); return;
    case POP_G0: set_toggle(d, 17, o.g0), MEDGE_UI_do_animation(d, true); return;
    case POP_G1: set_toggle(d, 19, o.g1), MEDGE_UI_do_animation(d, true); return;
    case POP_G2: set_toggle(d, 21, o.g2), MEDGE_UI_do_animation(d, true); return;
    case POP_G3: set_toggle(d, 23, o.g3), MEDGE_UI_do_animation(d, true); return;
    case POP_START_LOCK: set_toggle(d, 37, o.start_lock), MEDGE_UI_do_animation(d, true); return;
    case POP_END_LOCK: set_toggle(d, 40, o.end_lock), MEDGE_UI_do_animation(d, true); return;
    case POP_DISPLAY_POLES: toggle_pole_display(d); return;
    default: break;
    }
    if (id >= POP_START_FIRST && id < POP_START_FIRST + 5) {
        MEDGE_UI_set_item(d, 36, id - POP_START_FIRST);
        MEDGE_UI_start_edge_act_cb(d, id - POP_START_FIRST);
    } else if (id >= POP_END_FIRST && id < POP_END_FIRST + 6) {
        MEDGE_UI_set_item(d, 39, id - POP_END_FIRST);
        MEDGE_UI_end_edge_act_cb(d, id - POP_END_FIRST);
    }
}

}  // namespace

// The list is initialised only after the event has been recognised as a right one: Preview step,
// running animation, one of the handles, no poles displayed. In the other cases the caller's list
// is left as it came. Entries are offered only while their dialog item is sensitive, so the menu
// cannot reach an option the dialog has disabled; Reset and Display Poles have no such test.
void MEDGE_UI_popup_cb(QJUI_selection_s*, GIT_popup_event_s* event, void* client, DYN_POP_manager_list_s** list) {
    MEDGE_UI_data_t* d = data_of(client);
    if (d->options->step != MEDGE_STEP_PREVIEW || d->preview.animation == NULL_TAG || event == nullptr ||
        !is_own_handle(event->object))
        return;
    const int kind = handle_kind(d, event->object);
    if (kind < 0 || d->pole_group != NULL_TAG || DYN_POP_init_list(list) != 0 || *list == nullptr) return;
    const MEDGE_UI_options_t& o = *d->options;
    switch (kind) {
    case MEDGE_HANDLE_EDGE_MARKER:
        if (item_sensitive(d, 28, MEDGE_MOVE_PROJECT)) add(*list, POP_PROJECT, "Pole Movement - Projection", d);
        if (item_sensitive(d, 28, MEDGE_MOVE_ALONG_XC)) add(*list, POP_ALONG_X, "Pole Movement - Along X", d);
        if (item_sensitive(d, 28, MEDGE_MOVE_ALONG_YC)) add(*list, POP_ALONG_Y, "Pole Movement - Along Y", d);
        if (item_sensitive(d, 28, MEDGE_MOVE_ALONG_VECTOR))
            add(*list, POP_ALONG_VECTOR, "Pole Movement - Along Vector", d);
        if (item_sensitive(d, 29)) add(*list, POP_EXACT, "Exact", d, checked(o.exact));
        if (item_sensitive(d, 30)) add(*list, POP_END_TO_END, "End to end", d, checked(o.end_to_end));
        add(*list, POP_RESET, "Reset", d);
        break;
    case MEDGE_HANDLE_MIDDLE:
        if (item_sensitive(d, 47)) {
            add(*list, POP_EDGE_RAISE, "Edge Degree Raise", d);
            add(*list, POP_EDGE_LOWER, "Edge Degree Lower", d);
        }
        if (item_sensitive(d, 54)) {
            add(*list, POP_DEPTH_RAISE, "Depth Degree Raise", d);
            add(*list, POP_DEPTH_LOWER, "Depth Degree Lower", d);
        }
        if (item_sensitive(d, 17)) add(*list, POP_G0, "G0 Continuity", d, checked(o.g0));
        if (item_sensitive(d, 19)) add(*list, POP_G1, "G1 Continuity", d, checked(o.g1));
        if (item_sensitive(d, 21)) add(*list, POP_G2, "G2 Continuity", d, checked(o.g2));
        if (item_sensitive(d, 23)) add(*list, POP_G3, "G3 Continuity", d, checked(o.g3));
        break;
    case MEDGE_HANDLE_START:
        for (int entry = 0; entry < 5; ++entry)
            if (item_sensitive(d, 36, entry)) add(*list, POP_START_FIRST + entry, kStartEntries[entry], d);
        if (item_sensitive(d, 37)) add(*list, POP_START_LOCK, "Locked", d, checked(o.start_lock));
        break;
    case MEDGE_HANDLE_END:
        for (int entry = 0; entry < 6; ++entry)
            if (item_sensitive(d, 39, entry)) add(*list, POP_END_FIRST + entry, kEndEntries[entry], d);
        if (item_sensitive(d, 40)) add(*list, POP_END_LOCK, "Locked", d, checked(o.end_lock));
        break;
    case MEDGE_HANDLE_DEPTH: add(*list, POP_DISPLAY_POLES, "Display Poles", d); break;
    default: break;
    }
}

void MEDGE_UI_register_popup(MEDGE_UI_data_t* d) {
    GIT_register_popup_callback(d->selection, &MEDGE_UI_popup_cb, nullptr, d);
}

// Converts in place, source and destination being the same array. Directions need the vector form,
// since the point form would also add the offset between the two parts. Outside a context the work
// part and the displayed part share coordinates and nothing is done.
void MEDGE_UI_to_displayed_part(double value[3], bool vector) {
    if (!CONTEXT_ask_in_context()) return;
    if (vector) CONTEXT_adjust_vector(CONTEXT_WORK_PART, value, CONTEXT_DISPLAYED_PART, value);
    else CONTEXT_adjust_point(CONTEXT_WORK_PART, value, CONTEXT_DISPLAYED_PART, value);
}

void MEDGE_UI_to_work_part(double point[3]) {
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, point, CONTEXT_WORK_PART, point);
}

void MEDGE_UI_place_handle(int kind, MEDGE_UI_data_t* d, const double point[3], const double vector[3]) {
    if (kind < 0 || kind > MEDGE_HANDLE_EDGE_MARKER) return;
    MEDGE_UI_handle_s& handle = d->handles[kind];
    // Without an object to update or a group to create one in, there is nothing to place.
    // Returning here also avoids allocating a block that no handle would use.
    if (handle.object == NULL_TAG && d->handle_group == NULL_TAG) return;
    // Remembers whether this call allocated the block, so that a failed creation at the end frees
    // only what was made here. The block outlives the call: drag_position reads the anchor of a
    // drag from it.
    const bool made_block = handle.geometry == nullptr;
    if (made_block) {
        handle.geometry = static_cast<MEDGE_UI_handle_geometry_s*>(SM_alloc(sizeof(MEDGE_UI_handle_geometry_s)));
        if (handle.geometry == nullptr) return;
    }
    MEDGE_UI_handle_geometry_s& block = *handle.geometry;
    std::memcpy(block.point, point, sizeof block.point);
    std::memcpy(block.vector, vector, sizeof block.vector);
    MEDGE_UI_to_displayed_part(block.point);
    MEDGE_UI_to_displayed_part(block.vector, true);
    // Normalising comes after the change of part, so the arrow has unit length in the coordinates
    // in which it is drawn. Point handles keep the raw vector because it is never drawn.
    if (!point_handle(kind)) unit(block.vector);
    DISP_OBJ_object_attr_s attributes{};
    attributes.mask = DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_COLOR;
    attributes.geometry = geometry_of(kind, block);
    attributes.color = colour_of(d, kind);
    // An existing object receives new geometry and colour only. Its blank state is left alone, so
    // moving a handle during a drag neither hides it nor brings a hidden one back.
    if (handle.object != NULL_TAG) {
        DISP_OBJ_set_object_attr(handle.object, &attributes);
        return;
    }
    // New handles start blanked, in the fixed colour.
    attributes.mask |= DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_BLANK | DISP_OBJ_ATTR_APPL_DATA;
    attributes.parent = d->handle_group;
    attributes.blank = true;
    attributes.color = d->fixed_handle_colour;
    attributes.appl_data = d;
    handle.object = DISP_OBJ_create_object(kOwner, CONTEXT_ask_root_part(), point_handle(kind) ? kPointHandle : kVectorHandle,
                                           0, &attributes);
    if (handle.object == NULL_TAG && made_block) MEDGE_UI_delete_handle_data(d, kind);
}

void MEDGE_UI_delete_handle_data(MEDGE_UI_data_t* d, int kind) {
    if (kind < 0 || kind > MEDGE_HANDLE_EDGE_MARKER) return;
    // The pointer is cleared as the block is freed, so a second call finds null and a later
    // placement allocates anew. The display object itself is not deleted here.
    SM_free(std::exchange(d->handles[kind].geometry, nullptr));
}

void MEDGE_UI_update_edit_face_handles(MEDGE_UI_data_t* d, bool show) {
    EdgePoints points;
    // If the points cannot be computed the handles keep both their places and their visibility. A
    // call that only hides skips the evaluation and works without any surface.
    if (show && edit_edge_points(d, &points) != 0) return;
    const bool hide = d->periodic || !show;
    if (show) {
        place_handle(MEDGE_HANDLE_EDGE_MARKER, d, points.marker);
        // In the Preview step the middle, start and end handles belong to
        // MEDGE_UI_update_all_handles and MEDGE_UI_change_handle_display, so only the marker is
        // touched. Before that step all of them sit on the edit edge.
        if (d->step != MEDGE_STEP_PREVIEW) {
            place_handle(MEDGE_HANDLE_MIDDLE, d, points.middle);
            PointVector start = points.start;
            // The tangent runs from start to end. Reversing it at the start makes the two end
            // arrows point away from the edge, each in the direction that lengthens it.
            reverse(start.vector);
            place_handle(MEDGE_HANDLE_START, d, start);
            place_handle(MEDGE_HANDLE_END, d, points.end);
        }
    }
    set_blank(d->handles[MEDGE_HANDLE_EDGE_MARKER].object, hide);
    if (d->step != MEDGE_STEP_PREVIEW)
        for (int kind : {MEDGE_HANDLE_MIDDLE, MEDGE_HANDLE_START, MEDGE_HANDLE_END})
            set_blank(d->handles[kind].object, hide);
}

void MEDGE_UI_update_all_handles(MEDGE_UI_data_t* d) {
    MATCH_E_data_t* m = d->match_data;
    if (m == nullptr) return;
    EdgePoints edge;
    edit_edge_points(d, &edge);
    const double middle_t = (m->start_parameter + m->end_parameter) / 2;
    PointVector at;
    at = edge.start;
    // Each handle begins at the edit edge and moves to the target curve only if it can be dragged.
    // If the curve cannot be evaluated curve_point leaves `at` alone, so the edit edge's place
    // stands.
    if (d->handles[MEDGE_HANDLE_START].draggable) curve_point(m->target_curve, m->start_parameter, &at);
    reverse(at.vector);
    place_handle(MEDGE_HANDLE_START, d, at);
    at = edge.end;
    if (d->handles[MEDGE_HANDLE_END].draggable) curve_point(m->target_curve, m->end_parameter, &at);
    place_handle(MEDGE_HANDLE_END, d, at);
    at = edge.middle;
    if (d->handles[MEDGE_HANDLE_MIDDLE].draggable) curve_point(m->target_curve, middle_t, &at);
    place_handle(MEDGE_HANDLE_MIDDLE, d, at);
    if (m->target_surface != nullptr && m->target_side >= 1 && m->target_side <= 4) {
        // The handle stands 0.05 further in than the matched depth, so it does not fall on the
        // matched line. With a depth of 0.3, n is 0.35, and on side 2 the parameter counts from
        // the other end, u = 0.65. An orientation of -1 mirrors the position along the side: 0.25
        // becomes 0.75.
        const double n = d->handles[MEDGE_HANDLE_DEPTH].draggable || d->options->g0 ? m->target_depth + 0.05 : 0.05;
        const double t = m->target_orientation == -1 ? 1 - middle_t : middle_t;
        const double uv[4][2] = {{n, t}, {1 - n, t}, {t, n}, {t, 1 - n}};
        const int s = m->target_side - 1;
        if (surface_point(m->target_surface, uv[s][0], uv[s][1], &at, s < 2 ? 0 : 1)) {
            // On sides 2 and 4 the parameter grows towards the matched side, so the tangent is
            // turned round to make the arrow point into the surface on all four sides.
            if (s == 1 || s == 3) reverse(at.vector);
            place_handle(MEDGE_HANDLE_DEPTH, d, at);
        }
    }
    DISP_OBJ_make_display_current();
}

void MEDGE_UI_change_handle_display(MEDGE_UI_data_t* d, bool edge_handles, bool depth_handle) {
    const MATCH_E_data_t* m = d->match_data;
    if (d->preview.animation == NULL_TAG || m == nullptr) return;
    constexpr int kEdgeHandles[] = {MEDGE_HANDLE_MIDDLE, MEDGE_HANDLE_START, MEDGE_HANDLE_END};
    if (edge_handles) {
        // A periodic match keeps these three hidden but still records them as shown, so a later
        // call with edge_handles false goes through the hiding branch as usual.
        for (int kind : kEdgeHandles) set_blank(d->handles[kind].object, d->periodic != 0);
        d->edge_handles_shown = 1;
    } else if (d->edge_handles_shown) {
        for (int kind : kEdgeHandles) set_blank(d->handles[kind].object, true);
        d->edge_handles_shown = 0;
    }
    const tag_t depth = d->handles[MEDGE_HANDLE_DEPTH].object;
    if (depth_handle) {
        // A side of 0 means that no side of the target surface is matched, and the depth handle
        // has no place to stand. The flag then stays 0 even though showing was asked for.
        const bool exists = m->target_surface != nullptr && m->target_side != 0;
        set_blank(depth, !exists);
        d->depth_handle_shown = exists ? 1 : 0;
    } else if (d->depth_handle_shown) {
        set_blank(depth, true);
        d->depth_handle_shown = 0;
    }
}

// Hiding saves each handle's blank state and restoring puts it back, so a handle that was hidden
// before stays hidden. The two calls have to alternate: a second hide in a row would save the
// blanked state over the first one.
void MEDGE_UI_blank_handles(MEDGE_UI_data_t* d, bool hide) {
    for (int kind = 0; kind < 5; ++kind) {
        const tag_t object = d->handles[kind].object;
        if (object == NULL_TAG) continue;
        if (hide) {
            DISP_OBJ_object_attr_s attributes{};
            DISP_OBJ_ask_object_attr(object, &attributes);
            d->saved_blank[kind] = attributes.blank ? 1 : 0;
            set_blank(object, true);
        } else {
            set_blank(object, d->saved_blank[kind] != 0);
        }
    }
}

// The filters receive the command data explicitly, while the gesture callback is registered
// without them and still casts its client to MEDGE_UI_data_t. The selection's own client data must
// therefore be this same structure.
void MEDGE_UI_cofig_sel_for_preview(MEDGE_UI_data_t* d) {
    QJUI_selection_s* s = d->selection;
    GIT_register_gesture_cb(s, &preview_gesture_cb);
    SEL_set_filter_proc(s, &preview_filter_cb, d);
    GIT_set_gesture_mask(s, kPreviewGestureMask);
    GIT_register_drag_filter_cb(s, &preview_drag_filter_cb, d);
    GIT_set_snap_toolbar(s, 1);
    GIT_set_snap_toggles_mask(s, d->options->snap_toggles);
    SEL_disable_all_types(&s->type_filter);
    SEL_set_object_selection(s, 1);
}
