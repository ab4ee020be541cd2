// Replace Features, the command: its dialogs and undo marks, the Parent Map
// step where the outside parents of the dependents get new parents, the
// "Redefine Reference" mapping of labelled objects, and the host's replace
// with its failure protocol. The step dialog and the first two steps are in
// modl_redef_ui_dialog.cpp and modl_redef_ui_lists.cpp.
#include "earlier_release/solids/modl_redef_ui.h"

#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/error.h"
#include "hxcore/om_class.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxdialog/pscm.h"
#include "hxentity/entity.h"
#include "hxentity/es_solid_faces.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/feature_replace.h"
#include "hxfeature/frec_replace.h"
#include "hxfeature/topology_refs.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/datum.h"
#include "hxmodel/delete_confirm.h"
#include "hxmodel/divide.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/feature_mapping.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/modl_redef.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_section_query.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"
#include "udf/cmcp_ref_engine.h"

using Frec = Norvik::FEATURE_RECORD*;
using Data = MODL_REDEF_replace_ui_data_t;
using brevel::modl_redef::sorted_features;

namespace {

constexpr const char* kMark = "Replace Features";
constexpr const char* kTempMark = "start replace feature";
constexpr const char* kSource = "modl_redef_ui.cpp";
// Answers of MODL_REDEF_replace_frecs that replace() tells apart: this one comes with a list of
// features to name, kReopenQuietly brings the dialog back without a message, and any other nonzero
// code is reported as kReplaceFailed.
constexpr int kParentsAfterOriginal = 671261;
constexpr int kReopenQuietly = 670024;
constexpr int kReplaceFailed = 670034;
// The one type and subtype pair that parent_step_filter lets through before it looks at the
// references or the replacements.
constexpr int kHandleType = 149, kHandleSubtype = 2;
constexpr int kCopyMode = 1, kOwnMode = 2;
constexpr int kSectionType = 113;  // a smart-collector section

// ---- the record ----------------------------------------------------------

void create_maps(Data* d) {
    // The old pointers are overwritten, not freed, so delete_maps has to run first whenever the
    // record already holds maps, as rebuild_references does.
    d->parent_map = OM_create_tag_map();
    d->reference_map = OM_create_tag_map();
}

void delete_maps(Data* d) {
    // Each field is nulled before its map is deleted, so a second call finds nothing to do. Both
    // rebuild_references and release_record rely on this.
    for (Norvik::OM_tag_map** map : {&d->parent_map, &d->reference_map})
        if (*map != nullptr) OM_delete_object(std::exchange(*map, nullptr));
}

// The count is cleared together with the pointer because the loops over the references trust
// n_parent_refs alone. After this call they run zero times, and calling again frees nothing.
void free_parent_refs(Data* d) {
    if (d->parent_refs != nullptr) CMCP_free_cmcp_parent_select_array(d->parent_refs, d->n_parent_refs);
    d->parent_refs = nullptr;
    d->n_parent_refs = 0;
}

// Expects a zeroed record, as the command's Data d{} gives. The two view sets are not created
// here; fill_display_set makes them when the parent step first shows the views.
void init_record(Data* d) {
    const brevel::modl_redef::Remembered& kept = brevel::modl_redef::remembered();
    d->originals = OM_create_set();
    d->replacements = OM_create_set();
    d->eligible_originals = OM_create_set();
    d->eligible_replacements = OM_create_set();
    d->list_highlights = OM_create_set();
    d->unresolved_parents = OM_create_tag_set();
    d->dependents = OM_create_set();
    create_maps(d);
    // No reference has been confirmed yet; parent_step_ok compares this value with the index of
    // the current reference.
    d->last_ok_reference = -1;
    // Makes the first entry into the parent step build its references, even though no list was
    // edited before it.
    d->lists_changed = 1;
    d->use_copy = kept.use_copy;
    d->retain_originals = kept.retain_originals;
    CMCP_init_cmcp_sc_data(&d->sc_data);
    // The pointer leads into the record itself, so the record must stay where it is and not be
    // copied while the command runs.
    d->display = &d->display_data;
    UI_UTIL_mapping__init_display(d->display);
    // The two views are only for a work part that is also the root part; show_two_views makes the
    // same test and returns early otherwise.
    if (CONTEXT_ask_root_part() != CONTEXT_ask_work_part()) d->display->split_display = false;
}

// Stores the two settings for the next run, whatever the outcome of this one, then takes the
// record apart. The parent references go last: CMCP_ref_reset_dialog was handed that array, so the
// reference items are ended before it is freed.
void release_record(Data* d) {
    brevel::modl_redef::Remembered& kept = brevel::modl_redef::remembered();
    kept.use_copy = d->use_copy;
    kept.retain_originals = d->retain_originals;
    brevel::end_all(
        // The reference items let go of their lights, marks and rows; their
        // dialog is gone.
        [d] {
            d->appl_data.dialog = nullptr;
            CMCP_ref_end_dialog(&d->appl_data);
        },
        [d] { delete_maps(d); },
        [d] {
            // The two view sets are null when the parent step never showed its views, and the null
            // test covers them. The exchange leaves no field pointing at a deleted set.
            for (Norvik::OM::Set** set : {&d->originals, &d->replacements, &d->eligible_originals,
                                          &d->eligible_replacements, &d->list_highlights, &d->unresolved_parents,
                                          &d->dependents, &d->display_data.left_view_objects,
                                          &d->display_data.right_view_objects})
                if (*set != nullptr) OM_delete_object(std::exchange(*set, nullptr));
        },
        [d] { UI_UTIL_mapping__restore_work_part(&d->display_data); },
        [d] {
            d->display = nullptr;
            d->display_active = 0;
        },
        [] { UPDATE_do_update(); },
        [d] { free_parent_refs(d); });
}

// The given feature is the first original.
void take_first_original(Data* d, Frec frec) {
    // The feature is noted in one way only, the first that fits: by its top body, as a datum, or
    // as a curve. A datum or curve feature that lives on a body therefore counts by its body,
    // which is what pre_map later looks at.
    OM_insert_into_set(d->originals, frec);
    MODL_highlight_frec(frec);
    if (BREF_frec_lives_on_bref(frec))
        d->originals_body = BREF_ask_top_bref_of_frec(frec);
    else if (DATUM_is_frec_a_daxis(frec) || DATUM_is_frec_a_dplane(frec) || DATUM_CSYS_is_csys_frec(frec))
        d->datum_original = frec;
    else if (FREC_is_curve_frec(frec))
        d->curve_original = frec;
}

logical valid_to_replace(Frec frec) { return frec != nullptr && MODL_is_feature_valid_to_replace_parent(frec->Tag()); }

// Stands in when the command is started without a feature. Only the array of pointers is freed,
// not the feature it names; null means that nothing suitable was selected, and the originals list
// then starts empty.
Frec preselected_feature() {
    Frec* frecs = nullptr;
    const int count = SEL_inherit_frecs(valid_to_replace, 1, &frecs);
    Frec first = count > 0 && frecs != nullptr ? frecs[0] : nullptr;
    SM_free(frecs);
    return first;
}

// The result is a copy, so a caller may add to the set while it walks the members, as
// add_top_bodies_of_consumed does. A null set, a failed query or a null array gives an empty
// vector.
std::vector<tag_t> members_of_tag_set(Norvik::OM::Set* set) {
    std::vector<tag_t> tags;
    int count = 0;
    tag_t* members = nullptr;
    if (set != nullptr && OM_flatten_tag_set(set, &count, &members) == 0)
        tags.assign(members, members + (members != nullptr ? count : 0));
    SM_free(members);
    return tags;
}

std::vector<tag_t> feature_tags(Norvik::OM::Set* set) {
    std::vector<tag_t> tags;
    for (Frec frec : sorted_features(set)) tags.push_back(frec->Tag());
    return tags;
}

// ---- the parent map step --------------------------------------------------

int entity_type(tag_t object, int* subtype = nullptr) {
    // Type 0 stands for no object or a failed query. On that path *subtype is not written, so
    // callers give it a starting value of their own.
    int type = 0, sub = 0;
    if (object == NULL_TAG || RM_ask_entity_type_and_subtype(object, &type, &sub) != 0) return 0;
    if (subtype != nullptr) *subtype = sub;
    return type;
}

tag_t kernel_body_of(tag_t bref) { return MOD_UI_disp_entity_of_ref(bref); }

// One datum CSYS replaced by one, and the two bodies (with their one faces)
// when both sides live on bodies: pairs the user need not pick.
void pre_map(Data* d) {
    if (d->originals_body != NULL_TAG && d->replacements_body != NULL_TAG) {
        const tag_t old_body = kernel_body_of(d->originals_body);
        const tag_t new_body = kernel_body_of(d->replacements_body);
        for (int i = 0; i < d->n_parent_refs; ++i) {
            // A parent may be listed as the body reference or as the body's displayed entity, and
            // either form is accepted. The key is the form found in the list, because later
            // lookups in parent_map use the listed reference.
            const tag_t reference = d->parent_refs[i].reference;
            if (reference != d->originals_body && reference != old_body) continue;
            CMCP_insert_ref_object_to_map(d->parent_map, reference, new_body);
            break;
        }
        int old_faces = 0, new_faces = 0;
        tag_t* old_list = nullptr;
        tag_t* new_list = nullptr;
        brevel::ScopeExit free_faces([&] {
            SM_free(old_list);
            SM_free(new_list);
        });
        // The faces are paired only when there is no choice: one face against one is mapped, one
        // against six is left to the user. The count tests also guard the reads of element 0
        // below.
        if (ES_solid_ask_faces(old_body, &old_faces, &old_list) == 0 &&
            ES_solid_ask_faces(new_body, &new_faces, &new_list) == 0 && old_faces == 1 && new_faces == 1)
            for (int i = 0; i < d->n_parent_refs; ++i)
                if (d->parent_refs[i].reference == old_list[0]) {
                    CMCP_insert_ref_object_to_map(d->parent_map, old_list[0], new_list[0]);
                    break;
                }
    }
    const std::vector<Frec> originals = sorted_features(d->originals);
    const std::vector<Frec> replacements = sorted_features(d->replacements);
    // Unlike the body and face pairs, this one is entered without checking that the coordinate
    // system is among the listed references.
    if (originals.size() == 1 && replacements.size() == 1 && DATUM_CSYS_is_csys_frec(originals[0]) &&
        DATUM_CSYS_is_csys_frec(replacements[0]))
        CMCP_insert_ref_object_to_map(d->parent_map, originals[0]->Tag(), replacements[0]->Tag());
}

// What the parent step starts from after the lists changed: the outside
// parents of the dependents, pre-mapped where that is plain.
void rebuild_references(Data* d) {
    // Everything derived from the old lists is dropped before the new query: the unresolved
    // parents, both maps and the reference array. Pairs the user picked earlier are lost too,
    // which is why enter_parent_step calls this only when the lists changed.
    OM_delete_all_from_set(d->unresolved_parents);
    delete_maps(d);
    create_maps(d);
    free_parent_refs(d);
    std::vector<Frec> dependents = sorted_features(d->dependents);
    Norvik::OM::Set* implied = nullptr;
    MODL_REDEF_ask_ext_parents_of_frec(d->originals, dependents.data(), static_cast<int>(dependents.size()),
                                       &d->parent_refs, &d->n_parent_refs, &implied, d->parent_map);
    brevel::ScopeExit drop_implied([&implied] {
        if (implied != nullptr) OM_delete_object(implied);
    });
    // Runs before pre_map, which searches the array and must see it in its final form.
    if (d->parent_refs != nullptr) CMCP_post_process_parent_select_data(d->n_parent_refs, d->parent_refs);
    pre_map(d);
    for (tag_t object : members_of_tag_set(implied)) OM_insert_into_tag_set(d->unresolved_parents, object);
}

// The left view shows the originals and their outputs, the right view the
// replacements and theirs.
void fill_display_set(Norvik::OM::Set** set, Norvik::OM::Set* features) {
    // Takes the address of the record's field, so a set created here stays with the record and is
    // deleted by release_record. Later calls empty and refill the same set.
    if (*set == nullptr) *set = OM_create_tag_set();
    OM_delete_all_from_set(*set);
    for (Frec frec : sorted_features(features)) {
        OM_insert_into_tag_set(*set, frec->Tag());
        Norvik::OM::Set* outputs = OM_create_tag_set();
        brevel::ScopeExit drop([outputs] { OM_delete_object(outputs); });
        // When the outputs cannot be asked, the feature itself is still in the set; only its
        // outputs are missing from the view.
        if (FEATURE_REPLACE_ask_output(frec, outputs) == 0)
            for (tag_t output : members_of_tag_set(outputs)) OM_insert_into_tag_set(*set, output);
    }
}

// A section's curves join the set.
void add_section_members(Norvik::OM::Set* set, tag_t section_tag) {
    // Accepts a null tag because show_two_views passes the result of a map lookup, which is null
    // for a section without a counterpart yet. The class is checked before the cast, since the tag
    // may name another kind of object.
    if (section_tag == NULL_TAG || !OM_check_tag_class(section_tag, SC_section_c)) return;
    auto* section = static_cast<SC_section*>(TAG_ask_pointer_of_tag(section_tag));
    int count = 0;
    tag_t* members = nullptr;
    int* senses = nullptr;
    brevel::ScopeExit free_members([&] {
        SM_free(members);
        SM_free(senses);
    });
    if (section == nullptr || SC_section_ask_entities(section, &count, &members, &senses) != 0) return;
    for (int i = 0; i < count && members != nullptr; ++i) OM_insert_into_tag_set(set, members[i]);
}

// A body a later feature consumed has no kernel body to show: the body of
// its first feature as it stands now (where the consumed body went) joins
// the set.
void add_top_bodies_of_consumed(Norvik::OM::Set* set) {
    for (tag_t object : members_of_tag_set(set)) {
        // Only solid bodies without a kernel tag go on; every other object in the set is passed
        // over. The consumed body itself stays in the set beside the body that took it over.
        int subtype = -1;
        if (entity_type(object, &subtype) != ENTITY_TYPE_SOLID || subtype != ENTITY_SUBTYPE_BODY ||
            ES_solid_ask_keldon_tag(object) != NULL_TAG)
            continue;
        int count = 0;
        Frec* frecs = nullptr;
        brevel::ScopeExit free_frecs([&frecs] { SM_free(frecs); });
        const tag_t bref = BREF_ask_bref_of_eidbody(object);
        if (bref == NULL_TAG || BREF_ask_frecs_of_bref(bref, &count, &frecs) != 0 || count <= 0 || frecs == nullptr)
            continue;
        tag_t top = NULL_TAG;
        if (BREF_ask_curr_top_bref_of_frec(frecs[0], nullptr, &top) != 0) continue;
        const tag_t top_body = top != NULL_TAG ? BREF_ask_qjeid_of_bref(top) : NULL_TAG;
        if (top_body != NULL_TAG && top_body != object) OM_insert_into_tag_set(set, top_body);
    }
}

void show_two_views(Data* d) {
    if (CONTEXT_ask_work_part() != CONTEXT_ask_root_part()) return;
    // After an earlier pass the layout still exists, but run_pass has switched to the work view,
    // so it is enough to switch back to the split view.
    if (d->display_active) {
        UI_UTIL_mapping__exchange_split_view_and_work_view(true, d->display);
        return;
    }
    fill_display_set(&d->display_data.left_view_objects, d->originals);
    fill_display_set(&d->display_data.right_view_objects, d->replacements);
    for (int i = 0; i < d->n_parent_refs; ++i) {
        const tag_t reference = d->parent_refs[i].reference;
        // A section among the parents would otherwise show no curves of its own: those of the old
        // section go to the left view and those of the section it is mapped to, if there is one,
        // to the right.
        if (entity_type(reference) != kSectionType) continue;
        add_section_members(d->display_data.left_view_objects, reference);
        add_section_members(d->display_data.right_view_objects, OM_lookup_in_tag_map(d->parent_map, reference));
    }
    add_top_bodies_of_consumed(d->display_data.left_view_objects);
    add_top_bodies_of_consumed(d->display_data.right_view_objects);
    UI_UTIL_mapping__display_part(false, CONTEXT_ask_work_part(), "Replaced", "Replacing", d->display);
    // Counts as active only if a layout was really made; otherwise the next entry into the step
    // fills the sets and tries again.
    d->display_active = d->display_data.mapping_layout != NULL_TAG ? 1 : 0;
}

}  // namespace

