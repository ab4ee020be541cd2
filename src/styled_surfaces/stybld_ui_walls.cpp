// Styled blend input walls and adjacent blends: while a trim method replaces
// them, the input bodies are blanked and their trimmed previews shown, and
// face analysis and references pass to the preview faces and back. The
// component path (exported) and the dialog path share one routine each.
#include <algorithm>
#include <vector>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodelcore/surf_pole.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "styled_surfaces/stybld_ui.h"

namespace {

// Switches the display between the input bodies and their trimmed previews, and moves face
// analysis and object references along with it. Each show routine decides from the preview state,
// the trim method and the path whether the inputs are replaced, then blanks one side and displays
// the other. The walls_shown and blends_shown flags remember the last state, so the inputs are
// touched on a change alone, while the previews are set on each call. The component path works on
// occurrences of the wall bodies; the dialog path also depends on the current step and handles
// face highlights. Handing back needs the face pairs and preview bodies, so it must come before
// the cleanup routines, which drop them.
enum class Path { component, dialog };

// The two trim methods that replace inputs here; with any other method the inputs stay displayed.
constexpr int kTrimInputWalls = 2;
constexpr int kTrimInputBlends = 3;

// Outside a context the entity stands for itself. In a context the result can be null, which
// for_each_wall_body skips.
tag_t occurrence_of(tag_t entity) {
    if (!CONTEXT_ask_in_context()) return entity;
    return OCC_find_occurrence(CONTEXT_ask_work_occ(), entity);
}

std::vector<tag_t> wall_faces(const STYBLD_data_s* data, int w) {
    const tag_t* faces = w == 0 ? data->wall1_faces : data->wall2_faces;
    const int n = w == 0 ? data->num_wall1_faces : data->num_wall2_faces;
    // A second wall that is a datum has no faces to offer, so no bodies are listed and no faces
    // highlighted for it.
    if (faces == nullptr || n <= 0 || (w == 1 && data->wall2_is_datum)) return {};
    return {faces, faces + n};
}

// The bodies of a wall's faces, one entry per face with a body, in a host
// block the record owns (no list when the block cannot be had).
void list_wall_bodies(STYBLD_data_s* data, int w) {
    // The old list is dropped first, so each early return below leaves a null list with a count of
    // zero.
    SM_free(data->wall_bodies[w]);
    data->wall_bodies[w] = nullptr;
    data->num_wall_bodies[w] = 0;
    std::vector<tag_t> bodies;
    for (tag_t face : wall_faces(data, w)) {
        const tag_t body = ES_solid_ask_parent_body(face);
        // A body is not filtered for repeats: three faces, two on body A and one on body B, give
        // A, A, B. Blanking a body twice just writes the same status again.
        if (body != NULL_TAG && RM_is_entity(body)) bodies.push_back(body);
    }
    if (bodies.empty()) return;
    auto* block = static_cast<tag_t*>(SM_alloc(bodies.size() * sizeof(tag_t)));
    if (block == nullptr) return;
    std::copy(bodies.begin(), bodies.end(), block);
    data->wall_bodies[w] = block;
    data->num_wall_bodies[w] = static_cast<std::int32_t>(bodies.size());
}

// Null entities are skipped here, so callers can pass empty slots of the record.
void set_blank(tag_t entity, bool blank, bool redraw) {
    if (entity == NULL_TAG) return;
    ES_write_blank_status(entity, blank ? 1 : 0);
    if (redraw) DSS_REGEN_regen_object(entity);
}

void for_each_wall_body(STYBLD_data_s* data, Path path, bool blank) {
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < data->num_wall_bodies[w]; ++i) {
            const tag_t body = data->wall_bodies[w][i];
            const tag_t shown = path == Path::component ? occurrence_of(body) : body;
            // The redraw is asked for when a body comes back, not when it is blanked.
            if (shown != NULL_TAG) set_blank(shown, blank, !blank);
        }
}

void highlight_faces(const std::vector<tag_t>& faces, bool on) {
    for (tag_t face : faces) {
        // Faces already in the wanted state are left alone, so this can be repeated on every call
        // of the show routines.
        if (face == NULL_TAG || DSS_HILT_is_highlighted(face) == on) continue;
        if (on)
            DSS_HILT_highlight_object(face);
        else
            DSS_HILT_unhighlight_object(face);
    }
}

std::vector<tag_t> trimmed_faces(const STYBLD_data_s* data, int w) {
    if (data->trimmed_faces[w] == nullptr) return {};
    // The count is the number of face pairs: entry i here is the partner of entry i in
    // input_faces.
    return {data->trimmed_faces[w], data->trimmed_faces[w] + data->num_face_pairs[w]};
}

// Face analysis and references go from one face to its partner.
void hand_over(tag_t from, tag_t to) {
    if (from == NULL_TAG || to == NULL_TAG) return;
    ES_set_face_analysis_with_inheritance(to, ES_ask_face_analysis_with_inheritance(from));
    AO_replace_reference(from, to);
}

