// Trim and Extend's side vectors on face sets and its preview: where each
// set's arrow stands and which way it points, and what the preview is
// handed and shows.
#include <vector>

#include "earlier_release/solids/trex_ui_select.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/manip.h"
#include "hxeval/cae_util.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/face_trim.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/gen_pktpad_sheet_normal.h"
#include "hxmodel/sheet_body_queries.h"

namespace {

// Stands a side arrow on the face sets that qualify, turns it when the user reverses it, and
// builds, shows and deletes the preview, all from the picks and options in the shared ui record.
// For arrows, TREX__update_vectors decides set by set, and showing one first computes its origin
// and direction through TREX__initialize_vector. A set's handle_state carries the handle between
// calls: 0 not created, 1 shown, 2 created but blanked. For the preview, TREX__update_preview
// makes the collectors when they are needed, and show_preview checks the data and hands faces or
// bodies to the preview object. When creating, the collectors are deleted again after each
// attempt.
constexpr int kFaceClass = 2, kEdgeClass = 5;
constexpr int kTranslucency = 100, kToolTranslucencyNoCorner = 60;

TREX_ui_data_s* trex_record(void* client) { return static_cast<TREX_ui_data_s*>(client); }

// The picks a preview or a collector is made of: the kernel bodies, or the
// faces when they are fewer than the body's.
std::vector<tag_t> preview_targets_of(tag_t collector) {
    // A set without a collector adds nothing, so callers can pass a set's collector tag unchecked.
    if (collector == NULL_TAG) return {};
    const tag_t bref = TREX_get_bref(collector);
    const tag_t body = TREX_get_body_from_collector(collector);
    // An edge collector is previewed through the whole body, since its picks are not faces.
    if (TREX_is_edge_collector(collector)) return body != NULL_TAG ? std::vector<tag_t>{body} : std::vector<tag_t>{};
    (void)bref;
    int n_faces = 0;
    tag_t* faces = nullptr;
    // The guard captures the pointer by reference, so it frees what the call below stores there,
    // on the failure return too.
    brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
    if (TREX_get_faces(collector, &n_faces, &faces) != 0) return {};
    int n_body = 0;
    tag_t* body_faces = nullptr;
    brevel::ScopeExit free_body([&body_faces] { SM_free(body_faces); });
    JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &n_body, &body_faces);
    // A partial pick goes out face by face, a full one as the body: 3 faces of a 6-face body give
    // 3 tags, all 6 give the single body tag.
    if (n_faces < n_body) return std::vector<tag_t>(faces, faces + n_faces);
    return body != NULL_TAG ? std::vector<tag_t>{body} : std::vector<tag_t>{};
}

// TREX__update_preview tests the first target's collector against NULL_TAG to decide whether to
// build, so clearing the tags also makes the next preview build new collectors.
void clear_collector_tags(TREX_ui_data_s* ui) {
    for (TREX_sets_s kind : {TREX__target_sets(ui), TREX__tool_sets(ui)})
        for (int i = 0; i < kind.count; ++i) kind.sets[i]->collector = NULL_TAG;
}

