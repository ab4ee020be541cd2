// Replace Features, the first two steps: which features may be originals
// and replacements, choosing and unchoosing them (with the features that
// must go with them, and with "All in Body" a body's features), and the
// lists the steps show. A row maps back to the feature it was filled with.
#include <algorithm>
#include <string>

#include "earlier_release/solids/modl_redef_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_replace.h"
#include "hxfeature/topology_refs.h"
#include "hxmodel/datum.h"
#include "hxmodel/divide.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/modl_redef.h"
#include "hxmodel/reorder.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"

using Frec = Norvik::FEATURE_RECORD*;
using Data = MODL_REDEF_replace_ui_data_t;

namespace brevel::modl_redef {

// Returns a copy, which callers rely on when they change the set while walking the result. Members
// that are not features are skipped, a null set gives an empty vector, and features that compare
// equal keep the set's order.
std::vector<Frec> sorted_features(Norvik::OM::Set* set) {
    std::vector<Frec> features;
    if (set == nullptr) return features;
    for (Norvik::OM::Object* member : *set)
        if (auto* frec = dynamic_cast<Frec>(member)) features.push_back(frec);
    std::stable_sort(features.begin(), features.end(), [](Frec a, Frec b) { return FREC_sort_frecs(a, b) < 0; });
    return features;
}

}  // namespace brevel::modl_redef

