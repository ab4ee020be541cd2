// Selection steps inside an item dialog (kind 51): the objects collected per
// step, the active step and the steps' sensitivity and visibility.
#include <algorithm>

#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdialog/mt_state.h"
#include "hxdialog/mt_step_selection.h"
#include "hxdisplay/dss_hilt.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"

using namespace hx::mt_detail;

namespace {

// The dialog's first steps item, when `step` is one of its steps.
ItemState* steps_of(DLG_cb_data_s* dialog, int step) {
    // Looks only at the first steps item of the dialog. A step outside its range gives null at
    // once, even if a later steps item has that many steps. The pointer returned points into
    // d->items.
    Dialog* d = find(dialog);
    if (d == nullptr) return nullptr;
    for (auto& s : d->items)
        if (s.item->kind == MT_STEPS_ITEM) return step >= 0 && step < static_cast<int>(s.step_objects.size()) ? &s : nullptr;
    return nullptr;
}
}  // namespace

// Hands the caller a copy of the step's objects in a block of its own, so later changes to the
// step don't show in it.
int MT_steps_ask_selected_array(DLG_cb_data_s* dialog, int step, tag_t** objects, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, step, objects, count);
    // A programmed result ends the call here, before the step is looked up or its state touched.
    // The functions below that ask programmed() keep the same order.
    if (call.programmed()) return call.result<int>();
    ItemState* s = steps_of(dialog, step);
    // Null outputs are refused together with an unknown step, before the copy below writes through
    // them.
    if (s == nullptr || objects == nullptr || count == nullptr) return 1;
    const auto& held = s->step_objects[static_cast<std::size_t>(step)];
    *count = hx::copy_to_block(held.list(), objects);  // no memory: an empty list
    return 0;
}

// Clearing a step that holds nothing also answers 0; 1 means only that the step was not found.
int MT_steps_clear_selected_array(DLG_cb_data_s* dialog, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, step);
    if (call.programmed()) return call.result<int>();
    ItemState* s = steps_of(dialog, step);
    if (s == nullptr) return 1;
    s->step_objects[static_cast<std::size_t>(step)].clear();
    return 0;
}

int MT_steps_remove_from_selected(DLG_cb_data_s* dialog, int step, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, step, object);
    if (call.programmed()) return call.result<int>();
    ItemState* s = steps_of(dialog, step);
    if (s == nullptr) return 1;
    // A false from erase_first becomes 1, the same answer as for an unknown step, so the caller
    // can't tell the two apart.
    return s->step_objects[static_cast<std::size_t>(step)].erase_first(object) ? 0 : 1;
}

int MT_steps_set_selected_array(DLG_cb_data_s* dialog, int step, int count, const tag_t* objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, step, count, objects);
    if (call.programmed()) return call.result<int>();
    ItemState* s = steps_of(dialog, step);
    // A null array is accepted with count 0: the range below is then empty and the step ends up
    // with no objects. The step keeps what it held when the arguments are refused.
    if (s == nullptr || count < 0 || (count > 0 && objects == nullptr)) return 1;
    s->step_objects[static_cast<std::size_t>(step)].assign(objects, objects + count);
    return 0;
}

int MT_steps_add_to_selected(DLG_cb_data_s* dialog, int step, int count, const tag_t* objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, step, count, hx::TagsArg{objects, count});
    if (call.programmed()) return call.result<int>();
    ItemState* s = steps_of(dialog, step);
    if (s == nullptr || count < 0 || (count > 0 && objects == nullptr)) return 1;
    auto& held = s->step_objects[static_cast<std::size_t>(step)];
    // Objects go in one at a time, so one that comes twice in the array is added once as well. A
    // step showing 5, 7 that is given 7, 9, 9 then shows 5, 7, 9.
    for (int i = 0; i < count; ++i) held.add_once(objects[i]);
    return 0;
}

// Drawing an object plain again (mode 1) takes back its highlight.
const hx::GivesBack MT_steps_draw_object_unhighlights{"MT_steps_draw_object", 1, 1};

