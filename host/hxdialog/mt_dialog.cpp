// The item-dialog event loop and the changes callbacks make while it runs.
// The loop takes the scripted user's actions one by one: a value typed or
// chosen updates the shown value and the bound variable, then the item's
// callbacks for that reason run; OK, Apply, Back and Cancel follow the
// navigation rules; a callback may end the loop with mtEndEventLoop.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/easytl.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_accelerator.h"
#include "hxdialog/mt_spin.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/mt_default_action.h"
#include "hxdialog/mt_state.h"
#include "hxdialog/mt_wizard_page.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_pick_gesture.h"
#include "hxentity/entity.h"
#include "hxundo/undo.h"
#include "hxsteps/sc_section_input.h"
#include "hxuihelp/sub_dialog_input.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/real_text.h"
#include "standin/scripted_user.h"

using namespace hx::mt_detail;

namespace {

// The order is shared. It indexes nav_names, Dialog::nav, the four ints bound to a navigation
// buttons item and the button argument of mtChangeNavButtonSensitivity, so a new order has to
// change all of them.
enum Nav { nav_ok, nav_apply, nav_back, nav_cancel };
const char* const nav_names[] = {"OK", "Apply", "Back", "Cancel"};

// Builds the value record a callback receives from the shown state, not from the bound variable.
// The text pointer leads into d.value_text, one buffer for the whole dialog, so the next value_of
// on the same dialog may overwrite it.
QJUI_value_cb_s value_of(Dialog& d, int index, int reason) {
    ItemState& s = d.items[static_cast<std::size_t>(index)];
    QJUI_value_cb_s v{};
    v.item_index = index;
    v.reason = reason;
    // A list answers with its first selected row, or -1 when nothing is selected. With rows 2 and
    // 5 selected the integer is 2; the others are found only in the selected vector.
    v.integer = is_list(s.item->kind) ? (s.selected.empty() ? -1 : s.selected.front()) : s.shown_int;
    v.real = s.shown_real;
    d.value_text = s.shown_text;
    v.text = d.value_text.c_str();
    return v;
}

// Calls the item's callbacks registered for any of `reasons`, in the order
// they were added, until one ends the loop. One user action calls a callback
// once, even when it is registered for several of the reasons (under the
// first of them). Returns the last callback's answer.
int fire(Dialog& d, int index, std::initializer_list<int> reasons, QJUI_value_cb_s value) {
    MT_item_s* it = d.items[static_cast<std::size_t>(index)].item;
    // The pass works on a copy, so a callback that rewrites the item's callback table does not
    // disturb it. The clamp keeps a negative or oversized count inside the fixed table.
    std::vector<MT_item_callback_s> callbacks(it->callbacks, it->callbacks + std::clamp(it->callback_count, 0, MT_max_item_callbacks));
    // Stays 1 when no callback matches, which a caller reading the answer as yes or no takes as
    // yes.
    int answer = 1;
    std::vector<std::pair<MT_callback_t, void*>> called;
    for (const auto& cb : callbacks) {
        if (cb.callback == nullptr || std::find(reasons.begin(), reasons.end(), cb.reason) == reasons.end()) continue;
        // Function and client data together identify a callback: the same function registered with
        // two different client data pointers is called twice.
        if (std::find(called.begin(), called.end(), std::make_pair(cb.callback, cb.client_data)) != called.end()) continue;
        called.emplace_back(cb.callback, cb.client_data);
        // The reason comes from the table entry that matched, not from what the caller put in
        // value. All callbacks of a pass share this one record, so a change one of them makes to
        // it is seen by the next.
        value.reason = cb.reason;
        answer = cb.callback(&d.handle, cb.client_data, &value);
        if (d.end_code) break;
    }
    return answer;
}

// Uses the same test as fire, so a true answer means that fire with the same reasons would call at
// least one callback.
bool has_callback(const MT_item_s* it, std::initializer_list<int> reasons) {
    for (int i = 0; i < std::min(it->callback_count, MT_max_item_callbacks); ++i)
        if (it->callbacks[i].callback && std::find(reasons.begin(), reasons.end(), it->callbacks[i].reason) != reasons.end())
            return true;
    return false;
}

// The first item of the kind wins, so a second OK or Cancel entry is never reached through here.
// Kinds of which several may listen go through call_entries instead.
int find_entry(Dialog& d, int kind) {
    for (std::size_t i = 0; i < d.items.size(); ++i)
        if (d.items[i].item->kind == kind) return static_cast<int>(i);
    return -1;
}

// Calls a callback entry (OK, Apply, Cancel, open, close) with the dialog.
int call_entry(Dialog& d, int index, int integer) {
    MT_item_s* it = d.items[static_cast<std::size_t>(index)].item;
    // An entry without a callback answers 1, which accept_ok and the Cancel branch of press_nav
    // read as consent to close.
    if (it->callback == nullptr) return 1;
    QJUI_value_cb_s v{};
    v.item_index = index;
    v.integer = integer;
    v.text = "";
    return it->callback(&d.handle, it->client_data, &v);
}

// Calls every callback entry of `kind`, in item order, with the value's
// reason and integer; stops when one ends the loop (unless `at_close`).
void call_entries(Dialog& d, int kind, int reason, int integer, bool at_close = false) {
    // end_code is tested again before each item because the callback just run may have set it. At
    // closing it is already set, so without at_close no closing entry would be called.
    for (std::size_t i = 0; i < d.items.size() && (at_close || !d.end_code); ++i) {
        MT_item_s* it = d.items[i].item;
        if (it->kind != kind || it->callback == nullptr) continue;
        QJUI_value_cb_s v{};
        v.item_index = static_cast<int>(i);
        v.reason = reason;
        v.integer = integer;
        v.text = "";
        it->callback(&d.handle, it->client_data, &v);
    }
}

// After the user changed an item's value and its callbacks ran: the
// dialog's update entries (kind 33) hear which item changed.
void changed(Dialog& d, int index) {
    if (d.end_code) return;
    // The changed item's index travels in the value's integer; item_index names the update entry
    // that is being called.
    call_entries(d, MT_ROLE33_CB_ITEM, MT_REASON_VALUE_CHANGED, index);
}

// Works in two passes: items first answer for themselves, then the dialog-wide entries are asked
// about each item and overwrite those answers. It runs once while the dialog opens and again on
// MT_control_menu; the event loop does not repeat it after an action.
void ask_sensitivities(Dialog& d) {
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        MT_item_s* it = d.items[i].item;
        if (has_callback(it, {MT_REASON_SENSITIVITY_ASKED}))
            d.items[i].sensitive = fire(d, static_cast<int>(i), {MT_REASON_SENSITIVITY_ASKED}, value_of(d, int(i), 33)) != 0;
    }
    // With several entries of one kind, the one latest in item order decides, since each writes
    // the same flag.
    for (std::size_t e = 0; e < d.items.size(); ++e) {
        int kind = d.items[e].item->kind;
        if ((kind != MT_SENSITIVITY_CB_ITEM && kind != MT_VISIBILITY_CB_ITEM) || !d.items[e].item->callback) continue;
        MT_item_s* entry = d.items[e].item;
        for (std::size_t i = 0; i < d.items.size(); ++i) {
            // Here item_index is the item being asked about, not the entry that answers, so that
            // one callback can decide for the whole dialog.
            QJUI_value_cb_s v = value_of(d, static_cast<int>(i), MT_REASON_SENSITIVITY_ASKED);
            bool on = entry->callback(&d.handle, entry->client_data, &v) != 0;
            (kind == MT_SENSITIVITY_CB_ITEM ? d.items[i].sensitive : d.items[i].visible) = on;
        }
    }
}

