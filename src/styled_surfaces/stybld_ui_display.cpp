// Styled blend temporary display: the blend surface and the shape or
// profile cylinders as animation objects, the tangent, section, depth and
// extended center curves as blanked entities shown through curve animation
// objects, the wall normals and wall highlight, and the full redraw after a
// preview. Nothing here writes to the model but the preview bodies.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "hxeval/evcrv.h"
#include "hxassemblyref/occ.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdisplay/cg.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity_display.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/ki_face.h"
#include "hxentity/rm_state.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_display.h"
#include "hxgeom/dplane_query.h"
#include "hxmath/bcurve.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/modifysrf_body.h"
#include "hxmodelcore/surf_pole.h"
#include "hxmodelgeom/qf_curve_entity.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "styled_surfaces/stybld_ui.h"
#include "styled_surfaces/stybld_ui_interact.h"

namespace {

constexpr int kDisplayMode = 2;
constexpr int kSectionFont = 2;

// What stands for an entity in the work occurrence: the entity itself, or
// in an assembly context its occurrence (NULL_TAG when it has none).
tag_t shown_entity(tag_t entity) {
    if (entity == NULL_TAG || !CONTEXT_ask_in_context()) return entity;
    return OCC_find_occurrence(CONTEXT_ask_work_occ(), entity);
}

// A B-curve of order 2 through the curve's points, for a curve object.
BCURVE_DATA* bcurve_of(const QF_CURVE_struct_s* curve) {
    // Null for a missing curve or one with fewer than two points, so callers must test the result.
    // A curve that is returned belongs to the caller, who frees it with BCURVE_free as
    // update_curve_object does.
    if (curve == nullptr || curve->n_points < 2) return nullptr;
    std::vector<double> poles;
    // With order 2 the poles are the points themselves, joined by straight pieces. Each pole takes
    // four numbers, the last being the weight 1.0, so a curve of 3 points fills 12 doubles.
    for (int i = 0; i < curve->n_points; ++i)
        poles.insert(poles.end(), {curve->points[i][0], curve->points[i][1], curve->points[i][2], 1.0});
    BCURVE_DATA* b = nullptr;
    if (BCURVE_create(curve->n_points, 2, nullptr, poles.data(), false, &b) != 0) return nullptr;
    return b;
}

// Hands a curve to a curve object, in the displayed part's coordinates.
void update_curve_object(tag_t object, const QF_CURVE_struct_s* curve) {
    BCURVE_DATA* b = bcurve_of(curve);
    // When no B-curve can be built the object keeps the geometry it had; the caller is not told.
    if (b == nullptr) return;
    brevel::ScopeExit free_curve([b] { BCURVE_free(b); });
    // The adjustment is made on the B-curve built here for this call, so the points of the QF
    // curve stay in their own coordinates.
    if (CONTEXT_ask_in_context()) ANIM_OBJ_adjust_curve_geometry(b, 4, 3);
    ANIM_OBJ_update_geometry(object, b, nullptr);
}

// A blanked entity through the curve and a curve object (system colour)
// owned by it. False when either cannot be made (nothing left behind).
bool create_curve_display(const QF_CURVE_struct_s* curve, int font, std::int32_t& entity, std::int32_t& object) {
    tag_t made = NULL_TAG;
    if (QF_CURVE_create_entity(curve, &made) != 0 || made == NULL_TAG) return false;
    if (font != 0) ES_write_font(made, font);
    // The entity is there to carry the animation object, which does the showing. The entity stays
    // blanked so that the curve is not drawn twice.
    ES_write_blank_status(made, 1);
    const tag_t owner = shown_entity(made);
    // An entity without an occurrence in the work context has no owner to offer, and this is
    // handled like a failed creation: the entity is logged for deletion and both output fields
    // keep their values.
    const tag_t anim = owner != NULL_TAG ? ANIM_OBJ_create(ANIM_OBJ_KIND_CURVE, owner, NULL_TAG, NULL_TAG, nullptr)
                                         : NULL_TAG;
    if (anim == NULL_TAG) {
        UPDATE_log_entity_to_delete(made);
        return false;
    }
    // Recorded before anything else may throw: the session's clean-up then deletes both.
    entity = static_cast<std::int32_t>(made);
    object = static_cast<std::int32_t>(anim);
    ANIM_OBJ_set_display(anim, DISPLAY_ask_system_color(), false, false, 1, kDisplayMode);
    return true;
}

// The animation object goes even when the host fails the entity's deletion
// or its blanking; the first error then leaves.
void delete_curve_display(std::int32_t& entity, std::int32_t& object) {
    // Both fields are zeroed before any host call, so an error part way cannot leave a tag in the
    // record that a later clean-up would delete again. Calling this on fields that are already
    // zero does nothing.
    const tag_t made = static_cast<tag_t>(std::exchange(entity, 0));
    const tag_t anim = static_cast<tag_t>(std::exchange(object, 0));
    brevel::end_all([made] { if (made != NULL_TAG) UPDATE_log_entity_to_delete(made); },
                    [anim] { if (anim != NULL_TAG) ANIM_OBJ_blank(anim); },
                    [anim] { if (anim != NULL_TAG) ANIM_OBJ_delete(anim); });
}

tag_t first_face(const STYBLD_data_s* data, int wall) {
    // Walls are counted from 1 here, and a value other than 1 reads the second wall. A missing or
    // empty face list gives NULL_TAG, which both_walls and create_temp_object take as "no wall
    // yet".
    const tag_t* faces = wall == 1 ? data->wall1_faces : data->wall2_faces;
    const int n = wall == 1 ? data->num_wall1_faces : data->num_wall2_faces;
    return faces != nullptr && n > 0 ? faces[0] : NULL_TAG;
}

bool both_walls(const STYBLD_data_s* data) { return first_face(data, 1) != NULL_TAG && first_face(data, 2) != NULL_TAG; }

// Whether the host's display status of the face (es7034's flag) is 1.
bool status_is_one(tag_t face) {
    // The call takes addresses, so a copy of the tag is handed over. A null face skips the call
    // and gives false, because status keeps its 0.
    tag_t f = face, base = NULL_TAG;
    int status = 0;
    if (face != NULL_TAG) es7034(&f, &base, &status);
    return status == 1;
}

// What the preview changed of the host's state for the time it is shown.
struct PreviewState {
    bool undo_locked = false;  // the Undo button was locked by the first preview object
    // The model face the blend preview hid: shown again at the clean-up
    // exactly when hidden here, not by asking the host's status again.
    tag_t hidden_face = NULL_TAG;
};

PreviewState& preview_state() {
    // One state for the whole process, not one for each session record. Whatever locks the Undo
    // button or hides a face must therefore be undone by the clean-up before another session
    // starts its preview.
    static PreviewState s;
    return s;
}

// The shown preview is not model: Undo stays locked while it stands.
void lock_undo_button_if_unlocked() {
    // A button that is already locked leaves the flag as it is. The second and third preview
    // objects thus change nothing, and a lock set before the preview is not recorded as the
    // preview's own.
    if (!undo_is_unlocked()) return;
    lock_undo_button();
    preview_state().undo_locked = true;
}

// Unlocks only what the preview locked: a lock of the caller's stays.
void unlock_undo_button_of_preview() {
    if (!preview_state().undo_locked) return;
    // The flag is dropped before the host is called, so a repeated clean-up does not unlock twice.
    // The state is asked again because something else may have unlocked the button meanwhile.
    preview_state().undo_locked = false;
    if (!undo_is_unlocked()) unlock_undo_button();
}

// Hands the surface's current geometry to its object, or only shows it.
void show_temp_object(STYBLD_data_s* data, int index) {
    const tag_t object = static_cast<tag_t>(data->temp_objects[index]);
    SURF* surface = data->temp_surfaces[index];
    // Geometry is handed over just when it is marked dirty; otherwise unblanking is enough. Code
    // that replaces the surface must set surface_dirty for that index, or the object goes on
    // showing the old shape.
    if (data->surface_dirty[index] != 0 && surface != nullptr && surface->bsurf != nullptr) {
        if (CONTEXT_ask_in_context()) ANIM_OBJ_adjust_geomery(surface->bsurf, 4, 3);
        ANIM_OBJ_update_geometry(object, nullptr, surface);
    }
    ANIM_OBJ_unblank(object);
    data->temp_shown[index] = 1;
    data->surface_dirty[index] = 0;
}

tag_t create_temp_object(STYBLD_data_s* data, int index) {
    SURF* surface = data->temp_surfaces[index];
    if (index == 0) {
        // The blend object hangs on blend_face, which STYBLD_UI__make_blend_face sets. Without
        // that face no object is made, and STYBLD__init_temp_surf reports 1.
        const tag_t face = static_cast<tag_t>(data->blend_face);
        if (face == NULL_TAG) return NULL_TAG;
        const tag_t owner = shown_entity(face);
        if (owner == NULL_TAG) return NULL_TAG;
        const tag_t object = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, owner, face, face, surface);
        if (object == NULL_TAG) return NULL_TAG;
        // The object is the caller's once returned; until then a host error deletes it.
        brevel::ScopeExit unkept([object] { ANIM_OBJ_delete(object); });
        // The preview takes its look from the face it stands for: colour (a negative value becomes
        // 0), shading, face analysis and normal side. A normal direction of 0 is passed as -1,
        // other values as 1.
        ANIM_OBJ_set_display(object, std::max(0, ES_read_face_color(face)), ES_read_shaded(face),
                             ES_ask_face_analysis_with_inheritance(face) == 1, QX_face_ask_normdir(face) == 0 ? -1 : 1,
                             kDisplayMode);
        // The model face is hidden while the preview stands in its place. Its tag is kept so that
        // STYBLD__cleanup_temp_surf can show exactly this face again, even if blend_face has
        // changed by then.
        if (status_is_one(face)) {
            gt314(face);
            preview_state().hidden_face = face;
        }
        unkept.release();
        return object;
    }
    // For the cylinders the index is also the wall number: object 1 is owned by the first face of
    // wall 1, object 2 by the first face of wall 2.
    const tag_t owner = shown_entity(first_face(data, index));
    if (owner == NULL_TAG) return NULL_TAG;
    const tag_t object = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, owner, NULL_TAG, NULL_TAG, surface);
    if (object == NULL_TAG) return NULL_TAG;
    brevel::ScopeExit unkept([object] { ANIM_OBJ_delete(object); });
    ANIM_OBJ_set_display(object, DISPLAY_ask_system_color(), false, false, 1, kDisplayMode);
    unkept.release();
    return object;
}

