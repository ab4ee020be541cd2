// What one selection-intent rule gives on the model as it is now.
#pragma once

#include "hxsteps/sc_collector.h"

// The rule's members (host tags), each once, in a block the caller frees
// with SM_free (null for none): 0, or the rule's error (SC_ERR_BAD_RULE,
// SC_ERR_BAD_SEED) with no members.
int SC_rule_ask_objects(const SC_rule_s* rule, int* n_objects, tag_t** objects);