namespace brevel::modl_redef {

void enter_parent_step(Data* d) {
    // Originals can be kept only when both lists have a single root feature. The cleared flag is
    // what replace() passes on and also what release_record remembers for the next run.
    if (d->retain_originals != 0 &&
        !(MODL_REDEF_has_single_root_frec(d->originals) && MODL_REDEF_has_single_root_frec(d->replacements)))
        d->retain_originals = 0;
    // Has to come before the views and the reference items, since both read parent_refs and
    // parent_map. When the user returns with unchanged lists this is skipped, and the pairs
    // already chosen stay.
    if (d->lists_changed) rebuild_references(d);
    show_two_views(d);
    CMCP_ref_reset_dialog(UI_STEPS_ask_dialog_data(d->steps), d->parent_refs, d->n_parent_refs, 1, d->parent_map,
                          d->unresolved_parents, &d->appl_data);
    d->lists_changed = 0;
}

bool parent_step_filter(Data* d, tag_t object) {
    int subtype = 0;
    if (entity_type(object, &subtype) == kHandleType && subtype == kHandleSubtype) return true;
    if (d->n_parent_refs <= 0) return false;
    // The callback gets the address of a copy, and the test against the replacements' inputs uses
    // whatever the callback leaves there, not the object first offered.
    tag_t candidate = object;
    if (!CMCP_filterCB(&candidate, entity_type(object), &d->appl_data, UI_STEPS_ask_selected_rec(d->steps)))
        return false;
    Norvik::OM::Set* inputs = d->replacements;
    return CMCP_ref_is_part_of_all_input_set(inputs, candidate);
}

// OK in the parent step closes the dialog when it is pressed a second time
// at the same reference.
int parent_step_ok(UI_STEPS_data_s* steps) {
    Data* d = static_cast<Data*>(UI_STEPS_ask_appl_data(steps));
    if (UI_STEPS_ask_step(steps) != MODL_REDEF_PARENT_STEP) {
        // An OK in another step forgets the confirmed reference, so the parent step starts its
        // count of two again.
        d->last_ok_reference = -1;
        return 0;
    }
    // Nothing is replaced without originals and replacements: the step that
    // lacks them comes back.
    if (OM_sizeof_set(d->originals) <= 0 || OM_sizeof_set(d->replacements) <= 0) {
        UI_STEPS_set_step(steps, OM_sizeof_set(d->originals) <= 0 ? MODL_REDEF_ORIGINALS_STEP
                                                                  : MODL_REDEF_REPLACEMENTS_STEP);
        return 0;
    }
    // With no reference to map there is nothing to confirm twice.
    if (d->n_parent_refs <= 0) return 1;
    // For example, OK at reference 2 stores 2 and keeps the dialog open; a second OK there closes
    // it. If the items moved to reference 3 in between, that OK stores 3 instead and one more is
    // needed.
    const int current = CMCP_ref_ask_current_index(&d->appl_data);
    if (d->last_ok_reference == current) {
        // Cleared before closing, so that a dialog reopened after a failed replace again asks for
        // two presses.
        d->last_ok_reference = -1;
        return 1;
    }
    d->last_ok_reference = current;
    return 0;
}

// Leaving the parent step needs a new parent for every reference;
// otherwise the items move to the next reference that needs one.
int parent_step_control(UI_STEPS_data_s* steps, int from, int) {
    // Only the way out of the parent step is guarded: 1 lets the step change happen and 0 holds
    // it. Moves from the other steps always pass.
    Data* d = static_cast<Data*>(UI_STEPS_ask_appl_data(steps));
    if (from != MODL_REDEF_PARENT_STEP) return 1;
    if (CMCP_check_missing_refs(false, d->parent_refs, d->n_parent_refs, d->parent_map) == MT_OK_RESPONSE) return 1;
    CMCP_reference_CB(UI_STEPS_ask_dialog_data(steps), &d->appl_data, nullptr);
    return 0;
}

}  // namespace brevel::modl_redef