void hide_temp_surface(STYBLD_data_s* data, int index) {
    // Hiding keeps the object and its surface, so that show_or_refresh can bring it back without
    // creating it anew. An object that does not exist or is already hidden is left alone.
    if (data->temp_objects[index] == 0 || !data->temp_shown[index]) return;
    ANIM_OBJ_blank(static_cast<tag_t>(data->temp_objects[index]));
    data->temp_shown[index] = 0;
}

void show_or_refresh(STYBLD_data_s* data, int index) {
    // The result of the creation is not passed on: if it fails, the index stays without an object
    // and the next redraw tries again.
    if (data->temp_objects[index] == 0)
        STYBLD__init_temp_surf(data, index);
    else
        STYBLD__update_temp_surf(data, index);
}

void unit(double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector of nearly no length is left as it is, which avoids a division by zero. Otherwise
    // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    if (length <= 1e-10) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

// The host faces of a body, in the kernel's order.
std::vector<tag_t> faces_of_body(tag_t body) {
    int n = 0;
    tag_t* faces = nullptr;
    std::vector<tag_t> out;
    // A kernel error gives an empty list. Callers that require exactly one face therefore treat it
    // as a failure without a separate check.
    if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &n, &faces) != 0) return out;
    brevel::ScopeExit free_faces([faces] { JQ_MEMORY_free(faces); });
    for (int i = 0; i < n; ++i) out.push_back(qxlook(faces[i]));
    return out;
}

