// Trim and Extend: releasing snapshot curves of an edited feature that were
// collected by a rule. The user chooses between "All of Intent" (every curve
// of the rule goes) and the plain curve (the rule's other curves stay, each
// a single pick from then on).
#include "earlier_release/solids/trex_ui_select.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/git_selection_cue.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_cand_list.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxsteps/sc_collector.h"

namespace {

TREX_ui_data_s* record_of(void* client) { return static_cast<TREX_ui_data_s*>(client); }

TREX_snapshot_entry_s* entry_of_curve(TREX_ui_data_s* ui, tag_t curve) {
    for (int i = 0; curve != NULL_TAG && i < ui->n_snapshots; ++i)
        if (ui->snapshots[i].curve == curve) return &ui->snapshots[i];
    return nullptr;
}

// The rule a pick of the working list was collected by: its own, else its entry's.
const SC_rule_s* rule_of_pick(TREX_ui_data_s* ui, const SEL_selected_object_s& pick) {
    if (pick.rule != nullptr) return pick.rule;
    const TREX_snapshot_entry_s* entry = entry_of_curve(ui, pick.object);
    return entry != nullptr ? entry->rule : nullptr;
}

// Lets one pick go, and with it the curves of the working list its rule
// ties to it: all of them after "All of Intent", none after the plain curve
// (those lose their rule and stay as single picks).
void release(TREX_ui_data_s* ui, QJUI_selection_s* selection, const SEL_selected_object_s& pick) {
    const bool all_of_intent = pick.all_of_intent != nullptr;
    const SC_rule_s* rule = all_of_intent ? pick.all_of_intent : rule_of_pick(ui, pick);
    std::vector<tag_t> tied;
    if (rule != nullptr) {
        SEL_list_p working = SEL_ask_list(selection);
        brevel::ScopeExit free_working([working] { SEL_free_list(working); });
        for (int i = 0; working != nullptr && i < working->count; ++i) {
            const SEL_selected_object_s& other = working->objects[i];
            if (other.object == pick.object || entry_of_curve(ui, other.object) == nullptr) continue;
            const SC_rule_s* other_rule = rule_of_pick(ui, other);
            if (other_rule != nullptr && SC_EDGE__is_data_same(rule, other_rule)) tied.push_back(other.object);
        }
    }
    SEL_find_and_remove_from_list(selection, pick.object);
    if (all_of_intent) {
        for (tag_t curve : tied) SEL_find_and_remove_from_list(selection, curve);
        TREX__light_working_list(ui, true);  // puts out what left the list
        return;
    }
    // The rule is gone from the curves that stay, and from the released one.
    tied.push_back(pick.object);
    for (tag_t curve : tied)
        if (TREX_snapshot_entry_s* entry = entry_of_curve(ui, curve)) {
            SM_free(entry->rule);
            entry->rule = nullptr;
        }
}

}  // namespace

SC_rule_s* TREX__copy_rule(const SC_rule_s* rule) {
    if (rule == nullptr) return nullptr;
    const std::size_t boundary = rule->boundary != nullptr && rule->n_boundary > 0 ? static_cast<std::size_t>(rule->n_boundary) : 0;
    auto* copy = static_cast<SC_rule_s*>(SM_alloc(sizeof(SC_rule_s) + boundary * sizeof(tag_t)));
    if (copy == nullptr) return nullptr;
    *copy = *rule;
    copy->boundary = nullptr;
    copy->n_boundary = static_cast<int>(boundary);
    if (boundary > 0) {
        copy->boundary = reinterpret_cast<tag_t*>(copy + 1);
        std::memcpy(copy->boundary, rule->boundary, boundary * sizeof(tag_t));
    }
    return copy;
}

int TREX__candidate_list_cb(QJUI_selection_s*, logical deselect, int* count, SEL_selected_object_s** candidates,
                            void* client) {
    TREX_ui_data_s* ui = record_of(client);
    if (!deselect || count == nullptr || candidates == nullptr || *candidates == nullptr || *count < 1) return 0;
    const SEL_selected_object_s under = (*candidates)[0];
    const TREX_snapshot_entry_s* entry = entry_of_curve(ui, under.object);
    if (entry == nullptr || under.rule != nullptr || entry->rule == nullptr) return 0;
    auto* two = static_cast<SEL_selected_object_s*>(SM_calloc(2, sizeof(SEL_selected_object_s)));
    if (two == nullptr) return 0;  // no memory: the plain curve alone
    two[0].object = under.object;
    two[0].all_of_intent = entry->rule;
    two[1] = under;
    two[1].all_of_intent = nullptr;
    SM_free(*candidates);
    *candidates = two;
    *count = 2;
    return 0;
}

int TREX__selection_cue_cb(QJUI_selection_s*, const SEL_selected_object_s* candidate, char* cue, void*) {
    if (candidate == nullptr || candidate->all_of_intent == nullptr || cue == nullptr) return 0;
    std::snprintf(cue, GIT_CUE_SIZE, "%s", "All of Intent");
    return 1;
}

void TREX__deselect_picks(TREX_ui_data_s* ui, QJUI_selection_s* selection, tag_t picked) {
    SEL_list_p released = nullptr;
    brevel::ScopeExit free_released([&released] { SEL_free_list(released); });
    if (SEL_ask_deselected_objects(selection, &released) != 0 || released == nullptr || released->count == 0) {
        if (picked == NULL_TAG) return;
        SEL_selected_object_s pick{};
        pick.object = picked;
        release(ui, selection, pick);
        return;
    }
    for (int i = 0; i < released->count; ++i) release(ui, selection, released->objects[i]);
}
