// The visual editor's "Add/Remove Expressions" dialog: the part's
// expressions beside the sheet's chart; Add and Remove change the chart at
// once, and leaving other than by OK puts it back as it was.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analysis/ui_vised.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"

namespace {

constexpr const char* kSource = "ui_vised_util";
// This prompt opens the dialog and returns after a completed Add or Remove, replacing the hint
// that the select callbacks put up.
constexpr const char* kPrompt = "Select expressions to add/remove";
// The values are indexes into the item array of UI_VISED__add_remove_items and also the ids the
// callbacks hand to the toolkit, so enum and array must change together. Indexes 0 and 1 have no
// name because they hold the two headings, which no callback touches.
enum Item { PART_LIST = 2, ADD = 3, REMOVE = 4, CHART_LIST = 5, ITEM_COUNT = 6 };

// A host block, given back when the holder goes (a host error included).
struct Owned {
    // Setting this to nullptr passes the memory on: UI_VISED__ask_expression_text and
    // UI_VISED__set_selection do so once the block has another owner.
    void* block = nullptr;
    ~Owned() { SM_free(block); }
};

// The expression a list line names ("!" of a locked one skipped), NULL_TAG
// for none.
tag_t expression_of_line(tag_t part, const char* line) {
    if (line == nullptr) return NULL_TAG;
    if (line[0] == '!') ++line;
    char* name = nullptr;
    char* formula = nullptr;
    // Only the name is looked up, but name and formula are separate blocks, so both go into
    // holders and are given back even if the lookup leaves by an exception.
    EXP_dissect_assignment(line, &name, &formula);
    Owned name_block{name}, formula_block{formula};
    return name != nullptr ? EXP_ask_exp_of_var(part, name) : NULL_TAG;
}

// The data a list procedure fills its list from.
struct ListData {
    const tag_t* expressions;
    int count;
};

// One of these lives on the stack of UI_VISED__add_remove_items while the dialog runs, and its
// address is the client data of the four button and list callbacks. They reach the chart through
// the sheet. The ListData members serve list_procedure; the chart's is taken at opening, whereas
// refill_chart_list reads the sheet itself.
struct Dialog {
    VISED_sheet_s* sheet;
    ListData part;
    ListData chart;
};

// Serves both lists: the data attached to the list item decides whose expressions are shown.
int list_procedure(void* list, MT_list_loader_t add, void* data) {
    const auto* d = static_cast<const ListData*>(data);
    if (list == nullptr || add == nullptr || d == nullptr) {
        ERROR_internal(kSource, __LINE__, "Invalid list data");
        return 1;
    }
    for (int i = 0; i < d->count; ++i) {
        char* text = UI_VISED__ask_expression_text(d->expressions[i]);
        Owned held{text};
        // An expression without text still gets a line, an empty one, so that line i keeps
        // standing for expressions[i].
        add(list, text != nullptr ? text : "");
    }
    return 1;
}

// Rebuilds the whole list in chart order, so that list position i is index i of chart_expressions
// and labels. UI_VISED__remove_expressions uses list positions as array indexes and depends on
// this match.
void refill_chart_list(DLG_cb_data_s* dialog, const VISED_sheet_s* sheet) {
    mtDeleteAllListItems(dialog, CHART_LIST);
    for (int i = 0; i < sheet->chart_count; ++i) {
        char* text = UI_VISED__ask_expression_text(sheet->chart_expressions[i]);
        Owned held{text};
        const char* line = text != nullptr ? text : "";
        mtInsertListItems(dialog, CHART_LIST, i, 1, &line);
    }
}

int compare_positions(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    // Comparing instead of subtracting keeps clear of signed overflow.
    return x < y ? -1 : x > y ? 1 : 0;
}

// The selected lines of a list turned into the sheet's selection; with
// `positions`, their list positions are kept with it.
void take_selection(DLG_cb_data_s* dialog, VISED_sheet_s* sheet, int item, bool positions) {
    MT_list_query_s query{};
    // A failed query leaves the sheet's earlier selection as it was.
    if (mtQueryList(dialog, item, &query) != 0) return;
    brevel::ScopeExit free_query([&query] { mtFreeListQuery(&query); });
    std::vector<char*> texts;
    // These pointers are borrowed from the query's entries, so the query has to stay alive until
    // the last loop below has read them.
    for (int i = 0; i < query.selected_count; ++i) texts.push_back(query.entries[query.selected[i]]);
    UI_VISED__set_selection(sheet, texts.data(), static_cast<int>(texts.size()));
    UI_VISED__selection_s* selection = sheet->selection;
    // For an empty list UI_VISED__set_selection returns without replacing anything, so the
    // selection found here may be an older one. The test of selected_count keeps that one's
    // positions untouched.
    if (!positions || selection == nullptr || selection->count == 0 || query.selected_count == 0) return;
    // Sized by the selected lines, which are at least as many as the expressions found. The
    // selection owns the array, and UI_VISED__free_selection releases it.
    selection->positions = static_cast<int*>(UI_VISED__alloc(sizeof(int) * static_cast<std::size_t>(query.selected_count)));
    // Lines not found again are not in the selection: keep the positions
    // of those found, in order.
    int kept = 0;
    for (int i = 0; i < query.selected_count && kept < selection->count; ++i) {
        if (expression_of_line(sheet->part, query.entries[query.selected[i]]) != NULL_TAG)
            selection->positions[kept++] = query.selected[i];
    }
}

// Choosing in one list clears the other and swaps the enabled button, so that button and
// highlighted list agree. A double click goes straight on to the Add.
int part_select_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto* d = static_cast<Dialog*>(data);
    mtDeselectAllListItems(dialog, CHART_LIST);
    mtChangeItemSensitivity(dialog, ADD, true);
    mtChangeItemSensitivity(dialog, REMOVE, false);
    mtPromptArea("Press Add button to add part expressions to chart expressions");
    // No positions are kept, since adding works by tag. UI_VISED__remove_expressions passes over a
    // selection without positions.
    take_selection(dialog, d->sheet, PART_LIST, false);
    if (value != nullptr && value->reason == MT_REASON_LIST_SELECTION) UI_VISED__add_expressions(dialog, d->sheet);
    return 1;
}

