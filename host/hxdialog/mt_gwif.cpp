// Graphics-window input field boxes, kept as item dialogs that are not modal.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hxdialog/gwif.h"
#include "hxdialog/mt_state.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/real_text.h"

namespace {

using hx::mt_detail::Dialog;
using hx::mt_detail::ItemState;
using hx::mt_detail::registry;

// A box must stay at one address for its whole life: callers hold &dialog.handle,
// handle.host_dialog and the registry's window list point at its dialog, and both indexes in Boxes
// point at the box itself. That is why it is held through a unique_ptr and not by value in a
// vector.
struct Box {
    Dialog dialog;
    // Must not grow or shrink once the item states are built, since a reallocation would leave
    // every ItemState::item dangling.
    std::vector<MT_item_s> items;  // the host's copies; the dialog's item states point here
    int field_id = 0;
    // While this is false, type() and press() turn the user's action away.
    bool shown = false;
    // True for at most one box, because MT_gwif_set_focus clears it everywhere before setting it.
    bool focused = false;
    // Position from 0, or -1 until MT_gwif_set_focus_to_item picks one; it is kept apart from
    // `focused`.
    int focus_item = -1;
    MT_gwif_position_s position{};
    void* client_data = nullptr;
};

// The boxes in creation order, with an index by handle and by field id: a
// session of many fields moves each of them at every update, and a lookup
// through all boxes made that quadratic in the fields.
struct Boxes {
    // The only owner of the boxes; the two maps hold plain pointers and must change together with
    // it.
    std::vector<std::unique_ptr<Box>> in_order;
    std::unordered_map<const DLG_cb_data_s*, Box*> by_handle;
    std::unordered_map<int, Box*> by_field_id;

    // Both indexes are filled before the move, which leaves `box` null. emplace would keep an
    // older entry of the same field id, so the caller has to rule out duplicates first, as
    // MT_gwif_create does.
    void add(std::unique_ptr<Box> box) {
        by_handle.emplace(&box->dialog.handle, box.get());
        by_field_id.emplace(box->field_id, box.get());
        in_order.push_back(std::move(box));
    }
    // The index entries go first because their keys are read from the box; erasing it from
    // in_order destroys it, and `box` must not be used after that.
    void remove(Box* box) {
        by_handle.erase(&box->dialog.handle);
        by_field_id.erase(box->field_id);
        in_order.erase(std::remove_if(in_order.begin(), in_order.end(), [&](const auto& p) { return p.get() == box; }),
                       in_order.end());
    }
    void clear() {
        by_handle.clear();
        by_field_id.clear();
        in_order.clear();
    }
};

// Built at the first call, so code that runs during static initialization can use it whatever the
// order of the source files.
Boxes& boxes() {
    static Boxes b;
    return b;
}

// Takes the dialogs out of the registry's window list before the boxes are destroyed, since that
// list holds plain pointers into them. Windows that belong to no box stay in the list.
void forget_all() {
    auto& w = registry().windows;
    for (auto& b : boxes().in_order) w.erase(std::remove(w.begin(), w.end(), &b->dialog), w.end());
    boxes().clear();
}

const hx::StateRegistrar reset_boxes{"graphics-window fields", forget_all};

const hx::BalanceRegistrar balance_boxes{{
    "graphics-window fields",
    [] {
        // One message for each box still present, so a remaining box 7 gives "field box 7 was not
        // deleted" and an empty list means that none is left.
        std::vector<std::string> problems;
        for (const auto& b : boxes().in_order)
            problems.push_back("field box " + std::to_string(b->field_id) + " was not deleted");
        return problems;
    },
    {},
}};

// Looks the address up without reading through it, so the callback loops can ask about a handle
// whose box a callback may just have destroyed.
Box* find_box(const DLG_cb_data_s* handle) {
    const auto& index = boxes().by_handle;
    const auto it = index.find(handle);
    return it != index.end() ? it->second : nullptr;
}

Box* find_box(int field_id) {
    const auto& index = boxes().by_field_id;
    const auto it = index.find(field_id);
    return it != index.end() ? it->second : nullptr;
}

// Builds a copy that shares nothing with the box, so a view stays readable after the box changes
// or is deleted.
hx::gwif::BoxView view_of(const Box& b) {
    hx::gwif::BoxView v;
    v.field_id = b.field_id;
    v.shown = b.shown;
    for (int i = 0; i < 3; ++i) v.anchor[i] = b.position.anchor[i];
    v.offset[0] = b.position.offset[0];
    v.offset[1] = b.position.offset[1];
    v.focused = b.focused;
    v.focus_item = b.focus_item;
    v.client_data = b.client_data;
    for (std::size_t i = 0; i < b.dialog.items.size(); ++i) {
        const ItemState& s = b.dialog.items[i];
        hx::dialog::ItemView iv;
        iv.position = static_cast<int>(i);
        iv.kind = s.item->kind;
        iv.label = s.label;
        iv.name = s.name;
        iv.visible = s.visible;
        iv.sensitive = s.sensitive;
        // The item's kind decides which shown field becomes the value text, tested in the order
        // text, real, integer; a kind in none of these groups leaves the value empty.
        if (hx::mt_detail::has_text_value(iv.kind)) iv.value = s.shown_text;
        else if (hx::mt_detail::has_real_value(iv.kind)) iv.value = hx::real_text(s.shown_real);
        else if (hx::mt_detail::has_int_value(iv.kind)) iv.value = std::to_string(s.shown_int);
        v.items.push_back(std::move(iv));
    }
    return v;
}

}  // namespace