// Copies the dialog's state into a view, because the Dialog lives on run_dialog's stack and
// last_closed is asked after it is gone. The same function serves current() while the dialog is
// open.
hx::dialog::DialogView view_of(const Dialog& d) {
    hx::dialog::DialogView v;
    v.title = d.title;
    v.cue = d.cue;
    v.dialog_number = d.handle.dialog_number;
    v.ok_sensitive = d.nav[nav_ok];
    v.apply_sensitive = d.nav[nav_apply];
    v.back_sensitive = d.nav[nav_back];
    v.cancel_sensitive = d.nav[nav_cancel];
    v.has_apply = d.has_apply;
    v.apply_entries_sensitive = d.apply_entries_sensitive;
    v.active_page = d.active_page;
    v.sensitive = d.sensitive;
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const ItemState& s = d.items[i];
        hx::dialog::ItemView iv;
        iv.position = static_cast<int>(i);
        iv.kind = s.item->kind;
        iv.label = s.label;
        iv.name = s.name;
        iv.bitmap = s.bitmap;
        iv.sensitive = s.sensitive;
        iv.visible = s.visible;
        if (has_int_value(iv.kind)) iv.value = std::to_string(s.shown_int);
        if (has_real_value(iv.kind)) iv.value = hx::real_text(s.shown_real);
        if (has_text_value(iv.kind)) iv.value = s.shown_text;
        if (iv.kind == MT_FRAME_BEGIN_ITEM) iv.value = std::to_string(s.item->integer_option);
        iv.entries = s.entries;
        iv.entry_sensitive = s.entry_sensitive;
        // Hidden entries stay in the view with a false flag, so positions in entries match the
        // positions a choose or set action uses.
        for (std::size_t e = 0; e < s.entries.size(); ++e) iv.entry_visible.push_back(!entry_hidden(s, int(e)));
        iv.selected = s.selected;
        iv.top_row = s.top_row;
        for (int k = 0; k < s.item->layout_count; ++k) iv.layout.emplace_back(s.item->layout[k][0], s.item->layout[k][1]);
        for (int k = 0; k < s.item->attachment_count && k < MT_max_attachments; ++k)
            iv.attachments.push_back({s.item->attachments[k][0], s.item->attachments[k][1], s.item->attachments[k][2]});
        if (s.item->spin != nullptr) iv.spin_flag = s.item->spin->flag;
        // Width and height are picked out of the layout pairs for convenience. If a code occurs
        // twice, the later pair wins.
        for (const auto& [code, value] : iv.layout) {
            if (code == MT_ATTR_WIDTH) iv.width = value;
            if (code == MT_ATTR_HEIGHT) iv.height = value;
        }
        if (iv.kind == MT_SELECTION_ITEM && s.item->value)
            iv.objects = hx::selection::held(static_cast<QJUI_selection_s*>(s.item->value));
        // Only the objects of the active step are shown; what the other steps hold stays in
        // step_objects.
        if (iv.kind == MT_STEPS_ITEM && s.shown_int >= 0 && s.shown_int < int(s.step_objects.size()))
            iv.objects = s.step_objects[static_cast<std::size_t>(s.shown_int)];
        // A steps item's entries are its steps, shown or hidden, sensitive or not.
        if (iv.kind == MT_STEPS_ITEM && s.item->steps != nullptr) {
            // step_visible and step_sensitive got their size in build, so the item's step_count
            // must not grow while the dialog is open.
            for (int k = 0; k < s.item->step_count; ++k) {
                iv.entries.push_back(s.item->steps[k].label ? s.item->steps[k].label : "");
                iv.entry_visible.push_back(s.step_visible[static_cast<std::size_t>(k)]);
                iv.entry_sensitive.push_back(s.step_sensitive[static_cast<std::size_t>(k)]);
            }
        }
        iv.entry_pixmaps = s.entry_pixmaps;
        v.items.push_back(std::move(iv));
    }
    return v;
}

// Fills one ItemState per item from the caller's records. Each state keeps a pointer into the
// caller's array, and callbacks, steps and bound values are read through it later, so the array
// must stay in place until the dialog has closed.
void build(Dialog& d, int count, MT_item_s* items) {
    // Sized once, before pointers to the states are handed out as widget ids and list descriptors;
    // growing the vector later would leave those dangling.
    d.items.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ItemState& s = d.items[static_cast<std::size_t>(i)];
        MT_item_s* it = &items[i];
        s.item = it;
        s.label = it->label ? it->label : "";
        s.name = it->name ? it->name : "";
        s.bitmap = it->bitmap ? it->bitmap : "";
        s.sensitive = !it->insensitive;
        s.visible = !it->hidden;
        // A null entry text becomes an empty string rather than being skipped, so entry positions
        // stay equal to the positions in the caller's array.
        if (is_choice(it->kind) || it->kind == MT_BUTTON_ROW_ITEM || it->kind == MT_OPTION_TEXT_ITEM)
            for (int c = 0; c < it->choice_count && it->choices; ++c) s.entries.push_back(it->choices[c] ? it->choices[c] : "");
        // The options record supplies the labels only when the item has no choices array of its
        // own.
        if (is_choice(it->kind) && it->choices == nullptr && it->options && it->options->labels)
            for (int c = 0; c < it->options->count; ++c)
                s.entries.push_back(it->options->labels[c] ? it->options->labels[c] : "");
        // entry_sensitive runs parallel to entries, and choice_position indexes it with an entry's
        // position. Code that adds an entry has to add a flag too, as load_lists does.
        s.entry_sensitive.assign(s.entries.size(), true);
        if (it->kind == MT_SCALE_ITEM && it->scale) s.minimum = it->scale->minimum, s.maximum = it->scale->maximum;
        // Spin limits are copied here as well, but apply_spin reads them from the item's spin
        // record, not from these copies.
        if ((it->kind == MT_INTEGER_ITEM || it->kind == MT_REAL_ITEM) && it->spin)
            s.minimum = it->spin->minimum, s.maximum = it->spin->maximum;
        if (it->kind == MT_STEPS_ITEM) {
            // A negative step count is treated as no steps, since the cast to an unsigned size
            // would otherwise give a huge number.
            std::size_t n = static_cast<std::size_t>(std::max(it->step_count, 0));
            s.step_objects.resize(n);
            s.step_sensitive.assign(n, true);
            s.step_visible.assign(n, true);
            // Each step starts on the filter its record names (else its first).
            s.step_filter.assign(n, 0);
            // With filter names "Face" and "Edge" and filter_name "Edge", the step starts at
            // filter 1. A name that matches nothing leaves it at 0.
            for (std::size_t k = 0; k < n && it->steps; ++k) {
                const MT_step_s& step = it->steps[k];
                for (int f = 0; f < step.filter.count && step.filter.names && step.filter_name; ++f)
                    if (step.filter.names[f] && std::strcmp(step.filter.names[f], step.filter_name) == 0) {
                        s.step_filter[k] = f;
                        break;
                    }
            }
        }
        if (it->kind == MT_PICTURE_ITEM && it->bitmap) s.shown_text = it->bitmap;
        if (it->kind == MT_THUMBNAIL_LIST_ITEM) s.thumbnails = std::make_unique<MT_thumbnail_list_s>();
        // The bound value is read as four ints in the order of Nav. Without such an item the flags
        // keep the defaults of Dialog.
        if (it->kind == MT_NAV_BUTTONS_ITEM && it->value)
            for (int b = 0; b < 4; ++b) d.nav[b] = static_cast<int*>(it->value)[b] != 0;
        if (it->kind == MT_APPLY_CB_ITEM) d.has_apply = true;
        // Comes last, when the entries, limits and steps of this item are in place.
        read_bound(s);
    }
}

// Lets each list item with a load function fill its own rows. The function gets the ItemState as
// an opaque descriptor and an add function to call once per row; the lambda captures nothing, so
// it converts to a plain function pointer.
void load_lists(Dialog& d) {
    for (auto& s : d.items) {
        if (!is_list(s.item->kind) || s.item->list_load == nullptr) continue;
        s.item->list_load(&s, [](void* descriptor, const char* entry) {
            auto* state = static_cast<ItemState*>(descriptor);
            state->entries.push_back(entry ? entry : "");
            rows_changed(*state);
            state->entry_sensitive.push_back(true);
        }, s.item->list_client_data);
        // build read the bound value while the list had no rows yet, so it is read again now that
        // they exist.
        read_bound(s);
    }
}

std::string waiting_text(const Dialog& d) { return "dialog \"" + d.title + "\" waits for an item action (set, press, choose, select)"; }

// The item an action names; refuses unknown, hidden and insensitive ones.
int resolve(Dialog& d, const hx::Action& action, const hx::ItemRef& ref) {
    // A negative position means that the item is named by label. Labels are compared with the
    // current ones, so after mtChangeItemLabel the new text has to be used; of items with equal
    // labels only the first is found this way.
    int index = ref.position;
    if (index < 0) {
        for (std::size_t i = 0; i < d.items.size(); ++i)
            if (d.items[i].label == ref.label) {
                index = static_cast<int>(i);
                break;
            }
    }
    // This function and its callers count on refuse not coming back: the lines after it use the
    // index without a further check.
    if (index < 0 || index >= static_cast<int>(d.items.size()))
        hx::user().refuse(action, "dialog \"" + d.title + "\" has no item " + ref.describe());
    const ItemState& s = d.items[static_cast<std::size_t>(index)];
    if (!s.visible) hx::user().refuse(action, "item " + ref.describe() + " is hidden");
    if (!s.sensitive) hx::user().refuse(action, "item " + ref.describe() + " is insensitive");
    return index;
}

// Turns an entry name into its position. "@2" means position 2, other text is compared with the
// entries; "@" alone or "@2x" leaves -1 and is refused. An entry whose own text begins with @ can
// be reached only by position.
int choice_position(Dialog& d, const hx::Action& action, ItemState& s, const std::string& entry) {
    int pos = -1;
    if (!entry.empty() && entry[0] == '@') {
        char* end = nullptr;
        long v = std::strtol(entry.c_str() + 1, &end, 10);
        if (*end == '\0' && entry.size() > 1) pos = static_cast<int>(v);
    } else {
        auto it = std::find(s.entries.begin(), s.entries.end(), entry);
        if (it != s.entries.end()) pos = static_cast<int>(it - s.entries.begin());
    }
    if (pos < 0 || pos >= static_cast<int>(s.entries.size()))
        hx::user().refuse(action, "item \"" + s.label + "\" of dialog \"" + d.title + "\" has no entry \"" + entry + "\"");
    // An entry is refused on its own flag even when the item itself is sensitive, which resolve
    // has tested before.
    if (!s.entry_sensitive[static_cast<std::size_t>(pos)])
        hx::user().refuse(action, "entry \"" + entry + "\" of item \"" + s.label + "\" is insensitive");
    if (entry_hidden(s, pos)) hx::user().refuse(action, "entry \"" + entry + "\" of item \"" + s.label + "\" is hidden");
    return pos;
}

