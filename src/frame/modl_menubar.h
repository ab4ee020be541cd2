// The main menubar of the modelling application for the work part: the
// buttons and toggles of history-based against no-history modelling, and the
// buttons that environment switches retire or hold back.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

namespace Norvik::ModlUI {
// Brings the menubar up to date for the work part (called by the host).
BREVEL_API void UpdateMenuBarInNoHistroy();
// Switches the history-dependent buttons for the part; nothing for part 0
// or a part without feature-model record.
BREVEL_API void SetNoHistoryState(tag_t part);
// Hides or disables the retired and switched-off buttons.
BREVEL_API void RemoveUnwantedButtons();
}  // namespace Norvik::ModlUI
