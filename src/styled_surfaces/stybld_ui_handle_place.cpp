// Styled blend handle placement: what each kind of handle node is made of
// (chord segment, end points, vector handles), where it stands on the blend
// surface or the center curve, how long its vectors are drawn for the
// values they show, and the iso curves of the blend at the nodes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxeval/evcrv.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity_display.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/curve_record.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/anim_obj.h"
#include "hxassemblyref/occ.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stybld_ui_interact.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

constexpr int kHandleOwner = 34;
// The mask covers the attributes that STYBLD_create_handle_object fills in: size, colour, flag and
// geometry. Blank is in the mask too and stays zero there, so an object starts shown and is hidden
// later if its kind asks for it.
constexpr int kHandleAttributes = 263728;  // size, colour, blank, flag and geometry
// Coordinate system codes for the CONTEXT and ANIM_OBJ calls. Geometry is computed in work part
// coordinates and converted to the displayed part just before it is drawn.
constexpr int kWorkPart = 4, kDisplayedPart = 3;
// The two transition values that give a static list a middle node. With any other value build_list
// adds just an end and a start.
constexpr int kNonInflecting = 2, kSShaped = 3;

// Display-object shapes: (type, subtype), the attribute flag, the style code.
struct Shape {
    // The shape number is a lookup key, not an index. The style value is handed over as the size
    // attribute, and geometry decides between one point and a two-point line.
    int shape, type, subtype, flag, style, geometry;
};
constexpr Shape kShapes[] = {
    {1, 2, 4, 1, 0, DISP_OBJ_GEOM_POINT},
    {2, 4, 0, 0, 0, DISP_OBJ_GEOM_LINE},
    {3, 2, 4, 0, 2, DISP_OBJ_GEOM_POINT},
    {10, 3, 0, 0, 102, DISP_OBJ_GEOM_LINE},
};

// What a node of each kind is made of: display-object shapes, vector
// creation masks, and the parts hidden at creation (objects by index,
// vector parts by mask).
struct KindParts {
    int kind;
    // At most STYBLD_HANDLE_PARTS entries fit. Order matters: where a kind has a chord segment it
    // must come first, because chord_of measures object 0 and place_station_handle treats objects
    // 1 and 2 as the end points.
    int num_objects;
    int shapes[STYBLD_HANDLE_PARTS];
    int num_vectors;
    // Creation masks, one for each vector, passed on as the object_mask of the new vector system.
    int masks[STYBLD_HANDLE_PARTS];
    // Blanks objects 1 and 2 after creation, so a kind that sets this must create three objects.
    bool hide_points;
    // A zero entry hides nothing on that vector. Entries left out of a table row are zero.
    int hidden_vector_parts[STYBLD_HANDLE_PARTS];
};
constexpr KindParts kKinds[] = {
    {STYBLD_HANDLE_CONTINUITY, 2, {2, 1, 0}, 0, {}, false, {}},
    {STYBLD_HANDLE_TANGENT_CURVE, 0, {}, 1, {86}, false, {}},
    {STYBLD_HANDLE_SLOPE, 3, {2, 3, 3}, 1, {74}, true, {}},
    {STYBLD_HANDLE_DEPTH, 3, {2, 3, 3}, 1, {22}, true, {}},
    {STYBLD_HANDLE_SKEW, 3, {2, 3, 3}, 1, {106}, true, {}},
    {STYBLD_HANDLE_MAGNITUDE, 3, {2, 3, 3}, 3, {22, 22, 22}, true, {2, 2, 4 | 16}},
    {STYBLD_HANDLE_TRIM_BLEND, 0, {}, 3, {2, 2, 2}, false, {}},
};

