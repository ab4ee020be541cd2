// Combo boxes on the host's toolbars: an application declares a combo by its
// id at start-up, registers it with its callbacks when it is to be shown,
// fills its entries and selects one; the user's choice calls the callbacks
// back with reason 1 and the chosen entry. In the stand-in the user chooses
// through hx::toolbar::choose (the session keyword `combo`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/types.h"

// Callback reasons of a toolbar combo.
inline constexpr int MT_COMBO_REASON_CHOSEN = 1;
inline constexpr int MT_COMBO_REASON_ACTIVATED = 2;
inline constexpr int MT_COMBO_REASON_REFILL = 3;

// The combo's declaration: its id, label and tip, its size and flags.
struct MT_toolbar_combobox_attributes_s {
    const char* id;
    const char* label;
    const char* tip;
    std::int16_t width;       // characters
    std::int16_t list_rows;   // rows of the dropped list
    logical editable;
    logical sorted;
    logical shown;
};

// What a combo callback is told: the reason and the chosen entry's position.
struct MT_toolbar_combobox_cb_data_s {
    int reason;
    int value;
};

struct MT_toolbar_combobox_s;
using MT_toolbar_combobox_t = MT_toolbar_combobox_s*;

typedef void (*MT_toolbar_combobox_cb_t)(MT_toolbar_combobox_t combo, void* client_data,
                                         MT_toolbar_combobox_cb_data_s* callback_data);

// The combo's callbacks: the entry chosen, the combo activated, its entries
// asked for again.
struct MT_toolbar_combobox_data_s {
    MT_toolbar_combobox_cb_t chosen;
    MT_toolbar_combobox_cb_t activated;
    MT_toolbar_combobox_cb_t refill;
    void* client_data;
};

// Clears the record and sets the id, label and tip (kept as given).
void MT_init_toolbar_combobox_attributes(MT_toolbar_combobox_attributes_s* attributes, const char* id,
                                         const char* label, const char* tip);
// Declares the combo to the host; 0, or 1 for a record without id.
int MT_init_toolbar_combobox(const MT_toolbar_combobox_attributes_s* attributes);
// Sets the three callbacks and clears the client data.
void MT_init_toolbar_combobox_data(MT_toolbar_combobox_data_s* data, MT_toolbar_combobox_cb_t chosen,
                                   MT_toolbar_combobox_cb_t activated, MT_toolbar_combobox_cb_t refill);
// Registers the combo `id` with its callbacks; registering an id again
// replaces its callbacks and keeps one combo. Null for a null id or data.
MT_toolbar_combobox_t MT_register_toolbar_combobox(const char* id, const MT_toolbar_combobox_data_s* data);
// Each returns 0, or 1 for a combo that is not registered or bad arguments.
int MT_set_toolbar_combobox_items(MT_toolbar_combobox_t combo, int count, const char* const* items);
int MT_select_toolbar_combobox_value(MT_toolbar_combobox_t combo, int position);
int MT_unregister_toolbar_combobox(MT_toolbar_combobox_t combo);

namespace hx::toolbar {

struct ComboView {
    std::string id;
    std::string label;  // from the declaration, empty when undeclared
    std::vector<std::string> items;
    int selected = -1;
};

// The registered combos in registration order.
std::vector<ComboView> combos();
// The user chooses `value` (an entry's text, or "@N") in the combo `id`: it
// shows it selected and its chosen callback gets reason 1 and the position.
// Throws std::invalid_argument naming the id or the value, calling nothing,
// when no combo `id` is registered or it has no such entry.
void choose(const std::string& id, const std::string& value);

}  // namespace hx::toolbar
