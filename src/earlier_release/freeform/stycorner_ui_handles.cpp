// Styled Corner's on-screen handles: position handles at the ends of the
// controlled curve, its control point and chord, the vertex markers, the
// continuity symbols, and the vector handles of the curve's shape. Where
// each sits, when each exists, and how a drag turns into a value.
#include "earlier_release/freeform/stycorner_ui_handles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "earlier_release/freeform/stycorner_ui_dlg.h"
#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/curve_enquiry.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/stycorner_geometry.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/dmt_rnd.h"

namespace {

// Part sets written to a record's object_mask: the tangent handles ask for fewer parts than the
// depth and skew handle.
constexpr int kTangentMask = 22, kDepthMask = 126;
// A vector handle's part has its bit at the part's enum value plus one, so a part numbered 3 would
// be bit 4, value 16.
constexpr int kOriginPartMask = 1 << (DYNVEC_ORIGIN_HANDLE + 1);
// Indexed by a continuity of 0 to 2; colour_of checks the range before it looks here.
constexpr int kContinuityColours[3] = {101, 102, 103};

// Ties a handle kind to the slot that stores it and to the display kind and style passed when its
// object is made.
struct KindRow {
    int slot;
    int display_kind;  // 0: a vector handle
    int style;
};

// Rows stand in the order of STYCORNER_UI_handle_type_t and are read by kind, so a new kind needs
// its row at the same position. A missing row would be zero-filled and share slot 0 with the first
// tangent handle. Slots 3, 4 and 15 to 17 are left out because the header reserves them for the
// group and for drag and selection state.
constexpr KindRow kKinds[STYCORNER_HANDLE_KIND_COUNT] = {
    {5, 2, 8},  {6, 2, 8},  {7, 2, 10}, {8, 4, 0},  {9, 2, 4},  {10, 2, 4}, {0, 0, 0},
    {1, 0, 0},  {2, 0, 0},  {14, 3, 0}, {13, 3, 0}, {11, 3, 0}, {12, 3, 0},
};

// Relies on the two tangents and the depth handle being neighbours in the enum.
bool is_vector(int kind) { return kind >= STYCORNER_HANDLE_TANGENT_1 && kind <= STYCORNER_HANDLE_DEPTH_SKEW; }
// Relies on the symbols being the last kinds; STYCORNER_HANDLE_NONE is -1 and so is not a symbol.
bool is_symbol(int kind) { return kind >= STYCORNER_HANDLE_TOP_SYMBOL; }

// Does no range check: the kind must already be known to lie between 0 and
// STYCORNER_HANDLE_KIND_COUNT - 1.
STYCORNER_UI_handle_slot_s& slot(STYCORNER_UI_data_t* data, int kind) {
    return data->handle_slots[kKinds[kind].slot];
}

// Keeps only the low two bits, so the result is 0 to 3 whatever else the field carries. It reads
// through the corner, which must exist.
int control(const STYCORNER_UI_data_t* data) { return data->corner->curve_control & 3; }

// Option 1 includes the first iso-curve, 2 the second and 3 both; k is 0 for the U curve and 1 for
// the V curve.
bool iso_included(const STYCORNER_data_t* c, int k) {
    const int option = c->interior_curve_option;
    return k == 0 ? option == 1 || option == 3 : option == 2 || option == 3;
}

// Any value other than top or bottom is taken as an iso-curve and counted from
// STYCORNER_SHAPE_ISO_U. The result may be null while the curve is not built.
QF_CURVE_struct_s* curve_of_control(const STYCORNER_data_t* c, int curve) {
    switch (curve) {
        case STYCORNER_SHAPE_TOP: return c->top.curve;
        case STYCORNER_SHAPE_BOTTOM: return c->bottom.curve;
        default: return c->iso[curve - STYCORNER_SHAPE_ISO_U].curve;
    }
}

// The boundary curve a continuity symbol stands on, and its continuity.
QF_CURVE_struct_s* symbol_curve(const STYCORNER_data_t* c, int kind, int* continuity) {
    // Any kind not named here is answered as the second trim curve, so callers must pass only
    // symbol kinds.
    switch (kind) {
        case STYCORNER_HANDLE_TOP_SYMBOL: *continuity = c->continuities[STYCORNER_BOUNDARY_TOP]; return c->top.curve;
        case STYCORNER_HANDLE_BOTTOM_SYMBOL:
            *continuity = c->continuities[STYCORNER_BOUNDARY_BOTTOM];
            return c->bottom.curve;
        case STYCORNER_HANDLE_TRIM_1_SYMBOL:
            *continuity = c->continuities[STYCORNER_BOUNDARY_TRIM_1];
            return c->trim_curves[0].curve;
        default: *continuity = c->continuities[STYCORNER_BOUNDARY_TRIM_2]; return c->trim_curves[1].curve;
    }
}

double distance(const double a[3], const double b[3]) {
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

// Compares squared distance, so 1e-20 means the two points lie within 1e-10 of each other.
bool at_rest(const STYCORNER_OPEN_VRTX_s& v) {
    double d2 = 0;
    for (int i = 0; i < 3; ++i) d2 += (v.current_point[i] - v.rest_point[i]) * (v.current_point[i] - v.rest_point[i]);
    return d2 <= 1e-20;
}

// Where a display handle sits: its points (one, or two for the chord).
int display_points(const STYCORNER_UI_data_t* data, int kind, double points[2][3]) {
    // Returns how many points were filled, with 0 meaning the handle has no place now. Vector
    // kinds must not come here, as the default branch would treat them as symbols; the callers
    // branch on is_vector first.
    const STYCORNER_data_t* c = data->corner;
    const int curve = control(data);
    double tangent[3];
    switch (kind) {
        case STYCORNER_HANDLE_START:
        case STYCORNER_HANDLE_END: {
            const int end = kind - STYCORNER_HANDLE_START;
            if (curve == STYCORNER_SHAPE_TOP) {
                // The top curve's ends come from the open vertices, evaluated afresh with a flag
                // for whether the vertex still sits on its rest point. The tangent is required by
                // the call but not used.
                const STYCORNER_OPEN_VRTX_s& v = c->open_vertices[end];
                return STYCORNER__calculate_pos_tan_new(&v, c->vertices, at_rest(v), points[0], tangent) == 0 ? 1 : 0;
            }
            // The bottom curve has no position handles, so its start and end never get a place.
            if (curve == STYCORNER_SHAPE_BOTTOM) return 0;
            return STYCORNER_calculate_iso_pos_tan(&c->iso[curve - STYCORNER_SHAPE_ISO_U], end, points[0], tangent) == 0
                       ? 1
                       : 0;
        }
        case STYCORNER_HANDLE_CONTROL_POINT:
        case STYCORNER_HANDLE_CHORD: {
            double a[3], b[3];
            if (!STYCORNER_UI_curve_ends(data, a, b)) return 0;
            if (kind == STYCORNER_HANDLE_CHORD) {
                for (int i = 0; i < 3; ++i) points[0][i] = a[i], points[1][i] = b[i];
                return 2;
            }
            // The control point sits halfway along the chord, not on the curve: ends (0,0,0) and
            // (10,4,0) give (5,2,0).
            for (int i = 0; i < 3; ++i) points[0][i] = (a[i] + b[i]) / 2;
            return 1;
        }
        case STYCORNER_HANDLE_VERTEX_1:
        case STYCORNER_HANDLE_VERTEX_2: {
            // The corner vertex the open vertex rests on.
            const STYCORNER_OPEN_VRTX_s& v = c->open_vertices[kind - STYCORNER_HANDLE_VERTEX_1];
            for (int i = 0; i < 3; ++i) points[0][i] = v.rest_point[i];
            return 1;
        }
        default: {
            int continuity = 0;
            const QF_CURVE_struct_s* boundary = symbol_curve(c, kind, &continuity);
            // The symbol stands at the middle of the curve's parameter range, which need not be
            // the middle of its length. A missing curve or a failed evaluation leaves the symbol
            // without a place.
            double range[2] = {0, 1}, out[6] = {};
            if (boundary == nullptr || evcrvp(boundary, range) != 0 ||
                evcrve(boundary, (range[0] + range[1]) / 2, 0, out) != 0)
                return 0;
            for (int i = 0; i < 3; ++i) points[0][i] = out[i];
            return 1;
        }
    }
}

int colour_of(const STYCORNER_UI_data_t* data, int kind) {
    if (!is_symbol(kind)) return DISP_OBJ_ask_handle_color();
    int continuity = 0;
    symbol_curve(data->corner, kind, &continuity);
    // A continuity outside 0 to 2 falls back to the ordinary handle colour instead of reading past
    // the table.
    return continuity >= 0 && continuity <= 2 ? kContinuityColours[continuity] : DISP_OBJ_ask_handle_color();
}

// Makes the parent of the plain display handles on first use and keeps it in its own slot, so that
// deleting this one object takes its children along. If creation fails the slot stays null and the
// next call tries again.
tag_t group(STYCORNER_UI_data_t* data) {
    tag_t& g = data->handle_slots[STYCORNER_SLOT_GROUP].object;
    if (g == NULL_TAG) g = DISP_OBJ_create_object(STYCORNER_HANDLE_OWNER, CONTEXT_ask_root_part(), DISP_OBJ_KIND_ROOT, 0, nullptr);
    return g;
}

DISP_OBJ_object_attr_s attributes_of(STYCORNER_UI_data_t* data, int kind, const double points[2][3], int count) {
    DISP_OBJ_object_attr_s a{};
    // Only colour and geometry are flagged here; creation adds the parent and application data
    // bits, and an update adds the blank bit.
    a.mask = DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_GEOMETRY;
    a.color = colour_of(data, kind);
    a.geometry.kind = count == 2 ? DISP_OBJ_GEOM_LINE : DISP_OBJ_GEOM_POINT;
    a.geometry.point_count = count;
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < 3; ++i) a.geometry.points[p][i] = points[p][i];
    return a;
}

// The vector handle's record for the controlled curve; false without a place.
bool vector_record(STYCORNER_UI_data_t* data, int kind, DYNVEC_data_t* d) {
    // Builds the record from the corner's current shape values, so creation and update both show
    // the same state.
    const STYCORNER_data_t* c = data->corner;
    const int curve = control(data);
    const STYCORNER_SHAPE_s& shape = c->shapes[curve];
    // The setters below fill only some fields; the reset gives the others a defined value.
    DYNVEC_reset_data(d);
    double origin[3], csys[9];
    const double chord = STYCORNER_UI_chord(data);
    if (kind == STYCORNER_HANDLE_DEPTH_SKEW) {
        double radius = 0;
        if (STYCORNER_get_dynvec_depth_skew_pos_csys(c, curve, origin, csys, &radius) != 0) return false;
        // Depth is stored as a fraction of the chord and shown as a length: a chord of 40 and a
        // depth of 0.25 give 10.
        STYCORNER_UI_set_depth_skew_dynvec(d, csys, origin, chord * shape.depth, shape.skew);
        // Set after the call above because that setter does not take the arc radius.
        d->angle_arc_radius = radius;
    } else {
        const int end = kind - STYCORNER_HANDLE_TANGENT_1;
        const double magnitude = shape.tangent_magnitude[end];
        if (STYCORNER_get_dynvec_pos_csys(c, curve, end, magnitude, origin, csys) != 0) return false;
        // A magnitude of 1 is drawn as a third of the chord. The length drops the sign, which only
        // the coordinate system call sees: a chord of 30 and a magnitude of -1.5 give 15.
        const double length = chord / 3 * std::fabs(magnitude);
        // The arrow runs along the first axis of csys, its first three numbers.
        const double direction[3] = {csys[0] * length, csys[1] * length, csys[2] * length};
        STYCORNER_UI_set_tagmag_dynvec(d, csys, origin, direction);
    }
    d->view = DSS_VIEW_ask_work_view();
    return true;
}

void create_or_update(STYCORNER_UI_data_t* data, int kind) {
    STYCORNER_UI_handle_slot_s& s = slot(data, kind);
    // Vector kinds live in the slot's vector pointer and the others in its object tag, so the test
    // for an existing handle differs. Without it a second creation would overwrite the slot.
    if (is_vector(kind) ? s.vector != nullptr : s.object != NULL_TAG)
        STYCORNER_UI_update_handle_display(data, kind);
    else
        STYCORNER_UI_create_handle(data, kind);
}

// The controlled curve's vector handles for its shape mode.
void vector_handles(STYCORNER_UI_data_t* data) {
    const int mode = data->corner->shapes[control(data)].mode;
    // Mode 1 shows the two tangent handles and mode 0 the single depth and skew handle; another
    // mode creates neither.
    if (mode == 1) {
        for (const int kind : {STYCORNER_HANDLE_TANGENT_1, STYCORNER_HANDLE_TANGENT_2}) {
            create_or_update(data, kind);
            // Creation can fail and leave the slot empty, hence the check. The blanking matters
            // for a new handle, since an update already hides the origin part itself.
            if (Norvik::DYNVEC* v = slot(data, kind).vector) DYNVEC_blank_system(v, kOriginPartMask, true);
        }
    } else if (mode == 0) {
        create_or_update(data, STYCORNER_HANDLE_DEPTH_SKEW);
        if (Norvik::DYNVEC* v = slot(data, STYCORNER_HANDLE_DEPTH_SKEW).vector)
            DYNVEC_blank_system(v, kOriginPartMask, true);
    }
}

bool edit_locked(const STYCORNER_UI_data_t* data) { return STYCORNER_UI_edit_locked(data); }

}  // namespace

