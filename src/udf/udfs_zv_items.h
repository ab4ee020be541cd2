// The rule-parameter item engine: the input parameters of a rule-language
// instance shown as items of an item dialog, their edited values kept,
// labels that depend on them refreshed while the designer types (the model
// left as it was), and the values written back as dynamic rules. Used in
// the order count, build, run, apply, end; one engine per process.
//
// Also the mapping of a definition's references to the work part that
// other host libraries call.
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxdialog/mt.h"
#include "hxknowledge/knowledge.h"
#include "hxmodel/udfs_reference_data.h"
#include "udf/cmcp_ref_items.h"

// The number of items the instance's parameters need, which callers pass
// on to UDFS_zv_set_item; *count receives the parameter count (the rows of
// a scrolled region). Without an "input_parameters" rule: 0 and 0.
BREVEL_API int UDFS_zv_ask_num_item(Norvik::IM::Instance* instance, int* count);
// Builds the items into `items` from `first_index` on and answers the next
// free index; with an item count of 0 nothing is built.
BREVEL_API int UDFS_zv_set_item(Norvik::IM::Instance* instance, int item_count, MT_item_s* items, int first_index);
// Writes every changed parameter back to the instance; whether any changed.
BREVEL_API bool UDFS_zv_apply(Norvik::IM::Instance* instance);
// Frees the engine's state; safe when nothing was built.
BREVEL_API void UDFS_zv_end_dialog();

// Maps the definition's references to the work part through the
// reference-mapping dialog; with no reference to map the implied pairs
// stand accepted without a dialog. Cancel leaves the result count 0.
BREVEL_API void UDFS_mapping(UDFS_reference_data_s* udfs_data);