void draw_arrow(const double point[3], const double direction[3]) {
    // The direction is scaled in a copy, so the caller's vector keeps its length.
    double d[3] = {direction[0], direction[1], direction[2]};
    unit(d);
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(-1, &spec);
    DSS_TEMP_display_simple_conehead(&spec, 0, point, d, 0);
}

}  // namespace

int STYBLD__init_temp_surf(STYBLD_data_s* data, int index) {
    STYBLD_UI__trace("STYBLD__init_temp_surf\n");
    SURF* surface = data->temp_surfaces[index];
    // Returns 1 when nothing can be shown: a wall without faces, or no surface geometry at this
    // index. 0 means that the object exists and is visible.
    if (!both_walls(data) || surface == nullptr || surface->bsurf == nullptr) return 1;
    if (data->temp_objects[index] == 0) {
        const tag_t object = create_temp_object(data, index);
        if (object == NULL_TAG) return 1;
        data->temp_objects[index] = static_cast<std::int32_t>(object);
        // Marking the index dirty makes show_temp_object below hand the geometry to the new
        // object, with the adjustment for an assembly context that the creation does not do.
        data->surface_dirty[index] = 1;
        lock_undo_button_if_unlocked();
    }
    show_temp_object(data, index);
    return 0;
}

void STYBLD__update_temp_surf(STYBLD_data_s* data, int index) {
    STYBLD_UI__trace("STYBLD__update_temp_surf\n");
    if (data->temp_objects[index] == 0) return;
    // No surface is left to show, for example after a preview that produced none. The object is
    // hidden and kept for the next one.
    if (data->temp_surfaces[index] == nullptr) {
        hide_temp_surface(data, index);
        return;
    }
    show_temp_object(data, index);
}

void STYBLD__cleanup_temp_surf(STYBLD_data_s* data, int index) {
    STYBLD_UI__trace("STYBLD__cleanup_temp_surf\n");
    const tag_t object = static_cast<tag_t>(data->temp_objects[index]);
    if (index == 0 && object != NULL_TAG) {
        // The face analysis the user switched on the preview stays on the model.
        const tag_t face = static_cast<tag_t>(data->blend_face);
        // The tag is taken out of the state before the face is shown again, so a second clean-up
        // does not repeat it. This also works when blend_face is already zero.
        const tag_t hidden = std::exchange(preview_state().hidden_face, NULL_TAG);
        if (hidden != NULL_TAG) gt315s(hidden);
        const tag_t body = face != NULL_TAG ? ES_solid_ask_parent_body(face) : NULL_TAG;
        if (body != NULL_TAG) {
            // The analysis flag has to be read from the object before it is deleted below. It is
            // compared with the face's own flag, and the body is written only when the two differ.
            const bool shown = ANIM_OBJ_ask_face_analysis(object);
            if ((ES_ask_face_analysis_with_inheritance(face) == 1) != shown) ES_write_srfanl(body, shown);
        }
    }
    if (object != NULL_TAG) ANIM_OBJ_delete(object);
    data->temp_objects[index] = 0;
    data->temp_shown[index] = 0;
    if (data->temp_surfaces[index] != nullptr) {
        // The record owns the temporary surfaces, so they are released here and the pointer is
        // cleared. The object that showed the surface is deleted first.
        evsrff(data->temp_surfaces[index]);
        data->temp_surfaces[index] = nullptr;
    }
}

