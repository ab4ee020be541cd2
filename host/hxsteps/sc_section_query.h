// The rules behind a section's curves: which curves a picked seed brought
// in, which rule produced a curve, taking a rule out, and the section's
// tolerances. Rules are numbered from 0 in the order they were added.
#pragma once

#include "hxcore/types.h"
#include "hxsteps/sc_collector.h"

// The curves and edges the rule seeded by `seed` gives (SM_free; null and 0
// when no rule has that seed). 0, or SC_ERR_NOT_A_COLLECTOR for no live section.
int SC_section_ask_seed_curves(SC_section* section, tag_t seed, int* n_curves, tag_t** curves);
// The first rule that gives the curve or edge; -1 when none does.
int SC_section_ask_rule_of_entity(SC_section* section, tag_t entity, int* rule);
// Takes rule `rule` out of the section (undoable). 0, SC_ERR_NOT_A_COLLECTOR,
// or SC_ERR_BAD_RULE for no such rule.
int SC_section_remove_rule(SC_section* section, int rule);
// The object a curve or edge of the section stands for (the object the
// user picked, of which the section keeps a copy in the host; the stand-in's
// sections keep the objects themselves); NULL_TAG for an object the section
// does not hold. 0, or SC_ERR_NOT_A_COLLECTOR for no live section.
int SC_section_ask_source_object(SC_section* section, tag_t object, tag_t* source);
// The live sections that reference the object: a rule of theirs is seeded
// by it, or it is one of their curves; a block of section tags in tag order
// (SM_free; null and 0 for none). 0, or SC_ERR_NOT_A_COLLECTOR for null
// out-values.
int SC_section_ask_sections_of_object(tag_t object, int* n_sections, tag_t** sections);
// The section's distance, chaining and angle tolerances (any may be null).
int SC_section_ask_tolerances(SC_section* section, double* distance, double* chaining, double* angle);

namespace hx::collectors {
// What a pick in a section step does (UI_STEPS_set_section_data): with
// `add`, a rule of type `rule` seeded by the object unless a rule already
// gives it (the object becomes the newest seed, UI_SC_ask_seed_entity);
// else the rules that give it are taken out. True when the section changed.
bool section_pick(SC_section* section, tag_t object, int rule, bool add);
// Makes `seed` the seed UI_SC_ask_seed_entity answers.
void set_last_seed(tag_t seed);
}  // namespace hx::collectors
