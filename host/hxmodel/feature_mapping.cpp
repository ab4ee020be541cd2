#include "hxmodel/feature_mapping.h"

#include "standin/host_call.h"

int FEATURE_MAPPING_get_mapset_for_edit_udf(FEATURE_RECORD_p_t udf, Norvik::OM_tag_map* map, Norvik::OM::Set* to_map) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), udf, map, to_map);
}

int FEATURE_MAPPING_get_mapset_for_insert_udf(FEATURE_RECORD_p_t definition, Norvik::OM_tag_map* map,
                                              Norvik::OM::Set* to_map) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), definition, map, to_map);
}

int FEATURE_MAPPING_get_mapset_for_copy(FEATURE_RECORD_p_t* features, int count, Norvik::OM_tag_map* map,
                                        Norvik::OM::Set* to_map) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), features, count, map, to_map);
}

Norvik::OM::Set* FEATURE_MAPPING_get_labeling_mapping_entities(Norvik::OM::Set* dependents, Norvik::OM::Set* originals,
                                                               Norvik::OM_tag_map* parent_map) {
    return hx::recorded<Norvik::OM::Set*>(HX_CALL_SITE(__func__), dependents, originals, parent_map);
}

int FEATURE_MAPPING_reparent_frecs(int mode, FEATURE_RECORD_p_t feature, Norvik::OM_tag_map* feature_map,
                                   Norvik::OM_tag_map* map, Norvik::OM::Set* features) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, feature, feature_map, map, features);
}
