// Persistent classes of the smart-collector tree: a dialog that works with
// smart collectors shows them in a tree list, one root row, a row per
// collector below it and a row per reference below each collector. The rows
// do nothing by themselves: every selection, menu and check-box event goes
// to a function of the row's data record, which the dialog that builds the
// tree fills in and owns.
//
// The members are the persistent attributes in descriptor order (the order
// of the registration table).
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "frame/persistent_class.h"
#include "hxdialog/qjtl.h"
#include "hxfeature/fmi.h"

namespace Norvik {
class SC_TREE_app;
class SC_TREE_root_node;
class SC_TREE_collector_node;
class SC_TREE_ref_node;
class SC_TREE_macro_handler;
}  // namespace Norvik

struct SC_TREE_root_data_s;
struct SC_TREE_collector_data_s;
struct SC_TREE_ref_data_s;

// The dialog's records; the classes keep pointers to them only. The user
// data of a collector's or reference's callback is its root record's.
struct SC_TREE_root_data_s {
    void* user_data;
    const char* title;
    void (*select)(bool selected, SC_TREE_root_data_s* root, void* user_data);
    void (*menu_command)(int command, SC_TREE_root_data_s* root, void* user_data);
    TL_menu_entry_s* (*context_menu)(SC_TREE_root_data_s* root, void* user_data);  // freed by the row
    Norvik::TL_tree_list* tree;
    Norvik::SC_TREE_macro_handler* macro_handler;  // may be null
    Norvik::SC_TREE_app* application;              // set by the application
    Norvik::SC_TREE_root_node* root_node;          // set by the application
    TL_item_t root_item;
    std::int32_t collector_count;
    SC_TREE_collector_data_s** collectors;
};

struct SC_TREE_collector_data_s {
    const char* name;  // the row text; a record without a name gets no row
    std::int32_t key;
    void (*select)(bool selected, SC_TREE_collector_data_s* collector, void* user_data);
    void (*menu_command)(int command, SC_TREE_collector_data_s* collector, void* user_data);
    TL_menu_entry_s* (*context_menu)(SC_TREE_collector_data_s* collector, void* user_data);
    void (*check)(bool ticked, SC_TREE_collector_data_s* collector, void* user_data);
    TL_item_t item;                      // set when the row is added
    Norvik::SC_TREE_collector_node* node;
    std::int32_t ref_count;
    SC_TREE_ref_data_s** refs;
    SC_TREE_root_data_s* root;
};

struct SC_TREE_ref_data_s {
    const char* name;
    std::int32_t key;
    void (*select)(bool selected, SC_TREE_ref_data_s* ref, void* user_data);
    void (*menu_command)(int command, SC_TREE_ref_data_s* ref, void* user_data);
    TL_menu_entry_s* (*context_menu)(SC_TREE_ref_data_s* ref, void* user_data);
    TL_item_t item;  // set when the row is added
    Norvik::SC_TREE_ref_node* node;
    SC_TREE_collector_data_s* collector;
};

// Registers the edit hook of smart-collector section features: the section
// test dialog, OK answering 3 and Cancel 2.
BREVEL_API void SC_feature_init_ui_method();

namespace Norvik {

BREVEL_API extern Norvik::OM::ClassId SC_TREE_appClassId;
BREVEL_API extern Norvik::OM::ClassId SC_TREE_root_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId SC_TREE_collector_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId SC_TREE_ref_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId SC_TREE_macro_handlerClassId;

class BREVEL_API SC_TREE_appFactory {
public:
    static SC_TREE_app* Create(SC_TREE_root_data_s* root);
};
class BREVEL_API SC_TREE_root_nodeFactory {
public:
    static SC_TREE_root_node* Create(SC_TREE_root_data_s* root);
};
class BREVEL_API SC_TREE_collector_nodeFactory {
public:
    static SC_TREE_collector_node* Create(SC_TREE_collector_data_s* collector);
};
class BREVEL_API SC_TREE_ref_nodeFactory {
public:
    static SC_TREE_ref_node* Create(SC_TREE_ref_data_s* ref);
};
class BREVEL_API SC_TREE_macro_handlerFactory {
public:
    static SC_TREE_macro_handler* Create();
};

class BREVEL_API SC_TREE_app : public QJTL_tree_list_application {
    BREVEL_PERSISTENT_CLASS(SC_TREE_app)

public:
    virtual const char* ShortName();
    virtual const char* LongName();
    virtual const char* Identifier();
    virtual const char* Icon();
    // Takes the identifier's mapping away and deletes the handler.
    virtual void DeleteMacroHandler(SC_TREE_macro_handler* handler);

protected:
    friend class SC_TREE_appFactory;
    void InitCreate(SC_TREE_root_data_s* root);
};

// The pointer attributes below hold the dialog's records: they are held
// outside the undo history and cleared when the row leaves its tree, so no
// undo brings back a record the dialog has freed.
class BREVEL_API SC_TREE_root_node : public QJTL_node {
    BREVEL_PERSISTENT_CLASS(SC_TREE_root_node)

public:
    static Norvik::OM::AttributeId sc_tree_root_dataAttId;