int STYCORNER_UI_slot_of(int kind) { return kind >= 0 && kind < STYCORNER_HANDLE_KIND_COUNT ? kKinds[kind].slot : -1; }

int STYCORNER_UI_kind_of(const STYCORNER_UI_data_t* data, tag_t object, DYNVEC_disp_obj_type_t* part) {
    if (part != nullptr) *part = DYNVEC_NONE;
    // Empty slots hold NULL_TAG, so without this a null object would match the first empty display
    // slot.
    if (object == NULL_TAG) return STYCORNER_HANDLE_NONE;
    for (int kind = 0; kind < STYCORNER_HANDLE_KIND_COUNT; ++kind) {
        const STYCORNER_UI_handle_slot_s& s = data->handle_slots[kKinds[kind].slot];
        if (is_vector(kind)) {
            if (s.vector == nullptr) continue;
            // A vector handle is drawn as several objects, so the system is asked which of its
            // parts this one is; plain handles compare a single tag.
            const DYNVEC_disp_obj_type_t p = DYNVEC_get_object_type(s.vector, object);
            if (p == DYNVEC_NONE) continue;
            if (part != nullptr) *part = p;
            return kind;
        }
        if (s.object == object) return kind;
    }
    return STYCORNER_HANDLE_NONE;
}