void show_walls(STYBLD_data_s* data, Path path) {
    for (int w = 0; w < 2; ++w)
        if (path == Path::component || data->wall_bodies[w] == nullptr) list_wall_bodies(data, w);
    const bool in_step = path == Path::component || data->step == STYBLD_STEP_PREVIEW;
    // All three conditions must hold. Leaving the preview step in the dialog is enough to bring
    // the input walls back, although the preview itself is still valid.
    const bool replaced = data->preview_valid != 0 && data->parms->trim_method == kTrimInputWalls && in_step;
    // Acting on a change alone avoids blanking or redrawing the inputs on every call. The flag has
    // to be updated in both branches, or the next switch would be missed.
    if (replaced && data->walls_shown != 0) {
        for_each_wall_body(data, path, true);
        if (path == Path::dialog)
            for (int w = 0; w < 2; ++w) highlight_faces(wall_faces(data, w), false);
        data->walls_shown = 0;
    } else if (!replaced && data->walls_shown == 0) {
        for_each_wall_body(data, path, false);
        if (path == Path::dialog && data->step == STYBLD_STEP_PREVIEW)
            for (int w = 0; w < 2; ++w) highlight_faces(wall_faces(data, w), true);
        data->walls_shown = 1;
    }

    // Unlike the inputs, the previews have no flag and are set each time, so newly made bodies
    // also get the right status.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < data->num_trimmed_wall_bodies[w] && data->trimmed_wall_bodies[w] != nullptr; ++i)
            set_blank(data->trimmed_wall_bodies[w][i], !replaced, replaced);
    if (path == Path::dialog) {
        const STYBLD_parms_s* p = data->parms;
        const bool preview = data->step == STYBLD_STEP_PREVIEW;
        // Both previews are highlighted under single wall control; otherwise it is the wall that
        // the control type selects. With single_wall_control 0 and control_type 1, the second
        // wall's faces light up and the first wall's do not.
        const bool wall1 = preview && (p->single_wall_control != 0 || p->control_type == 0);
        const bool wall2 = preview && (p->single_wall_control != 0 || p->control_type == 1);
        highlight_faces(trimmed_faces(data, 0), replaced && wall1);
        highlight_faces(trimmed_faces(data, 1), replaced && wall2);
    }

    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < data->num_face_pairs[w] && data->input_faces[w] && data->trimmed_faces[w]; ++i) {
            // The direction follows the display: towards the preview faces while they replace the
            // inputs, and back to the input faces otherwise.
            const tag_t input = data->input_faces[w][i], trimmed = data->trimmed_faces[w][i];
            if (replaced)
                hand_over(input, trimmed);
            else
                hand_over(trimmed, input);
        }
}

// The one face of a body, NULL_TAG unless it has exactly one.
tag_t only_face(tag_t body) {
    int n = 0;
    tag_t* faces = nullptr;
    if (body == NULL_TAG || JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &n, &faces) != 0) return NULL_TAG;
    brevel::ScopeExit free_faces([faces] { JQ_MEMORY_free(faces); });
    return n == 1 ? qxlook(faces[0]) : NULL_TAG;
}

void show_blends(STYBLD_data_s* data, Path path) {
    for (int i = 0; i < 2; ++i)
        data->adjacent_bodies[i] =
            data->adjacent[i].body != 0 ? static_cast<std::int32_t>(qxlook(data->adjacent[i].body)) : 0;
    const bool linked = data->adjacent[0].link != 0 || data->adjacent[1].link != 0;
    // The component path has no step to go by and asks instead that at least one of the adjacent
    // blends is linked.
    const bool in_step = path == Path::component ? linked : data->step == STYBLD_STEP_PREVIEW;
    const bool replaced = data->preview_valid != 0 && data->parms->trim_method == kTrimInputBlends && in_step;
    if (replaced && data->blends_shown != 0) {
        for (std::int32_t body : data->adjacent_bodies) set_blank(static_cast<tag_t>(body), true, false);
        data->blends_shown = 0;
    } else if (!replaced && data->blends_shown == 0) {
        for (std::int32_t body : data->adjacent_bodies) set_blank(static_cast<tag_t>(body), false, true);
        data->blends_shown = 1;
    }
    for (std::int32_t preview : data->trimmed_adjacent_bodies) set_blank(static_cast<tag_t>(preview), !replaced, replaced);

    for (int i = 0; i < 2; ++i) {
        const tag_t preview = static_cast<tag_t>(data->trimmed_adjacent_bodies[i]);
        if (preview == NULL_TAG) continue;
        const tag_t preview_face = only_face(preview);
        const tag_t blend_face = only_face(static_cast<tag_t>(data->adjacent_bodies[i]));
        // The handover needs a clear one-to-one match, so a body with several faces on either side
        // is left out.
        if (preview_face == NULL_TAG || blend_face == NULL_TAG) continue;
        // On the way back just the references move; analysis, color and the surface record are
        // copied towards the preview alone.
        if (!replaced) {
            AO_replace_reference(preview_face, blend_face);
            continue;
        }
        ES_set_face_analysis_with_inheritance(preview_face, ES_ask_face_analysis_with_inheritance(blend_face));
        int color = 0;
        if (ES_ask_entity_color(static_cast<tag_t>(data->adjacent_bodies[i]), &color) == 0) ES_write_color(preview, color);
        SURF_POLE_BSSAP_record_s record{};
        if (SURF_POLE_read_BSSAPRecord(blend_face, &record) == 0) SURF_POLE_write_BSSAPRecord(preview_face, &record);
        AO_replace_reference(blend_face, preview_face);
        // The preview was drawn when it was unblanked above, before its color and analysis were
        // copied, so it is drawn again.
        DSS_REGEN_regen_object(preview);
    }
}