// Every step runs even when the host fails one (the Undo button the preview
// locked comes back whatever happens); the first error then leaves.
void STYBLD_UI__cleanup_temp_display(STYBLD_data_s* data) {
    const int surfaces[] = {0, 1, 2};
    // The surfaces come before the preview body: the clean-up of index 0 still needs blend_face,
    // and the body it belongs to, to carry the face analysis over. The last step then clears that
    // field.
    brevel::end_all([&] { brevel::end_each(surfaces, [data](int index) { STYBLD__cleanup_temp_surf(data, index); }); },
                    [data] { STYBLD_cleanup_trim_walls(data); }, [data] { STYBLD_cleanup_trim_blends(data); },
                    [] { bs_pre_scale_soft(nullptr, 1, 0); }, [] { unlock_undo_button_of_preview(); },
                    [] { cg009(); },
                    [data] {
                        const tag_t body = static_cast<tag_t>(std::exchange(data->preview_body, 0));
                        data->blend_face = 0;
                        if (body == NULL_TAG) return;
                        UPDATE_log_entity_to_delete(body);
                        // While an update is running the body is only logged for deletion, because
                        // a deletion must not be started from inside it. Otherwise the logged
                        // deletion is carried out at once.
                        if (!UPDATE_is_update_in_progress()) UPDATE_do_delete_no_update();
                    });
}

void STYBLD__regen_display(STYBLD_data_s* data) {
    if (!both_walls(data)) return;
    // This erases the temporary drawing as a whole, so it has to come before the steps that draw
    // arrows and handles again. Animation objects are shown and hidden separately below.
    DSS_TEMP_erase_temp_display(0);
    const STYBLD_parms_s* p = data->parms;
    // The erase took the center curve's arrow with it: the handles of the
    // preview step draw it again with the face normals.
    if (p->method != 0) STYBLD_show_direction_handles(data);
    // The blend and the tangent curves take each other's place. With a valid preview that is
    // switched on, the blend is shown and the curves are hidden; otherwise the blend is hidden
    // and, for methods other than 0, the curves are shown.
    if (p->show_blend != 0 && data->preview_valid != 0) {
        show_or_refresh(data, 0);
        if (p->radius_constraint != 0) STYBLD_UI__show_min_radius(data);
        // The last argument is false, so the pieces stay in the record and the curves can be shown
        // again when the blend is switched off.
        for (int wall = 1; wall <= 2; ++wall) STYBLD_UI__hide_tangent_curves(data, wall, false);
    } else {
        if (data->temp_shown[0]) {
            STYBLD_UI__trace("STYBLD__regen_display: delete temp surf\n");
            hide_temp_surface(data, 0);
        }
        if (p->method != 0)
            for (int wall = 1; wall <= 2; ++wall) STYBLD_UI__show_tangent_curves(data, wall);
    }
    if (data->preview_valid != 0)
        STYBLD_UI__show_depth_curve(data);
    else if (data->depth_curve != nullptr)
        STYBLD_UI__hide_depth_curve(data);
    STYBLD_UI__show_walls_for_step(data);
    STYBLD_UI__show_blends_for_step(data);

    if (p->method == 0) return;
    // From here on the cylinder to show is chosen. Method 1 without single wall control and with
    // control type 1 works on the second wall, so cylinder 1 gives way to cylinder 2. Control type
    // 0, single wall control or a method such as 2 goes on to cylinder 1 below.
    if (p->method == 1 && p->single_wall_control == 0 && p->control_type == 1) {
        hide_temp_surface(data, 1);
        if (p->show_tube != 0) show_or_refresh(data, 2);
        data->status_tube2 = 0;
        return;
    }
    // A control type other than 0 and 1, such as 2, belongs to neither wall's cylinder, so both
    // objects are left as they stand.
    if (p->method == 1 && p->single_wall_control == 0 && p->control_type != 0) return;
    if (p->show_tube != 0)
        show_or_refresh(data, 1);
    else
        hide_temp_surface(data, 1);
    hide_temp_surface(data, 2);
}

void STYBLD_UI__blank_temp_display(STYBLD_data_s* data) {
    DSS_TEMP_erase_temp_display(0);
    // The objects are hidden, not deleted, and the tangent pieces are kept, so
    // STYBLD__regen_display can restore the view. The dynamic snap curves are the exception: they
    // are deleted and have to be made again.
    for (int index = 0; index < 3; ++index) hide_temp_surface(data, index);
    STYBLD_delete_dynamic_snap_curves(data);
    if (data->parms->method != 0)
        for (int wall = 1; wall <= 2; ++wall) STYBLD_UI__hide_tangent_curves(data, wall, false);
    STYBLD_UI__hide_depth_curve(data);
}

