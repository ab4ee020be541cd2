// "Define Expression Values": the kind of restriction of one definition
// expression (option values or a range) with the option list, its entry
// field and Remove Value, and the range type with its integer and real
// ends. See udfs_expression_dialog.h for what stands after Cancel.
#include "udf/udfs_expression_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "udf/udf_value_texts.h"

namespace {

// Handed to MT_init_attributes as the number of this dialog.
constexpr int kDialogNumber = 5460;
// The longest value is therefore 255 characters. valid_option_text refuses longer typed text, and
// UDFS_exp_insert_option_value allocates every copy at this size.
constexpr int kValueSize = 256;  // one option value, terminator included
// Each value is both an index into the items array built in UDFS_expression_create_dialog and the
// item number the callbacks pass to the mt calls. Inserting or moving an entry changes both
// together, and ITEM_COUNT must stay last because it sizes the array.
enum Item { KIND = 0, SEPARATOR, OPTION_LIST, ENTRY, REMOVE, RANGE_TYPE, INT_LOW, INT_HIGH, REAL_LOW, REAL_HIGH,
            ITEM_COUNT };
// The order matters: the chosen index becomes kind_choice, and OK stores kind_choice + 1 as the
// expression's kind, so "Range" must stay at index 1.
constexpr const char* kKinds[] = {"Option", "Range"};
// Index 0 selects the integer ends and 1 the real ends; the same index is stored in the
// expression's real field on OK.
constexpr const char* kRangeTypes[] = {"##27Integer", "Real"};

// Releases each text and then the array. Pointer and count are reset together, so a second call
// does nothing harmful and UDFS_exp_insert_option_value can start again from an empty record.
void free_options(UDFS_exp_t* e) {
    for (int i = 0; e->options != nullptr && i < e->num_options; ++i) SM_free(e->options[i]);
    SM_free(e->options);
    e->options = nullptr;
    e->num_options = 0;
}

// Every callback is registered with the address of the same UDFS_exp_dialog_s as client data,
// which is what makes this cast valid.
UDFS_exp_dialog_s* values(void* client) { return static_cast<UDFS_exp_dialog_s*>(client); }

// Items 2 to 9 as the kind and range type choose.
void show_kind(DLG_cb_data_s* dialog, int kind_choice, int range_type) {
    // With range_type 0, a range shows INT_LOW and INT_HIGH and hides the real pair; with
    // kind_choice 0 both pairs and the type choice are hidden, whatever range_type holds.
    const bool range = kind_choice == 1;
    for (int item : {OPTION_LIST, ENTRY, REMOVE}) mtChangeItemVisibility(dialog, item, !range);
    mtChangeItemVisibility(dialog, RANGE_TYPE, range);
    for (int item : {INT_LOW, INT_HIGH}) mtChangeItemVisibility(dialog, item, range && range_type == 0);
    for (int item : {REAL_LOW, REAL_HIGH}) mtChangeItemVisibility(dialog, item, range && range_type == 1);
}

// The fallback comes back when the query fails or nothing is selected. Removal passes -1 to
// recognise that case, while entering a value passes the option count, which makes the insertion
// an append.
int first_selected(DLG_cb_data_s* dialog, int fallback) {
    MT_list_query_s query{};
    int position = fallback;
    if (mtQueryList(dialog, OPTION_LIST, &query) == 0 && query.selected_count > 0 && query.selected != nullptr)
        position = query.selected[0];
    // The position was copied out above, so the query's memory can be released before returning,
    // also after a failed query.
    mtFreeListQuery(&query);
    return position;
}

// Rebuilds the whole list from the expression. The null loader sends UDFS_exp_option_list_load
// down its mtInsertListItems branch, since the dialog already exists.
void reload_list(DLG_cb_data_s* dialog, UDFS_exp_dialog_s* d) {
    mtDeleteAllListItems(dialog, OPTION_LIST);
    UDFS_exp_option_list_load(dialog, nullptr, d);
}

// Clears the buffer as well as the displayed item, because UDFS_exp_enter_value_cb falls back to
// the buffer when its callback value carries no text.
void clear_entry(DLG_cb_data_s* dialog, UDFS_exp_dialog_s* d) {
    d->entry[0] = '\0';
    QJUI_value_cb_s value{};
    value.text = "";
    mtSetItemValue(dialog, ENTRY, &value);
}

bool valid_option_text(const char* text) {
    if (text == nullptr || text[0] == '\0') return false;
    // A value must fit its 256-byte buffer whole: a cut value would be
    // another value than the one typed.
    if (std::strlen(text) >= static_cast<std::size_t>(kValueSize)) return false;
    logical bad = false;
    int code = 0;
    // The text must parse as an expression in the work part: the call has to answer 0, leave the
    // bad flag unset and report code 0.
    return EXP_is_valid_syntax(CONTEXT_ask_work_part(), text, &bad, &code) == 0 && !bad && code == 0;
}

// Opening: a record not yet restricted has no option values; a range shows
// its own ends.
void open_values(UDFS_exp_dialog_s* d) {
    UDFS_exp_t* e = d->expression;
    if (e->kind == UDFS_EXP_PLAIN) {
        // The values a record of kind 0 carried are dropped: freed, not lost.
        free_options(e);
        e->real = 0;
    } else if (e->kind == UDFS_EXP_RANGE) {
        // Only the ends of the stored type are read; the other pair keeps the defaults 0 and 1 set
        // by UDFS_expression_create_dialog. An option expression needs no branch, as kind_choice
        // already starts at 0.
        d->kind_choice = 1;
        d->range_type = e->real ? 1 : 0;
        if (e->real) {
            d->real_low = std::atof(e->min);
            d->real_high = std::atof(e->max);
        } else {
            d->int_low = std::atoi(e->min);
            d->int_high = std::atoi(e->max);
        }
    }
}

// Writes the ends as text in ascending order, whichever field they were typed in: a low end of 9
// and a high end of 4 are stored as "4" and "9". Only the pair that range_type selects is used.
void store_range(UDFS_exp_dialog_s* d) {
    UDFS_exp_t* e = d->expression;
    if (d->range_type == 0) {
        const int low = std::min(d->int_low, d->int_high), high = std::max(d->int_low, d->int_high);
        STR_snprintf(e->min, sizeof e->min, "%d", low);
        STR_snprintf(e->max, sizeof e->max, "%d", high);
    } else {
        const double low = std::min(d->real_low, d->real_high), high = std::max(d->real_low, d->real_high);
        STR_snprintf(e->min, sizeof e->min, "%s", udf_real_text(low).c_str());
        STR_snprintf(e->max, sizeof e->max, "%s", udf_real_text(high).c_str());
    }
}

// The option values as the dialog opened on them. A host error while the
// dialog runs puts them back: the values typed stand after Cancel, not
// after a failure the user did not choose.
struct OpeningValues {
    int kind = 0;
    std::vector<std::string> options;

