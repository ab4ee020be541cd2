// Styled Corner's construction preview: one update after every option
// change and drag, which lets the host rebuild what the change flags name
// and brings the display up to date: the construction curves, the corner
// surface as an animation object over a temporary sheet, and the trimmed
// copies of the input blends. A failed update shows its message, hides the
// preview and blanks the curves of the part that failed.
#include <utility>

#include "earlier_release/freeform/stycorner_ui.h"
#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/disp_obj_defer.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/bsurf_sheet.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/kernel_entity.h"
#include "hxentity/qx.h"
#include "hxentity/rm_state.h"
#include "hxeval/curve_record.h"
#include "hxeval/evsrf.h"
#include "hxeval/law_ext_preview.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/face_sheet.h"
#include "hxmodel/ff_feat_u.h"
#include "hxmodel/ffu_geometry.h"
#include "hxmodelcore/surf_pole.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/scao.h"
#include "hxmodelgeom/stycorner_geometry.h"
#include "hxmodelgeom/stysweep.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/edited_list.h"

namespace {

// Runs one preview update for the corner command and later tears the preview down. An update
// rebuilds the corner record, refreshes the construction curves, makes or replaces the sheet face
// behind the animation object, gives that object a private copy of the corner surface, and trims
// the blends last. The state between updates lives in the command record: entity tags, the surface
// copy and the descriptor that points at it. The steps report failure by a nonzero code, and one
// failure handler then puts the preview into a state from which the next update can start again.
// Teardown deletes the trimmed blends and curves first, then the animation object, and after it
// the surface and sheet it was built on.
constexpr int kPreviewError = 670961;
constexpr int kFaceType = 70;
// Indices of the two edited lists. The first holds the construction curves and also the preview
// face, the second the trimmed blend bodies, so a preview face has to be added to and removed from
// the first.
constexpr int kEditedCurves = 0, kEditedTrims = 1;

// What the last preview face looked like; every new preview face takes it.
struct FaceLook {
    logical analysis = false;
    SURF_POLE_BSSAP_record_s poles{};
    int normal = 1;
};

// One look for the whole process, so it outlives a command: animate stores the current preview
// face's look here, and make_preview_face starts from it when it builds a new sheet.
FaceLook& remembered() {
    static FaceLook look;
    return look;
}

// The construction curves kept from the corner record's curves: the slot,
// the curve, the change flag that regenerates it.
struct CurveRow {
    int slot;
    int flag;
};

// The four tangent slots have no row because their lines are derived from the top and bottom
// curves; keep_tangent_lines looks after them.
constexpr CurveRow kCurveRows[] = {
    {STYCORNER_CURVE_TRIM_1, STYCORNER_CHANGE_TRIM_CURVE_1}, {STYCORNER_CURVE_TRIM_2, STYCORNER_CHANGE_TRIM_CURVE_2},
    {STYCORNER_CURVE_BOTTOM, STYCORNER_CHANGE_BOTTOM_CURVE}, {STYCORNER_CURVE_TOP, STYCORNER_CHANGE_TOP_CURVE},
    {STYCORNER_CURVE_ISO_U, STYCORNER_CHANGE_ISO_U},         {STYCORNER_CURVE_ISO_V, STYCORNER_CHANGE_ISO_V},
};

// The construction curves a failure blanks, by its code.
struct FailureRow {
    int code;
    // Entries past count are zero, which is also the value of STYCORNER_CURVE_TRIM_1, so a loop
    // has to stop at count or it would blank the first trim curve as well.
    int slots[3];
    int count;
};

constexpr FailureRow kFailureRows[] = {
    {STYCORNER_FAIL_TRIM_CURVE_1, {STYCORNER_CURVE_TRIM_1}, 1},
    {STYCORNER_FAIL_TRIM_CURVE_2, {STYCORNER_CURVE_TRIM_2}, 1},
    {STYCORNER_FAIL_BOTTOM_CURVE,
     {STYCORNER_CURVE_BOTTOM, STYCORNER_CURVE_BOTTOM_TANGENT_1, STYCORNER_CURVE_BOTTOM_TANGENT_2},
     3},
    {STYCORNER_FAIL_TOP_CURVE, {STYCORNER_CURVE_TOP, STYCORNER_CURVE_TOP_TANGENT_1, STYCORNER_CURVE_TOP_TANGENT_2}, 3},
    {STYCORNER_FAIL_ISO_U, {STYCORNER_CURVE_ISO_U}, 1},
    {STYCORNER_FAIL_ISO_V, {STYCORNER_CURVE_ISO_V}, 1},
};

// The result still belongs to the corner record. It may be null when that curve does not exist,
// and it is null for the tangent slots; keep_curve accepts null and does nothing.
QF_CURVE_struct_s* curve_of(const STYCORNER_data_t* c, int slot) {
    switch (slot) {
        case STYCORNER_CURVE_TRIM_1: return c->trim_curves[0].curve;
        case STYCORNER_CURVE_TRIM_2: return c->trim_curves[1].curve;
        case STYCORNER_CURVE_BOTTOM: return c->bottom.curve;
        case STYCORNER_CURVE_TOP: return c->top.curve;
        case STYCORNER_CURVE_ISO_U: return c->iso[0].curve;
        case STYCORNER_CURVE_ISO_V: return c->iso[1].curve;
        default: return nullptr;
    }
}

bool trimming(const STYCORNER_data_t* c) { return c->attachment_method == 1; }

// Accepts NULL_TAG, so callers can pass slots that were never filled.
void blank(tag_t entity, bool on) {
    if (entity != NULL_TAG) ES_write_blank_status(entity, on ? 1 : 0);
}

// A construction curve takes the curve's geometry again.
void regenerate(tag_t entity, const QF_CURVE_struct_s* curve) {
    // The converted curve belongs to this function and is freed on return. If the conversion
    // fails, the entity keeps its former geometry and blank status.
    BCURVE_DATA* b = em0960(curve, 1);
    if (b == nullptr) return;
    brevel::ScopeExit free_curve([b] { BCURVE_free(b); });
    j0990c(entity, b);
    // An earlier failure or a top curve shrunk to a point may have blanked the entity; new
    // geometry makes it visible again.
    blank(entity, false);
    DSS_regenerate_object(entity);
}

// Creates the slot's entity when missing, else regenerates it when asked.
void keep_curve(STYCORNER_UI_data_t* data, int slot, const QF_CURVE_struct_s* curve, bool changed) {
    // Held by reference so that a newly created tag lands in the record's slot. A null curve
    // leaves an existing entity as it is, neither deleted nor blanked.
    tag_t& entity = data->construction_curves[slot];
    if (curve == nullptr) return;
    if (entity == NULL_TAG) {
        // The entity joins the edited list only if its creation succeeded, and just once, since
        // later calls find the slot filled and take the other branch.
        if (STYCORNER_UI__create_animate_curve(curve, &entity) == 0) EDITED_LIST_add_to_list(kEditedCurves, entity);
    } else if (changed) {
        regenerate(entity, curve);
    }
}

// The two tangent lines of the top (first) or bottom curve, as the host makes them.
void keep_tangent_lines(STYCORNER_UI_data_t* data, bool top, bool changed) {
    const STYCORNER_data_t* c = data->corner;
    QF_CURVE_struct_s* lines[2] = {nullptr, nullptr};
    const int made = top ? STYCORNER_create_tangent_lines_for_topcurve(c, lines)
                         : STYCORNER_create_tangent_lines_for_bottomcurve(c, lines);
    // The lines belong to this function and serve only as the source for the entities, so they are
    // freed on every way out, also when making them failed.
    brevel::ScopeExit free_lines([&lines] {
        QF_CURVE_free(lines[0]);
        QF_CURVE_free(lines[1]);
    });
    if (made != 0) return;
    const int first = top ? STYCORNER_CURVE_TOP_TANGENT_1 : STYCORNER_CURVE_BOTTOM_TANGENT_1;
    keep_curve(data, first, lines[0], changed);
    // Relies on the two tangent slots of a curve being neighbours in the enum: 4 and 5 for the
    // top, 6 and 7 for the bottom.
    keep_curve(data, first + 1, lines[1], changed);
}

// k is 0 for iso U and 1 for iso V. Option 1 takes in U, option 2 takes in V, option 3 both and
// option 0 neither.
bool iso_included(const STYCORNER_data_t* c, int k) {
    const int option = c->interior_curve_option;
    return k == 0 ? option == 1 || option == 3 : option == 2 || option == 3;
}

void update_construction_curves(STYCORNER_UI_data_t* data) {
    const STYCORNER_data_t* c = data->corner;
    const bool point_top = STYCORNER_UI_top_is_point(c);
    for (const CurveRow& row : kCurveRows) {
        if (row.slot == STYCORNER_CURVE_TOP && point_top) {
            // A top curve shrunk to a point has nothing to draw. Its entity is blanked and kept in
            // its slot, and regenerate shows it again once a later update changes a top curve that
            // has length.
            blank(data->construction_curves[row.slot], true);
            continue;
        }
        keep_curve(data, row.slot, curve_of(c, row.slot), c->changed[row.flag]);
    }
    if (c->top.curve != nullptr && !point_top) keep_tangent_lines(data, true, c->changed[STYCORNER_CHANGE_TOP_CURVE]);
    if (c->bottom.curve != nullptr) keep_tangent_lines(data, false, c->changed[STYCORNER_CHANGE_BOTTOM_CURVE]);
    // An iso-curve entity outlives a change of the interior option: one that the option leaves out
    // is blanked here, not deleted, so its tag remains valid for later updates.
    for (int k = 0; k < 2; ++k) {
        const tag_t iso = data->construction_curves[STYCORNER_CURVE_ISO_U + k];
        if (iso == NULL_TAG) continue;
        if (!iso_included(c, k)) {
            blank(iso, true);
        } else {
            DSS_regenerate_object(iso);
        }
    }
}

// The shape fields follow an iso-curve under control.
void refill_iso_fields(STYCORNER_UI_data_t* data) {
    const STYCORNER_data_t* c = data->corner;
    const int control = data->settings->curve_control;
    // The control number doubles as the index into the shapes. Values below the iso U index mean
    // the top or bottom curve, whose fields are left untouched here.
    if (c->interior_curve_option == 0 || control < STYCORNER_SHAPE_ISO_U) return;
    STYCORNER_UI_show_shape_values(data, c->shapes[control]);
}

// Allocated on first use and then kept for the life of the preview, because the animation object
// is created with this pointer. Its bsurf is borrowed from preview_surface and must be redirected
// whenever that copy is replaced. Returns null if the allocation fails.
SURF* descriptor(STYCORNER_UI_data_t* data) {
    if (data->preview_descriptor == nullptr) {
        auto* d = static_cast<SURF*>(evallo(static_cast<int>(sizeof(SURF)), "evsrfu"));
        if (d == nullptr) return nullptr;
        d->type = BSURF_SURFACE_TYPE;
        d->bsurf = nullptr;
        data->preview_descriptor = d;
    }
    return static_cast<SURF*>(data->preview_descriptor);
}

tag_t first_face_of(tag_t body) {
    int n = 0;
    tag_t* faces = nullptr;
    QX_body_ask_faces_sm(body, &n, &faces);
    const tag_t face = n > 0 ? faces[0] : NULL_TAG;
    SM_free(faces);
    return face;
}

// A temporary sheet body carrying the surface; NULL_TAG when the host refuses it.
tag_t sheet_of(const BSURF_DATA* surface, tag_t* face) {
    *face = NULL_TAG;
    if (surface == nullptr) return NULL_TAG;
    tag_t kernel = NULL_TAG, body = NULL_TAG;
    if (qxbsby_a(surface, &kernel) != 0 || kernel == NULL_TAG) return NULL_TAG;
    const int made = es7000(kernel, &body);
    // The kernel entity is just a stepping stone to the body and goes whether or not the body was
    // made.
    JQ_ENTITY_delete(1, &kernel);
    if (made != 0 || body == NULL_TAG) return NULL_TAG;
    *face = first_face_of(body);
    if (*face == NULL_TAG) {
        // A body without a face is of no use as a preview; it is queued for deletion here because
        // the caller gets NULL_TAG and could not delete it.
        CM_update_add_unattached_body_to_delete(body);
        return NULL_TAG;
    }
    return body;
}

// True when an existing feature is edited and it is not the one the running update names as being
// edited. The preview then borrows the feature's own face and there is no preview body, so
// teardown must leave that face alone.
bool plain_edit_of_other_feature(const STYCORNER_UI_data_t* data) {
    return data->mode == STYCORNER_UI_EDIT && data->feature != nullptr && data->feature != CM_update_ask_edu_frec();
}

tag_t feature_face(const STYCORNER_UI_data_t* data) {
    tag_t face = NULL_TAG;
    if (data->feature == nullptr || FF_FEAT_U_ask_single_face_from_frec(data->feature, &face) != 0) return NULL_TAG;
    return face;
}

void give_look(tag_t face, const FaceLook& look) {
    ES_set_face_analysis_with_inheritance(face, look.analysis ? 1 : 0);
    SURF_POLE_write_BSSAPRecord(face, &look.poles);
}

// The preview face: the edited feature's own, or a sheet's made from the surface.
int make_preview_face(STYCORNER_UI_data_t* data) {
    const STYCORNER_data_t* c = data->corner;
    // Does nothing when a face is already there, so it can be called again freely. Zero is
    // therefore no proof that a face exists: a feature without a single face also ends in zero,
    // and create_animation_object checks the tag itself.
    if (data->preview_face != NULL_TAG || c->surface == nullptr) return 0;
    if (plain_edit_of_other_feature(data)) {
        data->preview_face = feature_face(data);
        if (data->preview_face != NULL_TAG) EDITED_LIST_add_to_list(kEditedCurves, data->preview_face);
        return 0;
    }
    tag_t face = NULL_TAG;
    // Prefers the copy already on display over the record's surface; on the first update there is
    // no copy yet and the record's surface is used.
    const tag_t body = sheet_of(data->preview_surface != nullptr ? data->preview_surface : c->surface, &face);
    if (body == NULL_TAG) return kPreviewError;
    FaceLook look = remembered();
    // When the sheet stands in for an existing feature's face, that face's own look overrides the
    // remembered one, and the references to it move to the sheet's face.
    if (const tag_t own = feature_face(data); data->mode != STYCORNER_UI_CREATE && own != NULL_TAG) {
        look.analysis = ES_ask_face_analysis_with_inheritance(own) != 0;
        SURF_POLE_read_BSSAPRecord(own, &look.poles);
        look.normal = QX_face_ask_normdir(own);
        AO_replace_reference(own, face);
    }
    give_look(face, look);
    data->preview_face = face;
    data->preview_body = body;
    EDITED_LIST_add_to_list(kEditedCurves, face);
    return 0;
}

int create_animation_object(STYCORNER_UI_data_t* data) {
    int display_mode = 0;
    VIEW_ask_display_mode(DSS_VIEW_ask_work_view(), &display_mode);
    SURF* d = descriptor(data);
    if (d == nullptr) return kPreviewError;
    if (const int code = make_preview_face(data); code != 0) return code;
    const tag_t face = data->preview_face;
    if (face == NULL_TAG) return kPreviewError;
    // When working in the context of an assembly the animation object is attached to the work
    // occurrence; otherwise to the face itself.
    const tag_t occurrence = CONTEXT_ask_in_context() ? CONTEXT_ask_work_occ() : NULL_TAG;
    const tag_t animation =
        ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, occurrence != NULL_TAG ? occurrence : face, face, face, d);
    if (animation == NULL_TAG) return kPreviewError;
    data->preview_animation = animation;
    int colour = 0, font = 0, width = 0;
    if (ES_ask_creation_display_data(kFaceType, &colour, &font, &width) != 0)
        ES_ask_creation_display_data(0, &colour, &font, &width);
    // The face reports its normal as a flag, the animation object takes a sign: 0 becomes -1, and
    // other values become 1.
    const int normal = QX_face_ask_normdir(face) == 0 ? -1 : 1;
    ANIM_OBJ_set_display(animation, colour < 0 ? 0 : colour, display_mode == 2 || display_mode == 4,
                         ES_ask_face_analysis_with_inheritance(face) != 0, normal, display_mode);
    // The animation object now draws the surface, so the real face is hidden to keep the two from
    // showing on top of each other.
    blank(face, true);
    return 0;
}

