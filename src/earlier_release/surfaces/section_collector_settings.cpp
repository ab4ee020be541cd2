// The section-string dialogs' way back into a side's constraint faces: the
// collector's rules become the dialog's selection again.
#include "earlier_release/surfaces/section_collector_settings.h"

#include <algorithm>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"

namespace section_collector {

namespace {

// A copy of the rule in one block of the collectors' allocator, its boundary
// faces after the record (the selection frees the block as a whole).
SC_rule_s* rule_block(const SC_rule_s& rule) {
    const int n_boundary = rule.boundary != nullptr && rule.n_boundary > 0 ? rule.n_boundary : 0;
    auto* block = static_cast<SC_rule_s*>(UI_SC_calloc(1, sizeof(SC_rule_s) + n_boundary * sizeof(tag_t)));
    if (block == nullptr) return nullptr;
    *block = rule;
    block->n_boundary = n_boundary;
    block->boundary = nullptr;
    if (n_boundary > 0) {
        tag_t* tail = reinterpret_cast<tag_t*>(block + 1);
        std::copy(rule.boundary, rule.boundary + n_boundary, tail);
        block->boundary = tail;
    }
    return block;
}

}  // namespace

int put_rules_into_selection(QJUI_selection_s* selection, tag_t collector) {
    if (selection == nullptr || collector == NULL_TAG) return 0;
    int n_rules = 0;
    SC_rule_s* rules = nullptr;
    const brevel::ScopeExit free_rules([&rules] { SM_free(rules); });
    if (const int status = SC_collector_ask_rules(collector, &n_rules, &rules); status != 0) return status;
    // One rule at a time, so each member knows the rule that collected it.
    for (int r = 0; r < n_rules; ++r) {
        SEL_list_p list = nullptr;
        if (const int status = SEL_initialize_selection_list(&list); status != 0 || list == nullptr)
            return status != 0 ? status : 1;
        const brevel::ScopeExit free_list([list] { SEL_free_list(list); });
        if (const int status = UI_SC_ask_selection_list_from_rules(1, &rules[r], list); status != 0) return status;
        for (int i = 0; i < list->count; ++i) {
            SEL_selected_object_s record{};
            SEL_initialize_selected_object(&record, list->objects[i].object, 0, 0);
            SC_rule_s* carried = nullptr;
            if (rules[r].type != SC_RULE_SINGLE) {
                carried = rule_block(rules[r]);
                if (carried == nullptr) return 1;
            }
            record.rule = carried;
            // Held already (another rule reached it): the selection keeps the
            // first rule and the copy is ours to free.
            if (SEL_add_to_list(selection, &record) != 0) SM_free(carried);
        }
    }
    return 0;
}

}  // namespace section_collector
