// Styled blend curve stages: the center curve (built by the system or taken
// from the user's curves, reversed as the user asks, extended and measured),
// the spine, the radius law of adjacent blends, the shape and profile
// cylinders with their laws, and the tangent curves on the walls.
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity_display.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/curve_record.h"
#include "hxeval/evcrv.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/qf_curve_entity.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Brings the curves and cylinders of the blend up to date stage by stage, on a component path and
// a dialog path. The center, reverse, extend, spine and tube stages return 0 at once unless their
// own status is out of date. A stage that does its work marks what depends on it through
// STYBLD_UI__outdate_after, so a change travels down the chain. The center curve must be built,
// then reversed, then extended, since each step starts from the result before it. Nonzero results
// are failure codes for the caller.
constexpr int kDynamic = 4;  // the Dynamic transition of a control

void status_text(const char* text) { mtStatusArea(nat110(text)); }

// The curve entity shows the B-curve: updated when made before, else made.
void show_bcurve_entity(std::int32_t& entity, const BCURVE_DATA* curve) {
    // Without a curve the entity is left as it was.
    if (curve == nullptr) return;
    // A failed update falls through to making a new entity, and the old id is replaced only once
    // that succeeds.
    if (entity != 0 && j0990c(static_cast<tag_t>(entity), curve) == 0) return;
    tag_t made = NULL_TAG;
    if (k0990c(curve, &made) == 0) entity = static_cast<std::int32_t>(made);
}

void show_extended_entity(STYBLD_data_s* data) {
    std::int32_t& entity = data->extended_center_entity;
    if (data->center_extended_curve == nullptr) {
        // The entity is hidden rather than deleted, so its id can be used again when an extended
        // curve returns.
        if (entity != 0) {
            ES_write_blank_status(static_cast<tag_t>(entity), 1);
            DSS_REGEN_regen_object(static_cast<tag_t>(entity));
        }
        return;
    }
    tag_t shown = static_cast<tag_t>(entity);
    // An entity that cannot be updated is replaced by a new one; if that fails too, the stored id
    // stays unchanged.
    if (shown == NULL_TAG || QF_CURVE_update_entity(shown, data->center_extended_curve) != 0) {
        shown = NULL_TAG;
        if (QF_CURVE_create_entity(data->center_extended_curve, &shown) != 0) return;
        entity = static_cast<std::int32_t>(shown);
    }
    ES_write_blank_status(shown, 0);
    DSS_REGEN_regen_object(shown);
}

int update_center(STYBLD_data_s* data, StybldPath path) {
    if (data->status_center != STYBLD_STATUS_OUT_OF_DATE) return 0;
    const bool component = path == StybldPath::component;
    // With center_by_system set, the curve is always built again; otherwise the curve already
    // taken from the user's objects is used as it stands.
    if (data->center_by_system != 0) {
        status_text("Building center curve...");
        if (STYBLD__create_center_curve(data) != 0) return STYBLD_CENTER_FAILED;
        if (component) STYBLD_create_original_center_curve_eid(data);
        // A newly built curve is neither reversed nor extended. Clearing both flags makes the
        // later stages apply the user's choice and build the extension again.
        data->center_reversed = 0;
        data->center_extended = 0;
        data->section_curves[STYBLD_SECTION_CENTER] = data->center_curve;
    } else if (data->center_curve != nullptr) {
        if (component) STYBLD_create_original_center_curve_eid(data);
    } else {
        // With fewer than two center objects the result is the general failure; with two or more
        // it says that they gave no curve. One object gives STYBLD_CENTER_FAILED, three give
        // STYBLD_NO_CENTER_CURVE.
        const int code = data->center_count < 2 ? STYBLD_CENTER_FAILED : STYBLD_NO_CENTER_CURVE;
        if (!component) {
            // Only the dialog marks the stage current after this failure, so it is not reported
            // again until something changes. On the component path the stage stays out of date and
            // the next call fails again.
            STYBLD_UI__outdate_after(data, StybldStage::center, path);
            data->status_center = STYBLD_STATUS_CURRENT;
        }
        return code;
    }
    STYBLD_UI__outdate_after(data, StybldStage::center, path);
    data->status_center = STYBLD_STATUS_CURRENT;
    return 0;
}