    // Copies the texts rather than the pointers, because the callbacks free and move the originals
    // while the dialog runs. The range ends need no copy: store_range writes them only after the
    // dialog has returned.
    explicit OpeningValues(const UDFS_exp_t* e) : kind(e->kind) {
        for (int i = 0; e->options != nullptr && i < e->num_options; ++i) options.emplace_back(e->options[i]);
    }
    // Best effort: the first error is the one that leaves.
    void restore(UDFS_exp_t* e) const noexcept {
        // The current values go first, so each insertion below appends at the count and rebuilds
        // the opening order.
        free_options(e);
        e->kind = kind;
        try {
            for (std::size_t i = 0; i < options.size(); ++i)
                if (!UDFS_exp_insert_option_value(e, e->num_options, options[i].c_str())) break;
        } catch (...) {
        }
    }
};

}  // namespace

// Changes only the dialog's own choice and the visible items; the expression's kind follows on OK.
// Without a callback value the current choice stands.
int UDFS_exp_type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UDFS_exp_dialog_s* d = values(client);
    d->kind_choice = value ? value->integer : d->kind_choice;
    show_kind(dialog, d->kind_choice, d->range_type);
    return 1;
}

int UDFS_exp_range_type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UDFS_exp_dialog_s* d = values(client);
    d->range_type = value ? value->integer : d->range_type;
    // The kind is passed as 1 because the range type item is visible only while Range is chosen.
    show_kind(dialog, 1, d->range_type);
    return 1;
}

