// The stand-in's multi-target step dialogs: steps with their definitions,
// kept lists and single objects, the filter menu and the current selection.
// Dialogs are opened by tests (hx::mt_multi::open) and closed by them; a host
// reset closes what is still open.
#include "hxdialog/mt_multi_steps.h"

#include <algorithm>
#include <memory>

#include "hxcore/sm.h"
#include "hxdialog/mt_state.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Each step lives in its own heap block because pointers into it leave this code: definition
// points at filter_label and options, and callers receive the address of definition itself.
// Neither the string nor the vector may be changed while the step is open, or those pointers would
// dangle.
struct Step {
    std::string cue;
    std::string filter_label;  // storage behind definition.filter_label as opened
    std::vector<UICOM_select_option_s> options;
    UICOM_step_definition_s definition{};
    UICOM_private_step_definition_s private_definition{nullptr, 0};
    SEL_list_p selection_list = nullptr;
    SEL_list_p selected_objects = nullptr;
    tag_t object = NULL_TAG;
    // Stays -1 until MT_steps_set_step_filter accepts a choice.
    int filter = -1;
};

// The address of this object is the handle callers hold as mt, so it must not move while the
// dialog is open.
struct MultiDialog {
    std::vector<std::unique_ptr<Step>> steps;
    std::vector<std::string> filter_labels;
    bool filter_menu_visible = true;
    bool styler_active = false;
    int active_step = 0;
    hx::mt_multi::FilterMenu menu;
    QJUI_selection_s selection{};
};

// Holding pointers lets the vector grow or erase without changing the handles of the other
// dialogs.
std::vector<std::unique_ptr<MultiDialog>>& dialogs() {
    static std::vector<std::unique_ptr<MultiDialog>> open;
    return open;
}

// One table serves all dialogs; its pointers are null until the application registers, so users of
// the table have to test them before a call.
MT_steps_functions_s& functions() {
    static MT_steps_functions_s registered{};
    return registered;
}

// Compares addresses without reading through mt, so a handle of another type simply finds nothing.
// MT_ask_selection_ptr relies on this when it is given an item dialog.
MultiDialog* find(void* mt) {
    for (auto& d : dialogs())
        if (d.get() == mt) return d.get();
    return nullptr;
}

// The negative test comes before the cast to an unsigned index, which would otherwise turn -1 into
// a huge position.
Step* find_step(void* mt, int step) {
    MultiDialog* d = find(mt);
    if (d == nullptr || step < 0 || step >= static_cast<int>(d->steps.size())) return nullptr;
    return d->steps[static_cast<std::size_t>(step)].get();
}

// The freed kept_tags pointer is not reset, so a step must be released once and then destroyed.
void release(Step& s) {
    hx::selection::drop_kept_list(s.selection_list);
    hx::selection::drop_kept_list(s.selected_objects);
    // The application's kept array belongs to the step once handed over.
    SM_free(s.private_definition.kept_tags);
}

// Frees what the dialog keeps but leaves it in the list; both callers remove it right afterwards.
void close_dialog(MultiDialog* d) {
    for (auto& s : d->steps) release(*s);
    hx::selection::replace(&d->selection, {});
}

// Drops the dialogs only; the registered functions stay in place.
const hx::StateRegistrar reset_multi_steps{"multi-target steps", [] {
                                               for (auto& d : dialogs()) close_dialog(d.get());
                                               dialogs().clear();
                                           }};

}  // namespace

// The arguments fill the table by position, so their order must match the members of
// MT_steps_functions_s. Several share a type, such as f1 and f9 or f4 and f7, and the compiler
// would not notice if they were swapped. A later call replaces the whole table.
void MT_steps_register_functions(MT_steps_fn1_t f1, MT_steps_fn2_t f2, MT_steps_fn3_t f3, MT_steps_fn4_t f4,
                                 MT_steps_fn2_t f5, MT_steps_fn6_t f6, MT_steps_fn4_t f7, MT_steps_fn8_t f8,
                                 MT_steps_fn1_t f9, MT_steps_fn10_t f10) {
    hx::HostCall call(HX_CALL_SITE(__func__));
    functions() = {f1, f2, f3, f4, f5, f6, f7, f8, f9, f10};
}