// The center curve run the other way, as a new curve; null when it cannot be had.
QF_CURVE_struct_s* reversed_center(const STYBLD_data_s* data) {
    // The second argument is the direction: -1 gives the curve reversed and 1 gives it as it runs.
    BCURVE_DATA* reversed = em0960(data->center_curve, -1);
    if (reversed == nullptr) return nullptr;
    QF_CURVE_struct_s* curve = QF_CURVE_create_from_bcurve(reversed);
    // The B-curve is only a step on the way and is freed whether or not the new curve could be
    // made.
    BCURVE_free(reversed);
    return curve;
}

int update_reverse(STYBLD_data_s* data, StybldPath path) {
    if (data->status_reverse != STYBLD_STATUS_OUT_OF_DATE) return 0;
    int result = 0;
    // The user's choice against the curve's own state: choosing twice
    // before an update leaves the curve as it was.
    if ((data->parms->reverse_center != 0) != (data->center_reversed != 0)) {
        // Example: choice 1 with state 0 reverses the curve and sets the state to 1. Setting the
        // choice back to 0 differs again and turns the curve back, while choice 1 with state 1
        // does nothing.
        QF_CURVE_struct_s* curve = reversed_center(data);
        if (curve == nullptr) {
            result = STYBLD_CENTER_FAILED;
        } else {
            // The old curve is freed only once its replacement exists, so a failure leaves the
            // center curve usable.
            evcrvf(data->center_curve);
            data->center_curve = curve;
            // The existing extension belongs to the old direction, so update_extend must make it
            // anew.
            data->center_extended = 0;
            // The slot pointed to the curve just freed or to its old extension, so it has to
            // follow the new curve.
            data->section_curves[STYBLD_SECTION_CENTER] = curve;
            data->center_reversed = data->center_reversed != 0 ? 0 : 1;
        }
    }
    // Later stages go out of date even after a failure, while this one stays out of date itself
    // and is tried again on the next call.
    STYBLD_UI__outdate_after(data, StybldStage::reverse, path);
    if (result == 0) data->status_reverse = STYBLD_STATUS_CURRENT;
    return result;
}

int update_extend(STYBLD_data_s* data, StybldPath path) {
    if (data->status_extend != STYBLD_STATUS_OUT_OF_DATE) return 0;
    // The flag alone is not enough: the section callback frees the extended curve and sets it to
    // null without clearing the flag.
    if (data->center_extended == 0 || data->center_extended_curve == nullptr) {
        status_text("Extending center curve ... ");
        // A failure returns before any status changes, so the extension is tried again next time.
        if (const int result = STYBLD__extend_center_curve(data); result != 0) return result;
        if (path == StybldPath::component) show_extended_entity(data);
        data->center_extended = 1;
        data->section_curves[STYBLD_SECTION_CENTER] = data->center_extended_curve;
    }
    STYBLD_UI__outdate_after(data, StybldStage::extend, path);
    data->status_extend = STYBLD_STATUS_CURRENT;
    return 0;
}

// A constant law of `value` over the curve's parameter range.
int constant_law(QF_CURVE_struct_s* curve, double t0, double t1, double value) {
    // The law has two points with the same value: a range of 0 to 1 and a value of 5 give
    // positions 0 and 1 with 5 at both.
    const double positions[2] = {t0, t1};
    const double values[2] = {value, value};
    const int types[2] = {1, 3};
    int error = 0;
    MODL_law_r_data* record = STYBLD_make_type_8_rd(2, positions, values, 1.0, types, curve, &error);
    // The record is needed only until the law is made from it, and the guard frees it on each way
    // out.
    brevel::ScopeExit free_record([record] { SM_free(record); });
    // An id of 0 tells the caller that no law was made.
    if (record == nullptr || error != 0) return 0;
    const int id = MODL_law_rd_ini(record, &error);
    return error == 0 ? id : 0;
}