void MT_gwif_init_attributes(MT_gwif_attributes_s* attributes, int field_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), attributes, field_id);
    if (attributes) attributes->field_id = field_id;
}

void MT_gwif_init_pos_for_absolute(MT_gwif_position_s* position, const double anchor[3], int view_kind,
                                   const int offset[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, anchor, view_kind, offset);
    if (position == nullptr) return;
    // A null anchor, like a null offset below, counts as zeros, so these fields are written in
    // either case.
    for (int i = 0; i < 3; ++i) position->anchor[i] = anchor ? anchor[i] : 0.0;
    position->view_kind = view_kind;
    position->offset[0] = offset ? offset[0] : 0;
    position->offset[1] = offset ? offset[1] : 0;
}

// The cursor goes into the offset and the anchor is zeroed: cursor {120, 40} gives anchor {0, 0,
// 0} and offset {120, 40}, with view_kind marking the position as taken from the cursor.
void MT_gwif_init_pos_for_cursor(MT_gwif_position_s* position, const int cursor[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, cursor);
    if (position == nullptr) return;
    for (double& a : position->anchor) a = 0.0;
    position->view_kind = MT_GWIF_AT_CURSOR;
    position->offset[0] = cursor ? cursor[0] : 0;
    position->offset[1] = cursor ? cursor[1] : 0;
}

