// Silhouette Flange previews: the rebuild after an input change at the
// shaping step (sewn sheet, default side, pipe, flange, trimmed bases, law
// handles), the full update after a law change, the pipe and flange shown
// as animated surfaces, the centre line and silhouette as curve objects,
// the trimmed base faces as preview bodies, and the curves Create Curves
// leaves in the part.
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/sflange_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxentity/bsurf_sheet.h"
#include "hxentity/kernel_entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/qx.h"
#include "hxentity/entity_query.h"
#include "hxentity/entity_display.h"
#include "hxentity/rm_state.h"
#include "hxfeature/frec_query.h"
#include "hxmodelcore/surf_pole.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/update.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/bsurf.h"
#include "hxmath/bcurve.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/curve_record.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evcrv.h"
#include "hxeval/evsrf.h"
#include "hxeval/law_ext_preview.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/preview_body.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update_log.h"
#include "hxpartdoc/update_protect.h"
#include "hxsteps/edited_list.h"

namespace {

// A surface header of the host carrying no surface yet.
SURF* new_header() {
    auto* header = static_cast<SURF*>(evallo(static_cast<int>(sizeof(SURF)), "evsrfu"));
    if (header == nullptr) return nullptr;
    header->type = BSURF_SURFACE_TYPE;
    // The header only borrows a surface, which show_surface sets later.
    header->bsurf = nullptr;
    return header;
}

void free_header(SURF*& header) {
    if (header == nullptr) return;
    header->bsurf = nullptr;  // the surface is the command's, freed apart
    // The caller's pointer is cleared through the reference, so a second call finds null and does
    // nothing.
    SM_free(std::exchange(header, nullptr));
}

// The preview shows `surface` (moved into the work part's context in an
// assembly) and is unblanked.
void show_surface(tag_t preview, SURF* header, BSURF_DATA* surface, std::uint8_t& blanked) {
    // Surfaces are rebuilt whether or not a preview exists yet; without one the surface just stays
    // in the command's data until SFLANGE_ui_ensure_previews makes it.
    if (preview == NULL_TAG || header == nullptr) return;
    if (CONTEXT_ask_work_occ() != NULL_TAG) ANIM_OBJ_adjust_geomery(surface, 4, 3);
    // The header must point at the new surface before the update call, because install_pipe has
    // already freed the one it pointed at.
    header->bsurf = surface;
    ANIM_OBJ_update_geometry(preview, nullptr, header);
    ANIM_OBJ_unblank(preview);
    blanked = 0;
}

// Unblanks only what the flag says is blanked, so the flag has to follow each blank and unblank of
// the preview.
void show_or_blank(tag_t preview, bool show, std::uint8_t& blanked) {
    if (preview == NULL_TAG) return;
    if (!show) {
        ANIM_OBJ_blank(preview);
        blanked = 1;
    } else if (blanked) {
        ANIM_OBJ_unblank(preview);
        blanked = 0;
    }
}

// A curve object of the work part through the points of a curve record
// (the host's spine and silhouette curves), as a B-curve of degree 1.
tag_t curve_object(const QF_CURVE_struct_s* curve) {
    // A curve of degree 1 needs two points; a null or shorter record gives no object, and the
    // caller stores NULL_TAG.
    if (curve == nullptr || curve->n_points < 2) return NULL_TAG;
    std::vector<double> poles;
    // Each pole takes four doubles, x, y, z and a weight of 1, so 3 points need 12.
    poles.reserve(static_cast<std::size_t>(4 * curve->n_points));
    for (int i = 0; i < curve->n_points; ++i)
        poles.insert(poles.end(), {curve->points[i][0], curve->points[i][1], curve->points[i][2], 1.0});
    BCURVE_DATA* bcurve = nullptr;
    // The 2 is the order, which is the degree plus one.
    if (BCURVE_create(curve->n_points, 2, nullptr, poles.data(), false, &bcurve) != 0 || bcurve == nullptr) return NULL_TAG;
    brevel::ScopeExit free_bcurve([bcurve] { BCURVE_free(bcurve); });
    void* evaluator = ev09p1(bcurve);
    if (evaluator == nullptr) return NULL_TAG;
    // Guards run in reverse order, so the evaluator goes before the B-curve it was made from.
    brevel::ScopeExit free_evaluator([evaluator] { evcrvf(evaluator); });
    tag_t made = NULL_TAG;
    // A failing call counts as no curve even if it wrote a tag.
    if (evcrvu_go(evaluator, &made) != 0) made = NULL_TAG;
    if (made != NULL_TAG) DSS_REGEN_regen_object(made);
    return made;
}

// The command frees its spine by itself in install_pipe, so it needs its own curve apart from the
// record's.
QF_CURVE_struct_s* copy_curve(const QF_CURVE_struct_s* curve) {
    return curve ? QF_CURVE_create(curve->n_points, curve->points) : nullptr;
}

// Installs the record's new pipe: surface, preview, spine, centre line and
// the law handles' spine.
void install_pipe(SFLANGE_ui_data_t* data, BSURF_DATA* pipe) {
    // The caller must hand over a valid pipe: the old surface is freed here with no way back.
    if (data->pipe_surface) ev4350(data->pipe_surface);
    data->pipe_surface = pipe;
    show_surface(data->pipe_preview, data->pipe_surface_header, pipe, data->pipe_preview_blanked);
    if (data->spine) evcrvf(data->spine);
    // Cleared at once, so that an exception in the steps below cannot leave a pointer to the freed
    // spine.
    data->spine = nullptr;
    // This deletes the silhouette curve along with the centre line. SFLANGE_ui_ensure_previews
    // makes a new silhouette when the output has a flange.
    SFLANGE_delete_pipe_cline(data);
    data->spine = copy_curve(data->api_data->spine);
    data->centre_line_curve = curve_object(data->spine);
    // The handles are updated last because they follow the spine set just above.
    SFLANGE_update_gls_curves(data);
    data->length_angle_refresh = data->radius_refresh = 1;
}

tag_t body_of(tag_t face) {
    const hx::entity::Entity* e = hx::entity::find(face);
    return e ? e->body : NULL_TAG;
}

std::vector<tag_t> faces_of_body(tag_t body) {
    std::vector<tag_t> result;
    int n = 0;
    tag_t* faces = nullptr;
    // The faces are copied out so that the host's array can be freed here and callers own nothing.
    // A missing body or a failed query gives an empty list.
    if (body != NULL_TAG && QX_body_ask_faces_sm(body, &n, &faces) == 0 && faces) result.assign(faces, faces + n);
    SM_free(faces);
    return result;
}

// The faces of the feature's body (its kernel group's faces), none without one.
std::vector<tag_t> faces_of_feature(Norvik::FEATURE_RECORD* feature) {
    return feature ? faces_of_body(FREC_ask_body_eid_p(feature)) : std::vector<tag_t>{};
}

// Gives 0 when the parameters or the attribute cannot be read, so callers cannot tell that from a
// stored 0.
int feature_output(SFLANGE_ui_data_t* data) {
    int output = 0;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(data->feature);
    if (parms == nullptr || OM_ask_int(parms, ATT_output_type__SFLANGE7964, &output) != 0) return 0;
    return output;
}

// A runtime law of the record replaced: the one the command made before is
// given back (those an edited feature came with are the feature's).
void replace_runtime_law(const SFLANGE_ui_data_t* data, int& slot, int id) {
    // A slot of 0 holds no law. If the slot holds 12 and data->length_runtime_law is also 12, the
    // law stays alive and only the slot is overwritten.
    if (slot != 0 && slot != data->length_runtime_law && slot != data->angle_runtime_law &&
        slot != data->radius_runtime_law)
        MODL_law_id_free(slot);
    slot = id;
}

}  // namespace

