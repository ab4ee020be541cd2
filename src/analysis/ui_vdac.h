// The model checker's interactive front end: the checker command and its
// main dialog "VDA Checker", the status area every checker dialog writes
// to, and the entries of the checker's other dialogs the main dialog opens.
// The check itself, the configuration, the geometry sets and the results
// belong to the host's checker engine (hxvalidation/vdac.h).
#pragma once

#include "frame/brevel_export.h"
#include "hxvalidation/vdac.h"

// The main dialog's state record: one per run of the main dialog, handed to
// every item callback. The four class toggles stand in a row: their address
// is the class argument of the criteria editor.
struct UI_VDAC__data_ui_t {
    UI_VDAC_options_s* options;
    int check_curves;
    int check_faces;
    int check_solids;
    int check_drawings;
    int config_button;  // 0 Load, 1 Save, 2 Save As, 3 Edit Header; -1 none
    bool solids_need_list_1;
    bool solids_need_list_2;
    int display_topology;
    int filter_button;  // 0 to 3 by class; -1 none
    int log_details;
    int all_in_partfile;
    int criteria_code;                    // 0 "VDA", 1 "SASIG-PDQ"
    VDAC_cfg_sel_criteria_s criteria[4];  // working copy of the configuration's filters
};

extern "C" {
// The checker command (Analysis menu). Returns 0 or the engine's error code.
BREVEL_API int UI_VDAC_ask_compliance_dialog();
}

// The checker's status area: null does nothing, empty shows " ", a text is
// cut at 256 characters and at its last line feed, and a trailing
// backslash-N is dropped.
void UI_VDAC_set_status_area(const char* text);

// The comply-errors path of the running command (513 characters), emptied
// when the command starts and seeded from the options at each run.
char* UI_VDAC__comply_errors_path();

// Registers the checker's status-area, cone-head and marker hooks with the
// engine (at every start of the checker command).
BREVEL_API void UI_VDAC_init_interactive();

// The checker files, log header, results log and criteria editor join the
// library on their own. Declared weak: until they do, the main dialog
// takes their answer as given without a dialog (-2 for the dialogs, no
// choice for the file boxes).
BREVEL_API int UI_VDAC_edit_header(UI_VDAC_options_s* options) __attribute__((weak));
bool UI_VDAC__choose_config_file(char* config_file) __attribute__((weak));
bool UI_VDAC__save_config_file_as(char* config_file) __attribute__((weak));
bool UI_VDAC__load_comply_errors(UI_VDAC_options_s* options) __attribute__((weak));
void UI_VDAC__display_results_log(UI_VDAC__data_ui_t* data) __attribute__((weak));
BREVEL_API int UI_VDAC_OnEditCriteria(const int* classes, UI_VDAC_options_s* options) __attribute__((weak));