// OK's sequence: the store entries, then the OK entry, whose 1 accepts.
void accept_ok(Dialog& d) {
    // The store entries run before the OK entry, so its callback can rely on what they stored.
    // They see MT_OK_RESPONSE as the integer here and 0 for Apply, which tells the two apart.
    call_entries(d, MT_ROLE30_CB_ITEM, 0, MT_OK_RESPONSE);
    if (d.end_code) return;
    const int entry = find_entry(d, MT_OK_CB_ITEM);
    // A dialog without an OK entry accepts at once. If the entry answers anything but 1 the dialog
    // stays open.
    if (entry < 0 || call_entry(d, entry, 0) == 1) {
        // A callback that called mtEndEventLoop and also answered 1 keeps the code it chose.
        if (!d.end_code) d.end_code = MT_OK_RESPONSE;
    }
}

// Handles the four navigation buttons. A button's own flag is tested first, so an insensitive one
// calls no entry at all.
void press_nav(Dialog& d, const hx::Action& action, Nav nav) {
    if (!d.nav[nav]) hx::user().refuse(action, std::string(nav_names[nav]) + " is insensitive");
    int entry = -1;
    switch (nav) {
    case nav_ok:
        accept_ok(d);
        return;
    case nav_apply:
        entry = find_entry(d, MT_APPLY_CB_ITEM);
        if (entry < 0) hx::user().refuse(action, "dialog \"" + d.title + "\" has no Apply button");
        call_entries(d, MT_ROLE30_CB_ITEM, 0, 0);
        if (d.end_code) return;
        // Apply's answer is ignored: the dialog stays open unless a callback ended the loop.
        call_entry(d, entry, 0);
        return;
    case nav_back:
        // Back has no entry of its own here and ends the dialog directly.
        d.end_code = MT_BACK_RESPONSE;
        return;
    case nav_cancel:
        entry = find_entry(d, MT_CANCEL_CB_ITEM);
        // Follows OK's rule: no entry or an answer of 1 closes, another answer keeps the dialog
        // open, and a code set by the callback is kept.
        if (entry < 0 || call_entry(d, entry, 0) == 1) {
            if (!d.end_code) d.end_code = MT_CANCEL_RESPONSE;
        }
        return;
    }
}

// A scale value the user can reach: within the limits, at the scale's precision.
double scale_value(const hx::SetAction& a, ItemState& s, const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text has to be a number; "12mm" stops the conversion at the m and is refused.
    if (text.empty() || *end != '\0') hx::user().refuse(a, "\"" + text + "\" is not a number for item \"" + s.label + "\"");
    if (v < s.minimum || v > s.maximum) hx::user().refuse(a, text + " is outside the limits of item \"" + s.label + "\"");
    // With precision 2 the step is 0.01, so 1.237 becomes 1.24. A negative precision leaves the
    // value as typed.
    if (s.precision >= 0) {
        const double step = std::pow(10.0, -s.precision);
        // Rounding can step over a limit, hence the second clamp: with maximum 0.58 and precision
        // 1, the value 0.58 rounds to 0.6 and is brought back to 0.58.
        v = std::clamp(std::round(v / step) * step, s.minimum, s.maximum);
    }
    return v;
}

// The user drags a scale's slider through `a.dragged` (reason 2 at each
// position) and releases it at `a.text` (reason 1). Every value is checked
// before the slider moves.
void apply_scale(Dialog& d, const hx::SetAction& a, int index) {
    ItemState& s = d.items[static_cast<std::size_t>(index)];
    std::vector<double> path;
    for (const auto& text : a.dragged) path.push_back(scale_value(a, s, text));
    const double release = scale_value(a, s, a.text);
    for (double v : path) {
        s.shown_real = v;
        // The bound variable is written before the callbacks run at each position, so a callback
        // that reads it sees the slider where it is now.
        write_bound(s);
        fire(d, index, {MT_REASON_DRAGGED}, value_of(d, index, MT_REASON_DRAGGED));
        // A callback that ends the dialog during the drag leaves the slider at that position; the
        // release value is then not applied.
        if (d.end_code) return;
    }
    s.shown_real = release;
    write_bound(s);
    fire(d, index, {MT_REASON_VALUE_CHANGED}, value_of(d, index, MT_REASON_VALUE_CHANGED));
    // The update entries hear only the release, not the positions dragged through.
    changed(d, index);
}

// Types a value into an item. The order is fixed: check the value, change the shown value, write
// the bound variable, run the item's callbacks, then tell the update entries. Refusals come before
// the shown value changes, so a refused action leaves it as it was.
void apply_set(Dialog& d, const hx::SetAction& a) {
    int index = resolve(d, a, a.item);
    ItemState& s = d.items[static_cast<std::size_t>(index)];
    int kind = s.item->kind;
    if (kind == MT_SCALE_ITEM) return apply_scale(d, a, index);
    if (!a.dragged.empty()) hx::user().refuse(a, "item \"" + s.label + "\" takes one value; only a scale is dragged");
    const std::string& text = a.text;
    char* end = nullptr;
    if (kind == MT_INTEGER_ITEM || kind == MT_COLOUR_ITEM || kind == MT_TOGGLE_ITEM || kind == MT_STEPS_ITEM || is_choice(kind)) {
        long v = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0') hx::user().refuse(a, "\"" + text + "\" is not an integer for item \"" + s.label + "\"");
        if (kind == MT_TOGGLE_ITEM && v != 0 && v != 1) hx::user().refuse(a, "a toggle takes 0 or 1");
        // The position returned equals v and is dropped; the call is made for its range,
        // sensitivity and hidden checks.
        if (is_choice(kind)) choice_position(d, a, s, "@" + text);
        // The range test has to come first, because the two flag vectors are indexed with v right
        // after it.
        if (kind == MT_STEPS_ITEM && (v < 0 || v >= long(s.step_objects.size()) || !s.step_sensitive[std::size_t(v)] || !s.step_visible[std::size_t(v)]))
            hx::user().refuse(a, "step " + text + " of item \"" + s.label + "\" cannot be made active");
        s.shown_int = static_cast<int>(v);
    } else if (has_real_value(kind)) {
        // A spin field's limits bound its arrows; a typed value reaches the callbacks.
        double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') hx::user().refuse(a, "\"" + text + "\" is not a number for item \"" + s.label + "\"");
        s.shown_real = v;
    } else if (has_text_value(kind) && kind != MT_PICTURE_ITEM) {
        // text_size counts the closing zero: a field of size 4 takes "abc" but not "abcd".
        if (s.item->text_size <= 0 || text.size() + 1 > static_cast<std::size_t>(s.item->text_size))
            hx::user().refuse(a, "the text is longer than item \"" + s.label + "\" holds");
        // The user enters the field before typing in it.
        fire(d, index, {MT_REASON_FOCUS_IN}, value_of(d, index, MT_REASON_FOCUS_IN));
        // The focus callback still saw the old text. If it ended the dialog, the typing does not
        // happen.
        if (d.end_code) return;
        s.shown_text = text;
    } else {
        hx::user().refuse(a, "item \"" + s.label + "\" takes no value");
    }
    // Written before the callbacks below, which may read the bound variable instead of the value
    // record.
    write_bound(s);
    if (kind == MT_STEPS_ITEM) {
        fire(d, index, {MT_REASON_STEP_CHANGED}, value_of(d, index, MT_REASON_STEP_CHANGED));
        // The step's own filter function runs after the step callbacks, with the new step already
        // current. A steps item returns here, so the update entries do not hear of a step change.
        if (!d.end_code) configure_active_step(d, index);
        return;
    }
    // A text typed into an option text item changes its value; choosing
    // one of its entries (choose) activates it.
    if (kind == MT_OPTION_TEXT_ITEM)
        fire(d, index, {MT_REASON_VALUE_CHANGED}, value_of(d, index, MT_REASON_VALUE_CHANGED));
    else
        fire(d, index, {MT_REASON_VALUE_CHANGED, MT_REASON_ACTIVATE}, value_of(d, index, MT_REASON_ACTIVATE));
    // A typed field is left when the user moves on.
    if (!d.end_code && (kind == MT_INTEGER_ITEM || has_real_value(kind) || has_text_value(kind)))
        fire(d, index, {MT_REASON_FIELD_LEFT}, value_of(d, index, MT_REASON_FIELD_LEFT));
    // Comes after the field-left callbacks, so an update entry sees the values they may have
    // corrected.
    changed(d, index);
}

