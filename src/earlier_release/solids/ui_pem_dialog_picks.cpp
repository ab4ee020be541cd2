// The Replacement Assistant's picks: the filter that keeps a pick to the
// kind of the selected match, and the gesture that builds, extends or
// removes matches by the objects picked.
#include <algorithm>
#include <vector>

#include "earlier_release/solids/ui_pem_dialog.h"
#include "earlier_release/solids/ui_pem_dialog_rows.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxdialog/easytl.h"
#include "hxdialog/sel.h"
#include "hxfeature/pem.h"
#include "hxfeature/frec.h"
#include "hxfeature/pem_reparent.h"
#include "hxmodel/extract_definitions.h"

namespace brevel::ui_pem_dialog {
namespace {

using namespace rows;

// A pick joins the selected match on its side: the first pair with that
// side empty takes it, else a new pair.
void join_match(Norvik::PEM* match, tag_t object, bool current_side) {
    Pairs p = pairs_of(match);
    std::vector<tag_t>& side = current_side ? p.old_objects : p.new_objects;
    auto empty = std::find(side.begin(), side.end(), NULL_TAG);
    if (empty != side.end()) {
        *empty = object;
    } else {
        p.old_objects.push_back(current_side ? object : NULL_TAG);
        p.new_objects.push_back(current_side ? NULL_TAG : object);
    }
    PEM__sort_arrays_and_add_to_pem(match, static_cast<int>(p.old_objects.size()), p.old_objects.data(),
                                    p.new_objects.data());
    // A match built by hand is the designer's own once both sides hold objects.
    const bool both = std::any_of(p.old_objects.begin(), p.old_objects.end(), [](tag_t t) { return t != NULL_TAG; }) &&
                      std::any_of(p.new_objects.begin(), p.new_objects.end(), [](tag_t t) { return t != NULL_TAG; });
    if (both && match_type(match) == PEM_MATCH_UNRESOLVED) PEM_set_match_type(match, PEM_MATCH_ACCEPTED);
}

void add_object(UI_PEM_dialog_data_s* d, tag_t object) {
    const bool current_side = holds(d->unmatched_current, object);
    const bool unmatched = current_side || holds(d->unmatched_replacement, object);
    UI_PEM_row_p row = selected_match_row(d);
    Norvik::PEM* match = nullptr;
    if (unmatched && row != nullptr) {
        match = match_of_row(row);
        if (!leave_unmatched(d, object, current_side))
            ERROR_note(__FILE__, __LINE__, "PEM Dialog: Unexpected eid %u was selected", object);
        join_match(match, object, current_side);
    } else if (unmatched) {
        unselect_all(d);
        const tag_t none = NULL_TAG;
        if (PEM_create(1, current_side ? &object : &none, current_side ? &none : &object, PEM_MATCH_UNRESOLVED,
                       &match) != 0)
            return;
        if (OM_insert_into_set(d->matches, as_object(match)) != 0) {
            OM_delete_object(as_object(match));
            return;
        }
        leave_unmatched(d, object, current_side);
        row = add_match_row(d, match);
        if (row == nullptr) return;
        d->rows.tree->SelectNode(key_of(row), true);
    } else {
        unselect_all(d);
        match = match_holding(d, object);
        row = row_of_match(d, match);
        if (row == nullptr) return;
        d->rows.tree->SelectNode(key_of(row), true);
    }
    UI_PEM_row_event(row, UI_PEM_SELECT, &d->rows);
    update_match_row(d, match);
}

void remove_object(UI_PEM_dialog_data_s* d, tag_t object) {
    UI_PEM_row_p row = selected_match_row(d);
    Norvik::PEM* match = row != nullptr ? match_of_row(row) : match_holding(d, object);
    if (match == nullptr) return;
    row = row_of_match(d, match);
    if (row != nullptr) {
        d->rows.tree->SelectNode(key_of(row), false);
        UI_PEM_row_event(row, UI_PEM_DESELECT, &d->rows);
    }
    Pairs kept, removed;
    const Pairs p = pairs_of(match);
    for (std::size_t k = 0; k < p.old_objects.size(); ++k) {
        tag_t o = p.old_objects[k], n = p.new_objects[k];
        if (o == object || held_form(d, o, true) == object) removed.old_objects.push_back(o), o = NULL_TAG;
        if (n == object || held_form(d, n, false) == object) removed.new_objects.push_back(n), n = NULL_TAG;
        if (o == NULL_TAG && n == NULL_TAG) continue;
        kept.old_objects.push_back(o);
        kept.new_objects.push_back(n);
    }
    put_back_objects(d, removed);
    if (kept.old_objects.empty()) {
        delete_match_and_row(d, match);
        return;
    }
    PEM__sort_arrays_and_add_to_pem(match, static_cast<int>(kept.old_objects.size()), kept.old_objects.data(),
                                    kept.new_objects.data());
    update_match_row(d, match);
    select_row(d, row);
}

tag_t prototype_of(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// The form in which a pick is matched: a pick of the work part (no
// occurrence) is carried into the work occurrence, unless the feature refers
// across parts or there is no work occurrence; the pick itself when that
// gives nothing.
tag_t as_matched(const UI_PEM_dialog_data_s* d, tag_t pick) {
    const tag_t work_occurrence = d->rows.old_occurrence;
    if (work_occurrence == NULL_TAG || OCC_is_occurrence(pick) ||
        EXTRACT_ask_has_ip_ref(FREC_ask_frec_of_tag(d->rows.tag)))
        return pick;
    const tag_t carried = OCC_find_occurrence(work_occurrence, pick);
    return carried != NULL_TAG ? carried : pick;
}

bool in_set(const std::vector<tag_t>& set, tag_t prototype, tag_t matched) {
    return holds(set, prototype) || holds(set, matched);
}

// The filter judges the prototype of a pick (the sets may also hold it in
// the form the gesture matches it in).
int selection_filter(tag_t* candidate, int, void* client_data, QJUI_selection_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (d->rows.tree == nullptr) return 0;
    const tag_t object = prototype_of(*candidate);
    const tag_t matched = as_matched(d, *candidate);
    UI_PEM_row_p selected = selected_match_row(d);
    if (!in_set(d->unmatched_current, object, matched) && !in_set(d->unmatched_replacement, object, matched)) {
        Norvik::PEM* match = match_holding(d, matched);
        if (match == nullptr) match = match_holding(d, object);
        return selected == nullptr && row_of_match(d, match) != nullptr ? 1 : 0;
    }
    if (selected == nullptr) return 1;
    return is_face(object) == is_face_match_row(selected) ? 1 : 0;
}

int gesture_cb(DLG_cb_data_s*, void* client_data, SEL_pick_data_s* pick) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (pick == nullptr) return 0;
    if (d->rows.tree == nullptr) return 0;  // no tree: nothing to match in
    const tag_t object = as_matched(d, pick->object);
    if (pick->reason == SEL_REASON_SELECT)
        add_object(d, object);
    else if (pick->reason == SEL_REASON_DESELECT)
        remove_object(d, object);
    else
        ERROR_note(__FILE__, __LINE__, "Unrecognized selection event %d", pick->reason);
    refresh(d);
    return 0;
}

}  // namespace

void set_up_picks(UI_PEM_dialog_data_s* d) {
    SEL_set_defaults(&d->selection, kGestureMask, 0, &selection_filter, &gesture_cb, d);
    if (d->faces_and_edges) {
        const int subtypes[] = {73, 72};
        SEL_enable_rm_subtypes(&d->selection, 2, subtypes);
    } else {
        SEL_enable_all_wires_and_edges(&d->selection.type_filter, true);
    }
}

}  // namespace brevel::ui_pem_dialog
