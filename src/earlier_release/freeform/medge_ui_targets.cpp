// Match Edge's edit edge and targets: the edge loaded from a picked edge or
// from the edge of a picked face closest to the pick, with the host's
// reasons for refusing one; the targets the filter lets through, their age
// warning and the periodic match; the target faces; and the change of
// matching method, which swaps an edge for its face or discards the targets.
#include <algorithm>
#include <string_view>
#include <vector>

#include "earlier_release/freeform/medge_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/ki_edge.h"
#include "hxeval/evsrf.h"
#include "hxfeature/face_history.h"
#include "hxfeature/feature_names.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/matchedge.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/edited_list.h"

namespace {

constexpr const char* kTitle = "Match Edge";
constexpr int kFeatureType = 205;
// The dialog item that stands for the match direction option; it is set to 0 together with the
// option when the direction is discarded.
constexpr int kSpecifyItem = 9;

MEDGE_UI_data_t* data_of(void* client) { return static_cast<MEDGE_UI_data_t*>(client); }

// A null second line shortens the message to one line, so the null entry of the array is never
// counted.
void inform(const char* first, const char* second) {
    const char* const lines[] = {first, second};
    MEDGE_UI_display_msg(MT_MESSAGE_INFORMATION, kTitle, lines, second ? 2 : 1);
}

// Why the host refuses an edge, by its code.
struct RefusalRow {
    int code;
    const char* reason;
};
// Searched by code when MATCHEDGE_valid_matched_edge refuses an edge. Two codes share the
// trimmed-face text, and a code without a row still gets the refusal message, only without a
// reason.
constexpr RefusalRow kRefusals[] = {
    {MATCHEDGE_ERR_SHARED_EDGE, "The edge belongs to multiple faces."},
    {MATCHEDGE_ERR_TRIMMED, "The parent face is trimmed."},
    {MATCHEDGE_ERR_TRIMMED_FACE, "The parent face is trimmed."},
    {MATCHEDGE_ERR_NOT_BSURFACE, "The parent face is not of a B-surface type."},
    {MATCHEDGE_ERR_MULTI_FACE_BODY, "The parent face belongs to a multi face body."},
    {MATCHEDGE_ERR_NO_REFERENCE, "Unable to reference the parent face."},
    {MATCHEDGE_ERR_FEATURE_PARAMETERS, "Try removing feature parameters on the face."},
    {MATCHEDGE_ERR_PERIODIC, "The parent face is a periodic surface."},
};

}  // namespace

// A failed type query counts as "not an edge", so callers can pass any object without checking a
// status.
bool MEDGE_UI_is_edge(tag_t object) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
           subtype == ENTITY_SUBTYPE_EDGE;
}
bool MEDGE_UI_is_face(tag_t object) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
           subtype == ENTITY_SUBTYPE_FACE;
}