// Copies the caller's items into a new box, registers the box, then runs its constructor
// callbacks. The result is null for a programmed call, for a count of 0 or less, for missing items
// or attributes, for a field id already in use, and when a constructor deletes the box.
DLG_cb_data_s* MT_gwif_create(int count, const MT_item_s* items, const MT_gwif_attributes_s* attributes,
                              const MT_gwif_position_s* position, logical shown, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, items, attributes, position, shown, client_data);
    if (call.programmed()) return nullptr;
    if (count <= 0 || items == nullptr || attributes == nullptr || find_box(attributes->field_id)) return nullptr;
    auto box = std::make_unique<Box>();
    box->field_id = attributes->field_id;
    box->shown = shown != 0;
    // Without a position the box keeps the zeroed default.
    if (position) box->position = *position;
    box->client_data = client_data;
    // All copies are made before the loop below takes their addresses.
    box->items.assign(items, items + count);
    box->dialog.title = "field box " + std::to_string(box->field_id);
    box->dialog.handle.dialog_number = box->field_id;
    box->dialog.handle.host_dialog = &box->dialog;
    for (MT_item_s& it : box->items) {
        ItemState s;
        s.item = &it;
        s.label = it.label ? it.label : "";
        s.name = it.name ? it.name : "";
        s.visible = !it.hidden;
        s.sensitive = !it.insensitive;
        // Has to run while it.value still holds the caller's pointer, which is cleared right
        // after.
        hx::mt_detail::read_bound(s);
        // The caller's buffers are read once: the box keeps its own texts.
        it.value = nullptr;
        it.label = nullptr;
        it.name = nullptr;
        box->dialog.items.push_back(std::move(s));
    }
    // The registry does not own the dialog; MT_gwif_delete and forget_all take this pointer out
    // again before the box is destroyed.
    registry().windows.push_back(&box->dialog);
    hx::journal().add_event("gwif.create", std::to_string(box->field_id));
    DLG_cb_data_s* handle = &box->dialog.handle;
    // Kept because `box` is null once it has been moved into the list.
    Box* made = box.get();
    // The box must be findable before the constructors run: they may pass its handle to the other
    // calls here, and the check after each of them relies on the lookup.
    boxes().add(std::move(box));
    // The box's post constructors run once it exists, with its handle.
    for (std::size_t i = 0; i < made->items.size(); ++i) {
        const MT_item_s& it = made->items[i];
        if (it.kind != MT_OPEN_CB_ITEM || it.callback == nullptr) continue;
        QJUI_value_cb_s v{};
        v.item_index = static_cast<int>(i);
        v.text = "";
        it.callback(handle, it.client_data, &v);
        // Tested after each callback, before the loop reads made->items again, because that memory
        // goes away with the box.
        if (find_box(handle) == nullptr) return nullptr;  // the constructor deleted the box
    }
    return handle;
}

// Only `show` changes the box; `flags` is handed to the call record and has no other effect.
// Returns 0, or 1 when the handle belongs to no box.
int MT_gwif_manage(DLG_cb_data_s* handle, logical show, int flags) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, show, flags);
    // A programmed result returns before the lookup, so the box keeps its state.
    if (call.programmed()) return call.result<int>();
    Box* b = find_box(handle);
    if (b == nullptr) return 1;
    b->shown = show != 0;
    return 0;
}

int MT_gwif_set_position(DLG_cb_data_s* handle, const MT_gwif_position_s* position) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, position);
    if (call.programmed()) return call.result<int>();
    Box* b = find_box(handle);
    if (b == nullptr || position == nullptr) return 1;
    // Replaces the whole position, anchor, view kind and offset alike; nothing is merged with the
    // old one.
    b->position = *position;
    return 0;
}

const hx::GivesBack gwif_delete_gives_back{"MT_gwif_delete"};

int MT_gwif_delete(DLG_cb_data_s* handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed()) return call.result<int>();
    Box* b = find_box(handle);
    if (b == nullptr) return 1;
    auto& w = registry().windows;
    // The window list is cleaned and the field id written to the journal while the box still
    // exists; remove() below frees it, and the handle with it.
    w.erase(std::remove(w.begin(), w.end(), &b->dialog), w.end());
    hx::journal().add_event("gwif.delete", std::to_string(b->field_id));
    boxes().remove(b);
    return 0;
}

// Gives back the same handle that MT_gwif_create returned, valid until the box is deleted, or null
// for an unknown field id.
DLG_cb_data_s* MT_gwif_ask_dialog_data(int field_id) {
    hx::HostCall call(HX_CALL_SITE(__func__), field_id);
    if (call.programmed()) return nullptr;
    Box* b = find_box(field_id);
    return b != nullptr ? &b->dialog.handle : nullptr;
}

int MT_gwif_set_focus(DLG_cb_data_s* handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed()) return call.result<int>();
    Box* b = find_box(handle);
    if (b == nullptr) return 1;
    for (auto& other : boxes().in_order) other->focused = false;
    b->focused = true;
    return 0;
}

