// The objects selected in one step of a selection-step run, owned for as
// long as the caller looks at them.
#pragma once

#include <algorithm>
#include <vector>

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

// A copy of the objects selected in the step; none when the engine cannot say.
inline std::vector<tag_t> step_object_list(UI_STEPS_data_p engine, int step) {
    const StepObjects objects(engine, step);
    return objects.tags ? std::vector<tag_t>(objects.tags, objects.tags + objects.count) : std::vector<tag_t>{};
}

}  // namespace brevel
