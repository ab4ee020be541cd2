// The host's easy tree-list application: the rows of a tree control in an
// item dialog, each keyed by a tag, with column texts, an icon and a
// selection state; the user selects and deselects rows and the application
// tells its client through the selection callback. In the stand-in the user
// is the scripted user's tree actions (below), and tests read the rows
// through hx::tree.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/tl.h"
#include "standin/scripted_user.h"

namespace Norvik {

class EASYTL_app;

// Told of the user's action on a row: the events below.
typedef void (*EASYTL_select_cb_t)(EASYTL_app* app, void* client_data, tag_t key, int event);
// Told that the user chose command `command` of the row's context menu.
typedef void (*EASYTL_menu_cb_t)(EASYTL_app* app, void* client_data, tag_t key, int command);

inline constexpr int EASYTL_SELECTED = 0;
inline constexpr int EASYTL_DESELECTED = 1;
inline constexpr int EASYTL_DOUBLE_CLICKED = 2;
inline constexpr int EASYTL_PRESELECTED = 3;
inline constexpr int EASYTL_DEPRESELECTED = 4;
inline constexpr int EASYTL_CHECKED = 5;
inline constexpr int EASYTL_UNCHECKED = 6;
inline constexpr int EASYTL_EXPANDED = 7;
inline constexpr int EASYTL_COLLAPSED = 8;
// Insertion mode of AddNode that appends the row after its last sibling.
inline constexpr int EASYTL_APPEND = 2;

struct EASYTL_column_s {
    int width;
    logical flags[3];
    DLG_cb_data_s* dialog;
};

struct EASYTL_description_s {
    int style;
    EASYTL_column_s column;
    EASYTL_select_cb_t select_cb;  // every row event
};

// Makes the easy tree-list schema; once per process, later calls answer 0.
int EASYTL_init_schema();

class EASYTL_app {
public:
    // Each answers 0, or 1 for an unknown row (or a key that is taken).
    int AddNode(tag_t parent, tag_t key, const char* text, int mode);
    int RemoveNode(tag_t key);
    // The selected rows in the order they were selected; the array comes
    // from the host allocator (null with a count of 0). 1 for an unknown
    // application or no memory (nothing handed out).
    int AskSelectedNodes(int* count, tag_t** keys);
    int SelectNode(tag_t key, logical select);
    logical IsNodeSelected(tag_t key);
    int SetNodeIcon(tag_t key, const char* icon);
    // Registers an icon the rows may show (kept once, in order); 1 for a
    // null or empty name.
    int RegisterIcon(const char* icon);
    int SetColumnText(tag_t key, int column, const char* text);
    // The row's check box: TL_CHECK_NONE, TL_CHECK_UNCHECKED or
    // TL_CHECK_CHECKED (hxdialog/tl.h); 1 for an unknown row or state.
    int SetNodeCheckState(tag_t key, int state);
    int AskNodeCheckState(tag_t key, int* state);
    // TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE; 1 for an unknown row or code.
    int ExpandNode(tag_t key, int code);
    logical IsNodeExpanded(tag_t key);
    // The context menu of every row (copied; an array ended as TL_menu_load
    // reads it), null for none, and who is told of the entry chosen.
    int SetContextMenu(const TL_menu_entry_s* menu, EASYTL_menu_cb_t menu_cb);
    // The row before / after the row in tree order; NULL_TAG at the ends.
    tag_t AskPreviousNode(tag_t key);
    tag_t AskNextNode(tag_t key);
    void* AskClientData() const;
    // Removes the application with its rows.
    void Destroy();

private:
    friend struct EASYTL_appFactory;
    EASYTL_app() = default;
};

struct EASYTL_appFactory {
    // A new application on the tree control; null for a null control.
    static EASYTL_app* Create(void* tree_control, const char* title, void* client_data,
                              const EASYTL_description_s* description);
};

}  // namespace Norvik

namespace hx {

// A click of the user on a row of the newest tree, found by its text (the
// column-1 text of an easy application's row, the column-0 text of a
// control's row) or "@n", its position in tree order. A menu action chooses
// the entry `command` (its label or command number) of the row's menu.
struct TreeAction : Action {
    enum class Kind { select, deselect, preselect, depreselect, check, uncheck, expand, double_click, menu };
    Kind kind = Kind::select;
    std::string row;
    std::string command;
    std::string describe() const override;
};

// The session word of a kind ("double-click"); the kind of a word, false
// for an unknown one.
const char* tree_action_word(TreeAction::Kind kind);
bool tree_action_kind(const std::string& word, TreeAction::Kind* kind);

void select_row(std::string row);
void deselect_row(std::string row);
void act_on_row(TreeAction::Kind kind, std::string row, std::string command = {});

namespace tree {

struct RowView {
    tag_t key = NULL_TAG;
    std::string text;  // column 1
    std::string icon;
    bool selected = false;
    int check = TL_CHECK_NONE;
    bool expanded = false;
};

// The rows of the newest live application, in tree order; empty without one.
std::vector<RowView> rows();
std::size_t live_apps();
// The icons the newest live application registered, in order.
std::vector<std::string> registered_icons();
// Stamps of creation shared by applications and controls: the newest of
// either kind takes the user's row clicks.
std::uint64_t next_birth();
// The stamp of the newest live application, 0 without one.
std::uint64_t newest_app_birth();
// Takes a tree action (the waiting item dialog hands it over).
void perform(const TreeAction& action);

}  // namespace tree
}  // namespace hx
