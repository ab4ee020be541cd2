// The host's feature copy, recorded.
#include "hxfeature/frec_copy.h"

#include "standin/host_call.h"

int FREC_copy_features(int exp_mode, int parent_mode, const double matrix[16], FEATURE_RECORD_p_t* features,
                       int count, Norvik::OM_tag_map* map, Norvik::OM::Set* unmapped,
                       FREC_copy_rpo_menu_cb_t rpo_menu, FREC_copy_exp_cb_t exp_cb, void* exp_data, tag_t** new_tags) {
    if (new_tags) *new_tags = nullptr;
    return hx::recorded<int>(HX_CALL_SITE(__func__), exp_mode, parent_mode, matrix, features, count, map, unmapped, rpo_menu, exp_cb,
                             exp_data, new_tags);
}
