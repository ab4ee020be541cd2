// The direction sub-dialog's options: how a direction (a vector) is found,
// and the filter of the objects it may be found from.
#pragma once

#include <cstdint>

#include "hxcore/types.h"

// Direction-construction options, in the host's member order.
struct UI_DIRR_options_s {
    std::int32_t method;  // how a direction is found: 0 inferred
    std::uint8_t reverse_allowed;
    // Objects a direction may be found from: non-zero accepts one (null
    // accepts everything), given `filter_data`.
    int (*filter)(tag_t object, void* filter_data);
    void* filter_data;
};

// The options a direction dialog starts from.
int UI_DIRR_init_options(UI_DIRR_options_s* options);
