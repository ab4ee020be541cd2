// The mapping of a section's curves when an edit changes them: prepared
// before the edit dialog runs, mapped onto the edited feature after it
// applied, and cleaned up. Recorded (answer 0).
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"

int UI_SC_section_prepare_mapping_data(int n_sections, SC_section* section);
int UI_SC_section_mapping(int n_sections, SC_section* section, void* old_entities, void* new_entities,
                          Norvik::FEATURE_RECORD* feature, logical map_curves, logical map_parents);
int UI_SC_section_clean_mapping_data(int n_sections, SC_section* section);
