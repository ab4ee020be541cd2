// Fit Spline end conditions: the frame a tangent tool takes from the end of
// the spline, the frame of the curve, edge or face an end lies on, the G1 or
// G2 continuity inferred from it, and the "Infer G1"/"Infer G2" fields that
// switch it beside the end.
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
#include "studio_curves/freeform_inference.h"
#include "studio_curves/ftsp_ui_handles.h"
#include "studio_curves/stsp_ui_geometry.h"

using hx::geom::cross3;
using hx::geom::dot3;

namespace {
constexpr int kInferFieldId = 151000;
}  // namespace

// ---------------------------------------------------------------- frames

bool ftsp_ui_hdl__ask_end_frame(const FTSP_UI_DATA_s* data, int end, FTSP_end_frame_s* frame) {
    // Works on the spline as displayed now, so it returns false before there is one. The frame's
    // fields are written only after the end has been evaluated and its tangent found non-zero.
    void* curve = ftsp_ui_hdl__ask_display_curve(data);
    const tag_t spline = ftsp_ui_hdl__ask_display_spline(data);
    if (curve == nullptr || spline == NULL_TAG) return false;
    double range[2];
    if (evcrvp(curve, range) != 0) return false;
    double out[9];
    // Two derivatives are asked for, which fill nine doubles: the point in out[0..2], the first
    // derivative in out[3..5] and the second in out[6..8]. End 0 is the lower limit of the range,
    // any other value the upper.
    if (evcrve(curve, end == 0 ? range[0] : range[1], 2, out) != 0) return false;
    double t[3] = {out[3], out[4], out[5]};
    // The length must be taken before the next call, because unitize3 scales t in place and
    // everything below uses it as a unit vector.
    const double length = std::sqrt(dot3(t, t));
    if (!hx::geom::unitize3(t, 1e-300)) return false;
    // Spans longer than a tenth of a thousandth count; a spline without any
    // (a degenerate one) is taken as one span rather than divided by zero.
    const BCURVE_DATA* b = evcrv_ask_bcurve(curve);
    int spans = 0;
    const int order = ftsp_ui_hdl__ask_order(data);
    // A knot vector holds n_poles + order values. With 4 poles and order 4 the knots
    // 0,0,0,0,1,1,1,1 give 7 intervals, of which one is long enough to count; repeated knots add
    // nothing.
    if (b != nullptr)
        for (int k = 0; k + 1 < b->n_poles + b->order; ++k)
            if (b->knots[k + 1] - b->knots[k] > 0.0009999999) ++spans;
    spans = std::max(spans, 1);
    // Dividing by spans and degree brings the derivative down to about the size of one control
    // polygon leg. With a derivative of length 30, 2 spans and order 4 this gives 30 / (2 * 3) *
    // 1.025 = 5.125. The inner max keeps an order of 1 from dividing by zero.
    frame->tangent_length = length / (spans * std::max(order - 1, 1)) * 1.025;
    double n[3] = {0, 0, 0}, kappa = 0;
    DGEOM_crv_curvature(out + 3, n, &kappa);
    // A straight end has no curvature direction of its own, so a normal is built square to the
    // tangent: from the plane of the curve if it has one, else from the third row of the work
    // view, else from the Z axis.
    if (std::fabs(kappa) <= 1e-10) {
        double z[3] = {0, 0, 1};
        double plane[9];
        if (host_curve_plane(spline, plane)) {
            std::memcpy(z, plane + 6, sizeof z);
        } else {
            double view[9];
            if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view) == 0) std::memcpy(z, view + 6, sizeof z);
        }
        cross3(t, z, n);
    }
    hx::geom::unitize3(n, 1e-300);
    CRVANL_REC_s analysis{};
    double scale = 1;
    // A failed read or a comb scale of practically zero leaves the scale at 1, so the curvature
    // shown does not collapse to nothing.
    if (CRVANL_read_CARecord(spline, &analysis) == 0 && std::fabs(analysis.comb_scale) > 1e-10)
        scale = analysis.comb_scale;
    // Only this value carries the comb scale; the vector below stays in true units. With kappa
    // 0.02 and a scale of 50 the curvature is 1.0 while the vector has length 0.02.
    frame->curvature = kappa * scale;
    for (int k = 0; k < 3; ++k) frame->curvature_vector[k] = n[k] * kappa;
    double z[3];
    cross3(t, n, z);
    // The rows are the tangent, the reversed normal and the cross product of tangent and normal.
    // Note the sign: the curvature vector above uses the normal unreversed.
    for (int k = 0; k < 3; ++k) {
        frame->axes[k] = t[k];
        frame->axes[3 + k] = -n[k];
        frame->axes[6 + k] = z[k];
    }
    return true;
}

