// The mapping step of placement: what the references leave unmapped goes
// through the reference-mapping dialog, its pairs into the reference map;
// for a rule-language placement the pairs' rule texts are kept as well.
#include "frame/scope_guards.h"
#include "frame/ui_util_mapping.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxknowledge/knowledge.h"
#include "hxmodel/feature_mapping.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/modl_redef.h"
#include "hxpartdoc/part.h"
#include "udf/udfs_placement.h"
#include "udf/udfs_placement_dialog.h"

namespace {

// Filter of the mapping dialog: no object newer than the definition and
// none among the features' own inputs.
struct MappingFilterData {
    Norvik::FEATURE_RECORD* definition;
    Norvik::OM::Set* features;
};

// 0 refuses a candidate and 1 lets it through. A missing candidate, or one the host has already
// marked as found, passes without the two tests.
int mapping_filter_cb(tag_t* candidate, void*, QJUI_selection_s*, UI_UTIL_mapping_filter_data_t* filter,
                      void* data) {
    if ((filter != nullptr && filter->found) || candidate == nullptr || *candidate == NULL_TAG) return 1;
    auto* d = static_cast<MappingFilterData*>(data);
    // The time stamp is tested before the search through the features' inputs, so that search is
    // only made for objects old enough.
    if (!MODL_check_eid_time_stamp(d->definition, *candidate, 0)) return 0;
    return CMCP_ref_is_part_of_all_input_set(d->features, *candidate) ? 0 : 1;
}

void delete_sets(Norvik::OM::Set** sets, int count) {
    // Takes the null array of a call that never filled it: the loop is skipped then.
    for (int i = 0; sets != nullptr && i < count; ++i)
        if (sets[i] != nullptr) OM_delete_object(sets[i]);
    SM_free(sets);
}

// The rule texts of the mapped pairs, for the placement rule text.
void rule_texts_of(int count, const UI_UTIL_mapping_results_s* results, const UDFS_inst_mapping_input& p) {
    for (int i = 0; i < count; ++i) {
        char* source = ZV_get_hostpointer_rule_text_utf8(results[i].left_object, true);
        char* target = ZV_get_hostpointer_rule_text_utf8(results[i].right_object, false);
        // A pair needs both texts. One that lacks either is left out and the error is set, while
        // the loop goes on with the remaining pairs; the error is not cleared by a later good
        // pair.
        if (source != nullptr && target != nullptr)
            p.rule_pairs->push_back({source, target});
        else if (p.rule_pairs_error != nullptr)
            *p.rule_pairs_error = OM_ERR_INVALID_OBJECT;
        SM_free(source);
        SM_free(target);
    }
}

}  // namespace