void STYBLD_UI__show_tangent_curves(STYBLD_data_s* data, int wall) {
    const int w = wall - 1;
    // The entity and object arrays hold STYBLD_TANGENT_PIECES places for each wall, so pieces
    // beyond that number are not displayed.
    const int n = std::min(data->num_tangent_pieces[w], STYBLD_TANGENT_PIECES);
    QF_CURVE_struct_s** pieces = data->tangent_pieces[w];
    int shown = 0;
    for (int i = 0; i < n && pieces != nullptr; ++i) {
        std::int32_t& entity = data->tangent_entities[w][i];
        std::int32_t& object = data->tangent_objects[w][i];
        if (object != 0) {
            QF_CURVE_update_entity(static_cast<tag_t>(entity), pieces[i]);
        } else {
            // A failure ends the loop. The pieces done so far stay counted in shown, and the later
            // ones that were visible before are blanked after the loop.
            if (!create_curve_display(pieces[i], 0, entity, object)) break;
            ++data->tangent_created[w];
        }
        // Entities are updated on each call, but the objects get new geometry only when the wall
        // is marked dirty. Code that replaces the pieces must set tangent_dirty.
        if (data->tangent_dirty[w] != 0) {
            if (shown_entity(static_cast<tag_t>(entity)) == NULL_TAG) break;
            update_curve_object(static_cast<tag_t>(object), pieces[i]);
        }
        ANIM_OBJ_unblank(static_cast<tag_t>(object));
        shown = i + 1;
    }
    // Blanks what is left over from a longer curve. If 5 pieces were visible and 3 are shown now,
    // the objects at 3 and 4 are blanked and stay available for later use.
    for (int i = shown; i < data->tangent_shown[w]; ++i)
        if (data->tangent_objects[w][i] != 0) ANIM_OBJ_blank(static_cast<tag_t>(data->tangent_objects[w][i]));
    data->tangent_shown[w] = shown;
    data->tangent_dirty[w] = 0;
}

void STYBLD_UI__hide_tangent_curves(STYBLD_data_s* data, int wall, bool free_pieces) {
    const int w = wall - 1;
    // The pieces go even when the host fails a blanking.
    brevel::ScopeExit free([data, w, free_pieces] {
        if (!free_pieces) return;
        // The record lets go of the array and its count before anything is freed, so it does not
        // keep a pointer to freed pieces.
        QF_CURVE_struct_s** pieces = std::exchange(data->tangent_pieces[w], nullptr);
        const int count = std::exchange(data->num_tangent_pieces[w], 0);
        // A tangent curve of one piece is the record's tangent curve itself,
        // which the host frees: only the array is the display's.
        if (pieces != nullptr && count >= 2)
            for (int i = 0; i < count; ++i) evcrvf(pieces[i]);
        SM_free(pieces);
    });
    // The count is zeroed first, so a second call finds nothing to blank. The entities and objects
    // remain until STYBLD_UI__delete_curve_displays.
    const int shown = std::exchange(data->tangent_shown[w], 0);
    for (int i = 0; i < shown; ++i)
        if (data->tangent_objects[w][i] != 0) ANIM_OBJ_blank(static_cast<tag_t>(data->tangent_objects[w][i]));
}

// Every curve display goes, whichever deletion the host fails; the first
// error then leaves.
void STYBLD_UI__delete_curve_displays(STYBLD_data_s* data) {
    // Addresses of the record's fields are collected, not their values, because
    // delete_curve_display has to zero the fields as it deletes.
    std::vector<std::pair<std::int32_t*, std::int32_t*>> displays;
    for (int s = 0; s < STYBLD_SECTIONS; ++s) {
        displays.emplace_back(&data->section_entities[s], &data->section_objects[s]);
        data->section_shown[s] = 0;
        // The section curves are only let go, not freed, since the display borrows them. The
        // tangent pieces, in contrast, are freed below through the true argument.
        data->section_curves[s] = nullptr;
    }
    std::vector<int> walls;
    for (int w = 0; w < 2; ++w) {
        walls.push_back(w + 1);
        for (int i = 0; i < STYBLD_TANGENT_PIECES; ++i)
            displays.emplace_back(&data->tangent_entities[w][i], &data->tangent_objects[w][i]);
    }
    brevel::end_all(
        [data, &walls] { brevel::end_each(walls, [data](int wall) { STYBLD_UI__hide_tangent_curves(data, wall, true); }); },
        [&displays] {
            brevel::end_each(displays, [](const auto& d) { delete_curve_display(*d.first, *d.second); });
        });
    for (int w = 0; w < 2; ++w) data->tangent_created[w] = data->tangent_shown[w] = 0;
}