// The references of the old preview face's edges go to the new one's.
void pair_preview_edges(STYCORNER_UI_data_t* data, tag_t old_face, tag_t new_face) {
    int n_old = 0, n_new = 0;
    tag_t *old_edges = nullptr, *new_edges = nullptr;
    QX_face_ask_edges_sm(old_face, &n_old, &old_edges);
    QX_face_ask_edges_sm(new_face, &n_new, &new_edges);
    brevel::ScopeExit free_edges([&] {
        SM_free(old_edges);
        SM_free(new_edges);
    });
    // Edges are matched by position, so differing counts are accepted only if one of the faces has
    // three edges, as when a corner turns from four sides to three or back. With 4 and 5 edges
    // nothing is moved.
    if (n_old != n_new && n_old != 3 && n_new != 3) return;
    // The three-edged face starts at its second edge. From 3 edges to 4, old edges 1 and 2 pair
    // with new edges 0 and 1; from 4 to 3, old edges 0 and 1 pair with new edges 1 and 2. Equal
    // counts skip nothing.
    const int skip_old = n_old == 3 && n_new > 3 ? 1 : 0;
    const int skip_new = n_new == 3 && n_old > 3 ? 1 : 0;
    for (int i = 0; i + skip_old < n_old && i + skip_new < n_new; ++i) {
        AO_replace_reference(old_edges[i + skip_old], new_edges[i + skip_new]);
        if (i < 3) data->blend_edges[0][i] = new_edges[i + skip_new];
    }
}