namespace {

using brevel::modl_redef::sorted_features;

// Accepts a null set or feature and answers false, so the validity tests need no checks of their
// own.
bool in_set(Norvik::OM::Set* set, Frec frec) { return set != nullptr && frec != nullptr && OM_is_member_of_set(set, frec); }

bool is_datum(Frec frec) {
    return DATUM_is_frec_a_daxis(frec) || DATUM_is_frec_a_dplane(frec) || DATUM_CSYS_is_csys_frec(frec);
}
// These are the kinds that may be chosen without belonging to the step's body.
bool is_curve_or_datum(Frec frec) { return FREC_is_curve_frec(frec) || is_datum(frec); }

// The work part's features in part order.
std::vector<Frec> part_features() {
    // An error from the sort gives an empty vector, so the lists come out empty. The host's block
    // is freed here after its pointers are copied.
    std::vector<Frec> features;
    int count = 0;
    Frec* frecs = nullptr;
    if (CM_sort_feature_record_list(CONTEXT_ask_work_part(), &count, &frecs) == 0)
        for (int i = 0; i < count && frecs != nullptr; ++i) features.push_back(frecs[i]);
    SM_free(frecs);
    return features;
}

// The four things that differ between the two feature steps. The pointers lead into the record, so
// writing through body changes originals_body or replacements_body itself.
struct StepSets {
    Norvik::OM::Set* chosen;
    tag_t* body;
    int (*add_codep)(Norvik::OM::Set*, Frec);
    int (*remove_codep)(Norvik::OM::Set*, Frec);
};
// Any step but the first gets the replacements' set, body and companion functions.
StepSets step_sets(Data* d, int step) {
    if (step == MODL_REDEF_ORIGINALS_STEP)
        return {d->originals, &d->originals_body, MODL_REDEF_add_codep_repl_frecs, MODL_REDEF_remove_codep_repl_frecs};
    return {d->replacements, &d->replacements_body, MODL_REDEF_add_codep_replm_frecs,
            MODL_REDEF_remove_codep_replm_frecs};
}

// Every feature of the work part up to the current one whose top body is
// `body` goes into the chosen set with its companions.
void choose_all_in_body(const StepSets& s, tag_t body) {
    // With features A, B, C and D in part order and C current, A, B and C are considered and D is
    // not. The break follows the body test, so the current feature itself is included.
    const Frec current = CM_part_get_current_feature(CONTEXT_ask_work_part());
    for (Frec frec : part_features()) {
        if (BREF_frec_lives_on_bref(frec) && BREF_ask_top_bref_of_frec(frec) == body) s.add_codep(s.chosen, frec);
        if (frec == current) break;
    }
}

// The step's body-based chosen features, with their companions, go.
void remove_body_based(const StepSets& s) {
    // The loop walks a copy while the set shrinks. Removing one feature may take later ones with
    // it as companions, so membership is tested again before each removal.
    for (Frec frec : sorted_features(s.chosen))
        if (in_set(s.chosen, frec) && BREF_frec_lives_on_bref(frec)) s.remove_codep(s.chosen, frec);
}

std::string marked_name(Frec frec) {
    // The host returns an allocated string; it is copied and freed here, and a null name becomes
    // an empty row text so that the row still exists.
    char* name = FREC_ask_feature_name_with_mark(frec);
    std::string text = name != nullptr ? name : "";
    SM_free(name);
    return text;
}

// Inserts one text per feature in the order of the vector. That order is what lets a selected row
// be turned back into its feature, so no feature may be skipped here.
void fill_list(DLG_cb_data_s* dialog, int item, const std::vector<Frec>& rows) {
    std::vector<std::string> texts;
    for (Frec frec : rows) texts.push_back(marked_name(frec));
    // The pointers are taken after all texts are in place: adding another string could move the
    // earlier ones and leave their pointers dangling.
    std::vector<const char*> entries;
    for (const std::string& t : texts) entries.push_back(t.c_str());
    if (dialog != nullptr && !entries.empty())
        mtInsertListItems(dialog, item, 0, static_cast<int>(entries.size()), entries.data());
}

tag_t dual_of(tag_t object) {
    tag_t dual = NULL_TAG;
    return MODL_map_object_to_dual_object(object, &dual) && dual != NULL_TAG ? dual : object;
}

// The step's selection list holds its chosen features (their dual objects
// where they have one), and nothing else.
void reload_step_selection(Data* d, int step, Norvik::OM::Set* chosen) {
    // Outside a dialog run there is no engine to update, and the record alone holds the choice.
    if (d->steps == nullptr) return;
    std::vector<tag_t> objects;
    for (Frec frec : sorted_features(chosen)) objects.push_back(dual_of(frec->Tag()));
    UI_STEPS_set_selected_array(d->steps, step, objects.data(), static_cast<int>(objects.size()));
}

// Features lit for a selected row that are not chosen in the step go dark.
void put_out_list_highlights(Data* d, Norvik::OM::Set* chosen) {
    // Runs before the set is emptied, since the set is the record of what was lit. Chosen features
    // stay lit because the refill has highlighted them in their own right.
    for (Frec frec : sorted_features(d->list_highlights))
        if (!in_set(chosen, frec)) MODL_unhighlight_frec(frec);
    OM_delete_all_from_set(d->list_highlights);
}

// Repeats the test of the dialog's item callback after each refill, as adding or removing a
// feature can change the number of roots on either side.
void set_retain_sensitivity(Data* d, DLG_cb_data_s* dialog) {
    if (dialog == nullptr) return;
    mtChangeItemSensitivity(dialog, MODL_REDEF_RETAIN,
                            MODL_REDEF_has_single_root_frec(d->originals) &&
                                MODL_REDEF_has_single_root_frec(d->replacements));
}

// Add and Remove are switched off together with the lists, since rows inserted afterwards start
// with nothing selected; the row callbacks switch them on again.
void clear_lists(DLG_cb_data_s* dialog, std::initializer_list<int> lists) {
    if (dialog == nullptr) return;
    for (int item : lists) mtDeleteAllListItems(dialog, item);
    mtChangeItemSensitivity(dialog, MODL_REDEF_ADD, false);
    mtChangeItemSensitivity(dialog, MODL_REDEF_REMOVE, false);
}

// Null outside a run. The refills then still rebuild the record's sets and rows, and just the
// dialog calls are skipped.
DLG_cb_data_s* dialog_of(Data* d) { return d->steps != nullptr ? UI_STEPS_ask_dialog_data(d->steps) : nullptr; }

}  // namespace