int MT_gwif_set_focus_to_item(DLG_cb_data_s* handle, int item) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, item);
    if (call.programmed()) return call.result<int>();
    Box* b = find_box(handle);
    // With three items, 0 to 2 are accepted; -1 is refused, so this call cannot clear an earlier
    // choice.
    if (b == nullptr || item < 0 || item >= static_cast<int>(b->dialog.items.size())) return 1;
    b->focus_item = item;
    return 0;
}

// Serves ordinary item dialogs and field boxes: the general lookup comes first, and only when it
// finds nothing is the handle tried as a box. Just the label in the item state changes, and a null
// label becomes an empty one.
int MT_change_item_label(DLG_cb_data_s* dialog, int item, const char* label) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, label);
    if (call.programmed()) return call.result<int>();
    ItemState* s = hx::mt_detail::find_item(dialog, item);
    if (s == nullptr) {
        Box* b = find_box(dialog);
        if (b == nullptr || item < 0 || item >= static_cast<int>(b->dialog.items.size())) return 1;
        s = &b->dialog.items[static_cast<std::size_t>(item)];
    }
    s->label = label != nullptr ? label : "";
    return 0;
}

namespace hx {
// Typing 4.5 into item 2 of field 7 reads: type-field 7 2 "4.5"; a press there reads: press-field
// 7 2. A name, when given, takes the place of the number.
std::string FieldAction::describe() const {
    return (press ? "press-field " : "type-field ") + std::to_string(field_id) + " " +
           (item_name.empty() ? std::to_string(item) : item_name) +
           (press ? "" : " \"" + text + "\"");
}
}  // namespace hx