void apply_press(Dialog& d, const hx::PressAction& a) {
    // Only a press by label is compared with the navigation names. An item that itself carries the
    // label "OK" has to be pressed by position.
    if (a.item.position < 0)
        for (int n = 0; n < 4; ++n)
            if (a.item.label == nav_names[n]) return press_nav(d, a, static_cast<Nav>(n));
    int index = resolve(d, a, a.item);
    ItemState& s = d.items[static_cast<std::size_t>(index)];
    // Taken before the switch, so a case that changes the item's value has to build a new record,
    // as the toggle does.
    QJUI_value_cb_s v = value_of(d, index, MT_REASON_ACTIVATE);
    switch (s.item->kind) {
    case MT_TOGGLE_ITEM:
        // A nonzero value counts as on, so a toggle bound to 5 goes to 0 first and to 1 on the
        // next press.
        s.shown_int = s.shown_int ? 0 : 1;
        write_bound(s);
        fire(d, index, {MT_REASON_VALUE_CHANGED, MT_REASON_ACTIVATE}, value_of(d, index, MT_REASON_VALUE_CHANGED));
        changed(d, index);
        return;
    case MT_BUTTON_ROW_ITEM:
        if (a.button < 0 || a.button >= static_cast<int>(s.entries.size()))
            hx::user().refuse(a, "button row \"" + s.label + "\" has no button " + std::to_string(a.button));
        // The callback learns from the integer which button of the row was pressed; the fall
        // through then treats the row like a single button.
        v.integer = a.button;
        [[fallthrough]];
    case MT_BUTTON_ITEM:
        // Callbacks for other reasons do not count here. A button at position 5 with only a
        // sensitivity callback ends the dialog with code 5.
        if (!has_callback(s.item, {MT_REASON_VALUE_CHANGED, MT_REASON_ACTIVATE}))
            d.end_code = index;  // a push button without callback ends the dialog with its position
        else
            fire(d, index, {MT_REASON_VALUE_CHANGED, MT_REASON_ACTIVATE}, v);
        return;
    case MT_DRAWING_AREA_ITEM:  // a click in a drawing area activates it, at its pixel
        // A press that gives no place is reported at pixel 0, 0.
        v.pointer_x = a.at ? a.x : 0;
        v.pointer_y = a.at ? a.y : 0;
        fire(d, index, {MT_REASON_ACTIVATE}, v);
        return;
    case MT_PAGE_BEGIN_ITEM: {  // the page's tab: shows the page
        int page = 0;
        // Pages are numbered by the page-begin items before this one. With page-begin items at
        // positions 0, 4 and 9, pressing item 9 shows page 2.
        for (int i = 0; i < index; ++i) page += d.items[static_cast<std::size_t>(i)].item->kind == MT_PAGE_BEGIN_ITEM;
        const int left = d.active_page;
        // Set before the notifications go out, so a callback that asks for the active page gets
        // the new one.
        d.active_page = page;
        // The dialog's own notification items hear of the switch: event 31
        // with the page the user left.
        for (std::size_t i = 0; i < d.items.size() && !d.end_code; ++i) {
            MT_item_s* it = d.items[i].item;
            if (it->kind != MT_ROLE32_CB_ITEM || it->callback == nullptr) continue;
            QJUI_value_cb_s event{};
            event.item_index = static_cast<int>(i);
            event.reason = hx::undo::kUndoEvent;
            event.integer = hx::dialog::kPageSwitchEvent;
            // The integer already carries the event code, so the page that was left travels in the
            // real.
            event.real = left;
            event.text = "";
            it->callback(&d.handle, it->client_data, &event);
        }
        return;
    }
    default:
        hx::user().refuse(a, "item \"" + s.label + "\" cannot be pressed");
    }
}

// The user changes the filter option of the active selection step: the
// steps item's callbacks for reason 36 refresh what depends on it, with the
// filter's position as the value.
void choose_step_filter(Dialog& d, const hx::ChooseAction& a, int index) {
    ItemState& s = d.items[static_cast<std::size_t>(index)];
    const int step = s.shown_int;
    // The active step is checked here because it indexes both the caller's steps and step_filter
    // below.
    if (a.entries.size() != 1 || s.item->steps == nullptr || step < 0 || step >= s.item->step_count)
        hx::user().refuse(a, "steps item \"" + s.label + "\" takes one filter of its active step");
    const MT_step_filter_s& filter = s.item->steps[step].filter;
    int position = -1;
    for (int f = 0; f < filter.count && filter.names; ++f)
        if (filter.names[f] && a.entries[0] == filter.names[f]) position = f;
    if (position < 0) hx::user().refuse(a, "step " + std::to_string(step) + " of item \"" + s.label + "\" has no filter \"" + a.entries[0] + "\"");
    s.step_filter[static_cast<std::size_t>(step)] = position;
    // The filter's own function runs before the refresh callbacks, so they meet the step as the
    // new filter has set it up.
    configure_active_step(d, index);
    if (d.end_code) return;
    QJUI_value_cb_s v = value_of(d, index, MT_REASON_REFRESH);
    // value_of put the step's number here; the refresh callbacks expect the filter's position
    // instead.
    v.integer = position;
    fire(d, index, {MT_REASON_REFRESH}, v);
}

// Chooses entries by name or @position. All entries are checked before the item changes, and each
// kind then follows the order of apply_set: shown value, bound variable, callbacks, update
// entries.
void apply_choose(Dialog& d, const hx::ChooseAction& a) {
    if (a.item.empty()) hx::user().refuse(a, "choose in dialog \"" + d.title + "\" needs an item");
    int index = resolve(d, a, a.item);
    ItemState& s = d.items[static_cast<std::size_t>(index)];
    int kind = s.item->kind;
    if (a.double_click && !is_list(kind)) hx::user().refuse(a, "only a list's entry is double-clicked");
    if (is_choice(kind)) {
        if (a.entries.size() != 1) hx::user().refuse(a, "item \"" + s.label + "\" takes one entry");
        s.shown_int = choice_position(d, a, s, a.entries[0]);
        write_bound(s);
        if (kind == MT_THUMBNAIL_LIST_ITEM) thumbnail_chosen(s, s.shown_int);
        // Handling the thumbnail may already have ended the dialog, and then the item's own
        // callbacks stay out.
        if (d.end_code) return;
        fire(d, index, {MT_REASON_VALUE_CHANGED, MT_REASON_ACTIVATE}, value_of(d, index, MT_REASON_ACTIVATE));
        changed(d, index);
    } else if (is_list(kind)) {
        if (kind == MT_LIST_ITEM && a.entries.size() > 1) hx::user().refuse(a, "list \"" + s.label + "\" takes one entry");
        std::vector<int> chosen;
        // One bad entry refuses the whole action with the old selection still in place. An action
        // without entries clears the selection.
        for (const auto& e : a.entries) chosen.push_back(choice_position(d, a, s, e));
        // Sorting makes the front of the selection the lowest row, which is what value_of reports:
        // choosing rows 4 and 1 gives an integer of 1.
        std::sort(chosen.begin(), chosen.end());
        s.selected = chosen;
        write_bound(s);
        // A click selects (reason 1); the second click of a double-click is
        // the list's default action, a reason of its own (21), so that a
        // callback tells the two apart.
        fire(d, index, {MT_REASON_VALUE_CHANGED}, value_of(d, index, MT_REASON_VALUE_CHANGED));
        // The first click's callback may have closed the dialog, in which case the default action
        // does not follow.
        if (a.double_click && !d.end_code)
            fire(d, index, {MT_REASON_LIST_SELECTION}, value_of(d, index, MT_REASON_LIST_SELECTION));
        changed(d, index);
    } else if (kind == MT_OPTION_TEXT_ITEM) {
        if (a.entries.size() != 1) hx::user().refuse(a, "item \"" + s.label + "\" takes one entry");
        // The item takes the text of the entry, not its position, so the bound text reads as if
        // the user had typed it.
        s.shown_text = s.entries[static_cast<std::size_t>(choice_position(d, a, s, a.entries[0]))];
        write_bound(s);
        fire(d, index, {MT_REASON_ACTIVATE}, value_of(d, index, MT_REASON_ACTIVATE));
        changed(d, index);
    } else if (kind == MT_STEPS_ITEM) {
        choose_step_filter(d, a, index);
    } else {
        hx::user().refuse(a, "item \"" + s.label + "\" has no entries to choose");
    }
}

// Asks the item's filter callbacks whether an object may be picked. One answer of 0 refuses it and
// the rest are not asked; an item without filter callbacks accepts.
bool filter_accepts(Dialog& d, int index, tag_t object) {
    QJUI_value_cb_s v = value_of(d, index, MT_REASON_OBJECT_FILTER);
    v.object = object;
    // The host hands the object's entity type along (0 for anything else).
    const hx::entity::Entity* entity = hx::entity::find(object);
    v.object_type = entity ? entity->type : 0;
    MT_item_s* it = d.items[static_cast<std::size_t>(index)].item;
    for (int i = 0; i < std::min(it->callback_count, MT_max_item_callbacks); ++i) {
        const auto& cb = it->callbacks[i];
        if (cb.reason == MT_REASON_OBJECT_FILTER && cb.callback && cb.callback(&d.handle, cb.client_data, &v) == 0) return false;
    }
    return true;
}

