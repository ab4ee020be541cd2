// The host's tree-list control: the tree of an item dialog's tree list item
// (MT_ask_tree_control), following the tree-view conventions of the window
// system: items are handles, TVI_ROOT is the parent of the top rows and
// TVI_LAST the position after the last sibling. Every row is shown by a node
// (QJTL_node, hxdialog/qjtl.h) that the control tells of the user's clicks;
// an application object (QJTL_tree_list_application) and a macro handler
// may be attached. The scripted user clicks rows through the tree actions of
// hxdialog/easytl.h; tests read the rows through hx::tl.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/types.h"

namespace Norvik {
class QJTL_node;
class QJTL_tree_list_application;
class QJTL_macro_handler;
class TL_tree_list;
}  // namespace Norvik

using TL_item_t = std::intptr_t;  // 0 is no item

inline constexpr TL_item_t TVI_ROOT = -0x10000;
inline constexpr TL_item_t TVI_FIRST = -0xFFFF;
inline constexpr TL_item_t TVI_LAST = -0xFFFE;
inline constexpr int TVE_COLLAPSE = 1;
inline constexpr int TVE_EXPAND = 2;
inline constexpr int TVE_TOGGLE = 3;
inline constexpr unsigned TVIS_SELECTED = 0x02;
inline constexpr unsigned TVIS_EXPANDED = 0x20;
inline constexpr unsigned TVIS_EXPANDEDONCE = 0x40;

// Check-box states of a row; OnStateChange hands the new one over.
inline constexpr int TL_CHECK_NONE = 0;
inline constexpr int TL_CHECK_UNCHECKED = 1;
inline constexpr int TL_CHECK_CHECKED = 2;

// Answers of the control's operations.
inline constexpr int TL_OK = 0;
inline constexpr int TL_ERR_NO_ITEM = 1;       // an item or parent the tree does not hold
inline constexpr int TL_ERR_BAD_ARGUMENT = 2;  // a null node, a node already shown, a bad code
inline constexpr int TL_ERR_NOT_INITIALIZED = 3;

// One entry of a row's context menu; an array ends with an entry whose
// command is 0 and whose label is null or empty. The words after the label
// are the menu's own (the seventh, `style`, is 5 for a plain command).
struct TL_menu_entry_s {
    int command_id;
    const char* label;
    int word3, word4, word5, word6;
    int style;
    int word8;
};

// The control's options record: its style and five switches (check boxes,
// lines, buttons at the root, single expand, full-row select).
struct TL_options_s {
    int style;
    logical check_boxes;
    logical lines;
    logical buttons;
    logical single_expand;
    logical full_row_select;
};

// A cell the user clicked: the row's item and the column.
struct TL_cell_s {
    TL_item_t item;
    int column;
};

// Make the tree-list schema and the control's class table; once per
// process, later calls only answer 0.
int TL_schema_initialize();
int TL_initialize();
// Loads the menu into the control whose row is asking for its context menu
// (the menu stays the caller's; the row's FreeMenu gives it back). `parent`
// is a submenu entry, null for the top menu. TL_ERR_BAD_ARGUMENT for a null
// menu, TL_ERR_NOT_INITIALIZED when no row is asking.
int TL_menu_load(TL_menu_entry_s* menu, TL_menu_entry_s* parent);

namespace Norvik {

class TL_tree_list {
public:
    virtual void SetMacroHandler(QJTL_macro_handler* handler);
    virtual QJTL_macro_handler* AskMacroHandler();
    // Adds column `column` (0 the tree column) with its title and width; the
    // last value is the text format (-1 the default). TL_ERR_BAD_ARGUMENT
    // for a negative column or width.
    virtual int AddColumn(const char* title, int column, int width, int format);
    virtual int SetOptions(const TL_options_s* options);
    // Shows the node as a new row under `parent` (TVI_ROOT or an item) after
    // `after` (TVI_LAST, TVI_FIRST or a sibling item); the node hears
    // OnInsertIntoTree. Answers the new item, 0 when the parent or sibling is
    // not in the tree or the node is null or shown already (nothing changes).
    virtual TL_item_t InsertItem(QJTL_node* node, TL_item_t parent, TL_item_t after);
    // Removes the row and the rows below it, deepest first; each node hears
    // OnRemoveFromTree.
    virtual int RemoveItem(TL_item_t item);
    virtual int SetItemText(TL_item_t item, int column, const char* text);
    virtual int SetItemIcon(TL_item_t item, const char* icon);
    // TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE; the first expansion sets
    // TVIS_EXPANDEDONCE, which stays. A row without children (no child rows,
    // not marked as having children, its node answering none) does not open:
    // TL_OK and nothing changes.
    virtual int Expand(TL_item_t item, int code);
    // The row's state bits under `mask` (0 for an unknown item).
    virtual unsigned AskItemState(TL_item_t item, unsigned mask);
    virtual int SetItemHasChildren(TL_item_t item, logical has_children);
    virtual int SetCheckState(TL_item_t item, int state);
    virtual int AskCheckState(TL_item_t item, int* state);
    virtual int SelectItem(TL_item_t item, logical select);
    virtual QJTL_node* AskItemNode(TL_item_t item);
    // The first child of an item (TVI_ROOT: the first top row) and the next
    // sibling of an item; 0 at the end.
    virtual TL_item_t AskChildItem(TL_item_t item);
    virtual TL_item_t AskNextSiblingItem(TL_item_t item);
    virtual void SetApplication(QJTL_tree_list_application* application);
    virtual QJTL_tree_list_application* AskApplication();
    // Redraws the control (the rows' has-children marks are asked again).
    virtual void Update();

    virtual ~TL_tree_list();

protected:
    TL_tree_list() = default;

private:
    friend struct TL_access;
};

}  // namespace Norvik

namespace hx {
struct TreeAction;
}

namespace hx::tl {

struct RowView {
    TL_item_t item = 0;
    TL_item_t parent = 0;
    tag_t key = NULL_TAG;  // the tag of the row's node
    std::string text;      // column 0
    std::string icon;
    bool selected = false;
    int check = TL_CHECK_NONE;
    bool expanded = false;
    bool expanded_once = false;
    bool has_children = false;
};

// A control of no dialog (a test's or a session's own); destroy_tree takes
// its rows away as a closing dialog does.
Norvik::TL_tree_list* create_tree();
void destroy_tree(Norvik::TL_tree_list* tree);
// Owner of a dialog item's control: closing takes the rows away.
struct TreeCloser {
    void operator()(Norvik::TL_tree_list* tree) const { destroy_tree(tree); }
};
// The rows of a tree in tree order (parents before children).
std::vector<RowView> rows(Norvik::TL_tree_list* tree);
// The newest live control and when it was made (0 without one), against the
// easy tree-list applications' birth counter (hx::tree::next_birth).
Norvik::TL_tree_list* newest();
std::uint64_t newest_birth();
// The row of the newest control whose column-0 text is `row` (or "@n", its
// position in tree order); 0 when none.
TL_item_t find_row(Norvik::TL_tree_list* tree, const std::string& row);
// The menu the last context-menu request loaded (TL_menu_load), for tests;
// its labels live until the next request.
std::vector<TL_menu_entry_s> loaded_menu();
// Takes a tree action on the newest control (hx::tree::perform hands it over).
void perform(const TreeAction& action);

}  // namespace hx::tl
