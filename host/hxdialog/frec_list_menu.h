// The host's feature selection list: the work part's features that pass a
// filter callback and a name filter, offered in a list the user picks from.
#pragma once

#include "hxfeature/frec.h"

// A feature filter: true when the feature may be offered.
using FREC_list_filter_fn = logical (*)(FEATURE_RECORD_p_t frec);

// Selection modes.
inline constexpr int FREC_LIST_SINGLE = 1;
inline constexpr int FREC_LIST_MULTIPLE = 4;

// Offers the work part's features that `filter` accepts (null: all) and
// whose name matches `name_filter` ("*" any run of characters; null or
// empty: all). A pick answers 5 with the picked features in *frecs (host
// allocator, the caller frees it; null for none); otherwise the menu's answer
// (1 Back, 2 Cancel, 3 OK) with none. Single mode takes one feature.
int UI_MODL_frec_list_sel_menu(const char* cue, const char* title, int mode, int option, FREC_list_filter_fn filter,
                               const char* name_filter, int* count, FEATURE_RECORD_p_t** frecs, int* response);
// The host's filter of selectable features: those not suppressed.
logical filter_select_feature(FEATURE_RECORD_p_t frec);
// The host's filter of features an array may copy: those that are not
// arrays themselves (suppressed ones are offered; the command refuses them).
logical filter_instance_feature(FEATURE_RECORD_p_t frec);