// Fills the frame with X and Y axes, zero curvature and zero parameters first, then overwrites
// what the object can supply. A curve sets only u, so v stays the Y axis. On false the frame may
// be partly filled and must not be used.
bool ftsp_ui_hdl__ask_object_frame(tag_t object, const double point[3], FTSP_object_frame_s* f) {
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    std::memcpy(f->u, x, sizeof x);
    std::memcpy(f->v, y, sizeof y);
    std::memset(f->u_curvature, 0, sizeof f->u_curvature);
    std::memset(f->v_curvature, 0, sizeof f->v_curvature);
    f->parameters[0] = f->parameters[1] = 0;
    if (ftsp_ui_is_curve(object)) {
        int form = 0;
        void* curve = nullptr;
        if (evcrvu(object, &form, &curve) != 0 || curve == nullptr) return false;
        // Declared after the null test, so each later return releases the evaluator and a null one
        // is not passed on.
        brevel::ScopeExit free_curve([curve] { evcrvf(curve); });
        const BCURVE_DATA* b = evcrv_ask_bcurve(curve);
        double t = -1, foot[3];
        // Without B-curve data the status is set to 3, which the next line rejects along with the
        // other results that are neither 1 nor 2.
        const int status = b != nullptr ? em015a(b, point, &t, foot) : 3;
        if (status != 1 && status != 2) return false;
        double range[2], out[9];
        if (evcrvp(curve, range) != 0) return false;
        // The projection's t is used as a fraction of the range. With a range of 2 to 6 and t =
        // 0.25 the curve is evaluated at 3. The frame's parameters keep the fraction, not the 3.
        if (evcrve(curve, range[0] + t * (range[1] - range[0]), 2, out) != 0) return false;
        double kappa = 0;
        DGEOM_crv_curvature(out + 3, f->u_curvature, &kappa);
        std::memcpy(f->u, out + 3, sizeof f->u);
        f->parameters[0] = t;
        return hx::geom::unitize3(f->u, 1e-300);
    }
    if (!ftsp_ui_is_face(object)) return false;
    double view[9];
    if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view) != 0) return false;
    // The line runs through the point against the third row of the view matrix. For a point that
    // is not exactly on the face, the place found therefore depends on how the work view is
    // turned.
    const double along[3] = {-view[6], -view[7], -view[8]};
    double uv[2], hit[3];
    if (QX_int_face_srf_and_line(object, point, along, uv, hit) != 0) return false;
    // Round-off at a face border is pulled onto the border: a parameter of -3e-11 becomes exactly
    // 0, and 1 + 3e-11 becomes 1.
    for (double& p : uv) {
        if (std::fabs(p) <= 1e-10) p = 0;
        if (std::fabs(p - 1) <= 1e-10) p = 1;
    }
    double out[12];
    if (qxeval2(object, uv[0], uv[1], out) != 0) return false;
    std::memcpy(f->u, out + 6, sizeof f->u);
    std::memcpy(f->v, out + 9, sizeof f->v);
    std::memcpy(f->parameters, uv, sizeof uv);
    // The stand-in's faces give first derivatives only: their curvature
    // vectors stay zero (a plane has none).
    return hx::geom::unitize3(f->u, 1e-300) && hx::geom::unitize3(f->v, 1e-300);
}

// ---------------------------------------------------------------- inference

