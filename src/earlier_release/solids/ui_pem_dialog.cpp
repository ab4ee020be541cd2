// The Replacement Assistant's entry: makes the feature current when it must
// be, checks it is visible, shows the feature and its new parent in two
// views side by side, proposes matches by name, runs the dialog and hands
// the matches over on OK. Whatever ends the run, the views, the layout, the
// delayed update and the current-feature reset are put back.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "earlier_release/solids/pem_map_trace.h"
#include "earlier_release/solids/ui_pem_dialog.h"
#include "feature_editing/ui_pem_replace.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mb.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/dss_view_layers.h"
#include "hxentity/entity.h"
#include "hxentity/es_vde.h"
#include "hxentity/rm_state.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/pem.h"
#include "hxfeature/pem_reparent.h"
#include "hxmessages/messages.h"
#include "hxmodel/extracted_body.h"
#include "hxmodel/feature_kinds.h"
#include "hxpartdoc/duc.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxundo/undo.h"

namespace {

// Returned when the run ends before the dialog: wrong argument counts, no feature record, a null
// new parent, Cancel at the prompt, a failed change of current feature, nothing displayed, or no
// memory or set.
constexpr int kRefused = -4;
// Returned for a feature that is neither a copied body nor a string or sketch; the dialog's own
// Cancel comes back as the MT response instead.
constexpr int kCancelled = -3;
constexpr int kAssistantState = 67;
// Half the extent of the layout: the views meet at 0, one taking -32000 to 0 and the other 0 to
// 32000, both with the full height.
constexpr double kLayoutExtent = 32000.0;
constexpr int kLayoutKindTwoViews = 2;
constexpr int kLayoutKindRestore = 1;
constexpr const char* kTitle = "Replacement Assistant";
// Passed with the mark's number to the undo calls of make_current, so setting, undoing and
// deleting all name the same mark.
constexpr const char* kMakeCurrentMark = "Make Current Feature";

// Copies the host's string before the guard frees it, since the return value is built before the
// locals are destroyed; a null name becomes an empty string.
std::string displayed_name(Norvik::FEATURE_RECORD* frec) {
    char* name = FREC_ask_displayed_name(frec);
    brevel::ScopeExit free_name([name] { SM_free(name); });
    return name != nullptr ? name : "";
}

// Takes ownership of a host block: its tags are copied and the block is freed here, so the caller
// must not use or free it again. A null block or a count of 0 or less gives an empty vector.
std::vector<tag_t> take_block(int count, tag_t* block) {
    std::vector<tag_t> tags(block, block + (block != nullptr && count > 0 ? count : 0));
    SM_free(block);
    return tags;
}

// Whether the feature is already where the assistant needs it: on exactly
// one body, with no unsuppressed feature of that body after it.
bool is_last_of_its_body(Norvik::FEATURE_RECORD* frec) {
    int count = 0;
    tag_t* block = nullptr;
    // A failed query answers false, which sends the caller to the make-current prompt instead of
    // on to the dialog.
    if (FREC_ask_body_eids(frec, &count, &block) != 0) return false;
    const std::vector<tag_t> bodies = take_block(count, block);
    // A feature with no body, or with two or more, has no single body to compare with, so it
    // counts as not last.
    if (bodies.size() != 1) return false;
    int n = 0;
    Norvik::FEATURE_RECORD** frecs = nullptr;
    if (FREC_ask_frecs_of_part(CONTEXT_ask_work_part(), &n, &frecs) != 0) return false;
    brevel::ScopeExit free_frecs([frecs] { SM_free(frecs); });
    // Turns true at the feature itself, so the test depends on the array's order. With A, B, C and
    // B given, A is skipped, B sets the flag, and only C is compared.
    bool after = false;
    for (int i = 0; i < n; ++i) {
        if (frecs[i] == frec) {
            after = true;
            continue;
        }
        if (!after || FREC_is_suppressed(frecs[i])) continue;
        int c = 0;
        tag_t* b = nullptr;
        if (FREC_ask_body_eids(frecs[i], &c, &b) != 0) continue;
        const std::vector<tag_t> of = take_block(c, b);
        // One later active feature on the same body is enough to need the make-current step.
        if (std::find(of.begin(), of.end(), bodies[0]) != of.end()) return false;
    }
    return true;
}

// True only for the OK response. The array of lines points into the local buffer, which therefore
// has to live until the dialog returns; a long feature name is cut to fit its 512 bytes.
bool user_agrees_to_make_current(Norvik::FEATURE_RECORD* frec) {
    char first[512];
    std::snprintf(first, sizeof first, "The replacement assistant requires %s to be the current feature.",
                  displayed_name(frec).c_str());
    const char* lines[] = {first, "Choose OK to make it the current feature and invoke the assistant.",
                           "Note: This will cause a model update."};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "OK"};
    buttons.button[2] = {true, "Cancel"};
    return mtWarningDialog(kTitle, lines, 3, false, &buttons) == MT_OK_RESPONSE;
}

