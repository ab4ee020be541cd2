// Step-engine callbacks shared by several commands.
#include "sheet_editing/ui_steps_shared.h"

#include "hxsteps/ui_steps_lists.h"

logical UI_STEPS_steps_0_1_cb(UI_STEPS_data_p, int step) { return step == 0 || step == 1; }

logical UI_tags_equal_cb(tag_t object, tag_t listed) { return object == listed; }

namespace brevel::sheet_editing {

const char* two_set_refusal(UI_STEPS_data_p data, int step, tag_t object) {
    // Any step other than 0 is treated as the second set.
    const bool first = step == 0;
    // The current set is asked first, so an object held by both sets gets the "Can not add" text
    // rather than "Already selected".
    if (UI_STEPS_check_selected_list(data, step, object, &UI_tags_equal_cb))
        return first ? "Can not add to the first set" : "Can not add to the second set";
    if (UI_STEPS_check_selected_list(data, first ? 1 : 0, object, &UI_tags_equal_cb))
        return first ? "Already selected for the second set" : "Already selected for the first set";
    return nullptr;
}

}  // namespace brevel::sheet_editing