bool tube_needs_law(const STYBLD_parms_s* p, int tube) {
    // Cylinder 1 depends on its transition alone; cylinder 2 also needs control of both walls, so
    // single wall control rules its law out.
    if (tube == 1) return p->transitions[0] == kDynamic;
    return p->single_wall_control == 0 && p->transitions[1] == kDynamic;
}

void show_tube_failure(STYBLD_data_s* data, int index, StybldPath path) {
    // Only the dialog removes the temporary surface left over from before the failed build.
    if (path == StybldPath::dialog && data->temp_objects[index] != 0) STYBLD__cleanup_temp_surf(data, index);
}

}  // namespace

// The wrappers in each pair differ only in the path. The component path also keeps curve entities,
// while the dialog path leaves them alone.
int STYBLD_update_center_curve(STYBLD_data_s* data) { return update_center(data, StybldPath::component); }
int STYBLD_UI__update_center(STYBLD_data_s* data) { return update_center(data, StybldPath::dialog); }
int STYBLD_update_reverse_center_curve(STYBLD_data_s* data) { return update_reverse(data, StybldPath::component); }
int STYBLD_UI__update_reverse_center(STYBLD_data_s* data) { return update_reverse(data, StybldPath::dialog); }
int STYBLD_update_extend_center_curve(STYBLD_data_s* data) { return update_extend(data, StybldPath::component); }
int STYBLD_UI__update_extend_center(STYBLD_data_s* data) { return update_extend(data, StybldPath::dialog); }

void STYBLD_create_original_center_curve_eid(STYBLD_data_s* data) {
    if (data->center_curve == nullptr) return;
    // Slot 0 shows the center curve reversed and slot 1 shows it in its own direction.
    for (int k = 0; k < 2; ++k) {
        BCURVE_DATA* curve = em0960(data->center_curve, k == 0 ? -1 : 1);
        show_bcurve_entity(data->unextended_center_entities[k], curve);
        BCURVE_free(curve);
    }
}

void STYBLD_UI__measure_center(STYBLD_data_s* data) {
    // Set first, so each early return below leaves a length of 0 instead of an old one. The length
    // is that of the center curve without its extension.
    data->center_length = 0.0;
    BCURVE_DATA* curve = em0960(data->center_curve, 1);
    if (curve == nullptr) return;
    void* evaluator = ev09p1(curve);
    // The evaluator is all that is read from here on, so the B-curve can go whether or not the
    // evaluator was made.
    BCURVE_free(curve);
    if (evaluator == nullptr) return;
    // The evaluator goes also when the host throws while it is read.
    brevel::ScopeExit free_evaluator([evaluator] { evcrvf(evaluator); });
    double range[2] = {0.0, 1.0};
    if (evcrvp(evaluator, range) == 0) data->center_length = ev_crv_length(evaluator, range[0], range[1], 0.0);
    free_evaluator.end();
}

// Nothing is computed for the spine; the stage only passes its change on to what follows.
int STYBLD_UI__update_spine(STYBLD_data_s* data, StybldPath path) {
    if (data->status_spine != STYBLD_STATUS_OUT_OF_DATE) return 0;
    STYBLD_UI__outdate_after(data, StybldStage::spine, path);
    data->status_spine = STYBLD_STATUS_CURRENT;
    return 0;
}