bool STYCORNER_UI_curve_ends(const STYCORNER_UI_data_t* data, double a[3], double b[3]) {
    const STYCORNER_data_t* c = data->corner;
    if (c == nullptr) return false;
    const double *p = nullptr, *q = nullptr;
    switch (control(data)) {
        // The top curve uses the open vertices' current points, so its chord follows them as they
        // move; the others use their stored end points.
        case STYCORNER_SHAPE_TOP: p = c->open_vertices[0].current_point, q = c->open_vertices[1].current_point; break;
        case STYCORNER_SHAPE_BOTTOM: p = c->bottom.end_points[0], q = c->bottom.end_points[1]; break;
        default: {
            const STYCORNER_ISOCURVE_s& iso = c->iso[control(data) - STYCORNER_SHAPE_ISO_U];
            p = iso.end_points[0], q = iso.end_points[1];
        }
    }
    for (int i = 0; i < 3; ++i) a[i] = p[i], b[i] = q[i];
    return true;
}

// Without a corner the result is 0, which also makes lengths scaled by the chord 0.
double STYCORNER_UI_chord(const STYCORNER_UI_data_t* data) {
    double a[3], b[3];
    return STYCORNER_UI_curve_ends(data, a, b) ? distance(a, b) : 0.0;
}

bool STYCORNER_UI_control_built(const STYCORNER_UI_data_t* data) {
    const STYCORNER_data_t* c = data->corner;
    const int curve = control(data);
    // An iso-curve that the option leaves out counts as not built even if its curve pointer is
    // set.
    if (curve >= STYCORNER_SHAPE_ISO_U && !iso_included(c, curve - STYCORNER_SHAPE_ISO_U)) return false;
    return curve_of_control(c, curve) != nullptr;
}