namespace {

// The number of faces of a host edge's kernel edge (-1 when unknown).
int face_count_of_edge(tag_t edge, tag_t* only_face) {
    int count = 0;
    tag_t* faces = nullptr;
    if (JQ_EDGE_ask_faces(ES_solid_ask_keldon_tag(edge), &count, &faces) != 0) return -1;
    // The kernel hands out the face array; the guard gives it back on the return below, after the
    // first entry has been read.
    brevel::ScopeExit free_faces([faces] { JQ_MEMORY_free(faces); });
    // The face is reported only when it is the single one; for any other count the caller gets
    // NULL_TAG. When the query above fails the variable isn't written at all, so callers set it to
    // NULL_TAG first.
    if (only_face != nullptr) *only_face = count == 1 ? qxlook(faces[0]) : NULL_TAG;
    return count;
}

// Sides 1 and 2 are opposite, so are 3 and 4.
bool opposite_sides(int a, int b) {
    // A side of 0, which matchable_side returns for an edge that doesn't count, matches no pair.
    // So (1, 2) is true while (1, 3) and (0, 2) are false, and callers need no separate test for
    // 0.
    return (a == 1 && b == 2) || (a == 2 && b == 1) || (a == 3 && b == 4) || (a == 4 && b == 3);
}

// The side of the parent face an edge of it lies on, 0 when the host does
// not accept it as a matchable edge of that face.
int matchable_side(MEDGE_UI_data_t* d, tag_t edge) {
    int info = 0, side = 0;
    tag_t kernel_face = NULL_TAG;
    if (MATCHEDGE_valid_matched_edge(edge, &info, &kernel_face, &side) != 0) return 0;
    // The host may accept the edge as matchable on some other face; its side number means nothing
    // relative to the edit edge then, so only the parent's kernel face counts.
    return kernel_face == d->parent_kernel_face ? side : 0;
}

// The age test of edit mode: a target younger than the edited feature is
// warned of once per target set.
bool& age_warned() {
    // The flag lives for the whole process, not in the dialog data, which is why check_target_age
    // has to clear it when a new target set begins.
    static bool warned = false;
    return warned;
}

void check_target_age(MEDGE_UI_data_t* d, tag_t object, bool several) {
    if (d->create_mode || d->parent_feature == nullptr) return;
    // An empty target list marks the start of a new set. This works only if the check runs before
    // the object is inserted; after the insertion the list would never be empty here and an old
    // warning would silence the new set.
    if (d->targets.empty()) age_warned() = false;
    if (age_warned()) return;
    if (MODL_check_eid_time_stamp(d->feature, object, 1)) return;
    const char* const lines[] = {"Match results may change after update.",
                                 several ? "One of the target objects was created later than the parent face."
                                         : "The target object was created later than the parent face."};
    MEDGE_UI_display_msg(MT_MESSAGE_WARNING, kTitle, lines, 2);
    age_warned() = true;
}

}  // namespace

// Runs the transition that leads from the given step back to the target step. The caller has
// already changed the step in the data, so the old one has to be passed in; other steps need no
// transition.
void MEDGE_UI_back_to_targets_from(MEDGE_UI_data_t* d, int old_step) {
    if (old_step == MEDGE_STEP_PREVIEW) MEDGE_UI_transition_3_to_2(d);
    else if (old_step == MEDGE_STEP_EDIT_EDGE) MEDGE_UI_transition_1_to_2(d);
    else if (old_step == MEDGE_STEP_DIRECTION) MEDGE_UI_transition_4_to_2(d);
}

// Returns 1 to let an object through and 0 to refuse it. The tests run from the general to the
// particular: age, feature type, face, edge; whatever none of them decides is accepted.
int MEDGE_UI_target_filter_cb(tag_t object, QJUI_selection_s*, void* client) {
    MEDGE_UI_data_t* d = data_of(client);
    // In edit mode an object that fails the time stamp test against the edited feature is refused
    // before its type is looked at.
    if (!d->create_mode && d->feature != nullptr && !MODL_check_eid_time_stamp(d->feature, object, 1)) return 0;
    if (RM_ask_entity_type(object) == kFeatureType) {
        // Only developed-curve and extracted-curve features give curves to match.
        char* type = FREC_ask_type_text(FREC_ask_frec_of_tag(object));
        // The null test must come first, since a string_view can't be built from a null pointer.
        const bool curve_feature = type != nullptr && (std::string_view(type) == "DEVELOPED_CURVE" ||
                                                       std::string_view(type) == "EXTRACTED_CURVE");
        // The text is freed only after the comparison, because the string_views read it in place;
        // the outcome is already held in the bool.
        SM_free(type);
        return curve_feature ? 1 : 0;
    }
    if (MEDGE_UI_is_face(object)) return object != d->parent_face ? 1 : 0;
    if (MEDGE_UI_is_edge(object)) {
        tag_t only = NULL_TAG;
        const int faces = face_count_of_edge(object, &only);
        // Covers an edge with one face. With more faces the reported face is NULL_TAG, so this is
        // false and the loop below has to look through the kernel faces.
        bool of_parent = faces >= 1 && only == d->parent_face && d->parent_face != NULL_TAG;
        if (faces > 1) {
            int count = 0;
            tag_t* kernel_faces = nullptr;
            if (JQ_EDGE_ask_faces(ES_solid_ask_keldon_tag(object), &count, &kernel_faces) == 0) {
                // Kernel faces are compared with the parent's kernel face, so no host tag has to
                // be looked up for each of them.
                for (int i = 0; i < count; ++i) of_parent = of_parent || kernel_faces[i] == d->parent_kernel_face;
                JQ_MEMORY_free(kernel_faces);
            }
        }
        if (!of_parent) return 1;
        // An edge of the parent face itself is a target only if it lies opposite the edit edge,
        // which makes the surface periodic. With the edit edge on side 1, an edge on side 2 passes
        // and one on side 3 is refused.
        return opposite_sides(matchable_side(d, object), d->edge_side) ? 1 : 0;
    }
    return 1;
}