// Returns null for a kind without a row; STYBLD_init_handle_set then leaves the node with its kind
// set and no parts.
const KindParts* parts_of(int kind) {
    for (const KindParts& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// ---- vectors ---------------------------------------------------------------

void sub(const double a[3], const double b[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
double norm(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
// Normalises in place. A vector shorter than 1e-10 is left as it was and reported as false, so
// callers can give up on degenerate geometry instead of dividing by almost nothing.
bool unit(double a[3]) {
    const double n = norm(a);
    if (n < 1e-10) return false;
    for (int i = 0; i < 3; ++i) a[i] /= n;
    return true;
}
void cross(const double a[3], const double b[3], double out[3]) {
    // The result is built in a local array first, so out may be the same array as a or b.
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::copy(r, r + 3, out);
}
// The axes are stored one after another: x in elements 0 to 2, y in 3 to 5, z in 6 to 8.
void rows(const double x[3], const double y[3], const double z[3], double csys[9]) {
    std::copy(x, x + 3, csys), std::copy(y, y + 3, csys + 3), std::copy(z, z + 3, csys + 6);
}
void negated(const double a[3], double out[3]) {
    // Works element by element, so a and out may be the same array; place_magnitude_at relies on
    // this.
    for (int i = 0; i < 3; ++i) out[i] = -a[i];
}

// The station frames: 0 Depth (d, c, -n), 1 Skew (c, d, n), 2 Slope (n, -c, -d).
void station_frame(const STYBLD_station_s& s, int frame, double csys[9]) {
    // The signs keep each frame right-handed. STYBLD_UI__station makes c, d, n with c x d = n,
    // hence d x c = -n for frame 0 and n x -c = -d for frame 2. Changing one sign alone would
    // mirror the handle.
    double a[3], b[3];
    switch (frame) {
    case 0: negated(s.n, a), rows(s.d, s.c, a, csys); break;
    case 1: rows(s.c, s.d, s.n, csys); break;
    default: negated(s.c, a), negated(s.d, b), rows(s.n, a, b, csys); break;
    }
}

// Converts in place from work part to displayed part, and does nothing when not working in
// context. Either pointer may be null to skip that half. The input is copied first because source
// and target are the same array.
void to_displayed(double point[3], double csys[9]) {
    if (!CONTEXT_ask_in_context()) return;
    if (point != nullptr) {
        const double in[3] = {point[0], point[1], point[2]};
        CONTEXT_adjust_point(kWorkPart, in, kDisplayedPart, point);
    }
    if (csys != nullptr) {
        double in[9];
        std::copy(csys, csys + 9, in);
        CONTEXT_adjust_matrix(kWorkPart, in, kDisplayedPart, csys);
    }
}

void update_vector(Norvik::DYNVEC* vector, DYNVEC_data_t& d) {
    if (vector != nullptr) DYNVEC_update_system(vector, NULL_TAG, &d);
}

void place_vector(Norvik::DYNVEC* vector, const double origin[3], const double csys[9]) {
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    d.update_type = DYNVEC_UPDATE_ORIGIN_AND_CSYS;
    std::copy(origin, origin + 3, d.origin);
    std::copy(origin, origin + 3, d.point);
    std::copy(csys, csys + 9, d.csys);
    to_displayed(d.origin, d.csys);
    // The point is taken again from the converted origin. The copy made before the conversion is
    // still in work part coordinates and would differ from the origin in context.
    std::copy(d.origin, d.origin + 3, d.point);
    update_vector(vector, d);
}

void vector_length(Norvik::DYNVEC* vector, double length) {
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    d.update_type = DYNVEC_LENGTH_TEXT;
    // The length travels as text with six decimals, so 12.5 is sent as "12.500000".
    std::snprintf(d.length_text, sizeof d.length_text, "%6.6lf", length);
    update_vector(vector, d);
}

void vector_angle(Norvik::DYNVEC* vector, double angle) {
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    d.update_type = DYNVEC_ANGLE_TEXT;
    std::snprintf(d.angle_text, sizeof d.angle_text, "%6.6lf", angle);
    update_vector(vector, d);
}

void vector_size(Norvik::DYNVEC* vector, double size) {
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    d.update_type = DYNVEC_RADIUS_VALUE;
    // The size of a handle is its angle arc radius. The skew sizing functions read the same value
    // back from neighbouring vectors to average it.
    d.angle_arc_radius = size;
    update_vector(vector, d);
}

// ---- display objects ---------------------------------------------------------

DISP_OBJ_geometry_s geometry_of(int kind, const double* a, const double* b) {
    DISP_OBJ_geometry_s g{};
    // Any kind other than a point is treated as a line.
    g.kind = kind == DISP_OBJ_GEOM_POINT ? DISP_OBJ_GEOM_POINT : DISP_OBJ_GEOM_LINE;
    g.point_count = g.kind == DISP_OBJ_GEOM_POINT ? 1 : 2;
    std::copy(a, a + 3, g.points[0]);
    // The second point is read for lines alone, which is why set_point may pass null for b.
    if (g.point_count == 2) std::copy(b, b + 3, g.points[1]);
    return g;
}

void set_segment(tag_t object, const double a[3], const double b[3]) {
    if (object == NULL_TAG) return;
    // The points are converted as local copies; the caller's station stays in work part
    // coordinates and can go on to place the vectors.
    double pa[3] = {a[0], a[1], a[2]}, pb[3] = {b[0], b[1], b[2]};
    to_displayed(pa, nullptr), to_displayed(pb, nullptr);
    const DISP_OBJ_geometry_s g = geometry_of(DISP_OBJ_GEOM_LINE, pa, pb);
    DISP_OBJ_update_object_geometry(object, &g);
}

void set_point(tag_t object, const double a[3]) {
    if (object == NULL_TAG) return;
    double pa[3] = {a[0], a[1], a[2]};
    to_displayed(pa, nullptr);
    const DISP_OBJ_geometry_s g = geometry_of(DISP_OBJ_GEOM_POINT, pa, nullptr);
    DISP_OBJ_update_object_geometry(object, &g);
}

// The chord length a node's segment draws (0 without one).
double chord_of(const STYBLD_handle_set_s* node) {
    // The length is read back from the drawn segment, not stored in the node. A node must
    // therefore be placed before a value that scales with the chord is shown, or the value is
    // scaled by the previous chord. A missing segment, a failed query or fewer than two points
    // gives 0.
    if (node->num_objects < 1 || node->objects[0] == 0) return 0.0;
    DISP_OBJ_object_attr_s a{};
    if (DISP_OBJ_ask_object_attr(node->objects[0], &a) != 0 || a.geometry.point_count < 2) return 0.0;
    double d[3];
    sub(a.geometry.points[1], a.geometry.points[0], d);
    return norm(d);
}

// ---- geometry of the blend ------------------------------------------------------

const BSURF_DATA* blend_surface(const STYBLD_data_s* data) {
    const SURF* s = data->temp_surfaces[0];
    return s != nullptr ? s->bsurf : nullptr;
}

double to_unit(double value, const double range[2]) {
    // Maps a parameter to its fraction of the range: 3 in the range 2 to 6 gives 0.25. An empty
    // range gives 0 rather than a division by zero. The result is not clamped, so a value outside
    // the range falls outside 0 to 1.
    const double span = range[1] - range[0];
    return span != 0.0 ? (value - range[0]) / span : 0.0;
}

// The station of a static node: v of its position along the blend.
double station_v(const STYBLD_data_s* data, const BSURF_DATA* surface, const STYBLD_handle_set_s* node,
                 int position) {
    double range[2];
    STYBLD_UI__surface_range(surface, 1, range);
    // A Slope node belongs to the middle whatever position is asked for, so it skips both end
    // cases and uses the stored percentage.
    if (node->kind != STYBLD_HANDLE_SLOPE && position == STYBLD_POSITION_START) return range[0];
    if (node->kind != STYBLD_HANDLE_SLOPE && position == STYBLD_POSITION_END) return range[1];
    const int c = data->parms->control_type;
    // The position is a percentage of the v range, kept separately for each control type. With a
    // range of 0 to 4 and a position of 25, the station is at v = 1.
    return range[0] + (range[1] - range[0]) * data->parms->position[c] / 100.0;
}

void place_station_handle(STYBLD_handle_set_s* node, const STYBLD_station_s& s, int frame) {
    // Expects the parts in kKinds order: segment, point at p1, point at p2. Objects or vectors
    // that were never created are zero in the node and are skipped by the setters.
    set_segment(node->objects[0], s.p1, s.p2);
    set_point(node->objects[1], s.p1);
    set_point(node->objects[2], s.p2);
    double csys[9];
    station_frame(s, frame, csys);
    place_vector(node->vectors[0], s.mid, csys);
}

// The u-derivative of the blend surface at (u unit, v).
bool u_derivative(BSURF_DATA* surface, double unit_u, double v, double out[3]) {
    double range[2];
    STYBLD_UI__surface_range(surface, 1, range);
    double r[EV_RESULT_SIZE] = {};
    // The evaluator is given both parameters as fractions, so v is scaled from the surface range
    // first while u already arrives as 0 or 1.
    if (ev4300(surface, EV_REQUEST_DU, unit_u, to_unit(v, range), r) != 0) return false;
    // The derivative follows the three position coordinates in the result. It is returned as a
    // unit vector; a vanishing derivative counts as failure.
    std::copy(r + 3, r + 6, out);
    return unit(out);
}

// The static value of a node's position for entry i.
double static_value(const STYBLD_parms_s* p, int i, int position) {
    // Entry i is 2 for Depth, 3 for Skew, 4 and 5 for the two magnitudes, and the control type
    // itself for the tangent curves. A position that is neither start nor end reads the peak
    // value.
    if (position == STYBLD_POSITION_START) return p->start[i];
    if (position == STYBLD_POSITION_END) return p->end[i];
    return p->peak[i];
}

bool station_at(STYBLD_data_s* data, STYBLD_handle_set_s* node, double v, STYBLD_station_s* s) {
    const BSURF_DATA* surface = blend_surface(data);
    // Nothing in the node changes unless the station can be computed. On success the parameter and
    // the section curve are updated together, so the drawn iso curve stays at the v the node
    // records.
    if (surface == nullptr || !STYBLD_UI__station(surface, v, s)) return false;
    node->parameter = v;
    STYBLD_make_section_curve(node, data->temp_surfaces[0]->bsurf, v);
    return true;
}

void place_magnitude_at(STYBLD_data_s* data, STYBLD_handle_set_s* node, double v) {
    STYBLD_station_s s;
    if (!station_at(data, node, v, &s)) return;
    // This places the chord objects, and also puts vector 0 at the chord midpoint. That vector
    // moves to p1 in the next step; if the derivative there fails, it stays at the midpoint.
    place_station_handle(node, s, 0);
    BSURF_DATA* surface = data->temp_surfaces[0]->bsurf;
    double du[3], csys[9];
    if (u_derivative(surface, 0.0, v, du)) {
        STYBLD_UI__orientation(du, true, csys);
        place_vector(node->vectors[0], s.p1, csys);
    }
    if (u_derivative(surface, 1.0, v, du)) {
        // The u derivative at the far edge points out of the blend, so it is reversed; both end
        // vectors then point from their edge into the surface.
        negated(du, du);
        STYBLD_UI__orientation(du, true, csys);
        place_vector(node->vectors[1], s.p2, csys);
    }
    // The third vector stays at the chord midpoint in the Depth frame, whether or not the end
    // derivatives could be found.
    station_frame(s, 0, csys);
    place_vector(node->vectors[2], s.mid, csys);
}

}  // namespace

// ---------------------------------------------------------------------------

bool STYBLD_UI__station(const BSURF_DATA* surface, double v, STYBLD_station_s* s) {
    // The nine numbers are the two chord ends followed by a point pm on the section between them.
    // For p1 = (0,0,0), p2 = (4,0,0), pm = (2,1,0) the chord is 4, the midpoint (2,0,0), c =
    // (1,0,0), n = (0,0,1) and d = (0,1,0).
    double points[9] = {};
    STYBLD_get_blend_chord_points(const_cast<BSURF_DATA*>(surface), v, points);
    std::copy(points, points + 3, s->p1);
    std::copy(points + 3, points + 6, s->p2);
    std::copy(points + 6, points + 9, s->pm);
    for (int i = 0; i < 3; ++i) s->mid[i] = (s->p1[i] + s->p2[i]) / 2.0;
    sub(s->p2, s->p1, s->c);
    // The chord length must be taken here, before c is normalised below.
    s->chord = norm(s->c);
    double w[3];
    sub(s->pm, s->mid, w);
    // No frame exists when the chord has no length or pm lies at its midpoint, as in a straight
    // section. The points have been filled in by then, but the directions are not usable, so
    // callers must check the result.
    if (!unit(s->c) || !unit(w)) return false;
    cross(s->c, w, s->n);
    if (!unit(s->n)) return false;
    // d is the bulge direction with its part along the chord removed, so it is square to c even
    // when pm is not above the midpoint.
    cross(s->n, s->c, s->d);
    return unit(s->d);
}

void STYBLD_UI__orientation(const double t[3], bool b, double csys[9]) {
    // Picks the largest component of t as the divisor, so the division below is well conditioned;
    // it can be zero only if t is the zero vector.
    int k = std::fabs(t[1]) >= std::fabs(t[0]) ? 1 : 0;
    if (std::fabs(t[2]) > std::fabs(t[k])) k = 2;
    double p1[3] = {};
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    // Solves p1 . t = 0 with p1[k1] = 1 and p1[k2] = 0. For t = (0,0,1), k is 2 and p1 comes out
    // as (1,0,0), which makes p2 = (0,-1,0).
    p1[k] = t[k] != 0.0 ? -t[k1] / t[k] : 0.0;
    p1[k1] = 1.0;
    p1[k2] = 0.0;
    unit(p1);
    double p2[3];
    cross(p1, t, p2);
    // The flag chooses where t goes: the third axis when false, as on the center curve, or the
    // first axis when true, as for the magnitude vectors. p2 is reversed in the second case to
    // keep the frame right-handed. t must be a unit vector for p2 to be one.
    if (!b) {
        rows(p2, p1, t, csys);
    } else {
        double m[3];
        negated(p2, m);
        rows(t, p1, m, csys);
    }
}

std::uint32_t STYBLD_create_handle_object(int shape) {
    const Shape* row = nullptr;
    for (const Shape& s : kShapes)
        if (s.shape == shape) row = &s;
    // An unknown shape gives 0, the same value STYBLD_init_handle_set tests for a failed creation.
    if (row == nullptr) return 0;
    DISP_OBJ_object_attr_s a{};
    a.mask = kHandleAttributes;
    a.color = DISP_OBJ_ask_handle_color();
    a.flag = row->flag;
    a.size = row->style;
    // A start geometry from the origin to (1,0,0), or the origin alone for a point. It stands
    // until the node is placed.
    const double zero[3] = {}, one[3] = {1.0, 0.0, 0.0};
    a.geometry = geometry_of(row->geometry, zero, one);
    return DISP_OBJ_create_object(kHandleOwner, CONTEXT_ask_root_part(), row->type, row->subtype, &a);
}

Norvik::DYNVEC* STYBLD_create_handle_vector(int mask) {
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    d.object_mask = mask;
    Norvik::DYNVEC* vector = DYNVEC_create_system(&d, nullptr);
    if (vector == nullptr) return nullptr;
    // The vector is the caller's once returned; until then a host error
    // deletes it.
    brevel::ScopeExit unkept([vector] { DYNVEC_delete_system(vector); });
    DYNVEC_set_client_data(vector, vector);
    unkept.release();
    return vector;
}

void STYBLD_init_handle_set(STYBLD_data_s*, STYBLD_handle_set_s* node, int kind) {
    node->kind = kind;
    const KindParts* parts = parts_of(kind);
    if (parts == nullptr) return;
    for (int i = 0; i < parts->num_objects; ++i) {
        node->objects[i] = STYBLD_create_handle_object(parts->shapes[i]);
        // The count grows with each part rather than at the end, so if creation stops halfway
        // STYBLD_delete_handle_set still finds the parts made so far. It skips the empty slot that
        // a failure leaves.
        node->num_objects = i + 1;
        if (node->objects[i] == 0) return;
    }
    for (int i = 0; i < parts->num_vectors; ++i) {
        node->vectors[i] = STYBLD_create_handle_vector(parts->masks[i]);
        node->num_vectors = i + 1;
        if (node->vectors[i] == nullptr) return;
    }
    // Reached once every part exists, so objects 1 and 2 are valid here.
    if (parts->hide_points) {
        DISP_OBJ_object_attr_s a{};
        a.mask = DISP_OBJ_ATTR_BLANK;
        a.blank = true;
        for (int i = 1; i < 3; ++i) DISP_OBJ_set_object_attr(node->objects[i], &a);
    }
    for (int i = 0; i < parts->num_vectors; ++i)
        if (parts->hidden_vector_parts[i] != 0) DYNVEC_blank_system(node->vectors[i], parts->hidden_vector_parts[i], true);
}

// ---- lists of the static transitions ---------------------------------------------

namespace {

// A static list starts empty: a list left current that no control keeps goes.
void start_list(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    // A list that one of the controls still holds must survive, since that control can make it
    // current again; it is merely let go here. Freeing it would leave a dangling pointer in
    // control_lists.
    if (in->head != nullptr && std::find(std::begin(in->control_lists), std::end(in->control_lists), in->head) ==
                                   std::end(in->control_lists))
        STYBLD_free_handle_list(in->head);
    in->head = in->tail = nullptr;
    in->num_sets = 0;
}

using NodeAdder = void (*)(STYBLD_data_s*, int);

// End, middle (peak or slope) and start, each added at the head.
void build_list(STYBLD_data_s* data, NodeAdder add) {
    start_list(data);
    // Since each node goes in at the head, adding end, middle, start leaves the list in blend
    // order with the start at the head and the end at the tail.
    const int t = data->parms->transitions[data->parms->control_type];
    add(data, STYBLD_POSITION_END);
    if (t == kNonInflecting || t == kSShaped) add(data, STYBLD_POSITION_MIDDLE);
    add(data, STYBLD_POSITION_START);
}

void add_station_node(STYBLD_data_s* data, int kind, int position,
                      void (*place)(STYBLD_data_s*, STYBLD_handle_set_s*, int, int)) {
    const int c = data->parms->control_type;
    // The middle of an S-shaped transition is edited as a slope, so it gets a Slope node in place
    // of the list's own kind.
    if (position == STYBLD_POSITION_MIDDLE && data->parms->transitions[c] == kSShaped) {
        STYBLD_handle_set_s* node = STYBLD_add_handle_set(data, STYBLD_HANDLE_SLOPE);
        if (node == nullptr) return;
        // Place first, then show the value and set the size: the size is a fraction of the chord
        // that placing has just drawn.
        STYBLD_place_slope_handle(data, node, 1);
        STYBLD_place_slope_handle(data, node, 0);
        STYBLD_size_slope_handle(node);
        return;
    }
    STYBLD_handle_set_s* node = STYBLD_add_handle_set(data, kind);
    if (node == nullptr) return;
    // The first call sets the geometry, the second the value. Depth and magnitude lengths are
    // scaled by the chord drawn in the first call, so the order must stay.
    place(data, node, position, 1);
    place(data, node, position, 0);
}

void add_tangent_handle(STYBLD_data_s* data, int position) {
    STYBLD_handle_set_s* node = STYBLD_add_handle_set(data, STYBLD_HANDLE_TANGENT_CURVE);
    if (node == nullptr) return;
    // With method 2 some vector parts are hidden and no value is shown; the handle is still placed
    // on the curve.
    if (data->parms->method == 2)
        DYNVEC_blank_system(node->vectors[0], 4 | 16 | 64, true);
    else
        STYBLD_show_tangent_value(data, node, position);
    STYBLD_place_tangent_handle(data, node, position);
}

}  // namespace

void STYBLD_create_tangent_handles(STYBLD_data_s* data) {
    if (data->center_curve == nullptr) return;
    build_list(data, add_tangent_handle);
}

void STYBLD_create_depth_handles(STYBLD_data_s* data) {
    if (blend_surface(data) == nullptr) return;
    build_list(data, [](STYBLD_data_s* d, int position) {
        add_station_node(d, STYBLD_HANDLE_DEPTH, position, STYBLD_place_depth_handle);
    });
}

void STYBLD_create_skew_handles(STYBLD_data_s* data) {
    if (blend_surface(data) == nullptr) return;
    build_list(data, [](STYBLD_data_s* d, int position) {
        add_station_node(d, STYBLD_HANDLE_SKEW, position, STYBLD_place_skew_handle);
    });
    // Sizing waits for the finished list because the size is averaged over its nodes.
    STYBLD_size_skew_handles(data);
}

void STYBLD_create_magnitude_handles(STYBLD_data_s* data) {
    if (blend_surface(data) == nullptr) return;
    build_list(data, [](STYBLD_data_s* d, int position) {
        add_station_node(d, STYBLD_HANDLE_MAGNITUDE, position, STYBLD_place_magnitude_handle);
    });
}

// ---- placement -------------------------------------------------------------------

void STYBLD_place_depth_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position, int place) {
    const BSURF_DATA* surface = blend_surface(data);
    if (surface == nullptr || node == nullptr) return;
    // A nonzero place moves the geometry and leaves the value alone; zero does the opposite. The
    // other station handles split their work in the same way.
    if (place != 0) {
        STYBLD_station_s s;
        if (station_at(data, node, station_v(data, surface, node, position), &s)) place_station_handle(node, s, 0);
        return;
    }
    STYBLD_show_depth_value(node, static_value(data->parms, 2, position));
}

void STYBLD_place_skew_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position, int place) {
    const BSURF_DATA* surface = blend_surface(data);
    if (surface == nullptr || node == nullptr) return;
    if (place != 0) {
        STYBLD_station_s s;
        if (station_at(data, node, station_v(data, surface, node, position), &s)) place_station_handle(node, s, 1);
        return;
    }
    STYBLD_show_angle_value(node, static_value(data->parms, 3, position));
}

void STYBLD_place_slope_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node, int place) {
    const BSURF_DATA* surface = blend_surface(data);
    if (surface == nullptr || node == nullptr) return;
    if (place != 0) {
        STYBLD_station_s s;
        if (station_at(data, node, station_v(data, surface, node, STYBLD_POSITION_MIDDLE), &s))
            place_station_handle(node, s, 2);
        return;
    }
    // The slope value belongs to the control type, not to a position, so there is one for each
    // transition.
    STYBLD_show_angle_value(node, data->parms->slope[data->parms->control_type]);
}

void STYBLD_place_magnitude_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position, int place) {
    const BSURF_DATA* surface = blend_surface(data);
    if (surface == nullptr || node == nullptr) return;
    if (place != 0) {
        place_magnitude_at(data, node, station_v(data, surface, node, position));
        return;
    }
    const STYBLD_parms_s* p = data->parms;
    STYBLD_show_magnitude_values(node, static_value(p, 4, position), static_value(p, 5, position));
}