// What the current-feature step changed, put back by the end step.
struct CurrentFeatureState {
    // Set once make_current has switched the reset off; while it is false the end step leaves the
    // reset permission alone.
    bool reset_switched_off = false;
    // The permission found before the switch. If it was already off, the end step does not turn it
    // on.
    bool reset_was_allowed = false;
    // True only if this run started the delay. A session that was already delayed stays delayed
    // when the assistant ends.
    bool delayed_here = false;
};

// Makes the feature current under its own undo mark; false when the host
// refuses (the mark is undone).
bool make_current(Norvik::FEATURE_RECORD* frec, CurrentFeatureState& state) {
    // Reads the part's current feature while it is still the old one; FREC_make_current_feature
    // below changes it.
    CM_set_frec_to_mcf_after_redef(CM_part_get_current_feature(CONTEXT_ask_work_part()));
    // The old permission has to be read before it is overwritten. The state is filled in step by
    // step, so the caller's guard can put back just what was done if a later call throws.
    state.reset_was_allowed = CM_can_reset_mcf();
    CM_set_can_reset_mcf(false);
    state.reset_switched_off = true;
    if (!DUC_is_session_delayed()) {
        DUC_delay_session();
        state.delayed_here = true;
    }
    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, kMakeCurrentMark, &status);
    // A mark number of 0 means that no mark was set, so there is nothing to undo to and the work
    // cannot start.
    if (mark == 0) ERROR_raise(__FILE__, __LINE__, 1055003, "Error from UNDO_QJ_set_mark: %d.", status);
    // A host exception before the mark is dealt with undoes to it.
    bool mark_open = true;
    brevel::ScopeExit undo_on_error([&] {
        if (!mark_open) return;
        UNDO_QJ_undo_to_mark(mark, kMakeCurrentMark);
        UNDO_QJ_delete_mark(mark, kMakeCurrentMark);
    });
    UNDO_QJ_set_mark_importance(mark, kMakeCurrentMark, nullptr);
    const int made = FREC_make_current_feature(frec);
    // Cleared before the result is examined: from here the code below handles the mark itself, and
    // the guard must not undo or delete it a second time.
    mark_open = false;
    if (made != 0) {
        if (const int s = UNDO_QJ_undo_to_mark(mark, kMakeCurrentMark))
            ERROR_raise(__FILE__, __LINE__, 1055004, "Error from UNDO_QJ_undo_to_mark: %d.", s);
        // The undone mark itself would stay behind in the list.
        UNDO_QJ_delete_mark(mark, kMakeCurrentMark);
        return false;
    }
    // On success the mark is deleted without undoing to it, so the new current feature stays.
    if (const int s = UNDO_QJ_delete_mark(mark, kMakeCurrentMark))
        ERROR_raise(__FILE__, __LINE__, 1055005, "Error from UNDO_QJ_delete_mark: %d.", s);
    return true;
}

