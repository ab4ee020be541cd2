// The smart edge and face collector toolkits a host item dialog embeds: a
// collection-method item and a preview button in the client's item list,
// collector selection while it is active (the picks turned into a rule, the
// collector created or edited through its class), and every change told to
// the client through its callback. The edge toolkit (SC_EDGE_ui_*) and its
// face twin (SC_FACE_ui_*) share one implementation.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_edge_face.h"

// Collection methods; the numbers are the edge collector's rule kinds.
enum SC_EDGE_ui_method_t : int {
    SC_EDGE_UI_EDGES = 0,
    SC_EDGE_UI_CHAIN = 1,
    SC_EDGE_UI_TANGENT = 2,
    SC_EDGE_UI_FACE_EDGES = 3,
    SC_EDGE_UI_BODY_EDGES = 4,
    SC_EDGE_UI_MORE = 5,
    SC_EDGE_UI_NONE = 6,
};
// The face twin: the face collector's rule kind is the method plus 13.
enum SC_FACE_ui_method_t : int {
    SC_FACE_UI_FACES = 0,
    SC_FACE_UI_REGION = 1,
    SC_FACE_UI_TANGENT = 2,
    SC_FACE_UI_FEATURE = 3,
    SC_FACE_UI_BODY = 4,
    SC_FACE_UI_MORE = 5,
    SC_FACE_UI_NONE = 6,
};

// Bits of the flags the client is told.
inline constexpr int SC_UI_FLAG_CREATED = 1;  // the collector was made during this activation
inline constexpr int SC_UI_FLAG_CHANGED = 2;  // the picks changed since activation
inline constexpr int SC_UI_FLAG_DELETED = 4;  // the collector was deleted, or its rule became incomplete
inline constexpr int SC_UI_RULE_COMPLETE = 3;

typedef void (*SC_EDGE_ui_client_cb_t)(DLG_cb_data_s* dialog, void* client_data, SC_EDGE_s* collector, tag_t body,
                                       int flags);
typedef void (*SC_FACE_ui_client_cb_t)(DLG_cb_data_s* dialog, void* client_data, SC_FACE_s* collector, tag_t body,
                                       int flags);

struct SC_EDGE_ui_data_t {
    int rule_state;                   // 3 when the picks form a complete rule, else 0
    FEATURE_RECORD_p_t feature;       // the feature being edited; null while creating
    tag_t body;                       // when set every pick must lie on it
    double distance_tolerance;
    double angle_tolerance;           // degrees
    DLG_cb_data_s* dialog;
    bool selection_active;
    QJUI_selection_s* selection;      // pushed on activation
    SEL_list_s preview;               // the edges the rule collects
    tag_t start_edge;
    bool start_direction;
    SC_EDGE_ui_method_t method;
    SC_EDGE_ui_client_cb_t callback;
    void* client_data;
    SC_EDGE_s* collector;
    int flags;
    MT_item_s* items;
    int method_item;                  // -1: none
    int preview_item;                 // -1: none
    char** labels;                    // persistent allocator
    SC_EDGE_ui_method_t* methods;     // persistent allocator
    int entry_count;
    int item_value;
    const char* preview_hidden_label;
    const char* preview_shown_label;
    bool preview_hidden;
};

struct SC_FACE_ui_data_t {
    int rule_state;
    FEATURE_RECORD_p_t feature;
    tag_t body;
    double distance_tolerance;
    double angle_tolerance;
    DLG_cb_data_s* dialog;
    bool selection_active;
    QJUI_selection_s* selection;
    SEL_list_s preview;
    tag_t seed_face;                  // the start edge's place
    SC_FACE_ui_method_t method;
    SC_FACE_ui_client_cb_t callback;
    void* client_data;
    SC_FACE_s* collector;
    int flags;
    MT_item_s* items;
    int method_item;
    int preview_item;
    char** labels;
    SC_FACE_ui_method_t* methods;
    int entry_count;
    int item_value;
    const char* preview_hidden_label;
    const char* preview_shown_label;
    bool preview_hidden;
};

// Options of the collector dialogs, filled by the caller (defaults by the
// set_defult_options calls).
struct SC_EDGE_ui_option_s {
    bool single_collector;
    bool one_body;
    double distance_tolerance;
    double angle_tolerance;  // degrees
    int disabled_count;
    SC_EDGE_ui_method_t* disabled_methods;
    const char* root_label;
};
struct SC_FACE_ui_option_s {
    bool single_collector;
    bool one_body;
    double distance_tolerance;
    double angle_tolerance;
    int disabled_count;
    SC_FACE_ui_method_t* disabled_methods;
    const char* root_label;
};