int STYBLD_UI__update_radius_law(STYBLD_data_s* data) {
    // The law is set only when at least one adjacent blend has an edge. The status is not tested,
    // so each such call sets the law again.
    if (data->adjacent[0].edge == 0 && data->adjacent[1].edge == 0) return 0;
    if (const int result = STYBLD_set_adjacent_radius_law(data); result != 0) return result;
    data->status_radius_law = STYBLD_STATUS_CURRENT;
    // Both paths mark alike; the component's rows serve.
    STYBLD_UI__outdate_after(data, StybldStage::radius_law, StybldPath::component);
    return 0;
}

// Cylinders are numbered 1 and 2, as are temp_surfaces and surface_dirty, while the arrays for
// laws and adjacent blends count from 0.
int STYBLD_UI__update_tube(STYBLD_data_s* data, int tube, StybldPath path) {
    if (tube != 1 && tube != 2) return STYBLD_REFUSED;
    std::int32_t& status = tube == 1 ? data->status_tube1 : data->status_tube2;
    if (status != STYBLD_STATUS_OUT_OF_DATE) return 0;
    status_text(tube == 1 ? "Building shape cylinder 1..." : "Building shape cylinder 2...");
    if (path == StybldPath::dialog) {
        // Read before the build, because the mesh refresh is given the surface that stood here
        // earlier.
        const void* previous = data->temp_surfaces[tube];
        // The law must exist before the cylinder is built. Its result is not tested, so the build
        // goes ahead without one.
        STYBLD_UI__make_tube_law(data, tube);
        if (const int result = STYBLD__create_tube(data, tube); result != 0) {
            show_tube_failure(data, tube, path);
            return result;
        }
        STYBLD_UI__refresh_tube_mesh(data, tube, previous);
    } else {
        if (const int result = STYBLD__create_tube(data, tube); result != 0) return result;
        // On this path the stage becomes current only when the body is shown as well; a failure to
        // show it leaves the cylinder out of date.
        if (const int result = STYBLD_UI__show_tube_body(data, tube); result != 0) return result;
    }
    status = STYBLD_STATUS_CURRENT;
    data->surface_dirty[tube] = 1;
    STYBLD_UI__outdate_after(data, tube == 1 ? StybldStage::tube1 : StybldStage::tube2, path);
    return 0;
}

int STYBLD_UI__update_profile_tube(STYBLD_data_s* data, StybldPath path) {
    const std::int32_t stale = STYBLD_STATUS_OUT_OF_DATE;
    // A change in either cylinder or in the profile is enough to rebuild, since the profile
    // cylinder depends on all three.
    if (data->status_tube1 != stale && data->status_tube2 != stale && data->status_profile != stale) return 0;
    status_text("Building profile cylinder...");
    const void* previous = data->temp_surfaces[1];
    if (const int result = STYBLD_create_profile_tube(data); result != 0) {
        show_tube_failure(data, 1, path);
        return result;
    }
    if (path == StybldPath::dialog) {
        STYBLD_UI__refresh_tube_mesh(data, 1, previous);
    } else {
        // Both slots are looked at, and one without a surface is passed over.
        for (int tube = 1; tube <= 2; ++tube)
            if (data->temp_surfaces[tube] != nullptr)
                if (const int result = STYBLD_UI__show_tube_body(data, tube); result != 0) return result;
    }
    STYBLD_UI__outdate_after(data, StybldStage::profile, path);
    data->surface_dirty[1] = data->surface_dirty[2] = 1;
    return 0;
}