// Serves two callers: the list item, which supplies a loader taking one text at a time, and
// reload_list, which passes null and has all texts inserted in one call. Expressions of another
// kind list nothing, even if they hold option values.
int UDFS_exp_option_list_load(void* dialog, MT_list_loader_t load, void* client) {
    UDFS_exp_t* e = values(client)->expression;
    if (e->kind != UDFS_EXP_OPTIONS) return 1;
    if (load != nullptr) {
        for (int i = 0; i < e->num_options; ++i) load(dialog, e->options[i]);
    } else {
        mtInsertListItems(static_cast<DLG_cb_data_s*>(dialog), OPTION_LIST, -1, e->num_options, e->options);
    }
    return 1;
}

// Copies the selected value into the entry field and enables Remove Value. Entering the text after
// a change adds a new value behind the selected one; it does not replace it.
int UDFS_exp_option_select_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UDFS_exp_dialog_s* d = values(client);
    mtChangeItemSensitivity(dialog, REMOVE, true);
    MT_list_query_s query{};
    // The text shown below points into the query's entries, so the query may be freed only on
    // leaving the function, after mtSetItemValue has used it.
    brevel::ScopeExit free_query([&query] { mtFreeListQuery(&query); });
    if (mtQueryList(dialog, OPTION_LIST, &query) == 0 && query.selected_count > 0 && query.selected != nullptr &&
        query.entries != nullptr) {
        QJUI_value_cb_s value{};
        value.text = query.entries[query.selected[0]];
        std::snprintf(d->entry, sizeof d->entry, "%s", value.text ? value.text : "");
        mtSetItemValue(dialog, ENTRY, &value);
    }
    return 1;
}

int UDFS_exp_remove_value_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UDFS_exp_dialog_s* d = values(client);
    const int position = first_selected(dialog, -1);
    // UDFS_exp_remove_option_value indexes the array without a check of its own, so this test
    // keeps out both a missing selection and a position past the values held.
    if (position < 0 || position >= d->expression->num_options) return 1;
    UDFS_exp_remove_option_value(dialog, d, position);
    // The reloaded list has lost the removed entry, so the button stays off until
    // UDFS_exp_option_select_cb enables it again.
    mtChangeItemSensitivity(dialog, REMOVE, false);
    // Keeps up to three earlier values in view: removing position 5 sets the list to 2, removing
    // position 1 sets it to 0.
    mtSetListPosition(dialog, OPTION_LIST, std::max(position - 3, 0));
    return 1;
}

// Requires 0 <= position < num_options. The later texts move down one slot and a null ends the
// array: removing position 0 from a, b, c leaves b, c, null with a count of 2. The expression's
// kind stays as it is, even when the last value goes.
void UDFS_exp_remove_option_value(DLG_cb_data_s* dialog, UDFS_exp_dialog_s* d, int position) {
    UDFS_exp_t* e = d->expression;
    SM_free(e->options[position]);
    for (int i = position; i + 1 < e->num_options; ++i) e->options[i] = e->options[i + 1];
    e->num_options--;
    if (e->num_options == 0) {
        SM_free(e->options);
        e->options = nullptr;
    } else {
        e->options[e->num_options] = nullptr;
        // A smaller block; the one held stays when the allocator refuses.
        if (void* smaller = SM_realloc(e->options, (e->num_options + 1) * sizeof(char*)))
            e->options = static_cast<char**>(smaller);
    }
    reload_list(dialog, d);
}