// The selection record of the dialog's first selection item, through which
// the picks of its steps item are made; null without one.
const QJUI_selection_s* steps_pick_record(const Dialog& d) {
    for (const ItemState& item : d.items)
        if (item.item->kind == MT_SELECTION_ITEM && item.item->value != nullptr)
            return static_cast<const QJUI_selection_s*>(item.item->value);
    return nullptr;
}

// Picks or releases objects one at a time. Each object that changes something runs the item's
// callbacks before the next is tried, so a filter can judge the second object by what the first
// one changed.
void apply_select(Dialog& d, const hx::SelectAction& a) {
    int index = -1;
    if (!a.item.empty()) {
        index = resolve(d, a, a.item);
    } else {
        // Without a named item the first visible selection or steps item is taken. If that one is
        // insensitive the action is refused; the search does not move on to a later item.
        for (std::size_t i = 0; i < d.items.size() && index < 0; ++i) {
            int k = d.items[i].item->kind;
            if ((k == MT_SELECTION_ITEM || k == MT_STEPS_ITEM) && d.items[i].visible) index = static_cast<int>(i);
        }
        if (index < 0) hx::user().refuse(a, "dialog \"" + d.title + "\" has no selection item");
        if (!d.items[static_cast<std::size_t>(index)].sensitive)
            hx::user().refuse(a, "selection item \"" + d.items[std::size_t(index)].label + "\" is insensitive");
    }
    ItemState& s = d.items[static_cast<std::size_t>(index)];
    for (tag_t object : a.objects) {
        bool changed = false;
        if (s.item->kind == MT_SELECTION_ITEM && s.item->value) {
            auto* sel = static_cast<QJUI_selection_s*>(s.item->value);
            // Releasing does not ask the filter callbacks; only a pick does.
            if (a.deselect)
                changed = hx::selection::release(sel, object, &d.handle);
            else
                changed = filter_accepts(d, index, object) && hx::selection::pick(sel, object, &d.handle);
        } else if (s.item->kind == MT_STEPS_ITEM) {
            int step = s.shown_int;
            if (step < 0 || step >= static_cast<int>(s.step_objects.size()))
                hx::user().refuse(a, "steps item \"" + s.label + "\" has no active step");
            auto& objects = s.step_objects[static_cast<std::size_t>(step)];
            // An object is held once per step: picking it again or releasing one that is not held
            // changes nothing and ends in the journal entry below.
            const bool held = objects.holds(object);
            if (a.deselect && held) objects.erase_first(object), changed = true;
            if (!a.deselect && !held && filter_accepts(d, index, object)) objects.push_back(object), changed = true;
        } else {
            hx::user().refuse(a, "item \"" + s.label + "\" does not select objects");
        }
        if (!changed) {
            hx::journal().add_event(a.deselect ? "select.not-held" : "select.refused", std::to_string(object));
            // A refused object is no error of the script. It is noted and the remaining objects
            // are still tried.
            continue;
        }
        QJUI_value_cb_s v = value_of(d, index, MT_REASON_SELECTION_CHANGED);
        // The callback gets the object, and 1 for a pick or 0 for a release in the integer.
        v.object = object;
        v.integer = a.deselect ? 0 : 1;
        // A step's object is picked through the dialog's selection record.
        std::optional<hx::selection::PickGestureScope> gesture;
        // A pick at a model point hands the record's gesture context its position.
        std::optional<hx::gesture::HeldPickScope> position;
        // The two scopes are optional because only a steps item with a selection record beside it
        // needs them. Declared inside the loop, they last through the callbacks below and end
        // before the next object's turn.
        if (s.item->kind == MT_STEPS_ITEM)
            if (const QJUI_selection_s* record = steps_pick_record(d)) {
                gesture.emplace(record, a.deselect ? GIT_GESTURE_DESELECT : GIT_GESTURE_SELECT);
                if (a.at_model) position.emplace(record, object, a.model, GIT_GESTURE_SELECT);
            }
        fire(d, index, {MT_REASON_SELECTION_CHANGED}, v);
        // Once a callback has ended the dialog, the objects still left in the action are dropped.
        if (d.end_code) return;
        // Tested after the callbacks, so they hear of the pick before it closes the dialog, and a
        // code they set themselves wins.
        if (!a.deselect && s.item->kind == MT_SELECTION_ITEM &&
            (static_cast<QJUI_selection_s*>(s.item->value)->type_flags & SEL_TYPE_PICK_ENDS_DIALOG)) {
            d.end_code = SEL_PICKED_RESPONSE;
            return;
        }
    }
}

// Enter, or the middle mouse button: the default action an item or OK was
// given (MT_set_default_action); without one (none set, or taken back with
// -3), the dialog's OK entry, which
// decides itself whether the dialog is ready, whatever OK's sensitivity: it
// answers 1 to accept as OK, or 0 to stay (a steps dialog moves on a step).
void apply_enter(Dialog& d, const hx::Action& a) {
    // default_target has several states. kEnterDoesNothing refuses, an empty one runs the OK
    // entry, MT_OK_RESPONSE presses OK, and otherwise it is an item's position.
    if (d.default_target == hx::dialog::kEnterDoesNothing)
        hx::user().refuse(a, "dialog \"" + d.title + "\" has no default action");
    if (!d.default_target) {
        if (find_entry(d, MT_OK_CB_ITEM) < 0) hx::user().refuse(a, "dialog \"" + d.title + "\" has no default action");
        // Goes past press_nav on purpose, since that would refuse while OK is insensitive.
        return accept_ok(d);
    }
    int target = *d.default_target;
    // A default set explicitly to OK does respect OK's sensitivity, unlike the empty default
    // above.
    if (target == MT_OK_RESPONSE) return press_nav(d, a, nav_ok);
    // The index needs no range check here: MT_set_default_action stores a target other than OK
    // only when it is the position of an item.
    if (const int kind = d.items[static_cast<std::size_t>(target)].item->kind;
        kind == MT_STEPS_ITEM || is_choice(kind)) {
        // A steps or choice item as the default: Enter makes the action's
        // step (or entry) current.
        hx::SetAction step;
        step.origin = a.origin;
        step.item = hx::ItemRef(target);
        // For a default of item 3 with action 2, Enter acts like setting item 3 to "2", with the
        // same checks and callbacks.
        step.text = std::to_string(d.default_action);
        return apply_set(d, step);
    }
    hx::PressAction press;
    press.origin = a.origin;
    press.item = hx::ItemRef(target);
    apply_press(d, press);
}

// A position indicated in the graphics window goes to the dialog's first
// sensitive screen-position item, which ends the dialog with its index.
void apply_position(Dialog& d, const hx::PositionAction& a) {
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        ItemState& s = d.items[i];
        if (s.item->kind != MT_SCREEN_POSITION_ITEM || !s.visible || !s.sensitive) continue;
        // The bound variable must have room for three doubles. An item without one still ends the
        // dialog, but the position is not stored.
        if (auto* bound = static_cast<double*>(s.item->value))
            for (int k = 0; k < 3; ++k) bound[k] = a.position[k];
        d.end_code = static_cast<int>(i);
        return;
    }
    hx::user().refuse(a, "dialog \"" + d.title + "\" takes no screen position");
}

// The menubar's Undo: the dialog's notification items hear of the host's
// Undo command first, then the host takes its newest mark back and tells them
// it did. A dialog that locks the Undo button while it hears of the command
// has taken the step back itself: the host's undo stays out then.
void notify_undo(Dialog& d, int code) {
    // Stops as soon as a notification item ends the dialog, so the later ones do not hear the
    // event.
    for (std::size_t i = 0; i < d.items.size() && !d.end_code; ++i) {
        MT_item_s* it = d.items[i].item;
        if (it->kind != MT_ROLE32_CB_ITEM || it->callback == nullptr) continue;
        QJUI_value_cb_s v{};
        v.item_index = static_cast<int>(i);
        v.reason = hx::undo::kUndoEvent;
        v.integer = code;
        v.real = 0;
        v.text = "";
        it->callback(&d.handle, it->client_data, &v);
    }
}

void apply_undo(Dialog& d, const hx::Action& a) {
    // Asked before the dialog hears anything, so callbacks are not told of an Undo that cannot
    // happen.
    if (auto refusal = hx::undo::undo_refusal(); refusal != hx::undo::UndoRefusal::none)
        hx::user().refuse(a, hx::undo::refusal_text(refusal));
    notify_undo(d, hx::dialog::kCommandNotification);
    // Has to be tested between the two notifications: the lock is the callback's way of saying
    // that it did the undoing.
    if (d.end_code || hx::undo::undo_button_locked()) return;
    // The second notification goes out only after the host's undo succeeded, so its listeners may
    // take the model as already rolled back.
    if (hx::undo::press_undo_button() == hx::undo::UndoRefusal::none) notify_undo(d, hx::undo::kUndoEventCode);
}

