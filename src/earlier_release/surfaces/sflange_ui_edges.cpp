// Silhouette Flange: the side of an untrimmed B-surface face an edge runs
// along, the touch edge (the free edge at the minimum of the first
// parameter) through which references pass from the preview to the new
// feature, and the "0" and "90" labels that show the angle reference.
#include <algorithm>
#include <cmath>
#include <vector>

#include "earlier_release/surfaces/sflange_ui.h"
#include "hxcore/sm.h"
#include "hxentity/edge_curve.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/number_tolerance.h"

namespace {

constexpr double kBoxTolerance = 1e-5;
constexpr int kPeriodicClosed = 13736;

// The tokens of a property list, which is deleted.
std::vector<tag_t> tokens_of(tag_t list) {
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

bool nearer_low(double value, const double range[2]) {
    return std::fabs(value - range[0]) < std::fabs(value - range[1]);
}

}  // namespace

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
    if (u_periodic) return nearer_low(va, v) ? 3 : 4;
    if (!v_periodic) {
        if (std::fabs(ua - ub) >= tolerance) {
            if (std::fabs(va - vb) < tolerance) return nearer_low(va, v) ? 3 : 4;
            return -1;
        }
        if (std::fabs(va - vb) < tolerance) return -1;
    }
    return nearer_low(ua, u) ? 1 : 2;
}

tag_t SFLANGE_ui_get_touch_edge_eid(tag_t face) {
    const tag_t kernel_face = face != NULL_TAG ? ES_solid_ask_keldon_tag(face) : NULL_TAG;
    if (kernel_face == NULL_TAG) return NULL_TAG;
    int n_edges = 0;
    tag_t* edges = nullptr;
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
