// What the user sees of the item dialogs, for tests and session checks: the
// open dialogs' items with label, shown value, sensitivity and visibility,
// the navigation buttons, and the last dialog that closed.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "hxcore/types.h"

namespace hx::dialog {

struct ItemView {
    int position = 0;
    int kind = 0;
    std::string label;
    std::string name;   // the item's name ("" for none)
    std::string bitmap;  // the bitmap it shows ("" for none)
    std::string value;  // integer, real (%.10g), text, toggle 0/1, choice position, active step,
                        // the rows a frame or table (36) shows
    bool sensitive = true;
    bool visible = true;
    std::vector<std::string> entries;        // choices or list entries; a steps item's steps
    std::vector<bool> entry_sensitive;
    std::vector<bool> entry_visible;
    std::vector<std::string> entry_pixmaps;  // pictures given to entries (steps) by position; "" none
    std::vector<int> selected;               // list positions
    int top_row = 0;                         // list: first visible row
    std::vector<tag_t> objects;              // selection item, or the active step's objects
    int width = 0, height = 0;               // pixels given to the item; 0 the toolkit's own
    std::vector<std::pair<int, int>> layout;  // layout attributes (code, value) in the order given
    std::vector<std::array<int, 3>> attachments;  // (side, item, offset) as the item was built
    int spin_flag = -1;                           // a spin field's last flag; -1 without spin options
};

struct DialogView {
    std::string title;
    std::string cue;
    int dialog_number = 0;
    std::vector<ItemView> items;
    bool ok_sensitive = true;
    bool apply_sensitive = true;
    bool back_sensitive = true;
    bool cancel_sensitive = true;
    bool has_apply = false;
    std::vector<bool> apply_entries_sensitive;  // entries of the Apply button's menu, in order
    bool sensitive = true;  // takes user actions
    int result = 0;  // of a closed dialog
    int active_page = 0;  // shown property page

    // The first item with this label; throws std::out_of_range naming it.
    const ItemView& item(const std::string& label) const;
    const ItemView& at(int position) const;
};

// The innermost open item dialog; throws std::logic_error when none is open.
DialogView current();
std::size_t open_count();
// The state of the dialog that closed last, as it was when it closed.
DialogView last_closed();
// The dialog of that title as it was when it closed last; an empty view
// (no title) when none has closed.
DialogView last_closed(const std::string& title);

}  // namespace hx::dialog