bool MODL_REDEF__is_valid_repl_frec(Data* d, Frec frec) {
    // A feature can't be on both sides at once. One that is already an original still passes,
    // which the refill needs to give it a row.
    if (!FREC_is_replaceable(frec) || in_set(d->replacements, frec)) return false;
    if (BREF_frec_lives_on_bref(frec)) {
        // The first body-based original may come from any body and fixes the body for the rest.
        // With originals_body 10, a feature on body 10 passes and one on body 20 fails.
        if (d->originals_body == NULL_TAG) return true;
        const tag_t body = BREF_ask_top_bref_of_frec(frec);
        return body == d->originals_body && body != d->replacements_body;
    }
    return is_curve_or_datum(frec);
}

bool MODL_REDEF__is_valid_replm_frec(Data* d, Frec frec) {
    // Depends on first_original, which is set by the first step's refill, so that refill has to
    // run after the originals change and before replacements are tested.
    if (!FREC_is_valid_replacement(d->first_original, frec) || in_set(d->originals, frec)) return false;
    // With no original of any kind recorded there is nothing to replace, and every candidate is
    // refused.
    if (d->originals_body == NULL_TAG && d->curve_original == nullptr && d->datum_original == nullptr) return false;
    // A child of the originals is to be reparented onto the replacements, so it can't be one of
    // them. The set is the one the first step's refill computed.
    if (in_set(d->dependents, frec)) return false;
    if (d->originals_body != NULL_TAG && BREF_frec_lives_on_bref(frec)) {
        const tag_t body = BREF_ask_top_bref_of_frec(frec);
        // The first body-based replacement must come from another body than the originals; later
        // ones must share its body. With originals on body 10, a feature on body 20 is accepted,
        // and from then on 20 is the sole body allowed.
        return d->replacements_body != NULL_TAG ? body == d->replacements_body : body != d->originals_body;
    }
    // Reached also by body-based features when there are no body-based originals; they pass here
    // just if they are curve features or datums.
    return is_curve_or_datum(frec);
}

// Trusts the caller to have tested the feature. It records what kind of original was taken and
// fixes the step's body, as the validity tests for later features read both.
void MODL_REDEF__process_selected_frec(bool all_in_body, int step, Data* d, Frec frec) {
    const StepSets s = step_sets(d, step);
    OM_insert_into_set(s.chosen, frec);
    d->lists_changed = 1;
    // One branch runs for each feature. The first curve or datum original is remembered and leaves
    // the body alone; a second one falls through to the body test.
    if (step == MODL_REDEF_ORIGINALS_STEP && d->curve_original == nullptr && FREC_is_curve_frec(frec)) {
        d->curve_original = frec;
    } else if (step == MODL_REDEF_ORIGINALS_STEP && d->datum_original == nullptr && is_datum(frec)) {
        d->datum_original = frec;
    } else if (BREF_frec_lives_on_bref(frec)) {
        // Set once and kept, so it must be in place before the whole body is chosen, which
        // compares each feature with it.
        if (*s.body == NULL_TAG) *s.body = BREF_ask_top_bref_of_frec(frec);
        if (all_in_body) choose_all_in_body(s, *s.body);
    }
    // Comes last for every kind of feature, so the companions go in even when the feature was not
    // on a body.
    s.add_codep(s.chosen, frec);
}

