// The replacement assistant's tree rows in the earlier release: the
// object-manager schema "UI_PEM" made at run time (its four row classes,
// their attributes and the object ids stored parts know them by), the method
// table each row class answers the tree's events with, and the create
// operations that make a row and add it to the tree.
#pragma once

#include <cstdint>

#include "feature_editing/ui_pem_classes.h"
#include "frame/brevel_export.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_schema.h"

extern "C" {
// Finds the schema "UI_PEM" or makes it with its four classes (property
// 4096, object ids forced to 0x80000000 to 0x80000003). A schema that exists
// is returned unchanged. Null when the object manager refuses it.
BREVEL_API OM_schema_t UI_PEM_boot_schema();
// The schema with its attributes and row methods: boots what is missing,
// creates the four attributes (ids 0x80000004 to 0x80000007) and installs the
// row methods. A schema that already has its attributes (made by an earlier
// call, or read from a stored part) gets its identifiers looked up and its
// row methods installed, and nothing is created. Null when a host call
// refuses (what was made stays, and the next call completes it).
BREVEL_API OM_schema_t UI_PEM_init_schema();
// Looks the four classes and the four attributes up by name into the
// module's identifiers.
BREVEL_API void UI_PEM_init_ids();
// Installs the four row classes' method tables (the argument is not used).
BREVEL_API void UI_PEM_init_methods(bool);
BREVEL_API void UI_PEM__init_ui_pem_node_t1();
BREVEL_API void UI_PEM__init_ui_pem_pem_node_t2();
BREVEL_API void UI_PEM__init_ui_pem_frec_nod_t3();
BREVEL_API void UI_PEM__init_ui_pem_ref_node_t4();
}

// A row of the schema, as its methods receive it.
using UI_PEM_row_p = Norvik::OM::Object*;

// The tree's events, in the order of its event codes 0 to 6.
enum UI_PEM_row_event_t : int {
    UI_PEM_SELECT = 0,
    UI_PEM_DESELECT,
    UI_PEM_PRESELECT,
    UI_PEM_DEPRESELECT,
    UI_PEM_DOUBLE_CLICK,
    UI_PEM_CHECK,
    UI_PEM_UNCHECK,
    UI_PEM_ROW_EVENT_COUNT
};

// The method table of UI_PEM_node: one operation per event, each answering
// what the tree is told (0: nothing to say).
struct UI_PEM_node_methods_s {
    int (*on_event[UI_PEM_ROW_EVENT_COUNT])(UI_PEM_row_p row, UI_PEM__data_s* data);
};
// UI_PEM_pem_node: the node's, then the match row's own.
struct UI_PEM_pem_node_methods_s {
    UI_PEM_node_methods_s node;
    void (*accept_match)(UI_PEM_row_p row, UI_PEM__data_s* data);
    void (*ask_node_object_type_and_subtype)(UI_PEM_row_p row, int* type, int* subtype);
    void (*update_pem_node_text)(UI_PEM_row_p row, UI_PEM__data_s* data);
};
// UI_PEM_frec_node: only the node's.
struct UI_PEM_frec_node_methods_s {
    UI_PEM_node_methods_s node;
};
// UI_PEM_ref_node: the node's, then the group row's own (group kind 0
// edges and curves, 1 faces).
struct UI_PEM_ref_node_methods_s {
    UI_PEM_node_methods_s node;
    void (*update_ref_node_text_and_icon)(UI_PEM_row_p row, Norvik::EASYTL_app* tree, int group_kind, int unmatched,
                                          int total);
};

// What a row class's create operation is handed: the assistant's record
// (its `tag` the feature of a feature row), the match of a match row, the
// title of a group row.
struct UI_PEM_row_context_s {
    UI_PEM__data_s* data;
    Norvik::PEM* match;
    const char* title;
};

// The schema's identifiers, as UI_PEM_init_schema or UI_PEM_init_ids left
// them (0 and unresolved before).
struct UI_PEM_schema_ids_s {
    Norvik::OM::ClassId node, pem_node, frec_node, ref_node;
    OM_attribute_t frec, pem, node_object_type, node_object_subtype;
    OM_attribute_t isa, om_flags, om_method_descriptor, root_object, save_label, tag;
};
BREVEL_API const UI_PEM_schema_ids_s& UI_PEM_ask_schema_ids();

// The row's operation for a tree event through its class's method table;
// 0 for a row of no installed table or an event code outside 0 to 6.
BREVEL_API int UI_PEM_row_event(UI_PEM_row_p row, int event, UI_PEM__data_s* data);
// A new row of the class through its create operation (the row is in the
// tree when it answers); null when the class has none or the row cannot be
// made. Throws what the host throws while making it (nothing is left).
BREVEL_API UI_PEM_row_p UI_PEM_create_row(Norvik::OM::ClassId cls, UI_PEM_row_context_s* context);
