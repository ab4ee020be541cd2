// Silhouette Flange: the side of an untrimmed B-surface face an edge runs
// along, the touch edge (the free edge at the minimum of the first
// parameter) through which references pass from the preview to the new
// feature, and the "0" and "90" labels that show the angle reference.
#include <algorithm>
#include <cmath>
#include <vector>

#include "earlier_release/surfaces/sflange_ui.h"
#include "hxcore/sm.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxmath/math_records.h"
#include "hxentity/edge_curve.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/number_tolerance.h"
#include "hxpartdoc/part.h"

namespace {

// Largest difference, in surface parameters, at which the face still counts as filling the whole
// surface.
constexpr double kBoxTolerance = 1e-5;
constexpr int kPeriodicClosed = 13736;

// The tokens of a property list, which is deleted.
std::vector<tag_t> tokens_of(tag_t list) {
    // Copies the tokens out before the array is freed. The list is deleted even when reading it
    // fails, so it can't be used after this call; a null list gives no tokens.
    std::vector<tag_t> tokens;
    int n = 0;
    tag_t* items = nullptr;
    if (list != NULL_TAG && KI_gttgli(list, &n, &items) == 0 && items) tokens.assign(items, items + n);
    SM_free(items);
    if (list != NULL_TAG) KI_delist(list);
    return tokens;
}

bool periodic(const std::vector<tag_t>& tokens) {
    return std::any_of(tokens.begin(), tokens.end(),
                       [](tag_t t) { return t == KI_TOKEN_PERIODIC || t == kPeriodicClosed; });
}

// A value exactly in the middle counts as high: in the range 0 to 10, 4 is low and 5 is not.
bool nearer_low(double value, const double range[2]) {
    return std::fabs(value - range[0]) < std::fabs(value - range[1]);
}

}  // namespace

// Returns 1 for the low end of the first parameter, 2 for its high end, 3 and 4 for the low and
// high ends of the second, and -1 when no side can be told. It projects two points of the edge
// onto the face and looks at which parameter stays constant.
int SFLANGE_ui_ask_boundary_side(tag_t kernel_face, tag_t kernel_edge) {
    int n_surfaces = 0;
    tag_t* surfaces = nullptr;
    const bool have = KI_idcoen_sm(kernel_face, KI_CLASS_SURFACE, &n_surfaces, &surfaces) == 0 && n_surfaces > 0;
    const tag_t surface = have ? surfaces[0] : NULL_TAG;
    SM_free(surfaces);
    int type = 0;
    if (surface == NULL_TAG || KI_outsur(surface, &type) != 0 || type != JQ_SURF_BSURF) return -1;
    double u[2], v[2], box[4];
    logical rectangular = false;
    if (KI_enfapr(kernel_face, u, v, &rectangular) != 0 || JQ_SURF_ask_uvbox(surface, box) != 0) return -1;
    // The box holds the low and high first parameter, then the low and high second. A face that
    // stops short of it has edges that need not follow a parameter line.
    if (std::fabs(u[0] - box[0]) > kBoxTolerance || std::fabs(u[1] - box[1]) > kBoxTolerance ||
        std::fabs(v[0] - box[2]) > kBoxTolerance || std::fabs(v[1] - box[3]) > kBoxTolerance)
        return -1;  // a trimmed face
    tag_t u_list = NULL_TAG, v_list = NULL_TAG;
    int u_bounds[2] = {}, v_bounds[2] = {};
    if (KI_ensupa(surface, &u_list, &v_list, u_bounds, v_bounds) != 0) return -1;
    const bool u_periodic = periodic(tokens_of(u_list));
    const bool v_periodic = periodic(tokens_of(v_list));
    const bool degenerate = std::find(u_bounds, u_bounds + 2, KI_BOUNDARY_DEGENERATE) != u_bounds + 2 ||
                            std::find(v_bounds, v_bounds + 2, KI_BOUNDARY_DEGENERATE) != v_bounds + 2;

    // Two points of the edge, projected onto the surface.
    tag_t curve = NULL_TAG;
    double interval[2];
    logical with_curve = true;
    if (JQ_EDGE_ask_geometry(kernel_edge, &curve, interval, &with_curve) != 0 || curve == NULL_TAG) return -1;
    // At a degenerate boundary many parameter values share one point, so projecting an end there
    // is ambiguous. The samples then move inward: on an interval from 0 to 10 they lie at 2 and 8
    // instead of 0 and 10.
    const double shares[2] = {degenerate ? 0.2 : 0.0, degenerate ? 0.8 : 1.0};
    const tag_t face = QX_look_checking(kernel_face);
    double uv[2][2];
    for (int i = 0; i < 2; ++i) {
        double point[3], foot[3], du[3], dv[3];
        if (JQ_CURVE_eval(curve, interval[0] + shares[i] * (interval[1] - interval[0]), point) != 0 ||
            em700p(face, point, foot, uv[i], du, dv) != 1)
            return -1;
    }
    const double ua = uv[0][0], va = uv[0][1], ub = uv[1][0], vb = uv[1][1];
    const double tolerance = EQ_ask_length_tolerance();
    // A surface periodic in the first parameter has no free ends in that direction, so the side
    // must be one of the second parameter.
    if (u_periodic) return nearer_low(va, v) ? 3 : 4;
    if (!v_periodic) {
        // With neither direction periodic, exactly one parameter must stay constant. Ends at (0,
        // 0) and (1, 0) lie along the second parameter's low side and give 3; ends at (0, 0) and
        // (1, 1) run diagonally and give -1, as do two equal ends.
        if (std::fabs(ua - ub) >= tolerance) {
            if (std::fabs(va - vb) < tolerance) return nearer_low(va, v) ? 3 : 4;
            return -1;
        }
        if (std::fabs(va - vb) < tolerance) return -1;
    }
    // Reached when the first parameter is constant along the edge, or when the second is periodic
    // and leaves just these two sides.
    return nearer_low(ua, u) ? 1 : 2;
}