// Steps 4 to 6 of the preview; true when it was shown.
bool show_preview(TREX_ui_data_s* ui) {
    TREX_appl_data_s& a = ui->appl;
    int check = 0;
    {
        const int tools = a.n_tool_sets;
        // With the distance option the tool sets take no part, so the check runs as if there were
        // none. The count must be put back right after it, because the sets still exist and other
        // code walks them by this count.
        if (a.to_option == TREX_TO_DISTANCE) a.n_tool_sets = 0;
        check = TREX_check_data(&a);
        a.n_tool_sets = tools;
    }
    // Data that fails the check hides an existing preview but keeps the object for the next
    // attempt; data_changed stays as it was.
    if (check != 0) {
        if (ui->preview != nullptr) ui->preview->display_or_hide_preview(false);
        return false;
    }
    if (ui->preview == nullptr) ui->preview = Norvik::TREX_PREVIEWFactory::object(ui);
    if (ui->preview == nullptr) return false;
    ui->preview->set_reverse_translucency(a.to_option == TREX_TO_UNTIL_SELECTED);
    std::vector<tag_t> targets;
    for (int i = 0; i < a.n_target_sets; ++i)
        for (tag_t t : preview_targets_of(a.target_sets[i]->collector)) targets.push_back(t);
    ui->preview->set_targets(static_cast<int>(targets.size()), targets.data(),
                             static_cast<TREX_PREVIEW_translucency_t>(kTranslucency));
    // Tools are added only when some target has no tool set on its own body. If every target has
    // one, the bodies involved are already represented by the targets.
    if (a.to_option == TREX_TO_UNTIL_SELECTED && !TREX__targets_have_tools_on_body(ui)) {
        std::vector<tag_t> tools;
        for (int i = 0; i < a.n_tool_sets; ++i)
            for (tag_t t : preview_targets_of(a.tool_sets[i]->collector)) tools.push_back(t);
        // Tools get the same translucency as the targets, 100, when a corner is made, and 60 when
        // not.
        ui->preview->add_targets(static_cast<int>(tools.size()), tools.data(),
                                 static_cast<TREX_PREVIEW_translucency_t>(a.make_corner ? kTranslucency
                                                                                       : kToolTranslucencyNoCorner));
    }
    const bool shown = ui->preview->do_preview();
    // A failed preview is left with an empty target list, so it does not hold on to the picks that
    // failed.
    if (!shown) ui->preview->set_targets(0, nullptr, static_cast<TREX_PREVIEW_translucency_t>(kTranslucency));
    ui->data_changed = false;
    return shown;
}

// The face of an edge reference's first face reference, for an edge that
// is gone; NULL_TAG for none (or a face gone too).
tag_t face_of_first_fref(tag_t eref) {
    int count = 0;
    tag_t* frefs = nullptr;
    brevel::ScopeExit free_frefs([&frefs] { SM_free(frefs); });
    if (eref == NULL_TAG || EREF_ask_frefs_of_eref(eref, &count, &frefs) != 0 || count <= 0 || frefs == nullptr)
        return NULL_TAG;
    return FREF_ask_face_of_fref(frefs[0]);
}

// The face a set's side vector stands on.
tag_t face_of_list(TREX_ui_data_s* ui, const SEL_list_s* list) {
    // The first pick that yields a face wins, so the order of the picks decides where the arrow
    // stands. A pick that yields none is passed over, not treated as an error.
    for (int i = 0; i < list->count; ++i) {
        const tag_t object = list->objects[i].object;
        const int c = es0017(object);
        if (c == kFaceClass) return object;
        if (c == kEdgeClass) {
            if (const tag_t face = TREX__first_face_of_edge(object); face != NULL_TAG) return face;
        }
        if (const TREX_snapshot_entry_s* e = TREX__snapshot_of_curve(ui, object)) {
            // A snapshot curve leads to its edge while that edge still has a kernel tag; once the
            // edge is gone, the face comes from the entry's edge reference instead.
            if (e->edge != NULL_TAG && ES_solid_ask_keldon_tag(e->edge) != NULL_TAG) {
                if (const tag_t face = TREX__first_face_of_edge(e->edge); face != NULL_TAG) return face;
            } else if (const tag_t face = face_of_first_fref(e->eref); face != NULL_TAG) {
                return face;
            }
        }
    }
    if (list->count == 0) return NULL_TAG;
    // No pick gave a face: fall back to the first face of the body that the first pick lies on.
    const tag_t body = ES_solid_ask_parent_body(list->objects[0].object);
    int count = 0;
    tag_t* faces = nullptr;
    brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
    if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &count, &faces) != 0 || count == 0) return NULL_TAG;
    return qxlook(faces[0]);
}

// One good pick is enough. A snapshot curve counts even when its edge is gone, while a face or
// edge must still have a kernel tag.
bool usable_pick(TREX_ui_data_s* ui, const SEL_list_s* list) {
    for (int i = 0; i < list->count; ++i) {
        const tag_t object = list->objects[i].object;
        if (TREX__snapshot_of_curve(ui, object) != nullptr) return true;
        const int c = es0017(object);
        if ((c == kFaceClass || c == kEdgeClass) && ES_solid_ask_keldon_tag(object) != NULL_TAG) return true;
    }
    return false;
}

