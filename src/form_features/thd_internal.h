// What the thread dialogs, their face picking and start conditions, and the
// thread edit entries share: the command's state (one thread command at a
// time), the picked-face nodes and the dialog routines.
#pragma once

#include <vector>

#include "form_features/thd_dialogs.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"

inline constexpr int THD_CREATE = 1, THD_EDIT = 2;
inline constexpr int THD_FACE_STATE_NONE = 0, THD_FACE_STATE_ONE = 1, THD_FACE_STATE_MORE = 2,
                     THD_FACE_STATE_START = 3;
// Answers that end a dialog's event loop besides OK, Cancel and Back.
inline constexpr int THD_ANSWER_TYPE_SWITCHED = 0, THD_ANSWER_DETAILED_START = 8, THD_ANSWER_TABLE = 16,
                     THD_ANSWER_SYMBOLIC_START = 20, THD_ANSWER_NO_START = 99;

// One picked face and what was worked out for it.
struct thread_face {
    int kind;
    int flags;
    int rotation;
    int extra;
    THD_FACE_HACK_t* face;
    THD_FACE_HACK_t* start;
    tag_t face_kernel_tag;
    tag_t start_kernel_tag;
    tag_t face_tag;   // NULL_TAG: the node holds no face
    tag_t start_tag;
    thread_face* next;
};

// Items of the symbolic dialog.
enum THD_symbolic_item_t {
    THD_S_TYPE, THD_S_MAJOR, THD_S_MINOR, THD_S_PITCH, THD_S_ANGLE, THD_S_CALLOUT, THD_S_SIZE, THD_S_METHOD,
    THD_S_FORM, THD_S_STARTS, THD_S_TAPERED, THD_S_SEP_1, THD_S_FULL_THREAD, THD_S_LENGTH, THD_S_SEP_2,
    THD_S_MANUAL_INPUT, THD_S_TABLE, THD_S_SEP_3, THD_S_INSTANCES, THD_S_ROTATION, THD_S_SELECT_START,
    THD_S_START_CB, THD_S_CLOSE_1, THD_S_CLOSE_2, THD_S_CLOSE_3, THD_S_SELECTION, THD_S_APPLY, THD_S_NAVIGATION,
    THD_S_ITEM_COUNT
};

// Items of the detailed dialog.
enum THD_detailed_item_t {
    THD_D_TYPE, THD_D_MAJOR, THD_D_MINOR, THD_D_LENGTH, THD_D_PITCH, THD_D_ANGLE, THD_D_SEP, THD_D_ROTATION,
    THD_D_SELECT_START, THD_D_START_CB, THD_D_CLOSE_1, THD_D_CLOSE_2, THD_D_CLOSE_3, THD_D_SELECTION, THD_D_APPLY,
    THD_D_NAVIGATION, THD_D_ITEM_COUNT
};

// The command's state, for the library's lifetime; one command at a time.
struct THD_state_s {
    thread* records[2] = {nullptr, nullptr};  // symbolic, detailed
    thread_face* head = nullptr;
    int current_type = THD_TYPE_SYMBOLIC;
    int current_function = THD_CREATE;
    int face_state = THD_FACE_STATE_NONE;
    bool update_pending = false;
    bool defaults_changed = false;
    int mark = 0;  // the undo mark "Thread", 0 when none is set
    // Dialog values of both dialogs; Manual Input is kept between commands.
    int type_choice = 0;
    int manual_input = 0;
    int tapered = 0;
    int include_instances = 0;
    int full_thread = 0;
    int rotation_index = 0;
    int navigation[4] = {0, 0, 0, 1};
    QJUI_selection_s selection{};
    std::vector<tag_t> handled;  // faces taken so far
    DLG_cb_data_s* dialog = nullptr;  // the open dialog
    thread* dialog_record = nullptr;  // the record the open dialog shows
    thread spare{};                   // values kept while Manual Input is on
};
THD_state_s& THD__state();

// Face nodes.
thread_face* THD__new_face_node();
thread_face* THD__append_face_node(thread_face* head);
bool THD__remove_face_node(tag_t face);
bool THD__face_node_exists(tag_t face);
void THD__clear_face_nodes(bool erase);
void THD__face_node_to_thread(const thread_face* node, thread* record);
void THD__free_face_nodes();
bool THD__any_face_picked();

// Face picking and start.
void THD__setup_face_selection(int type);
void THD__init_nav_record(thread* record, int navigation[4]);
void THD__apply_face_defaults(thread* record, thread_face* node, DLG_cb_data_s* dialog);
void THD__turnon_conehead(const thread_face* node);
void THD__turnoff_conehead(const thread_face* node);
void THD__free_picked_faces();
void THD__edit_start(thread* record, int* answer);
void THD__select_start(thread* record, int* answer);
int THD__start_conditions_dialog(int title_index, int* extend);

// Dialog routines the picking side calls back.
void THD__set_face_kind_items(DLG_cb_data_s* dialog);
void THD__set_face_items_sensitivity(DLG_cb_data_s* dialog, bool with_face);
void THD__refresh_items(DLG_cb_data_s* dialog);

// The two dialogs and the record helpers the edit entries share.
int THD__simp_dialog(thread* record, int function, bool used_table);
int THD__det_dialog(thread* record, int function);
thread* THD__alloc_thread_record();
void THD__free_thread_record(thread* record);
void THD__store_options(thread* record);
// A detailed thread feature from the record; *error the first failing code.
void THD__create_parameters(thread* record, int* error);
void THD__log_symbolic_data_for_update(Norvik::FEATURE_RECORD* feature);