namespace {

// ---- delete confirmation, mapping, replace ---------------------------------

// OK, or the user's answer when the replace deletes features of the
// replacements' body.
int confirm_deletions(Data* d) {
    // The question is put only when the replacements are used themselves, not as copies, and share
    // one root. Without a root body, after a failed query or with nothing to delete, the command
    // goes on as if the user had agreed.
    if (d->use_copy != 0 || !MODL_REDEF_has_single_root_frec(d->replacements)) return MT_OK_RESPONSE;
    const tag_t root = MODL_REDEF_find_root_bref(d->replacements);
    Norvik::OM::Set* doomed = OM_create_set();
    brevel::ScopeExit drop([doomed] { OM_delete_object(doomed); });
    if (root == NULL_TAG || MODL_REDEF_get_frecs_to_delete(d->replacements, root, doomed) != 0) return MT_OK_RESPONSE;
    const std::vector<tag_t> tags = feature_tags(doomed);
    if (tags.empty()) return MT_OK_RESPONSE;
    return DELETE_CM_confirm_delete(static_cast<int>(tags.size()), tags.data());
}

bool is_curve(tag_t object) {
    const int type = entity_type(object);
    return type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_CONIC ||
           type == ENTITY_TYPE_SPLINE;
}

// Whether the one section that references `referenced` holds `curve` among
// its curves; no section, or more than one, is no.
bool only_section_holds(tag_t referenced, tag_t curve) {
    int count = 0;
    tag_t* sections = nullptr;
    brevel::ScopeExit free_sections([&sections] { SM_free(sections); });
    if (SC_section_ask_sections_of_object(referenced, &count, &sections) != 0 || count != 1 || sections == nullptr)
        return false;
    // The tag is checked to be a section before the cast. The rule and sense that the membership
    // query fills in are not used; only its yes or no counts.
    if (!OM_check_tag_class(sections[0], SC_section_c)) return false;
    const auto* section = static_cast<const SC_section*>(TAG_ask_pointer_of_tag(sections[0]));
    int rule = -1, sense = 0;
    return section != nullptr && section->AskCurveMembership(curve, &rule, &sense);
}

}  // namespace