void show_vector(TREX_ui_data_s* ui, TREX_data_set_s* set, bool tool) {
    // A handle already shown is left alone; a new or blanked one gets its origin and direction
    // computed again first. If that fails, the state does not change and the next update tries
    // again.
    if (set->handle_state != 1 && TREX__initialize_vector(ui, set, tool) != 0) return;
    if (set->handle_state == 0) {
        if (MANIP_create_vector(&set->vector) != 0) return;
    } else if (set->handle_state == 2) {
        // The handle is refreshed before it is unblanked, because the picks or the reversed flag
        // may have changed while it was hidden.
        MANIP_update_vector(&set->vector);
        MANIP_blank_vector(&set->vector, false);
    }
    set->handle_state = 1;
}

void hide_vector(TREX_data_set_s* set) {
    // Only a shown handle is blanked. Blanking keeps it, so showing the set again reuses it
    // instead of creating a second one.
    if (set->handle_state != 1) return;
    MANIP_blank_vector(&set->vector, true);
    set->handle_state = 2;
}


void update_kind_vectors(TREX_ui_data_s* ui, TREX_sets_s sets, TREX_sets_s others, bool allowed, bool tool) {
    for (int i = 0; i < sets.count; ++i) {
        TREX_data_set_s* set = sets.sets[i];
        // Clearing allowed here lasts for the rest of the loop: once a set shares its body with a
        // set of the other kind, it and the sets after it go without an arrow.
        if (allowed && TREX__body_in_sets(ui, TREX__body_of_list(ui, &set->selection_list), others)) allowed = false;
        if (allowed && usable_pick(ui, &set->selection_list))
            show_vector(ui, set, tool);
        else
            hide_vector(set);
    }
}

}  // namespace

void TREX__update_vectors(TREX_ui_data_s* ui) {
    const bool until = ui->appl.to_option == TREX_TO_UNTIL_SELECTED;
    // Arrows need the until-selected option; the targets' arrows also need a corner to be made,
    // the tools' do not.
    update_kind_vectors(ui, TREX__target_sets(ui), TREX__tool_sets(ui), until && ui->appl.make_corner != 0, false);
    update_kind_vectors(ui, TREX__tool_sets(ui), TREX__target_sets(ui), until, true);
}

int TREX__initialize_vector(TREX_ui_data_s* ui, TREX_data_set_s* set, bool tool) {
    const SEL_list_s* list = &set->selection_list;
    // An empty list is a caller error here; update_kind_vectors avoids it because usable_pick is
    // false for an empty list.
    if (list->count == 0) {
        ERROR_internal(__FILE__, __LINE__, "TREX__initialize_vector: selection list is empty.");
        return ERROR_INTERNAL_CODE;
    }
    const tag_t face = face_of_list(ui, list);
    double uvbox[4] = {};
    if (face == NULL_TAG || JQ_FACE_find_uvbox(ES_solid_ask_keldon_tag(face), uvbox) != 0) return ERROR_INTERNAL_CODE;
    // The arrow stands at the middle of the parameter box, with entries 0 and 1 taken as the u
    // range and 2 and 3 as the v range: {0, 4, 2, 6} gives (2, 4).
    const double uv[2] = {(uvbox[0] + uvbox[1]) / 2, (uvbox[2] + uvbox[3]) / 2};
    double normal[3] = {};
    if (SRF_PROPS_ask_normal(face, uv, normal) != 0) return ERROR_INTERNAL_CODE;
    double origin[3] = {};
    tag_t surface = NULL_TAG;
    if (JQ_FACE_ask_surf(ES_solid_ask_keldon_tag(face), &surface) != 0 || JQ_SURF_eval(surface, uv[0], uv[1], origin) != 0)
        return ERROR_INTERNAL_CODE;
    bool negate = set->reversed != 0;
    const TREX_appl_data_s& a = ui->appl;
    const tag_t bref = TREX__body_of_list(ui, list);
    if (ui->editing && a.make_corner && bref != NULL_TAG && BREF_ask_keldtag_of_bref(bref) != NULL_TAG) {
        int body_type = 0;
        const tag_t kernel_body = ES_solid_ask_keldon_tag(ES_solid_ask_parent_body(face));
        JQ_BODY_ask_type(kernel_body, &body_type);
        // The parameters saved with the feature are read into a record of their own, so the
        // dialog's current values in ui stay untouched; the guard frees it on leaving this block.
        TREX_appl_data_s stored{};
        TREX_init_appl_data(&stored);
        brevel::ScopeExit free_stored([&stored] { TREX_free_appl_data(&stored); });
        const bool read = TREX_read_parms(a.feature, &stored) == 0;
        if (tool || FREC_is_suppressed(a.feature) || body_type != JQ_BODY_TYPE_SHEET || !read ||
            stored.make_corner == 0) {
            const double at[3] = {origin[0] * qxsfac.part_to_kernel, origin[1] * qxsfac.part_to_kernel,
                                  origin[2] * qxsfac.part_to_kernel};
            double sheet[3] = {};
            // A negative dot product means the face normal opposes the sheet normal, and it is
            // turned to agree: (0,0,1) against (0,0,-1) gives -1 and becomes (0,0,-1). The user's
            // reversal is applied after this, on top of the aligned normal.
            if (GEN_PKTPAD_get_sheet_normal(kernel_body, at, sheet) == 0 &&
                normal[0] * sheet[0] + normal[1] * sheet[1] + normal[2] * sheet[2] < 0)
                for (double& n : normal) n = -n;
        } else {
            const bool r = stored.region == 1;
            const bool t = stored.n_target_sets > 0 && stored.target_sets[0]->reversed != 0;
            const bool u = stored.n_tool_sets > 0 && stored.tool_sets[0]->reversed != 0;
            // The reversal is inverted only when the stored region agrees with the first target's
            // flag and the first tool's flag differs. Region 1 with target reversed and tool not
            // gives r = t = true, u = false, so a set with reversed 1 is not negated and one with
            // 0 is.
            if (r == t && t != u) negate = set->reversed == 0;
        }
    }
    if (negate)
        for (double& n : normal) n = -n;
    for (int k = 0; k < 3; ++k) set->vector.origin[k] = origin[k], set->vector.direction[k] = normal[k];
    return 0;
}

