// The stand-in's views: an orthographic orientation, centre, scale and zoom
// per view, with conversions between model and view coordinates.
#include "hxdisplay/dss_view.h"

#include <map>

#include "hxmath/math_records.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace hx::view {
namespace {

// `work` must be a key of `views` at all times: make_work_view accepts only existing tags and
// remove_view refuses the work view. `next` starts one above the default tag, so the first added
// view gets 0x7F000002.
struct Views {
    std::map<tag_t, ViewSetup> views{{kDefaultWorkView, ViewSetup{}}};
    tag_t work = kDefaultWorkView;
    tag_t next = kDefaultWorkView + 1;
};

Views& views() {
    // Built on the first call, so code running during static initialisation can use it whatever
    // the order of the source files.
    static Views v;
    return v;
}

const hx::StateRegistrar reset_views{"views", [] { views() = Views{}; }};

// Works on the caller's copy, since h751 may rewrite the matrix in place; callers store that copy,
// not the setup they were given. The comparisons are written as !(x > 0.0) so that a NaN scale or
// zoom is refused as well as zero and negatives.
bool valid(ViewSetup& setup) {
    if (!(setup.scale > 0.0) || !(setup.zoom > 0.0)) return false;
    return h751(setup.matrix) == 0;
}

}  // namespace

bool set_work_view(const ViewSetup& setup) {
    ViewSetup checked = setup;
    if (!valid(checked)) return false;
    views().views[views().work] = checked;
    return true;
}

tag_t add_view(const ViewSetup& setup) {
    ViewSetup checked = setup;
    if (!valid(checked)) return NULL_TAG;
    // The counter only goes up, so the tag of a removed view is not handed out again until a
    // reset.
    tag_t tag = views().next++;
    views().views[tag] = checked;
    return tag;
}

bool set_view_type(tag_t view, int type) {
    auto it = views().views.find(view);
    if (it == views().views.end()) return false;
    // Written straight to the stored setup without valid(), as the type has no bearing on the
    // matrix, scale or zoom.
    it->second.type = type;
    return true;
}

bool make_work_view(tag_t view) {
    if (!views().views.count(view)) return false;
    views().work = view;
    return true;
}

// The pointer leads into the map itself: it survives adding other views and shows later changes to
// this one, but must not be kept past the view's removal or a reset.
const ViewSetup* find_view(tag_t view) {
    auto it = views().views.find(view);
    return it == views().views.end() ? nullptr : &it->second;
}

bool remove_view(tag_t view) {
    // Removing the work view would leave `work` naming a missing entry, so another view has to be
    // made the work view first.
    if (view == views().work) return false;
    return views().views.erase(view) != 0;
}

tag_t work_view() { return views().work; }

}  // namespace hx::view

using hx::view::find_view;

tag_t DSS_VIEW_ask_work_view() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return hx::view::views().work;
}

double DSS_VIEW_ask_scale(tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), view);
    if (call.programmed()) return call.result<double>();
    const auto* v = find_view(view);
    return v ? v->scale : 1.0;
}

double DSS_VIEW_ask_scale_with_zoom(tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), view);
    if (call.programmed()) return call.result<double>();
    const auto* v = find_view(view);
    return v ? v->scale * v->zoom : 1.0;
}

int DSS_VIEW_ask_3x3(tag_t view, double matrix[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, matrix);
    if (call.programmed()) return call.result<int>();
    const auto* v = find_view(view);
    if (v == nullptr || matrix == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    for (int k = 0; k < 9; ++k) matrix[k] = v->matrix[k];
    return 0;
}

int MAP_model_to_view(tag_t view, const double model[3], double view_point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, model, view_point);
    if (call.programmed()) return call.result<int>();
    const auto* v = find_view(view);
    if (v == nullptr || model == nullptr || view_point == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    // Subtracting the centre into a local array first lets `view_point` be the same array as
    // `model`. With centre (10, 0, 0) and the identity matrix, model (12, 3, 5) gives (2, 3, 5);
    // scale and zoom play no part.
    const double d[3] = {model[0] - v->center[0], model[1] - v->center[1], model[2] - v->center[2]};
    for (int r = 0; r < 3; ++r)
        view_point[r] = v->matrix[3 * r] * d[0] + v->matrix[3 * r + 1] * d[1] + v->matrix[3 * r + 2] * d[2];
    return 0;
}

int map02(tag_t view, const double model[3], double view_point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, model, view_point);
    if (call.programmed()) return call.result<int>();
    // The inner call goes through its own HostCall, so a result programmed for MAP_model_to_view
    // also comes back from here unless map02 itself is programmed.
    return MAP_model_to_view(view, model, view_point);
}

// Adds the view's rows, weighted by the view coordinates, to the centre. With rows (0, 1, 0), (-1,
// 0, 0), (0, 0, 1) and centre (10, 0, 0), view point (2, 3, 5) gives model (7, 2, 5). `model` is
// written while `view_point` is still being read, so the two must be separate arrays.
int MAP_view_to_abs(tag_t view, const double view_point[3], double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, view_point, model);
    if (call.programmed()) return call.result<int>();
    const auto* v = find_view(view);
    if (v == nullptr || view_point == nullptr || model == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    // The orientation is orthonormal: its transpose is its inverse.
    for (int c = 0; c < 3; ++c)
        model[c] = v->center[c] + v->matrix[c] * view_point[0] + v->matrix[3 + c] * view_point[1] +
                   v->matrix[6 + c] * view_point[2];
    return 0;
}

int map06(tag_t view, const double view_point[3], double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, hx::RealsArg<3>{view_point}, model);
    if (call.programmed()) return call.result<int>();
    return MAP_view_to_abs(view, view_point, model);
}

logical DSS_OCTR_is_point_in_view_frustum(tag_t view, const double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, point);
    if (call.programmed()) return call.result<logical>();
    // The point is not examined: the answer is true for a known view and false for an unknown one.
    return hx::view::find_view(view) != nullptr;
}

namespace hx::view {

bool set_view(tag_t view, const ViewSetup& setup) {
    auto it = views().views.find(view);
    ViewSetup checked = setup;
    // Checking a copy before assigning means a refused setup leaves the view as it was.
    if (it == views().views.end() || !valid(checked)) return false;
    it->second = checked;
    return true;
}

}  // namespace hx::view