// The objects shown for an object (empty when one of them has none).
std::vector<tag_t> displayed_objects(tag_t object) {
    // A tag with a feature record is resolved through the record; sketches and other entities,
    // which a new parent may also be, are resolved by their entity type below.
    if (Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(object)) {
        int count = 0;
        tag_t* block = nullptr;
        if (PEM__find_display_objects_for_frec(frec, &count, &block) != 0) return {};
        return take_block(count, block);
    }
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    if (type == ENTITY_TYPE_SKETCH) {
        int count = 0;
        tag_t* block = nullptr;
        if (SKET_ask_all_members(object, &count, &block) != 0) return {};
        std::vector<tag_t> shown;
        for (tag_t member : take_block(count, block)) {
            // Members with a sleep state set are passed over, so they do not make the sketch count
            // as not shown. A sketch whose members are all passed over gives an empty list.
            if (RM_ask_sleep_state(member)) continue;
            const tag_t displayed = PEM__find_displayed_object(member);
            if (displayed == NULL_TAG) return {};  // one member not shown: the sketch is not
            shown.push_back(displayed);
        }
        return shown;
    }
    // A face is looked up through its prototype body; any other entity is looked up as itself. The
    // result holds one tag or none.
    const tag_t shown = type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE
                            ? PEM__find_displayed_object(QX_face_ask_proto_body(object))
                            : PEM__find_displayed_object(object);
    return shown != NULL_TAG ? std::vector<tag_t>{shown} : std::vector<tag_t>{};
}

void warn_invisible(Norvik::FEATURE_RECORD* frec) {
    char first[512];
    std::snprintf(first, sizeof first, "The Replacement Assistant requires %s to be visible.",
                  displayed_name(frec).c_str());
    const char* lines[] = {first,
                           "Please ensure it is in the current reference set and visible and re-launch the "
                           "Replacement Assistant"};
    mtWarningDialog(kTitle, lines, 2, false, nullptr);
}

// Names a view copy under its own undo mark; a name that is taken gives
// way to the next free one.
void name_view(tag_t view, const char* name) {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, name);
    if (mark == 0) throw Norvik::Error::Severe(std::string("Cannot set new undo mark"));
    // Keeps the guard and the deletion at the end from both deleting the mark; the guard acts only
    // if naming throws.
    bool mark_open = true;
    brevel::ScopeExit drop_mark([&] {
        if (mark_open) UNDO_QJ_delete_mark(mark, name);
    });
    std::string wanted = name;
    char next[ES_NAME_SIZE + 1];
    // Only the name-taken result leads to another try: the incremented name is copied into wanted
    // and offered again, at most 1000 times. Any other result, success or error, ends the loop, so
    // a view can be left without a name.
    for (int tries = 0; ES_add_entity_name(view, wanted.c_str()) == ES_ERR_NAME_TAKEN && tries < 1000; ++tries) {
        if (DSS_increment_name(wanted.c_str(), next) != 0) break;
        wanted = next;
    }
    mark_open = false;
    if (UNDO_QJ_delete_mark(mark, name) != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Cannot delete mark %d", mark);
        throw Norvik::Error::Severe(std::string(text));
    }
}

void show_all_layers(tag_t view) {
    // The index is the layer number, so entry 0 stands for no layer and is off, while 1 to
    // DSS_LAYER_COUNT - 1 are on. A layer hidden in the work view thus does not hide objects in
    // the copies.
    logical mask[DSS_LAYER_COUNT];
    mask[0] = false;
    for (int layer = 1; layer < DSS_LAYER_COUNT; ++layer) mask[layer] = true;
    DSS_VIEW_set_layer_mask(view, mask);
}