namespace {

// A closed center curve has no room beyond its ends.
bool is_closed(const QF_CURVE_struct_s* curve) {
    // Two points or fewer cannot close a curve. Otherwise the curve is closed when its first and
    // last points are less than 1e-10 apart.
    if (curve->n_points < 3) return false;
    double d[3];
    sub(curve->points[curve->n_points - 1], curve->points[0], d);
    return norm(d) < 1e-10;
}

void place_on_curve(STYBLD_handle_set_s* node, const QF_CURVE_struct_s* curve, double s, double offset) {
    double out[6] = {};
    if (evcrve(curve, s, 1, out) != 0) return;
    double point[3] = {out[0], out[1], out[2]}, t[3] = {out[3], out[4], out[5]};
    if (!unit(t)) return;
    // The tangent is a unit vector by now, so the offset is a true distance along it. If the
    // evaluation fails or the tangent vanishes, the handle stays where it was.
    for (int i = 0; i < 3; ++i) point[i] += offset * t[i];
    double csys[9];
    STYBLD_UI__orientation(t, false, csys);
    place_vector(node->vectors[0], point, csys);
}

}  // namespace

void STYBLD_place_tangent_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position) {
    QF_CURVE_struct_s* curve = data->center_curve;
    STYBLD_parms_s* p = data->parms;
    double range[2] = {0.0, 1.0};
    if (curve == nullptr || node == nullptr || evcrvp(curve, range) != 0) return;
    if (is_closed(curve)) {
        // Placing a handle on a closed curve also changes the stored parameters: both end offsets
        // and their texts go back to zero, and so does the text in the interaction record.
        p->start_center = p->end_center = 0.0;
        STYBLD_format_value(p->start_center_text, 0.0);
        STYBLD_format_value(p->end_center_text, 0.0);
        if (STYBLD_interact_s* in = data->interact) STYBLD_format_value(in->value_text, 0.0, sizeof in->value_text);
    }
    const double s0 = range[0], r = range[1] - range[0], length = data->center_length;
    double c = 0.0, s = s0, offset = 0.0;
    if (position == STYBLD_POSITION_START) {
        c = p->start_center / 100.0;
        // A negative percentage moves the start inward along the curve, a positive one beyond it
        // in a straight line. With a range of 0 to 1 and a length of 200, -10 gives s = 0.1, while
        // +10 keeps s = 0 and steps back 20 along the tangent.
        if (c < 0) s = s0 - c * r;
        if (c > 0) offset = -c * length;
    } else if (position == STYBLD_POSITION_END) {
        c = p->end_center / 100.0;
        s = s0 + r;
        // The end mirrors the start: -10 gives s = 0.9 on the same range, and +10 steps 20 forward
        // from the end.
        if (c < 0) s = s0 + r + c * r;
        if (c > 0) offset = c * length;
    } else {
        c = p->position[p->control_type] / 100.0;
        s = s0 + c * r;
    }
    place_on_curve(node, curve, s, offset);
}