void STYBLD_UI__show_depth_curve(STYBLD_data_s* data) {
    if (data->depth_curve == nullptr) return;
    // The first call makes the entity and its object; later calls reuse both and update the
    // entity. There is no dirty mark for this curve, so the object gets its geometry every time.
    if (data->depth_object == 0) {
        if (!create_curve_display(data->depth_curve, 0, data->depth_preview_entity, data->depth_object)) return;
    } else {
        QF_CURVE_update_entity(static_cast<tag_t>(data->depth_preview_entity), data->depth_curve);
    }
    update_curve_object(static_cast<tag_t>(data->depth_object), data->depth_curve);
    ANIM_OBJ_unblank(static_cast<tag_t>(data->depth_object));
}

void STYBLD_UI__hide_depth_curve(STYBLD_data_s* data) {
    if (data->depth_preview_entity != 0 && data->depth_object != 0) ANIM_OBJ_blank(static_cast<tag_t>(data->depth_object));
}

void STYBLD_UI__delete_depth_curve(STYBLD_data_s* data) {
    // The display goes before the curve it was made from. Unlike the hiding above, this also frees
    // the curve, so a new depth curve must be computed before it can be shown again.
    delete_curve_display(data->depth_preview_entity, data->depth_object);
    if (data->depth_curve != nullptr) {
        evcrvf(data->depth_curve);
        data->depth_curve = nullptr;
    }
}

void STYBLD_UI__delete_center_entity(STYBLD_data_s* data) {
    const tag_t entity = static_cast<tag_t>(data->snap_center_entity);
    if (entity == NULL_TAG) return;
    // The entity leaves the edit list before it is logged for deletion, so that the list does not
    // keep the tag of something about to disappear.
    OM_remove_from_tag_set(ask_edit_list(), entity);
    RM_set_sleep_state(entity, true);
    UPDATE_log_entity_to_delete(entity);
    data->snap_center_entity = 0;
}

void STYBLD_UI__delete_law_curves(STYBLD_data_s* data) {
    STYBLD_UI__delete_center_entity(data);
    // The other entities that showed the center curve go with it.
    for (std::int32_t* entity : {&data->extended_center_entity, &data->unextended_center_entities[0],
                                 &data->unextended_center_entities[1]}) {
        if (*entity != 0) UPDATE_log_entity_to_delete(static_cast<tag_t>(*entity));
        *entity = 0;
    }
    for (int i = 0; i < 2; ++i) {
        // The law curves and their entities are separate things: the curve is freed directly,
        // while the entity is logged for deletion. Either may be present without the other.
        if (data->law_curves[i] != nullptr) evcrvf(data->law_curves[i]);
        data->law_curves[i] = nullptr;
        if (data->law_curve_entities[i] != 0) UPDATE_log_entity_to_delete(static_cast<tag_t>(data->law_curve_entities[i]));
        data->law_curve_entities[i] = 0;
    }
    data->dynamic_law_curve = nullptr;  // the host's
}

void STYBLD_update_snap_center_curve(STYBLD_data_s* data) {
    if (data->center_extended_curve == nullptr) return;
    tag_t entity = static_cast<tag_t>(data->snap_center_entity);
    if (entity == NULL_TAG) {
        // The tag is stored only after a successful creation. After a failure the field stays zero
        // and the next call tries again.
        if (QF_CURVE_create_entity(data->center_extended_curve, &entity) != 0) return;
        data->snap_center_entity = static_cast<std::int32_t>(entity);
    } else {
        QF_CURVE_update_entity(entity, data->center_extended_curve);
    }
    const tag_t shown = shown_entity(entity);
    if (shown == NULL_TAG) return;
    // This curve has no animation object: the entity itself is unblanked, through its occurrence
    // in an assembly context. The regeneration makes the new state or shape visible.
    ES_write_blank_status(shown, 0);
    DSS_REGEN_regen_object(shown);
}

void STYBLD_blank_snap_center_curve(STYBLD_data_s* data) {
    const tag_t shown = shown_entity(static_cast<tag_t>(data->snap_center_entity));
    if (shown == NULL_TAG) return;
    ES_write_blank_status(shown, 1);
    DSS_REGEN_regen_object(shown);
}

