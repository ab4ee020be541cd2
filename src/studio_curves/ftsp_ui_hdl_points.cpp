// Fit Spline points changed through their handles: moved, constrained or
// freed, deleted, and the auxiliary points a click places on a fit that
// follows a curve, face or facet body.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/gwif.h"
#include "hxdialog/infer_pt.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/face_eval.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxmath/bcdf_edit.h"
#include "hxmath/dgeom.h"
#include "hxmath/geom_vec.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/crvanl.h"
#include "hxsketch/sket.h"
#include "studio_curves/ftsp_ui_handles.h"

using hx::geom::cross3;
using hx::geom::dot3;

namespace {
constexpr const char* kSource = "ftsp_ui_handles";
}  // namespace

// ---------------------------------------------------------------- fit data

void ftsp_ui_hdl__move_point(FTSP_UI_DATA_s* data, const double position[3], int index) {
    // No request bit is raised if the point could not be replaced. With resampling the move also
    // asks for a new sampling, because the fit data then follows from the auxiliary points.
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    if (fit == nullptr || BCDF_replace_defining_point(fit, index, position, 3) != 0) return;
    if (ftsp_ui_use_resampling(data)) {
        BCDF_add_params(fit, nullptr);
        data->flags |= FTSP_REQ_RESAMPLE;
    }
    data->flags |= FTSP_REQ_FIT_DATA_EDITED;
}

// An existing type array is changed in place. Without one a full array is made with the other
// points free: for 4 points and index 2 that is free, free, type, free. An index out of range is
// ignored.
void ftsp_ui_hdl__set_constraint_type(FTSP_UI_DATA_s* data, int index, int type) {
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    if (fit == nullptr || index < 0 || index >= BCDF_return_num_of_points(fit)) return;
    int* types = BCDF_return_constraint_type_array(fit);
    if (types != nullptr) {
        types[index] = type;
    } else {
        std::vector<int> all(static_cast<std::size_t>(BCDF_return_num_of_points(fit)), BCDF_POINT_FREE);
        all[static_cast<std::size_t>(index)] = type;
        BCDF_add_constraint_type_array(fit, all.data());
    }
    ftsp_ui_hdl__request_refit(data);
}

// Returns true when the point is gone and fit data remains. False means there was no fit data or
// that it has just been dropped as a whole, so callers deleting several points must stop there.
bool ftsp_ui_hdl__delete_point(FTSP_UI_DATA_s* data, int index) {
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    if (fit == nullptr) return false;
    // Asked before anything is removed, while the index still names this point and the last point
    // is still the last.
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (data->move_tool_on && data->move_tool_index == index) ftsp_ui_hdl__set_move_tool(data, index, false);
    if (end >= 0) {
        ftsp_ui_hdl__set_tangent_tool(data, end, false);
        ftsp_ui_hdl__set_surface_tool(data, index, false);
        FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
        t.infer = 0;
        t.direction = 0;
    }
    // The marker goes under the same index as the point removed below; the two lists have to stay
    // in step.
    ftsp_ui_hdl__remove_marker(data, index);
    ftsp_ui_hdl__request_refit(data);
    // The count still includes the point being deleted, so 2 here means that one would be left.
    if (BCDF_return_num_of_points(fit) <= 2) {
        // Fewer than two points are no fit data.
        BCDF_free_structure(fit);
        // The structure just freed belongs to one of two fields, depending on resampling. That
        // field must be cleared, or the record would keep a pointer to freed memory.
        if (ftsp_ui_use_resampling(data)) data->aux_bcdf = nullptr;
        else data->fit_bcdf = nullptr;
        while (data->handle_count > 0) ftsp_ui_hdl__remove_marker(data, data->handle_count - 1);
        return false;
    }
    BCDF_remove_defining_points(fit, index, 1);
    return true;
}