// A new preview sheet after a topology change takes over from the old one;
// the new one is the command's at once, and the old one goes whatever
// host error stops the hand-over.
void hand_over_sheet(STYCORNER_UI_data_t* data, tag_t body, tag_t face) {
    // The record is switched before any host call that may throw, so the old tags survive only in
    // these locals and the steps below must use them.
    const tag_t old_face = std::exchange(data->preview_face, face);
    const tag_t old_body = std::exchange(data->preview_body, body);
    brevel::end_all(
        [&] {
            if (old_face != NULL_TAG) pair_preview_edges(data, old_face, face);
            ANIM_OBJ_update_tri_mesh(data->preview_animation, face);
        },
        [&] {
            if (old_face != NULL_TAG) EDITED_LIST_remove_from_list(kEditedCurves, old_face);
        },
        [&] {
            if (old_body != NULL_TAG) CM_update_add_unattached_body_to_delete(old_body);
        },
        [&] {
            blank(face, true);
            EDITED_LIST_add_to_list(kEditedCurves, face);
        });
}

tag_t face_of_trimmed(tag_t body) { return body == NULL_TAG ? NULL_TAG : STYCORNER_find_face_eid_from_body(body); }

int pair_with_trimmed(STYCORNER_UI_data_t* data, const tag_t trimmed[3], int flag) {
    tag_t bodies[3] = {trimmed[0], trimmed[1], trimmed[2]};
    return STYCORNER__get_pairof_edge_face(data->preview_face, bodies, flag, &data->edge_pair_count,
                                           data->blend_edges);
}

