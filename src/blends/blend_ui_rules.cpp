// Edge Blend: the rules of the edges' collector. Edges taken as tangent
// chains of single seeds (a preselection expanded by the tangent rule) are
// kept as one joined rule of their own edge collector; an edit shows a
// joined rule's members again as the rules they were.
#include <vector>

#include "blends/blend_ui_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"

namespace {

// The tolerance of a joined rule when no joined rule gives one.
constexpr double kJoinedTolerance = 0.5;

// A tangent rule without an end edge holds its seed alone.
bool is_single_seed_tangent(const SC_rule_s& rule) { return rule.type == SC_RULE_TANGENT && rule.end == NULL_TAG; }

// The edge collector a joined rule names: logged for the next update
// unless an edit runs outside one.
SC_collector* new_edge_collector(BLEND_dialog_data_s* d) {
    const tag_t part = CONTEXT_ask_work_part();
    if (UI_BLEND__creating(d) || UPDATE_is_update_in_progress()) return SC_EDGEFactory::sc_edge(part);
    return SC_EDGEFactory::sc_edge_wo_update(part);
}

}  // namespace

UI_BLEND_joined_rules_s UI_BLEND__join_tangent_rules(BLEND_dialog_data_s* d, int n_rules, const SC_rule_s* rules) {
    UI_BLEND_joined_rules_s result;
    std::vector<SC_rule_s> joined;
    double tolerance = kJoinedTolerance;
    for (int i = 0; rules != nullptr && i < n_rules; ++i) {
        if (!is_single_seed_tangent(rules[i])) {
            result.rules.push_back(rules[i]);
            continue;
        }
        joined.push_back(rules[i]);
        tolerance = rules[i].angle_tolerance;
    }
    if (joined.empty()) return result;
    for (SC_rule_s& rule : joined) rule.angle_tolerance = tolerance;
    // Without a collector for them the rules stay as they came: nothing is lost.
    const auto as_given = [&] {
        result.rules.assign(rules, rules + n_rules);
        return result;
    };
    SC_collector* members = new_edge_collector(d);
    if (members == nullptr) return as_given();
    brevel::ScopeExit drop([members] { OM_delete_object(members); });
    logical changed = false;
    if (SC_collector_set_rules(OM_ask_object_tag(members), static_cast<int>(joined.size()), joined.data(), &changed) != 0)
        return as_given();
    drop.release();
    result.joined = OM_ask_object_tag(members);
    result.rules.push_back(SC_rule_s{SC_RULE_JOINED, result.joined, NULL_TAG, 0, tolerance, 0, nullptr});
    return result;
}

void UI_BLEND__flatten_joined_rules(int n_rules, const SC_rule_s* rules, std::vector<SC_rule_s>& flat,
                                    std::vector<SC_rule_s*>& member_blocks) {
    for (int i = 0; rules != nullptr && i < n_rules; ++i) {
        int n_members = 0;
        SC_rule_s* members = nullptr;
        // A joined rule whose collector cannot be read stays whole.
        if (rules[i].type != SC_RULE_JOINED || SC_collector_ask_rules(rules[i].seed, &n_members, &members) != 0) {
            flat.push_back(rules[i]);
            continue;
        }
        if (members != nullptr) member_blocks.push_back(members);
        flat.insert(flat.end(), members, members + (members != nullptr ? n_members : 0));
    }
}