int chart_select_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto* d = static_cast<Dialog*>(data);
    mtDeselectAllListItems(dialog, PART_LIST);
    mtChangeItemSensitivity(dialog, ADD, false);
    mtChangeItemSensitivity(dialog, REMOVE, true);
    mtPromptArea("Press Remove button to remove chart expressions");
    // Positions are needed here because removal works by list position, not by tag.
    take_selection(dialog, d->sheet, CHART_LIST, true);
    if (value != nullptr && value->reason == MT_REASON_LIST_SELECTION) UI_VISED__remove_expressions(dialog, d->sheet);
    return 1;
}

int add_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UI_VISED__add_expressions(dialog, static_cast<Dialog*>(data)->sheet);
    return 1;
}

int remove_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UI_VISED__remove_expressions(dialog, static_cast<Dialog*>(data)->sheet);
    return 1;
}

}  // namespace

// Runs the dialog and returns its response. The callbacks have changed the sheet by then, so
// keeping or undoing the changes is left to UI_VISED__add_remove_dialog.
int UI_VISED__add_remove_items(VISED_sheet_s* sheet) {
    Dialog d{sheet, {nullptr, 0}, {nullptr, 0}};
    tag_t* part_expressions = nullptr;
    int part_count = 0;
    EXP_ask_sorted_exps_w_gexp(sheet->part, 0, &part_count, &part_expressions);
    // The part list reads this array through d.part, so it is released only after mtDialogExtended
    // has returned.
    brevel::ScopeExit free_part([&part_expressions] { SM_free(part_expressions); });
    d.part = {part_expressions, part_count};
    d.chart = {sheet->chart_expressions, sheet->chart_count};
    MT_item_s items[ITEM_COUNT];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    items[0].kind = MT_LABEL_ITEM;
    items[0].label = "Part Expressions";
    items[1].kind = MT_LABEL_ITEM;
    items[1].label = "Chart Expressions";
    for (int list : {PART_LIST, CHART_LIST}) {
        items[list].kind = MT_MULTI_LIST_ITEM;
        items[list].layout[0][0] = MT_ATTR_WIDTH;
        items[list].layout[0][1] = 30;
        items[list].layout_count = 1;
        MT_add_list_procs(&items[list], list_procedure, list == PART_LIST ? &d.part : &d.chart);
    }
    for (int button : {ADD, REMOVE}) {
        items[button].kind = MT_BUTTON_ITEM;
        items[button].label = button == ADD ? "Add" : "Remove";
        items[button].layout[0][0] = MT_ATTR_WIDTH;
        items[button].layout[0][1] = 100;
        items[button].layout_count = 1;
    }
    // Variadic arguments are not converted to the type the callee expects, so the pointer is made
    // a void* first.
    void* data = &d;
    // A single selection is the toolkit's reason 1; its reason 21 alone is
    // the list's default action (a double click).
    mtVaAddExtendedAttributes(-2, 1, &items[PART_LIST], 5, MT_REASON_VALUE_CHANGED, part_select_cb, data,
                              MT_REASON_LIST_SELECTION, part_select_cb, data, 0, 0, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[CHART_LIST], 5, MT_REASON_VALUE_CHANGED, chart_select_cb, data,
                              MT_REASON_LIST_SELECTION, chart_select_cb, data, 0, 0, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[ADD], 5, MT_REASON_ACTIVATE, add_cb, data, 0, 0, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[REMOVE], 5, MT_REASON_ACTIVATE, remove_cb, data, 0, 0, 0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended(kPrompt, "Add/Remove Expressions", ITEM_COUNT, items, &attributes);
}

namespace {

// Copies of the chart's arrays, labels included: the designer may remove
// an entry (its label goes) and then leave without OK.
void save_chart(const VISED_sheet_s* sheet, UI_VISED__saved_chart_s* saved) {
    *saved = UI_VISED__saved_chart_s{nullptr, nullptr, 0};
    // An empty chart leaves the record with null arrays and a count of zero, which restore_chart
    // turns back into an empty chart.
    if (sheet->chart_expressions == nullptr || sheet->chart_count == 0) return;
    const auto n = static_cast<std::size_t>(sheet->chart_count);
    saved->expressions = static_cast<tag_t*>(UI_VISED__alloc(sizeof(tag_t) * n));
    saved->labels = static_cast<char**>(SM_alloc(sizeof(char*) * n));
    // The record belongs to the editor and outlives this call, so the freed pointer must be
    // cleared. The lines after this block count on UI_VISED__no_memory not returning.
    if (saved->labels == nullptr) {
        SM_free(saved->expressions);
        saved->expressions = nullptr;
        UI_VISED__no_memory();
    }
    saved->count = sheet->chart_count;
    // Every label slot is nulled before the first text is copied, so the table can be released at
    // any point of the second loop.
    for (std::size_t i = 0; i < n; ++i) {
        saved->expressions[i] = sheet->chart_expressions[i];
        saved->labels[i] = nullptr;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (sheet->labels[i] == nullptr) continue;
        // A label that gets no memory stays null and the save goes on. A text that does not fit is
        // cut to UI_VISED_TEXT_BYTES, terminator included.
        saved->labels[i] = static_cast<char*>(SM_alloc(UI_VISED_TEXT_BYTES));
        if (saved->labels[i] != nullptr) std::snprintf(saved->labels[i], UI_VISED_TEXT_BYTES, "%s", sheet->labels[i]);
    }
}

// Used after OK, when the edited chart stays and the copies are no longer needed. The loop tests
// labels because an empty chart saved none.
void release_saved(UI_VISED__saved_chart_s* saved) {
    for (int i = 0; saved->labels != nullptr && i < saved->count; ++i) SM_free(saved->labels[i]);
    SM_free(saved->labels);
    SM_free(saved->expressions);
    *saved = UI_VISED__saved_chart_s{nullptr, nullptr, 0};
}

// Moves ownership instead of copying: the edited arrays are released, the saved ones become the
// sheet's, and the record is cleared so that they are not freed a second time.
void restore_chart(VISED_sheet_s* sheet, UI_VISED__saved_chart_s* saved) {
    UI_VISED__release_chart(sheet);
    sheet->chart_expressions = saved->expressions;
    sheet->labels = saved->labels;
    sheet->chart_count = saved->count;
    *saved = UI_VISED__saved_chart_s{nullptr, nullptr, 0};
}

}  // namespace

// The caller owns the returned block, which can be null. A locked expression with the text "len=5"
// comes back as "!len=5", and expression_of_line skips that mark again when it reads a list line.
char* UI_VISED__ask_expression_text(tag_t expression) {
    char* assignment = nullptr;
    if (EXP_ask_assignment_of_exp(expression, &assignment, false) != 0 || assignment == nullptr) return assignment;
    Owned held{assignment};
    if (!EXP_is_exp_locked(expression) && !EXP_is_user_locked(expression)) {
        held.block = nullptr;
        return assignment;
    }
    // This makes a new block, so the holder still has to free the unmarked text.
    return SM_sprintf("%c%s", '!', assignment);
}

// The selection is taken off the sheet before its blocks are freed, so a second call finds nothing
// to do.
void UI_VISED__free_selection(VISED_sheet_s* sheet) {
    UI_VISED__selection_s* selection = sheet->selection;
    if (selection == nullptr) return;
    sheet->selection = nullptr;
    SM_free(selection->expressions);
    SM_free(selection->positions);
    SM_free(selection);
}

// Resolves the texts to tags in their order and drops those that name no expression. The earlier
// selection is freed only after both new blocks exist, so a failing allocation leaves it in place.
void UI_VISED__set_selection(VISED_sheet_s* sheet, char** texts, int count) {
    if (count == 0) return;
    auto* found = static_cast<tag_t*>(UI_VISED__alloc(sizeof(tag_t) * static_cast<std::size_t>(count)));
    Owned held{found};
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const tag_t exp = expression_of_line(sheet->part, texts[i] != nullptr ? texts[i] : "");
        if (exp != NULL_TAG) found[n++] = exp;
    }
    // Five texts of which four resolve give n = 4, which is reported here; the holder still owns
    // the tags should the report leave by an exception.
    if (n < count) ERROR_internal(kSource, __LINE__, "Data curruption detected.");
    auto* selection = static_cast<UI_VISED__selection_s*>(UI_VISED__alloc(sizeof(UI_VISED__selection_s)));
    held.block = nullptr;
    UI_VISED__free_selection(sheet);
    *selection = UI_VISED__selection_s{found, n, nullptr};
    sheet->selection = selection;
}