bool STYCORNER_UI_handle_point(const STYCORNER_UI_data_t* data, int kind, double point[3]) {
    if (kind < 0 || kind >= STYCORNER_HANDLE_KIND_COUNT) return false;
    const STYCORNER_UI_handle_slot_s& s = data->handle_slots[kKinds[kind].slot];
    if (is_vector(kind)) {
        if (s.vector == nullptr) return false;
        DYNVEC_get_translate_obj_position(s.vector, point);
        return true;
    }
    double points[2][3];
    if (display_points(data, kind, points) == 0) return false;
    // The chord has two points, and only its first end is reported.
    for (int i = 0; i < 3; ++i) point[i] = points[0][i];
    return true;
}

// Rounds by the rules of the work view. If the rounding record cannot be made or the rounding
// fails, the value comes back unchanged.
double STYCORNER_get_round_value(double value) {
    DMT_RND_data_s* rounding = nullptr;
    if (DMT_RND_create_data(&rounding) != 0 || rounding == nullptr) return value;
    brevel::ScopeExit free_rounding([rounding] { DMT_RND_free_data(rounding); });
    double rounded = value;
    return DMT_RND_round_value(rounding, DSS_VIEW_ask_work_view(), value, &rounded) == 0 ? rounded : value;
}

void STYCORNER_UI_set_tagmag_dynvec(DYNVEC_data_t* d, const double csys[9], const double origin[3],
                                    const double direction[3]) {
    d->object_mask = kTangentMask;
    for (int i = 0; i < 9; ++i) d->csys[i] = csys[i];
    for (int i = 0; i < 3; ++i) d->origin[i] = origin[i];
    // Only the length of the direction is kept, as text with six decimals: (3,4,0) becomes
    // "5.000000". The arrow's orientation comes from csys.
    std::snprintf(d->length_text, sizeof d->length_text, "%6.6lf",
                  std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]));
}