namespace brevel::modl_redef {

// The mapping filter: a candidate of the replacements' inputs, of the kind
// of the object being mapped. Curves go by their sections: a curve its own
// section holds maps to a curve of that section, any other to an input
// curve that section does not hold.
int mapping_filter(tag_t* candidate, void*, QJUI_selection_s*, UI_UTIL_mapping_filter_data_t* filter, void* client) {
    Data* d = static_cast<Data*>(client);
    if (candidate == nullptr || *candidate == NULL_TAG) return 0;
    const bool input = CMCP_ref_is_part_of_all_input_set(d->replacements, *candidate);
    // The object being mapped is the left one if set, else the right one. With neither chosen yet,
    // any input of the replacements may be picked.
    const tag_t mapped = filter == nullptr ? NULL_TAG : filter->left_object != NULL_TAG ? filter->left_object
                                                                                       : filter->right_object;
    if (mapped == NULL_TAG) return input ? 1 : 0;
    if (is_curve(mapped) && is_curve(*candidate)) {
        // Both tests ask about the mapped curve, first in its own section and then in the
        // candidate's. If its own section holds it, the candidate's must hold it too, and the
        // input test is not applied. If not, the candidate's section must not hold it and the
        // candidate must be an input.
        const bool own_section_holds = only_section_holds(mapped, mapped);
        const bool candidates_section_holds = only_section_holds(*candidate, mapped);
        if (own_section_holds) return candidates_section_holds ? 1 : 0;
        return !candidates_section_holds && input ? 1 : 0;
    }
    int mapped_subtype = 0, subtype = 0;
    const int mapped_type = entity_type(mapped, &mapped_subtype);
    return input && entity_type(*candidate, &subtype) == mapped_type && subtype == mapped_subtype ? 1 : 0;
}

}  // namespace brevel::modl_redef