void show_two_views(UI_PEM_dialog_data_s* d, const std::vector<tag_t>& current, const std::vector<tag_t>& replacement) {
    const tag_t work = DSS_VIEW_ask_work_view();
    // Both tags go straight into the record, before any check, so that end_two_views can delete
    // the one copy that exists when the other failed.
    d->current_view = VIEW_copy_view(work);
    d->replacement_view = VIEW_copy_view(work);
    if (d->current_view == NULL_TAG || d->replacement_view == NULL_TAG) return;
    name_view(d->current_view, "CURRENT-OBJECT");
    name_view(d->replacement_view, "REPLACEMENT-OBJECT");
    const tag_t views[2] = {d->current_view, d->replacement_view};
    // Each row holds low and high x, then low and high y, in the order of the views array: the
    // current object on the left, the replacement on the right.
    const double bounds[2][4] = {{-kLayoutExtent, 0, -kLayoutExtent, kLayoutExtent},
                                 {0, kLayoutExtent, -kLayoutExtent, kLayoutExtent}};
    d->two_view_layout = LAYOUT_create_layout(2, views, bounds);
    if (d->two_view_layout == NULL_TAG) return;
    PVT_show_objects_in_view(d->current_view, static_cast<int>(current.size()), current.data());
    PVT_show_objects_in_view(d->replacement_view, static_cast<int>(replacement.size()), replacement.data());
    DSS_VIEW_copy_cache_by_layout(work, d->current_view);
    DSS_VIEW_copy_cache_by_layout(work, d->replacement_view);
    // The flag is set only if the layout really changed; end_two_views restores the user's layout
    // on that condition alone.
    if (DSS_LYT_change_layout(d->two_view_layout, kLayoutKindTwoViews) == 0) d->showing_two_views = true;
    show_all_layers(d->current_view);
    show_all_layers(d->replacement_view);
    JAX_VIS_NAMES_BORDERS_PREFS_set_show_model_view_names(CONTEXT_ask_root_part(), true);
}

// Every step runs, also when one before it fails; the first failure is
// rethrown at the end.
void end_two_views(UI_PEM_dialog_data_s* d) {
    // Each step tests its own tag or flag, so a setup that stopped halfway can be ended too. The
    // order matters: the user's layout comes back before the two-view layout and its views are
    // removed.
    brevel::end_all([d] { if (d->current_view != NULL_TAG) ES_VDE_remove_all_showvw(d->current_view); },
                    [d] { if (d->replacement_view != NULL_TAG) ES_VDE_remove_all_showvw(d->replacement_view); },
                    [d] {
                        if (d->showing_two_views) DSS_LYT_change_layout(d->user_layout, kLayoutKindRestore);
                        d->showing_two_views = false;
                    },
                    [d] { if (d->two_view_layout != NULL_TAG) UPDATE_log_entity_to_delete(d->two_view_layout); },
                    [d] { if (d->current_view != NULL_TAG) DSS_VIEW_delete(d->current_view); },
                    [d] { if (d->replacement_view != NULL_TAG) DSS_VIEW_delete(d->replacement_view); });
}

std::vector<tag_t> reparentable_refs(tag_t object, bool current_side) {
    int count = 0;
    tag_t* block = nullptr;
    // A failed query looks the same to the caller as a side without references.
    if (PEM__ask_reparentable_refs(object, false, current_side, &count, &block) != 0) return {};
    return take_block(count, block);
}

void fill_unmatched(UI_PEM_dialog_data_s* d) {
    d->unmatched_current = reparentable_refs(d->rows.tag, true);
    d->unmatched_replacement = reparentable_refs(d->new_parent, false);
    // Only the current side is counted, and whatever is not a face counts as a curve, edges
    // included.
    for (tag_t ref : d->unmatched_current)
        (brevel::ui_pem_dialog::is_face(ref) ? d->unmatched_faces : d->unmatched_curves) += 1;
    // The totals are taken before matches are removed. With 3 faces and 5 edges both pairs start
    // at 3 and 5; a match holding one face lowers unmatched_faces to 2 while face_total stays 3.
    d->face_total = d->unmatched_faces;
    d->curve_total = d->unmatched_curves;
}

// Deletes the matches still in the set (those not handed to the feature),
// then the set.
void delete_matches(UI_PEM_dialog_data_s* d) {
    if (d->matches == nullptr) return;
    // The members are copied out first, so that no object is deleted while the set is being
    // walked.
    std::vector<Norvik::OM::Object*> left;
    for (Norvik::OM::Object* m : *d->matches) left.push_back(m);
    for (Norvik::OM::Object* m : left) OM_delete_object(m);
    OM_delete_object(d->matches);
    d->matches = nullptr;
}

}  // namespace