// Needs no dialog or step: mode 0 highlights the object, mode 1 takes the highlight back, and the
// display call's own result is the answer. Other modes draw nothing and answer 1.
int MT_steps_draw_object(tag_t object, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, mode);
    if (call.programmed()) return call.result<int>();
    if (mode == 0) return DSS_HILT_highlight_object(object);
    if (mode == 1) return DSS_HILT_unhighlight_object(object);
    return 1;
}

// Stores the flag that MT_ask_step_sensitivity reads back; a nonzero value of any size counts as
// true.
int MT_set_step_sensitivity(DLG_cb_data_s* dialog, int step, logical sensitive) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, step, sensitive);
    if (call.programmed()) return call.result<int>();
    ItemState* s = steps_of(dialog, step);
    if (s == nullptr) return 1;
    s->step_sensitive[static_cast<std::size_t>(step)] = sensitive != 0;
    return 0;
}

int MT_set_step_visibility(DLG_cb_data_s* dialog, int step, logical visible) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, step, visible);
    if (call.programmed()) return call.result<int>();
    ItemState* s = steps_of(dialog, step);
    if (s == nullptr) return 1;
    s->step_visible[static_cast<std::size_t>(step)] = visible != 0;
    return 0;
}

logical MT_ask_step_sensitivity(DLG_cb_data_s* dialog, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, step);
    if (call.programmed()) return call.result<logical>();
    ItemState* s = steps_of(dialog, step);
    // An unknown dialog or step answers false, just as an insensitive step does.
    return s != nullptr && s->step_sensitive[static_cast<std::size_t>(step)];
}

int MT_set_active_step(DLG_cb_data_s* dialog, int steps_item, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, steps_item, step);
    if (call.programmed()) return call.result<int>();
    // The steps item is named by its index here, while the functions that use steps_of take the
    // dialog's first one. The kind has to be checked because the index may name an item of another
    // kind.
    ItemState* s = find_item(dialog, steps_item);
    if (s == nullptr || s->item->kind != MT_STEPS_ITEM || step < 0 || step >= static_cast<int>(s->step_objects.size())) return 1;
    // Compared before shown_int is overwritten; afterwards the two would be equal and the
    // selection would never be set up.
    const bool changed = s->shown_int != step;
    s->shown_int = step;
    // Runs even when the step was active already; only the selection set-up below depends on a
    // change.
    write_bound(*s);
    // A step made active sets up its selection as a step the user chose.
    if (changed) configure_active_step(*find(dialog), steps_item);
    return 0;
}

// The step takes the filter as the user's choice of it would: the active
// step sets up its selection for it.
int MT_set_step_filter(DLG_cb_data_s* dialog, int step, int filter) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, step, filter);
    if (call.programmed()) return call.result<int>();
    ItemState* s = steps_of(dialog, step);
    // The order matters: the item's steps array and step_count are checked before steps[step] is
    // read for its filter count. A step with 3 filters takes 0 to 2. The size of step_filter is
    // checked separately because it is the vector written below.
    if (s == nullptr || s->item->steps == nullptr || step >= s->item->step_count || filter < 0 ||
        filter >= s->item->steps[step].filter.count || step >= static_cast<int>(s->step_filter.size()))
        return 1;
    s->step_filter[static_cast<std::size_t>(step)] = filter;
    // For a step that is not active, only the number is stored. For the active one the item's
    // index is needed, and steps_of gave a pointer, so the loop finds the index by comparing
    // addresses. The dialog can't be null here, since steps_of has found it already.
    if (s->shown_int == step) {
        Dialog* d = find(dialog);
        for (std::size_t i = 0; i < d->items.size(); ++i)
            if (&d->items[i] == s) configure_active_step(*d, static_cast<int>(i));
    }
    return 0;
}

int MT_steps_change_filter_sens(DLG_cb_data_s* dialog, int step, int filter, logical sensitive) {
    // The call is only passed to hx::recorded; no step or filter state changes here.
    return hx::recorded<int>(HX_CALL_SITE(__func__), dialog, step, filter, sensitive);
}