void STYBLD_place_tangent_handle_at(STYBLD_data_s* data, STYBLD_handle_set_s* node, double parameter) {
    if (data->center_extended_curve == nullptr || node == nullptr) return;
    // The parameter refers to the extended curve, so no offset is needed, and it must not be mixed
    // with parameters of the plain center curve.
    place_on_curve(node, data->center_extended_curve, parameter, 0.0);
}

// ---- values ------------------------------------------------------------------------

void STYBLD_show_length_value(STYBLD_handle_set_s* node, double value) {
    vector_size(node->vectors[0], value);
    vector_length(node->vectors[0], value);
}

void STYBLD_show_depth_value(STYBLD_handle_set_s* node, double value) {
    // The value is a percentage of half the chord: with a chord of 40, a value of 50 draws a
    // length of 10 and 100 draws 20.
    vector_length(node->vectors[0], chord_of(node) * value * 0.005);
}

void STYBLD_show_angle_value(STYBLD_handle_set_s* node, double value) {
    // Maps 0 to 100 onto -90 to 90 degrees, with 50 as the neutral 0; 75 shows 45.
    vector_angle(node->vectors[0], (value - 50.0) * 1.8);
}

void STYBLD_show_magnitude_values(STYBLD_handle_set_s* node, double a, double b) {
    const double chord = chord_of(node);
    // A value of 100 draws a quarter of the chord, so a chord of 40 gives 10. The vector at the
    // midpoint is given no length here.
    vector_length(node->vectors[0], chord * a * 0.0025);
    vector_length(node->vectors[1], chord * b * 0.0025);
}