void MEDGE_UI_insert_target(MEDGE_UI_data_t* d, tag_t object) {
    // Keeps the targets free of duplicates and in the order of picking. The tests for exactly one
    // target elsewhere depend on this: picking the same edge twice must still count as one.
    if (std::find(d->targets.begin(), d->targets.end(), object) == d->targets.end()) d->targets.push_back(object);
}

void MEDGE_UI_remove_target(MEDGE_UI_data_t* d, tag_t object) {
    d->targets.erase(std::remove(d->targets.begin(), d->targets.end(), object), d->targets.end());
}

void MEDGE_UI_discard_match_direction(MEDGE_UI_data_t* d) {
    // The tag is taken out of the data before the object is logged for deletion, so the data
    // doesn't go on referring to it.
    const tag_t direction = d->match_direction;
    d->match_direction = NULL_TAG;
    if (direction != NULL_TAG) UPDATE_log_object_to_delete(direction);
    DSS_TEMP_erase_temp_display(0);
    d->options->specify_direction = 0;
    MEDGE_UI_set_item(d, kSpecifyItem, 0);
}

void MEDGE_UI_target_picked(MEDGE_UI_data_t* d, int reason, const std::vector<tag_t>& objects) {
    // Worked out afresh for each gesture; only a single select of the opposite edge sets it again
    // below.
    d->periodic = 0;
    switch (reason) {
    case GIT_GESTURE_SELECT: {
        if (objects.empty()) break;
        const tag_t object = objects.back();
        // A datum match holds one target at a time, so the earlier one is dropped without a
        // question before the new one goes in.
        if (d->options->method == MEDGE_EDGE_TO_DATUM) MEDGE_UI_refresh_ref_obj_set(d, false);
        // Has to precede the insertion, since the check takes an empty target list as the sign of
        // a new set.
        check_target_age(d, object, false);
        MEDGE_UI_insert_target(d, object);
        DSS_HILT_highlight_object(object);
        if (d->options->method == MEDGE_EDGE_TO_EDGE && d->targets.size() == 1 && MEDGE_UI_is_edge(d->targets[0]))
            d->periodic = opposite_sides(matchable_side(d, d->targets[0]), d->edge_side) ? 1 : 0;
        // A periodic match and a match direction exclude each other; the direction yields, and the
        // user is told.
        if (d->periodic && d->match_direction != NULL_TAG) {
            inform("Discarding the match direction.", "Can not use a match direction while making a surface periodic.");
            MEDGE_UI_discard_match_direction(d);
        }
        MEDGE_UI_update_target_face_list(d);
        break;
    }
    case GIT_GESTURE_DESELECT:
    case GIT_GESTURE_RECT_DESELECT:
        for (tag_t object : objects) {
            EDITED_LIST_refresh(1);
            MEDGE_UI_remove_target(d, object);
            DSS_HILT_unhighlight_object(object);
        }
        MEDGE_UI_update_target_face_list(d);
        // Deviations measured against the removed targets no longer apply.
        MEDGE_UI_reset_deviations(d);
        break;
    case GIT_GESTURE_RECT_SELECT:
        for (tag_t object : objects) {
            check_target_age(d, object, true);
            MEDGE_UI_insert_target(d, object);
            DSS_HILT_highlight_object(object);
        }
        MEDGE_UI_update_target_face_list(d);
        break;
    default: break;
    }
    // A periodic match needs no further target, so the dialog goes straight on to the preview. The
    // step is stored first because the navigation, selection and transition calls that follow work
    // on the new state.
    if (d->periodic) {
        d->options->step = d->step = MEDGE_STEP_PREVIEW;
        MEDGE_UI_update_dialog_navigation(d);
        MEDGE_UI_configure_selection(d);
        MEDGE_UI_transition_2_to_3(d);
        MEDGE_UI_update_dialog_for_sel_steps(d);
        return;
    }
    MEDGE_UI_update_dialog_navigation(d);
}