// Leaves the slots at 0, so a second call frees nothing. Laws that came with an edited feature are
// dropped from the record but not freed.
void SFLANGE_ui_free_runtime_laws(SFLANGE_ui_data_t* data) {
    if (data->api_data == nullptr) return;
    replace_runtime_law(data, data->api_data->length_runtime_law, 0);
    replace_runtime_law(data, data->api_data->angle_runtime_law, 0);
    replace_runtime_law(data, data->api_data->radius_runtime_law, 0);
}

// Curve b is used only from data version 40 on, then curve a, then the plain one. The result can
// be null, which curve_object accepts.
const QF_CURVE_struct_s* SFLANGE_ui_shown_silhouette(const SFLANGE_data_t* r) {
    if (r->data_version >= 40 && r->silhouette_curve_b) return r->silhouette_curve_b;
    if (r->silhouette_curve_a) return r->silhouette_curve_a;
    return r->silhouette_curve;
}

// Fills the record, builds the tube, then installs it. Gives 0 or a message code. Apart from the
// parent side case, the caller has to raise that code.
int SFLANGE_ui_create_pipe(SFLANGE_ui_data_t* data) {
    if (const int code = SFLANGE_ui_fill_api_data(data); code != 0) return 20;
    int error = 0;
    BSURF_DATA* pipe = SFLANGE_create_tube(data->api_data, &error);
    // A tube without a spine counts as a failure, because the centre line, the handles and later
    // rebuilds need the spine. The old pipe is still in place at this point.
    if (error != 0 || pipe == nullptr || data->api_data->spine == nullptr) {
        if (pipe) ev4350(pipe);
        // With error 0 there is nothing to map, so a missing tube or spine gives the general code
        // 20.
        return error != 0 ? SFLANGE_ui_map_pipe_error(data, error) : 20;
    }
    // The new pipe is the command's from here on, whatever is thrown.
    install_pipe(data, pipe);
    // Runs after the install, so the pipe stays visible beside the warning while the non-zero
    // result stops the rebuild before the flange.
    if (data->settings->flange_type != SFLANGE_BASIC && SFLANGE_ui_check_parent_side(data->api_data) != 0) {
        SFLANGE_ui_raise_message(data, 33, 1);
        return 33;
    }
    return 0;
}

int SFLANGE_ui_update_flange(SFLANGE_ui_data_t* data) {
    if (data->api_data == nullptr) return 21;
    // A rebuild without a new pipe does not refill the record, so the two settings that may have
    // changed since are copied here.
    data->api_data->output = data->settings->output;
    data->api_data->merge_faces = data->settings->merge_faces;
    int error = 0;
    BSURF_DATA* flange = SFLANGE_update_flange(data->api_data, &error);
    // The old flange is replaced only after this test, so on failure the last good surface and its
    // preview remain.
    if (error != 0 || flange == nullptr) {
        if (flange) ev4350(flange);
        return 21;
    }
    if (data->flange_surface) ev4350(data->flange_surface);
    data->flange_surface = flange;
    show_surface(data->flange_preview, data->flange_surface_header, flange, data->flange_preview_blanked);
    return 0;
}