namespace hx::gwif {

std::optional<BoxView> find(int field_id) {
    const Box* b = find_box(field_id);
    if (b == nullptr) return std::nullopt;
    return view_of(*b);
}

std::vector<int> field_ids() {
    std::vector<int> ids;
    for (const auto& b : boxes().in_order) ids.push_back(b->field_id);
    return ids;
}

// Stores the text as what the item shows, then runs the item's activate callbacks. False means
// that nothing was changed or run; true does not depend on there being a callback.
bool type(int field_id, int item, const std::string& text) {
    Box* b = find_box(field_id);
    if (b == nullptr || !b->shown || item < 0 || item >= static_cast<int>(b->dialog.items.size())) return false;
    ItemState& s = b->dialog.items[static_cast<std::size_t>(item)];
    if (!s.visible) return false;
    s.shown_text = text;
    hx::journal().add_event("gwif.typed", std::vector<std::string>{std::to_string(field_id), std::to_string(item), text});
    // Copy the callbacks first: a callback may delete the box.
    const MT_item_s* it = s.item;
    // The clamp turns a negative count into 0 and a too large one into the maximum, so the copy
    // stays within the limit.
    std::vector<MT_item_callback_s> callbacks(it->callbacks, it->callbacks + std::clamp(it->callback_count, 0, MT_max_item_callbacks));
    DLG_cb_data_s* handle = &b->dialog.handle;
    for (const auto& cb : callbacks) {
        if (cb.callback == nullptr || cb.reason != MT_REASON_ACTIVATE) continue;
        // A callback that deletes the box ends the loop. After the first callback neither `b`, `s`
        // nor `it` may be used, only the copied callbacks and the handle's address.
        if (find_box(handle) == nullptr) break;
        QJUI_value_cb_s v{};
        v.item_index = item;
        v.reason = cb.reason;
        // Each callback gets its own copy, which lives only until that callback returns; one that
        // needs the text later must copy it.
        std::string held = text;
        v.text = held.c_str();
        cb.callback(handle, cb.client_data, &v);
    }
    return true;
}

namespace {
// The callbacks of an item for `reasons` (its single callback counts for any).
std::vector<MT_item_callback_s> callbacks_of(const MT_item_s* it, std::initializer_list<int> reasons) {
    std::vector<MT_item_callback_s> out;
    // The single callback comes first and carries reason 0, so an item with one callback of each
    // sort yields two entries.
    if (it->callback != nullptr) out.push_back({0, it->callback, it->client_data});
    for (int i = 0; i < std::clamp(it->callback_count, 0, MT_max_item_callbacks); ++i)
        for (int r : reasons)
            if (it->callbacks[i].reason == r && it->callbacks[i].callback != nullptr) out.push_back(it->callbacks[i]);
    return out;
}
}  // namespace

// Acts on a toggle or button that is visible and sensitive in a shown box; otherwise it returns
// false before the journal or any state is touched.
bool press(int field_id, int item) {
    Box* b = find_box(field_id);
    if (b == nullptr || !b->shown || item < 0 || item >= static_cast<int>(b->dialog.items.size())) return false;
    ItemState& s = b->dialog.items[static_cast<std::size_t>(item)];
    const int kind = s.item->kind;
    if (!s.visible || !s.sensitive || (kind != MT_TOGGLE_ITEM && kind != MT_BUTTON_ITEM)) return false;
    hx::journal().add_event("gwif.pressed", std::vector<std::string>{std::to_string(field_id), std::to_string(item)});
    QJUI_value_cb_s v{};
    v.item_index = item;
    std::vector<MT_item_callback_s> callbacks;
    if (kind == MT_TOGGLE_ITEM) {
        // Flipped before the callbacks run, so they find the new state both in the item and in
        // v.integer: 0 becomes 1, and any other value becomes 0.
        s.shown_int = s.shown_int ? 0 : 1;
        v.reason = MT_REASON_VALUE_CHANGED;
        v.integer = s.shown_int;
        callbacks = callbacks_of(s.item, {MT_REASON_VALUE_CHANGED});
    } else {
        v.reason = MT_REASON_ACTIVATE;
        callbacks = callbacks_of(s.item, {MT_REASON_ACTIVATE});
    }
    DLG_cb_data_s* handle = &b->dialog.handle;
    for (const auto& cb : callbacks) {
        // The callbacks were copied out beforehand, so this lookup is all that is needed to stop
        // once one of them deletes the box.
        if (find_box(handle) == nullptr) break;
        cb.callback(handle, cb.client_data, &v);
    }
    return true;
}

// The position of the action's item in the box: its number, or the item of
// its name (refused when the box has none of that name).
int item_of(const FieldAction& a, const Box& b) {
    // The number is passed on unchecked; press() and type() test its range. Where several items
    // share a name, the loop below takes the first.
    if (a.item_name.empty()) return a.item;
    for (std::size_t i = 0; i < b.dialog.items.size(); ++i)
        if (b.dialog.items[i].name == a.item_name) return static_cast<int>(i);
    hx::user().refuse(a, "field box " + std::to_string(a.field_id) + " has no item named \"" + a.item_name + "\"");
    return -1;
}

// Returns true when the action was carried out here through the item's callbacks, and false when
// typed text was stored and the box's client data handed to the caller through
// item_application_data.
bool perform(const FieldAction& a, const void** item_application_data) {
    Box* b = find_box(a.field_id);
    if (b == nullptr) hx::user().refuse(a, "no field box " + std::to_string(a.field_id));
    const int item = item_of(a, *b);
    if (a.press) {
        if (!press(a.field_id, item)) hx::user().refuse(a, "the box cannot take the press");
        return true;
    }
    // The hand-over needs a shown box with client data and an output slot that is still null; in
    // other cases type() handles the text. No item callback runs on this path.
    if (!a.press && b->client_data != nullptr && b->shown && item_application_data != nullptr && *item_application_data == nullptr) {
        *item_application_data = b->client_data;
        // This path bypasses type() and its range check, so the index is tested here before it is
        // used.
        if (item >= 0 && item < static_cast<int>(b->dialog.items.size()))
            b->dialog.items[static_cast<std::size_t>(item)].shown_text = a.text;
        hx::journal().add_event("gwif.typed", std::vector<std::string>{std::to_string(a.field_id), std::to_string(item), a.text});
        return false;
    }
    if (!type(a.field_id, item, a.text)) hx::user().refuse(a, "the box cannot take the text");
    return true;
}

}  // namespace hx::gwif