// Gives a face only for an edge-to-edge match with one target edge that has exactly one face; in
// every other case the result is NULL_TAG, which update_target_face_list takes as nothing to add.
tag_t MEDGE_UI_get_face_of_ref_edge(MEDGE_UI_data_t* d) {
    if (d->options->method != MEDGE_EDGE_TO_EDGE || d->targets.size() != 1 || !MEDGE_UI_is_edge(d->targets[0])) return NULL_TAG;
    tag_t face = NULL_TAG;
    return face_count_of_edge(d->targets[0], &face) == 1 ? face : NULL_TAG;
}

bool MEDGE_UI_ref_edge_has_mult_faces(MEDGE_UI_data_t* d) {
    if (d->options->method != MEDGE_EDGE_TO_EDGE) return false;
    // Targets that are not edges are passed over. Any count other than 1 answers true, including
    // the -1 of a failed query.
    for (tag_t target : d->targets)
        if (MEDGE_UI_is_edge(target) && face_count_of_edge(target, nullptr) != 1) return true;
    return false;
}

void MEDGE_UI_update_target_face_list(MEDGE_UI_data_t* d) {
    EDITED_LIST_refresh(1);
    // List 1 takes the target face, as list 0 takes the parent face. A datum match, or more than
    // one target, leaves the face at NULL_TAG.
    tag_t face = NULL_TAG;
    if (d->options->method == MEDGE_EDGE_TO_EDGE) face = MEDGE_UI_get_face_of_ref_edge(d);
    else if (d->options->method == MEDGE_EDGE_TO_FACE && d->targets.size() == 1) face = d->targets[0];
    if (face != NULL_TAG) EDITED_LIST_add_to_list(1, face);
}

// Empties the targets along with their selection and highlight. False means only that the user
// declined and nothing was changed; an already empty set returns true without a question.
bool MEDGE_UI_refresh_ref_obj_set(MEDGE_UI_data_t* d, bool ask) {
    if (ask && !d->targets.empty()) {
        static const char* const lines[] = {"Do you want to discard previously selected target objects?"};
        static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
        if (mtWarningDialog(kTitle, lines, 1, true, &yes_no) != MT_OK_RESPONSE) return false;
    }
    if (d->targets.empty()) return true;
    // A copy is needed because the member list is cleared before the loop that takes each target
    // out of the selection and the highlight.
    const std::vector<tag_t> targets = d->targets;
    d->targets.clear();
    SEL_list_p list = SEL_ask_list(d->selection);
    brevel::ScopeExit free_list([list] {
        if (list != nullptr) SEL_free_list(list);
    });
    for (tag_t target : targets) {
        if (list != nullptr) SEL_find_and_remove_from_list(list, target);
        DSS_HILT_unhighlight_object(target);
    }
    // The removals were made on the list obtained from the selection, and they take effect when
    // that list is put back; the guard frees it afterwards.
    if (list != nullptr) SEL_replace_list(d->selection, list);
    d->periodic = 0;
    return true;
}