void MODL_REDEF__process_deselected_frec(bool all_in_body, int step, Data* d, Frec frec) {
    const StepSets s = step_sets(d, step);
    // Taken before anything is removed, because the step's body is about to be cleared and worked
    // out again.
    const bool on_body = BREF_frec_lives_on_bref(frec) && BREF_ask_top_bref_of_frec(frec) == *s.body;
    s.remove_codep(s.chosen, frec);
    // The companion removal may leave the feature itself in the set; this makes sure it goes.
    if (in_set(s.chosen, frec)) OM_remove_from_set(s.chosen, frec);
    d->lists_changed = 1;
    if (step == MODL_REDEF_ORIGINALS_STEP && frec == d->curve_original) d->curve_original = nullptr;
    if (step == MODL_REDEF_ORIGINALS_STEP && frec == d->datum_original) d->datum_original = nullptr;
    if (on_body && *s.body != NULL_TAG) {
        *s.body = NULL_TAG;
        // With "All in Body" the body goes as a whole. Otherwise the body is taken again from the
        // first body-based feature left: after one of three features on body 10 is removed it is
        // 10 again, and after the last it stays 0, so that any body may be chosen next.
        if (all_in_body) {
            remove_body_based(s);
        } else {
            for (Norvik::OM::Object* member : *s.chosen)
                if (auto* rest = dynamic_cast<Frec>(member); rest != nullptr && BREF_frec_lives_on_bref(rest)) {
                    *s.body = BREF_ask_top_bref_of_frec(rest);
                    break;
                }
        }
    }
    // Without body-based originals no body-based replacement may stay.
    if (step == MODL_REDEF_ORIGINALS_STEP && d->originals_body == NULL_TAG && d->replacements_body != NULL_TAG) {
        // Works on the other step's set while the first step is current, so the replacements can
        // change without the user touching them; their list shows it when the second step is
        // refilled.
        remove_body_based(step_sets(d, MODL_REDEF_REPLACEMENTS_STEP));
        d->replacements_body = NULL_TAG;
    }
}

// Rebuilds everything the first step derives from the originals: rows, eligible set, first
// original and dependents. The second step's validity test reads the last two.
void MODL_REDEF__populate_list_for_repl_step(Data* d) {
    DLG_cb_data_s* dialog = dialog_of(d);
    clear_lists(dialog, {MODL_REDEF_ELIGIBLE_LIST, MODL_REDEF_ORIGINALS_LIST, MODL_REDEF_DEPENDENTS_LIST});
    OM_delete_all_from_set(d->eligible_originals);
    d->first_original = nullptr;
    d->eligible_rows.clear();
    d->originals_rows.clear();
    for (Frec frec : part_features()) {
        // The test comes before the split into lists, so a chosen feature that fails it gets no
        // row here, although it stays in the set.
        if (!MODL_REDEF__is_valid_repl_frec(d, frec)) continue;
        if (in_set(d->originals, frec)) {
            d->originals_rows.push_back(frec);
            MODL_highlight_frec(frec);
            // Features arrive in part order, so the first chosen one met is the earliest original.
            if (d->first_original == nullptr) d->first_original = frec;
        } else {
            d->eligible_rows.push_back(frec);
        }
        // Holds both lists' features, chosen and not; the pick filter tells them apart by the
        // chosen set.
        OM_insert_into_set(d->eligible_originals, frec);
    }
    // The same vectors fill the lists and serve the look-up of selected rows, so they must not
    // change until the next refill.
    fill_list(dialog, MODL_REDEF_ELIGIBLE_LIST, d->eligible_rows);
    fill_list(dialog, MODL_REDEF_ORIGINALS_LIST, d->originals_rows);
    reload_step_selection(d, MODL_REDEF_ORIGINALS_STEP, d->originals);
    // Computed from the originals as they are now, after the old content is dropped; features that
    // no longer depend on them would otherwise stay barred as replacements.
    OM_delete_all_from_set(d->dependents);
    MODL_REDEF_ask_children_to_reparent(d->originals, d->dependents);
    std::vector<Frec> listed;
    for (Frec frec : sorted_features(d->dependents))
        if (FREC_is_browseable_with_insert_mode(frec)) listed.push_back(frec);
    // This vector is local because the dependents list is for display: its rows are not mapped
    // back to features.
    fill_list(dialog, MODL_REDEF_DEPENDENTS_LIST, listed);
    // Comes after the chosen features have been lit and takes out the highlights that were due to
    // selected rows.
    put_out_list_highlights(d, d->originals);
    set_retain_sensitivity(d, dialog);
}

