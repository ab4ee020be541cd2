// Paste Feature options: how pasted copies get their expressions and their
// parents, the parents mapped to objects of the work part (objects selected
// before the paste pre-map them), then OK pastes once and Apply again and
// again through the host's copy of features.
#pragma once

#include <string>

#include "frame/brevel_export.h"
#include "hxcore/om_tag_set.h"
#include "hxfeature/frec.h"

// The dialog: 1 when the command ended through the host's event (or with
// Apply last), 0 otherwise.
BREVEL_API int CMCP_ui_paste_options_dialog(Norvik::FEATURE_RECORD** features, int count);

namespace brevel::paste {
// The transfer modes the next paste starts with (expression 0 New, 1 Link
// to Original, 2 Instance of Original; parent 0 Copy Original Curves, 1
// Prompt for New, 2 Instance of Original); tests set them back.
struct TransferModes {
    int expression = 0;
    int parent = 1;
};
TransferModes& transfer_modes();
// The automatic-test journal line of a paste with these modes and this map
// (handles of both objects of each pair, pick points where kept).
std::string journal_line(int expression_mode, int parent_mode, Norvik::OM_tag_map* map);
}  // namespace brevel::paste