// With method 0 the tangent curve is the one the user selected and is only checked; otherwise it
// is created on the wall.
int STYBLD_UI__update_tangent(STYBLD_data_s* data, int wall, StybldPath path) {
    if (wall != 1 && wall != 2) return STYBLD_REFUSED;
    const bool first = wall == 1;
    std::int32_t& status = first ? data->status_tangent1 : data->status_tangent2;
    const StybldStage stage = first ? StybldStage::tangent1 : StybldStage::tangent2;
    if (data->parms->method == 0) {
        // The curve is the user's own.
        const QF_CURVE_struct_s* curve = first ? data->tangent_curve1 : data->tangent_curve2;
        const std::int32_t selected = first ? data->set1_count : data->set2_count;
        // Checked before the status, so a missing curve is reported on each call, even when the
        // stage is current.
        if (data->profiles[first ? STYBLD_SECTION_SET1 : STYBLD_SECTION_SET2] == nullptr || curve == nullptr) {
            // Two codes tell the cases apart: for wall 2, three selected objects without a curve
            // give STYBLD_NO_CURVE_FROM_SET2, and no objects give STYBLD_NO_CURVE_SET2.
            if (selected != 0) return first ? STYBLD_NO_CURVE_FROM_SET1 : STYBLD_NO_CURVE_FROM_SET2;
            return first ? STYBLD_NO_CURVE_SET1 : STYBLD_NO_CURVE_SET2;
        }
        if (status == STYBLD_STATUS_OUT_OF_DATE) {
            status = STYBLD_STATUS_CURRENT;
            STYBLD_UI__outdate_after(data, stage, path);
        }
        return 0;
    }
    if (status != STYBLD_STATUS_OUT_OF_DATE) return 0;
    status_text(STYBLD_UI__text(first ? StybldText::tangent1_building : StybldText::tangent2_building, path));
    const int result = STYBLD__create_tangent_crv(data, wall);
    // Done before the result is tested, so stages that rely on this curve also go out of date when
    // it fails.
    STYBLD_UI__outdate_after(data, stage, path);
    if (path == StybldPath::dialog) {
        // Both ids are zeroed along with the cancel, whichever wall was built, so
        // STYBLD_UI__make_tube_law makes new laws instead of reusing cancelled ones.
        MODL_law_cancel(2);
        data->shape_law_ids[0] = data->shape_law_ids[1] = 0;
    }
    if (result != 0) {
        // The cylinders show where the tangent curve failed.
        if (path == StybldPath::dialog) data->parms->show_tube = 1;
        status_text(STYBLD_UI__text(first ? StybldText::tangent1_failed : StybldText::tangent2_failed, path));
        return first ? STYBLD_TANGENT1_FAILED : STYBLD_TANGENT2_FAILED;
    }
    status = STYBLD_STATUS_CURRENT;
    // Walls count from 1 and this array from 0, so wall 2 marks slot 1.
    data->tangent_dirty[wall - 1] = 1;
    return 0;
}

// Returns 1 when the cylinder has its law or needs none, and 0 for a bad number or when no law
// could be made.
int STYBLD_UI__make_tube_law(STYBLD_data_s* data, int tube) {
    if (tube != 1 && tube != 2) return 0;
    const int w = tube - 1;
    // An id other than 0 is kept, so a law is made once and used until something sets the id back
    // to 0.
    if (!tube_needs_law(data->parms, tube) || data->shape_law_ids[w] != 0) return 1;
    // An adjacent blend's own law curve takes precedence over the extended center curve.
    QF_CURVE_struct_s* curve =
        data->adjacent[w].law_curve != nullptr ? data->adjacent[w].law_curve : data->center_extended_curve;
    int id = 0;
    // The sources are tried in order: the handles, then the stored tangent law, then a constant
    // law at the tube radius. A stored law that fails gives 0 and does not fall back to the
    // constant one.
    if (STYBLD_UI__handle_law(data, w, w, &id)) {
        // the handles' law
    } else if (data->tangent_laws[w] != nullptr) {
        if (STYBLD_create_runtime_law_by_parms(data->tangent_laws[w], curve, 1, &id) != 0) id = 0;
    } else if (data->center_extended_curve != nullptr) {
        double range[2] = {0.0, 1.0};
        if (evcrvp(data->center_extended_curve, range) == 0)
            id = constant_law(curve, range[0], range[1], data->parms->tube_radius);
    }
    // A failure stores 0, so the next call tries again.
    data->shape_law_ids[w] = id;
    return id != 0 ? 1 : 0;
}
