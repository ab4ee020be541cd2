// The host's node lists of features: an ordered list of feature records
// that feature operations take (the features to reorder, ...). The list and
// its nodes come from the host allocator; CM_delete_list gives them back.
// And the search of a part's reference nodes by a match function.
#pragma once

#include "hxfeature/frec.h"

namespace Norvik {
struct CM_LIST {
    int count;
    FEATURE_RECORD** nodes;
};
}  // namespace Norvik

// A new empty list, null when the allocator refuses it.
Norvik::CM_LIST* CM_create_list();
// Appends a node for the feature; 0, or 1 for no list, no feature or no memory.
int CM_append_node(Norvik::CM_LIST* list, FEATURE_RECORD_p_t frec);
void CM_delete_list(Norvik::CM_LIST* list);
// Appends a node for the feature unless the list holds it already; 0, or 1
// for no list, no feature or no memory.
int CM_add_unique_node_to_tail(Norvik::CM_LIST* list, FEATURE_RECORD_p_t frec);

inline constexpr int CM_ERR_BAD_NODE_SEARCH = 1090301;  // no live part, match function or out-value

// The match function of a node-list search: 1 for the node sought, 0 for
// another; any other answer is an error that ends the search.
using CM_node_match_fn_t = int (*)(tag_t node, const void* key);
// Searches the part's reference nodes (its live edge references, oldest
// first; hxfeature/eref.h) for the first node `match` answers 1 for, with
// `key` handed on: 0 and *node that node, or NULL_TAG when none matches. An
// error `match` answers ends the search and is answered, *node NULL_TAG;
// CM_ERR_BAD_NODE_SEARCH for no live part, no match function or no out-value.
int CM_search_node_list(tag_t part, CM_node_match_fn_t match, const void* key, tag_t* node);

// The feature library's access to kernel-interface tag lists (KI_crlist
// 10001) of features or face references: puts `count` tags from `position`
// on (counted from 1; count + 1 appends), or reads them. 0, or the list
// error of KI_pttgli / KI_gtinli (nothing read past the end).
int CM_ptcmtgli(tag_t list, int position, int count, const tag_t* values);
int CM_gtcmtgli(tag_t list, int position, int count, tag_t* values);
// Searches a tag list for `value`: *position its position (from 1), 0 when
// absent. 0, or the list error of KI_colist for no live list.
int CM_srchtl(tag_t list, tag_t value, int* position);