void STYCORNER_UI_set_depth_skew_dynvec(DYNVEC_data_t* d, const double csys[9], const double origin[3], double length,
                                        double skew) {
    d->object_mask = kDepthMask;
    for (int i = 0; i < 9; ++i) d->csys[i] = csys[i];
    for (int i = 0; i < 3; ++i) d->origin[i] = origin[i];
    std::snprintf(d->length_text, sizeof d->length_text, "%6.6lf", length);
    // Skew is a fraction of a half turn: 0.5 is shown as "90.000000", and the range of 0 to 180
    // degrees matches skews from 0 to 1.
    std::snprintf(d->angle_text, sizeof d->angle_text, "%6.6lf", skew * 180);
    d->angle_range[0] = 0.0;
    d->angle_range[1] = 180.0;
}

// Meant for an empty slot, because the result replaces what the slot holds; create_or_update
// chooses between this and the update. A handle without a place is not created and the slot stays
// empty.
void STYCORNER_UI_create_handle(STYCORNER_UI_data_t* data, int kind) {
    if (data->corner == nullptr || kind < 0 || kind >= STYCORNER_HANDLE_KIND_COUNT) return;
    STYCORNER_UI_handle_slot_s& s = slot(data, kind);
    if (is_vector(kind)) {
        DYNVEC_data_t d;
        if (vector_record(data, kind, &d)) s.vector = DYNVEC_create_system(&d, data);
        return;
    }
    double points[2][3];
    const int count = display_points(data, kind, points);
    if (count == 0) return;
    const tag_t parent = group(data);
    if (parent == NULL_TAG) return;
    // Room for two points, zeroed; only the first point is filled, even for the chord.
    auto* geometry = static_cast<double*>(SM_calloc(6, sizeof(double)));
    if (geometry == nullptr) return;
    // The record is the handle's once its display object exists.
    brevel::ScopeExit unused([&geometry] { SM_free(geometry); });
    for (int i = 0; i < 3; ++i) geometry[i] = points[0][i];
    DISP_OBJ_object_attr_s a = attributes_of(data, kind, points, count);
    // The parent ties the object to the group's deletion, and the application data points at the
    // geometry record, which must therefore outlive the object.
    a.mask |= DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_APPL_DATA;
    a.parent = parent;
    a.appl_data = geometry;
    s.object = DISP_OBJ_create_object(STYCORNER_HANDLE_OWNER, CONTEXT_ask_root_part(), kKinds[kind].display_kind,
                                      kKinds[kind].style, &a);
    if (s.object == NULL_TAG) return;
    // The guard above captured the pointer by reference, so nulling it here hands the record to
    // the slot and keeps the guard from freeing it.
    s.geometry = std::exchange(geometry, nullptr);
}

void STYCORNER_UI_update_handle_display(STYCORNER_UI_data_t* data, int kind) {
    if (data->corner == nullptr || kind < 0 || kind >= STYCORNER_HANDLE_KIND_COUNT) return;
    STYCORNER_UI_handle_slot_s& s = slot(data, kind);
    if (is_vector(kind)) {
        DYNVEC_data_t d;
        if (s.vector == nullptr || !vector_record(data, kind, &d)) return;
        // The update type selects which part of the record is applied, so the same record is sent
        // again for the place, the length text and, for depth and skew, the angle text.
        d.update_type = DYNVEC_UPDATE_ORIGIN_AND_CSYS;
        DYNVEC_update_system(s.vector, NULL_TAG, &d);
        d.update_type = DYNVEC_LENGTH_TEXT;
        DYNVEC_update_system(s.vector, NULL_TAG, &d);
        if (kind == STYCORNER_HANDLE_DEPTH_SKEW) {
            d.update_type = DYNVEC_ANGLE_TEXT;
            DYNVEC_update_system(s.vector, NULL_TAG, &d);
        }
        // Shows the handle again after a hide, then hides the origin part. In the other order the
        // first call could bring the origin back.
        DYNVEC_blank_system(s.vector, d.object_mask, false);
        DYNVEC_blank_system(s.vector, kOriginPartMask, true);
        return;
    }
    if (s.object == NULL_TAG) return;
    double points[2][3];
    const int count = display_points(data, kind, points);
    if (count == 0) return;
    DISP_OBJ_object_attr_s a = attributes_of(data, kind, points, count);
    // An update also unblanks, which is how a handle hidden by STYCORNER_UI_hide_all_handles
    // returns. Code that wants it hidden must blank it after updating.
    a.mask |= DISP_OBJ_ATTR_BLANK;
    a.blank = false;
    DISP_OBJ_set_object_attr(s.object, &a);
    // Keeps the record the object refers to in step with the new position.
    if (s.geometry != nullptr)
        for (int i = 0; i < 3; ++i) s.geometry[i] = points[0][i];
}

