// The collector dialogs' picks into the reference rows, the loading of the
// caller's collectors, the run and the apply of OK (see sc_collector_dialog.h).
#pragma once

#include <algorithm>
#include <vector>

#include "earlier_release/solids/sc_collector_dialog.h"

namespace brevel::collector_ui {

// ---- picks -------------------------------------------------------------------------------

template <typename Twin>
int CollectorDialog<Twin>::pick_filter(tag_t object, QJUI_selection_s* selection, void* data) {
    auto* r = static_cast<Record*>(data);
    const int gesture = SEL_ask_gesture(selection);
    // Letting go and passing over are accepted before the checks, so that a held object can be
    // deselected even if it would now be refused as a pick.
    if (gesture == kGestureDeselect || gesture == kGesturePassing) return 1;
    if (r == nullptr || r->current < 0) return 0;
    const Collector& c = r->collectors[r->current];
    const tag_t body = owning_body(object, r->feature);
    // Until a body is known there is nothing to compare with; the first pick accepted under
    // one_body fixes it in pick_callback.
    const bool restricted = r->options->one_body && r->body != NULL_TAG;
    if ((!is_solid_body(object) && r->feature != nullptr && !MODL_check_eid_time_stamp(r->feature, object, 0)) ||
        (restricted && body == NULL_TAG)) {
        mtStatusArea("Object has a later time stamp");
        return 0;
    }
    bool same = true;
    if (restricted) {
        same = body == r->body;
    } else {
        // Without the restriction the current collector's own start and objects decide. Entries
        // without an owning body are passed over, whereas a candidate without one clashes with an
        // entry that has one.
        for (int list : {kStartList, kObjectsList})
            for (tag_t t : c.lists[list]) {
                const tag_t other = owning_body(t, r->feature);
                if (other != NULL_TAG && other != body) same = false;
            }
    }
    if (!same) {
        mtStatusArea("Object from a different body");
        return 0;
    }
    // An object may sit in one of the two rows, not in both. While the collector's own row is
    // current there is no opposite row to compare with.
    if (is_two_pick(c.method) && r->row >= 0) {
        const auto& other_row = c.lists[r->row == 0 ? kObjectsList : kStartList];
        if (std::find(other_row.begin(), other_row.end(), object) != other_row.end()) return 0;
        // The two picks of this method have to share a face. The first pick, with the other row
        // still empty, passes; with a feature the test is made only during an update.
        if (edges && c.method == 1 && (r->feature == nullptr || UPDATE_is_update_in_progress()) &&
            !other_row.empty() && !Twin::share_a_face(other_row.back(), object)) {
            mtStatusArea("Edge invalid for unique chain edges");
            return 0;
        }
    }
    return 1;
}

// Brings the current collector in line with a pick or a deselection. The resulting selection is
// copied into the list of the current row, from which status_of and clear_body then work. Picks
// need a reference row, so nothing happens while the collector's own row is current.
template <typename Twin>
int CollectorDialog<Twin>::pick_callback(QJUI_selection_s* selection, tag_t object, logical selected, void* data) {
    auto* r = static_cast<Record*>(data);
    if (r == nullptr || SEL_ask_gesture(selection) == kGesturePreselection || r->current < 0 || r->row < 0) return 0;
    // run gives the button back on exit if it was unlocked before.
    if (undo_is_unlocked()) lock_undo_button();
    Collector& c = r->collectors[r->current];
    // The old cone goes out while the former start and direction are still stored; the new one is
    // lit after both are settled.
    if constexpr (edges)
        if (r->row == 0 && !c.lists[kStartList].empty()) cone(r, c.lists[kStartList].back(), c.direction, false);
    std::vector<tag_t> held = shown(r);
    // An edge that turns up twice was already held. The repeated pick then changes neither mode
    // nor direction.
    const bool reselection =
        selected && edges && std::count(held.begin(), held.end(), object) > 1;
    if (reselection) SEL_find_and_remove_from_list(selection, object);
    if (selected && !reselection) {
        // A pick replaces what the row held for a two-pick edge method, for method 4, and for the
        // start row of a two-pick face method. The objects row of such a face method may keep
        // growing.
        const bool keep_only = (edges && is_two_pick(c.method)) || c.method == 4 || (!edges && is_two_pick(c.method) && r->row == 0);
        // shown returns a separate vector, so taking objects out of the selection does not disturb
        // the loop.
        if (keep_only)
            for (tag_t t : shown(r))
                if (t != object) {
                    light(r, t, false);
                    SEL_find_and_remove_from_list(selection, t);
                }
        if (edges && r->row == 0) c.direction = Twin::direction_of_pick(selection, object);
        if (c.mode == kExisting) c.mode = kChanged;
    }
    if (!selected && c.mode == kExisting) c.mode = kChanged;
    if constexpr (edges)
        if (r->row == 0 && !shown(r).empty()) cone(r, shown(r).back(), c.direction, true);
    // Stored before status_of and clear_body, which read the lists and not the selection.
    c.lists[r->row] = shown(r);
    status_of(r, r->current);
    mtStatusArea(Twin::dialog_status(c.method, r->row, selected != 0, reselection));
    if (!selected) clear_body(r);
    else if (r->options->one_body && r->body == NULL_TAG) r->body = owning_body(object, r->feature);
    return 0;
}

// ---- apply -------------------------------------------------------------------------------

template <typename Twin>
typename CollectorDialog<Twin>::Object* CollectorDialog<Twin>::made_or_edited(Record* r, Collector& c,
                                                                         Object* existing, bool* changed) {
    SC_input_data_s input{};
    SC_init_input_data(&input);
    std::vector<tag_t> objects;
    Twin::rule_of_lists(c.method, c.lists[kStartList], c.lists[kObjectsList], c.direction,
                        r->options->angle_tolerance, &input, &objects);
    // The inverse of the subtraction in load, so a kind read there maps back to the same value.
    const int kind = c.method + Twin::kind_offset;
    if (existing != nullptr) {
        // The changed flag is written only for an existing object, and needs both a nonzero answer
        // and no error.
        int error = 0;
        *changed = Twin::methods().edit_rule(existing, kind, &input, &error) != 0 && error == 0;
        return existing;
    }
    SC_create_data_s data{kind, &input};
    return static_cast<Object*>(OM_ask_class_descriptor(Twin::cls())->create(Twin::cls(), &data));
}

// Carries the records over to the caller's objects: the first given records match the array by
// index, later ones are new. Returns 1 on failure, otherwise a negative number that holds the
// change mask.
template <typename Twin>
int CollectorDialog<Twin>::apply(Record* r, int given, int* count, Object*** array) {
    if (static_cast<int>(r->collectors.size()) < given) {
        ERROR_internal(Twin::source, __LINE__, "Existing collector number is bigger than the number of collector data");
        return 1;
    }
    std::vector<Object*> kept;
    for (int k = 0; k < given; ++k) {
        Collector& c = r->collectors[k];
        Object* existing = (*array)[k];
        if (c.mode == kExisting) {
            kept.push_back(existing);
        } else if (c.mode == kChanged) {
            bool changed = false;
            made_or_edited(r, c, existing, &changed);
            // An object whose rule was changed is updated here when there is no feature or an
            // update is running; otherwise it just receives the new rule.
            if (changed && (r->feature == nullptr || UPDATE_is_update_in_progress())) Twin::methods().update(existing);
            kept.push_back(existing);
        } else if (c.mode == kDeleted) {
            auto* object = static_cast<Norvik::OM::Object*>(existing);
            // An object owned by another one is not deleted, yet it drops out of the array all the
            // same.
            if (OM_ask_subobject_owner(object) == nullptr) OM_delete_object(object);
        } else {
            ERROR_internal(Twin::source, __LINE__, "Invalid mode %d for editing", c.mode);
            kept.push_back(existing);
        }
    }
    for (int k = given; k < static_cast<int>(r->collectors.size()); ++k) {
        Collector& c = r->collectors[k];
        if (c.mode == kNew) {
            bool changed = false;
            if (Object* made = made_or_edited(r, c, nullptr, &changed)) kept.push_back(made);
        } else if (c.mode != kNewDeleted) {
            ERROR_internal(Twin::source, __LINE__, "Invalid mode %d for creation", c.mode);
        }
    }
    if (kept.empty()) {
        SM_free(*array);
        *array = nullptr;
    } else {
        // The caller's block is resized, so it has to come from the SM allocator. The array
        // pointer and count are written after the resize has worked.
        auto* out = static_cast<Object**>(SM_realloc(*array, sizeof(Object*) * kept.size()));
        if (out == nullptr) return 1;
        std::copy(kept.begin(), kept.end(), out);
        *array = out;
    }
    *count = static_cast<int>(kept.size());
    int mask = 0;
    for (const Collector& c : r->collectors) {
        if (c.mode == kNew) mask |= 1;
        if (c.mode == kChanged) mask |= 2;
        if (c.mode == kDeleted) mask |= 2 | 4;
    }
    // One new and one deleted collector give 1 | 2 | 4 = 7, returned as -8, from which run gets 7
    // back. No change gives mask 0 and returns -1, so success is negative in either case and
    // cannot be mistaken for the failure value 1.
    return -mask - 1;  // the mask, told apart from a failure
}

// ---- the dialog --------------------------------------------------------------------------

template <typename Twin>
void CollectorDialog<Twin>::load(Record* r, int count, Object** array) {
    // A record is added for each array entry, even one whose method is invalid, because apply
    // pairs records and objects by index. Such an entry gets method 0 and, if left alone, stays
    // kExisting, so its object passes through unedited.
    for (int k = 0; k < count; ++k) {
        Collector c;
        c.mode = kExisting;
        c.method = static_cast<Method>(0);
        Object* existing = array[k];
        int kind = SC_KIND_NONE;
        HostRule rule;
        SC_input_data_s& input = rule.in;
        Twin::methods().ask_rule(existing, &kind, &input);
        const int method = kind == SC_KIND_NONE ? -1 : kind - Twin::kind_offset;
        if (!is_rule_method(method)) {
            ERROR_internal(Twin::source, __LINE__, "Collection method is invalid for edit");
        } else {
            c.method = static_cast<Method>(method);
            Twin::lists_of_rule(method, input, &c.lists[kStartList], &c.lists[kObjectsList], &c.direction);
        }
        int n = 0;
        HostBlock refs;
        if (Twin::ask_members(existing, &n, &refs.p) == 0)
            for (int i = 0; i < n; ++i) c.lists[kCollectedList].push_back(Twin::member_of_reference(refs.p[i]));
        if (r->options->one_body) {
            if (c.method == 4) r->body_collector = true;
            // The first start or object with an owning body sets the body, unless run already took
            // it from the feature.
            for (int list : {kStartList, kObjectsList})
                for (tag_t t : c.lists[list])
                    if (r->body == NULL_TAG) r->body = owning_body(t, r->feature);
        }
        r->collectors.push_back(c);
        status_of(r, k);
    }
}

template <typename Twin>
int CollectorDialog<Twin>::run(FEATURE_RECORD_p_t feature, Option* options, int* count, Object*** array, int* mask,
                           int* error) {
    // Set before the checks, so an early return still leaves defined values.
    if (mask != nullptr) *mask = 0;
    if (error != nullptr) *error = 0;
    // No options, count or array, or a dialog already open: nothing opens.
    if (options == nullptr || count == nullptr || array == nullptr || the() != nullptr) {
        ERROR_internal(Twin::source, __LINE__, "%s", "Collector dialog without options or collectors");
        return MT_CANCEL_RESPONSE;
    }
    floor_tolerances(&options->distance_tolerance, &options->angle_tolerance);
    TL_schema_initialize();
    TL_initialize();
    SC_TREE_init_schema();
    // Remembered here because pick_callback locks the button during the dialog.
    Twin::undo_was_unlocked() = undo_is_unlocked() != 0;
    Record record;
    the() = &record;
    // Declared after record, so it runs before record is destroyed: put_out needs its counts. It
    // also covers the early return below.
    const ScopeExit end([&] {
        put_out(&record);
        the() = nullptr;
        if (record.tree != nullptr) {
            SC_TREE_free_root_data(record.tree);
            SM_free(record.tree);
        }
        SM_free(record.selection);
        if (Twin::undo_was_unlocked() && !undo_is_unlocked()) unlock_undo_button();
    });
    record.feature = feature;
    record.options = options;
    // Comes before load, which sets a body only if none is known yet.
    if (options->one_body && feature != nullptr) record.body = top_body_of_feature(feature, feature);
    load(&record, *count, *array);
    record.selection = static_cast<QJUI_selection_s*>(SM_calloc_persistent(1, sizeof(QJUI_selection_s)));
    record.tree = static_cast<SC_TREE_root_data_s*>(SM_calloc_persistent(1, sizeof(SC_TREE_root_data_s)));
    if (record.selection == nullptr || record.tree == nullptr) return MT_CANCEL_RESPONSE;
    SC_TREE_init_root_data(record.tree);
    record.tree->user_data = &record;
    SEL_set_defaults(record.selection, kSelectionTypeFlags, Twin::selection_options, &pick_filter, &pick_callback,
                     &record);
    SEL_set_default_scope(1);
    disable_types(&record);

    MT_item_s items[kItemCount];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    items[kNavItem].kind = MT_NAV_BUTTONS_ITEM;
    items[kNavItem].value = record.nav;
    const char* bitmaps[5] = {Twin::bitmap, Twin::bitmap, Twin::bitmap, Twin::bitmap, Twin::bitmap};
    items[kMethodItem].kind = MT_BITMAP_CHOICE_ITEM;
    items[kMethodItem].label = "Collection Method";
    // The choice index is the method number, so this count goes with the 0 to 4 check in
    // method_cb.
    items[kMethodItem].choice_count = 5;
    items[kMethodItem].choices = Twin::labels;
    items[kMethodItem].choice_bitmaps = bitmaps;
    items[kMethodItem].value = &record.method_value;
    items[kTreeItem].kind = MT_TREE_LIST_ITEM;
    items[kDeleteItem].kind = MT_BUTTON_ITEM;
    items[kDeleteItem].label = "Delete Collector";
    items[kRemoveRuleItem].kind = MT_BUTTON_ITEM;
    items[kRemoveRuleItem].label = "Remove Collection Rule";
    items[kSelectionItem].kind = MT_SELECTION_ITEM;
    items[kSelectionItem].value = record.selection;
    items[kConstructItem].kind = MT_OPEN_CB_ITEM;
    items[kConstructItem].callback = &construct_cb;
    items[kConstructItem].client_data = &record;
    items[kDestroyItem].kind = MT_CLOSE_CB_ITEM;
    items[kDestroyItem].callback = &destroy_cb;
    items[kDestroyItem].client_data = &record;
    items[kOkItem].kind = MT_OK_CB_ITEM;
    items[kOkItem].callback = &ok_cb;
    items[kOkItem].client_data = &record;
    mtVaAddExtendedAttributes(-2, 1, &items[kMethodItem], 5, MT_REASON_ACTIVATE, &method_cb, &record, 0, 0,  //
                              1, &items[kTreeItem], 17, 200, 19, 300, 0,                                  //
                              1, &items[kDeleteItem], 3, 0, 5, MT_REASON_ACTIVATE, &delete_cb, &record, 0, 0,
                              1, &items[kRemoveRuleItem], 3, 0, 5, MT_REASON_ACTIVATE, &remove_rule_cb, &record, 0,
                              0, 0);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    const HelpContext help(Twin::help);
    const int result =
        mtDialogExtended("Choose a Collection Method to create a collector", Twin::title, kItemCount, items, &attributes);
    // After another response the caller's array and count stay as they were, since edits live in
    // the record until apply.
    if (result == MT_OK_RESPONSE) {
        const int applied = apply(&record, *count, count, array);
        if (applied < 0 && mask != nullptr) *mask = -applied - 1;
    }
    return result;
}

}  // namespace brevel::collector_ui
