// Extension Sheet: which edge or corner of the face's parameter box the user
// pointed at, and the arrows that show where an extension grows.
#include <cmath>

#include "hxassemblyref/occ.h"
#include "hxdisplay/classic_view.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/face_eval.h"
#include "hxeval/ev_handles.h"
#include "hxmath/geom_vec.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmodel/bridgesrf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/ss_edge_queries.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/ssextend_menu.h"

namespace brevel::sheet_editing::ssextend {

namespace {

// Turns a screen position into the number of a side or corner of a face's parameter box, and draws
// the arrows for such a number. For a pick, the position becomes a line along the view's depth,
// the line is cut with the face's surface, and the edge closest to the hit is compared with the
// limits of the box. The result is a state, and the caller's number changes only when that state
// is kFound. The arrow drawing is separate: it needs just a surface evaluator, a number and a
// display kind, and uses the same numbering as the picks.
constexpr int kModelContext = 3, kPartContext = 4;

struct Box {
    double u0, u1, v0, v1;
    bool contains(double u, double v) const { return u >= u0 && u <= u1 && v >= v0 && v <= v1; }
};

// The pick line through the screen position along the work view's depth
// axis; false when the view cannot tell.
bool pick_line(const double position[3], bool adjust_to_context, tag_t face, double point[3], double direction[3]) {
    int vseq = 0;
    if (dsp599(&vseq) != 0 || map505(vseq, position, point) != 0) return false;
    double matrix[9];
    if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), matrix) != 0) return false;
    // The third row of the view matrix, elements 6 to 8, is the depth axis.
    for (int k = 0; k < 3; ++k) direction[k] = matrix[6 + k];
    // Only a face that is no occurrence needs this while working in context. Point and direction
    // are converted together, as a line with one of them in the other system would miss the face.
    if (adjust_to_context && CONTEXT_ask_in_context() && !OCC_is_occurrence(face)) {
        if (CONTEXT_adjust_point(kModelContext, point, kPartContext, point) != 0 ||
            CONTEXT_adjust_direction(kModelContext, direction, kPartContext, direction) != 0)
            return false;
    }
    return true;
}

// Where the pick line meets the face's surface, in its parameters.
bool hit_on_face(tag_t face, const double position[3], bool adjust_to_context, Box* box, double uv[2],
                 double hit[3]) {
    double b[4];
    if (qxpben(face, b) != 0) return false;
    *box = {b[0], b[1], b[2], b[3]};
    double point[3], direction[3];
    return pick_line(position, adjust_to_context, face, point, direction) &&
           QX_int_face_srf_and_line(face, point, direction, uv, hit) == 0;
}

void mark_point(const double point[3]) { DSS_TEMP_display_markers(-1, 3, 0, kPartContext, 1, point); }

// Marks the face's point at (u, v) of its parameter box.
void mark_face_point(tag_t face, const Box& box, double u, double v) {
    // The evaluation takes parameters from 0 to 1: with a box from 2 to 6, u = 3 becomes 0.25. A
    // box without width gives 0 instead of a division by zero.
    const double unit_u = box.u1 > box.u0 ? (u - box.u0) / (box.u1 - box.u0) : 0.0;
    const double unit_v = box.v1 > box.v0 ? (v - box.v0) / (box.v1 - box.v0) : 0.0;
    double point[3], normal[3];
    if (qxeval(face, unit_u, unit_v, point, normal) == 0) mark_point(point);
}

bool near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

}  // namespace

namespace {
int pick_edge(tag_t face, const double position[3], int* side) {
    if (QX_ask_count_of_nhloops(face) == 0) return kUndetermined;
    Box box{};
    double uv[2], hit[3];
    if (!hit_on_face(face, position, true, &box, uv, hit)) return kUndetermined;
    const tag_t edge = QX_get_close_edge_of_face(face, hit);
    int direction = 0;
    double parameter = 0;
    if (edge == NULL_TAG) return kUndetermined;
    // Only an edge with one constant parameter can be a side of the box; direction 1 means that u
    // is the constant one.
    if (SS_find_isopar_of_edge(edge, &direction, &parameter) != 0) return kNotIsoParametric;
    // The free parameter is set to the middle, which puts the marker halfway along the side and
    // keeps that parameter from matching a limit of its own.
    const double u = direction == 1 ? parameter : 0.5 * (box.u0 + box.u1);
    const double v = direction == 1 ? 0.5 * (box.v0 + box.v1) : parameter;
    const double tolerance = EQ_ask_number_tolerance();
    // In the order of the side numbers. For a box with u 0 to 4 and v 0 to 1, an edge at v = 1
    // gives u = 2: the first three pairs differ, the fourth matches, and the side is 4. A
    // constant-parameter edge inside the box matches none and stays undetermined.
    const double candidates[4][2] = {{u, box.u0}, {u, box.u1}, {v, box.v0}, {v, box.v1}};
    for (int s = 0; s < 4; ++s) {
        if (near(candidates[s][0], candidates[s][1], tolerance)) {
            *side = s + 1;
            mark_face_point(face, box, u, v);
            return kFound;
        }
    }
    return kUndetermined;
}

int pick_corner(tag_t face, const double position[3], int* corner) {
    if (QX_ask_count_of_nhloops(face) > 1) return kUndetermined;
    Box box{};
    double uv[2], hit[3];
    if (!hit_on_face(face, position, false, &box, uv, hit)) return kUndetermined;
    const tag_t edge = QX_get_close_edge_of_face(face, hit);
    double ends[2][3];
    if (edge == NULL_TAG || QX_edge_ask_vertices(edge, ends[0], ends[1]) != 0) return kUndetermined;
    // The end nearer the pointed position on screen; the second on a tie.
    double end_uv[2][2], on_face[2][3], distance[2];
    // Each end of the edge is needed twice: as parameters on the surface for naming the corner,
    // and in the displayed view for measuring its distance to the pointed position.
    for (int i = 0; i < 2; ++i) {
        double shown[3];
        if (QX_get_near_pt_on_face_srf(face, ends[i], end_uv[i], on_face[i]) != 0 ||
            MAP_model_to_displayed_view(ends[i], shown) != 0)
            return kUndetermined;
        distance[i] = h200(shown, position);
    }
    const int chosen = distance[1] <= distance[0] ? 1 : 0;
    mark_point(ends[chosen]);
    const double u = end_uv[chosen][0], v = end_uv[chosen][1];
    const double tolerance = EQ_ask_number_tolerance();
    const bool u_min = near(u, box.u0, tolerance), u_max = near(u, box.u1, tolerance);
    const bool v_min = near(v, box.v0, tolerance), v_max = near(v, box.v1, tolerance);
    // Both parameters must lie on a limit: U-max with V-min is corner 2. An end that touches only
    // one limit, as on a trimmed face, is no corner of the box.
    if (u_min && v_min) *corner = 1;
    else if (u_max && v_min) *corner = 2;
    else if (u_min && v_max) *corner = 3;
    else if (u_max && v_max) *corner = 4;
    else return kUndetermined;
    return kFound;
}
}  // namespace

