// The state that marks a replace of a placed user-defined feature under
// way, and the questions placement, the reference items and the library
// browser ask of it: which old object to propose for a new reference,
// which old expression value to take over, and whether to go on when the
// replacing feature has the replaced one's name. The replace command sets
// and clears it; everything else only reads it.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodel/cmcp_references.h"

namespace Norvik {
struct FSET_exp;
}

// A replaced feature is stored (the replacing feature is being placed).
bool UDFS_REPLACE_is_insert_in_replace();
// A replacing feature is stored.
bool UDFS_REPLACE_is_inserted_in_replace();
void UDFS_REPLACE_save_replacing_frec(Norvik::FEATURE_RECORD* frec);
// The object of the replaced feature to propose for `reference`, 0 for none.
tag_t UDFS_REPLACE_find_maching_eid(CMCP_parent_select_c* reference, int count, CMCP_parent_select_c* references);
// The replaced feature's value of the expression of that name when it
// fits (a host block the caller frees), null for none.
char* UDFS_REPLACE_find_maching_exp_value(Norvik::FSET_exp* exp);
// Whether to place the replacing definition; asks once a feature of the
// same name is replaced, until the user answers "OK Always".
bool UDFS_REPLACE_should_continue_replace(Norvik::FEATURE_RECORD* definition);

// Set and cleared by the replace command: the feature being replaced (null
// clears), and both stored features cleared at its end.
void UDFS_REPLACE_set_replaced_frec(Norvik::FEATURE_RECORD* frec);
// The stored replaced and replacing features (null for none).
Norvik::FEATURE_RECORD* UDFS_REPLACE_ask_replaced_frec();
Norvik::FEATURE_RECORD* UDFS_REPLACE_ask_replacing_frec();
void UDFS_REPLACE_clear_state();
// The same-name question is asked again (a library was loaded).
void UDFS_REPLACE_reset_same_name_question();
