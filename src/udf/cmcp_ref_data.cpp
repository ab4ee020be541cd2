// The records the callers of the reference items fill: collector data,
// application data and their accessors.
#include "udf/cmcp_ref_items.h"

// Puts caller-owned records into a known starting state by value-initialising the whole record
// before setting up its parts, and reads the linked records back through accessors that tolerate
// null.
void CMCP_init_cmcp_sc_data(CMCP_sc_data_t* data) {
    if (data == nullptr) return;
    *data = CMCP_sc_data_t{};
    // These run after the reset above, which would otherwise wipe what they set.
    UI_SC_init_sc_data(&data->sc_data);
    UI_SC_init_section_data(&data->section_data);
}

void CMCP_init_cmcp_appl_data(CMCP_sc_data_t* sc_data, UI_STEPS_data_s* steps, CMCP_copy_data_t* copy_data,
                              CMCP_appl_data_t* data) {
    if (data == nullptr) return;
    *data = CMCP_appl_data_t{};
    // Only the pointers are kept, so the three records must outlive this one; the collector data
    // is not initialised here.
    data->sc_data = sc_data;
    data->steps = steps;
    data->copy_data = copy_data;
    UI_UTIL_mapping_init_dir_data(&data->direction);
    data->back_allowed = true;
    data->guard_incomplete_intents = true;
}

// Null means either no application data or none attached; display_of tests for it before reading
// the display.
CMCP_sc_data_t* CMCP_ask_ui_sc_data(CMCP_appl_data_t* data) { return data ? data->sc_data : nullptr; }
UI_STEPS_data_s* CMCP_ask_ui_steps_data(CMCP_appl_data_t* data) { return data ? data->steps : nullptr; }
CMCP_copy_data_t* CMCP_ask_copy_data(CMCP_appl_data_t* data) { return data ? data->copy_data : nullptr; }
