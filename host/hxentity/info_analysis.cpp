// The information routines of the analysis tools and the faces' minimum radii.
#include "hxentity/info_analysis.h"

#include <algorithm>
#include <map>

#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// The map is built on first use, so the registrar below and other static objects can reach it in
// whatever order they are initialized.
std::map<tag_t, std::vector<hx::min_radii::Radius>>& radii_of_faces() {
    static std::map<tag_t, std::vector<hx::min_radii::Radius>> r;
    return r;
}
const hx::StateRegistrar reset_radii{"face minimum radii", [] { radii_of_faces().clear(); }};

}  // namespace

int INFO_bsurf(tag_t object, bool patch_boundaries, bool poles, bool listing) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), object, patch_boundaries, poles, listing);
}

int INFO_spline(tag_t object, bool knot_points, bool poles, bool defining_points, int level) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), object, knot_points, poles, defining_points, level);
}

int QX_face_ask_min_radii(tag_t face, int* count, double radii[2], double points[6], double uv[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, count, radii, points, uv);
    if (call.programmed()) return call.result<int>();
    // Checked before the first write, so a refused call leaves the caller's arrays as they were.
    if (!hx::entity::is_face(face) || !count || !radii || !points || !uv) return RM_ERR_NO_ENTITY;
    const auto it = radii_of_faces().find(face);
    // An empty list to bind the reference to, so a face that was given no radii takes the common
    // path and answers a count of 0.
    const std::vector<hx::min_radii::Radius> none;
    const std::vector<hx::min_radii::Radius>& found = it == radii_of_faces().end() ? none : it->second;
    *count = static_cast<int>(found.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        radii[k] = found[k].radius;
        // Radii are packed one after another: for k = 1 the point goes to points[3..5] and its
        // parameters to uv[2..3].
        std::copy(found[k].point, found[k].point + 3, points + 3 * k);
        std::copy(found[k].uv, found[k].uv + 2, uv + 2 * k);
    }
    return 0;
}

namespace hx::min_radii {
void set(tag_t face, std::vector<Radius> radii) {
    // The cut to two keeps the copy loop of QX_face_ask_min_radii within its caller's arrays of 2,
    // 6 and 4 doubles.
    if (radii.size() > 2) radii.resize(2);
    radii_of_faces()[face] = std::move(radii);
}
}  // namespace hx::min_radii
