// Section mapping of an edit: recorded.
#include "hxsteps/sc_section_mapping.h"

#include "standin/host_call.h"

// Passes each call with its arguments to hx::recorded and returns the int that gives; nothing here
// reads through the pointers or keeps state between the three calls, so preparing, mapping and
// cleaning up do not depend on each other here.
int UI_SC_section_prepare_mapping_data(int n_sections, SC_section* section) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), n_sections, section);
}
int UI_SC_section_mapping(int n_sections, SC_section* section, void* old_entities, void* new_entities,
                          Norvik::FEATURE_RECORD* feature, logical map_curves, logical map_parents) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), n_sections, section, old_entities, new_entities, feature, map_curves,
                             map_parents);
}
int UI_SC_section_clean_mapping_data(int n_sections, SC_section* section) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), n_sections, section);
}
