// What the law extension dialog asks of its laws and law handles, its
// preview and its inputs and feature apply. The dialog calls them through
// this one table, which tests may fill with doubles.
#pragma once

#include "surfaces_from_curves/ui_ext.h"

struct UI_EXT_services_t {
    // Inputs, checks and apply.
    int (*load_feature)(UI_EXT_data_t* data);
    int (*validate_entities)(UI_EXT_data_t* data, int report, int keep);
    int (*create_feature)(UI_EXT_data_t* data);
    int (*edit_feature)(UI_EXT_data_t* data);
    // Laws and law handles.
    int (*general_law_dialog)(UI_EXT_data_t* data, int law_index);
    int (*manage_gls_activation)(int previous_step, UI_EXT_data_t* data);
    int (*manage_gls_deactivation)(UI_EXT_data_t* data);
    int (*cache_start_law_values)(UI_EXT_data_t* data);
    int (*delete_laws)(UI_EXT_data_t* data);
    // Preview.
    int (*begin_animation)(UI_EXT_data_t* data);
    int (*do_animation)(UI_EXT_data_t* data);
    int (*end_animation)(UI_EXT_data_t* data);
};

// The table the dialog calls: the library's routines unless a test put doubles in.
UI_EXT_services_t& UI_EXT__services();
// The table of entries that answer no method.
const UI_EXT_services_t& UI_EXT__no_method_services();
