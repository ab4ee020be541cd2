// Graphics-window input fields: a small box of item-dialog items that floats
// next to a point of the model in the graphics window (a drag handle's typed
// values). The box is not modal: it stays until deleted, shown or hidden by
// its owner, and calls its items' callbacks when the user types into them.
// Its handle is an item-dialog handle, so mtAskItemValue, mtSetItemValue and
// mtChangeItemVisibility serve it as they serve an item dialog.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "standin/scripted_user.h"

struct MT_gwif_attributes_s {
    int field_id;  // the box's identifier, unique among live boxes
};

struct MT_gwif_position_s {
    double anchor[3];  // model point the box is placed at
    int view_kind;     // 0: the work view; MT_GWIF_AT_CURSOR: a screen position
    int offset[2];     // pixel offset of the box from the anchor's screen position,
                       // or the screen position itself (MT_GWIF_AT_CURSOR)
};

void MT_gwif_init_attributes(MT_gwif_attributes_s* attributes, int field_id);
void MT_gwif_init_pos_for_absolute(MT_gwif_position_s* position, const double anchor[3], int view_kind,
                                   const int offset[2]);
inline constexpr int MT_GWIF_AT_CURSOR = -1;
// A position at a screen (cursor) position in pixels: no model anchor.
void MT_gwif_init_pos_for_cursor(MT_gwif_position_s* position, const int cursor[2]);
// Builds a box of `count` items (copied; bound values are read once). Null
// for a bad item list or a field id already in use.
DLG_cb_data_s* MT_gwif_create(int count, const MT_item_s* items, const MT_gwif_attributes_s* attributes,
                              const MT_gwif_position_s* position, logical shown, void* client_data);
// Shows (1) or hides (0) the box. 0, or 1 for an unknown box.
int MT_gwif_manage(DLG_cb_data_s* box, logical show, int flags);
int MT_gwif_set_position(DLG_cb_data_s* box, const MT_gwif_position_s* position);
int MT_gwif_delete(DLG_cb_data_s* box);
// The live box with this field id, or null.
DLG_cb_data_s* MT_gwif_ask_dialog_data(int field_id);
// Gives the box the input focus, or one of its items. 0, or 1 for an
// unknown box or item.
int MT_gwif_set_focus(DLG_cb_data_s* box);
int MT_gwif_set_focus_to_item(DLG_cb_data_s* box, int item);
// Relabels an item of a box or of an item dialog. 0, or 1 when unknown.
int MT_change_item_label(DLG_cb_data_s* dialog, int item, const char* label);

namespace hx::gwif {

struct BoxView {
    int field_id = 0;
    bool shown = false;
    double anchor[3] = {0, 0, 0};
    int offset[2] = {0, 0};
    std::vector<hx::dialog::ItemView> items;
    bool focused = false;      // the box has the input focus
    int focus_item = -1;       // the item that has it, -1 none
    const void* client_data = nullptr;
};

// The live box with this field id.
std::optional<BoxView> find(int field_id);
// Field ids of the live boxes, in creation order.
std::vector<int> field_ids();
// The user types `text` into item `item` of a shown box and presses Enter:
// the item shows the text and its typed-value callbacks (reason 13) run.
// False when the box is unknown or hidden, or the item is hidden.
bool type(int field_id, int item, const std::string& text);
// The user presses item `item` of a shown box: a toggle flips and its
// value-changed callbacks run, a push button's activate callbacks run.
// False when the box is unknown or hidden, the item hidden or insensitive,
// or neither a toggle nor a push button.
bool press(int field_id, int item);

}  // namespace hx::gwif

namespace hx {
// The user types into an item of a graphics-window field box (`text`) or
// presses it (`press`). A box that stands for an expression field of an
// item of the waiting dialog (its client data is that item's application
// data) hands the typed text to that item, as if typed there.
struct FieldAction : Action {
    int field_id = 0;
    int item = 0;
    std::string item_name;  // when not empty, the item of that name rather than `item`
    bool press = false;
    std::string text;
    std::string describe() const override;
};
}  // namespace hx

namespace hx::gwif {
// Takes the action for the waiting dialog; refuses it through the scripted
// user when the box or item cannot take it. False when the box stands for
// an item of `dialog`: the dialog then types `text` into that item
// (*item_application_data tells which).
bool perform(const FieldAction& action, const void** item_application_data);

}  // namespace hx::gwif