// Appends the selected expressions that the chart lacks, then clears the selection and disables
// Add.
void UI_VISED__add_expressions(DLG_cb_data_s* dialog, VISED_sheet_s* sheet) {
    UI_VISED__selection_s* selection = sheet->selection;
    if (selection != nullptr && selection->count > 0) {
        const int before = sheet->chart_count;
        // Room for the case that every selected expression is new, cut back by
        // UI_VISED__trim_chart. A chart of 4 and a selection of 3 with one already present give
        // room for 7 and a final count of 6.
        const auto room = static_cast<std::size_t>(before + selection->count);
        auto* expressions = static_cast<tag_t*>(SM_realloc(sheet->chart_expressions, sizeof(tag_t) * room));
        if (expressions == nullptr) UI_VISED__no_memory();
        // Stored before the second reallocation, because the old block may be gone: if the labels
        // fail, the sheet still points at a valid array.
        sheet->chart_expressions = expressions;
        auto* labels = static_cast<char**>(SM_realloc(sheet->labels, sizeof(char*) * room));
        if (labels == nullptr) UI_VISED__no_memory();
        sheet->labels = labels;
        // Expressions are the part's tags here, not objects of the object
        // manager: membership is looked up in the chart itself.
        int count = before;
        for (int i = 0; i < selection->count; ++i) {
            const tag_t exp = selection->expressions[i];
            if (std::find(sheet->chart_expressions, sheet->chart_expressions + before, exp) !=
                sheet->chart_expressions + before)
                continue;
            sheet->chart_expressions[count] = exp;
            sheet->labels[count++] = nullptr;
        }
        UI_VISED__trim_chart(sheet, count);
        if (sheet->chart_count != before) refill_chart_list(dialog, sheet);
        UI_VISED__free_selection(sheet);
        mtDeselectAllListItems(dialog, PART_LIST);
        mtChangeItemSensitivity(dialog, ADD, false);
        mtPromptArea(kPrompt);
        return;
    }
    // With nothing to add, the list and any empty selection are just cleared.
    mtDeselectAllListItems(dialog, PART_LIST);
    UI_VISED__free_selection(sheet);
}