// The exports host dialogs call by name.
extern "C" {
BREVEL_API void SC_EDGE_ui_init_ui_data(SC_EDGE_ui_data_t* data);
BREVEL_API void SC_EDGE_ui_free_ui_data(SC_EDGE_ui_data_t* data);
BREVEL_API void SC_EDGE_ui_add_method_item(int item, MT_item_s* items, MT_options_s* options, const char* label,
                                           bool all_methods, int excluded_count, const SC_EDGE_ui_method_t* excluded,
                                           SC_EDGE_ui_data_t* data);
BREVEL_API void SC_EDGE_ui_add_preview_item(int item, MT_item_s* items, const char* hidden_label,
                                            const char* shown_label, SC_EDGE_ui_data_t* data);
BREVEL_API void SC_EDGE_ui_set_dialog_data(DLG_cb_data_s* dialog, SC_EDGE_ui_data_t* data);
BREVEL_API void SC_EDGE_ui_activate_selection(FEATURE_RECORD_p_t feature, tag_t body, SC_EDGE_s* collector,
                                              DLG_cb_data_s* dialog, double* tolerances, SC_EDGE_ui_method_t method,
                                              SC_EDGE_ui_data_t* data, SC_EDGE_ui_client_cb_t callback,
                                              void* client_data);
BREVEL_API void SC_EDGE_ui_deactivate_selection(SC_EDGE_ui_data_t* data);
BREVEL_API bool SC_EDGE_ui_is_selection_activate(SC_EDGE_ui_data_t* data);
BREVEL_API int SC_EDGE_ui_method_item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
BREVEL_API int SC_EDGE_ui_preview_item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
BREVEL_API void SC_EDGE_ui_do_highlight(int count, SC_EDGE_s** collectors, bool highlight, bool second_query);
BREVEL_API SC_EDGE_ui_method_t SC_EDGE_ui_ask_ui_method(SC_EDGE_s* collector);
BREVEL_API int SC_EDGE_ui_ask_num_of_parents(SC_EDGE_s* collector);
BREVEL_API SC_EDGE_ui_method_t SC_EDGE_ui_ask_current_method(SC_EDGE_ui_data_t* data);
BREVEL_API void SC_EDGE_ui_set_defult_options(SC_EDGE_ui_option_s* options);
// The "Edge Collector" dialog over the caller's collectors (host allocator):
// on OK (-2) the array edited in place, its new count and the change mask
// (1 created, 2 changed or deleted, 4 deleted); the error flag always 0.
BREVEL_API int SC_EDGE_ui_constructor(FEATURE_RECORD_p_t feature, SC_EDGE_ui_option_s* options, int* count,
                                      SC_EDGE_s*** collectors, int* mask, int* error);

BREVEL_API void SC_FACE_ui_init_ui_data(SC_FACE_ui_data_t* data);
BREVEL_API void SC_FACE_ui_free_ui_data(SC_FACE_ui_data_t* data);
BREVEL_API void SC_FACE_ui_add_method_item(int item, MT_item_s* items, MT_options_s* options, const char* label,
                                           bool all_methods, int excluded_count, const SC_FACE_ui_method_t* excluded,
                                           SC_FACE_ui_data_t* data);
BREVEL_API void SC_FACE_ui_add_preview_item(int item, MT_item_s* items, const char* hidden_label,
                                            const char* shown_label, SC_FACE_ui_data_t* data);
BREVEL_API void SC_FACE_ui_set_dialog_data(DLG_cb_data_s* dialog, SC_FACE_ui_data_t* data);
BREVEL_API void SC_FACE_ui_activate_selection(FEATURE_RECORD_p_t feature, tag_t body, SC_FACE_s* collector,
                                              DLG_cb_data_s* dialog, double* tolerances, SC_FACE_ui_method_t method,
                                              SC_FACE_ui_data_t* data, SC_FACE_ui_client_cb_t callback,
                                              void* client_data);
BREVEL_API void SC_FACE_ui_deactivate_selection(SC_FACE_ui_data_t* data);
BREVEL_API bool SC_FACE_ui_is_selection_activate(SC_FACE_ui_data_t* data);
BREVEL_API int SC_FACE_ui_method_item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
BREVEL_API int SC_FACE_ui_preview_item_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
BREVEL_API void SC_FACE_ui_do_highlight(int count, SC_FACE_s** collectors, bool highlight, bool second_query);
BREVEL_API SC_FACE_ui_method_t SC_FACE_ui_ask_ui_method(SC_FACE_s* collector);
BREVEL_API int SC_FACE_ui_ask_num_of_parents(SC_FACE_s* collector);
BREVEL_API SC_FACE_ui_method_t SC_FACE_ui_ask_current_method(SC_FACE_ui_data_t* data);
BREVEL_API void SC_FACE_ui_set_defult_options(SC_FACE_ui_option_s* options);
// The "Face Collector" dialog, the face twin of SC_EDGE_ui_constructor.
BREVEL_API int SC_FACE_ui_constructor(FEATURE_RECORD_p_t feature, SC_FACE_ui_option_s* options, int* count,
                                      SC_FACE_s*** collectors, int* mask, int* error);
}
