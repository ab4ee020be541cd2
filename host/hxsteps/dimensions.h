// The dimensions of a selection, split by how they are shown.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"

namespace Norvik::ModlDirect {
// The selected feature dimensions: `first` those shown as PMI, `second`
// those shown as annotations; arrays the caller frees with SM_free (null
// when empty). `for_edit` also takes dimensions that are read-only
// out (they cannot be changed). Answers 0.
int GetDimensions(SEL_list_s* selection, logical for_edit, tag_t** first, int* n_first, tag_t** second, int* n_second);
}  // namespace Norvik::ModlDirect
