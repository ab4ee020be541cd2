// The classic reattach and the feature-replace services, recorded.
#include "hxmodel/modl_redef.h"

#include "standin/host_call.h"

int MODL_REDEF_reattach(FEATURE_RECORD_p_t frec, logical* changed) {
    if (changed) *changed = false;
    return hx::recorded<int>(__func__, frec, changed);
}
const hx::ParameterNames reattach_names{"MODL_REDEF_reattach", {"frec", "changed"}};

int MODL_REDEF_ask_ext_parents_of_frec(Norvik::OM::Set* originals, FEATURE_RECORD_p_t* dependents, int count,
                                       CMCP_parent_select_c** parents, int* parent_count, Norvik::OM::Set** implied,
                                       Norvik::OM_tag_map* parent_map) {
    if (parents) *parents = nullptr;
    if (parent_count) *parent_count = 0;
    if (implied) *implied = nullptr;
    return hx::recorded<int>(__func__, originals, dependents, count, parents, parent_count, implied, parent_map);
}

int MODL_REDEF_imply_mapping(Norvik::OM_tag_map* map, Norvik::OM_tag_map* implied, Norvik::OM::Set* to_map,
                             logical same_part, Norvik::OM_tag_map* left_single_outputs,
                             Norvik::OM_tag_map* right_single_outputs) {
    return hx::recorded<int>(__func__, map, implied, to_map, same_part, left_single_outputs, right_single_outputs);
}

tag_t MODL_REDEF_find_root_bref(Norvik::OM::Set* frecs) { return hx::recorded<tag_t>(__func__, frecs); }

logical MODL_REDEF_has_single_root_frec(Norvik::OM::Set* frecs) { return hx::recorded<logical>(__func__, frecs); }

int MODL_REDEF_replace_frecs(int original_count, FEATURE_RECORD_p_t* originals, int replacement_count,
                             FEATURE_RECORD_p_t* replacements, int dependent_count, FEATURE_RECORD_p_t* dependents,
                             tag_t* old_objects, tag_t* new_objects, int pair_count, int mode, logical retain,
                             FEATURE_RECORD_p_t** features, int* count) {
    if (features) *features = nullptr;
    if (count) *count = 0;
    return hx::recorded<int>(__func__, original_count, originals, replacement_count, replacements, dependent_count,
                             dependents, old_objects, new_objects, pair_count, mode, retain, features, count);
}