// An accelerator key the dialog added goes to its accelerator callback item.
void apply_accelerator(Dialog& d, const hx::AcceleratorAction& a) {
    // The key must be one the dialog added; having an accelerator callback item is not enough.
    if (std::find(d.accelerators.begin(), d.accelerators.end(), a.key) == d.accelerators.end())
        hx::user().refuse(a, "dialog \"" + d.title + "\" has no accelerator " + std::to_string(a.key));
    // The kind 24 entry comes first, and one of the second kind is used only without it. If the
    // dialog has neither, the key is accepted and nothing happens.
    int entry = find_entry(d, MT_ACCELERATOR_CB_ITEM);
    if (entry < 0) entry = find_entry(d, MT_ACCELERATOR_KEY_CB_ITEM);
    if (entry >= 0) call_entry(d, entry, a.key);
}

// The spin arrows step an integer or real item with spin options by its
// increment, within its limits; the item hears reason 11.
void apply_spin(Dialog& d, const hx::SpinAction& a) {
    const int index = resolve(d, a, a.item);
    ItemState& s = d.items[static_cast<std::size_t>(index)];
    const MT_spin_options_s* spin = s.item->spin;
    if ((s.item->kind != MT_INTEGER_ITEM && s.item->kind != MT_REAL_ITEM) || spin == nullptr)
        hx::user().refuse(a, "item \"" + s.label + "\" has no spin arrows");
    // Down is the same step with the sign turned.
    const double step = a.up ? spin->increment : -spin->increment;
    // The step is added before the clamp: from 9 with increment 5 and maximum 12 the sum is 14 and
    // the field shows 12.
    if (s.item->kind == MT_INTEGER_ITEM)
        s.shown_int = static_cast<int>(std::clamp(s.shown_int + step, spin->minimum, spin->maximum));
    else
        s.shown_real = std::clamp(s.shown_real + step, spin->minimum, spin->maximum);
    write_bound(s);
    // Callbacks registered only for a changed value do not hear the arrows; the update entries do,
    // through changed.
    fire(d, index, {MT_REASON_FIELD_LEFT}, value_of(d, index, MT_REASON_FIELD_LEFT));
    changed(d, index);
}

// Typing into a graphics-window field box; a box standing for an
// expression field of one of the dialog's items passes the text to it.
void apply_field(Dialog& d, const hx::FieldAction& a) {
    const void* bound = nullptr;
    // A true answer means that the action is finished. Otherwise bound says which expression field
    // the box stands for.
    if (hx::gwif::perform(a, &bound)) return;
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        // The link between box and item is the address in application_data, compared as a pointer;
        // the first item that has it gets the text.
        if (d.items[i].item->application_data != bound) continue;
        hx::SetAction set;
        set.item = hx::ItemRef(static_cast<int>(i));
        set.text = a.text;
        set.origin = a.origin;
        // From here the text is treated as typed into the item, with the same checks, callbacks
        // and bound variable.
        return apply_set(d, set);
    }
    if (!hx::gwif::type(a.field_id, a.item, a.text)) hx::user().refuse(a, "the box cannot take the text");
}

// A wizard button, or a step chosen in the wizard's step list, ends the
// page with the wizard's answer; a button the page does not offer refuses.
void apply_wizard(Dialog& d, const hx::WizardAction& a) {
    // Only run_wizard_page passes a page, so in an ordinary dialog this pointer is null and wizard
    // actions are refused.
    if (d.wizard == nullptr) hx::user().refuse(a, "dialog \"" + d.title + "\" is no wizard page");
    const WizardPage& page = *d.wizard;
    using Button = hx::WizardAction::Button;
    switch (a.button) {
    case Button::next:
        // Steps count from 1, so on step 3 of 3 there is no Next, and on step 1 no Back.
        if (page.step >= page.step_count) hx::user().refuse(a, "Next is insensitive on the last step");
        d.end_code = WIZ_NEXT_RESPONSE;
        return;
    case Button::back:
        if (page.step <= 1) hx::user().refuse(a, "Back is insensitive on the first step");
        d.end_code = WIZ_BACK_RESPONSE;
        return;
    case Button::cancel:
        d.end_code = WIZ_CANCEL_RESPONSE;
        return;
    case Button::finish:
        if (!page.finish_sensitive) hx::user().refuse(a, "Finish is insensitive");
        d.end_code = WIZ_FINISH_RESPONSE;
        return;
    case Button::step:
        if (a.step < 1 || a.step > page.step_count)
            hx::user().refuse(a, "the wizard has no step " + std::to_string(a.step));
        // The chosen step's number is itself the answer of the page: choosing step 2 ends the
        // dialog with 2.
        d.end_code = a.step;
        return;
    }
}

// Sends one action to the function for its type. The order matters at the top: an insensitive
// dialog refuses everything, and a section collection may take an action before the dialog's own
// items see it.
void apply(Dialog& d, const hx::Action& action) {
    if (!d.sensitive) hx::user().refuse(action, "dialog \"" + d.title + "\" is insensitive");
    // A section collection started in the dialog takes its picks and answers.
    if (hx::section_collection::take(action)) return;
    if (dynamic_cast<const hx::EnterAction*>(&action)) return apply_enter(d, action);
    if (auto* a = dynamic_cast<const hx::AcceleratorAction*>(&action)) return apply_accelerator(d, *a);
    if (auto* a = dynamic_cast<const hx::SpinAction*>(&action)) return apply_spin(d, *a);
    if (dynamic_cast<const hx::UndoButtonAction*>(&action)) return apply_undo(d, action);
    // Clicks on the rows of a tree list go to the newest tree-list application.
    if (auto* a = dynamic_cast<const hx::TreeAction*>(&action)) return hx::tree::perform(*a);
    if (auto* a = dynamic_cast<const hx::WizardAction*>(&action)) return apply_wizard(d, *a);
    if (auto* a = dynamic_cast<const hx::SetAction*>(&action)) return apply_set(d, *a);
    if (auto* a = dynamic_cast<const hx::FieldAction*>(&action)) return apply_field(d, *a);
    if (auto* a = dynamic_cast<const hx::PressAction*>(&action)) return apply_press(d, *a);
    if (auto* a = dynamic_cast<const hx::ChooseAction*>(&action)) return apply_choose(d, *a);
    if (auto* a = dynamic_cast<const hx::SelectAction*>(&action)) return apply_select(d, *a);
    if (auto* a = dynamic_cast<const hx::PositionAction*>(&action)) return apply_position(d, *a);
    // Gestures in the graphics window go to the newest gesture context.
    if (auto* a = dynamic_cast<const hx::GestureAction*>(&action)) return hx::gesture::perform(*a);
    // A vector, or typed coordinates, go to the direction or point sub-dialog
    // whose selection is active inside the dialog.
    if (auto* a = dynamic_cast<const hx::VectorAction*>(&action); a && hx::dirr::take_vector(a->vector)) return;
    if (auto* a = dynamic_cast<const hx::TypeAction*>(&action); a && hx::point::take_typed(a->values)) return;
    hx::user().refuse(action, "dialog \"" + d.title + "\" is waiting for an item action");
}

// Keeps the open-dialog stack right on every exit of the loop.
struct OpenGuard {
    Dialog& d;
    // The stack holds a bare pointer to a Dialog on run_dialog's stack, so the guard must be
    // destroyed before the Dialog it names.
    explicit OpenGuard(Dialog& dialog) : d(dialog) { registry().open.push_back(&d); }
    ~OpenGuard() {
        auto& open = registry().open;
        // Removes this dialog wherever it stands in the stack instead of assuming that it is on
        // top.
        open.erase(std::remove(open.begin(), open.end(), &d), open.end());
        // Selection and gesture contexts set up inside the dialog go with it,
        // each whatever the other meets. Closing them calls back the library,
        // whose host error must not leave a destructor: the dialog closes all
        // the same, and what stays the balance check reports.
        try {
            // The size is read after the removal, so it is the number of dialogs that remain open.
            // The two closings have separate try blocks so that an error in the first does not
            // skip the second.
            hx::selection::dialogs_closed_to(open.size());
        } catch (...) {
        }
        try {
            hx::gesture::dialogs_closed_to(open.size());
        } catch (...) {
        }
    }
};