// Hands out the live record, not a copy: what the application writes there changes the step, and
// the pointer ends with the dialog. The output is written even on failure, so it must not be null.
int MT_steps_ask_sel_step_rec(void* mt, int step, UICOM_step_definition_s** definition) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step, definition);
    Step* s = find_step(mt, step);
    *definition = s ? &s->definition : nullptr;
    return s ? 0 : 1;
}

// The application replaces kept_tags through this pointer; whatever array it leaves there is freed
// when the dialog closes.
int MT_steps_ask_private_step_rec(void* mt, int step, UICOM_private_step_definition_s** definition) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step, definition);
    Step* s = find_step(mt, step);
    *definition = s ? &s->private_definition : nullptr;
    return s ? 0 : 1;
}

int MT_ask_selection_ptr(void* mt, QJUI_selection_s** selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, selection);
    if (MultiDialog* d = find(mt)) {
        *selection = &d->selection;
        return 0;
    }
    // An open item dialog answers the selection of its first selection item.
    *selection = nullptr;
    // The cast is harmless for an unknown handle because this lookup, too, only compares
    // addresses.
    if (hx::mt_detail::Dialog* dialog = hx::mt_detail::find(static_cast<DLG_cb_data_s*>(mt))) {
        for (const hx::mt_detail::ItemState& item : dialog->items)
            if (item.item != nullptr && item.item->kind == MT_SELECTION_ITEM) {
                *selection = static_cast<QJUI_selection_s*>(item.item->value);
                return 0;
            }
    }
    return 1;
}

SEL_list_p MT_steps_ask_selection_list(void* mt, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step);
    Step* s = find_step(mt, step);
    return s ? s->selection_list : nullptr;
}

SEL_list_p MT_steps_ask_selected_objects(void* mt, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step);
    Step* s = find_step(mt, step);
    return s ? s->selected_objects : nullptr;
}

// NULL_TAG means either that no object is set or that the step is unknown; the answer does not
// tell them apart.
tag_t MT_steps_ask_sel_object(void* mt, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step);
    Step* s = find_step(mt, step);
    return s ? s->object : NULL_TAG;
}

int MT_steps_set_sel_object(void* mt, int step, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step, object);
    Step* s = find_step(mt, step);
    if (s == nullptr) return 1;
    s->object = object;
    return 0;
}

// Replaces the contents of the step's kept list, not the list itself, so pointers handed out
// earlier still refer to it. A null list leaves the step empty.
int MT_steps_set_sel_list(void* mt, int step, SEL_list_p list) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step, list);
    Step* s = find_step(mt, step);
    if (s == nullptr) return 1;
    // Without this test, passing the step's own list would empty the source before its objects
    // could be copied.
    if (list == s->selection_list) return 0;
    SEL_free_list(s->selection_list);
    for (int i = 0; list != nullptr && i < list->count; ++i) SEL_add_to_list(s->selection_list, &list->objects[i]);
    return 0;
}

SEL_list_p MT_steps_ask_sel_list(void* mt, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step);
    Step* s = find_step(mt, step);
    return s ? s->selection_list : nullptr;
}

// With two steps and step 0 active, asking for 1 answers 1 and asking for 5 answers 0; an unknown
// dialog answers -1.
int MT_ask_active_step(void* mt, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step);
    if (find_step(mt, step) != nullptr) return step;
    MultiDialog* d = find(mt);
    return d ? d->active_step : -1;
}

int MT_steps_ask_active_step(void* mt) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt);
    MultiDialog* d = find(mt);
    return d ? d->active_step : -1;
}

// Only records the new index; the application's set_active_step function is not called from here.
int MT_steps_set_active_step(void* mt, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step);
    MultiDialog* d = find(mt);
    if (d == nullptr || find_step(mt, step) == nullptr) return 1;
    d->active_step = step;
    return 0;
}

logical MT_is_styler_active(void* mt) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt);
    if (call.programmed()) return call.result<logical>();
    MultiDialog* d = find(mt);
    return d != nullptr && d->styler_active;
}

const char* MT_steps_ask_cue(void* mt, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step);
    Step* s = find_step(mt, step);
    return s ? s->cue.c_str() : nullptr;
}

