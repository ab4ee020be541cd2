// Styled blend surface: the dynamic-transition laws of the shape controls,
// the blend surface built, checked as a body, shaped by the laws (with the
// depth curve) and constrained.
#include <algorithm>

#include "frame/scope_guards.h"
#include "hxeval/evcrv.h"
#include "hxcore/sm.h"
#include "hxentity/bsurf_sheet.h"
#include "hxentity/kernel_geometry.h"
#include "hxeval/bc_min_radius.h"
#include "hxeval/curve_record.h"
#include "hxeval/ev_routines.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_scale_law.h"
#include "hxmodelgeom/law.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Takes the dialog and the component through the same stages, told apart by StybldPath. Building
// replaces the surface in temp_surfaces[0] and tries it as a body; shaping then applies the law
// ids to that surface in place and derives the depth curve; the constraint stage works on the
// result. The build and shape stages each run only while their status is out of date, and mark
// later stages out of date when they finish. Laws are made on demand and their ids kept in the
// data, so shaping reuses ids that the build stage has already made.
constexpr int kDynamic = 4;
enum Control { kDepth = 2, kSkew = 3, kMagnitude = 4 };
// Order 25 in both directions is still accepted; 26 in either one is refused.
constexpr int kMaxOrder = 26;  // a constrained blend of this order or more is refused

// The control whose laws count: a tangent-curve control stands for the
// last shape control chosen.
int law_control(const STYBLD_parms_s* p) {
    return p->control_type == 0 || p->control_type == 1 ? p->last_control_type : p->control_type;
}

// Depth and skew are judged together: with skew as the control, a dynamic depth transition alone
// is enough to need laws. Magnitude looks only at its own transition.
bool laws_needed(const STYBLD_parms_s* p) {
    const int c = law_control(p);
    if (c == kDepth || c == kSkew) return p->transitions[kDepth] == kDynamic || p->transitions[kSkew] == kDynamic;
    if (c == kMagnitude) return p->transitions[kMagnitude] == kDynamic;
    return false;
}

// One law of a control: from its handle set (dialog), the stored law, or
// the constant law. False when it cannot be made.
bool make_law(STYBLD_data_s* data, StybldPath path, int control, int entry, const Norvik::MODL_law* law, bool half,
              std::int32_t& id) {
    int made = 0;
    // A true return means the handle set has settled the matter, even when it gave no law: made is
    // then 0 and the call fails instead of falling through to the stored or constant law.
    if (path == StybldPath::dialog && STYBLD_UI__handle_law(data, control, entry, &made)) {
        id = made;
        return made != 0;
    }
    if (law != nullptr) {
        // The two paths judge failure differently. The dialog takes any nonzero code as failure,
        // the component only STYBLD_REFUSED; in both cases an id of 0 still counts as no law.
        if (path == StybldPath::dialog) {
            if (STYBLD_create_runtime_law_by_parms(law, data->dynamic_law_curve, 0, &made) != 0) made = 0;
        } else if (STYBLD_law_parms_to_ids(law, data->dynamic_law_curve, &made) == STYBLD_REFUSED) {
            made = 0;
        }
        id = made;
        return made != 0;
    }
    const bool ok = STYBLD_UI__make_constant_law(data, half, &made) == 1;
    id = made;
    return ok;
}

// Returns 1 when the laws are ready or not needed, 0 when one could not be made. The dialog keeps
// its ids in shape_law_ids, the component in law_ids. Slot 0 holds the depth law or the first
// magnitude law, slot 1 the skew law or the second magnitude law.
int make_laws(STYBLD_data_s* data, StybldPath path) {
    const STYBLD_parms_s* p = data->parms;
    if (!laws_needed(p)) return 1;
    if (path == StybldPath::dialog) STYBLD_create_dynamic_law_curve(data);
    if (data->dynamic_law_curve == nullptr) return 0;
    std::int32_t* ids = path == StybldPath::dialog ? data->shape_law_ids : data->law_ids;
    // One nonzero id is enough to count the set as made, since a control with a single dynamic
    // transition fills only one slot. To get new laws, both ids must first be zeroed, as the shape
    // stage does for the dialog.
    if (ids[0] != 0 || ids[1] != 0) return 1;
    if (law_control(p) == kMagnitude) {
        // Stored magnitude laws are used as a pair or not at all: with one missing, both ends go
        // without, and get a constant law of 1.0 unless the handle set supplies one.
        const bool stored = data->magnitude_laws[0] != nullptr && data->magnitude_laws[1] != nullptr;
        for (int k = 0; k < 2; ++k)
            if (!make_law(data, path, kMagnitude, k, stored ? data->magnitude_laws[k] : nullptr, false, ids[k])) return 0;
        return 1;
    }
    if (p->transitions[kDepth] == kDynamic && !make_law(data, path, kDepth, 0, data->depth_law, true, ids[0])) return 0;
    if (p->transitions[kSkew] != kDynamic) return 1;
    return make_law(data, path, kSkew, 1, data->skew_law, true, ids[1]) ? 1 : 0;
}

