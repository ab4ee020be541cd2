// Face and edge queries of the extension picks.
#include "hxmodel/ss_edge_queries.h"

#include <cmath>

#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/face_eval.h"
#include "hxentity/face_trim.h"
#include "hxentity/ki_edge.h"
#include "hxeval/bspline_eval.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"

namespace {

// The side (1 u low, 2 u high, 3 v low, 4 v high) and box of an edge's face.
bool side_and_box(tag_t edge, int* side, tag_t* face, double box[4]) {
    *side = hx::edge::face_side(edge, face);
    // Side 0 means the edge has no face; the box is then unset and must not be read.
    if (*side == 0) return false;
    if (const BSURF_DATA* s = hx::geom::face_surface(*face)) {
        hx::geom::surface_box(s, box);
        return true;
    }
    // Without a bound B-surface the box comes from qxpben, where 0 is success.
    return qxpben(*face, box) == 0;
}

}  // namespace

// A failure answers 0: as for no face.
const hx::AnswersOnFailure QX_ask_count_of_nhloops_on_failure{"QX_ask_count_of_nhloops", 0};

int QX_ask_count_of_nhloops(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* f = hx::entity::find(face);
    // An unknown tag and a face without edges both count as 0.
    return f != nullptr && !f->edges.empty() ? 1 : 0;
}

int SS_find_isopar_of_edge(tag_t edge, int* direction, double* parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, direction, parameter);
    if (call.programmed()) return call.result<int>();
    int side = 0;
    tag_t face = NULL_TAG;
    double box[4];
    if (direction == nullptr || parameter == nullptr || !side_and_box(edge, &side, &face, box)) return SS_ERR_NO_EDGE;
    // Past this test the edge follows one side of the box, and that side fixes the answer: side 3
    // (v low) gives direction 2 and the value box[2]. With 1 answered, both outs stay untouched.
    if (!hx::trim::is_rectangular(face)) return 1;
    *direction = side <= 2 ? 1 : 2;
    *parameter = box[side - 1];
    return 0;
}

int QX_edge_ask_vertices(tag_t edge, double start[3], double end[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, start, end);
    if (call.programmed()) return call.result<int>();
    int side = 0;
    tag_t face = NULL_TAG;
    double box[4];
    if (start == nullptr || end == nullptr || !side_and_box(edge, &side, &face, box)) return SS_ERR_NO_EDGE;
    const BSURF_DATA* s = hx::geom::face_surface(face);
    // A face with a box but no B-surface cannot be evaluated, so the ends come from the edge's own
    // segment.
    if (s == nullptr) return hx::trim::edge_segment(edge, start, end) ? 0 : SS_ERR_NO_EDGE;
    // The side's two corners, in increasing parameter along it.
    const bool u_side = side <= 2;
    // The side picks the constant and the other parameter runs low to high: side 2 fixes u at
    // box[1] and takes v from box[2] to box[3].
    const double fixed = box[side - 1];
    const double from = u_side ? box[2] : box[0], to = u_side ? box[3] : box[1];
    double d[18];
    for (auto [t, out] : {std::pair{from, start}, std::pair{to, end}}) {
        // Only the point itself, d[0] to d[2], is used. If the second corner fails, `start` has
        // already been written.
        if (hx::geom::eval_surface(s, u_side ? fixed : t, u_side ? t : fixed, 0, d) != 0) return SS_ERR_NO_EDGE;
        for (int k = 0; k < 3; ++k) out[k] = d[k];
    }
    return 0;
}

int MAP_model_to_displayed_view(const double model[3], double view_point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), model, view_point);
    if (call.programmed()) return call.result<int>();
    // Every nonzero code of the mapping becomes 1.
    return MAP_model_to_view(DSS_VIEW_ask_work_view(), model, view_point) == 0 ? 0 : 1;
}

double h200(const double a[2], const double b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

int h200(const double a[2], const double b[2], double* distance) {
    // The two-argument overload called below reads both points unchecked, so the null tests belong
    // here.
    if (a == nullptr || b == nullptr || distance == nullptr) return 1;
    *distance = h200(a, b);
    return 0;
}