    logical ItemHasChildren(TL_tree_list* tree, TL_item_t item) override;
    void OnInsertIntoTree(TL_tree_list* tree, TL_item_t item) override;
    void OnRemoveFromTree(TL_tree_list* tree, TL_item_t item) override;
    void OnSelected(TL_tree_list* tree, TL_cell_s* cell, logical selected) override;
    void OnDefaultAction(TL_tree_list* tree, TL_item_t item) override;
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_item_t item) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_t item, int command) override;
    void FreeMenu(TL_menu_entry_s* menu) override;

    virtual SC_TREE_root_data_s* AskRootData();
    virtual void SetRootData(SC_TREE_root_data_s* root);
    virtual void AddCollectorNode(TL_tree_list* tree, TL_item_t parent, SC_TREE_collector_data_s* collector);

protected:
    friend class SC_TREE_root_nodeFactory;
    void InitCreate(SC_TREE_root_data_s* root);
    void* sc_tree_root_data;
};

class BREVEL_API SC_TREE_collector_node : public QJTL_node {
    BREVEL_PERSISTENT_CLASS(SC_TREE_collector_node)

public:
    static Norvik::OM::AttributeId sc_tree_collector_dataAttId;

    logical ItemHasChildren(TL_tree_list* tree, TL_item_t item) override;
    void OnInsertIntoTree(TL_tree_list* tree, TL_item_t item) override;
    void OnRemoveFromTree(TL_tree_list* tree, TL_item_t item) override;
    void OnSelected(TL_tree_list* tree, TL_cell_s* cell, logical selected) override;
    void OnDefaultAction(TL_tree_list* tree, TL_item_t item) override;
    void OnStateChange(TL_tree_list* tree, TL_item_t item, int state) override;
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_item_t item) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_t item, int command) override;
    void FreeMenu(TL_menu_entry_s* menu) override;

    virtual SC_TREE_collector_data_s* AskCollectorData();
    virtual void SetCollectorData(SC_TREE_collector_data_s* collector);
    virtual void AddRefNode(TL_tree_list* tree, TL_item_t parent, SC_TREE_ref_data_s* ref);

protected:
    friend class SC_TREE_collector_nodeFactory;
    void InitCreate(SC_TREE_collector_data_s* collector);
    void* sc_tree_collector_data;
};

class BREVEL_API SC_TREE_ref_node : public QJTL_node {
    BREVEL_PERSISTENT_CLASS(SC_TREE_ref_node)

public:
    static Norvik::OM::AttributeId sc_tree_ref_dataAttId;

    void OnInsertIntoTree(TL_tree_list* tree, TL_item_t item) override;
    void OnRemoveFromTree(TL_tree_list* tree, TL_item_t item) override;
    void OnSelected(TL_tree_list* tree, TL_cell_s* cell, logical selected) override;
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_item_t item) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_t item, int command) override;
    void FreeMenu(TL_menu_entry_s* menu) override;

    virtual SC_TREE_ref_data_s* AskRefData();
    virtual void SetRefData(SC_TREE_ref_data_s* ref);

protected:
    friend class SC_TREE_ref_nodeFactory;
    void InitCreate(SC_TREE_ref_data_s* ref);
    void* sc_tree_ref_data;
};

class BREVEL_API SC_TREE_macro_handler : public QJTL_macro_handler {
    BREVEL_PERSISTENT_CLASS(SC_TREE_macro_handler)
};

}  // namespace Norvik