// Takes the first edge that lies on side 1 and belongs to a single face. An edge shared with a
// neighbour is passed over, and the result is null when no edge qualifies.
tag_t SFLANGE_ui_get_touch_edge_eid(tag_t face) {
    const tag_t kernel_face = face != NULL_TAG ? ES_solid_ask_keldon_tag(face) : NULL_TAG;
    if (kernel_face == NULL_TAG) return NULL_TAG;
    int n_edges = 0;
    tag_t* edges = nullptr;
    // A failed enquiry is treated as a face without edges, so the loop is skipped and the cleanup
    // still runs.
    if (JQ_FACE_ask_edges(kernel_face, &n_edges, &edges) != 0) n_edges = 0;
    tag_t touch = NULL_TAG;
    for (int e = 0; e < n_edges && touch == NULL_TAG; ++e) {
        if (SFLANGE_ui_ask_boundary_side(kernel_face, edges[e]) != 1) continue;
        int n_faces = 0;
        tag_t* faces = nullptr;
        if (JQ_EDGE_ask_faces(edges[e], &n_faces, &faces) == 0 && n_faces == 1) touch = QX_look_checking(edges[e]);
        JQ_MEMORY_free(faces);
    }
    JQ_MEMORY_free(edges);
    return touch;
}

namespace {

// The output must not be one of the inputs, because it is written while they are still being read.
void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A zero vector is left as it is, avoiding a division by zero.
void unitize(double v[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
}

// Point (0..2) and unit tangent (3..5) of the spine (a curve record) or of
// the base curve at the share of its range.
bool labelled_curve_at(const SFLANGE_ui_data_t* data, bool on_spine, double share, double out[6]) {
    if (!on_spine) return SFLANGE_ui_base_curve_at(data->base_curve, share, out);
    double range[2];
    // The share is scaled to the curve's own range: 0.5 of a range from 2 to 6 evaluates at 4. The
    // first derivative follows the point in the output and is then made a unit tangent.
    if (data->spine == nullptr || evcrvp(data->spine, range) != 0 ||
        evcrve(data->spine, range[0] + share * (range[1] - range[0]), 1, out) != 0)
        return false;
    unitize(out + 3);
    return true;
}

// The 0-degree direction on the base curve: the reference vector, or the
// sewn sheet's normal nearest the curve's middle.
bool zero_direction_on_base(const SFLANGE_ui_data_t* data, const double point[3], double a[3]) {
    if (data->settings->direction_method != SFLANGE_FACE_NORMAL) return SFLANGE_ui_direction_vector(data, a);
    int n = 0;
    tag_t* faces = nullptr;
    if (data->sewn_sheet == NULL_TAG || JQ_BODY_ask_faces(data->sewn_sheet, &n, &faces) != 0 || n == 0) {
        JQ_MEMORY_free(faces);
        return false;
    }
    // The stored index may not fit the present sheet, so it is clamped: with three faces, 7
    // becomes 2 and -1 becomes 0.
    const tag_t face = faces[std::clamp(data->nearest_face, 0, n - 1)];
    JQ_MEMORY_free(faces);
    int index = 0;
    double foot[3];
    return SFLANGE_find_closest_point(1, &face, point, data->distance_tolerance, &index, foot, a) == 0;
}

}  // namespace

// A point and a direction of the work part moved to where temporary
// display draws them: the displayed part, in an assembly context.
void to_displayed_part(double point[3], double direction[3]) {
    // Changes both arguments in place, so the same point must not be passed twice. Outside an
    // assembly context they stay as they are.
    if (!CONTEXT_ask_in_context()) return;
    CONTEXT_adjust_point(CONTEXT_WORK_PART, point, CONTEXT_DISPLAYED_PART, point);
    CONTEXT_adjust_vector(CONTEXT_WORK_PART, direction, CONTEXT_DISPLAYED_PART, direction);
}

// Both curve points are evaluated before the old display is erased, so a curve that can't be
// evaluated leaves the old labels standing. Later returns come after the erase.
void SFLANGE_ui_show_angle_labels(SFLANGE_ui_data_t* data, bool on_spine) {
    double start[6], middle[6];
    if (!labelled_curve_at(data, on_spine, 0.0, start) || !labelled_curve_at(data, on_spine, 0.5, middle)) return;
    DSS_TEMP_erase_temp_display(0);
    to_displayed_part(start, start + 3);
    b611(start, start + 3, 1, 0);
    double p[3] = {middle[0], middle[1], middle[2]};
    const double* t = middle + 3;
    double a[3], b[3];
    if (on_spine) {
        if (data->api_data == nullptr) return;
        std::copy(data->api_data->view_direction, data->api_data->view_direction + 3, a);
        // The side reverses the 90-degree direction by swapping the factors. With the tangent
        // along X and the view along Z, one order gives +Y and the other -Y.
        if (data->api_data->view_side) cross(a, t, b);
        else cross(t, a, b);
    } else {
        if (!zero_direction_on_base(data, p, a)) return;
        // The 90-degree direction is taken before either sign is applied, so each sign turns its
        // own label and reversing the 0 direction doesn't carry the 90 label with it.
        cross(t, a, b);
        if (data->direction_sign == -1) a[0] = -a[0], a[1] = -a[1], a[2] = -a[2];
        if (data->side_sign == -1) b[0] = -b[0], b[1] = -b[1], b[2] = -b[2];
    }
    // Worked out in the work part; the labels show where the work
    // occurrence puts the curve.
    double moved_p[3] = {p[0], p[1], p[2]};
    // This moves p itself, which is why the second call works on a copy taken beforehand; passing
    // p again would transform it twice.
    to_displayed_part(p, a);
    to_displayed_part(moved_p, b);
    // The label distance is a multiple of these vectors, so both need unit length.
    unitize(a);
    unitize(b);
    b611(p, a, 2, 0);
    b611(p, b, 2, 0);
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(-1, &spec);
    // Dividing by the view scale keeps the labels at a steady distance on the screen: at twice the
    // scale, the offset in the model is half as long.
    const double reach = acom.unit_length / DSS_VIEW_ask_scale(DSS_VIEW_ask_work_view());
    double zero[3], ninety[3];
    for (int i = 0; i < 3; ++i) zero[i] = p[i] + reach * a[i], ninety[i] = p[i] + reach * b[i];
    DSS_TEMP_display_text(&spec, 0, 0, zero, "0", 0.125, -1);
    DSS_TEMP_display_text(&spec, 0, 0, ninety, "90", 0.125, -1);
}