// Inserts a copy behind `position`, or at the end when position is at least the count. With a, b,
// c and position 0 the result is a, new, b, c; with position 3 it is a, b, c, new. On false the
// expression is unchanged, and on true it owns the copy.
bool UDFS_exp_insert_option_value(UDFS_exp_t* e, int position, const char* text) {
    char* copy = static_cast<char*>(SM_calloc(kValueSize, 1));
    if (copy == nullptr) return false;
    std::snprintf(copy, kValueSize, "%s", text);
    // Two more slots than values: one for the new text and one for the closing null.
    void* grown = SM_realloc(e->options, (e->num_options + 2) * sizeof(char*));
    if (grown == nullptr) {
        SM_free(copy);
        return false;
    }
    e->options = static_cast<char**>(grown);
    if (position >= e->num_options) {
        e->options[e->num_options] = copy;
    } else {
        // Runs from the top down so that no pointer is overwritten before it has moved. With three
        // values and position 0, slot 2 moves to 3, then 1 to 2, which frees slot 1.
        for (int i = e->num_options; i > position + 1; --i) e->options[i] = e->options[i - 1];
        e->options[position + 1] = copy;
    }
    e->num_options++;
    e->options[e->num_options] = nullptr;
    return true;
}

// Handles a typed value: unacceptable text is left in the field, a duplicate is only brought into
// view, and a new value goes behind the selected one or to the end.
int UDFS_exp_enter_value_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UDFS_exp_dialog_s* d = values(client);
    UDFS_exp_t* e = d->expression;
    // Read before the list is reloaded, as reloading deletes the items the selection refers to.
    const int n = first_selected(dialog, e->num_options);
    // Typing a value makes the expression an option expression at once.
    e->kind = UDFS_EXP_OPTIONS;
    const char* text = value && value->text ? value->text : d->entry;
    if (!valid_option_text(text)) return 1;
    for (int i = 0; i < e->num_options; ++i) {
        if (std::strcmp(e->options[i], text) != 0) continue;
        mtSetListPosition(dialog, OPTION_LIST, i);
        clear_entry(dialog, d);
        return 1;
    }
    if (!UDFS_exp_insert_option_value(e, n, text)) return 1;
    reload_list(dialog, d);
    mtSetListPosition(dialog, OPTION_LIST, std::max(n - 3, 0));
    // Selects the value just added. With three values and position 0 selected it lands at 1; with
    // none selected n is 3, the count is now 4, and the minimum gives 3, the last entry.
    mtSelectFromListItem(dialog, OPTION_LIST, std::min(n + 1, e->num_options - 1));
    clear_entry(dialog, d);
    return 1;
}

