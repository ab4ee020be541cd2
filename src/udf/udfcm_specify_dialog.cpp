// The specify-process dialog, the last step of placing a module: how the
// module part files are renamed (a new prefix and suffix), whether module
// objects are copied or linked into other components, and which component
// receives each link/export target's objects. The choices live in the
// module record; the dialog's verdict is the record's `response` (-2
// accepted, -3 cancelled, -4 back). Refusals keep the dialog open with the
// reason in the status line.
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "frame/item_builders.h"
#include "hxcore/sm.h"
#include "hxcore/text.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/ui_exits.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/duc.h"
#include "udf/udfcm_module.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"

namespace {

// Builds and runs a dialog whose callbacks all work on one module record, passed to them as client
// data. Each change is stored in the record first and then validated as a whole, which also sets
// which items are sensitive. Picking a row in the target list makes it the active row, and the
// component selected next is stored for that row. Opening the dialog sets the verdict to
// cancelled, and only OK with valid choices or the Back hook changes it. The selection context
// lives on the stack of the function that runs the dialog, so the record points to it only during
// that call.
constexpr const char* kOptions[] = {"None", "Copy", "VESKO Link", "VESKO Link: Non-Associative"};
constexpr const char kValidExtra[] = "-_.";
constexpr int kGestureBits = 228;
// Room for 132 characters and the terminator; the text items and the buffers behind them share
// this size.
constexpr int kTextSize = 133;
// The module message table's row 2 entries this dialog shows.
enum Message { INVALID_CHARS = 4, PREFIX_TOO_LONG = 5, SUFFIX_TOO_LONG = 6, SELECT_COMPONENT = 7, DELAYED = 8,
               NAME_TAKEN = 12, INVALID_PREFIX = 13, INVALID_SUFFIX = 14 };

void status(int index) { UDFCM__UTIL_my_msgs(2, index, 1, 0, nullptr, nullptr); }
void prompt(int index) { UDFCM__UTIL_my_msgs(2, index, 2, 0, nullptr, nullptr); }

UDFCM_data_ui_s* record(void* data) { return static_cast<UDFCM_data_ui_s*>(data); }

int chars(const TEXT_s* text) { return text ? TEXT_count_characters(text) : 0; }

// An empty text is stored as a null slot, which chars() counts as 0. The old text is freed before
// the new one is copied, so the argument must not point into the slot's own text.
void take_text(TEXT_s** slot, const char* text) {
    TEXT_free(*slot);
    *slot = text != nullptr && *text != '\0' ? TEXT_create_string(text) : nullptr;
}

bool valid_characters(const TEXT_s* text) {
    return UDFCM__UTIL_check_str_validity(text ? TEXT_ask_string(text) : "", false, kValidExtra);
}

// Returns the place in target_choice itself, so callers can write the component through it. It is
// null when no row is active (-1) or the row is out of range.
tag_t* chosen(UDFCM_data_ui_s* d) {
    const int row = d->selected_target;
    return d->target_choice != nullptr && row >= 0 && row < d->target_count ? &d->target_choice[row] : nullptr;
}

void unhighlight_choices(UDFCM_data_ui_s* d) {
    if (d->target_choice != nullptr) UDFCM__UTIL_unhighlight_objects(d->target_choice, d->target_count, 1);
}

// What each item callback does around its own step.
template <typename Step>
int item_callback(DLG_cb_data_s* dialog, void* data, int item, Step step) {
    UDFCM_data_ui_s* d = record(data);
    // Cleared before the step, so that a message the step puts up is not wiped.
    mtStatusArea("");
    step(d);
    // Must be set before validation: UDFCM__SPC_check_targets drops the active target row when the
    // last item used was not the list.
    d->last_item = item;
    UDFCM__SPC_validate(dialog, d);
    // Puts the general cue back, since an active target row had replaced it with the request for a
    // component.
    mtPromptArea(d->cue);
    return 1;
}

// The name field's rule: not longer than the module's own, valid characters.
void check_name_text(const TEXT_s* prompt_text, const TEXT_s* typed, int too_long) {
    // This only informs: the text is already in the record, and refusing it is left to
    // UDFCM__SPC_validate. With a module prefix of 4 characters, a typed one of 5 gets the length
    // message and its characters are not checked.
    if (chars(prompt_text) == 0 || chars(typed) == 0) return;
    if (chars(typed) > chars(prompt_text))
        status(too_long);
    else if (!valid_characters(typed))
        status(INVALID_CHARS);
}

int target_filter_cb(tag_t* candidate, int, void* data, QJUI_selection_s*) {
    UDFCM_data_ui_s* d = record(data);
    // Yields 1 only while the target list was the last item used and a row is active, because a
    // picked component needs a row to be stored in.
    return candidate != nullptr && d->last_item == UDFCM_SPC_TARGETS && d->selected_target >= 0 ? 1 : 0;
}

int target_select_cb(DLG_cb_data_s* dialog, void* data, SEL_pick_data_s* pick) {
    UDFCM_data_ui_s* d = record(data);
    tag_t* choice = chosen(d);
    if (pick == nullptr || choice == nullptr) return 1;
    // Deselecting empties the active row's choice, which can make the targets unacceptable again.
    if (pick->reason == SEL_REASON_DESELECT) {
        *choice = NULL_TAG;
    } else if (pick->reason == SEL_REASON_SELECT && pick->object != NULL_TAG) {
        if (*choice != NULL_TAG && *choice != pick->object) {
            // A second component for the row replaces the first, whose light goes.
            UDFCM__UTIL_unhighlight_objects(choice, 1, 1);
            SEL_find_and_remove_from_list(d->selection, *choice);
        }
        *choice = pick->object;
    }
    // last_item is left alone here, so the list still counts as the last item used and the row
    // stays active for another pick.
    UDFCM__SPC_validate(dialog, d);
    return 1;
}

void empty_selection(UDFCM_data_ui_s* d) {
    // The list pointer is null except while the dialog function runs.
    if (d->selection != nullptr) SEL_clear_list(d->selection);
}

}  // namespace

