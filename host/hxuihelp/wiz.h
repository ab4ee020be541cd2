// The host's wizard: a dialog of numbered steps whose pages are item dialogs
// with the wizard's buttons. The caller runs one page at a time with
// WIZ_dialog and decides from its answer which page comes next. A page's
// items follow the wizard's own items: the caller addresses them as the item
// offset (WIZ_get_item_offset) plus their index on the page.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_wizard_page.h"

inline constexpr int WIZ_MAX_STEPS = 10;

// Answers of the wizard calls besides 0.
inline constexpr int WIZ_ERR_BAD_WIZARD = 1;  // a null record, or one WIZ_init_dialog did not make
inline constexpr int WIZ_ERR_BAD_STEP = 2;    // a step count or step number outside the wizard

// A step of the wizard's step list; the state word is the caller's.
struct WIZ_step_s {
    const char* name;
    int state;
};

typedef void (*WIZ_post_constructor_t)(DLG_cb_data_s* dialog, void* client_data);
typedef void (*WIZ_panic_cb_t)(void* client_data);

// The wizard record the caller keeps for a run. The fields from `step`
// on are the host's; the caller may set `page_bitmap`, `focus_item` and the
// two page flags before each page.
struct WIZ_dialog_s {
    char* title;
    char* cue;
    const char* wizard_bitmap;  // null for none
    int layout[2];
    int* item_offset;           // receives WIZ_get_item_offset
    int step_count;
    WIZ_step_s* steps;
    int current_step;           // from 1
    MT_attributes_s* attributes;
    const char* page_bitmap;
    int focus_item;
    logical first_page;
    logical last_page;
    logical finish_on_every_step;
    logical initialized;
};

// The item number of a page's first item.
int WIZ_get_item_offset();
// Initialises the record; WIZ_ERR_BAD_STEP for a step count outside 1 to
// WIZ_MAX_STEPS or a current step outside the steps (the record unchanged).
int WIZ_init_dialog(WIZ_dialog_s* wizard, char* title, char* cue, const char* wizard_bitmap, int layout_1,
                    int layout_2, int* item_offset, int step_count, WIZ_step_s* steps, int current_step,
                    MT_attributes_s* attributes);
// Names the steps of the wizard last initialised; WIZ_ERR_BAD_STEP when the
// count is not its step count or a step has no name.
int WIZ_init_steps(int count, WIZ_step_s* steps);
// Finish is offered on every step, not only on the last (sensitive until
// WIZ_change_finish_sensitivity says otherwise).
int WIZ_step_enable_finish_button(WIZ_dialog_s* wizard);
// The window size of the wizard's pages, in the host's layout units.
void WIZ_change_window_size(int width, int height);
// Called with the page's dialog once the page is built; panic callbacks when
// a page ends by Cancel or by a host exception. Both hold for the next
// WIZ_dialog of the record only.
int WIZ_add_post_constructor(WIZ_dialog_s* wizard, WIZ_post_constructor_t callback, void* client_data);
int WIZ_add_panic_callback(WIZ_dialog_s* wizard, WIZ_panic_cb_t callback, void* client_data);
// Finish of the page shown in `dialog` becomes (in)sensitive; 1 for a
// dialog of no wizard.
int WIZ_change_finish_sensitivity(DLG_cb_data_s* dialog, logical sensitive);
// Shows the page of the current step with its items and waits for the user:
// WIZ_NEXT_RESPONSE (-5), WIZ_BACK_RESPONSE (-4), WIZ_CANCEL_RESPONSE (-3),
// WIZ_FINISH_RESPONSE (-2), a step number the user chose (1 up to the
// offset), or the offset plus the index of the page item that ended it.
// A record WIZ_init_dialog did not make, or bad items, raise the host's
// internal error (no answer of a page could say it).
int WIZ_dialog(WIZ_dialog_s* wizard, int item_count, MT_item_s* items);

namespace hx::wizard {
// The window size WIZ_change_window_size set last (0, 0 before).
void window_size(int* width, int* height);
}  // namespace hx::wizard