// With a null edge the edge is derived from the object: a face gives its edge closest to the pick,
// anything else is taken as the edge. A caller that names the edge keeps the earlier record of how
// it was picked.
void MEDGE_UI_load_edit_edge(tag_t object, tag_t edge, MEDGE_UI_data_t* d) {
    bool via_face = d->picked_via_face != 0;
    if (edge == NULL_TAG) {
        if (MEDGE_UI_is_face(object)) {
            GIT_pick_s pick{};
            GIT_ask_gesture_data(d->selection, &pick);
            tag_t face = object, picked = object, closest = NULL_TAG;
            // No closest edge, or the one already being edited, leaves the loaded state as it is.
            if (ts3072(&face, &picked, pick.model, &closest) != 0 || closest == NULL_TAG || closest == d->edit_edge)
                return;
            edge = closest;
            via_face = true;
        } else {
            edge = object;
            via_face = false;
        }
    }
    int info = 0, side = 0;
    tag_t kernel_face = NULL_TAG;
    // The new edge is checked before anything of the old one is released, so a refusal leaves the
    // loaded edge data in place.
    if (const int code = MATCHEDGE_valid_matched_edge(edge, &info, &kernel_face, &side); code != 0) {
        const char* reason = "";
        for (const RefusalRow& row : kRefusals)
            if (row.code == code) reason = row.reason;
        inform("Cannot edit the edge.", reason);
        SEL_clear_list(d->selection);
        return;
    }
    // The previous edge is taken down while its fields still hold the old values; the assignments
    // further down overwrite them.
    if (d->edit_edge != NULL_TAG) {
        SEL_list_p list = SEL_ask_list(d->selection);
        if (list != nullptr) {
            // The selection holds what the user actually picked, the face or the edge, so the old
            // flag decides which of the two to remove.
            SEL_find_and_remove_from_list(list, d->picked_via_face ? d->parent_face : d->edit_edge);
            SEL_replace_list(d->selection, list);
            SEL_free_list(list);
        }
        DSS_HILT_unhighlight_object(d->edit_edge);
        if (d->parent_face != NULL_TAG) DSS_HILT_unhighlight_object(d->parent_face);
        EDITED_LIST_remove_from_list(0, d->parent_face);
        MEDGE_UI_release_parent_surface(d);
        d->periodic = 0;
    }
    d->picked_via_face = via_face ? 1 : 0;
    d->edit_edge = edge;
    d->edge_side = side;
    d->edge_info = info;
    d->parent_kernel_face = kernel_face;
    d->parent_face = qxlook(kernel_face);
    // An edited match evaluates the parent with the surface version stored in its own data; a new
    // one uses the current version.
    const int version = d->match_data != nullptr ? d->match_data->surface_version : MEDGE_SURFACE_VERSION;
    SURF* surface = nullptr;
    if (evsrfu_ver(d->parent_face, version, &surface) == 0 && surface != nullptr) {
        d->parent_surface = surface->bsurf;
        // The B-surface now belongs to the dialog data. Detaching it keeps evsrff from releasing
        // it along with the surface record.
        surface->bsurf = nullptr;
        evsrff(surface);
    }
    int count = 0;
    FEATURE_RECORD_p_t* features = nullptr;
    d->parent_feature = nullptr;
    if (CM_ask_frecs_of_face(d->parent_face, &count, &features) == 0 && features != nullptr) {
        // The last feature in the face's list is taken as the parent. Without one the pointer
        // stays null, and the age check is then skipped.
        if (count > 0) d->parent_feature = features[count - 1];
        SM_free(features);
    }
    if (d->targets.size() == 1 && MEDGE_UI_is_edge(d->targets[0])) {
        const int target_side = matchable_side(d, d->targets[0]);
        // Side 0 means the target isn't an edge of the new parent face, so it stays as an ordinary
        // target.
        if (target_side != 0) {
            // With the edit edge on side 1, a target on side 2 makes the match periodic, while one
            // on side 3 is dropped without a question.
            if (opposite_sides(target_side, d->edge_side)) {
                d->periodic = 1;
            } else {
                inform("Discarding the target object.", "The target edge is adjacent to the edit edge.");
                MEDGE_UI_refresh_ref_obj_set(d, false);
            }
        }
    }
    EDITED_LIST_add_to_list(0, d->parent_face);
    MEDGE_UI_load_degree_and_patch_items(d);
    MEDGE_UI_update_edit_face_handles(d, true);
    d->options->step = d->step = MEDGE_STEP_TARGETS;
    MEDGE_UI_update_dialog_navigation(d);
    MEDGE_UI_configure_selection(d);
    MEDGE_UI_transition_1_to_2(d);
}

void MEDGE_UI_load_degree_and_patch_items(MEDGE_UI_data_t* d) {
    const BSURF_DATA* s = d->result_surface != nullptr ? d->result_surface : d->parent_surface;
    if (s == nullptr) return;
    MEDGE_UI_options_t& o = *d->options;
    // Sides 3 and 4 take the u values for the edge and the v values for the depth; sides 1 and 2
    // do the reverse.
    const bool along_first = d->edge_side == 3 || d->edge_side == 4;
    const int edge_order = along_first ? s->order_u : s->order_v, edge_poles = along_first ? s->n_poles_u : s->n_poles_v;
    const int depth_order = along_first ? s->order_v : s->order_u, depth_poles = along_first ? s->n_poles_v : s->n_poles_u;
    o.edge_degree = edge_order - 1;
    // On side 3 with order_u 4 and n_poles_u 6, the degree is 3 and the patch count 6 - 3 = 3.
    o.edge_patches = edge_poles - o.edge_degree;
    o.depth_degree = depth_order - 1;
    o.depth_patches = depth_poles - o.depth_degree;
    MEDGE_UI_set_item(d, 47, o.edge_degree);
    MEDGE_UI_set_item(d, 48, o.edge_patches);
    MEDGE_UI_set_item(d, 54, o.depth_degree);
    MEDGE_UI_set_item(d, 55, o.depth_patches);
}