int UDFCM__SPC__target_load_proc(void* descriptor, MT_list_loader_t insert, void* data) {
    UDFCM_data_ui_s* d = record(data);
    for (int i = 0; i < d->target_count; ++i) {
        // A target without a prompt still gets a row, with empty text, so that row numbers keep
        // matching the indexes of target_choice.
        const char* text = d->target_prompts && d->target_prompts[i] ? TEXT_ask_string(d->target_prompts[i]) : "";
        if (insert != nullptr) insert(descriptor, text);
    }
    return 1;
}

int UDFCM__SPC_work_mate_tgl_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return item_callback(dialog, data, UDFCM_SPC_MATE, [value](UDFCM_data_ui_s* d) { d->mate_on = value->integer; });
}

int UDFCM__SPC_work_option_opt_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return item_callback(dialog, data, UDFCM_SPC_OPTION, [value](UDFCM_data_ui_s* d) {
        d->link_option = value->integer;
        // The notice depends only on the session being delayed; the chosen option is kept either
        // way.
        if (d->link_option != UDFCM_LINK_NONE && DUC_is_session_delayed())
            UDFCM__UTIL_my_msgs(2, DELAYED, 5, 0, nullptr, nullptr);
    });
}

int UDFCM__SPC_work_preplacement_str_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return item_callback(dialog, data, UDFCM_SPC_PREFIX, [value](UDFCM_data_ui_s* d) {
        take_text(&d->new_prefix, value->text);
        check_name_text(d->prefix_prompt, d->new_prefix, PREFIX_TOO_LONG);
    });
}

int UDFCM__SPC_work_sreplacement_str_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return item_callback(dialog, data, UDFCM_SPC_SUFFIX, [value](UDFCM_data_ui_s* d) {
        take_text(&d->new_suffix, value->text);
        check_name_text(d->suffix_prompt, d->new_suffix, SUFFIX_TOO_LONG);
    });
}