namespace {

// "Redefine Reference": objects of the originals the dependents refer to by
// label get their counterparts among the replacements. OK when there is
// nothing to map.
int redefine_references(Data* d) {
    if (OM_sizeof_set(d->originals) <= 0 || OM_sizeof_set(d->replacements) <= 0) return MT_OK_RESPONSE;
    // Takes the parent map as the parent step left it, so this mapping has to follow the step
    // dialog.
    Norvik::OM::Set* labelled = FEATURE_MAPPING_get_labeling_mapping_entities(d->dependents, d->originals, d->parent_map);
    brevel::ScopeExit drop_labelled([labelled] {
        if (labelled != nullptr) OM_delete_object(labelled);
    });
    if (labelled == nullptr || OM_sizeof_set(labelled) <= 0) return MT_OK_RESPONSE;
    // Puts the pairs that can be worked out into reference_map; they become the rows the dialog
    // opens with.
    MODL_REDEF_imply_mapping(d->parent_map, d->reference_map, labelled, true, nullptr, nullptr);
    std::vector<UI_UTIL_mapping_results_s> initial;
    int n_pairs = 0;
    tag_t* keys = nullptr;
    tag_t* values = nullptr;
    if (OM_flatten_tag_map(d->reference_map, &n_pairs, &keys, &values) == 0)
        for (int i = 0; i < n_pairs; ++i) initial.push_back({keys[i], values[i], {0, 0, 0}, false});
    SM_free(keys);
    SM_free(values);
    int count = static_cast<int>(initial.size());
    // The rows are copied into host memory because the dialog takes the address of the pointer and
    // may hand back another array. The guard below holds the variable by reference, so it frees
    // whichever array is there at the end.
    auto* results = static_cast<UI_UTIL_mapping_results_s*>(
        count > 0 ? SM_alloc(sizeof(UI_UTIL_mapping_results_s) * initial.size()) : nullptr);
    // If the allocation failed, the dialog opens without starting rows; count must not promise
    // rows that do not exist.
    if (results == nullptr) count = 0;
    for (int i = 0; i < count; ++i) results[i] = initial[static_cast<std::size_t>(i)];
    brevel::ScopeExit free_results([&results] { SM_free(results); });

    UI_UTIL_mapping_data_t mapping{};
    UI_UTIL_mapping_init_data(&mapping);
    Norvik::OM::Set* left_sets[1] = {d->display_data.left_view_objects};
    Norvik::OM::Set* right_sets[1] = {d->display_data.right_view_objects};
    mapping.left_part = mapping.right_part = CONTEXT_ask_work_part();
    mapping.n_left_sets = 1;
    mapping.left_sets = left_sets;
    mapping.right_sets = right_sets;
    mapping.required_set = labelled;
    mapping.ext_functions[0] = reinterpret_cast<void*>(&brevel::modl_redef::mapping_filter);
    mapping.ext_appl_data[0] = d;
    mapping.part_name = "Redefine Reference";
    mapping.part_title = "";
    mapping.split_display = false;
    mapping.display_data = d->display;
    int response = MT_CANCEL_RESPONSE;
    const UI_UTIL_mapping_status_t status = UI_UTIL_mapping_dialog(&mapping, &count, &results, &response);
    // On these ways out reference_map is not rebuilt. An OK with the status "not mapped" therefore
    // keeps the implied pairs, and replace_pairs still uses them.
    if (response != MT_OK_RESPONSE || status == UI_UTIL_MAPPING_NOT_MAPPED) return response;
    // The map is built anew from the returned rows, so a pair the user removed in the dialog does
    // not linger. Rows with only one side filled are skipped.
    OM_delete_object(d->reference_map);
    d->reference_map = OM_create_tag_map();
    for (int i = 0; i < count && results != nullptr; ++i) {
        const UI_UTIL_mapping_results_s& r = results[i];
        if (r.left_object == NULL_TAG || r.right_object == NULL_TAG) continue;
        OM_insert_into_tag_map(d->reference_map, r.left_object, r.right_object);
        CMCP_set_object_pick_point(r.left_object, r.right_object, r.pick_point, r.flip ? 1 : 0, 0);
    }
    return response;
}

struct Pairs {
    std::vector<tag_t> old_objects, new_objects;
    void add(tag_t a, tag_t b) {
        old_objects.push_back(a);
        new_objects.push_back(b);
    }
};

// Flattens both maps into two parallel arrays, parents first. A parent pair of displayed entities
// is added a second time as the references behind them, when both sides have one; pairs from
// reference_map go in once.
Pairs replace_pairs(Data* d) {
    Pairs pairs;
    for (Norvik::OM_tag_map* map : {d->parent_map, d->reference_map}) {
        int count = 0;
        tag_t* keys = nullptr;
        tag_t* values = nullptr;
        if (OM_flatten_tag_map(map, &count, &keys, &values) == 0)
            for (int i = 0; i < count; ++i) {
                if (values[i] == NULL_TAG) continue;
                pairs.add(keys[i], values[i]);
                if (map != d->parent_map) continue;
                const tag_t old_ref = MOD_UI_ask_ref_of_disp_entity(keys[i]);
                const tag_t new_ref = MOD_UI_ask_ref_of_disp_entity(values[i]);
                if (old_ref != NULL_TAG && new_ref != NULL_TAG) pairs.add(old_ref, new_ref);
            }
        SM_free(keys);
        SM_free(values);
    }
    // References without a new parent are listed too, with a null counterpart. If the map holds
    // two of three references, the third appears here as its tag against NULL_TAG.
    for (int i = 0; i < d->n_parent_refs; ++i)
        if (OM_lookup_in_tag_map(d->parent_map, d->parent_refs[i].reference) == NULL_TAG)
            pairs.add(d->parent_refs[i].reference, NULL_TAG);
    return pairs;
}

void report_late_parents(Frec* features, int count) {
    std::vector<std::string> names{"Parents of replacement features are after the original feature"};
    for (int i = 0; i < count && features != nullptr; ++i) {
        char* name = get_proper_feature_name(features[i]);
        names.emplace_back(name != nullptr ? name : "");
        SM_free(name);
    }
    // The pointers are taken in a second loop, once names has stopped growing: growth moves the
    // strings and would leave earlier c_str() pointers dangling.
    std::vector<const char*> lines;
    for (const std::string& n : names) lines.push_back(n.c_str());
    mtErrorDialog("Error", lines.data(), static_cast<int>(lines.size()), false, nullptr);
}

// The host's replace; true when it succeeded (the loop ends).
bool replace(Data* d) {
    // The lists are kept in named vectors because the host call gets raw pointers into them, which
    // must hold until it returns.
    std::vector<Frec> originals = sorted_features(d->originals);
    std::vector<Frec> replacements = sorted_features(d->replacements);
    std::vector<Frec> dependents = sorted_features(d->dependents);
    Pairs pairs = replace_pairs(d);
    Frec* late = nullptr;
    int n_late = 0;
    brevel::ScopeExit free_late([&late] { SM_free(late); });
    const int code = MODL_REDEF_replace_frecs(
        static_cast<int>(originals.size()), originals.data(), static_cast<int>(replacements.size()),
        replacements.data(), static_cast<int>(dependents.size()), dependents.data(), pairs.old_objects.data(),
        pairs.new_objects.data(), static_cast<int>(pairs.old_objects.size()), d->use_copy ? kCopyMode : kOwnMode,
        d->retain_originals != 0, &late, &n_late);
    // Only 0 ends the loop. On any other code run_pass asks for another pass, and since the record
    // lives on, the dialog reopens with the lists the user had.
    if (code == 0) return true;
    if (code == kParentsAfterOriginal)
        report_late_parents(late, n_late);
    else if (code != kReopenQuietly)
        CMERR_print_error(kReplaceFailed);
    return false;
}

// One pass: the dialog, the confirmation, the mapping and the replace. The
// last response; *again when the dialog reopens.
int run_pass(Data* d, bool* again) {
    *again = false;
    int response = brevel::modl_redef::run_step_dialog(d);
    // Back from the step dialog ends the command, whereas Back from the confirmation or the
    // mapping reaches the end of this function and reopens the step dialog.
    if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) return response;
    response = confirm_deletions(d);
    if (response == MT_CANCEL_RESPONSE) return response;
    if (response == MT_OK_RESPONSE) {
        response = redefine_references(d);
        // Comes before the test of the response, so the work view returns on Cancel and Back as
        // well, and the replace does not run in the split view.
        if (d->display_active) UI_UTIL_mapping__exchange_split_view_and_work_view(false, d->display);
        if (response == MT_CANCEL_RESPONSE) return response;
        if (response == MT_OK_RESPONSE && !replace(d)) *again = true;
    }
    if (response == MT_BACK_RESPONSE) *again = true;
    return response;
}

