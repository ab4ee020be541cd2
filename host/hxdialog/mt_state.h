// The toolkit's record of an open item dialog and its items, shared by the
// files of the dialog toolkit (not a host interface).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/tl.h"
#include "standin/tag_list.h"

// The rows of a thumbnail-list item (kind 66).
struct MT_thumbnail_list_s {
    struct Item {
        std::string label, description;
        void* client_data = nullptr;
        const char* image = nullptr;
        int image_kind = 0;
        MT_thumbnail_item_s record{};  // what MT_ask_item_by_index hands out
    };
    struct Group {
        std::string name;
        std::vector<std::unique_ptr<Item>> items;  // stable addresses for handed-out records
    };
    MT_thumbnail_list_attributes_s attributes{};
    std::string list_attribute, item_attribute;
    std::vector<Group> groups;
    bool update = true;
    bool rows_set = false;  // filled by callbacks; until then the item shows its static choices
    int selected = -1;  // position counted over all groups
};

namespace hx::mt_detail {

struct ItemState {
    MT_item_s* item = nullptr;
    std::string label;
    std::string name;
    std::string bitmap;
    bool sensitive = true;
    bool visible = true;
    int shown_int = 0;
    double shown_real = 0;
    std::string shown_text;
    double minimum = 0, maximum = 0;
    std::vector<std::string> entries;
    std::vector<bool> entry_sensitive;
    std::vector<bool> entry_hidden;  // choices: entries hidden (MT_change_vis_within_item); shorter reads shown
    std::vector<std::string> entry_pixmaps;  // pictures given to entries or steps (MT_change_pixmap_within_item)
    std::vector<int> selected;
    // The rows' texts as list queries hand them out, made on the first query
    // after a change (rows_changed) and shared by the queries until freed.
    std::shared_ptr<const std::vector<char>> query_texts;
    int top_row = 0;  // lists: the first visible row
    int precision = -1;  // scales: decimals the user can reach, -1 any
    std::vector<hx::TagList> step_objects;
    std::vector<bool> step_sensitive, step_visible;
    std::vector<int> step_filter;  // the filter each step shows, a position in its filter definition
    std::unique_ptr<MT_thumbnail_list_s> thumbnails;  // kind 66
    // The tree control of a tree list item, made when first asked for; its
    // rows go when the dialog closes.
    std::unique_ptr<Norvik::TL_tree_list, hx::tl::TreeCloser> tree;
};

struct WizardPage;

struct Dialog {
    DLG_cb_data_s handle{};
    WizardPage* wizard = nullptr;  // the page of a wizard shown in the dialog
    std::string title, cue;
    std::vector<ItemState> items;
    bool nav[4] = {true, true, true, true};  // OK, Apply, Back, Cancel
    bool has_apply = false;
    bool sensitive = true;  // mtChangeDialogSensitivity: takes user actions
    std::optional<int> end_code;
    std::optional<int> default_target;  // what Enter does: an item position or -2 OK; none: the OK entry
    int default_action = 0;             // for a steps item as the target: the step Enter makes current
    int active_page = 0;  // shown property page
    std::string value_text;  // backs QJUI_value_cb_s::text
    std::vector<int> accelerators;  // keys added with MT_add_dialog_accelerator
    std::vector<bool> apply_entries_sensitive;  // the Apply button's menu (UI_APPLY_set_sens_entries)
};

struct DialogRegistry {
    std::vector<Dialog*> open;  // innermost last
    std::vector<Dialog*> windows;  // graphics-window field boxes (not modal)
    hx::dialog::DialogView last;
    std::map<std::string, hx::dialog::DialogView> last_by_title;  // each title as it closed last
};

DialogRegistry& registry();
Dialog* find(DLG_cb_data_s* handle);
ItemState* find_item(DLG_cb_data_s* handle, int index);

bool has_int_value(int kind);
bool has_real_value(int kind);
bool has_text_value(int kind);
bool is_choice(int kind);
bool is_list(int kind);

// Shows what the bound variable holds.
void read_bound(ItemState& s);
// Writes the shown value to the bound variable.
void write_bound(ItemState& s);
// Every change of an item's rows (entries) calls this: the next list query
// reads them afresh.
inline void rows_changed(ItemState& s) { s.query_texts.reset(); }

// Thumbnail lists: the entries a list shows after its rows changed (in every
// open dialog), and the user's choice of the entry at `position`.
void sync_thumbnail_entries(ItemState& s);
// Whether the entry at `position` of a choice is hidden.
bool entry_hidden(const ItemState& s, int position);
void sync_all_thumbnail_entries();
void thumbnail_chosen(ItemState& s, int position);

// A steps item's active step sets up the selection: the callback of the
// step's current filter runs with the item's application data.
void configure_active_step(Dialog& d, int index);

}  // namespace hx::mt_detail