void ssextend_pick_edge(tag_t face, const double position[3], int* side, int* state) {
    *state = pick_edge(face, position, side);
}

void ssextend_pick_corner(tag_t face, const double position[3], int* corner, int* state) {
    *state = pick_corner(face, position, corner);
}

}  // namespace brevel::sheet_editing::ssextend

namespace {

// One arrow: its cone head and its label at its tip.
struct Arrow {
    double direction[3];
    const char* label;
};

void draw_arrows(const double point[3], const Arrow* arrows, int count) {
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(-1, &views);
    // Dividing by the view scale keeps the label's distance the same on screen: at scale 2 the
    // length in the model is halved.
    const double length = acom.arrow_length / DSS_VIEW_ask_scale(DSS_VIEW_ask_work_view());
    // Room for two arrows of three coordinates each, so count must not exceed 2.
    double points[6], directions[6];
    for (int a = 0; a < count; ++a)
        for (int k = 0; k < 3; ++k) points[3 * a + k] = point[k], directions[3 * a + k] = arrows[a].direction[k];
    DSS_TEMP_display_coneheads(-3, 0, 1, 1, 0.6, 1.0, 0.075, 4, count, points, directions);
    for (int a = 0; a < count; ++a) {
        double tip[3];
        // The offset assumes directions of length 1, which the caller provides.
        for (int k = 0; k < 3; ++k) tip[k] = point[k] + length * arrows[a].direction[k];
        DSS_TEMP_display_text(&views, 0, 4, tip, arrows[a].label, 0.125, 0);
    }
}

}  // namespace

void SS_extend_k43146(const int* surface_handle, const int* number, const int* display_kind) {
    double box[4];
    if (surface_handle == nullptr || number == nullptr || display_kind == nullptr || evfsp(surface_handle, box) != 0)
        return;
    const double u_mid = 0.5 * (box[0] + box[1]), v_mid = 0.5 * (box[2] + box[3]);
    const int n = *number;
    // The middle is the starting value; a side replaces one parameter, a corner both, and display
    // kind 3 neither.
    double u = u_mid, v = v_mid;
    if (*display_kind == 1) {
        constexpr int kSides = 4;
        if (n < 1 || n > kSides) return;
        // Side 2 gives U-max with the middle of V, side 3 the middle of U with V-min.
        u = n == 1 ? box[0] : n == 2 ? box[1] : u_mid;
        v = n == 3 ? box[2] : n == 4 ? box[3] : v_mid;
    } else if (*display_kind == 2) {
        u = n == 1 || n == 3 ? box[0] : box[1];
        v = n == 1 || n == 2 ? box[2] : box[3];
    } else if (*display_kind != 3) {
        return;
    }
    double d[9];
    if (e8020(surface_handle, box, u, v, 1, d) != 0) return;
    // The evaluation gives the point in d[0] to d[2], then the derivative along U and the one
    // along V.
    double su[3] = {d[3], d[4], d[5]}, sv[3] = {d[6], d[7], d[8]};
    const double tolerance = EQ_ask_length_tolerance();
    // Derivatives depend on how the surface is parametrized; at unit length they give directions
    // only.
    hx::geom::unitize3(su, tolerance);
    hx::geom::unitize3(sv, tolerance);
    if (*display_kind == 1) {
        // Derivatives point towards growing parameters, so at a minimum side they point into the
        // face and are reversed: side 1 gets minus U, side 4 plus V.
        const double sign = n == 1 || n == 3 ? -1.0 : 1.0;
        const double* along = n <= 2 ? su : sv;
        const Arrow arrow{{sign * along[0], sign * along[1], sign * along[2]}, n <= 2 ? "U" : "V"};
        draw_arrows(d, &arrow, 1);
        return;
    }
    // The same rule for each parameter by itself: corner 2, at U-max and V-min, gets plus U and
    // minus V. In the middle of the face the number only selects these signs.
    const double su_sign = n == 1 || n == 3 ? -1.0 : 1.0;
    const double sv_sign = n == 1 || n == 2 ? -1.0 : 1.0;
    const Arrow arrows[2] = {{{su_sign * su[0], su_sign * su[1], su_sign * su[2]}, "U"},
                             {{sv_sign * sv[0], sv_sign * sv[1], sv_sign * sv[2]}, "V"}};
    draw_arrows(d, arrows, 2);
}