// Host error codes that the command hands on to its caller after cleaning up: 64 and 903 are
// rethrown, while 65 ends here.
bool passed_on(int code) { return (code >= 1 && code <= 64) || code == 903; }

}  // namespace

void MODL_REDEF_replace_frecs_ui(Norvik::FEATURE_RECORD* frec) {
    brevel::HelpContext help("DSN_replace", brevel::HelpContext::primary);
    CMCP_init_object_pick_point();
    // The visible step is set first and the temporary mark above it. Success removes only the
    // temporary one; Cancel, Back or an error rolls back to the visible one.
    int mark = CMERR_set_undo_mark(kMark);
    UNDO_QJ_set_mark_importance(mark, nullptr, nullptr);
    int temp_mark = 0;
    CMERR_set_temp_undo_mark(&temp_mark, kTempMark);
    if (frec == nullptr) frec = preselected_feature();

    Data d{};
    // Starts as Cancel so that an exception thrown before the first pass returns also takes the
    // model back.
    int response = MT_CANCEL_RESPONSE;
    // Whatever ends the command: the record goes, and the model is either
    // kept as the one step "Replace Features" or taken back to it.
    brevel::ScopeExit end([&] {
        // The record is released before the model is rolled back or its step kept, so the dialog
        // items, maps and views are gone by the time the marks are handled.
        brevel::end_all([&] { release_record(&d); },
                        [&] {
                            if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) {
                                if (mark != 0) CMERR_undo_and_delete_mark(&mark, kMark);
                            } else if (temp_mark != 0) {
                                UNDO_QJ_delete_to_mark(temp_mark, kTempMark);
                            }
                        },
                        [] { CMCP_init_object_pick_point(); });
    });
    // Follows the guard, so a record only partly set up is still released; its fields start at
    // zero and the release skips the null ones.
    init_record(&d);
    if (frec != nullptr) take_first_original(&d, frec);
    try {
        // Every pass works on the same record, so lists, maps and settings carry over when the
        // dialog reopens.
        for (bool again = true; again;) response = run_pass(&d, &again);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "Replace Features: host error %d", e.askCode());
        // Whatever the replace made before the error is taken back.
        response = MT_CANCEL_RESPONSE;
        // The response is already Cancel here, so the guard undoes the changes while the exception
        // leaves the function.
        if (passed_on(e.askCode())) throw;
        if (e.askCode() == kReplaceFailed) CMERR_print_error(kReplaceFailed);
    }
}
