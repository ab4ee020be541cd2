// Trim and Extend's smart collectors: the picks of every set turned into
// its collector, tool rules that meta features moved made again, and the
// references an edit dropped removed.
#include <algorithm>
#include <cstring>
#include <vector>

#include "earlier_release/solids/trex_ui_select.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_refs.h"
#include "hxmodel/trex.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"

namespace {

constexpr int kEdgeClass = 5;

// A list of the objects in one block each (SEL_free_list); null when no
// memory is left.
// A list of the picks; a pick standing for its snapshot entry carries the
// entry's rule (borrowed: the entry keeps it).
SEL_list_p list_of(const std::vector<SEL_selected_object_s>& objects) {
    auto* list = static_cast<SEL_list_s*>(SM_alloc(sizeof(SEL_list_s)));
    if (list == nullptr) return nullptr;
    list->count = static_cast<int>(objects.size());
    list->objects = static_cast<SEL_selected_object_s*>(SM_calloc(objects.size() + 1, sizeof(SEL_selected_object_s)));
    if (list->objects == nullptr) {
        SM_free(list);
        return nullptr;
    }
    for (std::size_t i = 0; i < objects.size(); ++i) list->objects[i] = objects[i];
    return list;
}

// The body references that meta features put under others: the edited
// feature's first one when it is a meta feature itself, then the first body
// reference of each meta feature that took the one before as its tool.
std::vector<tag_t> meta_body_refs(const TREX_ui_data_s* ui) {
    Norvik::FEATURE_RECORD* feature = ui->appl.feature;
    std::vector<tag_t> brefs;
    if (feature == nullptr || FREC_is_suppressed(feature)) return brefs;
    tag_t bref = BREF_ask_bref_of_frec(feature);
    if (bref != NULL_TAG && TREX_is_a_meta_frec(feature)) brefs.push_back(bref);
    while (bref != NULL_TAG) {
        FEATURE_RECORD_p_t meta = BREF_ask_meta_frec_of_bref(bref);
        bref = meta != nullptr ? BREF_ask_bref_of_frec(meta) : NULL_TAG;
        if (bref == NULL_TAG || std::find(brefs.begin(), brefs.end(), bref) != brefs.end()) break;
        brefs.push_back(bref);
    }
    return brefs;
}

}  // namespace

int TREX__build_collectors(TREX_ui_data_s* ui) {
    if (const int code = TREX__evaluate_tolerance(ui); code != 0) return code;
    TREX_appl_data_s& a = ui->appl;
    for (int i = 0; i < a.n_target_sets && a.to_option == TREX_TO_DISTANCE; ++i)
        std::memcpy(a.target_sets[i]->value, ui->limit_text, TREX_TEXT_SIZE);
    for (int i = 0; i < a.n_tool_sets && a.to_option != TREX_TO_DISTANCE; ++i)
        std::memcpy(a.to_option == TREX_TO_PERCENTAGE ? a.tool_sets[i]->value : a.tool_sets[i]->until_value,
                    ui->limit_text, TREX_TEXT_SIZE);
    for (bool tool : {false, true}) {
        if (tool && a.to_option == TREX_TO_DISTANCE) break;
        const TREX_sets_s sets = tool ? TREX__tool_sets(ui) : TREX__target_sets(ui);
        for (int i = 0; i < sets.count; ++i) {
            TREX_data_set_s* set = sets.sets[i];
            if (set->selection_list.count == 0) continue;
            // Snapshot curves become their edges again.
            std::vector<SEL_selected_object_s> objects;
            for (int k = 0; k < set->selection_list.count; ++k) {
                const tag_t object = set->selection_list.objects[k].object;
                SEL_selected_object_s pick{};
                if (const TREX_snapshot_entry_s* e = TREX__snapshot_of_curve(ui, object)) {
                    pick.object = e->edge, pick.rule = e->rule;
                    if (e->edge != NULL_TAG) objects.push_back(pick);
                    continue;
                }
                if (es0017(object) == kEdgeClass && ES_solid_ask_keldon_tag(object) == NULL_TAG &&
                    ASSO_lookup_into_eid_ref_map(object) != NULL_TAG)
                    continue;
                pick.object = object;
                objects.push_back(pick);
            }
            // The picks as rules, a single rule for each plain pick.
            SEL_list_p copy = list_of(objects);
            if (copy == nullptr) return ERROR_INTERNAL_CODE;
            int n_rules = 0;
            SC_rule_s* rules = nullptr;
            const int asked = UI_SC_ask_rules_from_selection_list_1(copy, true, &n_rules, &rules);
            SEL_free_list(copy);
            brevel::ScopeExit free_rules([&rules] { SM_free(rules); });
            if (asked != 0) return asked;
            if (n_rules == 0) continue;
            if (set->collector != NULL_TAG) {
                if (tool && ui->editing) TREX__rebind_meta_tool_rules(ui, n_rules, rules);
                logical changed = false;
                if (const int code = SC_collector_set_rules(set->collector, n_rules, rules, &changed);
                    code != 0)
                    return code;
            } else {
                SC_collector* made = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), n_rules, rules);
                if (made == nullptr) return SC_ERR_BAD_RULE;
                set->collector = OM_ask_object_tag(made);
            }
        }
    }
    return 0;
}

void TREX__rebind_meta_tool_rules(TREX_ui_data_s* ui, int n_rules, SC_rule_s* rules) {
    const std::vector<tag_t> brefs = meta_body_refs(ui);
    for (int i = 0; !brefs.empty() && i < n_rules; ++i) {
        SC_rule_s& rule = rules[i];
        if (rule.type != SC_RULE_BODY_FACES && rule.type != SC_RULE_BODY_EDGES) continue;
        const tag_t bref = BREF_ask_bref_of_eidbody(rule.seed);
        if (bref == NULL_TAG || std::find(brefs.begin(), brefs.end(), bref) == brefs.end()) continue;
        const tag_t body = BREF_ask_qjeid_of_bref(BREF_ask_top_bref_of_bref(bref, ui->appl.feature));
        if (body == NULL_TAG) continue;
        // A body rule of the same kind on the body the feature sees; the old one goes.
        rule = SC_rule_s{rule.type, body, NULL_TAG, 0, 0.0, 0, nullptr};
    }
}

int TREX__delete_dropped_refs(TREX_ui_data_s* ui) {
    for (TREX_sets_s kind : {TREX__target_sets(ui), TREX__tool_sets(ui)})
        for (int i = 0; i < kind.count; ++i) {
            TREX_data_set_s* set = kind.sets[i];
            if (set->collector == NULL_TAG) continue;
            int n = 0;
            tag_t* current = nullptr;
            brevel::ScopeExit free_current([&current] { SM_free(current); });
            if (const int code = TREX_get_erefs(set->collector, &n, &current); code != 0) return code;
            TREX_label_table_s* table = TREX_edit_label_table(ui->appl.feature, set->collector);
            if (table == nullptr) continue;
            if (const int code = TREX_delete_refs(ui->appl.feature, table, set->n_start_erefs, set->start_erefs, n, current);
                code != 0)
                return code;
        }
    return 0;
}