void STYBLD_draw_temp_curve(STYBLD_data_s* data, int section, bool show, bool arrow) {
    if (section < 0 || section >= STYBLD_SECTIONS) return;
    std::int32_t& object = data->section_objects[section];
    if (!show) {
        // Erasing the temporary display removes the section's arrow, which the animation object
        // does not include. A section that is not shown is skipped, so other temporary drawing is
        // not wiped without need.
        if (object != 0 && data->section_shown[section]) {
            DSS_TEMP_erase_temp_display(0);
            ANIM_OBJ_blank(static_cast<tag_t>(object));
            data->section_shown[section] = 0;
        }
        return;
    }
    const QF_CURVE_struct_s* curve = data->section_curves[section];
    if (curve == nullptr) return;
    if (object != 0) {
        QF_CURVE_update_entity(static_cast<tag_t>(data->section_entities[section]), curve);
    } else if (!create_curve_display(curve, kSectionFont, data->section_entities[section], object)) {
        return;
    }
    // A section that is already visible may have an arrow at its old place, so the temporary
    // display is erased before the curve and arrow are renewed.
    if (data->section_shown[section]) DSS_TEMP_erase_temp_display(0);
    update_curve_object(static_cast<tag_t>(object), curve);
    ANIM_OBJ_unblank(static_cast<tag_t>(object));
    data->section_shown[section] = 1;

    double range[2] = {0.0, 1.0};
    evcrvp(curve, range);
    const bool reversed = data->step == STYBLD_STEP_CENTER && data->parms->reverse_center != 0;
    // The arrow sits 2.5 percent inside the end where the curve starts in its effective direction.
    // For a parameter range of 0 to 2 that is 0.05, or 1.95 when the center curve is reversed.
    const double at = reversed ? 0.975 : 0.025;
    double out[6] = {};
    // out receives the point in its first three numbers and the first derivative in the next
    // three. If the evaluation fails the curve stays visible, but no arrow is drawn and the stored
    // one keeps its values.
    if (evcrve(curve, range[0] + at * (range[1] - range[0]), 1, out) != 0) return;
    double* point = data->section_arrows[section][0];
    double* direction = data->section_arrows[section][1];
    for (int i = 0; i < 3; ++i) {
        point[i] = out[i];
        direction[i] = reversed ? -out[3 + i] : out[3 + i];
    }
    // Point and direction are stored even when arrow is false; the flag decides only about drawing
    // here.
    unit(direction);
    if (arrow) draw_arrow(point, direction);
}

int STYBLD_draw_face_normal(STYBLD_data_s* data, bool show) {
    // The step serves as the index of the normal arrays and, plus one, as the wall number. This
    // relies on the two wall steps being 0 and 1. Only the point and direction are put into the
    // record; the arrow is not drawn in this function.
    const int step = data->step;
    if (!show) {
        if ((step == STYBLD_STEP_WALL1 || step == STYBLD_STEP_WALL2) && data->normal_seed[step] != 0) {
            DSS_TEMP_erase_temp_display(0);
            data->normal_seed[step] = 0;
        }
        return 0;
    }
    if (step != STYBLD_STEP_WALL1 && step != STYBLD_STEP_WALL2) return 0;
    const int wall = step + 1;
    const std::uint32_t sheet = wall == 1 ? data->wall1_sheet : data->wall2_sheet;
    const tag_t face = first_face(data, wall);
    if (face == NULL_TAG || sheet == 0) return 0;
    // The stored seed is the first face for which the normal was last set up. While it is the same
    // face there is nothing to do, so repeated calls do not erase the display.
    if (data->normal_seed[step] == static_cast<std::int32_t>(face)) return 0;
    if (data->normal_seed[step] != 0) DSS_TEMP_erase_temp_display(0);
    data->normal_seed[step] = static_cast<std::int32_t>(face);

    double* point = data->normal_point[step];
    double* direction = data->normal_direction[step];
    // A datum plane has no face to evaluate: its origin and normal are taken directly. Only wall 2
    // can be one here.
    if (wall == 2 && data->wall2_is_datum) {
        if (DPLANE_ask_origin_and_normal(face, point, direction) != 0) return 1;
    } else {
        tag_t seed = NULL_TAG;
        double help[3] = {}, at[3] = {};
        UI_SC_ask_seed_entity(&seed, help, at);
        if (seed == NULL_TAG) return 1;
        double foot[3] = {}, mid[3] = {}, normal[3] = {};
        em700p(face, at, foot);
        // The arrow starts at the foot of the picked point on the face, but its direction is the
        // normal at the face's midpoint. The midpoint itself is not used.
        QX_face_ask_normal_at_midpoint(face, mid, normal);
        tag_t surface = NULL_TAG;
        int reversed = 0;
        KI_idsoff(face, &surface, &reversed);
        std::copy(foot, foot + 3, point);
        for (int i = 0; i < 3; ++i) direction[i] = reversed != 0 ? -normal[i] : normal[i];
    }
    // The user's reversal is applied on top of the face's own sense, so the two can cancel out: a
    // normal (0, 0, 1) on a reversed face becomes (0, 0, -1), and reverse_normal turns it back to
    // (0, 0, 1).
    if (data->parms->reverse_normal[step] != 0)
        for (int i = 0; i < 3; ++i) direction[i] = -direction[i];
    return 1;
}

void STYBLD_UI__highlight_wall(STYBLD_data_s* data, int wall, bool on) {
    const tag_t* faces = wall == 1 ? data->wall1_faces : data->wall2_faces;
    const int n = wall == 1 ? data->num_wall1_faces : data->num_wall2_faces;
    for (int i = 0; i < n && faces != nullptr; ++i) {
        // Faces already in the wanted state are skipped, so repeated calls for the same step send
        // no needless highlight changes to the display.
        if (faces[i] == NULL_TAG || DSS_HILT_is_highlighted(faces[i]) == on) continue;
        if (on)
            DSS_HILT_highlight_object(faces[i]);
        else
            DSS_HILT_unhighlight_object(faces[i]);
    }
}