// Shows the depth curve as the component's entity.
void show_depth_entity(STYBLD_data_s* data, const QF_CURVE_struct_s* curve) {
    BCURVE_DATA* bcurve = em0960(curve, 1);
    if (bcurve == nullptr) return;
    std::int32_t& entity = data->depth_entity;
    // An existing entity is rewritten with the new curve where possible, so its tag stays the
    // same. Only with no entity yet, or when the rewrite fails, is a new one made, and the stored
    // tag changes only if that succeeds.
    if (entity == 0 || j0990c(static_cast<tag_t>(entity), bcurve) != 0) {
        tag_t made = NULL_TAG;
        if (k0990c(bcurve, &made) == 0) entity = static_cast<std::int32_t>(made);
    }
    BCURVE_free(bcurve);
}

bool tangent_curves_ready(const STYBLD_data_s* data) {
    // The curve records carry no segment count to compare: both present (or
    // a datum plane as wall 2) is what can be checked here.
    return data->tangent_curve1 != nullptr && (data->tangent_curve2 != nullptr || data->wall2_is_datum != 0);
}

}  // namespace

// Gives the range on which the surface is defined, leaving out the outer knots. With order 4 and 6
// poles there are 10 knots, and the range runs from knots[3] to knots[6]. Direction 0 is u, any
// other value v.
void STYBLD_UI__surface_range(const BSURF_DATA* surface, int direction, double range[2]) {
    const double* knots = direction == 0 ? surface->knots_u : surface->knots_v;
    const int order = direction == 0 ? surface->order_u : surface->order_v;
    const int poles = direction == 0 ? surface->n_poles_u : surface->n_poles_v;
    range[0] = knots[order - 1];
    range[1] = knots[poles];  // the knot at (number of knots - order)
}

int STYBLD_UI__make_dynamic_laws(STYBLD_data_s* data) { return make_laws(data, StybldPath::dialog); }
int STYBLD_UI__make_dynamic_law_ids(STYBLD_data_s* data) { return make_laws(data, StybldPath::component); }

// Builds a law with the same value at both ends of the surface's v range: 0.5 for depth and skew,
// 1.0 for magnitude. It needs the built surface and the dynamic law curve, and otherwise returns 0
// with the id set to 0.
int STYBLD_UI__make_constant_law(STYBLD_data_s* data, bool half, int* law_id) {
    *law_id = 0;
    const SURF* surface = data->temp_surfaces[0];
    if (surface == nullptr || surface->bsurf == nullptr || data->dynamic_law_curve == nullptr) return 0;
    double range[2];
    STYBLD_UI__surface_range(surface->bsurf, 1, range);
    const double value = half ? 0.5 : 1.0;
    const double values[2] = {value, value};
    const int types[2] = {1, 3};
    int error = 0;
    MODL_law_r_data* record = STYBLD_make_type_8_rd(2, range, values, 1.0, types, data->dynamic_law_curve, &error);
    brevel::ScopeExit free_record([record] { SM_free(record); });
    if (record == nullptr || error != 0) return 0;
    *law_id = MODL_law_rd_ini(record, &error);
    return *law_id != 0 && error == 0 ? 1 : 0;
}

// Tries to make a kernel body from the surface and deletes it at once, because only the error code
// matters. Zero means the surface passed; with no surface there is nothing to try and the result
// is also 0.
int STYBLD_UI__test_surface_body(STYBLD_data_s* data) {
    const SURF* surface = data->temp_surfaces[0];
    if (surface == nullptr || surface->bsurf == nullptr) return 0;
    tag_t body = NULL_TAG;
    const int error = qxbsby_a(surface->bsurf, &body);
    if (body != NULL_TAG) JQ_ENTITY_delete(1, &body);
    return error;
}