// Runs the dialog on the caller's expression and returns the dialog's response. Option values are
// edited in the record directly as the user works, whereas the range ends, the range type and the
// final kind are written only on OK.
int UDFS_expression_create_dialog(UDFS_exp_t* expression) {
    if (expression == nullptr) return MT_CANCEL_RESPONSE;
    // The items and callbacks below hold addresses into this local record, so it must outlive the
    // mtDialogExtended call.
    UDFS_exp_dialog_s d{};
    d.int_high = 1;
    d.real_high = 1.0;
    d.list_value = -1;
    d.expression = expression;
    open_values(&d);

    MT_item_s items[ITEM_COUNT];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    items[KIND].kind = MT_RADIO_BOX_ITEM;
    items[KIND].label = "Expression Type";
    items[KIND].value = &d.kind_choice;
    items[KIND].choice_count = static_cast<int>(std::size(kKinds));
    items[KIND].choices = kKinds;
    brevel::add_item_callback(items[KIND], MT_REASON_ACTIVATE, UDFS_exp_type_cb, &d);
    items[SEPARATOR].kind = MT_SEPARATOR_ITEM;
    items[OPTION_LIST].kind = MT_LIST_ITEM;
    items[OPTION_LIST].value = &d.list_value;
    MT_add_list_procs(&items[OPTION_LIST], UDFS_exp_option_list_load, &d);
    brevel::add_item_callback(items[OPTION_LIST], MT_REASON_ACTIVATE, UDFS_exp_option_select_cb, &d);
    brevel::add_item_callback(items[OPTION_LIST], MT_REASON_VALUE_CHANGED, UDFS_exp_option_select_cb, &d);
    items[ENTRY].kind = MT_TEXT_ITEM;
    items[ENTRY].label = "Enter Option Value";
    items[ENTRY].value = d.entry;
    items[ENTRY].text_size = sizeof d.entry;
    brevel::add_item_callback(items[ENTRY], MT_REASON_ACTIVATE, UDFS_exp_enter_value_cb, &d);
    items[REMOVE].kind = MT_BUTTON_ITEM;
    items[REMOVE].label = "Remove Value";
    // Nothing is selected at opening; selecting a list entry enables the button.
    items[REMOVE].insensitive = true;
    brevel::add_item_callback(items[REMOVE], MT_REASON_ACTIVATE, UDFS_exp_remove_value_cb, &d);
    items[RANGE_TYPE].kind = MT_RADIO_BOX_ITEM;
    items[RANGE_TYPE].label = "Range Type";
    items[RANGE_TYPE].value = &d.range_type;
    items[RANGE_TYPE].choice_count = static_cast<int>(std::size(kRangeTypes));
    items[RANGE_TYPE].choices = kRangeTypes;
    brevel::add_item_callback(items[RANGE_TYPE], MT_REASON_ACTIVATE, UDFS_exp_range_type_cb, &d);
    // Integer and real ends live in separate fields, so switching the range type back and forth
    // keeps what was typed in each.
    for (auto [item, label, value] : {std::tuple{INT_LOW, "Low End", &d.int_low}, {INT_HIGH, "High End", &d.int_high}}) {
        items[item].kind = MT_INTEGER_ITEM;
        items[item].label = label;
        items[item].value = value;
    }
    for (auto [item, label, value] :
         {std::tuple{REAL_LOW, "Low End", &d.real_low}, {REAL_HIGH, "High End", &d.real_high}}) {
        items[item].kind = MT_REAL_ITEM;
        items[item].label = label;
        items[item].value = value;
    }
    // Sets the same visibility as show_kind, but through the items' hidden flags because there is
    // no dialog to address yet. A change to one must be made in the other.
    const bool range = d.kind_choice == 1;
    for (int item : {OPTION_LIST, ENTRY, REMOVE}) items[item].hidden = range;
    items[RANGE_TYPE].hidden = !range;
    items[INT_LOW].hidden = items[INT_HIGH].hidden = !(range && d.range_type == 0);
    items[REAL_LOW].hidden = items[REAL_HIGH].hidden = !(range && d.range_type == 1);

    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, kDialogNumber);
    // Taken after open_values, so values dropped from a plain expression are not part of the copy
    // and a restore does not bring them back.
    const OpeningValues opening(expression);
    int result = MT_CANCEL_RESPONSE;
    try {
        result = mtDialogExtended("Enter Expression Value", "Define Expression Values", ITEM_COUNT, items, &attributes);
    } catch (...) {
        opening.restore(expression);
        throw;
    }
    if (result == MT_OK_RESPONSE) {
        expression->real = d.range_type;
        // The radio choice has the last word over the kind set while typing values: choice 0
        // stores 1 and choice 1 stores 2. Option values already in the record stay there when
        // Range is chosen.
        expression->kind = d.kind_choice + 1;
        if (expression->kind == UDFS_EXP_RANGE) store_range(&d);
    } else if (result != MT_CANCEL_RESPONSE && result != MT_BACK_RESPONSE && MACH__checking_level > 0) {
        ERROR_assertion_failed("udfs_ui_expression", __LINE__, "FALSE");
    }
    return result;
}