void STYCORNER_UI_display_handle(STYCORNER_UI_data_t* data, int kind, bool show) {
    if (kind < 0 || kind >= STYCORNER_HANDLE_KIND_COUNT) return;
    STYCORNER_UI_handle_slot_s& s = slot(data, kind);
    if (is_vector(kind)) {
        if (s.vector != nullptr) DYNVEC_blank_system(s.vector, 0, !show);
        return;
    }
    if (s.object == NULL_TAG) return;
    DISP_OBJ_object_attr_s a{};
    a.mask = DISP_OBJ_ATTR_BLANK;
    a.blank = !show;
    DISP_OBJ_set_object_attr(s.object, &a);
}

void STYCORNER_UI_delete_handle_data(STYCORNER_UI_data_t* data, int kind) {
    if (kind < 0 || kind >= STYCORNER_HANDLE_KIND_COUNT) return;
    STYCORNER_UI_handle_slot_s& s = slot(data, kind);
    // The slot is emptied before the system is deleted, so a lookup made meanwhile cannot reach a
    // dying pointer.
    if (Norvik::DYNVEC* v = std::exchange(s.vector, nullptr)) DYNVEC_delete_system(v);
    SM_free(std::exchange(s.geometry, nullptr));
}

void STYCORNER_UI_create_handle_with_option(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    // Handles are made only while the preview is active and a corner exists; existing ones are
    // left as they are otherwise.
    if (!data->preview_active || c == nullptr) return;
    const int curve = control(data);
    const bool locked = edit_locked(data);
    const bool point_top = STYCORNER_UI_top_is_point(c);
    const bool built = STYCORNER_UI_control_built(data);
    // The edit lock holds back the top and bottom curves' shape handles but not those of the
    // iso-curves. A top that is a point has no shape to control.
    const bool shaped = built && ((curve == STYCORNER_SHAPE_TOP && !locked && !point_top) ||
                                  (curve == STYCORNER_SHAPE_BOTTOM && !locked) || curve >= STYCORNER_SHAPE_ISO_U);
    if (shaped) vector_handles(data);
    // Unlike the shape handles, position handles are still made for a top that is a point, and are
    // then hidden below.
    const bool positioned = built && ((curve == STYCORNER_SHAPE_TOP && !locked) || curve >= STYCORNER_SHAPE_ISO_U);
    if (positioned) {
        create_or_update(data, STYCORNER_HANDLE_START);
        create_or_update(data, STYCORNER_HANDLE_END);
        if (curve == STYCORNER_SHAPE_TOP) {
            // Hiding comes after create_or_update because an update unblanks the handle. Trim
            // curve 0 governs the start and trim curve 1 the end.
            if (c->trim_curves[0].option == 2 || point_top) STYCORNER_UI_display_handle(data, STYCORNER_HANDLE_START, false);
            if (c->trim_curves[1].option == 2 || point_top) STYCORNER_UI_display_handle(data, STYCORNER_HANDLE_END, false);
        }
    }
    // The vertex markers depend only on the lock, not on whether the controlled curve is built.
    if (!locked) {
        create_or_update(data, STYCORNER_HANDLE_VERTEX_1);
        create_or_update(data, STYCORNER_HANDLE_VERTEX_2);
    }
    if (built && (curve >= STYCORNER_SHAPE_ISO_U || !locked)) {
        // The line first: the point is drawn over it and picked before it.
        create_or_update(data, STYCORNER_HANDLE_CHORD);
        create_or_update(data, STYCORNER_HANDLE_CONTROL_POINT);
    }
    // Outside edit mode the symbols are always permitted; in edit mode they need attachment method
    // 0 or the trim switched on. The user's setting must agree as well.
    const bool symbols_allowed = data->mode != STYCORNER_UI_EDIT || c->attachment_method == 0 || data->trim_switched_on;
    if (symbols_allowed && data->settings->show_symbols)
        for (const int kind : {STYCORNER_HANDLE_TRIM_1_SYMBOL, STYCORNER_HANDLE_TRIM_2_SYMBOL,
                               STYCORNER_HANDLE_BOTTOM_SYMBOL, STYCORNER_HANDLE_TOP_SYMBOL})
            create_or_update(data, kind);
}