// Runs the stages in the order they depend on each other: sheet, side, pipe, flange, trim,
// handles. The first failure raises its message and ends the rebuild, and the flags let a caller
// skip the sheet or the pipe when it has not changed.
void SFLANGE_ui_rebuild_preview(SFLANGE_ui_data_t* data, bool new_pipe, bool new_sheet) {
    // Cleared before anything can return, so an old message does not keep blocking; a failure
    // further down sets it again.
    data->blocking_message = 0;
    SFLANGE_ui_update_navigation_access(data);
    if (data->step != SFLANGE_STEP_SHAPE || !data->inputs_complete) return;
    if (new_sheet && SFLANGE_ui_sew_base_faces(data) != 0) {
        SFLANGE_ui_raise_message(data, 16, 0);
        return;
    }
    // Only a new flange that has no record yet gets the default side. That choice needs the sewn
    // sheet, so a missing sheet is reported as a sewing failure.
    if (!data->is_edit && data->api_data == nullptr) {
        if (data->sewn_sheet == NULL_TAG) {
            SFLANGE_ui_raise_message(data, 16, 0);
            return;
        }
        SFLANGE_ui_set_default_side(data);
    }
    // The labels come back only once a pipe stands, so a failed pipe leaves them hidden.
    SFLANGE_ui_show_angle_labels(data, false);
    // Takes the law handles away before the message, so none are left on a shape that failed. It
    // returns nothing, which lets the void function end with it.
    const auto fail = [data](int code) {
        SFLANGE_manage_gls_deactivation(data);
        SFLANGE_ui_raise_message(data, code, 0);
    };
    if (new_pipe) {
        int code = 0;
        // Host exceptions become ordinary codes here, so the failure still reaches the user and
        // the buttons.
        try {
            code = SFLANGE_ui_create_pipe(data);
        } catch (const Norvik::Error::Exception&) {
            ERROR_note(__FILE__, __LINE__, "the pipe raised a host error");
            code = 20;
        }
        if (code != 0) return fail(code);
    } else if (data->spine == nullptr) {
        // Keeping the old pipe requires that there is one; no spine means no earlier pipe
        // succeeded.
        return fail(20);
    }
    SFLANGE_ui_show_angle_labels(data, true);
    int flange = 0;
    try {
        flange = SFLANGE_ui_update_flange(data);
    } catch (const Norvik::Error::Exception&) {
        ERROR_note(__FILE__, __LINE__, "the flange raised a host error");
        flange = 21;
    }
    // Each flange failure is reported as 21 here, while SFLANGE_ui_update_all maps the host's
    // error to a finer code.
    if (flange != 0) return fail(21);
    // With trimming switched off, removing the previews also brings the base bodies back.
    if (!data->settings->trim_base_faces) {
        SFLANGE_ui_delete_trim_previews(data);
    } else {
        int trim = 0;
        try {
            trim = SFLANGE_ui_trim_base(data, true);
        } catch (const Norvik::Error::Exception&) {
            trim = 17;
        }
        if (trim != 0) {
            // A trim failure does not go through fail: the pipe and flange stay shown and the
            // handles are left as they are.
            SFLANGE_ui_raise_message(data, 17, 0);
            return;
        }
    }
    SFLANGE_manage_gls_activation(data);
    // This can block OK and Apply again even though every stage succeeded. It looks at the base
    // side only.
    SFLANGE_ui_check_zero_lead_in(data, false);
}

namespace {

// The lead-in test of a G2 or G3 flange transition: true when at one of
// the samples the last span of the flange's iso-parameter curve spans as
// much as the flange's length there. The samples lie in [0, 1]: the
// original twelfth sample at 1.1 lies outside the surface and the law.
bool lead_in_fails(SFLANGE_ui_data_t* data) {
    // Eleven samples, 0.0 to 1.0 in steps of 0.1, computed from an integer so that no rounding
    // error adds up.
    for (int i = 0; i <= 10; ++i) {
        const double t = i * 0.1;
        double length = 0;
        if (MODL_law_ev_e(data->api_data->length_runtime_law, 0, t, &length) != 0) continue;
        // Where the flange has almost no length, a short span would match it within the tolerance
        // and fail the test wrongly.
        if (length < data->distance_tolerance) continue;
        BCURVE_DATA* iso = em0918(data->flange_surface, 2, t);
        if (iso == nullptr) continue;
        int n_breaks = 0;
        double* breaks = nullptr;
        // The value -1 means not measured, and the last test ignores it.
        double span = -1;
        // The knot count is poles plus order, so 8 poles of order 4 have 12 knots. Two breaks are
        // needed to bound the last span.
        if (find_c0_breaks(iso->n_poles + iso->order, iso->knots, iso->order, &n_breaks, &breaks) == 0 && n_breaks >= 2) {
            double a[3], b[3];
            if (hx::geom::eval_curve(iso, breaks[n_breaks - 2], 0, a) == 0 && hx::geom::eval_curve(iso, breaks[n_breaks - 1], 0, b) == 0)
                span = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
        }
        // Both are freed before the test below can return.
        SM_free(breaks);
        BCURVE_free(iso);
        // With length 10 and a last span of 10, no part of the length is left for the transition
        // and the test fails. If the last span is 7, the other 3 belong to earlier spans and the
        // sample passes.
        if (span >= 0 && std::fabs(span - length) < data->distance_tolerance) return true;
    }
    return false;
}

}  // namespace

