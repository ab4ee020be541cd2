// "Define Expression Values": restricts one expression of a user-defined
// feature definition to a list of allowed values (option) or to a range
// (integer or real), in the caller's record. Option values are edited in
// place and stand even when the dialog is cancelled; the kind, range type
// and ends change only with OK.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mt.h"
#include "hxmodel/udfs_definition.h"

// The host dialog's result: -2 OK, -3 Cancel, -4 Back, or another result.
extern "C" BREVEL_API int UDFS_expression_create_dialog(UDFS_exp_t* expression);

// The dialog's values with the record it edits; the client data of every
// callback below.
struct UDFS_exp_dialog_s {
    int kind_choice;   // 0 Option, 1 Range
    int range_type;    // 0 integer, 1 real
    int int_low;
    int int_high;
    double real_low;
    double real_high;
    char entry[1025];
    int list_value;
    UDFS_exp_t* expression;
};

int UDFS_exp_type_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int UDFS_exp_range_type_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int UDFS_exp_option_select_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int UDFS_exp_enter_value_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int UDFS_exp_remove_value_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int UDFS_exp_option_list_load(void* dialog, MT_list_loader_t load, void* client_data);
// Removes value `position` of the record (the array null when none is
// left) and loads the list again.
void UDFS_exp_remove_option_value(DLG_cb_data_s* dialog, UDFS_exp_dialog_s* data, int position);
// Inserts a copy of `text` after value `position`, or appends it when
// `position` is the count. False when the host allocator refused (the
// record unchanged).
bool UDFS_exp_insert_option_value(UDFS_exp_t* expression, int position, const char* text);
