// The wizard of the stand-in: a page runs as an item dialog whose first
// items are the wizard's own (an open entry that calls the page's post
// constructors, then one label per step), followed by the page's items. The
// answers the user's wizard buttons give come from the dialog
// (hxdialog/mt_wizard_page.h).
#include "hxuihelp/wiz.h"

#include <exception>
#include <vector>

#include "hxcore/error.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// Runs one wizard page per WIZ_dialog call as an item dialog and returns the answer, leaving the
// choice of the next page to the caller. WIZ_init_dialog must come first; callbacks registered
// after it wait in module-wide lists until the record's next page takes them. The wizard's own 11
// items (1 + 10) precede the caller's, so page item 0 is dialog item 11, and the caller's items
// are copied back after the page.
constexpr int kItemOffset = 1 + WIZ_MAX_STEPS;  // the open entry, then the step labels

// One registered callback of either kind. The record's address serves only as a key to find its
// entries.
struct Registered {
    const WIZ_dialog_s* wizard;
    // Held untyped so both lists can share this type; the list an entry is in decides the type it
    // is cast back to.
    void* callback;
    void* client_data;
};

struct Module {
    // Not owned. WIZ_init_steps takes no record and works on this one.
    WIZ_dialog_s* last_initialised = nullptr;
    std::vector<Registered> post_constructors, panic_callbacks;
    int width = 0, height = 0;
};

Module& module() {
    static Module m;
    return m;
}

const hx::StateRegistrar reset_wizards{"wizards", [] { module() = Module{}; }};

// Takes the callbacks registered for this record: they hold for one page.
std::vector<Registered> take(std::vector<Registered>& all, const WIZ_dialog_s* wizard) {
    // Splits the list and keeps the order in both halves: from A1, B1, A2, taking A returns A1, A2
    // and leaves B1.
    std::vector<Registered> mine, rest;
    for (const Registered& r : all) (r.wizard == wizard ? mine : rest).push_back(r);
    all = std::move(rest);
    return mine;
}

// Lives in WIZ_dialog's own frame, so the open entry may point to it while the page runs.
struct PageContext {
    std::vector<Registered> post_constructors;
};

int call_post_constructors(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    for (const Registered& r : static_cast<PageContext*>(client_data)->post_constructors)
        reinterpret_cast<WIZ_post_constructor_t>(r.callback)(dialog, r.client_data);
    return 0;
}

void run_panic_callbacks(const std::vector<Registered>& callbacks) {
    for (const Registered& r : callbacks) reinterpret_cast<WIZ_panic_cb_t>(r.callback)(r.client_data);
}

}  // namespace

int WIZ_get_item_offset() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return kItemOffset;
}

// All checks come before the first write, so a refused call changes neither the record nor its
// callbacks. The record keeps the pointers it is given: title, cue, steps and attributes must
// outlive its pages.
int WIZ_init_dialog(WIZ_dialog_s* wizard, char* title, char* cue, const char* wizard_bitmap, int layout_1,
                    int layout_2, int* item_offset, int step_count, WIZ_step_s* steps, int current_step,
                    MT_attributes_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), wizard, title, cue, wizard_bitmap, layout_1, layout_2, item_offset,
                      step_count, steps, current_step, attributes);
    if (call.programmed()) return call.result<int>();
    if (wizard == nullptr) return WIZ_ERR_BAD_WIZARD;
    // Steps count from 1: with 4 steps, a current step of 1 to 4 passes, and 0 or 5 is refused.
    if (step_count < 1 || step_count > WIZ_MAX_STEPS || steps == nullptr || current_step < 1 ||
        current_step > step_count)
        return WIZ_ERR_BAD_STEP;
    // A record made anew keeps no callback of an earlier run in it.
    take(module().post_constructors, wizard);
    take(module().panic_callbacks, wizard);
    *wizard = WIZ_dialog_s{title, cue, wizard_bitmap, {layout_1, layout_2}, item_offset, step_count, steps,
                           current_step, attributes, nullptr, 0, false, false, false, true};
    if (item_offset) *item_offset = kItemOffset;
    module().last_initialised = wizard;
    return 0;
}

// Must follow the WIZ_init_dialog of the wizard it is meant for, before another record is
// initialised.
int WIZ_init_steps(int count, WIZ_step_s* steps) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, steps);
    if (call.programmed()) return call.result<int>();
    WIZ_dialog_s* wizard = module().last_initialised;
    if (wizard == nullptr) return WIZ_ERR_BAD_WIZARD;
    if (steps == nullptr || count != wizard->step_count) return WIZ_ERR_BAD_STEP;
    for (int i = 0; i < count; ++i)
        if (steps[i].name == nullptr) return WIZ_ERR_BAD_STEP;
    // Reached only when every name is present, so a refused list leaves the earlier one in place.
    wizard->steps = steps;
    return 0;
}

int WIZ_step_enable_finish_button(WIZ_dialog_s* wizard) {
    hx::HostCall call(HX_CALL_SITE(__func__), wizard);
    if (call.programmed()) return call.result<int>();
    if (wizard == nullptr || !wizard->initialized) return WIZ_ERR_BAD_WIZARD;
    // Read when a page starts, so it holds from the next WIZ_dialog on, until the record is
    // initialised again.
    wizard->finish_on_every_step = true;
    return 0;
}