// Builds new runtime laws from the law handles and carries them into the surfaces. A radius change
// rebuilds the pipe first, since the flange is built on it; otherwise only the flange is remade.
// Errors end the update at once, through a message.
void SFLANGE_ui_update_all(SFLANGE_ui_data_t* data) {
    mtClearStatusArea();
    data->blocking_message = 0;
    if (data->api_data == nullptr) return;
    const SFLANGE_ui_settings_t& s = *data->settings;
    SFLANGE_data_t* r = data->api_data;
    if (data->radius_mode && data->recompute) {
        int ids[3] = {0, 0, 0};
        if (GLS_create_runtime_law(&data->radius_client, ids) != 0) return SFLANGE_ui_raise_message(data, 32, 0);
        replace_runtime_law(data, r->radius_runtime_law, ids[0]);
        // The radius takes only the first law. The other two would have no owner, so they are
        // freed here.
        for (int extra : {ids[1], ids[2]})
            if (extra) MODL_law_id_free(extra);
        int error = 0;
        BSURF_DATA* pipe = SFLANGE_create_tube(r, &error);
        if (error != 0 || pipe == nullptr) {
            if (pipe) ev4350(pipe);
            // Here a radius error gets its own code 34; all else, including a missing surface
            // without an error, is 20.
            return SFLANGE_ui_raise_message(data, error == SFLANGE_ERR_RADIUS ? 34 : 20, 0);
        }
        install_pipe(data, pipe);  // the command's from here on, whatever is thrown
        if (s.trim_base_faces) {
            // Curve b stems from before this pipe. Once it is gone, SFLANGE_ui_trim_base falls
            // back to curve a.
            if (r->trim_curve_b) QF_CURVE_free(std::exchange(r->trim_curve_b, nullptr));
            if (SFLANGE_ui_trim_base(data, true) != 0) return SFLANGE_ui_raise_message(data, 17, 0);
        }
        // Both sets of handles sit on the spine that was just replaced, so both are updated, each
        // with its animation callback locked meanwhile.
        for (GLS_client_s* client : {&data->radius_client, &data->length_angle_client}) {
            GLS_lock_animation_cb(client, true);
            GLS_update_all(client, GLS_UPDATE_BY_PARAMETER);
            GLS_lock_animation_cb(client, false);
        }
    }
    if (data->pipe_preview != NULL_TAG && data->pipe_surface) {
        show_surface(data->pipe_preview, data->pipe_surface_header, data->pipe_surface, data->pipe_preview_blanked);
        // show_surface has just unblanked the pipe, so it is blanked again here if unwanted. An
        // output of the pipe alone shows it even with show_pipe off.
        show_or_blank(data->pipe_preview, s.show_pipe || s.output == SFLANGE_PIPE_ONLY, data->pipe_preview_blanked);
    }
    if (data->centre_line_curve != NULL_TAG) DSS_REGEN_regen_object(data->centre_line_curve);
    bool lead_in_failed = false;
    if (s.output != SFLANGE_PIPE_ONLY) {
        // While the radius is edited, the length and angle laws stay as they are unless
        // radius_client_used is set.
        if (!data->radius_mode || data->radius_client_used) {
            int ids[3] = {0, 0, 0};
            if (GLS_create_runtime_law(&data->length_angle_client, ids) != 0)
                return SFLANGE_ui_raise_message(data, 32, 0);
            replace_runtime_law(data, r->length_runtime_law, ids[0]);
            replace_runtime_law(data, r->angle_runtime_law, ids[1]);
            // The length and angle take the first two laws; the third has no slot and is freed.
            if (ids[2]) MODL_law_id_free(ids[2]);
        }
        int error = 0;
        BSURF_DATA* flange = SFLANGE_update_flange(r, &error);
        if (error != 0 || flange == nullptr) {
            if (flange) ev4350(flange);
            // The preview is only blanked, not deleted. The flag lets a later successful update
            // show it again, and the last good surface stays stored.
            if (data->flange_preview != NULL_TAG) ANIM_OBJ_blank(data->flange_preview);
            data->flange_preview_blanked = 1;
            return SFLANGE_ui_raise_message(data, SFLANGE_ui_map_flange_error(error), 0);
        }
        if (data->flange_surface) ev4350(data->flange_surface);
        data->flange_surface = flange;
        // A lead-in of 0 is left out, as SFLANGE_ui_check_zero_lead_in handles that case. The test
        // reads the new surface and laws, so it has to follow their replacement.
        if ((s.flange_continuity == 2 || s.flange_continuity == 3) && s.flange_lead_in != 0)
            lead_in_failed = lead_in_fails(data);
        // Trimming is repeated here only with a positive base lead-in; otherwise the existing trim
        // previews stand.
        if (s.trim_base_faces && r->base_lead_in > 0 && SFLANGE_ui_trim_base(data, true) != 0)
            return SFLANGE_ui_raise_message(data, 17, 0);
        // Comes after the flange is stored, because a flange preview can only be made from an
        // existing surface.
        SFLANGE_ui_ensure_previews(data);
    }
    if (data->flange_preview != NULL_TAG && data->flange_surface) {
        show_surface(data->flange_preview, data->flange_surface_header, data->flange_surface,
                     data->flange_preview_blanked);
        show_or_blank(data->flange_preview, s.show_preview && s.output != SFLANGE_PIPE_ONLY,
                      data->flange_preview_blanked);
    }
    if (data->silhouette_curve != NULL_TAG) DSS_REGEN_regen_object(data->silhouette_curve);
    // Held back until the previews are refreshed, so the flange that fails the test can be seen.
    // Type 2 puts the advice in the status area.
    if (lead_in_failed) SFLANGE_ui_raise_message(data, 30, 2);
    // The code was cleared at the top without touching the buttons, so they are brought up to date
    // here.
    SFLANGE_ui_update_navigation_access(data);
}

