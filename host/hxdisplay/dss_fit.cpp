// Fitting views to objects and the kept view setups.
#include "hxdisplay/dss_fit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

using hx::entity::Vec3;

// The setups DSS_reset_view kept, by view sequence number.
std::map<int, hx::view::ViewSetup>& kept_setups() {
    // Built on first use, so it is ready whatever order the static initialisers run in.
    static std::map<int, hx::view::ViewSetup> kept;
    return kept;
}
const hx::StateRegistrar reset_kept_setups{"view-fit", [] { kept_setups().clear(); }};

// The points of an object: a body's face midpoints, a face's midpoint, a
// point's position; none for anything else or an unknown tag.
bool points_of(tag_t object, std::vector<Vec3>* points) {
    const hx::entity::Entity* entity = hx::entity::find(object);
    if (entity == nullptr) return false;
    // A body is recognised by having faces and no owning body. Any other live entity adds its own
    // single point.
    if (!entity->faces.empty() && entity->body == NULL_TAG) {
        // Face tags that no longer resolve are skipped, so a body can add no points and still
        // count as found.
        for (tag_t face : entity->faces)
            if (const hx::entity::Entity* f = hx::entity::find(face)) points->push_back(f->point);
    } else {
        points->push_back(entity->point);
    }
    return true;
}

// Each point may move both the minimum and the maximum, so the first point added to an empty box
// (1e19, -1e19) sets both. With a null matrix the points are taken as they are.
void grow(DSS_FIT_Bounds_Box_t* box, const std::vector<Vec3>& points, const double matrix[16]) {
    for (const Vec3& p : points) {
        const double in[4] = {p.x, p.y, p.z, 1.0};
        for (int axis = 0; axis < 3; ++axis) {
            double value = in[axis];
            if (matrix != nullptr) {
                // Row `axis` of the matrix times (x, y, z, 1): a row {1, 0, 0, 5} maps x = 2 to 7.
                // The fourth row is not read, so there is no division by w.
                value = 0;
                for (int k = 0; k < 4; ++k) value += matrix[axis * 4 + k] * in[k];
            }
            // Minimum and maximum sit side by side: axis 1 uses bounds[2] and bounds[3].
            box->bounds[2 * axis] = std::min(box->bounds[2 * axis], value);
            box->bounds[2 * axis + 1] = std::max(box->bounds[2 * axis + 1], value);
        }
    }
}

}  // namespace

int DSS_FIT_ask_solid_box(tag_t solid, const double matrix[16], int subtype, DSS_FIT_Bounds_Box_t* box) {
    hx::HostCall call(HX_CALL_SITE(__func__), solid, hx::RealsArg<16>{matrix}, subtype, box);
    if (call.programmed()) return call.result<int>();
    std::vector<Vec3> points;
    // Checked before grow runs, so an error leaves the box as it was. The subtype is passed to the
    // host call but does not choose points.
    if (box == nullptr || !points_of(solid, &points)) return DSS_FIT_ERR_NO_OBJECT;
    grow(box, points, matrix);
    return 0;
}

int DSS_FIT_add_obj_to_bounding_box(tag_t view, tag_t object, int type, int subtype, const double matrix[16],
                                    DSS_FIT_Bounds_Box_t* box) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, object, type, subtype, hx::RealsArg<16>{matrix}, box);
    if (call.programmed()) return call.result<int>();
    // The view only has to exist; its own setup is not applied. Mapping into view coordinates is
    // up to the caller's matrix.
    if (hx::view::find_view(view) == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    std::vector<Vec3> points;
    if (box == nullptr || !points_of(object, &points)) return DSS_FIT_ERR_NO_OBJECT;
    grow(box, points, matrix);
    return 0;
}

int DSS_zoom_view(int vseq, const double lower_left[3], const double upper_right[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq, hx::RealsArg<3>{lower_left}, hx::RealsArg<3>{upper_right});
    if (call.programmed()) return call.result<int>();
    const tag_t view = hx::view::view_of_vseq(vseq);
    const hx::view::ViewSetup* now = hx::view::find_view(view);
    if (now == nullptr || lower_left == nullptr || upper_right == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    const double width = std::fabs(upper_right[0] - lower_left[0]);
    const double height = std::fabs(upper_right[1] - lower_left[1]);
    const double side = std::max(width, height);
    // A zero side would make the zoom below infinite and an infinite side would make it 0. One
    // flat direction is accepted: width 4 with height 0 gives side 4.
    if (!(side > 0) || !std::isfinite(side)) return DSS_VIEW_ERR_NO_VIEW;
    // Working on a copy keeps the view's orientation and leaves the held setup alone until
    // set_view takes the new one.
    hx::view::ViewSetup setup = *now;
    // The rectangle's centre, from view coordinates back to the model: the
    // view's rows are orthonormal, so the inverse is the transpose.
    const double middle[3] = {(lower_left[0] + upper_right[0]) / 2, (lower_left[1] + upper_right[1]) / 2, 0};
    // The corners are relative to the present centre, so the result is added to it. With an
    // identity matrix, centre (1, 2, 3) and corners (2, 0) and (6, 2), the middle is (4, 1, 0) and
    // the new centre (5, 3, 3).
    for (int axis = 0; axis < 3; ++axis) {
        double offset = 0;
        for (int row = 0; row < 3; ++row) offset += setup.matrix[row * 3 + axis] * middle[row];
        setup.center[axis] = now->center[axis] + offset;
    }
    // For the same corners the larger side is 4, so the zoom becomes 20 / 4 = 5.
    setup.zoom = kDssFitWindow / side;
    return hx::view::set_view(view, setup) ? 0 : DSS_VIEW_ERR_NO_VIEW;
}

int base_Display_PanView(const double center[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), hx::RealsArg<3>{center});
    if (call.programmed()) return call.result<int>();
    const tag_t view = hx::view::work_view();
    const hx::view::ViewSetup* now = hx::view::find_view(view);
    if (now == nullptr || center == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    hx::view::ViewSetup setup = *now;
    // Only the centre changes; zoom and orientation carry over from the copy.
    for (int axis = 0; axis < 3; ++axis) setup.center[axis] = center[axis];
    return hx::view::set_view(view, setup) ? 0 : DSS_VIEW_ERR_NO_VIEW;
}

int DSS_reset_view(int vseq) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq);
    if (call.programmed()) return call.result<int>();
    const hx::view::ViewSetup* now = hx::view::find_view(hx::view::view_of_vseq(vseq));
    if (now == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    // Stored by value, so later zooms and pans of the view do not alter the kept setup.
    kept_setups()[vseq] = *now;
    return 0;
}

int DSS_restore_view(int vseq, logical update) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq, update);
    if (call.programmed()) return call.result<int>();
    const tag_t view = hx::view::view_of_vseq(vseq);
    if (hx::view::find_view(view) == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    auto kept = kept_setups().find(vseq);
    if (kept == kept_setups().end()) return DSS_VIEW_ERR_NOT_KEPT;
    hx::view::set_view(view, kept->second);
    // Erased only after set_view has read it. A second restore without a new DSS_reset_view
    // answers DSS_VIEW_ERR_NOT_KEPT.
    kept_setups().erase(kept);
    return 0;
}
