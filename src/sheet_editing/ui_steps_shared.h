// Callbacks that several selection-step commands hand to the host's step
// engine: a step table's sensitivity for commands whose only steps are 0
// and 1, and the comparison of a conflict check between step sets.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxsteps/ui_steps.h"

// True for steps 0 and 1, false for any other.
logical UI_STEPS_steps_0_1_cb(UI_STEPS_data_p data, int step);
extern "C" {
// True when the two tags are the same object: the comparison of the conflict
// checks (UI_STEPS_check_selected_list); exported for the host's dialogs too.
BREVEL_API logical UI_tags_equal_cb(tag_t object, tag_t listed);
}

namespace brevel::sheet_editing {
// The conflict check of commands whose steps 0 and 1 are two sets that
// exclude each other: the refusal of an object already in the current
// step ("Can not add to the first set" / "... second set") or in the other
// one ("Already selected for the second set" / "... first set"); null when
// neither holds it.
const char* two_set_refusal(UI_STEPS_data_p data, int step, tag_t object);
}  // namespace brevel::sheet_editing