// Reports nothing back: after a cancelled mapping dialog p.map is unchanged, and the caller goes
// on with the objects still unmapped.
void UDFS_inst_map_remaining(const UDFS_inst_mapping_input& p) {
    Norvik::OM::Set* to_map = OM_create_set();
    brevel::ScopeExit delete_to_map([to_map] { OM_delete_object(to_map); });
    FEATURE_MAPPING_get_mapset_for_insert_udf(p.definition, p.map, to_map);
    // With nothing left to map no dialog is shown and the map stays as the references made it.
    if (OM_sizeof_set(to_map) == 0) return;
    Norvik::OM::Set* feature_set = nullptr;
    int set_count = 0;
    Norvik::OM::Set** before = nullptr;
    Norvik::OM::Set** after = nullptr;
    // Set up ahead of the calls that fill these pointers and captured by reference, so it deletes
    // whatever they had produced when one of them throws.
    brevel::ScopeExit delete_all([&] {
        brevel::end_all([&] { if (feature_set) OM_delete_object(feature_set); }, [&] { delete_sets(before, set_count); },
                        [&] { delete_sets(after, set_count); });
    });
    FSET_get_frecs_of_fsets(p.feature_count, p.features, &feature_set);
    CMCP_ask_output_of_ui_parents_of_frecs(p.kept, p.entries, p.map, &set_count, &before, &after);
    UI_UTIL_mapping_data_t data{};
    UI_UTIL_mapping_init_data(&data);
    // Left is the definition's side and right the work part's. The results keep these sides:
    // left_object is the source and right_object its target.
    data.left_part = p.definition_part;
    data.right_part = CONTEXT_ask_work_part();
    data.n_left_sets = set_count;
    data.left_sets = before;
    data.right_sets = after;
    data.required_set = to_map;
    data.part_name = p.view_title;
    data.part_title = p.view_subtitle;
    // The dialog gets only the address of this local, which points to feature_set; both must live
    // until the dialog has returned.
    MappingFilterData filter{p.definition, feature_set};
    data.ext_functions[0] = reinterpret_cast<void*>(&mapping_filter_cb);
    data.ext_appl_data[0] = &filter;
    Norvik::OM_tag_map* implied = OM_create_tag_map();
    brevel::ScopeExit delete_implied([implied] { OM_delete_object(implied); });
    // Pairs that follow from the references already mapped are collected apart from p.map. They
    // fill the dialog's first results and reach p.map only if the step is not cancelled.
    MODL_REDEF_imply_mapping(p.map, implied, to_map, false, nullptr, nullptr);
    int pair_count = 0;
    tag_t* sources = nullptr;
    tag_t* targets = nullptr;
    OM_flatten_tag_map(implied, &pair_count, &sources, &targets);
    brevel::ScopeExit free_pairs([sources, targets] {
        SM_free(sources);
        SM_free(targets);
    });
    UI_UTIL_mapping_results_s* results = nullptr;
    // Without implied pairs `results` stays null and the dialog starts with a count of 0.
    if (pair_count > 0) {
        results = static_cast<UI_UTIL_mapping_results_s*>(
            SM_calloc(static_cast<std::size_t>(pair_count), sizeof(UI_UTIL_mapping_results_s)));
        if (results == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "placement");
    }
    // Captured by reference, unlike the source and target arrays: the dialog gets the address of
    // `results` and may put another array there, and the one held at the end is freed.
    brevel::ScopeExit free_results([&results] { SM_free(results); });
    for (int i = 0; i < pair_count; ++i) {
        UI_UTIL_mapping_init_mapping_result(&results[i]);
        results[i].left_object = sources[i];
        results[i].right_object = targets[i];
    }
    // The defaults stand for a step that went well. If to_map is empty by now and 4 pairs were
    // implied, no dialog appears, 2 and OK pass the test below, and the 4 pairs go into the map.
    int status = 2, response = MT_OK_RESPONSE;
    if (OM_sizeof_set(to_map) != 0) status = UI_UTIL_mapping_dialog(&data, &pair_count, &results, &response);
    if (status == 0 || response != MT_OK_RESPONSE) return;
    if (p.rule_pairs != nullptr) rule_texts_of(pair_count, results, p);
    CMCP_process_map(pair_count, results, nullptr, p.map, UDFS_ask_process_map_flag());
    int before_count = 0, after_count = 0;
    CMCP_wireframe_data_s* wire_before = nullptr;
    CMCP_wireframe_data_s* wire_after = nullptr;
    brevel::ScopeExit free_wireframes([&] {
        brevel::end_all([&] { CMCP_free_wireframe_data(before_count, wire_before); },
                        [&] { CMCP_free_wireframe_data(after_count, wire_after); });
    });
    // The same entries are read twice, without a map for the state before and with p.map for the
    // state after. The second reading has to follow CMCP_process_map, or it would miss the pairs
    // just added.
    CMCP_get_wireframe_data(p.kept, p.entries, nullptr, &before_count, &wire_before);
    CMCP_get_wireframe_data(p.kept, p.entries, p.map, &after_count, &wire_after);
    CMCP_process_automap(before_count, wire_before, after_count, wire_after, p.map);
}