// Leaves first_original and dependents as the first step's refill set them, and uses both through
// the validity test. The eligible list is shared, so eligible_rows now describes this step's rows.
void MODL_REDEF__populate_list_for_replm_step(Data* d) {
    DLG_cb_data_s* dialog = dialog_of(d);
    clear_lists(dialog, {MODL_REDEF_ELIGIBLE_LIST, MODL_REDEF_REPLACEMENTS_LIST});
    OM_delete_all_from_set(d->eligible_replacements);
    d->eligible_rows.clear();
    d->replacements_rows.clear();
    for (Frec frec : part_features()) {
        if (!MODL_REDEF__is_valid_replm_frec(d, frec)) continue;
        if (in_set(d->replacements, frec)) {
            d->replacements_rows.push_back(frec);
            MODL_highlight_frec(frec);
        } else {
            d->eligible_rows.push_back(frec);
        }
        // As in the first step, chosen features are included, so the pick filter has to test the
        // chosen set as well.
        OM_insert_into_set(d->eligible_replacements, frec);
    }
    fill_list(dialog, MODL_REDEF_ELIGIBLE_LIST, d->eligible_rows);
    fill_list(dialog, MODL_REDEF_REPLACEMENTS_LIST, d->replacements_rows);
    // Puts the engine's selection in line with the set, which may have gained companions the user
    // did not pick.
    reload_step_selection(d, MODL_REDEF_REPLACEMENTS_STEP, d->replacements);
    put_out_list_highlights(d, d->replacements);
    set_retain_sensitivity(d, dialog);
}

// The rows were filled from the record's row vectors: a selected row is
// the feature at its position. (Matching the rows' texts against the
// features' names took the first feature of a name, the wrong one for
// duplicate names, and could not match the marked names the lists show.)
void MODL_REDEF__find_selected_frecs_of_list(int item, DLG_cb_data_s* dialog, int* count, Frec** frecs) {
    *count = 0;
    // Both results are cleared first, so each early return reports no rows. A null frecs asks for
    // the count alone.
    if (frecs != nullptr) *frecs = nullptr;
    // The list callbacks pass a dialog and an item but no record, so the running one is used;
    // outside a run the answer is empty.
    Data* d = brevel::modl_redef::running_record();
    if (d == nullptr || dialog == nullptr) return;
    const std::vector<Frec>* rows = item == MODL_REDEF_ELIGIBLE_LIST       ? &d->eligible_rows
                                    : item == MODL_REDEF_ORIGINALS_LIST    ? &d->originals_rows
                                    : item == MODL_REDEF_REPLACEMENTS_LIST ? &d->replacements_rows
                                                                           : nullptr;
    // The dependents list has no row vector and gives an empty result, as does any other item.
    if (rows == nullptr) return;
    MT_list_query_s query{};
    if (mtQueryList(dialog, item, &query) != 0) return;
    // Registered once the query has succeeded, so the host's query data is released on every later
    // return.
    brevel::ScopeExit free_query([&query] { mtFreeListQuery(&query); });
    std::vector<Frec> chosen;
    for (int i = 0; i < query.selected_count; ++i) {
        const int row = query.selected[i];
        // Guards the vector against a row the list reports but the last fill did not supply. Rows
        // 0 and 2 of A, B, C give A and C.
        if (row >= 0 && row < static_cast<int>(rows->size())) chosen.push_back((*rows)[static_cast<std::size_t>(row)]);
    }
    *count = static_cast<int>(chosen.size());
    if (frecs == nullptr || chosen.empty()) return;
    *frecs = static_cast<Frec*>(SM_alloc(sizeof(Frec) * chosen.size()));
    // Without memory the count goes back to 0, so a caller that trusts the count does not read
    // through a null block.
    if (*frecs == nullptr) {
        *count = 0;
        return;
    }
    // Copies feature pointers, not features: the caller frees the block and leaves the features
    // alone.
    std::copy(chosen.begin(), chosen.end(), *frecs);
}
