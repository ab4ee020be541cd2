// Sewing: faces joined along their boundaries become one sheet body.
#include "hxmodel/sew.h"

#include <cmath>
#include <memory>
#include <vector>

#include "hxentity/entity.h"
#include "hxentity/ki_face.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evface.h"
#include "hxmath/geom_vec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"

namespace {

// Builds one sheet body from faces whose B-surfaces meet along their boundaries, and tells whether
// a sheet faces against a given surface. Sewing looks up the faces and their surfaces, walks from
// the first face to those that meet it, and goes on only if the walk reaches them all. The body is
// made after the checks that can return an error. The comparison stands apart and changes no body.
constexpr int kBoundarySamples = 16;  // per side

using CurvePtr = std::unique_ptr<BCURVE_DATA, void (*)(BCURVE_DATA*)>;

// The four boundary curves of a surface.
std::vector<CurvePtr> boundary(const BSURF_DATA* s) {
    double box[4];
    hx::geom::surface_box(s, box);
    std::vector<CurvePtr> sides;
    // The index fixed names the parameter held constant: 0 takes box[0] and box[1], 1 takes box[2]
    // and box[3]. A side for which iso_curve gives null is left out, so fewer than four curves may
    // come back.
    for (int fixed = 0; fixed < 2; ++fixed)
        for (double p : {box[2 * fixed], box[2 * fixed + 1]})
            if (BCURVE_DATA* c = hx::geom::iso_curve(s, fixed, p)) sides.emplace_back(c, BCURVE_free);
    return sides;
}

// Faces meet when at least two boundary samples of one lie within the
// tolerance of the other's boundary: touching at one corner is no seam.
bool meet(const BSURF_DATA* a, const BSURF_DATA* b, double tolerance) {
    const std::vector<CurvePtr> sides = boundary(b);
    double box[4];
    hx::geom::surface_box(a, box);
    int close = 0;
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < kBoundarySamples; ++k) {
            // Both ends are sampled: k = 0 gives f = 0 and k = 15 gives f = 1. Sides 0 and 1 run
            // along u at box[2] and box[3]; sides 2 and 3 run along v at box[0] and box[1].
            const double f = double(k) / (kBoundarySamples - 1);
            const double u = side < 2 ? box[0] + f * (box[1] - box[0]) : box[side - 2];
            const double v = side < 2 ? box[2 + side] : box[2] + f * (box[3] - box[2]);
            double p[18];
            hx::geom::eval_surface(a, u, v, 0, p);
            for (const CurvePtr& c : sides) {
                hx::geom::CurveFoot foot;
                if (hx::geom::closest_point_on_curve(c.get(), p, nullptr, &foot) == 0 && foot.distance <= tolerance) {
                    ++close;
                    // One near curve is enough; going on would count the same sample again for
                    // another side.
                    break;
                }
            }
            if (close >= 2) return true;
        }
    }
    return false;
}

// Needs at least one surface, as the walk starts at index 0. Faces may be joined through others:
// in a strip of three, 0 reaches 1 and 1 reaches 2.
bool all_joined(const std::vector<const BSURF_DATA*>& surfaces, double tolerance) {
    std::vector<bool> reached(surfaces.size(), false);
    std::vector<std::size_t> todo{0};
    reached[0] = true;
    while (!todo.empty()) {
        const std::size_t i = todo.back();
        todo.pop_back();
        for (std::size_t j = 0; j < surfaces.size(); ++j) {
            if (reached[j] || !meet(surfaces[i], surfaces[j], tolerance)) continue;
            reached[j] = true;
            todo.push_back(j);
        }
    }
    for (bool r : reached)
        if (!r) return false;
    return true;
}

}  // namespace

int SECSRF__mk_sewed_sheet(int n_faces, const tag_t* faces, double tolerance, tag_t* sheet_body) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_faces, faces, tolerance, sheet_body);
    if (call.programmed()) return call.result<int>();
    // The form !(tolerance > 0) also refuses NaN, which a test for <= 0 would let through.
    if (n_faces < 1 || faces == nullptr || sheet_body == nullptr || !(tolerance > 0) || !std::isfinite(tolerance))
        return SEW_ERR_ARGUMENT;
    std::vector<const hx::entity::Entity*> given;
    std::vector<const BSURF_DATA*> surfaces;
    for (int i = 0; i < n_faces; ++i) {
        const hx::entity::Entity* f = hx::entity::find(hx::entity::host_of_kernel(faces[i]));
        if (f == nullptr || f->type != ENTITY_TYPE_SOLID || f->subtype != ENTITY_SUBTYPE_FACE) return SEW_ERR_ARGUMENT;
        const BSURF_DATA* s = hx::geom::face_surface(f->tag);
        if (s == nullptr) return SEW_ERR_NO_SURFACE;
        given.push_back(f);
        surfaces.push_back(s);
    }
    if (!all_joined(surfaces, tolerance)) return SEW_ERR_GAP;

    std::vector<hx::entity::FaceSpec> specs;
    for (const auto* f : given) specs.push_back({JQ_SURF_BSURF, f->point, f->normal});
    const tag_t body = hx::entity::create_body(given[0]->part, true, specs);
    const std::vector<tag_t> sewn = hx::entity::find(body)->faces;
    // New faces are paired with the given ones by index, so this relies on create_body keeping the
    // order of specs.
    for (std::size_t i = 0; i < sewn.size(); ++i) {
        const tag_t face = sewn[i];
        hx::geom::bind_face_surface(face, surfaces[i]);
        hx::entity::set_face_reversed(face, hx::entity::face_reversed(given[i]->tag));
        // The undo step outlives this loop, so it captures the tag by value.
        hx::undo::log_change("sewn face", [face] {
            hx::geom::unbind_face_surface(face);
            hx::entity::set_face_reversed(face, false);
        });
    }
    *sheet_body = hx::entity::find(body)->kernel;
    return 0;
}

int SECSRF_compare_nor_flip(tag_t sheet_body, const double point[3], const SURF* surface, logical* flip) {
    hx::HostCall call(HX_CALL_SITE(__func__), sheet_body, point, surface, flip);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* body = hx::entity::find(hx::entity::host_of_kernel(sheet_body));
    if (body == nullptr || body->type != ENTITY_TYPE_SOLID || body->subtype != ENTITY_SUBTYPE_BODY || !body->sheet)
        return JQ_ERR_WRONG_CLASS;
    if (point == nullptr || surface == nullptr || flip == nullptr) return SEW_ERR_ARGUMENT;
    double sheet_foot[3], sheet_normal[3], foot[3], normal[3];
    // Each nearest point is found separately and only the normals there are compared. Normals
    // (0,0,1) and (0,0,-1) give -1 and set the flip; perpendicular ones give 0 and do not. On an
    // error *flip stays unwritten.
    if (hx::geom::nearest_on_faces(body->faces, point, sheet_foot, sheet_normal) != 0 ||
        hx::geom::nearest_on_surface(surface, nullptr, point, foot, normal) != 0)
        return SEW_ERR_NO_SURFACE;
    *flip = hx::geom::dot3(sheet_normal, normal) < 0.0;
    return 0;
}