int update_geometry_and_trimming(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    SURF* d = descriptor(data);
    // Without trimming, or with the surface unchanged, refreshing the drawn geometry is enough and
    // the trimmed blends stay as they are.
    if (!trimming(c) || !c->changed[STYCORNER_CHANGE_SURFACE]) {
        ANIM_OBJ_update_geometry(data->preview_animation, nullptr, d);
        return 0;
    }
    bool none_before = true;
    for (int k = 0; k < 3; ++k) {
        // A slot without a trimmed copy has to be trimmed in this round whatever its flag said;
        // none_before stays true only if all three slots are empty, and then there are no old
        // edges to pair.
        if (data->trimmed_blends[k] == NULL_TAG)
            data->trim_flags[k] = true;
        else
            none_before = false;
    }
    bool pairing_failed = false;
    if (!none_before && data->edge_pair_count == 0)
        pairing_failed = pair_with_trimmed(data, data->trimmed_blends, 0) != 0;
    ANIM_OBJ_update_geometry(data->preview_animation, nullptr, d);
    for (int k = 0; k < 3; ++k) {
        const tag_t face = face_of_trimmed(data->trimmed_blends[k]);
        const tag_t blend = c->input_blends[k].face;
        if (face == NULL_TAG || blend == NULL_TAG) continue;
        // Whatever refers to a trimmed face is moved back to its input blend before the trimmed
        // body is deleted further down, and the blend takes over the face's analysis setting.
        AO_replace_reference(face, blend);
        ES_set_face_analysis_with_inheritance(blend, ES_ask_face_analysis_with_inheritance(face));
    }
    logical flags[3] = {data->trim_flags[0], data->trim_flags[1], data->trim_flags[2]};
    tag_t made[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
    if (const int code = STYCORNER_trim_input_blend(c, flags, made); code != 0) return code;
    if (!none_before) {
        tag_t next[3];
        // A body made now replaces the slot's old one, otherwise the old one counts. With made
        // holding only a first body A, next is A, old 1, old 2.
        for (int k = 0; k < 3; ++k) next[k] = made[k] != NULL_TAG ? made[k] : data->trimmed_blends[k];
        const int pairs_before = data->edge_pair_count;
        tag_t previous[2][3];
        // Both rows of three edges are saved, 6 tags in all, because the next pairing overwrites
        // blend_edges and the count.
        std::copy(&data->blend_edges[0][0], &data->blend_edges[0][0] + 6, &previous[0][0]);
        if (!pairing_failed) {
            // References move from the old blend edges to the new ones by index, so this happens
            // only if pairing succeeded and found as many pairs as before.
            if (pair_with_trimmed(data, next, 1) == 0 && data->edge_pair_count == pairs_before)
                AO_replace_multi_references(pairs_before, previous[1], data->edge_pair_count, data->blend_edges[1]);
        } else if (data->edge_pair_count == 0) {
            pair_with_trimmed(data, next, 1);
        }
    }
    // Comes after the pairing, which still needs the old bodies, and before the new tags are
    // stored, so that the new bodies are not the ones deleted.
    STYCORNER_delete_exist_trimblends(data);
    for (int k = 0; k < 3; ++k) {
        if (made[k] == NULL_TAG) continue;
        data->trimmed_blends[k] = made[k];
        EDITED_LIST_add_to_list(kEditedTrims, made[k]);
    }
    STYCORNER_hide_all_input_blends(c);
    return 0;
}

void handle_failure(STYCORNER_UI_data_t* data, int code) {
    STYCORNER_data_t* c = data->corner;
    STYCORNER_UI_raise_message(code, QJUI_MESSAGE_BOX_INFORMATION);
    // Raised flags make the next trimming ask for all three blends again, since their trimmed
    // copies are being dropped here.
    if (trimming(c))
        for (bool& flag : data->trim_flags) flag = true;
    STYCORNER_delete_exist_trimblends(data);
    STYCORNER_show_all_input_blends(c);
    if (data->preview_animation != NULL_TAG) ANIM_OBJ_blank(data->preview_animation);
    data->preview_hidden = true;
    // Must run after update_construction_curves, which unblanks the curves it regenerates. A code
    // without a row, such as STYCORNER_FAIL_SURFACE, blanks no curve.
    for (const FailureRow& row : kFailureRows)
        if (row.code == code)
            for (int i = 0; i < row.count; ++i) blank(data->construction_curves[row.slots[i]], true);
    data->edge_pair_count = 0;
    // The failed surface is freed and its change flag raised, so the next update cannot take it
    // for a current one and goes through the full surface and trimming path.
    if (c->surface != nullptr) ev4350(std::exchange(c->surface, nullptr));
    c->changed[STYCORNER_CHANGE_SURFACE] = true;
    STYCORNER_UI_set_ok_apply_sensitivity(data, false);
    CMERR_print_error(kPreviewError);
}

int rebuild_corner(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    int code = 0;
    try {
        code = STYCORNER_update_geometry(c);
    } catch (Norvik::Error::Exception& error) {
        error.addLocation("stycorner_ui_animate", __LINE__);
        // A host exception becomes an ordinary failure code, so animate carries on to the curves
        // and the failure handler instead of unwinding.
        code = kPreviewError;
    }
    // Cleared before the refit status is looked at; the other way round would wipe the message
    // just shown.
    mtClearStatusArea();
    const REBUILD_data_s* rebuild = c->rebuild;
    if (rebuild != nullptr && (rebuild->rebuild_type[0] != 0 || rebuild->rebuild_type[1] != 0))
        if (const int status = MODL_refit_get_rb_status(); status != 0) MODL_refit_ui_disp_rb_err_area(status, rebuild);
    return code;
}

bool dragging(const STYCORNER_UI_data_t* data) {
    if (data->selection == nullptr) return false;
    // Both the plain and the snapping drag count. Without a selection there is no gesture to ask
    // for.
    const int gesture = SEL_ask_gesture(data->selection);
    return gesture == GIT_GESTURE_DRAG || gesture == GIT_GESTURE_SNAP_DRAG;
}

int animate(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    int code = rebuild_corner(data);
    if (code == 0) {
        data->topology_changed = c->topology_changed;
        data->corner_state = c->n_sides;
        // An update that reports success but leaves no surface is treated as a failure, because
        // the later steps copy the surface.
        if (c->surface == nullptr) code = STYCORNER_FAIL_SURFACE;
    }
    // The curves are brought up to date even when the rebuild failed, so those that did succeed
    // are shown; the handler then blanks the ones belonging to the failure.
    update_construction_curves(data);
    refill_iso_fields(data);
    // The look is read before this update can replace the face, so that a sheet made later can
    // take it over.
    if (data->preview_face != NULL_TAG) {
        FaceLook& look = remembered();
        look.analysis = ES_ask_face_analysis_with_inheritance(data->preview_face) != 0;
        SURF_POLE_read_BSSAPRecord(data->preview_face, &look.poles);
        look.normal = QX_face_ask_normdir(data->preview_face);
    }
    if (code != 0) return code;
    // The boundary warning opens a message box, so it is held back while a handle is being
    // dragged.
    if (!dragging(data)) STYCORNER_UI_raise_warning(c, QJUI_MESSAGE_BOX_INFORMATION);
    if (data->preview_animation == NULL_TAG) {
        // With no preview face yet there is no old sheet to take over from. Clearing the flag
        // keeps the step below from building a second sheet beside the one create_animation_object
        // makes.
        if (data->preview_face == NULL_TAG) c->topology_changed = data->topology_changed = false;
        if (const int made = create_animation_object(data); made != 0) return made;
    }
    tag_t new_body = NULL_TAG, new_face = NULL_TAG;
    if (c->changed[STYCORNER_CHANGE_SURFACE] && data->preview_surface != nullptr)
        if (const int made = make_preview_face(data); made != 0) return made;
    if (c->changed[STYCORNER_CHANGE_SURFACE] && c->topology_changed) {
        new_body = sheet_of(c->surface, &new_face);
        if (new_body == NULL_TAG) return kPreviewError;
    }
    // The new sheet is the preview's once it is handed over.
    brevel::ScopeExit unused_sheet([&new_body] {
        if (new_body != NULL_TAG) CM_update_add_unattached_body_to_delete(new_body);
    });
    // The animation object draws from a copy because the corner record frees or replaces its own
    // surface independently. In assembly context the adjustment is likewise made to the copy
    // alone.
    BSURF_DATA* copy = FFU_copy_a_BSURF_DATA(c->surface);
    if (copy == nullptr) return kPreviewError;
    if (CONTEXT_ask_in_context()) ANIM_OBJ_adjust_geomery(copy, 4, 3);
    if (data->preview_surface != nullptr) ev4350(data->preview_surface);
    data->preview_surface = copy;
    // The descriptor still points at the freed copy until this line, so nothing that reads it may
    // be put between the free and this assignment.
    descriptor(data)->bsurf = copy;
    if (c->topology_changed) {
        try {
            ANIM_OBJ_update_tri_mesh(data->preview_animation, data->preview_face);
        } catch (Norvik::Error::Exception& error) {
            error.addLocation("stycorner_ui_animate", __LINE__);
            return kPreviewError;
        }
        if (trimming(c) && data->edge_pair_count == 0 && data->trimmed_blends[0] != NULL_TAG &&
            data->trimmed_blends[1] != NULL_TAG && data->trimmed_blends[2] != NULL_TAG)
            pair_with_trimmed(data, data->trimmed_blends, 0);
        // Emptying new_body hands ownership to the record and disarms the guard above; on the
        // earlier error returns the guard queues the unused sheet for deletion.
        if (new_body != NULL_TAG) hand_over_sheet(data, std::exchange(new_body, NULL_TAG), new_face);
    }
    if (const int trimmed = update_geometry_and_trimming(data); trimmed != 0) return trimmed;
    if (data->preview_hidden) ANIM_OBJ_unblank(data->preview_animation);
    data->preview_hidden = false;
    // Reached only by a complete update; it takes back the disabling done by handle_failure.
    STYCORNER_UI_set_ok_apply_sensitivity(data, true);
    return 0;
}

void delete_construction_curves(STYCORNER_UI_data_t* data) {
    // The slot is emptied before the entity is deleted, so an error during deletion cannot leave a
    // dead tag in the record.
    for (tag_t& curve : data->construction_curves)
        if (curve != NULL_TAG) STYCORNER_delete_animcrv_eid(std::exchange(curve, NULL_TAG));
}

}  // namespace