// Makes only what is wanted and still missing, so it can be called after each update.
void SFLANGE_ui_ensure_previews(SFLANGE_ui_data_t* data) {
    const SFLANGE_ui_settings_t& s = *data->settings;
    const tag_t occurrence = CONTEXT_ask_work_occ();
    if ((s.show_pipe || s.output == SFLANGE_PIPE_ONLY) && data->pipe_preview == NULL_TAG && data->base_face_count > 0 &&
        data->pipe_surface) {
        data->pipe_surface_header = new_header();
        if (data->pipe_surface_header) {
            // In an assembly the work occurrence owns the preview, else the first base face does,
            // which is why a base face is required above.
            const tag_t owner = occurrence != NULL_TAG ? occurrence : data->base_faces[0];
            data->pipe_preview =
                ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, owner, data->base_faces[0], NULL_TAG, data->pipe_surface_header);
            if (data->pipe_preview == NULL_TAG) {
                // The header goes with the failed preview, so the next call starts afresh.
                free_header(data->pipe_surface_header);
            } else {
                show_surface(data->pipe_preview, data->pipe_surface_header, data->pipe_surface, data->pipe_preview_blanked);
                SFLANGE_ui_set_preview_display(data, data->pipe_preview);
            }
        }
    }
    // If the flange preview cannot be made, the silhouette curve is not made in this call either.
    if (s.show_preview && s.output != SFLANGE_PIPE_ONLY && data->flange_preview == NULL_TAG &&
        SFLANGE_ui_create_flange_preview(data) != 0)
        return;
    if (s.output != SFLANGE_PIPE_ONLY && data->silhouette_curve == NULL_TAG && data->api_data)
        data->silhouette_curve = curve_object(SFLANGE_ui_shown_silhouette(data->api_data));
}

int SFLANGE_ui_ask_preview_color(SFLANGE_ui_data_t* data) {
    if (data->is_edit) {
        const std::vector<tag_t> faces = faces_of_feature(data->feature);
        // An edited feature keeps its own face colour; -1 means the face has none, and the
        // creation colour is used.
        if (!faces.empty())
            if (const int color = ES_read_face_color(faces[0]); color != -1) return color;
    }
    int color = RM_ask_creation_display_data(ENTITY_TYPE_SOLID, -1, 2);
    // INT_MAX stands for no colour set for solids, so the general creation colour is asked
    // instead.
    if (color == INT_MAX) color = RM_ask_creation_display_data(0, -1, 0);
    return color;
}

void SFLANGE_ui_blank_feature_body(SFLANGE_ui_data_t* data, bool blank) {
    if (blank) {
        // The body is hidden once, however many previews ask for it, so a single show undoes it.
        if (!data->is_edit || data->blanked_feature_body != NULL_TAG) return;
        const tag_t body = FREC_ask_body_eid_p(data->feature);
        if (body == NULL_TAG) return;
        gt314(body);
        data->blanked_feature_body = body;
    } else if (data->blanked_feature_body != NULL_TAG) {
        // Shows the remembered body instead of asking the feature again, so the body shown is the
        // one that was hidden.
        gt315s(std::exchange(data->blanked_feature_body, NULL_TAG));
    }
}

// A preview looks as the first base face does, in the preview colour; the
// edited feature's body is hidden meanwhile.
void SFLANGE_ui_set_preview_display(SFLANGE_ui_data_t* data, tag_t preview) {
    if (data->base_face_count > 0) {
        const tag_t base = data->base_faces[0];
        // The -1 carries over a base face whose normal is reversed.
        ANIM_OBJ_set_display(preview, SFLANGE_ui_ask_preview_color(data), ES_read_shaded(base), false,
                             QX_face_ask_normdir(base) < 0 ? -1 : 1, 0);
    }
    SFLANGE_ui_blank_feature_body(data, true);
}