int STYBLD_UI__create_surface(STYBLD_data_s* data, StybldPath path) {
    if (data->status_surface != STYBLD_STATUS_OUT_OF_DATE) return 0;
    if (!tangent_curves_ready(data)) return STYBLD_TANGENTS_INCOMPATIBLE;
    mtStatusArea(nat110("Create dynamic surface..."));
    const bool dialog = path == StybldPath::dialog;
    if (dialog) STYBLD_UI__make_dynamic_laws(data);
    // Noted before the build, which may put another surface in this slot; the tube mesh refresh
    // below needs the earlier one.
    const void* previous = data->temp_surfaces[0];
    const int made = STYBLD__create_bsurf(data);
    // A non-fatal code does not stop the stage: the surface is kept and marked current, and the
    // code is handed back at the end.
    if (made != 0 && made != STYBLD_SURFACE_NON_FATAL) return STYBLD_SURFACE_FAILED;
    if (STYBLD_UI__test_surface_body(data) != 0) return STYBLD_SURFACE_FAILED;
    if (dialog) {
        if (const int result = STYBLD_UI__make_blend_face(data); result != 0) return result;
        STYBLD_UI__refresh_tube_mesh(data, 0, previous);
        data->surface_dirty[0] = 1;
    }
    data->status_surface = STYBLD_STATUS_CURRENT;
    STYBLD_UI__outdate_after(data, StybldStage::create_surface, path);
    return made;
}

int STYBLD_UI__shape_surface(STYBLD_data_s* data, StybldPath path) {
    if (data->status_surface_update != STYBLD_STATUS_OUT_OF_DATE) return 0;
    mtStatusArea(nat110("Update dynamic surface..."));
    if (data->parms->radius_constraint != 0) bc_min_radius_init_report();
    const bool dialog = path == StybldPath::dialog;
    if (dialog)
        STYBLD_UI__make_dynamic_laws(data);
    else
        STYBLD_UI__make_dynamic_law_ids(data);
    SURF* surface = data->temp_surfaces[0];
    BSURF_DATA* bsurf = surface != nullptr ? surface->bsurf : nullptr;
    STYBLD_scale_data_s scale{};
    // The order matters: the scale data supplies the law ids and factor, the law then reshapes the
    // surface in place, and only the reshaped surface is tried as a body. The first failure skips
    // the rest.
    if (STYBLD__get_scale_data(data, &scale) != 0 ||
        bs_scale_law_soft_c2(bsurf, scale.law_ids, scale.control_type, scale.factor) != 0 ||
        STYBLD_UI__test_surface_body(data) != 0)
        return STYBLD_SURFACE_FAILED;
    FFU_init_bsrf_for_evaluation(bsurf);

    QF_CURVE_struct_s* depth = nullptr;
    const int result = STYBLD_make_depth_curve(data, &depth, nullptr);
    if (result == 0 && depth != nullptr) {
        if (dialog) {
            // The dialog owns its depth curve, so the old one is freed before being replaced,
            // unless the same pointer came back; freeing it then would leave depth_curve dangling.
            if (data->depth_curve != nullptr && data->depth_curve != depth) evcrvf(data->depth_curve);
            data->depth_curve = depth;
        } else {
            // The component shows it and leaves the curve to the host.
            show_depth_entity(data, depth);
        }
    }
    MODL_law_cancel(2);
    // Zeroed so that the next call to make_laws builds fresh laws for the dialog instead of
    // returning early on these ids.
    data->shape_law_ids[0] = data->shape_law_ids[1] = 0;
    STYBLD_UI__outdate_after(data, StybldStage::shape_surface, path);
    data->status_surface_update = STYBLD_STATUS_CURRENT;
    if (dialog) data->surface_dirty[0] = 1;
    return result;
}

int STYBLD_UI__constrain_surface(STYBLD_data_s* data) {
    const int result = STYBLD_make_constrained_blend(data);
    const SURF* surface = data->temp_surfaces[0];
    if (surface == nullptr || surface->bsurf == nullptr) return result;
    // The order test comes after the constraint because it looks at the surface that stage leaves
    // behind. Too high an order replaces whatever code the constraint returned.
    if (surface->bsurf->order_u < kMaxOrder && surface->bsurf->order_v < kMaxOrder) return result;
    return STYBLD_REFUSED;
}

// Fills points with three xyz triples: 0 to 2 for the start, 3 to 5 for the end, 6 to 8 for the
// middle. A triple whose evaluation fails keeps what the caller had in it.
void STYBLD_get_blend_chord_points(BSURF_DATA* surface, double v, double points[9]) {
    // The evaluator takes unit parameters: v is placed in the second
    // direction's range; u runs start, end, middle.
    double range[2];
    STYBLD_UI__surface_range(surface, 1, range);
    const double span = range[1] - range[0];
    // With a range of 2 to 6, v = 3 becomes 0.25. An empty range would divide by zero, so it maps
    // to 0.
    const double unit_v = span != 0.0 ? (v - range[0]) / span : 0.0;
    const double at[3] = {0.0, 1.0, 0.5};
    for (int k = 0; k < 3; ++k) {
        double out[EV_RESULT_SIZE] = {};
        if (ev4300(surface, EV_REQUEST_POINT, at[k], unit_v, out) == 0) std::copy(out, out + 3, points + 3 * k);
    }
}
