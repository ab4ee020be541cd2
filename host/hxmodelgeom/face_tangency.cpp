// Tangency of neighbouring faces from their normals.
#include "hxmodelgeom/face_tangency.h"

#include <algorithm>
#include <cmath>

#include "hxentity/entity.h"
#include "hxmath/vec3_parallel.h"

namespace hx::geom {

// Decides adjacency by a shared edge tag, and tangency by comparing the two faces' stored normals.
// The tangency test runs the adjacency test first, which also proves that both tags resolve.
bool faces_adjacent(tag_t a, tag_t b) {
    const hx::entity::Entity* fa = hx::entity::find(a);
    const hx::entity::Entity* fb = hx::entity::find(b);
    if (fa == nullptr || fb == nullptr || a == b) return false;
    for (tag_t edge : fa->edges)
        if (std::find(fb->edges.begin(), fb->edges.end(), edge) != fb->edges.end()) return true;
    return false;
}

bool faces_tangent(tag_t a, tag_t b, double angle_tolerance) {
    if (!faces_adjacent(a, b)) return false;
    const hx::entity::Entity* fa = hx::entity::find(a);
    const hx::entity::Entity* fb = hx::entity::find(b);
    const double na[3] = {fa->normal.x, fa->normal.y, fa->normal.z};
    const double nb[3] = {fb->normal.x, fb->normal.y, fb->normal.z};
    constexpr double degree = 3.14159265358979323846 / 180.0;
    // The cap matters because the sine falls again past 90 degrees: 150 would act like 30, whose
    // sine is 0.5.
    const double sine = std::sin(std::fmin(std::fabs(angle_tolerance), 90.0) * degree);
    return VEC3_is_parallel(na, nb, sine);
}

}  // namespace hx::geom
