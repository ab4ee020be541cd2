// The host's selection-step engine: the record of one selection step a
// command hands to the engine, and the engine's per-command data.
#pragma once

// One selection step: its name, the cue shown while it is current, the label
// of its filter and the step code.
struct UI_STEPS_sel_step_s {
    const char* name;
    const char* cue;
    const char* filter_label;
    int step_code;
    int reserved[3];  // the engine's, zero in a step table
};

// The engine's data of one running command (the engine's own record).
struct UI_STEPS_data_s;