namespace brevel::ui_pem_dialog {

bool is_face(tag_t object) {
    int type = 0, subtype = 0;
    // An occurrence is judged by its prototype, so both forms of the same face give the same
    // answer.
    RM_ask_entity_type_and_subtype(OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object, &type,
                                   &subtype);
    return type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE;
}

tag_t held_form(const UI_PEM_dialog_data_s* d, tag_t object, bool current_side) {
    const tag_t occurrence = current_side ? d->rows.old_occurrence : d->rows.new_occurrence;
    // An occurrence is returned unchanged, so callers may pass either form and may convert twice
    // without harm.
    if (object == NULL_TAG || occurrence == NULL_TAG || OCC_is_occurrence(object)) return object;
    const tag_t carried = OCC_find_occurrence(occurrence, object);
    return carried != NULL_TAG ? carried : object;
}

// Removes an object from an unmatched set; false when it was in neither.
bool leave_unmatched(UI_PEM_dialog_data_s* d, tag_t object, bool current_side) {
    std::vector<tag_t>& set = current_side ? d->unmatched_current : d->unmatched_replacement;
    // The search compares tags, so the object must be in the form the set holds; see held_form. A
    // prototype tag does not find its occurrence.
    auto it = std::find(set.begin(), set.end(), object);
    if (it == set.end()) return false;
    set.erase(it);
    // Done only after an entry was really erased, which keeps the counts equal to the faces and
    // curves left in unmatched_current.
    if (current_side) (is_face(object) ? d->unmatched_faces : d->unmatched_curves) -= 1;
    return true;
}

void take_out_matched_objects(UI_PEM_dialog_data_s* d) {
    if (d->matches == nullptr) return;
    for (Norvik::OM::Object* m : *d->matches) {
        int count = 0;
        tag_t *old_objects = nullptr, *new_objects = nullptr;
        // A match whose objects cannot be read is skipped, and its objects stay in the unmatched
        // sets.
        if (PEM_ask_objects(reinterpret_cast<Norvik::PEM*>(m), &count, &old_objects, &new_objects) != 0) continue;
        brevel::ScopeExit free_objects([&] {
            SM_free(old_objects);
            SM_free(new_objects);
        });
        for (int k = 0; k < count; ++k) {
            // The host matches prototypes; the unmatched sets hold the
            // objects as they are shown in their occurrences.
            if (old_objects[k] != NULL_TAG) leave_unmatched(d, held_form(d, old_objects[k], true), true);
            if (new_objects[k] != NULL_TAG) leave_unmatched(d, held_form(d, new_objects[k], false), false);
        }
    }
}

void hand_over_matches(UI_PEM_dialog_data_s* d) {
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(d->rows.tag);
    // Works on a copy, because the loop below removes members from the set itself.
    std::vector<Norvik::OM::Object*> all;
    for (Norvik::OM::Object* m : *d->matches) all.push_back(m);
    for (Norvik::OM::Object* m : all) {
        auto* match = reinterpret_cast<Norvik::PEM*>(m);
        int type = 0;
        // Unresolved matches, and those whose type cannot be read, stay in the set, where
        // delete_matches disposes of them at the end of the run.
        if (PEM_ask_match_type(match, &type) != 0 || type == PEM_MATCH_UNRESOLVED) continue;
        if (pem_map_trace::enabled()) ERROR_lprintf("PEM_map: match type %d handed to the feature", type);
        // Must come before the run ends: delete_matches deletes what the set still holds, which
        // would include a match the feature now uses.
        OM_remove_from_set(d->matches, m);
        // A match the feature did not take is in no set any more, so it has to be deleted here.
        if (FREC_add_replacement_mapping(frec, match) != 0) OM_delete_object(m);
    }
}

}  // namespace brevel::ui_pem_dialog