void STYBLD_show_tangent_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position) {
    const STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    // Tangent lists keep the tangent kind for their middle node even when S-shaped, so the slope
    // case has to be recognised here.
    if (position == STYBLD_POSITION_MIDDLE && p->transitions[c] == kSShaped) {
        STYBLD_show_angle_value(node, p->slope[c]);
        return;
    }
    STYBLD_show_length_value(node, static_value(p, c, position));
}

void STYBLD_show_handle_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position) {
    if (node == nullptr) return;
    // Refreshes what is shown without moving anything, so the chord from the last placement is the
    // one used for scaling.
    switch (node->kind) {
    case STYBLD_HANDLE_TANGENT_CURVE: STYBLD_show_tangent_value(data, node, position); break;
    case STYBLD_HANDLE_DEPTH: STYBLD_place_depth_handle(data, node, position, 0); break;
    case STYBLD_HANDLE_SKEW: STYBLD_place_skew_handle(data, node, position, 0); break;
    case STYBLD_HANDLE_SLOPE: STYBLD_place_slope_handle(data, node, 0); break;
    case STYBLD_HANDLE_MAGNITUDE: STYBLD_place_magnitude_handle(data, node, position, 0); break;
    default: break;
    }
}

void STYBLD_redraw_handle_set(STYBLD_data_s* data, STYBLD_handle_set_s* node, double a, double b, int place) {
    if (node == nullptr) return;
    const bool tangent = node->kind == STYBLD_HANDLE_TANGENT_CURVE;
    // Tangent handles need both center curves and the other kinds need the blend surface. Without
    // them nothing is touched, not even the value.
    if (tangent ? data->center_curve == nullptr || data->center_extended_curve == nullptr
                : blend_surface(data) == nullptr)
        return;
    // Unlike the static placement, this uses the parameter kept in the node, so the handle stays
    // at its own station while the surface changes. Placing comes before the values because they
    // depend on the chord.
    if (place != 0) {
        STYBLD_station_s s;
        switch (node->kind) {
        case STYBLD_HANDLE_TANGENT_CURVE: STYBLD_place_tangent_handle_at(data, node, node->parameter); break;
        case STYBLD_HANDLE_DEPTH:
        case STYBLD_HANDLE_SKEW:
            if (station_at(data, node, node->parameter, &s))
                place_station_handle(node, s, node->kind == STYBLD_HANDLE_DEPTH ? 0 : 1);
            break;
        case STYBLD_HANDLE_MAGNITUDE: place_magnitude_at(data, node, node->parameter); break;
        default: break;
        }
    }
    switch (node->kind) {
    // The caller passes two values and the kind selects: Tangent Curve 1 and Depth take a, Skew
    // and the other tangent controls take b, magnitudes take both. Slope nodes are neither placed
    // nor given a value here.
    case STYBLD_HANDLE_TANGENT_CURVE: STYBLD_show_length_value(node, data->parms->control_type != 0 ? b : a); break;
    case STYBLD_HANDLE_DEPTH: STYBLD_show_depth_value(node, a); break;
    case STYBLD_HANDLE_SKEW: STYBLD_show_angle_value(node, b); break;
    case STYBLD_HANDLE_MAGNITUDE: STYBLD_show_magnitude_values(node, a, b); break;
    default: break;
    }
}