int TREX__reverse_vector_cb(MANIP_options_s* handle) {
    if (handle == nullptr) {
        ERROR_internal(__FILE__, __LINE__, "TREX__reverse_vector_cb: pointer is null.");
        return 0;
    }
    TREX_ui_data_s* ui = trex_record(handle->client);
    for (TREX_sets_s kind : {TREX__target_sets(ui), TREX__tool_sets(ui)})
        for (int i = 0; i < kind.count; ++i)
            if (&kind.sets[i]->vector == handle) {
                kind.sets[i]->reversed = kind.sets[i]->reversed != 0 ? 0 : 1;
                ui->data_changed = true;
                return 0;
            }
    return 0;
}

void TREX__update_preview(TREX_ui_data_s* ui) {
    // While editing, the preview runs only if the feature is the one being redefined or the one
    // under edit during update; otherwise nothing is touched, not even an existing preview.
    if (ui->editing && ui->appl.feature != CM_ask_redef_frec() && ui->appl.feature != CM_update_ask_edu_frec()) return;
    if (!ui->ok_allowed) {
        if (ui->preview != nullptr) ui->preview->display_or_hide_preview(false);
        return;
    }
    bool shown = false;
    int code = 0;
    // Editing rebuilds the collectors on each call. Creating reuses them if the first target
    // already has one; the working list is copied into its set first, so the collectors include
    // the current picks.
    if (ui->editing || ui->appl.n_target_sets == 0 || ui->appl.target_sets[0]->collector == NULL_TAG) {
        TREX__copy_working_list(ui);
        code = TREX__build_collectors(ui);
    }
    if (code == 0) shown = show_preview(ui);
    // This covers a failed collector build, data that fails the check and a preview that would not
    // display; the working list is lit so the picks stay visible without it.
    if (!shown) {
        mtStatusAreaImmediate(ERROR_decode(TREX_ERR_PREVIEW_FAILED));
        TREX__light_working_list(ui, true);
    } else {
        mtClearStatusArea();
    }
    if (!ui->editing) {
        TREX_delete_collectors(&ui->appl);
        // The sets must not keep the deleted collectors' tags.
        clear_collector_tags(ui);
    }
}

void TREX__delete_preview(TREX_ui_data_s* ui) {
    if (ui->preview == nullptr) return;
    Norvik::TREX_PREVIEW* preview = ui->preview;
    // The pointer is cleared before the object goes, so nothing reached during the deletion finds
    // it through ui, and a later preview makes a new one.
    ui->preview = nullptr;
    if (OM_valid_pointer(preview)) OM_delete_object(preview);
}
