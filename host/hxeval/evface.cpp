// Nearest points and facing normals on evaluator surfaces and faces.
#include "hxeval/evface.h"

#include <limits>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/ki_face.h"
#include "hxeval/bspline_eval.h"
#include "hxmath/geom_vec.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::vector<tag_t>& face_list() {
    static std::vector<tag_t> faces;
    return faces;
}

const hx::StateRegistrar reset_list{"extension face list", [] { face_list().clear(); }};

// A face list left set would make every later extension evaluate on faces
// the command no longer means.
const hx::BalanceRegistrar list_balance{{
    "extension face list",
    [] {
        std::vector<std::string> problems;
        if (!face_list().empty())
            problems.push_back(std::to_string(face_list().size()) + " face(s) left in the extension face list");
        return problems;
    },
    {},
}};

// Follows base pointers past offset records to the first surface of another type; null when the
// chain is empty or ends without one.
const SURF* innermost(const SURF* s) {
    while (s != nullptr && s->type == EVSRF_OFFSET_SURFACE_TYPE) s = s->base;
    return s;
}

// Point and unit normal of a B-surface at (u, v); false at a degenerate normal.
bool point_normal(const BSURF_DATA* b, double u, double v, double p[3], double n[3]) {
    double d[18];
    if (hx::geom::eval_surface(b, u, v, 1, d) != 0) return false;
    for (int i = 0; i < 3; ++i) p[i] = d[i];
    return hx::geom::unit_normal(d, n);
}

// The foot on a B-surface, started from the nearest sample when given.
bool foot_on(const BSURF_DATA* b, const EV_point_data_s* data, const double point[3], double uv[2]) {
    const double* guess = nullptr;
    if (data != nullptr) {
        double best = std::numeric_limits<double>::infinity();
        // A linear scan over the 64 samples; the strict comparison below keeps the earlier one on
        // a tie. The guess points into data's own uv array, not to a copy.
        for (int i = 0; i < EV_point_data_s::kSamples * EV_point_data_s::kSamples; ++i) {
            const double d = hx::geom::distance3(data->points[i], point);
            if (d < best) best = d, guess = data->uv[i];
        }
    }
    hx::geom::SurfaceFoot foot;
    if (hx::geom::closest_point_on_surface(b, point, guess, &foot) != 0) return false;
    uv[0] = foot.u;
    uv[1] = foot.v;
    return true;
}

}  // namespace

// Samples the innermost B-surface, so for an offset surface the stored points lie on its base, not
// at the offset distance. The block keeps the surface pointer without owning it, and
// nearest_on_surface follows that pointer, so the surface must outlive the block's use.
int em0159(const SURF* surface, EV_point_data_s** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return EVSRF_ERR_NO_SURFACE;
    *data = nullptr;
    const SURF* base = innermost(surface);
    if (base == nullptr || base->bsurf == nullptr) return EVSRF_ERR_NO_SURFACE;
    auto* d = static_cast<EV_point_data_s*>(SM_alloc(sizeof(EV_point_data_s)));
    if (d == nullptr) return hx::geom::GEOM_ERR_NO_MEMORY;
    d->surface = surface;
    double box[4];
    hx::geom::surface_box(base->bsurf, box);
    constexpr int k = EV_point_data_s::kSamples;
    for (int j = 0; j < k; ++j) {
        for (int i = 0; i < k; ++i) {
            double* uv = d->uv[j * k + i];
            // Dividing by k - 1 puts the first and last samples on the box edges: over [0, 14]
            // with k = 8 the values are 0, 2, 4 up to 14. The product with the double comes first,
            // so i / (k - 1) is never an integer division.
            uv[0] = box[0] + (box[1] - box[0]) * i / (k - 1);
            uv[1] = box[2] + (box[3] - box[2]) * j / (k - 1);
            double s[18];
            hx::geom::eval_surface(base->bsurf, uv[0], uv[1], 0, s);
            for (int c = 0; c < 3; ++c) d->points[j * k + i][c] = s[c];
        }
    }
    *data = d;
    return 0;
}

int e8023_set_f(int mode, int n_faces, const tag_t* faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, n_faces, faces);
    if (call.programmed()) return call.result<int>();
    if (mode == E8023_CLEAR) {
        face_list().clear();
        return 0;
    }
    if (mode != E8023_SET || n_faces < 1 || faces == nullptr) return 1;
    // Collected apart and moved in only when each face has passed, so a bad tag halfway through
    // leaves the earlier list in force.
    std::vector<tag_t> list;
    for (int i = 0; i < n_faces; ++i) {
        const tag_t face = hx::entity::host_of_kernel(faces[i]);
        if (face == NULL_TAG || hx::geom::face_surface(face) == nullptr) return EVSRF_ERR_NO_SURFACE;
        list.push_back(face);
    }
    face_list() = std::move(list);
    return 0;
}

namespace hx::geom {

const std::vector<tag_t>& extension_faces() { return face_list(); }

int nearest_on_surface(const SURF* surface, const EV_point_data_s* data, const double point[3], double foot[3],
                       double normal[3]) {
    const SURF* base = innermost(surface);
    if (base == nullptr || base->bsurf == nullptr) return 1;
    // Samples taken on another surface would give a misleading start, so they are dropped and the
    // search runs without a guess. Comparing innermost surfaces lets samples of an offset surface
    // serve its base as well.
    if (data != nullptr && innermost(data->surface) != base) data = nullptr;
    double uv[2];
    if (!foot_on(base->bsurf, data, point, uv) || !point_normal(base->bsurf, uv[0], uv[1], foot, normal)) return 1;
    // The innermost surface's flag sets the facing; every offset level moves
    // the point along it (an offset surface faces as its base does).
    if (base->normal_reversed)
        for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
    // The foot is found on the base and then shifted: with normal (0, 0, 1) and nested offsets 2
    // and 3 it rises by 5. The normal is already flipped here, so a reversed base sends positive
    // offsets the other way.
    for (const SURF* s = surface; s != base; s = s->base)
        for (int i = 0; i < 3; ++i) foot[i] += s->offset_distance * normal[i];
    return 0;
}

int nearest_on_faces(const std::vector<tag_t>& faces, const double point[3], double foot[3], double normal[3]) {
    double best = std::numeric_limits<double>::infinity();
    for (tag_t face : faces) {
        const BSURF_DATA* b = face_surface(face);
        double uv[2], p[3], n[3];
        if (b == nullptr || !foot_on(b, nullptr, point, uv) || !point_normal(b, uv[0], uv[1], p, n)) continue;
        const double d = distance3(p, point);
        // On equal distance the earlier face in the list keeps the win; foot and normal are
        // written only for a better face, so they stay untouched when none evaluates.
        if (d >= best) continue;
        best = d;
        const double sign = hx::entity::face_reversed(face) ? -1.0 : 1.0;
        for (int i = 0; i < 3; ++i) foot[i] = p[i], normal[i] = sign * n[i];
    }
    return best < std::numeric_limits<double>::infinity() ? 0 : 1;
}

}  // namespace hx::geom
