// The mapping of a definition's references to the work part, which other
// host libraries run: the pairs the reference map implies, the previous
// results over them, and the reference-mapping dialog for what is left.
#include <map>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/ui_special.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/modl_redef.h"
#include "udf/udfs_zv_items.h"

namespace {

// Builds the left-to-right object pairs that carry a definition's references over to the work part
// and hands them back as an allocated result array. The pairs come first from the reference map,
// then from the previous results, which take precedence, and last from the dialog, which may
// change them or refuse them. Every temporary map and array sits under a scope guard, so an early
// return or an exception releases it. The result fields of the caller's record are cleared before
// the dialog, so they are filled only when a mapping was accepted.
void assert_data(const UDFS_reference_data_s* data) {
    if (MACH__checking_level <= 0) return;
    if (data == nullptr) return ERROR_assertion_failed("udfs_mapping", __LINE__, "udfs_data != NULL");
    if (data->udf_part_tag == NULL_TAG)
        ERROR_assertion_failed("udfs_mapping", __LINE__, "udfs_data->udf_part_tag != NULL_TAG");
    if (data->work_part_tag == NULL_TAG)
        ERROR_assertion_failed("udfs_mapping", __LINE__, "udfs_data->work_part_tag != NULL_TAG");
}

// A null map is legal here: the two output maps stay null unless definition and work part are the
// same part.
void delete_map(Norvik::OM_tag_map* map) {
    if (map != nullptr) OM_delete_object(map);
}

}  // namespace

void UDFS_mapping(UDFS_reference_data_s* udfs_data) {
    assert_data(udfs_data);
    if (udfs_data == nullptr) return;
    UDFS_reference_data_s& d = *udfs_data;
    const bool same_part = d.udf_part_tag == d.work_part_tag;
    Norvik::OM_tag_map* left_outputs = nullptr;
    Norvik::OM_tag_map* right_outputs = nullptr;
    // The guard captures by reference because both maps are still null here and are created only
    // further down.
    brevel::ScopeExit delete_outputs([&] {
        brevel::end_all([&] { delete_map(left_outputs); }, [&] { delete_map(right_outputs); });
    });
    if (same_part) {
        left_outputs = OM_create_tag_map();
        right_outputs = OM_create_tag_map();
        CMCP_ask_output_of_single_output_collectors(d.entry_count, d.entries, d.map, left_outputs, right_outputs);
    }
    Norvik::OM_tag_map* implied = OM_create_tag_map();
    brevel::ScopeExit delete_implied([implied] { delete_map(implied); });
    MODL_REDEF_imply_mapping(d.map, implied, d.references, same_part, left_outputs, right_outputs);
    std::map<tag_t, bool> flipped;
    // A previous result overrides an implied pair. If the map implies A to B and the previous
    // result says A to C with flip 1, the pair becomes A to C and the flip is remembered under A.
    for (int i = 0; d.previous_results != nullptr && i < d.previous_count; ++i) {
        const UDFS_reference_result_s& previous = d.previous_results[i];
        // A previous result the map does not imply stands all the same.
        if (OM_lookup_in_tag_map(implied, previous.left_object) != NULL_TAG)
            OM_replace_in_tag_map(implied, previous.left_object, previous.right_object);
        else
            OM_insert_into_tag_map(implied, previous.left_object, previous.right_object);
        flipped[previous.left_object] = previous.flip != 0;
    }
    int count = 0;
    tag_t* lefts = nullptr;
    tag_t* rights = nullptr;
    OM_flatten_tag_map(implied, &count, &lefts, &rights);
    brevel::ScopeExit free_pairs([&] {
        SM_free(lefts);
        SM_free(rights);
    });
    UI_UTIL_mapping_results_s* results =
        count > 0 ? static_cast<UI_UTIL_mapping_results_s*>(SM_calloc(static_cast<std::size_t>(count),
                                                                      sizeof(UI_UTIL_mapping_results_s)))
                  : nullptr;
    // Captured by reference because the dialog receives the address of this pointer and may leave
    // another array in it; the guard then frees whichever one is current.
    brevel::ScopeExit free_results([&results] { SM_free(results); });
    // With no memory for the array the count drops to zero, so the fill loop never touches a null
    // pointer.
    if (count > 0 && results == nullptr) count = 0;
    for (int i = 0; i < count; ++i) {
        UI_UTIL_mapping_init_mapping_result(&results[i]);
        results[i].left_object = lefts[i];
        results[i].right_object = rights[i];
        auto f = flipped.find(lefts[i]);
        results[i].flip = f != flipped.end() && f->second;
    }
    UI_UTIL_mapping_data_t mapping{};
    UI_UTIL_mapping_init_data(&mapping);
    mapping.left_part = d.udf_part_tag;
    mapping.right_part = d.work_part_tag;
    mapping.n_left_sets = d.set_count;
    mapping.left_sets = d.left_sets;
    mapping.right_sets = d.right_sets;
    mapping.required_set = d.references;
    mapping.part_name = "UDF";
    mapping.part_title = "User Defined Feature Definition";
    mapping.split_display = !same_part;
    // Cleared before the dialog so that the early return below leaves an empty result rather than
    // the values the caller came in with.
    d.result_count = 0;
    d.results = nullptr;
    // These starting values count as success: with no references to map, the dialog is skipped and
    // the implied pairs go out as they are.
    UI_UTIL_mapping_status_t status = UI_UTIL_MAPPING_FULLY_MAPPED;
    int response = MT_OK_RESPONSE;
    {
        brevel::SpecialUiMode special;
        if (d.references != nullptr && OM_sizeof_set(d.references) > 0)
            status = UI_UTIL_mapping_dialog(&mapping, &count, &results, &response);
        special.end();
    }
    if (status == UI_UTIL_MAPPING_NOT_MAPPED || response != MT_OK_RESPONSE || count < 1 || results == nullptr) return;
    // A separate array in the caller's record type, since the dialog's array is freed on return.
    // It outlives this function, so releasing it falls to the holder of the record.
    auto* out = static_cast<UDFS_reference_result_s*>(SM_calloc(static_cast<std::size_t>(count),
                                                                sizeof(UDFS_reference_result_s)));
    if (out == nullptr) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for the mapping results");
    for (int i = 0; i < count; ++i) {
        out[i].left_object = results[i].left_object;
        out[i].right_object = results[i].right_object;
        for (int k = 0; k < 3; ++k) out[i].pick_point[k] = results[i].pick_point[k];
        out[i].flip = results[i].flip ? 1 : 0;
    }
    d.results = out;
    d.result_count = count;
    // Only a mapping within one part is processed into the caller's map, and only after
    // acceptance; a cancelled dialog returns before this step.
    if (same_part) {
        bool yes_always = false;
        CMCP_process_map(count, results, nullptr, d.map, &yes_always);
    }
}
