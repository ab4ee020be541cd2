// Step-engine callbacks shared by several commands.
#include "sheet_editing/ui_steps_shared.h"

logical UI_STEPS_steps_0_1_cb(UI_STEPS_data_p, int step) { return step == 0 || step == 1; }

logical UI_tags_equal_cb(tag_t object, tag_t listed) { return object == listed; }