// Passing false for the change flag means that missing curve entities are created and existing
// ones are left untouched. The surface and the trimmed blends are not dealt with here.
void STYCORNER_UI_begin_animation(STYCORNER_UI_data_t* data) {
    const STYCORNER_data_t* c = data->corner;
    if (c == nullptr) return;
    keep_curve(data, STYCORNER_CURVE_TRIM_1, c->trim_curves[0].curve, false);
    keep_curve(data, STYCORNER_CURVE_TRIM_2, c->trim_curves[1].curve, false);
    if (c->bottom.curve != nullptr) {
        keep_curve(data, STYCORNER_CURVE_BOTTOM, c->bottom.curve, false);
        keep_tangent_lines(data, false, false);
    }
    if (c->top.curve != nullptr && !STYCORNER_UI_top_is_point(c)) {
        keep_curve(data, STYCORNER_CURVE_TOP, c->top.curve, false);
        keep_tangent_lines(data, true, false);
    }
    keep_curve(data, STYCORNER_CURVE_ISO_U, c->iso[0].curve, false);
    keep_curve(data, STYCORNER_CURVE_ISO_V, c->iso[1].curve, false);
}

void STYCORNER_UI_do_animation(STYCORNER_UI_data_t* data, int* result) {
    *result = 0;
    if (data->corner == nullptr) {
        *result = STYCORNER_ERR_BAD_ARGUMENT;
        return;
    }
    // The flag is copied so that switching deferral on and off stays paired even if the record
    // changes during the update. The guard also covers handle_failure, so its display changes are
    // released together with the rest.
    const bool defer = data->display_deferred;
    if (defer) DISP_OBJ_defer_display_updates(true);
    brevel::ScopeExit stop_deferring([defer] {
        if (defer) DISP_OBJ_defer_display_updates(false);
    });
    const int code = animate(data);
    if (code != 0) handle_failure(data, code);
    *result = code;
}