int UI_PEM_dialog(int n_objs_being_reparented, const tag_t* objs_being_reparented, int n_new_parents,
                  const tag_t* new_parents) {
    if (n_objs_being_reparented != 1 || n_new_parents != 1 || objs_being_reparented == nullptr ||
        new_parents == nullptr) {
        ERROR_assertion_failed(__FILE__, __LINE__, "n_objs_being_reparented == 1 && n_new_parents == 1");
        return kRefused;
    }
    const tag_t feature = objs_being_reparented[0];
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(feature);
    if (frec == nullptr || new_parents[0] == NULL_TAG) return kRefused;

    // 1. Current feature.
    CurrentFeatureState current;
    // Declared first and so run last: the views, the matches and the record are gone before the
    // delay ends and the reset is allowed again. It holds on the refusals below too.
    brevel::ScopeExit put_back_current([&current] {
        if (current.delayed_here) DUC_undelay_session();
        if (current.reset_switched_off && current.reset_was_allowed) CM_set_can_reset_mcf(true);
    });
    // Only records that pass this feature test and are not yet last on their body need the prompt
    // and the update; others go straight to the visibility check.
    if (FREC_is_a_feat_frec(frec) && !is_last_of_its_body(frec)) {
        if (!user_agrees_to_make_current(frec)) return kRefused;
        if (!make_current(frec, current)) return kRefused;
    }
    // 2. Visibility.
    const std::vector<tag_t> shown = displayed_objects(feature);
    if (shown.empty()) {
        warn_invisible(frec);
        return kRefused;
    }
    // 3. The record.
    void* block = SM_alloc(sizeof(UI_PEM_dialog_data_s));
    if (block == nullptr) return kRefused;
    auto* d = new (block) UI_PEM_dialog_data_s{};
    brevel::ScopeExit free_record([d] {
        d->~UI_PEM_dialog_data_s();
        SM_free(d);
    });
    d->rows.tag = feature;
    d->new_parent = new_parents[0];
    d->rows.old_occurrence = CONTEXT_ask_work_occ();
    // Stays null when the new parent is no occurrence; held_form then returns replacement objects
    // as they are.
    d->rows.new_occurrence = OCC_is_occurrence(d->new_parent) ? OCC_ask_part_occurrence(d->new_parent) : NULL_TAG;
    d->matches = OM_create_set();
    // Registered before the null test, which is fine because delete_matches returns at once on a
    // null set. It runs before the record that holds the set is freed.
    brevel::ScopeExit end_matches([d] { delete_matches(d); });
    if (d->matches == nullptr) return kRefused;
    d->user_layout = DISPLAY_ask_current_layout();

    // 4. Two views; the end step (8) takes them back whatever happens.
    bool in_state = false;
    // Set up before the views are made, so a throw halfway through show_two_views is covered. The
    // state flag is captured by reference, because it is set only later.
    brevel::ScopeExit end_views([d, &in_state] {
        end_two_views(d);
        if (in_state) smUIexitState(kAssistantState);
    });
    show_two_views(d, shown, displayed_objects(d->new_parent));
    smUIenterState(kAssistantState);
    // Set only after the state was entered, so the guard does not exit a state that was not begun.
    in_state = true;

    // 5, 6. Unmatched references, and the matches proposed by name.
    fill_unmatched(d);
    PEM_do_name_based_match(feature, d->new_parent, d->matches);
    brevel::ui_pem_dialog::take_out_matched_objects(d);

    // 7. The dialog, for the kinds of feature the assistant knows.
    const char* cue = nullptr;
    if (COPY_BODY_is_copy_frec(frec)) {
        d->faces_and_edges = true;
        cue = "Select matching faces and edges then OK to accept matches";
    } else if (EXTRACT_is_string_frec(frec) || SKET_is_a_sketch_frec(frec)) {
        d->faces_and_edges = false;
        cue = "Select matching curves and then OK to accept matches";
    }
    if (cue == nullptr) return kCancelled;
    const int response = brevel::ui_pem_dialog::run_dialog(d, cue);
    if (response == MT_OK_RESPONSE) {
        // Has to happen before the function returns, as the guard then deletes the matches still
        // in the set. After Cancel or Back that is all of them.
        brevel::ui_pem_dialog::hand_over_matches(d);
    } else if (response != MT_CANCEL_RESPONSE && response != MT_BACK_RESPONSE) {
        // A response other than OK, Cancel or Back is reported as an assertion, yet still returned
        // to the caller.
        ERROR_assertion_failed(__FILE__, __LINE__, "FALSE");
    }
    return response;
}
