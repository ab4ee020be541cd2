/*
 * Maps points between model space and the coordinates of one view. The setup found by
 * hx::view::find_view gives an orientation and a centre, from which view_map builds a 3 x 4 affine
 * matrix. A caller's record holds that matrix as a snapshot: dssSpace_make_xform fills it,
 * dssSpace_update_xform rebuilds it and dssSpace_xform applies it without looking at the view.
 * After a view has turned, the update must therefore come before the next point is mapped.
 */
#include "hxdisplay/dss_space.h"

#include <algorithm>

#include "hxdisplay/dss_view.h"
#include "standin/host_call.h"

int dssSpace_point_to_point(tag_t view, int mode, const double in[3], double out[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, mode, in, out);
    if (call.programmed()) return call.result<int>();
    if (in == nullptr || out == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    if (hx::view::find_view(view) == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    if (mode != DSS_SPACE_VIEW_TO_MODEL) {
        for (int i = 0; i < 3; ++i) out[i] = in[i];
        return 0;
    }
    return MAP_view_to_abs(view, in, out);
}

int DSS_VIEW_ask_4x4(tag_t view, double matrix[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, matrix);
    if (call.programmed()) return call.result<int>();
    const hx::view::ViewSetup* setup = hx::view::find_view(view);
    if (setup == nullptr || matrix == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    // An affine map sends the origin to its translation, so mapping (0, 0, 0) yields the last
    // column directly.
    const double origin[3] = {0, 0, 0};
    double at[3] = {0, 0, 0};
    MAP_model_to_view(view, origin, at);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) matrix[4 * r + c] = setup->matrix[3 * r + c];
        matrix[4 * r + 3] = at[r];
    }
    matrix[12] = matrix[13] = matrix[14] = 0.0;
    matrix[15] = 1.0;
    return 0;
}

namespace {

bool known_space(int space) { return space == DSS_SPACE_MODEL || space == DSS_SPACE_VIEW; }

// The affine map of the view between the two spaces: model to view is
// R (p - c); view to model is c + R^T q, R being orthonormal.
bool view_map(tag_t view, int from_space, int to_space, double matrix[12]) {
    const hx::view::ViewSetup* setup = hx::view::find_view(view);
    if (setup == nullptr) return false;
    const double* r = setup->matrix;
    const double* c = setup->center;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const double identity = row == col ? 1.0 : 0.0;
            matrix[4 * row + col] = from_space == to_space ? identity
                                    : from_space == DSS_SPACE_MODEL ? r[3 * row + col]
                                                                    : r[3 * col + row];
        }
        // Stays 0 when both spaces are the same, which completes the identity.
        double offset = 0;
        if (from_space == DSS_SPACE_MODEL && to_space == DSS_SPACE_VIEW)
            offset = -(r[3 * row] * c[0] + r[3 * row + 1] * c[1] + r[3 * row + 2] * c[2]);
        else if (from_space == DSS_SPACE_VIEW && to_space == DSS_SPACE_MODEL)
            offset = c[row];
        matrix[4 * row + 3] = offset;
    }
    return true;
}

}  // namespace

int dssSpace_make_xform(tag_t view, int from_space, int to_space, dssSpace_xform_s* xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, from_space, to_space, xform);
    if (call.programmed()) return call.result<int>();
    // The view is tested before the spaces, so an unknown view with an unknown space answers
    // DSS_VIEW_ERR_NO_VIEW. It also means view_map below finds its view.
    if (xform == nullptr || hx::view::find_view(view) == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    if (!known_space(from_space) || !known_space(to_space)) return DSS_SPACE_ERR_BAD_SPACE;
    dssSpace_xform_s made{view, from_space, to_space, {}};
    view_map(view, from_space, to_space, made.matrix);
    *xform = made;
    return 0;
}

int dssSpace_update_xform(dssSpace_xform_s* xform) {
    hx::HostCall call(HX_CALL_SITE(__func__), xform);
    if (call.programmed()) return call.result<int>();
    // An unknown space in the record answers DSS_VIEW_ERR_NO_VIEW here, not
    // DSS_SPACE_ERR_BAD_SPACE as in dssSpace_make_xform.
    if (xform == nullptr || !known_space(xform->from_space) || !known_space(xform->to_space)) return DSS_VIEW_ERR_NO_VIEW;
    double matrix[12];
    if (!view_map(xform->view, xform->from_space, xform->to_space, matrix)) return DSS_VIEW_ERR_NO_VIEW;
    std::copy(matrix, matrix + 12, xform->matrix);
    return 0;
}

int dssSpace_xform(const dssSpace_xform_s* xform, const double in[3], double out[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), xform, hx::RealsArg<3>{in}, out);
    if (call.programmed()) return call.result<int>();
    if (xform == nullptr || in == nullptr || out == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    const double* m = xform->matrix;
    // The result is built aside because each row reads all of `in`; this lets `in` and `out` be
    // the same array.
    double mapped[3];
    for (int row = 0; row < 3; ++row)
        mapped[row] = m[4 * row] * in[0] + m[4 * row + 1] * in[1] + m[4 * row + 2] * in[2] + m[4 * row + 3];
    std::copy(mapped, mapped + 3, out);
    return 0;
}