// Picks the face that carries the flange preview: the edited feature's single face, or else a face
// of a sheet made from the flange surface. Gives 0 on success, 1 without a flange and 2 when the
// sheet fails.
int SFLANGE_ui_make_preview_face(SFLANGE_ui_data_t* data) {
    data->preview_face = NULL_TAG;
    const std::vector<tag_t> feature_faces = data->is_edit ? faces_of_feature(data->feature) : std::vector<tag_t>{};
    if (data->is_edit && feature_output(data) != SFLANGE_PIPE_ONLY && !feature_faces.empty()) {
        // The feature's own face shows the preview when it is its body's only one.
        if (feature_faces.size() == 1 && ES_solid_ask_keldon_tag(feature_faces[0]) != NULL_TAG) {
            data->preview_face = feature_faces[0];
            return 0;
        }
    }
    if (data->flange_surface == nullptr) return 1;
    tag_t kernel = NULL_TAG, sheet = NULL_TAG;
    if (qxbsby_a(data->flange_surface, &kernel) != 0 || kernel == NULL_TAG) return 2;
    const int made = es7000(kernel, &sheet);
    // The kernel body is only a step towards the sheet and goes whether or not the sheet was made.
    JQ_ENTITY_delete(1, &kernel);
    if (made != 0 || sheet == NULL_TAG) return 2;
    // Stored before its faces are checked, so that the caller can find the sheet and remove it if
    // this function still fails.
    data->flange_preview_sheet = sheet;
    const std::vector<tag_t> sheet_faces = faces_of_body(sheet);
    if (sheet_faces.empty()) return 2;
    data->preview_face = sheet_faces[0];
    // A face with a touch edge is preferred, since SFLANGE_ui_create_flange_preview asks the
    // chosen face for that edge; otherwise the first face stays.
    for (tag_t face : sheet_faces)
        if (SFLANGE_ui_get_touch_edge_eid(face) != NULL_TAG) {
            data->preview_face = face;
            break;
        }
    if (data->is_edit && !feature_faces.empty()) {
        // The sheet stands in for the feature's faces meanwhile: their display
        // and what refers to them.
        const logical analysis = ES_read_srfanl(feature_faces[0]);
        SURF_POLE_BSSAP_record_s poles{};
        const bool have_poles = SURF_POLE_read_BSSAPRecord(feature_faces[0], &poles) == 0;
        for (tag_t face : sheet_faces) {
            ES_write_srfanl(face, analysis);
            if (have_poles) SURF_POLE_write_BSSAPRecord(face, &poles);
        }
        AO_replace_multi_references(static_cast<int>(feature_faces.size()), feature_faces.data(),
                                    static_cast<int>(sheet_faces.size()), sheet_faces.data());
    }
    // The animated preview is drawn in place of the sheet. Failures above return before this line,
    // so their sheet is not hidden.
    gt314(sheet);
    return 0;
}

namespace {
// The sheet made to carry the flange preview goes (shown again first when it
// was hidden), so a preview that could not be made leaves no body behind.
void drop_preview_sheet(SFLANGE_ui_data_t* data, bool hidden) {
    if (data->flange_preview_sheet == NULL_TAG) return;
    const tag_t sheet = std::exchange(data->flange_preview_sheet, NULL_TAG);
    if (hidden) gt315s(sheet);
    UPDATE_log_entity_to_delete(sheet);
    UPDATE_do_delete_if_no_update();
}
}  // namespace

// Also gives 0 when there is no flange yet or the preview already exists, so 0 does not prove that
// a preview was made.
int SFLANGE_ui_create_flange_preview(SFLANGE_ui_data_t* data) {
    if (data->flange_surface == nullptr || data->flange_preview != NULL_TAG) return 0;
    data->flange_surface_header = new_header();
    if (data->flange_surface_header == nullptr) return 1;
    // Remembered so that a failure removes only a sheet made by this call and not one from before.
    const tag_t sheet_before = data->flange_preview_sheet;
    if (const int code = SFLANGE_ui_make_preview_face(data); code != 0) {
        free_header(data->flange_surface_header);
        // A sheet made before the failure is not hidden yet.
        if (data->flange_preview_sheet != sheet_before) drop_preview_sheet(data, false);
        return code;
    }
    data->touch_edge = SFLANGE_ui_get_touch_edge_eid(data->preview_face);
    const tag_t occurrence = CONTEXT_ask_work_occ();
    const tag_t owner = occurrence != NULL_TAG ? occurrence : data->preview_face;
    data->flange_preview = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, owner, data->preview_face, NULL_TAG,
                                           data->flange_surface_header);
    if (data->flange_preview == NULL_TAG) {
        free_header(data->flange_surface_header);
        // By now SFLANGE_ui_make_preview_face has succeeded, so a sheet it made is hidden and must
        // be shown before it goes.
        if (data->flange_preview_sheet != sheet_before) drop_preview_sheet(data, true);
        return 1;
    }
    show_surface(data->flange_preview, data->flange_surface_header, data->flange_surface, data->flange_preview_blanked);
    SFLANGE_ui_set_preview_display(data, data->flange_preview);
    const tag_t body = body_of(data->preview_face);
    // All faces of the body go on the edited list; a face without a body goes alone.
    const std::vector<tag_t> faces = body != NULL_TAG ? faces_of_body(body) : std::vector<tag_t>{data->preview_face};
    EDITED_LIST_add_objects_to_list(0, static_cast<int>(faces.size()), faces.data());
    if (body != NULL_TAG) EDITED_LIST_add_objects_to_list(0, data->base_face_count, data->base_faces);
    if (data->touch_edge != NULL_TAG) EDITED_LIST_add_to_list(0, data->touch_edge);
    return 0;
}

void SFLANGE_delete_pipe_cline(SFLANGE_ui_data_t* data) {
    for (tag_t* curve : {&data->centre_line_curve, &data->silhouette_curve}) {
        if (*curve == NULL_TAG) continue;
        // The tag is cleared as the curve is logged, so a second call does not log it again. One
        // delete after the loop covers both curves.
        UPDATE_log_object_to_delete(std::exchange(*curve, NULL_TAG));
    }
    UPDATE_do_delete_if_no_update();
}