namespace {

// New auxiliary data from the points, keeping the end conditions of the
// old. When it cannot be made the old data stays (internal error): the
// points placed before are kept, only the new one is not added.
void rebuild_aux(FTSP_UI_DATA_s* data, std::vector<double>& points, std::vector<int>& types) {
    const int n = static_cast<int>(types.size());
    // Made before the old data is touched, which is what lets a failure return with the record
    // unchanged.
    BCDF_s* fresh = BCDF_create_df_from_pts(points.data(), n, 3, 0);
    if (fresh == nullptr) {
        ERROR_internal(kSource, __LINE__, "Cannot create bcdf data for spline fitting from points.");
        return;
    }
    BCDF_s* old = data->aux_bcdf;
    // From here until the new data is stored the record holds none, and the guard frees the old
    // structure on leaving, also when a call below throws. The old one can still be read until
    // then.
    data->aux_bcdf = nullptr;
    brevel::ScopeExit free_old([old] { BCDF_free_structure(old); });
    if (old != nullptr) {
        const int last_old = BCDF_return_num_of_points(old) - 1;
        // The first point maps to the first, the last to the last. Appending to 4 points pairs old
        // index 3 with new index 4, so a tangent at the end moves on to the new end point.
        for (auto [from, to] : {std::pair{0, 0}, std::pair{last_old, n - 1}}) {
            double v[3];
            int type = 0;
            if (BCDF_copy_single_3d_slope(old, from, v, &type) == 0) {
                BCDF_replace_slope(fresh, to, v, type);
                // An end with a slope must be passed through, whatever type the caller had put in
                // the list.
                types[static_cast<std::size_t>(to)] = BCDF_POINT_PASS_THROUGH;
            }
            if (BCDF_copy_single_3d_crvatr(old, from, v, &type) == 0) {
                BCDF_replace_curvature(fresh, to, v, type);
                types[static_cast<std::size_t>(to)] = BCDF_POINT_PASS_THROUGH;
            }
        }
        BCDF_set_algorithm_version(fresh, 1);
    }
    // Comes after the loop, since the loop may still change the types of the two ends.
    BCDF_add_constraint_type_array(fresh, types.data());
    data->aux_bcdf = fresh;
    // The suggestion is worked out from the record, so the new data has to be stored in it first.
    BCDF_change_order(fresh, ftsp_ui_suggest_order_for_aux_bcdf(data));
    data->flags |= FTSP_REQ_RESAMPLE | FTSP_REQ_FIT_DATA_EDITED;
}

// Copies points and types out so that they can be edited and handed to rebuild_aux. Without
// auxiliary data both lists stay empty, which is how the first appended point starts; without a
// type array the points count as free.
void aux_values(const BCDF_s* aux, std::vector<double>& points, std::vector<int>& types) {
    if (aux == nullptr) return;
    const int n = aux->n_points;
    points.assign(aux->points, aux->points + 3 * n);
    types.assign(static_cast<std::size_t>(n), BCDF_POINT_FREE);
    if (aux->constraint_types != nullptr) types.assign(aux->constraint_types, aux->constraint_types + n);
}

}  // namespace

// Finds where along the fitted spline the position lies and puts the new point between the two
// auxiliary points around that place. It gives up silently if there is no fitted spline, fewer
// than two points or no projection with status 1.
void ftsp_ui_hdl__insert_aux_point(FTSP_UI_DATA_s* data, const double position[3]) {
    const BCDF_s* aux = data->aux_bcdf;
    if (data->spline_curve == nullptr || aux == nullptr || aux->n_points < 2) return;
    const BCURVE_DATA* result = evcrv_ask_bcurve(data->spline_curve);
    double u = -1, foot[3];
    if (result == nullptr || em015a(result, position, &u, foot) != 1) return;
    const double first = aux->params[0], last = aux->params[aux->n_points - 1];
    // Equal first and last parameters would make the division below meaningless.
    if (std::fabs(last - first) <= 1e-300) return;
    int before = -1;
    // Parameters are scaled to 0..1 to compare with u. For 0, 2, 5, 10 and u = 0.3 the scaled
    // values are 0, 0.2, 0.5, 1, so the new point goes before index 2, at offset 6 of the
    // coordinates. With u = 1 none is larger and nothing is inserted.
    for (int i = 0; i < aux->n_points && before < 0; ++i)
        if ((aux->params[i] - first) / (last - first) > u) before = i;
    if (before < 0) return;
    std::vector<double> points;
    std::vector<int> types;
    aux_values(aux, points, types);
    points.insert(points.begin() + 3 * before, position, position + 3);
    types.insert(types.begin() + before, ftsp_ui_target_is_curve(data) ? BCDF_POINT_PASS_THROUGH : BCDF_POINT_FREE);
    rebuild_aux(data, points, types);
}

// Adds a point after the last one and rebuilds the data; it also serves for the first points, when
// the list is still empty.
void ftsp_ui_hdl__append_aux_point(FTSP_UI_DATA_s* data, const double position[3]) {
    const BCDF_s* aux = data->aux_bcdf;
    std::vector<double> points;
    std::vector<int> types;
    aux_values(aux, points, types);
    const int n = static_cast<int>(types.size());
    if (n > 0) {
        const double* p = points.data() + 3 * (n - 1);
        const double d[3] = {position[0] - p[0], position[1] - p[1], position[2] - p[2]};
        // The squared distance is compared, so 1e-20 stands for a distance of 1e-10. The test
        // comes before the lists change, and a refused point leaves no trace.
        if (dot3(d, d) <= 1e-20) {
            const char* text = "New point location must be different from last point.";
            mtErrorDialog("Fit Spline", &text, 1, true, nullptr);
            return;
        }
    }
    points.insert(points.end(), position, position + 3);
    int type = BCDF_POINT_FREE;
    // On a curve, and for the first two points, the new point is passed through. Otherwise it
    // takes over that role from the last point: pass, pass becomes pass, free, pass, and then
    // pass, free, free, pass.
    if (ftsp_ui_target_is_curve(data) || n < 2) {
        type = BCDF_POINT_PASS_THROUGH;
    } else if (types[static_cast<std::size_t>(n - 1)] == BCDF_POINT_PASS_THROUGH) {
        // The pass-through end moves on to the new last point.
        types[static_cast<std::size_t>(n - 1)] = BCDF_POINT_FREE;
        type = BCDF_POINT_PASS_THROUGH;
    }
    types.push_back(type);
    rebuild_aux(data, points, types);
}