// Runs one dialog from building its states to its closing entries and returns the end code. Locals
// are destroyed in reverse order: the close event first, while the dialog is still on the stack,
// then OpenGuard, then the Dialog.
int run_dialog(const char* cue, const char* title, int count, MT_item_s* items, MT_attributes_s* attributes,
               WizardPage* wizard = nullptr) {
    if (count < 0 || (count > 0 && items == nullptr))
        ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "item dialog \"%s\": %d items at %p", title ? title : "", count,
                    static_cast<void*>(items));
    Dialog d;
    d.title = title ? title : "";
    d.cue = cue ? cue : "";
    d.handle.dialog_number = attributes ? attributes->dialog_number : 0;
    // Points at the caller's own title string until mtSetDialogTitle replaces it.
    d.handle.title = title;
    // The handle leads back to this Dialog by address, so the object must not be moved or copied
    // while it is open.
    d.handle.host_dialog = &d;
    d.wizard = wizard;
    build(d, count, items);
    OpenGuard guard(d);
    hx::journal().add_event("dialog.open", d.title);
    // Stays "error" in the journal when an exception leaves the dialog before an end code is
    // known.
    std::string result_text = "error";
    struct CloseEvent {
        Dialog& d;
        std::string& result;
        ~CloseEvent() {
            registry().last = view_of(d);
            registry().last_by_title[d.title] = registry().last;
            hx::journal().add_event("dialog.close", std::vector<std::string>{d.title, result});
        }
    } close_event{d, result_text};

    // The opening steps run in a fixed order: these entries, list loading, open entries, filters
    // of the active steps, drawing areas, focus entries, sensitivities. A callback in one of them
    // may end the dialog, and the later steps and the event loop are then skipped.
    call_entries(d, MT_ROLE22_CB_ITEM, 0, 0);
    if (!d.end_code) load_lists(d);
    // The open entries run after the lists are loaded, so they can select rows that already exist.
    for (int i = 0; i < count && !d.end_code; ++i)
        if (items[i].kind == MT_OPEN_CB_ITEM) call_entry(d, i, 0);
    for (int i = 0; i < count && !d.end_code; ++i)
        if (items[i].kind == MT_STEPS_ITEM) configure_active_step(d, i);
    // Drawing areas shown draw themselves once the dialog is up.
    for (int i = 0; i < count && !d.end_code; ++i)
        if (items[i].kind == MT_DRAWING_AREA_ITEM && d.items[static_cast<std::size_t>(i)].visible)
            fire(d, i, {MT_REASON_EXPOSE}, value_of(d, i, MT_REASON_EXPOSE));
    // Needs no test of end_code around it, because call_entries makes that test itself.
    call_entries(d, MT_ROLE50_CB_ITEM, MT_REASON_VALUE_CHANGED, 0);
    if (!d.end_code) ask_sensitivities(d);
    // An action that sets no end code leads to the next one. Only a callback, a navigation button
    // or an item that ends the dialog stops the loop, unless an exception leaves it.
    while (!d.end_code) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting_text(d));
        apply(d, *action);
    }
    // Copied before the closing entries run: a mtEndEventLoop call in one of them changes end_code
    // but not the value returned.
    int result = *d.end_code;
    for (int i = 0; i < count; ++i)
        if (items[i].kind == MT_CLOSE_CB_ITEM) call_entry(d, i, result);
    call_entries(d, MT_ROLE25_CB_ITEM, 0, result, true);
    // The exit hooks get the outcome twice: as a reason, 0 for OK and 1 for the rest, and as the
    // raw result in the integer.
    call_entries(d, MT_EXIT_HOOK_CB_ITEM, result == MT_OK_RESPONSE ? 0 : 1, result, true);
    registry().last.result = result;
    registry().last_by_title[d.title].result = result;
    // Read by close_event when it is destroyed, so it has to be set before the return.
    result_text = std::to_string(result);
    return result;
}

// A dialog that closed gives the focus back to the one under it, whose
// focus entries (kind 50) hear it.
int run_and_refocus(const char* cue, const char* title, int count, MT_item_s* items, MT_attributes_s* attributes,
                    WizardPage* wizard = nullptr) {
    const int result = run_dialog(cue, title, count, items, attributes, wizard);
    // The closed dialog has already left the stack, so back() is the one that opened it or lies
    // under it. For an outermost dialog the stack is empty and nobody is told.
    if (!registry().open.empty()) {
        Dialog& under = *registry().open.back();
        // A dialog that was ended before it opened this one is on its way out and does not hear
        // the focus return.
        if (!under.end_code) call_entries(under, MT_ROLE50_CB_ITEM, MT_REASON_VALUE_CHANGED, 0);
    }
    return result;
}

// Clears only the records of closed dialogs. The stack of open ones is left to OpenGuard and is
// reported by the balance check below.
const hx::StateRegistrar reset_dialogs{"item dialogs", [] {
    registry().last = {};
    registry().last_by_title.clear();
}};

const hx::BalanceRegistrar dialog_balance{{
    "item dialogs",
    [] {
        std::vector<std::string> problems;
        for (Dialog* d : registry().open) problems.push_back("dialog \"" + d->title + "\" is still open");
        return problems;
    },
    {},
}};

}  // namespace

// A result programmed for the call is returned at once and no dialog runs, so no callback fires
// and no bound variable changes. Most of the host functions below start with the same test.
int mtDialogExtended(const char* cue, const char* title, int item_count, MT_item_s* items, MT_attributes_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, item_count, items, attributes);
    if (call.programmed()) return call.result<int>();
    return run_and_refocus(cue, title, item_count, items, attributes);
}

int mtDialog(const char* cue, const char* title, int item_count, MT_item_s* items) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, item_count, items);
    if (call.programmed()) return call.result<int>();
    // Without attributes the dialog number is 0.
    return run_and_refocus(cue, title, item_count, items, nullptr);
}

namespace hx::mt_detail {

// Makes no host call record of its own, and keeps page only as a pointer, so the caller must hold
// it until the dialog returns.
int run_wizard_page(const char* cue, const char* title, int count, MT_item_s* items, MT_attributes_s* attributes,
                    WizardPage* page) {
    return run_and_refocus(cue, title, count, items, attributes, page);
}

WizardPage* wizard_page_of(DLG_cb_data_s* dialog) {
    Dialog* d = find(dialog);
    // Null stands both for a dialog that is not open and for one that is no wizard page.
    return d ? d->wizard : nullptr;
}

}  // namespace hx::mt_detail

void mtEndEventLoop(DLG_cb_data_s* dialog, int code) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, code);
    // Only leaves the code; the loop ends once the running callback has returned. A second call
    // before that replaces the first code, and a dialog that is not open is ignored.
    if (Dialog* d = find(dialog)) d->end_code = code;
}

int mtAskItemValue(DLG_cb_data_s* dialog, int item, QJUI_value_cb_s* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, value);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || value == nullptr) return 1;
    // Asking also brings the bound variable up to the shown value. The text handed back lives in
    // the dialog's buffer, so a caller has to copy it before another value is asked for.
    write_bound(*s);
    *value = value_of(*find(dialog), item, 0);
    return 0;
}

// Changes the shown value and the bound variable without running callbacks, so a callback may set
// other items, or its own, without being called again.
int mtSetItemValue(DLG_cb_data_s* dialog, int item, const QJUI_value_cb_s* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, value);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || value == nullptr) return 1;
    int kind = s->item->kind;
    // -1 clears the choice: the item then shows none, as it can when it opens.
    if (is_choice(kind) && (value->integer < -1 || value->integer >= static_cast<int>(s->entries.size()))) return 1;
    if (has_int_value(kind)) s->shown_int = value->integer;
    if (has_real_value(kind)) s->shown_real = value->real;
    if (has_text_value(kind)) s->shown_text = value->text ? value->text : "";
    // A list takes one row through this call: a negative integer clears the selection, and a valid
    // row replaces whatever was selected before.
    if (is_list(kind)) {
        if (value->integer >= static_cast<int>(s->entries.size())) return 1;
        s->selected.clear();
        if (value->integer >= 0) s->selected.push_back(value->integer);
    }
    write_bound(*s);
    return 0;
}

// Carries values from the bound variables to the items, the opposite way of write_bound. A program
// that changed its variables itself calls this so that the dialog shows them.
int MT_update_dialog_data(DLG_cb_data_s* dialog) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog);
    if (call.programmed()) return call.result<int>();
    Dialog* d = find(dialog);
    if (d == nullptr) return 1;
    for (auto& s : d->items) read_bound(s);
    return 0;
}

int mtChangeItemSensitivity(DLG_cb_data_s* dialog, int item, logical sensitive) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, sensitive);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr) return 1;
    // A plain flag that resolve tests before an action. A later MT_control_menu asks the callbacks
    // again and may overwrite it.
    s->sensitive = sensitive != 0;
    return 0;
}

int mtChangeItemVisibility(DLG_cb_data_s* dialog, int item, logical visible) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, visible);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr) return 1;
    // A hidden item keeps its value and position; it only stops taking actions.
    s->visible = visible != 0;
    return 0;
}

int mtChangeItemLabel(DLG_cb_data_s* dialog, int item, const char* label) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, label);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr) return 1;
    // Replaces the name by which later actions find the item, and leaves the caller's item record
    // as it was.
    s->label = label ? label : "";
    return 0;
}

int MT_change_pixmap(DLG_cb_data_s* dialog, int item, const char* bitmap) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, bitmap);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr) return 1;
    // Kept in the item's state only, where view_of picks it up; null becomes an empty name.
    s->bitmap = bitmap ? bitmap : "";
    return 0;
}

int mtSetFocusToItem(DLG_cb_data_s* dialog, int item) { return hx::recorded<int>(HX_CALL_SITE(__func__), dialog, item); }

void* MT_ask_widget_id(DLG_cb_data_s* dialog, int item) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item);
    // The address of the item's state serves as its widget id: null for an unknown item, and valid
    // only while the dialog is open.
    return find_item(dialog, item);
}

int mtChangeSensWithinItem(DLG_cb_data_s* dialog, int item, int choice, logical sensitive) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, choice, sensitive);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    // Here choice counts the entries from 0, and the upper bound is the flag vector that the next
    // line writes to.
    if (s == nullptr || choice < 0 || choice >= static_cast<int>(s->entry_sensitive.size())) return 1;
    s->entry_sensitive[static_cast<std::size_t>(choice)] = sensitive != 0;
    return 0;
}

