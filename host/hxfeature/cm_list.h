// The host's node lists of features: an ordered list of feature records
// that feature operations take (the features to reorder, ...). The list and
// its nodes come from the host allocator; CM_delete_list gives them back.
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

// The feature library's access to kernel-interface tag lists (KI_crlist
// 10001) of features or face references: puts `count` tags from `position`
// on (counted from 1; count + 1 appends), or reads them. 0, or the list
// error of KI_pttgli / KI_gtinli (nothing read past the end).
int CM_ptcmtgli(tag_t list, int position, int count, const tag_t* values);
int CM_gtcmtgli(tag_t list, int position, int count, tag_t* values);
// Searches a tag list for `value`: *position its position (from 1), 0 when
// absent. 0, or the list error of KI_colist for no live list.
int CM_srchtl(tag_t list, tag_t value, int* position);