void STYCORNER_UI_hide_all_handles(STYCORNER_UI_data_t* data) {
    // Only blanks the handles: their slots stay filled, so a later update can show them again.
    for (int kind = 0; kind < STYCORNER_HANDLE_KIND_COUNT; ++kind) STYCORNER_UI_display_handle(data, kind, false);
    if (data->value_field == nullptr) return;
    // Read before the selection is cleared below, since the kind decides whether the value field
    // stays. It stays for the control point and the two vertex markers.
    const int selected = STYCORNER_UI_kind_of(data, data->handle_slots[STYCORNER_SLOT_SELECTED].object, nullptr);
    if (selected != STYCORNER_HANDLE_CONTROL_POINT && selected != STYCORNER_HANDLE_VERTEX_1 &&
        selected != STYCORNER_HANDLE_VERTEX_2)
        STYCORNER_UI_show_value_field(data, false);
    // The slot is cleared first, then the highlight is removed from the tag taken out of it.
    if (const tag_t handle = std::exchange(data->handle_slots[STYCORNER_SLOT_SELECTED].object, NULL_TAG);
        handle != NULL_TAG) {
        SEL_selected_object_s record;
        SEL_initialize_selected_object(&record, handle, 0, 0);
        SEL_unhighlight_single(&record);
    }
    if (data->dialog != nullptr) MT_steps_clear_selected_array(data->dialog, STYCORNER_STEP_PREVIEW);
}

// Every handle goes, whatever host error stops one part: the held handle's
// highlight, the vector handles, the display group with its children, the
// geometry records.
void STYCORNER_UI_delete_all_handles(STYCORNER_UI_data_t* data) {
    // The tags are taken out of the slots before any host call, so the steps work on their own
    // copies and the slots no longer name objects about to go.
    const tag_t held[2] = {std::exchange(data->handle_slots[STYCORNER_SLOT_DRAGGED].object, NULL_TAG),
                           std::exchange(data->handle_slots[STYCORNER_SLOT_SELECTED].object, NULL_TAG)};
    const tag_t g = std::exchange(data->handle_slots[STYCORNER_SLOT_GROUP].object, NULL_TAG);
    // The order matters: highlights come off while the objects still exist, and the geometry
    // records go after the display objects that refer to them.
    brevel::end_all(
        [&held] {
            for (int k = 0; k < 2; ++k) {
                const tag_t handle = held[k];
                // The dragged and the selected handle are often the same object, which is then
                // unhighlighted once.
                if (handle == NULL_TAG || (k == 1 && handle == held[0])) continue;
                SEL_selected_object_s record;
                SEL_initialize_selected_object(&record, handle, 0, 0);
                SEL_unhighlight_single(&record);
            }
        },
        [data] {
            for (int kind = STYCORNER_HANDLE_TANGENT_1; kind <= STYCORNER_HANDLE_DEPTH_SKEW; ++kind)
                if (Norvik::DYNVEC* v = std::exchange(slot(data, kind).vector, nullptr)) DYNVEC_delete_system(v);
        },
        [g] {
            if (g != NULL_TAG) DISP_OBJ_delete_objects(g, true, true);
        },
        [data] {
            // Covers every slot, including the bookkeeping ones, and leaves each in its empty
            // state so that handles can be created afresh.
            for (STYCORNER_UI_handle_slot_s& s : data->handle_slots) {
                SM_free(s.geometry);
                s = STYCORNER_UI_handle_slot_s{};
            }
        });
}

bool STYCORNER_is_handle_draggable(const STYCORNER_UI_data_t* data, tag_t object) {
    const int kind = STYCORNER_UI_kind_of(data, object, nullptr);
    const STYCORNER_data_t* c = data->corner;
    switch (kind) {
        case STYCORNER_HANDLE_START: return true;
        case STYCORNER_HANDLE_END:
            // The end is fixed only when the V iso-curve is controlled and included, has a second
            // defining curve, and the top is a point.
            return !(control(data) == STYCORNER_SHAPE_ISO_V && iso_included(c, 1) &&
                     c->iso[1].defining_curves[1] != NULL_TAG && STYCORNER_UI_top_is_point(c));
        case STYCORNER_HANDLE_CONTROL_POINT:
            // The control point can be dragged only on the top curve, and only while neither trim
            // curve has option 2.
            return control(data) == STYCORNER_SHAPE_TOP && c->trim_curves[0].option != 2 &&
                   c->trim_curves[1].option != 2;
        // Vector handles also answer false here, as do the chord, the vertex markers and the
        // symbols.
        default: return false;
    }
}