int UDFCM__SPC_work_target_list_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UDFCM_data_ui_s* d = record(data);
    mtStatusArea("");
    MT_list_query_s query{};
    MT_query_iti_list(dialog, UDFCM_SPC_TARGETS, &query);
    // The row is copied out before the query is freed, as the query owns the array; -1 stands for
    // nothing selected.
    const int row = query.selected_count > 0 && query.selected ? query.selected[0] : -1;
    mtFreeListQuery(&query);
    d->last_item = UDFCM_SPC_TARGETS;
    if (row >= 0) {
        // When another row was active, its component leaves the selection and the lights go out
        // before the new row takes over.
        if (d->selected_target >= 0) {
            empty_selection(d);
            unhighlight_choices(d);
        }
        d->selected_target = row;
        // A row that already has a component shows it again, selected and highlighted, so that it
        // can be deselected or replaced.
        if (tag_t* choice = chosen(d); choice != nullptr && *choice != NULL_TAG) {
            SEL_add_to_list(d->selection, *choice);
            UDFCM__UTIL_highlight_objects(choice, 1, 1);
        }
    } else {
        empty_selection(d);
        d->selected_target = -1;
    }
    UDFCM__SPC_validate(dialog, d);
    // Set after validation, so the request for a component is the last prompt written while a row
    // is active.
    if (row >= 0)
        prompt(SELECT_COMPONENT);
    else
        mtPromptArea(d->cue);
    return 1;
}

int UDFCM__SPC_work_construct_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UDFCM_data_ui_s* d = record(data);
    // The verdict starts as cancelled, so closing the dialog by anything but an accepted OK or
    // Back reads as a cancel.
    d->response = UDFCM_CANCELLED;
    d->selected_target = -1;
    if (d->new_suffix != nullptr) {
        // The field's buffer starts empty outside a managed session, so a suffix already in the
        // record is put into the field here.
        QJUI_value_cb_s value{};
        value.text = TEXT_ask_string(d->new_suffix);
        mtSetItemValue(dialog, UDFCM_SPC_SUFFIX, &value);
    }
    mtStatusArea("");
    SEL_set_defaults(d->selection, 0, 0, target_filter_cb, target_select_cb, d);
    GIT_add_gesture_bits(d->selection, kGestureBits);
    SEL_set_object_selection(d->selection, 1);
    return UDFCM__SPC_validate(dialog, d) ? 1 : 0;
}

int UDFCM__SPC_work_destroy_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    UDFCM_data_ui_s* d = record(data);
    mtStatusArea("");
    // Only the selection and the highlighting are undone; the components in target_choice stay for
    // whoever reads the record afterwards.
    if (d->selected_target >= 0 && d->target_choice != nullptr) empty_selection(d);
    unhighlight_choices(d);
    d->selected_target = -1;
    return 1;
}

int UDFCM__SPC_work_ok_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UDFCM_data_ui_s* d = record(data);
    // Both fields are read once more, so the record holds what they show at the moment of OK, even
    // if no change callback has stored it.
    for (auto [item, slot] : {std::pair{UDFCM_SPC_PREFIX, &d->new_prefix}, std::pair{UDFCM_SPC_SUFFIX, &d->new_suffix}}) {
        QJUI_value_cb_s value{};
        mtAskItemValue(dialog, item, &value);
        take_text(slot, value.text);
    }
    // Set before validating because UDFCM__SPC_validate gives the reason for a refusal only when
    // the verdict is accepted. If it refuses, the verdict goes back to cancelled and 0 is
    // returned.
    d->response = UDFCM_ACCEPTED;
    if (!UDFCM__SPC_validate(dialog, d)) d->response = UDFCM_CANCELLED;
    return d->response != UDFCM_CANCELLED ? 1 : 0;
}

// The toolkit's Back button closes the dialog itself; this hook, called as
// the dialog closes, hears that it was Back.
int UDFCM__SPC_work_back_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    if (value != nullptr && value->integer == MT_BACK_RESPONSE) record(data)->response = UDFCM_BACK;
    return 1;
}

// Without targets, or with the option at none, the result is true. With any other option at least
// one target must have a component; the rest may stay empty. It also changes state: it updates the
// list's sensitivity and may drop the active row.
bool UDFCM__SPC_check_targets(DLG_cb_data_s* dialog, UDFCM_data_ui_s* d) {
    bool allowed = true;
    if (d->target_count > 0) {
        const bool wanted = d->link_option != UDFCM_LINK_NONE;
        // The record remembers the list's sensitivity, so the toolkit is called only when it
        // changes.
        if (wanted != d->target_list_sensitive) {
            mtChangeItemSensitivity(dialog, UDFCM_SPC_TARGETS, wanted);
            d->target_list_sensitive = wanted;
        }
        if (wanted) {
            allowed = false;
            for (int i = 0; i < d->target_count && !allowed; ++i) allowed = d->target_choice[i] != NULL_TAG;
        }
    }
    // Once the user has moved to another item, the active row is given up, so later picks are no
    // longer stored in it.
    if (d->last_item != UDFCM_SPC_TARGETS && d->selected_target >= 0) {
        empty_selection(d);
        if (tag_t* choice = chosen(d)) UDFCM__UTIL_unhighlight_objects(choice, 1, 1);
        d->selected_target = -1;
    }
    return allowed;
}

