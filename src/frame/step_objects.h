// The objects selected in one step of a selection-step run, owned for as
// long as the caller looks at them.
#pragma once

#include <algorithm>

#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxsteps/ui_steps.h"

namespace brevel {

struct StepObjects {
    tag_t* tags = nullptr;
    int count = 0;
    StepObjects(UI_STEPS_data_p engine, int step) {
        if (UI_STEPS_ask_selected_array(engine, step, &tags, &count) != 0) count = 0;
    }
    ~StepObjects() { SM_free(tags); }
    StepObjects(const StepObjects&) = delete;
    StepObjects& operator=(const StepObjects&) = delete;
    bool holds(tag_t object) const { return std::find(tags, tags + count, object) != tags + count; }
};

}  // namespace brevel