void MEDGE_UI_inherit_preselection(MEDGE_UI_data_t* d) {
    const int taken = SEL_inherit_persistent_list(0, 0, d->selection);
    // Only a single preselected object can be used, since the command edits one edge; a larger
    // selection is cleared and the user has to pick again.
    if (taken > 1) {
        mtStatusArea("Mutiple objects were selected before launching the dialog. Selection required");
        SEL_clear_list(d->selection);
        return;
    }
    if (taken != 1) return;
    SEL_list_p list = SEL_ask_list(d->selection);
    const tag_t object = SEL_find_tail_of_list(list);
    SEL_free_list(list);
    // The null edge leaves it to load_edit_edge to decide whether the object is a face or an edge.
    if (object != NULL_TAG) MEDGE_UI_load_edit_edge(object, NULL_TAG, d);
}

int MEDGE_UI_method_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    MEDGE_UI_data_t* d = data_of(client);
    const int old_method = d->options->method;
    const int method = value->integer;
    if (method == old_method) return 1;
    tag_t swapped_face = NULL_TAG;
    // From edge to face the target can be carried over, provided its edge has one face and that
    // face isn't the parent. The order matters: the count fills swapped_face, which the last test
    // then reads.
    if (old_method == MEDGE_EDGE_TO_EDGE && method == MEDGE_EDGE_TO_FACE && d->targets.size() == 1 &&
        MEDGE_UI_is_edge(d->targets[0]) && face_count_of_edge(d->targets[0], &swapped_face) == 1 &&
        swapped_face != d->parent_face) {
        // The edge is swapped for its face in the targets, the selection and the highlight.
        const tag_t edge = d->targets[0];
        DSS_HILT_unhighlight_object(edge);
        d->targets[0] = swapped_face;
        SEL_list_p list = SEL_ask_list(d->selection);
        if (list != nullptr) {
            SEL_find_and_remove_from_list(list, edge);
            SEL_add_tag_to_list(list, swapped_face);
            SEL_replace_list(d->selection, list);
            SEL_free_list(list);
        }
        DSS_HILT_highlight_object(swapped_face);
    } else if (!MEDGE_UI_refresh_ref_obj_set(d, true)) {
        // The user kept the targets, so the old method is restored both in the options and in the
        // dialog item, which already shows the new choice.
        d->options->method = old_method;
        MEDGE_UI_set_item(d, 6, old_method);
        return 1;
    }
    MEDGE_UI_read_dialog_values(d);
    // Stored after the dialog values have been read, so the new method holds whatever that read
    // put into the options.
    d->options->method = method;
    if ((method == MEDGE_EDGE_TO_FACE || method == MEDGE_EDGE_TO_DATUM) && d->match_direction != NULL_TAG) {
        const char* const lines[] = {"Discarding the match direction.",
                                     "Can not use a match direction with face or datum plane as the targets."};
        MEDGE_UI_display_msg(MT_MESSAGE_INFORMATION, "Input Validation", lines, 2);
        MEDGE_UI_discard_match_direction(d);
    }
    if (d->edit_edge != NULL_TAG && d->step != MEDGE_STEP_TARGETS) {
        // Kept because the next line overwrites the step, and the transition back depends on where
        // the dialog was.
        const int old_step = d->step;
        d->options->step = d->step = MEDGE_STEP_TARGETS;
        MEDGE_UI_update_dialog_navigation(d);
        MEDGE_UI_configure_selection(d);
        MEDGE_UI_back_to_targets_from(d, old_step);
    } else {
        MEDGE_UI_update_dialog_navigation(d);
        MEDGE_UI_configure_selection(d);
    }
    if (d->edit_edge != NULL_TAG) MEDGE_UI_update_edit_face_handles(d, true);
    MEDGE_UI_reset_deviations(d);
    return 1;
}