bool UDFCM__SPC_validate(DLG_cb_data_s* dialog, UDFCM_data_ui_s* d) {
    // The module's own prefix sets the limit: with a = 4, a new prefix of 1 to 4 characters passes
    // the length test, while 0 or 5 fails unless the option is copy.
    const int a = chars(d->prefix_prompt), b = chars(d->new_prefix);
    const bool copy = d->link_option == UDFCM_LINK_COPY;
    // A prefix or suffix becomes part of a file name: no separator, no "..".
    const bool characters_valid = b <= a && valid_characters(d->new_prefix) &&
                                  UDFCM__UTIL_is_file_name_part(d->new_prefix ? TEXT_ask_string(d->new_prefix) : "");
    // A module without a suffix takes none; one with a suffix takes one no
    // longer than its own, of valid characters.
    const bool suffix_acceptable =
        chars(d->suffix_prompt) == 0
            ? chars(d->new_suffix) == 0
            : chars(d->new_suffix) <= chars(d->suffix_prompt) && valid_characters(d->new_suffix) &&
                  UDFCM__UTIL_is_file_name_part(d->new_suffix ? TEXT_ask_string(d->new_suffix) : "");
    // Copying, or a managed session, locks both name fields; the suffix field also needs a module
    // that has a suffix.
    const bool names_sensitive = !copy && !d->pdm_active;
    mtChangeItemSensitivity(dialog, UDFCM_SPC_PREFIX, names_sensitive);
    mtChangeItemSensitivity(dialog, UDFCM_SPC_SUFFIX, names_sensitive && d->has_suffix);
    // Called on its own line rather than inside the condition below, where short-circuiting could
    // skip its side effects.
    const bool targets_acceptable = UDFCM__SPC_check_targets(dialog, d);
    const bool name_taken = UDFCM__UTIL_does_new_name_exist(d, d->target_part, d->module_part);
    if (name_taken) status(NAME_TAKEN);
    // Copying waives the rules for the prefix but not those for the suffix, the targets or a name
    // already taken.
    const bool prefix_given = (b > 0 && b <= a) || copy;
    const bool allowed = prefix_given && targets_acceptable && !name_taken && suffix_acceptable &&
                         (characters_valid || copy);
    // Outside OK a failed check stays silent, apart from the taken name above, so a half-filled
    // dialog is not met with errors. On OK the first failing rule in this order gives the reason,
    // and a bad suffix is what remains.
    if (!allowed && d->response == UDFCM_ACCEPTED) {
        if (!copy && (b == 0 || b > a))
            status(INVALID_PREFIX);
        else if (!copy && !characters_valid)
            status(INVALID_CHARS);
        else if (!targets_acceptable)
            status(SELECT_COMPONENT);
        else if (name_taken)
            status(NAME_TAKEN);
        else
            status(INVALID_SUFFIX);
    }
    // These buttons stay usable even when the choices are refused; the refusal itself happens in
    // the OK callback.
    mtChangeNavButtonSensitivity(dialog, 0, true);
    mtChangeNavButtonSensitivity(dialog, 2, true);
    return allowed;
}

