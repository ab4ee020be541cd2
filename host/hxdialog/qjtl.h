// The host's tree-list classes: the application that owns a tree list, the
// nodes shown in it and the handler of its recorded macros. Libraries derive
// their own persistent tree classes from them, so the host registers them
// with the object manager while it loads, before any library that names them
// as a parent is loaded (see qjtl.cpp).
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxdialog/tl.h"

namespace Norvik {

extern Norvik::OM::ClassId QJTL_tree_list_applicationClassId;
extern Norvik::OM::ClassId QJTL_nodeClassId;
extern Norvik::OM::ClassId QJTL_macro_handlerClassId;

class QJTL_tree_list_application : public Norvik::OM::MethodicObject {
protected:
    QJTL_tree_list_application(int memoryType, void* context) : MethodicObject(memoryType, context) {}

private:
    friend struct QJTL_access;
};

// A row of a tree list. The control calls these as the user acts on the
// row; each does nothing here (ItemHasChildren answers false, GetContextMenu
// null), and a derived node overrides what it handles. The node's tag is the
// row's key.
class QJTL_node : public Norvik::OM::MethodicObject {
public:
    virtual logical ItemHasChildren(TL_tree_list* tree, TL_item_t item);
    virtual void OnInsertIntoTree(TL_tree_list* tree, TL_item_t item);
    virtual void OnRemoveFromTree(TL_tree_list* tree, TL_item_t item);
    // Selection (true) or deselection (false) of the row's cell.
    virtual void OnSelected(TL_tree_list* tree, TL_cell_s* cell, logical selected);
    // The cursor comes onto the row (true) or leaves it (false).
    virtual void OnPreselected(TL_tree_list* tree, TL_item_t item, logical preselected);
    // Double click.
    virtual void OnDefaultAction(TL_tree_list* tree, TL_item_t item);
    // The check box changed to `state` (TL_CHECK_CHECKED or TL_CHECK_UNCHECKED).
    virtual void OnStateChange(TL_tree_list* tree, TL_item_t item, int state);
    // The row was expanded (true) or collapsed (false).
    virtual void OnExpanded(TL_tree_list* tree, TL_item_t item, logical expanded);
    // The row's context menu; the node loads it with TL_menu_load and gets
    // it back in FreeMenu once the user chose or dismissed it.
    virtual TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_item_t item);
    virtual void OnMenuCommand(TL_tree_list* tree, TL_item_t item, int command);
    virtual void FreeMenu(TL_menu_entry_s* menu);

protected:
    QJTL_node(int memoryType, void* context) : MethodicObject(memoryType, context) {}

private:
    friend struct QJTL_access;
};

// Records the user's tree actions for macros, by the tree identifier an
// application registers. A null tree takes the identifier's mapping away.
class QJTL_macro_handler : public Norvik::OM::MethodicObject {
public:
    virtual int RecordNameTreeMapping(const char* identifier, TL_tree_list* tree);
    // The tree mapped to the identifier, null when none.
    TL_tree_list* AskMappedTree(const char* identifier) const;
    void cascade_destroy() override;

protected:
    QJTL_macro_handler(int memoryType, void* context) : MethodicObject(memoryType, context) {}

private:
    friend struct QJTL_access;
};

}  // namespace Norvik