// The size belongs to the module, not to one record, and stays until it is set again or the state
// is reset.
void WIZ_change_window_size(int width, int height) {
    hx::HostCall call(HX_CALL_SITE(__func__), width, height);
    module().width = width;
    module().height = height;
}

// Holds for one page, so a caller that needs it on each page registers it again before each
// WIZ_dialog. A null callback gets the same answer as a bad record.
int WIZ_add_post_constructor(WIZ_dialog_s* wizard, WIZ_post_constructor_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), wizard, callback, client_data);
    if (call.programmed()) return call.result<int>();
    if (wizard == nullptr || !wizard->initialized || callback == nullptr) return WIZ_ERR_BAD_WIZARD;
    module().post_constructors.push_back({wizard, reinterpret_cast<void*>(callback), client_data});
    return 0;
}

int WIZ_add_panic_callback(WIZ_dialog_s* wizard, WIZ_panic_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), wizard, callback, client_data);
    if (call.programmed()) return call.result<int>();
    if (wizard == nullptr || !wizard->initialized || callback == nullptr) return WIZ_ERR_BAD_WIZARD;
    module().panic_callbacks.push_back({wizard, reinterpret_cast<void*>(callback), client_data});
    return 0;
}

int WIZ_change_finish_sensitivity(DLG_cb_data_s* dialog, logical sensitive) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, sensitive);
    if (call.programmed()) return call.result<int>();
    hx::mt_detail::WizardPage* page = hx::mt_detail::wizard_page_of(dialog);
    if (page == nullptr) return WIZ_ERR_BAD_WIZARD;
    // Changes the running page only; WIZ_dialog works out the value afresh for the next one.
    page->finish_sensitive = sensitive;
    return 0;
}

int WIZ_dialog(WIZ_dialog_s* wizard, int item_count, MT_item_s* items) {
    hx::HostCall call(HX_CALL_SITE(__func__), wizard, item_count, items);
    if (call.programmed()) return call.result<int>();
    if (wizard == nullptr || !wizard->initialized || wizard->current_step < 1 ||
        wizard->current_step > wizard->step_count || item_count < 0 || (item_count > 0 && items == nullptr))
        ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "wizard page: record %p, step %d, %d items at %p",
                    static_cast<void*>(wizard), wizard ? wizard->current_step : 0, item_count,
                    static_cast<void*>(items));
    // Taken out before the page runs, so a callback registered while it is up waits for the next
    // page. A programmed call has returned by now and leaves the lists as they were.
    PageContext context{take(module().post_constructors, wizard)};
    const std::vector<Registered> panic = take(module().panic_callbacks, wizard);

    // With 3 page items this makes 14 entries: the open entry at 0, labels at 1 to 10, the page's
    // items at 11 to 13.
    std::vector<MT_item_s> all(static_cast<std::size_t>(kItemOffset + item_count));
    for (MT_item_s& item : all) MT_initialize_item(&item);
    all[0].kind = MT_OPEN_CB_ITEM;
    all[0].callback = call_post_constructors;
    all[0].client_data = &context;
    // All ten label places are filled whatever the step count, which keeps the item offset
    // constant. With 4 steps, items 5 to 10 are hidden and have empty text.
    for (int step = 1; step <= WIZ_MAX_STEPS; ++step) {
        MT_item_s& label = all[static_cast<std::size_t>(step)];
        label.kind = MT_LABEL_ITEM;
        label.label = step <= wizard->step_count && wizard->steps[step - 1].name ? wizard->steps[step - 1].name : "";
        label.hidden = step > wizard->step_count;
    }
    for (int i = 0; i < item_count; ++i) all[static_cast<std::size_t>(kItemOffset + i)] = items[i];

    hx::mt_detail::WizardPage page;
    page.step = wizard->current_step;
    page.step_count = wizard->step_count;
    // On step 2 of 4 Finish starts insensitive unless it is enabled on every step; on step 4 of 4
    // it starts sensitive.
    page.finish_sensitive = wizard->finish_on_every_step || wizard->current_step == wizard->step_count;
    int result = 0;
    try {
        result = hx::mt_detail::run_wizard_page(wizard->cue, wizard->title, static_cast<int>(all.size()), all.data(),
                                                wizard->attributes, &page);
    } catch (const Norvik::Error::Exception&) {
        // The page's clean-up runs before the host error goes on; its own
        // error must not hide the first.
        try {
            run_panic_callbacks(panic);
        } catch (...) {
        }
        // Leaves before the copy-back and the journal event, so the caller's item records stay as
        // they were passed in.
        throw;
    }
    // The toolkit keeps what the page changed in its items.
    for (int i = 0; i < item_count; ++i) items[i] = all[static_cast<std::size_t>(kItemOffset + i)];
    hx::journal().add_event("wizard.page", std::vector<std::string>{std::to_string(wizard->current_step),
                                                                     std::to_string(result)});
    // Comes after the copy-back and the page's event, so panic callbacks find the caller's items
    // up to date. After any other answer the callbacks taken for this page are dropped without
    // being run.
    if (result == WIZ_CANCEL_RESPONSE) run_panic_callbacks(panic);
    return result;
}

namespace hx::wizard {

// Writes through both pointers without a test, so neither may be null.
void window_size(int* width, int* height) {
    *width = module().width;
    *height = module().height;
}

}  // namespace hx::wizard