void UDFCM__SPC__create_dialog(UDFCM_data_ui_s* data) {
    QJUI_selection_s selection{};
    GIT_init_context(&selection, data);
    data->selection = &selection;
    // The record outlives the local selection, so its pointer is cleared on every way out of this
    // function.
    brevel::ScopeExit forget([data] { data->selection = nullptr; });
    // The name fields start with the module's own names in a product-data
    // managed session, else empty.
    char prefix[kTextSize] = {}, suffix[kTextSize] = {};
    if (data->pdm_active) {
        std::snprintf(prefix, sizeof prefix, "%s", data->prefix_prompt ? TEXT_ask_string(data->prefix_prompt) : "");
        std::snprintf(suffix, sizeof suffix, "%s", data->suffix_prompt ? TEXT_ask_string(data->suffix_prompt) : "");
    }
    // Indexes 0 to 16 are filled below, so the count must be at least 17. Hidden items keep their
    // places, which leaves the numbering the same for modules without targets.
    MT_item_s items[UDFCM_SPC_ITEM_COUNT];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    items[0].kind = MT_TOGGLE_ITEM;
    items[0].label = "Mating Conditions";
    // Points straight into the record, so the toggle starts with the stored choice.
    items[0].value = &data->mate_on;
    items[0].insensitive = !data->mate_sensitive;
    brevel::add_item_callback(items[0], MT_REASON_VALUE_CHANGED, UDFCM__SPC_work_mate_tgl_cb, data);
    items[1].kind = MT_OPTION_MENU_ITEM;
    items[1].label = "Linking/Export Options";
    items[1].value = &data->link_option;
    // Must equal the number of entries in kOptions.
    items[1].choice_count = 4;
    items[1].choices = kOptions;
    items[1].insensitive = !data->option_sensitive;
    brevel::add_item_callback(items[1], MT_REASON_VALUE_CHANGED, UDFCM__SPC_work_option_opt_cb, data);
    items[2].kind = MT_SEPARATOR_ITEM;
    items[3].kind = MT_LABEL_ITEM;
    items[3].label = "Copy Module Part Files with:";
    items[4].kind = MT_LABEL_ITEM;
    items[4].label = data->prefix_label;
    items[5].kind = MT_TEXT_ITEM;
    items[5].label = "New Prefix:";
    items[5].value = prefix;
    items[5].text_size = kTextSize;
    brevel::add_item_callback(items[5], MT_REASON_VALUE_CHANGED, UDFCM__SPC_work_preplacement_str_cb, data);
    items[6].kind = MT_LABEL_ITEM;
    items[6].label = data->suffix_label;
    items[7].kind = MT_TEXT_ITEM;
    items[7].label = "New Suffix:";
    items[7].value = suffix;
    items[7].text_size = kTextSize;
    items[7].insensitive = !data->has_suffix;
    brevel::add_item_callback(items[7], MT_REASON_VALUE_CHANGED, UDFCM__SPC_work_sreplacement_str_cb, data);
    items[8].kind = MT_SEPARATOR_ITEM;
    items[8].hidden = !data->has_targets;
    items[9].kind = MT_LABEL_ITEM;
    items[9].label = "Link/Export Targets";
    items[9].hidden = !data->has_targets;
    items[10].kind = MT_LIST_ITEM;
    items[10].insensitive = !data->target_list_sensitive;
    items[10].hidden = !data->has_targets;
    // The rows come from the load procedure, which reads the target prompts from the record.
    MT_add_list_procs(&items[10], UDFCM__SPC__target_load_proc, data);
    brevel::add_item_callback(items[10], MT_REASON_VALUE_CHANGED, UDFCM__SPC_work_target_list_cb, data);
    items[11].kind = MT_OPEN_CB_ITEM;
    items[11].callback = UDFCM__SPC_work_construct_cb;
    items[11].client_data = data;
    items[12].kind = MT_CLOSE_CB_ITEM;
    items[12].callback = UDFCM__SPC_work_destroy_cb;
    items[12].client_data = data;
    items[13].kind = MT_OK_CB_ITEM;
    items[13].callback = UDFCM__SPC_work_ok_cb;
    items[13].client_data = data;
    items[14].kind = MT_EXIT_HOOK_CB_ITEM;
    items[14].callback = UDFCM__SPC_work_back_cb;
    items[14].client_data = data;
    items[15].kind = MT_SELECTION_ITEM;
    items[15].value = &selection;
    items[16].kind = MT_SEPARATOR_ITEM;  // the selection item's companion
    items[16].hidden = true;
    brevel::SelectionScope scope(3);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    // The items point at the local name buffers and the local selection, so these have to stay
    // alive until this call returns.
    mtDialogExtended(data->cue, data->title, UDFCM_SPC_ITEM_COUNT, items, &attributes);
}