// The order matters: the sheet's state is checked while the preview face is still known, each
// header is freed before the surface it borrows, and the sheet itself goes last.
void SFLANGE_ui_delete_previews(SFLANGE_ui_data_t* data) {
    bool sheet_hidden = true;  // the sheet carrying the flange preview, while it does
    brevel::end_all(
        [data] { SFLANGE_ui_blank_feature_body(data, false); },
        [data] {
            if (data->pipe_preview != NULL_TAG) ANIM_OBJ_delete(std::exchange(data->pipe_preview, NULL_TAG));
        },
        [data] {
            free_header(data->pipe_surface_header);
            if (data->pipe_surface) ev4350(std::exchange(data->pipe_surface, nullptr));
        },
        [data] { SFLANGE_delete_pipe_cline(data); },
        [data, &sheet_hidden] {
            // Creating, the preview face comes back when its display status
            // is 1: the host names its body, the sheet hidden for the preview.
            if (data->is_edit || data->preview_face == NULL_TAG || data->flange_preview_sheet == NULL_TAG) return;
            // The call takes the face in shown and writes the body back into it, which is why the
            // test below compares shown with the sheet.
            tag_t shown = data->preview_face, face = NULL_TAG;
            int status = 0;
            es7034(&shown, &face, &status);
            if (status != 1 || shown != data->flange_preview_sheet) return;
            gt315s(shown);
            // Tells the last step that the sheet is already shown; because hiding nests, it must
            // not be shown twice.
            sheet_hidden = false;
        },
        [data] {
            if (data->flange_preview != NULL_TAG) ANIM_OBJ_delete(std::exchange(data->flange_preview, NULL_TAG));
        },
        [data] {
            free_header(data->flange_surface_header);
            if (data->flange_surface) ev4350(std::exchange(data->flange_surface, nullptr));
            data->preview_face = data->touch_edge = NULL_TAG;
            EDITED_LIST_refresh(0);
        },
        // A sheet still hidden is shown before it goes, so none stays hidden.
        [data, &sheet_hidden] { drop_preview_sheet(data, sheet_hidden); });
}

// The host nests hiding: the bodies are hidden once and shown once.
void SFLANGE_ui_blank_base_bodies(SFLANGE_ui_data_t* data, bool blank) {
    if ((data->base_bodies_blanked != 0) == blank) return;
    data->base_bodies_blanked = blank ? 1 : 0;
    // Works face by face, so two faces of one body hide it twice and later show it twice. The
    // counts match only if base_faces is unchanged between the two calls.
    for (int i = 0; i < data->base_face_count; ++i) {
        const tag_t body = body_of(data->base_faces[i]);
        if (body == NULL_TAG) continue;
        if (blank) gt314(body);
        else gt315s(body);
        DSS_REGEN_regen_object(body);
    }
}

// The base bodies show again with the previews gone.
void SFLANGE_ui_delete_trim_previews(SFLANGE_ui_data_t* data) {
    SFLANGE_ui_blank_base_bodies(data, false);
    for (int i = 0; i < data->trim_preview_count; ++i) ASSO_delete_preview_body(data->trim_previews[i]);
    // The list is cleared and the count set to 0, so a repeated call deletes nothing.
    SM_free(std::exchange(data->trim_previews, nullptr));
    data->trim_preview_count = 0;
}

// The trimmed bases show in the first base face's colour.
void SFLANGE_ui_show_trim_previews(SFLANGE_ui_data_t* data) {
    // With no base faces or no face colour the value is negative, and the previews keep the colour
    // they have.
    const int color = data->base_face_count > 0 ? ES_read_face_color(data->base_faces[0]) : -1;
    for (int i = 0; i < data->trim_preview_count; ++i) {
        const tag_t preview = data->trim_previews[i];
        if (color >= 0) ES_write_qj_body_color(ES_solid_ask_keldon_tag(preview), color);
        ASSO_blank_or_unblank_preview_body(preview, false);
        DSS_REGEN_regen_object(preview);
    }
}

