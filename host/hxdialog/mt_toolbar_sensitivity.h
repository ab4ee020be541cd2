// Whether a registered toolbar combo takes the user's choices.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/mt_toolbar.h"

// 0, or 1 for a combo that is not registered (recorded).
int MT_set_toolbar_combobox_sensitivity(MT_toolbar_combobox_t combo, logical sensitive);
