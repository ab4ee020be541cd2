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
#include "standin/scripted_user.h"

namespace Norvik {

class EASYTL_app;

// Told that a row was selected (event 0) or deselected (event 1).
typedef void (*EASYTL_select_cb_t)(EASYTL_app* app, void* client_data, tag_t key, int event);

inline constexpr int EASYTL_SELECTED = 0;
inline constexpr int EASYTL_DESELECTED = 1;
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
    EASYTL_select_cb_t select_cb;
};

class EASYTL_app {
public:
    // Each answers 0, or 1 for an unknown row (or a key that is taken).
    int AddNode(tag_t parent, tag_t key, const char* text, int mode);
    int RemoveNode(tag_t key);
    // The selected rows in the order they were selected; the array comes
    // from the host allocator (null with a count of 0).
    int AskSelectedNodes(int* count, tag_t** keys);
    int SelectNode(tag_t key, logical select);
    logical IsNodeSelected(tag_t key);
    int SetNodeIcon(tag_t key, const char* icon);
    int SetColumnText(tag_t key, int column, const char* text);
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

// Selects or deselects a row of the newest tree by its column-1 text (or
// "@n", its position), as a click of the user.
struct TreeAction : Action {
    std::string row;
    bool deselect = false;
    std::string describe() const override;
};

void select_row(std::string row);
void deselect_row(std::string row);

namespace tree {

struct RowView {
    tag_t key = NULL_TAG;
    std::string text;  // column 1
    std::string icon;
    bool selected = false;
};

// The rows of the newest live application, in tree order; empty without one.
std::vector<RowView> rows();
std::size_t live_apps();
// Takes a tree action (the waiting item dialog hands it over).
void perform(const TreeAction& action);

}  // namespace tree
}  // namespace hx