void STYCORNER_show_handle_tip_message(STYCORNER_UI_data_t* data, tag_t object) {
    DYNVEC_disp_obj_type_t part = DYNVEC_NONE;
    const int kind = STYCORNER_UI_kind_of(data, object, &part);
    const char* tip = nullptr;
    if (is_symbol(kind)) {
        tip = "Continuity handles";
    } else if (kind == STYCORNER_HANDLE_TANGENT_1 || kind == STYCORNER_HANDLE_TANGENT_2) {
        tip = "Tangent Magnitude handles";
    } else if (kind == STYCORNER_HANDLE_DEPTH_SKEW) {
        // Depth and skew share one handle kind, so the part under the cursor decides the tip: the
        // rotation handle and the arc mean skew, the rest depth.
        tip = part == DYNVEC_ROTATE_HANDLE || part == DYNVEC_ANGLE_ARC ? "Skew control handle" : "Depth control handle";
    } else if (kind == STYCORNER_HANDLE_START || kind == STYCORNER_HANDLE_END) {
        tip = "Start/End Position handles";
    } else if (kind == STYCORNER_HANDLE_CONTROL_POINT) {
        tip = STYCORNER_UI_top_is_point(data->corner) ? "Vertex Point handle" : "Curve control handle";
    } else if (kind == STYCORNER_HANDLE_VERTEX_1 || kind == STYCORNER_HANDLE_VERTEX_2) {
        // Named by the two blends whose edges meet there.
        const STYCORNER_VERTEX_s& v = data->corner->vertices[kind - STYCORNER_HANDLE_VERTEX_1];
        // The sum alone identifies a pair of different indices from 0 to 2: 0 and 1 give 1, 0 and
        // 2 give 2, 1 and 2 give 3. The tip counts blends from 1.
        const int sum = v.blend_indices[0] + v.blend_indices[1];
        tip = sum == 1 ? "Vertex 1-2 handle" : sum == 2 ? "Vertex 1-3 handle" : "Vertex 2-3 handle";
    }
    // An object that is not a handle, or is the chord, leaves the status area as it was.
    if (tip != nullptr) mtStatusArea(tip);
}

// The open vertex moves along its defining curve (the host's curve between
// its ends) to the point's foot, but never past its rest point.
int STYCORNER_update_open_vertex(STYCORNER_OPEN_VRTX_s* vertex, bool round, double point[3]) {
    double start[3], finish[3];
    // Only the curve's end points are used, so the motion is along the straight line between them.
    // On a failure here or a line too short to divide by, -1 is returned with vertex and point
    // untouched.
    if (vertex == nullptr || em20(vertex->curve, start, finish) != 0) return -1;
    const double length = distance(start, finish);
    if (length <= 1e-10) return -1;
    const auto parameter_of = [&](const double p[3]) {
        double along = 0;
        for (int i = 0; i < 3; ++i) along += (p[i] - start[i]) * (finish[i] - start[i]);
        // Projects the point onto the line as a fraction of its length: from (0,0,0) to (10,0,0),
        // the point (3,4,0) gives 30 / 100 = 0.3.
        return along / (length * length);
    };
    const double rest = parameter_of(vertex->rest_point);
    // A point projected beyond either end is held at that end.
    double t = std::fmin(std::fmax(parameter_of(point), 0.0), 1.0);
    const double beyond = rest - t;
    // Direction 1 allows only parameters from the rest point upwards, and -1 only those below it.
    // With rest 0.4 and direction 1, t = 0.25 gives beyond = 0.15 and goes back to 0.4.
    if ((vertex->direction == -1 && beyond < 0) || (vertex->direction == 1 && beyond > 0)) t = rest;
    // Snaps to whole hundredths of the line: 0.377 becomes 0.38.
    if (round) t = std::round(t * 100) / 100;
    vertex->parameter = t;
    for (int i = 0; i < 3; ++i) {
        vertex->current_point[i] = start[i] + t * (finish[i] - start[i]);
        // The caller's point is replaced by the place actually reached, so it can go on with the
        // constrained position.
        point[i] = vertex->current_point[i];
    }
    return 0;
}