void STYBLD_UI__highlight_walls_by_step(STYBLD_data_s* data) {
    bool wall1 = true, wall2 = true;
    if (data->step == STYBLD_STEP_PREVIEW) {
        const STYBLD_parms_s* p = data->parms;
        // In the preview step the highlight follows the wall being shaped. With single wall
        // control both are lit; without it type 0 lights wall 1, type 1 lights wall 2, and another
        // type lights neither.
        wall1 = p->single_wall_control != 0 || p->control_type == 0;
        wall2 = p->single_wall_control != 0 || p->control_type == 1;
    } else if (data->step == STYBLD_STEP_WALL1) {
        wall2 = false;
    } else if (data->step == STYBLD_STEP_WALL2) {
        wall1 = false;
    }
    STYBLD_UI__highlight_wall(data, 1, wall1);
    STYBLD_UI__highlight_wall(data, 2, wall2);
}

int STYBLD_UI__make_blend_face(STYBLD_data_s* data) {
    if (data->blend_face != 0) return 0;
    FEATURE_RECORD_p_t feature = data->feature;
    // An edited feature that is active and not being updated at the moment still has its own face,
    // which is used directly. preview_body then stays zero, so the clean-up deletes no body.
    if (STYBLD_UI__is_editing(data) && feature != nullptr && !FREC_is_suppressed(feature) &&
        CM_update_ask_edu_frec() != feature) {
        data->blend_face = static_cast<std::int32_t>(qxlook(STYBLD__ask_blend_face_eid_from_frec(feature)));
        STYBLD_UI__update_edit_lists(data);
        return 0;
    }
    SURF* surface = data->temp_surfaces[0];
    tag_t body = NULL_TAG;
    if (surface == nullptr || MODIFYSRF_mk_body_from_bs(surface->bsurf, &body) != 0 || body == NULL_TAG)
        return STYBLD_BLEND_NOT_ONE_FACE;
    // The body is recorded before its faces are counted. If the count is wrong and the function
    // fails, STYBLD_UI__cleanup_temp_display still finds the body and deletes it.
    data->preview_body = static_cast<std::int32_t>(body);
    const std::vector<tag_t> faces = faces_of_body(body);
    if (faces.size() != 1) return STYBLD_BLEND_NOT_ONE_FACE;
    const tag_t face = faces.front();
    // When the edited feature's own face could not be used above, the new face takes over the old
    // one's analysis setting, its pole record if one can be read, and the references to it.
    if (STYBLD_UI__is_editing(data) && feature != nullptr) {
        const tag_t old_face = qxlook(STYBLD__ask_blend_face_eid_from_frec(feature));
        if (old_face != NULL_TAG) {
            ES_set_face_analysis_with_inheritance(face, ES_ask_face_analysis_with_inheritance(old_face));
            SURF_POLE_BSSAP_record_s record{};
            if (SURF_POLE_read_BSSAPRecord(old_face, &record) == 0) SURF_POLE_write_BSSAPRecord(face, &record);
            AO_replace_reference(old_face, face);
        }
    }
    data->blend_face = static_cast<std::int32_t>(face);
    STYBLD_UI__update_edit_lists(data);
    return 0;
}

int STYBLD_UI__refresh_tube_mesh(STYBLD_data_s* data, int index, const void* previous_surface) {
    SURF* surface = data->temp_surfaces[index];
    // An unchanged surface pointer means that the mesh is still right, so the previous pointer
    // must be taken before the surface is recomputed. Without an object or a surface there is
    // nothing to refresh, which counts as success.
    if (surface == previous_surface || data->temp_objects[index] == 0 || surface == nullptr) return 0;
    tag_t body = NULL_TAG;
    if (MODIFYSRF_mk_body_from_bs(surface->bsurf, &body) != 0 || body == NULL_TAG) return STYBLD_TUBE_MESH_FAILED;
    const std::vector<tag_t> faces = faces_of_body(body);
    int result = STYBLD_TUBE_MESH_FAILED;
    if (faces.size() == 1) {
        ANIM_OBJ_update_tri_mesh(static_cast<tag_t>(data->temp_objects[index]), faces.front());
        result = 0;
    }
    // The body serves only as a source for the mesh, so it is deleted again whether or not it had
    // exactly one face.
    UPDATE_log_entity_to_delete(body);
    UPDATE_do_delete_no_update();
    return result;
}

int STYBLD_UI__show_tube_body(STYBLD_data_s* data, int tube) {
    if (tube < 1 || tube > 2) return -2;
    SURF* surface = data->temp_surfaces[tube];
    tag_t body = NULL_TAG;
    if (surface == nullptr || MODIFYSRF_mk_body_from_bs(surface->bsurf, &body) != 0 || body == NULL_TAG) return -2;
    std::int32_t& previous = data->tube_bodies[tube - 1];
    // The earlier body is logged for deletion only once the new one exists, so a failure above
    // returns -2 and leaves the earlier body in place.
    if (previous != 0) UPDATE_log_entity_to_delete(static_cast<tag_t>(previous));
    previous = static_cast<std::int32_t>(body);
    return 0;
}