// ---- sizes -----------------------------------------------------------------------------

void STYBLD_size_slope_handle(STYBLD_handle_set_s* node) { vector_size(node->vectors[0], chord_of(node) * 0.2); }

void STYBLD_size_skew_handles(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    double total = 0.0;
    int count = 0;
    for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next) {
        // Slope nodes are left out of the average, yet the loop below gives them the common size
        // too.
        if (node->kind == STYBLD_HANDLE_SLOPE) continue;
        // One node without a segment stops the sizing before any handle has been changed.
        if (node->num_objects < 1 || node->objects[0] == 0) return;
        total += chord_of(node);
        ++count;
    }
    if (count == 0) return;
    // The size is a fifth of the average chord: chords of 30 and 50 average 40 and give a size of
    // 8.
    const double size = total / count * 0.2;
    for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next) {
        if (node->num_vectors < 1 || node->vectors[0] == nullptr) return;
        vector_size(node->vectors[0], size);
    }
}

void STYBLD_size_skew_handle(STYBLD_data_s* data, STYBLD_handle_set_s* node) {
    STYBLD_interact_s* in = data->interact;
    // An end node keeps its size, since the ends are what the others are averaged from.
    if (node == in->head || node == in->tail || in->head == nullptr || in->tail == nullptr) return;
    if (in->head->vectors[0] == nullptr || in->tail->vectors[0] == nullptr) return;
    vector_size(node->vectors[0], (DYNVEC_get_angle_arc_radius(in->head->vectors[0]) +
                                   DYNVEC_get_angle_arc_radius(in->tail->vectors[0])) / 2.0);
}