void ftsp_ui_hdl__apply_inference(FTSP_UI_DATA_s* data, int end) {
    // Turns the end's infer level into fit data: 0 or less removes the slope, 1 sets a slope, 2 a
    // slope and a curvature. Past the guard below, each path ends by asking for a refit.
    BCDF_s* fit = ftsp_ui_hdl__ask_fit_data(data);
    const int n = ftsp_ui_hdl__point_count(data);
    // With a single point only end 0 is accepted; otherwise both ends would act on the same point.
    if (fit == nullptr || n == 0 || (end == 1 && n < 2)) return;
    const int index = end == 0 ? 0 : n - 1;
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    // Direction 2 or -2 means along v. For snap kind 1 it is dropped to 0, which makes the code
    // below choose a direction again.
    if ((t.direction == 2 || t.direction == -2) && ftsp_ui_hdl__ask_snap_kind(data, index) == 1) t.direction = 0;
    if (t.infer <= 0) {
        BCDF_remove_slope(fit, index);
        ftsp_ui_hdl__request_refit(data);
        return;
    }
    const FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_at(data, index);
    FTSP_object_frame_s frame{};
    double p[3];
    // The order of the tests matters: the marker is checked before it is read, and p is filled
    // before the frame is asked for at that position.
    const bool has_frame = rec != nullptr && rec->snapped != NULL_TAG && ftsp_ui_hdl__point_position(data, index, p) &&
                           ftsp_ui_hdl__ask_object_frame(rec->snapped, p, &frame);
    // With nothing to infer from, an existing slope is left alone; level 1 still sheds a
    // curvature, since it stands for tangency only.
    if (!has_frame) {
        if (t.infer == 1) BCDF_remove_curvature(fit, index);
        ftsp_ui_hdl__request_refit(data);
        return;
    }
    // Zero means not chosen yet. The sign is taken so that the new slope runs the same way as the
    // displayed curve, which keeps the end from flipping round; if the curve cannot be evaluated,
    // 1 stands.
    if (t.direction == 0) {
        t.direction = 1;
        void* curve = ftsp_ui_hdl__ask_display_curve(data);
        double range[2], out[6];
        if (curve != nullptr && evcrvp(curve, range) == 0 && evcrve(curve, end == 0 ? range[0] : range[1], 1, out) == 0) {
            double tangent[3] = {out[3], out[4], out[5]};
            if (hx::geom::unitize3(tangent, 1e-300)) {
                const double du = dot3(tangent, frame.u), dv = dot3(tangent, frame.v);
                t.direction = du >= 0 ? 1 : -1;
                // On a face the closer of the two directions wins. A tangent of (0.6, -0.8, 0)
                // against u = X and v = Y gives du = 0.6 and dv = -0.8, so the direction becomes
                // -2.
                if (ftsp_ui_is_face(rec->snapped) && std::fabs(dv) > std::fabs(du)) t.direction = dv >= 0 ? 2 : -2;
            }
        }
    }
    const bool along_v = t.direction == 2 || t.direction == -2;
    const double sign = t.direction < 0 ? -1 : 1;
    double slope[3], curvature[3];
    for (int k = 0; k < 3; ++k) {
        // Only the slope takes the sign. A curvature vector is the same whichever way a curve is
        // run through.
        slope[k] = sign * (along_v ? frame.v[k] : frame.u[k]);
        curvature[k] = along_v ? frame.v_curvature[k] : frame.u_curvature[k];
    }
    BCDF_replace_slope(fit, index, slope, 2);
    // The else branch is needed when an end goes from level 2 back to 1, where the earlier
    // curvature would otherwise remain.
    if (t.infer == 2)
        BCDF_replace_curvature(fit, index, curvature, 0);
    else
        BCDF_remove_curvature(fit, index);
    ftsp_ui_hdl__request_refit(data);
}

namespace {

// Static storage, because the items built in ftsp_ui_hdl__show_inference_fields point here while
// the item array itself is local to that call.
int infer_level_values[2] = {0, 0};

// Keeps the two toggles consistent: G2 on implies G1 on. Switching G1 off clears the G2 field too,
// switching G2 on sets the G1 field, and switching G2 off falls back to level 1. The end comes
// from infer_index, and nothing happens if that is not an end.
void infer_field_changed(FTSP_UI_DATA_s* data, int item, bool on) {
    const int index = data->infer_index;
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (end < 0) return;
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    QJUI_value_cb_s v{};
    if (item == 0) {
        if (on) {
            t.infer = 1;
            t.direction = 0;
        } else {
            v.item_index = 1;
            v.integer = 0;
            mtSetItemValue(data->infer_fields, 1, &v);
            t.infer = 0;
        }
    } else if (on) {
        v.item_index = 0;
        v.integer = 1;
        mtSetItemValue(data->infer_fields, 0, &v);
        // Coming from level 0 the direction is chosen afresh; coming from level 1 the one already
        // in use is kept, so adding curvature does not turn the tangent.
        if (t.infer == 0) t.direction = 0;
        t.infer = 2;
    } else {
        t.infer = 1;
    }
    ftsp_ui_hdl__apply_inference(data, end);
    ftsp_ui_update(data->dialog, data);
}

int infer_g1_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    infer_field_changed(static_cast<FTSP_UI_DATA_s*>(client), 0, value->integer == 1);
    return 1;
}