void STYCORNER_UI_end_animation(STYCORNER_UI_data_t* data) {
    // The flags are raised for the deletion and lowered afterwards, so that no blend stays marked
    // for trimming once the preview has ended.
    for (bool& flag : data->trim_flags) flag = true;
    STYCORNER_delete_exist_trimblends(data);
    for (bool& flag : data->trim_flags) flag = false;
    if (data->corner != nullptr) STYCORNER_show_all_input_blends(data->corner);
    STYCORNER_delete_gwifs(data);
    STYCORNER_UI_delete_all_handles(data);
    delete_construction_curves(data);
    DISP_OBJ_make_display_current();
    UPDATE_do_delete_no_update();
}

void STYCORNER_UI_delete_animation(STYCORNER_UI_data_t* data) {
    if (data->handle_step_selected && data->dialog != nullptr)
        MT_steps_clear_selected_array(data->dialog, STYCORNER_STEP_PREVIEW);
    // Each step stands alone: an early return leaves just its own step, and an error in one does
    // not keep the later ones from running.
    brevel::end_all([data] { STYCORNER_UI_end_animation(data); },
                    [data] {
                        if (data->preview_animation == NULL_TAG) return;
                        // The edited feature's own face stays as the feature shows it.
                        if (const tag_t face = data->preview_face;
                            face != NULL_TAG && !plain_edit_of_other_feature(data)) {
                            EDITED_LIST_remove_from_list(kEditedCurves, face);
                            // The face may have been deleted in the meantime, so it is checked
                            // before its blanking from create_animation_object is undone.
                            if (RM_is_entity(face)) blank(face, false);
                        }
                        ANIM_OBJ_delete(std::exchange(data->preview_animation, NULL_TAG));
                    },
                    [data] {
                        if (data->preview_descriptor != nullptr) {
                            // The surface belongs to preview_surface, so the descriptor lets go of
                            // it before being freed and the surface itself is freed once, below.
                            // Both go after the animation object that was created with the
                            // descriptor.
                            static_cast<SURF*>(data->preview_descriptor)->bsurf = nullptr;
                            SM_free(std::exchange(data->preview_descriptor, nullptr));
                        }
                        if (data->preview_surface != nullptr) ev4350(std::exchange(data->preview_surface, nullptr));
                    },
                    [data] {
                        // The body is null when the preview borrowed the feature's own face; then
                        // nothing is queued and just the tag is forgotten.
                        const tag_t body = std::exchange(data->preview_body, NULL_TAG);
                        data->preview_face = NULL_TAG;
                        if (body != NULL_TAG) CM_update_add_unattached_body_to_delete(body);
                    },
                    [data] {
                        data->edge_pair_count = 0;
                        EDITED_LIST_refresh(kEditedCurves);
                        EDITED_LIST_refresh(kEditedTrims);
                        DISP_OBJ_make_display_current();
                    });
}
