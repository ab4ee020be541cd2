// The host's section-string (profile) services of the step engine: the
// profile run-time record a command keeps and the callbacks it is given.
#pragma once

#include "hxsteps/ui_steps.h"

// Answers the feature the profile of the running command edits.
using CMP_RT_get_feature_fn_t = int (*)(UI_STEPS_data_s* steps);

// A command's profile run-time record; the command hands it to the host's
// section-string UI when it starts.
struct CMP_RT_profile_rt_s {
    CMP_RT_get_feature_fn_t get_feature;  // the feature-inquiry callback
    void* reserved[3];
};

int CMP_RT_ui_get_feature(UI_STEPS_data_s* steps);