// Replaces the trim previews. The old ones go first, so any failure leaves the untrimmed base
// bodies visible. Gives 0 or an error code, which the callers report as message 17.
int SFLANGE_ui_trim_base(SFLANGE_ui_data_t* data, bool flag) {
    SFLANGE_ui_delete_trim_previews(data);
    SFLANGE_data_t* r = data->api_data;
    if (r == nullptr) return 17;
    // Curve b comes before curve a when both exist.
    const QF_CURVE_struct_s* first = r->trim_curve_b ? r->trim_curve_b : r->trim_curve_a;
    // At least one element is allocated, so a null result means that memory ran out and not that
    // there are no faces.
    tag_t* kernel = static_cast<tag_t*>(SM_alloc(std::max(data->base_face_count, 1) * sizeof(tag_t)));
    if (kernel == nullptr) return 17;
    brevel::ScopeExit free_kernel([kernel] { SM_free(kernel); });
    SFLANGE_ui_kernel_faces(data->base_faces, data->base_face_count, kernel);
    const double tolerances[2] = {data->distance_tolerance, data->angle_tolerance};
    tag_t* bodies = nullptr;
    int count = 0;
    int code = 0;
    try {
        code = SFLANGE_trim_base_faces(kernel, data->base_face_count, first, r->silhouette_curve, flag,
                                       r->base_lead_in > 0, tolerances, &bodies, &count);
    } catch (const Norvik::Error::Exception&) {
        code = 17;
    }
    brevel::ScopeExit free_bodies([&bodies] { SM_free(bodies); });
    if (code != 0) {
        SFLANGE_ui_blank_base_bodies(data, false);
        return code;
    }
    // No trimmed bodies is not an error: the base bodies simply stay visible.
    if (count == 0) return 0;
    data->trim_previews = static_cast<tag_t*>(SM_calloc(count, sizeof(tag_t)));
    if (data->trim_previews == nullptr) return 17;
    for (int i = 0; i < count; ++i) {
        tag_t preview = NULL_TAG;
        if (ASSO_reassign_priview_body(NULL_TAG, bodies[i], &preview) != 0) continue;
        // The count grows only with each preview made, so the list has no gaps: of 3 bodies with
        // the second failing, entries 0 and 1 are filled.
        data->trim_previews[data->trim_preview_count++] = preview;
        DSS_REGEN_regen_object(preview);
    }
    SFLANGE_ui_blank_base_bodies(data, true);
    SFLANGE_ui_show_trim_previews(data);
    return 0;
}

// Create Curves: the silhouette is the flange's edge at the spine as the
// flange comes out with no laws, length 1 and angle 0; the record keeps its
// own laws and values.
void SFLANGE_ui_make_silhouette_curve(SFLANGE_ui_data_t* data) {
    // Borrows the command's record to build a helper flange, so the changed fields are saved first
    // and put back after the one call that uses them.
    SFLANGE_data_t* r = data->api_data;
    if (r == nullptr) return;
    const int laws[3] = {r->length_runtime_law, r->angle_runtime_law, r->radius_runtime_law};
    const int output = r->output;
    const double length = r->flange_length, angle = r->flange_angle;
    r->length_runtime_law = r->angle_runtime_law = r->radius_runtime_law = 0;
    r->output = SFLANGE_FLANGE_ONLY;
    r->flange_length = 1.0;
    r->flange_angle = 0.0;
    int error = 0;
    BSURF_DATA* surface = nullptr;
    {
        // The guard sits in its own block, so the record is whole again before the curve is made,
        // and also if the flange call throws.
        brevel::ScopeExit restore([&] {
            r->length_runtime_law = laws[0], r->angle_runtime_law = laws[1], r->radius_runtime_law = laws[2];
            r->output = output;
            r->flange_length = length;
            r->flange_angle = angle;
        });
        surface = SFLANGE_update_flange(r, &error);
    }
    if (surface == nullptr) return;
    // Set before the error test, because a surface can come back together with an error.
    brevel::ScopeExit free_surface([surface] { ev4350(surface); });
    if (error != 0) return;
    // Takes the curve at parameter 0 in the other direction than lead_in_fails uses, so it runs
    // along the spine instead of across the flange.
    BCURVE_DATA* edge = em0918(surface, 1, 0.0);
    if (edge == nullptr) return;
    brevel::ScopeExit free_edge([edge] { BCURVE_free(edge); });
    if (data->silhouette_curve != NULL_TAG) {
        // An existing curve gets the new geometry in place and keeps its tag; a new object is made
        // only when there is none.
        j0990c(data->silhouette_curve, edge);
    } else {
        void* evaluator = ev09p1(edge);
        if (evaluator == nullptr) return;
        brevel::ScopeExit free_evaluator([evaluator] { evcrvf(evaluator); });
        tag_t made = NULL_TAG;
        if (evcrvu_go(evaluator, &made) != 0 || made == NULL_TAG) return;
        data->silhouette_curve = made;
        RM_set_sleep_state(made, false);
    }
    DSS_REGEN_regen_object(data->silhouette_curve);
}

// The output curves rebuilt, by the output-quintic default: 0 as they are,
// 1 of degree 5 in up to 1000 segments, 2 as the rebuild preferences say.
void SFLANGE_ui_rebuild_output_curves(SFLANGE_ui_data_t* data) {
    int quintic = 0;
    cdUIaskoutput_quintic(&quintic);
    int degree = 0, segments = 0;
    if (quintic == 1) {
        degree = 5, segments = 1000;
    } else if (quintic == 2) {
        degree = modl_prefs_rebuild_ask_max_degree();
        segments = modl_prefs_rebuild_ask_max_segments();
    } else {
        // The value 0, and any other value besides 1 and 2, leaves the curves alone.
        return;
    }
    for (tag_t* curve : {&data->centre_line_curve, &data->silhouette_curve}) {
        if (*curve == NULL_TAG) continue;
        tag_t rebuilt = NULL_TAG;
        // A curve that cannot be rebuilt within the distance tolerance is kept as it is, and the
        // other one is still tried.
        if (CURVE_rebuild_spline(*curve, degree, segments, data->distance_tolerance, &rebuilt) != 0 ||
            rebuilt == NULL_TAG)
            continue;
        // The slot takes the rebuilt curve while the old one is logged for deletion; nothing here
        // carries the deletion out.
        UPDATE_log_object_to_delete(std::exchange(*curve, rebuilt));
        DSS_REGEN_regen_object(rebuilt);
    }
}