int MT_steps_ask_filter_number(void* mt) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt);
    MultiDialog* d = find(mt);
    return d ? static_cast<int>(d->filter_labels.size()) : 0;
}

// The text belongs to the dialog and is gone once the dialog closes.
const char* MT_steps_ask_filter_label(void* mt, int index) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, index);
    MultiDialog* d = find(mt);
    if (d == nullptr || index < 0 || index >= static_cast<int>(d->filter_labels.size())) return nullptr;
    return d->filter_labels[static_cast<std::size_t>(index)].c_str();
}

logical MT_steps_filter_menu_is_vis(void* mt) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt);
    MultiDialog* d = find(mt);
    return d != nullptr && d->filter_menu_visible;
}

int MT_steps_change_filter_sens(void* mt, logical sensitive) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, sensitive);
    MultiDialog* d = find(mt);
    if (d == nullptr) return 1;
    d->menu.sensitive = sensitive != 0;
    return 0;
}

int MT_steps_change_within_filter_vis(void* mt, int index, logical visible) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, index, visible);
    MultiDialog* d = find(mt);
    if (d == nullptr || index < 0 || index >= static_cast<int>(d->menu.entry_visible.size())) return 1;
    d->menu.entry_visible[static_cast<std::size_t>(index)] = visible != 0;
    return 0;
}

// A failure answers -1: as for a bad step or index.
const hx::AnswersOnFailure MT_steps_set_step_filter_on_failure{"MT_steps_set_step_filter", -1};

// The index is checked against the dialog's filter menu, not against the step's own options.
// Success answers the index, so choosing the first entry answers 0 and callers must compare with
// -1 to detect failure.
int MT_steps_set_step_filter(void* mt, int step, int index) {
    hx::HostCall call(HX_CALL_SITE(__func__), mt, step, index);
    if (call.programmed()) return call.result<int>();
    MultiDialog* d = find(mt);
    Step* s = find_step(mt, step);
    if (s == nullptr || index < 0 || index >= static_cast<int>(d->filter_labels.size())) return -1;
    s->filter = index;
    return index;
}

namespace hx::mt_multi {

// Builds the dialog completely before listing it. The spec's active_step is taken over without a
// range check, so the caller must name an existing step.
void* open(const DialogSpec& spec) {
    auto d = std::make_unique<MultiDialog>();
    d->filter_labels = spec.filter_labels;
    d->filter_menu_visible = spec.filter_menu_visible;
    d->styler_active = spec.styler_active;
    d->active_step = spec.active_step;
    d->menu.entry_visible.assign(spec.filter_labels.size(), true);
    for (const auto& step : spec.steps) {
        auto s = std::make_unique<Step>();
        s->cue = step.cue;
        s->filter_label = step.filter_label;
        s->options = step.options;
        // The label and options must already be in the step, because the definition stores
        // pointers to those copies rather than to the spec. Moving the unique_ptr into the list
        // later leaves them valid.
        s->definition = {s->filter_label.c_str(), step.selection_type, step.flags, 0,
                         s->options.empty() ? nullptr : s->options.data(), static_cast<int>(s->options.size())};
        s->selection_list = hx::selection::make_kept_list();
        s->selected_objects = hx::selection::make_kept_list();
        d->steps.push_back(std::move(s));
    }
    dialogs().push_back(std::move(d));
    return dialogs().back().get();
}

// Resources are released before the erase, which destroys the record that refers to them; a handle
// not in the list is ignored.
void close(void* mt) {
    auto& open = dialogs();
    auto at = std::find_if(open.begin(), open.end(), [mt](const auto& d) { return d.get() == mt; });
    if (at == open.end()) return;
    close_dialog(at->get());
    open.erase(at);
}

// Returns a copy, so later changes to the menu do not show in it; an unknown dialog gives a
// sensitive menu without entries.
FilterMenu filter_menu(void* mt) {
    MultiDialog* d = find(mt);
    return d ? d->menu : FilterMenu{};
}

int step_filter(void* mt, int step) {
    Step* s = find_step(mt, step);
    return s ? s->filter : -1;
}

// The reference follows later registrations, since they overwrite the same table.
const MT_steps_functions_s& registered_functions() { return functions(); }

}  // namespace hx::mt_multi