void UI_VISED__remove_expressions(DLG_cb_data_s* dialog, VISED_sheet_s* sheet) {
    UI_VISED__selection_s* selection = sheet->selection;
    if (selection != nullptr && selection->count > 0 && selection->positions != nullptr) {
        std::qsort(selection->positions, static_cast<std::size_t>(selection->count), sizeof(int), compare_positions);
        int count = sheet->chart_count;
        // The positions are sorted and taken from the highest down, so closing a gap does not
        // shift the ones still to come. Removing 1 and 3 from A B C D E takes D first, then B, and
        // leaves A C E.
        for (int k = selection->count - 1; k >= 0; --k) {
            const int at = selection->positions[k];
            if (at < 0 || at >= count) continue;
            // Only the sheet's own label goes; the saved chart holds its own copy of the text.
            SM_free(sheet->labels[at]);
            for (int i = at; i + 1 < count; ++i) {
                sheet->chart_expressions[i] = sheet->chart_expressions[i + 1];
                sheet->labels[i] = sheet->labels[i + 1];
            }
            --count;
        }
        UI_VISED__trim_chart(sheet, count);
        mtDeselectAllListItems(dialog, CHART_LIST);
        mtChangeItemSensitivity(dialog, REMOVE, false);
        mtPromptArea(kPrompt);
        refill_chart_list(dialog, sheet);
        UI_VISED__free_selection(sheet);
        return;
    }
    mtDeselectAllListItems(dialog, CHART_LIST);
    UI_VISED__free_selection(sheet);
}

// Saves the chart, runs the dialog, then either restores the copy or drops it. Both ways empty the
// record, so the next call can overwrite it without losing memory.
int UI_VISED__add_remove_dialog(VISED_sheet_s* sheet) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (e.saved == nullptr) {
        e.saved = static_cast<UI_VISED__saved_chart_s*>(SM_alloc_persistent(sizeof(UI_VISED__saved_chart_s)));
        // Without a record nothing could be undone, so the dialog is not opened at all.
        if (e.saved == nullptr) return MT_CANCEL_RESPONSE;
        *e.saved = UI_VISED__saved_chart_s{nullptr, nullptr, 0};
    }
    save_chart(sheet, e.saved);
    int rc = MT_CANCEL_RESPONSE;
    try {
        rc = UI_VISED__add_remove_items(sheet);
    } catch (...) {
        // A host error counts as leaving without OK: the chart is put back before the exception
        // goes on.
        UI_VISED__free_selection(sheet);
        restore_chart(sheet, e.saved);
        throw;
    }
    UI_VISED__free_selection(sheet);
    if (rc != MT_OK_RESPONSE)
        restore_chart(sheet, e.saved);
    else
        release_saved(e.saved);
    return rc;
}