// Deletes the preview bodies now, without an update of the model.
void delete_previews(const std::vector<tag_t>& bodies) {
    bool logged = false;
    for (tag_t body : bodies)
        if (body != NULL_TAG) logged = UPDATE_log_entity_to_delete(body) == 0 || logged;
    if (logged) UPDATE_do_delete_no_update();
}

}  // namespace

// The two component entries and the two dialog entries differ in the path they pass, so a change
// in the shared routines affects both uses.
void STYBLD_show_input_walls(STYBLD_data_s* data) { show_walls(data, Path::component); }
void STYBLD_UI__show_walls_for_step(STYBLD_data_s* data) { show_walls(data, Path::dialog); }
void STYBLD_show_input_blends(STYBLD_data_s* data) { show_blends(data, Path::component); }
void STYBLD_UI__show_blends_for_step(STYBLD_data_s* data) { show_blends(data, Path::dialog); }

// Goes back without regard to the current display state. It needs the face pairs, so after
// STYBLD_cleanup_trim_walls it does nothing.
void STYBLD_UI__hand_back_wall_faces(STYBLD_data_s* data) {
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < data->num_face_pairs[w] && data->input_faces[w] && data->trimmed_faces[w]; ++i)
            hand_over(data->trimmed_faces[w][i], data->input_faces[w][i]);
}

void STYBLD_UI__hand_back_blend_faces(STYBLD_data_s* data) {
    for (int i = 0; i < 2; ++i) {
        const tag_t preview_face = only_face(static_cast<tag_t>(data->trimmed_adjacent_bodies[i]));
        const tag_t blend_face = only_face(static_cast<tag_t>(data->adjacent_bodies[i]));
        if (preview_face != NULL_TAG && blend_face != NULL_TAG) AO_replace_reference(preview_face, blend_face);
    }
}

// Works from the listed bodies themselves, not their occurrences, so it must run before cleanup
// empties the list.
void STYBLD_unblank_walls(STYBLD_data_s* data) {
    if (data->parms->trim_method != kTrimInputWalls) return;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < data->num_wall_bodies[w]; ++i) set_blank(data->wall_bodies[w][i], false, true);
}

void STYBLD_unblank_blends(STYBLD_data_s* data) {
    // Under another trim method these routines don't blank the blends, so there is nothing to
    // undo.
    if (data->parms->trim_method != kTrimInputBlends) return;
    for (std::int32_t body : data->adjacent_bodies) set_blank(static_cast<tag_t>(body), false, true);
}

void STYBLD_cleanup_trim_walls(STYBLD_data_s* data) {
    // The tags are copied out first, because the blocks that hold them are freed below.
    std::vector<tag_t> previews;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < data->num_trimmed_wall_bodies[w] && data->trimmed_wall_bodies[w] != nullptr; ++i)
            previews.push_back(data->trimmed_wall_bodies[w][i]);
    // The guard owns a copy of the list and deletes the bodies on leaving, when the record no
    // longer names them.
    brevel::ScopeExit delete_bodies([previews] { delete_previews(previews); });
    for (int w = 0; w < 2; ++w) {
        for (tag_t** block : {&data->wall_bodies[w], &data->trimmed_wall_bodies[w], &data->input_faces[w],
                              &data->trimmed_faces[w]}) {
            SM_free(*block);
            *block = nullptr;
        }
        // The counts are cleared along with the blocks, so later loops over bodies or face pairs
        // run zero times.
        data->num_wall_bodies[w] = 0;
        data->num_trimmed_wall_bodies[w] = 0;
        data->num_face_pairs[w] = 0;
    }
}

void STYBLD_cleanup_trim_blends(STYBLD_data_s* data) {
    std::vector<tag_t> previews;
    for (std::int32_t& preview : data->trimmed_adjacent_bodies) {
        previews.push_back(static_cast<tag_t>(preview));
        // The slot is emptied before the deletion, as for the walls; slots that were already empty
        // are skipped by delete_previews.
        preview = 0;
    }
    delete_previews(previews);
}

// Applies when an existing feature is being edited. The body is found through the feature's
// record, and it is redrawn when it is unblanked.
void STYBLD_blank_feature_body(STYBLD_data_s* data, int blank) {
    if (data->feature == nullptr || !STYBLD_UI__is_editing(data)) return;
    const tag_t body = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(data->feature));
    if (body != NULL_TAG) set_blank(body, blank != 0, blank == 0);
}
