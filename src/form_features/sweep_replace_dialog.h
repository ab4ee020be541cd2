// The "Replace Defining Objects" dialog of the sweep edit menu: its record,
// callbacks and apply. The chains it keeps are in sweep_replace_chain.h.
#pragma once

#include "form_features/sweep_replace_chain.h"
#include "hxdialog/mt.h"

struct SWEEP_replace_result_s {
    int error;  // the replacement's error, 0 when it succeeded or did not run
};

// Runs the dialog on the feature of *record; *response gets -4, -3 or -2.
// On OK *record is the dialog's record (the old one released); a
// replacement error is printed and *record left as it was.
void SWEEP_replace_str_object(SWEEP__ap_s** record, int* response);

// Clears the record (keeping `cached`, the menu's record) and makes its
// lists and sets; the free releases them and the record the dialog loaded.
void SWEEP__init_replace_data(SWEEP_replace_data_s* data, SWEEP__ap_s* cached);
void SWEEP__free_replace_data(SWEEP_replace_data_s* data);
// Asks the host for the editing record and builds the first string's lists.
// 0 or the error of the loading.
int SWEEP__load_replace_data(SWEEP_replace_data_s* data);
// Builds and runs the dialog: -4, -3 or -2, the apply's error in *result.
int SWEEP__replace_dialog(SWEEP_replace_data_s* data, SWEEP_replace_result_s* result);

void SWEEP__replace_init_cb(DLG_cb_data_s* dialog, SWEEP_replace_data_s* data);
int SWEEP__string_type_changed_cb(SWEEP_replace_data_s* data, int type);
int SWEEP__replace_filter_changed_cb(SWEEP_replace_data_s* data, int choice);
// 1 accepts the pick.
int SWEEP__replace_filter_cb(tag_t object, QJUI_selection_s* selection, void* data);
int SWEEP__replace_selection_cb(QJUI_selection_s* selection, tag_t object, logical selected, void* data);
// 1 accepts OK; otherwise a warning says what is missing.
int SWEEP__replace_ok_cb(SWEEP_replace_data_s* data);
// Hands the chains to the host's replacement and logs the feature for
// update; the first error.
int SWEEP__apply_replacement(SWEEP_replace_data_s* data);