int MT_change_label_within_item(DLG_cb_data_s* dialog, int item, int choice, const char* label) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, choice, label);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || label == nullptr || choice < 0 || choice >= static_cast<int>(s->entries.size())) return 1;
    // The text is copied, so the caller may free its own. From now on choose has to name the entry
    // by the new label.
    s->entries[static_cast<std::size_t>(choice)] = label;
    rows_changed(*s);
    return 0;
}

int MT_change_pixmap_within_item(DLG_cb_data_s* dialog, int item, int choice, const char* pixmap) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, choice, pixmap);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || pixmap == nullptr || choice < 0) return 1;
    // A steps item has its steps in the caller's record rather than in entries, so its upper bound
    // has to come from step_count.
    const int steps = s->item->kind == MT_STEPS_ITEM ? s->item->step_count : 0;
    const int entries = std::max(static_cast<int>(s->entries.size()), steps);
    if (choice >= entries) return 1;
    // Pixmaps are stored only once the first is set. For entry 2 of 4 the vector becomes four long
    // and the others stay empty.
    s->entry_pixmaps.resize(static_cast<std::size_t>(entries));
    s->entry_pixmaps[static_cast<std::size_t>(choice)] = pixmap;
    return 0;
}

int mtChangeScaleValueAndLimits(DLG_cb_data_s* dialog, int item, double value, double minimum, double maximum) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, value, minimum, maximum);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    // Limits that exclude the value would leave the scale unusable: refused whole.
    if (s == nullptr || s->item->kind != MT_SCALE_ITEM || minimum > maximum || value < minimum || value > maximum) return 1;
    s->minimum = minimum;
    s->maximum = maximum;
    // Value and limits change together, so the shown value never lies outside the new limits.
    // Value 5 with limits 6 to 10 returns 1 and leaves the scale as it was. No callbacks run.
    s->shown_real = value;
    write_bound(*s);
    return 0;
}

int mtChangeNavButtonSensitivity(DLG_cb_data_s* dialog, int button, logical sensitive) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, button, sensitive);
    if (call.programmed()) return call.result<int>();
    Dialog* d = find(dialog);
    // Buttons are numbered as in Nav: 0 is OK, 1 Apply, 2 Back and 3 Cancel.
    if (d == nullptr || button < 0 || button > 3) return 1;
    d->nav[button] = sensitive != 0;
    return 0;
}

int MT_set_default_action(DLG_cb_data_s* dialog, int target, int action) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, target, action);
    if (call.programmed()) return call.result<int>();
    Dialog* d = find(dialog);
    // The target is one of the two responses or an item's position. Other numbers,
    // kEnterDoesNothing among them, are rejected here; that one is set only through
    // clear_default_action.
    bool valid_target = target == MT_OK_RESPONSE || target == MT_CANCEL_RESPONSE ||
                        (d != nullptr && target >= 0 && target < static_cast<int>(d->items.size()));
    if (d == nullptr || !valid_target) return 1;
    // -3 takes the default action back: the middle button runs the OK entry again.
    if (target == MT_CANCEL_RESPONSE) {
        // Empty is not the same as kEnterDoesNothing: apply_enter answers an empty target by
        // running the OK entry.
        d->default_target.reset();
        d->default_action = 0;
        return 0;
    }
    d->default_target = target;
    // The action matters only when the target is a steps or choice item, where it names the step
    // or entry that Enter makes current.
    d->default_action = action;
    return 0;
}

int MT_set_attachments(DLG_cb_data_s* dialog, int item, int side, int other_item) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), dialog, item, side, other_item);
}

// An attachment record by field, as `expect call` matches it.
namespace hx {
// Has to stand before the first host call that passes an attachment record, because a
// specialization must be declared before its first use.
template <>
struct ArgText<const MT_attachment_s*> {
    static std::string render(const MT_attachment_s* a) {
        if (a == nullptr) return "null";
        return FieldText().field("side", a->side).field("item", a->other_item).field("offset", a->offset).text();
    }
};
}  // namespace hx

int MT_init_attachments(MT_attachment_s* attachment) {
    hx::HostCall call(HX_CALL_SITE(__func__), attachment);
    if (call.programmed()) return call.result<int>();
    if (attachment == nullptr) return 1;
    *attachment = MT_attachment_s{0, -1, 0};
    return 0;
}

int MT_set_attachments(DLG_cb_data_s* dialog, int item, const MT_attachment_s* attachment) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, attachment);
    if (call.programmed()) return call.result<int>();
    // Only checks its arguments: the record is not stored, and the attachments in a view come from
    // the item's own record.
    return find_item(dialog, item) != nullptr && attachment != nullptr ? 0 : 1;
}

int mtSetDialogTitle(DLG_cb_data_s* dialog, const char* title) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, title);
    if (call.programmed()) return call.result<int>();
    Dialog* d = find(dialog);
    if (d == nullptr || title == nullptr) return 1;
    d->title = title;
    // Assigning the title may move the string's buffer, so the handle's pointer is taken anew each
    // time.
    d->handle.title = d->title.c_str();
    hx::journal().add_event("dialog.title", d->title);
    return 0;
}

int MT_control_menu(DLG_cb_data_s* dialog) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog);
    if (call.programmed()) return call.result<int>();
    Dialog* d = find(dialog);
    if (d == nullptr) return 1;
    // The one way to have the sensitivity and visibility callbacks asked again after the dialog
    // has opened.
    ask_sensitivities(*d);
    return 0;
}

int MT_set_active_property_page(DLG_cb_data_s* dialog, int page) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, page);
    if (call.programmed()) return call.result<int>();
    Dialog* d = find(dialog);
    if (d == nullptr) return 1;
    int pages = 0;
    // Adds 1 for each page-begin item, so a dialog with three pages accepts 0 to 2 and one without
    // pages accepts none. Unlike a press on a tab, this call sends no page event.
    for (const auto& s : d->items) pages += s.item->kind == MT_PAGE_BEGIN_ITEM;
    if (page < 0 || page >= pages) return 1;
    d->active_page = page;
    return 0;
}

int MT_ask_active_property_page(DLG_cb_data_s* dialog, int* page) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, page);
    if (call.programmed()) return call.result<int>();
    Dialog* d = find(dialog);
    if (d == nullptr || page == nullptr) return 1;
    *page = d->active_page;
    return 0;
}

namespace hx::dialog {

// Finds an item by its label at the time of the snapshot; of equal labels the first is returned.
// The reference belongs to the view, so it must not outlive it.
const ItemView& DialogView::item(const std::string& label) const {
    for (const auto& i : items)
        if (i.label == label) return i;
    throw std::out_of_range("dialog \"" + title + "\" has no item \"" + label + "\"");
}

const ItemView& DialogView::at(int position) const {
    if (position < 0 || position >= static_cast<int>(items.size()))
        throw std::out_of_range("dialog \"" + title + "\" has no item @" + std::to_string(position));
    return items[static_cast<std::size_t>(position)];
}

// Takes a new snapshot of the innermost open dialog on each call; a view taken earlier does not
// follow later changes.
DialogView current() {
    if (registry().open.empty()) throw std::logic_error("no item dialog is open");
    return view_of(*registry().open.back());
}

// Nested dialogs count separately: one opened from another's callback makes the count 2.
std::size_t open_count() { return registry().open.size(); }

DialogView last_closed() { return registry().last; }
DialogView last_closed(const std::string& title) {
    // Dialogs that share a title share one record, which holds the one closed last. An unknown
    // title gives an empty view instead of an exception.
    auto it = registry().last_by_title.find(title);
    return it != registry().last_by_title.end() ? it->second : DialogView{};
}

}  // namespace hx::dialog


namespace hx::mt_detail {

// Calls the function of the active step's current filter, if there is one. It is used when the
// dialog opens, after a step change and after a filter choice, and returns quietly when there is
// nothing to call.
void configure_active_step(Dialog& d, int index) {
    ItemState& s = d.items[static_cast<std::size_t>(index)];
    const MT_item_s* it = s.item;
    const int step = s.shown_int;
    if (it->kind != MT_STEPS_ITEM || it->steps == nullptr || step < 0 || step >= it->step_count ||
        step >= static_cast<int>(s.step_filter.size()))
        return;
    const MT_step_filter_s& filter = it->steps[step].filter;
    const int position = s.step_filter[static_cast<std::size_t>(step)];
    // A filter without names may still have one function: with count 0 the bound becomes 1, so
    // position 0 passes and callbacks[0] is used.
    if (filter.callbacks == nullptr || position < 0 || position >= std::max(filter.count, 1)) return;
    const MT_callback_t configure = filter.callbacks[position];
    if (configure == nullptr) return;
    QJUI_value_cb_s v = value_of(d, index, MT_REASON_REFRESH);
    v.integer = position;
    // This function receives the item's application_data, whereas the callbacks in the item's
    // table each get their own client_data.
    configure(&d.handle, it->application_data, &v);
}

}  // namespace hx::mt_detail