int infer_g2_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    infer_field_changed(static_cast<FTSP_UI_DATA_s*>(client), 1, value->integer == 1);
    return 1;
}

}  // namespace

// Offers the fields only for an end that is snapped to something, outside an active sketch, and
// for a snap type that allows inference. An early return changes nothing, so a pair already on
// show stays as it is.
void ftsp_ui_hdl__show_inference_fields(FTSP_UI_DATA_s* data, int index) {
    const int end = ftsp_ui_hdl__end_of(data, index);
    if (end < 0 || ftsp_ui_hdl__ask_snap_kind(data, index) == 0) return;
    if (SKET_ask_active_sketch() != NULL_TAG) return;
    GIT_snap_data_s snap{};
    if (GIT_ask_snap_data(&data->selection, &snap) != 0 || !brevel::freeform::snap_offers_inference(INFER_PT_ask_snap_type(&snap))) return;
    FTSP_end_tools_s t = ftsp_ui_hdl__end_tools(data, end);
    // While the surface tool is on, both toggles show off whatever level is stored.
    const int level = t.surface_on ? 0 : t.infer;
    // The pair is created once and reused; later calls only set values, visibility and position.
    // Its callbacks hold the data pointer, so the record has to outlive the fields.
    if (data->infer_fields == nullptr) {
        MT_item_s items[2];
        const char* const labels[2] = {"Infer G1", "Infer G2"};
        const char* const bitmaps[2] = {"g1_cont", "g2_cont"};
        const MT_callback_t callbacks[2] = {infer_g1_cb, infer_g2_cb};
        for (int i = 0; i < 2; ++i) {
            MT_initialize_item(&items[i]);
            items[i].kind = MT_TOGGLE_ITEM;
            items[i].label = labels[i];
            items[i].bitmap = bitmaps[i];
            items[i].value = &infer_level_values[i];
            items[i].callback_count = 1;
            items[i].callbacks[0] = {MT_REASON_VALUE_CHANGED, callbacks[i], data};
        }
        MT_gwif_attributes_s attributes{};
        MT_gwif_init_attributes(&attributes, kInferFieldId);
        data->infer_fields = MT_gwif_create(2, items, &attributes, nullptr, false, data);
        if (data->infer_fields == nullptr) return;
    }
    QJUI_value_cb_s v{};
    v.item_index = 0;
    v.integer = level > 0;
    mtSetItemValue(data->infer_fields, 0, &v);
    v.item_index = 1;
    v.integer = level == 2;
    mtSetItemValue(data->infer_fields, 1, &v);
    mtChangeItemVisibility(data->infer_fields, 1, ftsp_ui_hdl__ask_order(data) > 1);
    const FTSP_UI_marker_s* rec = ftsp_ui_hdl__marker_at(data, index);
    MT_gwif_position_s position{};
    const int offset[2] = {10, 10};
    const double origin[3] = {0, 0, 0};
    MT_gwif_init_pos_for_absolute(&position, rec != nullptr ? rec->position : origin, 0, offset);
    MT_gwif_set_position(data->infer_fields, &position);
    MT_gwif_manage(data->infer_fields, true, 0);
    // Set last, once the pair is up: this is the point the toggle callbacks will act on.
    data->infer_index = index;
}

// The pair is only taken off the screen, not destroyed, so the next show can reuse it. The index
// of -1 marks that it belongs to no point.
void ftsp_ui_hdl__hide_inference_fields(FTSP_UI_DATA_s* data) {
    if (data->infer_fields != nullptr) MT_gwif_manage(data->infer_fields, false, 0);
    data->infer_index = -1;
}