void STYBLD_size_dynamic_skew_handle(STYBLD_handle_set_s* node) {
    // Takes the mean size of the two direct neighbours, so the node must already be linked between
    // them; at either end of the list nothing changes.
    if (node->prev == nullptr || node->next == nullptr) return;
    if (node->prev->vectors[0] == nullptr || node->next->vectors[0] == nullptr) return;
    vector_size(node->vectors[0], (DYNVEC_get_angle_arc_radius(node->prev->vectors[0]) +
                                   DYNVEC_get_angle_arc_radius(node->next->vectors[0])) / 2.0);
}

// ---- section curves ------------------------------------------------------------------

void STYBLD_make_section_curve(STYBLD_handle_set_s* node, BSURF_DATA* surface, double v) {
    if (surface == nullptr) return;
    double range[2];
    STYBLD_UI__surface_range(surface, 1, range);
    // The evaluator wants a fraction, and the clamp keeps a station just past an edge on the
    // surface.
    BCURVE_DATA* iso = em0918(surface, 2, std::clamp(to_unit(v, range), 0.0, 1.0));
    if (iso == nullptr) return;
    brevel::ScopeExit free_iso([iso] { BCURVE_free(iso); });
    // The conversion must come before the curve record and the entity are made, because both are
    // built from this one curve.
    if (CONTEXT_ask_in_context()) ANIM_OBJ_adjust_curve_geometry(iso, kWorkPart, kDisplayedPart);
    QF_CURVE_struct_s* curve = QF_CURVE_create_from_bcurve(iso);
    if (curve == nullptr) return;
    // The old record is released once its replacement exists, so a failure above leaves the node
    // with its previous curve.
    if (node->section_curve != nullptr) evcrvf(node->section_curve);
    node->section_curve = curve;
    tag_t entity = static_cast<tag_t>(node->section_entity);
    // An existing entity is given the new geometry. If that fails it is kept and no second one is
    // made; a new entity is created when the node has none, and the node then owns it until
    // STYBLD_delete_handle_set.
    if (entity == NULL_TAG || j0990c(entity, iso) != 0) {
        if (entity != NULL_TAG) return;
        if (k0990c(iso, &entity) != 0) return;
        node->section_entity = static_cast<std::uint32_t>(entity);
    }
    tag_t shown = entity;
    // In context the user sees an occurrence of the entity, so that is what has to be unblanked
    // and redrawn. Without one there is nothing to show.
    if (CONTEXT_ask_in_context()) shown = OCC_find_occurrence(CONTEXT_ask_work_occ(), entity);
    if (shown == NULL_TAG) return;
    ES_write_blank_status(shown, 0);
    DSS_REGEN_regen_object(shown);
}

STYBLD_handle_set_s* STYBLD_update_section_curve(STYBLD_data_s* data, STYBLD_handle_set_s* node) {
    // Returns the node itself when there was nothing to update, and null once an update has been
    // tried. Null does not prove that a curve was made.
    if (node == nullptr || node->kind == STYBLD_HANDLE_TANGENT_CURVE || blend_surface(data) == nullptr) return node;
    STYBLD_make_section_curve(node, data->temp_surfaces[0]->bsurf, node->parameter);
    return nullptr;
}

void STYBLD_set_handle_section_curves(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    if (in == nullptr) return;
    // Walks the current list alone. Tangent nodes have no section on the surface and are passed
    // over by the call.
    for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next)
        STYBLD_update_section_curve(data, node);
}
