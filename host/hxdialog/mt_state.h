// The toolkit's record of an open item dialog and its items, shared by the
// files of the dialog toolkit (not a host interface).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"

namespace hx::mt_detail {

struct ItemState {
    MT_item_s* item = nullptr;
    std::string label;
    bool sensitive = true;
    bool visible = true;
    int shown_int = 0;
    double shown_real = 0;
    std::string shown_text;
    double minimum = 0, maximum = 0;
    std::vector<std::string> entries;
    std::vector<bool> entry_sensitive;
    std::vector<int> selected;
    int top_row = 0;  // lists: the first visible row
    std::vector<std::vector<tag_t>> step_objects;
    std::vector<bool> step_sensitive, step_visible;
};

struct Dialog {
    DLG_cb_data_s handle{};
    std::string title, cue;
    std::vector<ItemState> items;
    bool nav[4] = {true, true, true, true};  // OK, Apply, Back, Cancel
    bool has_apply = false;
    std::optional<int> end_code;
    std::optional<int> default_target;  // what Enter does: an item position, -2 OK or -3 Cancel
    int active_page = 0;  // shown property page
    std::string value_text;  // backs QJUI_value_cb_s::text
};

struct DialogRegistry {
    std::vector<Dialog*> open;  // innermost last
    hx::dialog::DialogView last;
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

}  // namespace hx::mt_detail
