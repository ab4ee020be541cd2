// The smart-collector tree as a dialog builds it: its record, the root row
// on a dialog's tree item, collector rows with their check boxes and
// reference rows under them, and their selection. The rows' classes are in
// sc_tree_classes.h; every row event goes to the callbacks stored here.
#pragma once

#include "feature_editing/sc_tree_classes.h"
#include "frame/brevel_export.h"
#include "hxcore/om_object.h"
#include "hxdialog/mt.h"

using SC_TREE_root_select_cb_t = void (*)(bool selected, SC_TREE_root_data_s* root, void* user_data);
using SC_TREE_root_command_cb_t = void (*)(int command, SC_TREE_root_data_s* root, void* user_data);
using SC_TREE_root_menu_cb_t = TL_menu_entry_s* (*)(SC_TREE_root_data_s* root, void* user_data);
using SC_TREE_collector_select_cb_t = void (*)(bool selected, SC_TREE_collector_data_s* collector, void* user_data);
using SC_TREE_collector_command_cb_t = void (*)(int command, SC_TREE_collector_data_s* collector, void* user_data);
using SC_TREE_collector_menu_cb_t = TL_menu_entry_s* (*)(SC_TREE_collector_data_s* collector, void* user_data);
using SC_TREE_ref_select_cb_t = void (*)(bool selected, SC_TREE_ref_data_s* ref, void* user_data);
using SC_TREE_ref_command_cb_t = void (*)(int command, SC_TREE_ref_data_s* ref, void* user_data);
using SC_TREE_ref_menu_cb_t = TL_menu_entry_s* (*)(SC_TREE_ref_data_s* ref, void* user_data);

// The tree's classes are registered when the library loads: the descriptor
// of its application class (never null once loaded).
BREVEL_API OM_class_descriptor_s* SC_TREE_init_schema();
BREVEL_API void SC_TREE_init_root_data(SC_TREE_root_data_s* root);
BREVEL_API void SC_TREE_free_root_data(SC_TREE_root_data_s* root);
BREVEL_API void SC_TREE_insert_root(SC_TREE_root_data_s* root, void* user_data, DLG_cb_data_s* dialog, int item,
                                    const char* label, SC_TREE_root_select_cb_t select,
                                    SC_TREE_root_command_cb_t command, SC_TREE_root_menu_cb_t menu);
BREVEL_API void SC_TREE_insert_collector_in_tree(SC_TREE_root_data_s* root, int key, const char* label,
                                                 SC_TREE_collector_select_cb_t select,
                                                 SC_TREE_collector_command_cb_t command,
                                                 SC_TREE_collector_menu_cb_t menu,
                                                 SC_TREE_collector_select_cb_t check);
BREVEL_API void SC_TREE_remove_collector_in_tree(SC_TREE_root_data_s* root, int key);
BREVEL_API void SC_TREE_collector_set_check_status(SC_TREE_root_data_s* root, int key, bool checked);
BREVEL_API void SC_TREE_insert_ref_in_tree(SC_TREE_root_data_s* root, int collector_key, int ref_key,
                                           const char* label, SC_TREE_ref_select_cb_t select,
                                           SC_TREE_ref_command_cb_t command, SC_TREE_ref_menu_cb_t menu);
BREVEL_API void SC_TREE_remove_ref_in_tree(SC_TREE_root_data_s* root, int collector_key, int ref_key);
BREVEL_API void SC_TREE_select_root_in_tree(SC_TREE_root_data_s* root, bool select);
BREVEL_API void SC_TREE_select_collector_in_tree(SC_TREE_root_data_s* root, int key, bool select);
BREVEL_API void SC_TREE_select_ref_in_tree(SC_TREE_root_data_s* root, int ref_key, int collector_key, bool select);
BREVEL_API SC_TREE_collector_data_s* SC_TREE_ask_collector_data(SC_TREE_root_data_s* root, int key);
