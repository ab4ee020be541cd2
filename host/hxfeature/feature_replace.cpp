// The feature-replace service, recorded.
#include "hxfeature/feature_replace.h"

#include "standin/host_call.h"

int FEATURE_REPLACE_make_feat_current(FEATURE_RECORD_p_t frec, FEATURE_RECORD_p_t* previous) {
    if (previous) *previous = nullptr;
    return hx::recorded<int>(__func__, frec, previous);
}

void FEATURE_REPLACE_ask_copy_set(FEATURE_RECORD_p_t old_frec, Norvik::OM::Set* copy_set) {
    hx::recorded<void>(__func__, old_frec, copy_set);
}

void FEATURE_REPLACE_ask_children_frecs_n_refs(FEATURE_RECORD_p_t old_frec, Norvik::OM::Set* child_refs,
                                               Norvik::OM::Set* child_frecs) {
    hx::recorded<void>(__func__, old_frec, child_refs, child_frecs);
}

void FEATURE_REPLACE_copy_entities(Norvik::OM::Set* copy_set, Norvik::OM::Set* child_refs, FEATURE_RECORD_p_t old_frec,
                                   Norvik::OM::Set* copied, Norvik::OM_tag_map* first_map,
                                   Norvik::OM_tag_map* second_map) {
    hx::recorded<void>(__func__, copy_set, child_refs, old_frec, copied, first_map, second_map);
}

void FEATURE_REPLACE_delete_copied_entities(Norvik::OM::Set* copied) { hx::recorded<void>(__func__, copied); }

void FEATURE_REPLACE_auto_map_output(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec,
                                     Norvik::OM::Set* child_refs, Norvik::OM_tag_map* auto_map) {
    hx::recorded<void>(__func__, old_frec, new_frec, child_refs, auto_map);
}

void FEATURE_REPLACE_build_replace_map(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec,
                                       Norvik::OM_tag_map* first_map, Norvik::OM_tag_map* user_map,
                                       Norvik::OM_tag_map* replace_map) {
    hx::recorded<void>(__func__, old_frec, new_frec, first_map, user_map, replace_map);
}

void FEATURE_REPLACE_delete_replaced_frec(FEATURE_RECORD_p_t old_frec) { hx::recorded<void>(__func__, old_frec); }
