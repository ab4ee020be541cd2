// The visual editor's sheets: the list of numbered sheets of the work part
// while the editor runs, their rules (at most 99, numbers typed by the
// designer), the chart a picture gives, and the loading and storing of the
// group with the part.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/fixed_text.h"
#include "analysis/ui_vised.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

constexpr const char* kSource = "ui_vised_dialog";

// Messages of the sheet rules, by index.
constexpr const char* kNumberMessages[] = {
    "Number cannot be negative.",
    "Number cannot be zero.",
    "A maximum of 99 sheets are allowed per part.",
    "New number cannot exceed total number.",
    "Only integer input is allowed.",
};

// Titles and headings are shown texts (a heading is checked for its ten
// characters where it is typed): a longer one is cut to its field.
void copy_text(char* to, std::size_t size, const char* text) { brevel::copy_cut(to, size, text); }

// A new record has no data, no locations and scale 1.0. UI_VISED__alloc raises on failure, so the
// result needs no test.
UI_VISED__sheet_s* new_sheet_record() {
    auto* record = static_cast<UI_VISED__sheet_s*>(UI_VISED__alloc(sizeof(UI_VISED__sheet_s)));
    *record = UI_VISED__sheet_s{nullptr, false, nullptr, 1.0, nullptr};
    return record;
}

}  // namespace

// The single editor state, built on the first call and shared by both files, so a reference taken
// once stays valid for the whole run.
UI_VISED_editor_s& UI_VISED__editor() {
    static UI_VISED_editor_s editor;
    return editor;
}

void UI_VISED__no_memory() { ERROR_raise(kSource, __LINE__, VISED_ERR_NO_MEMORY, "no memory for the visual editor"); }

// Callers use the block without testing it and count on the raise to leave them when memory runs
// out. Code that must release something first calls SM_alloc itself or catches the error.
void* UI_VISED__alloc(std::size_t size) {
    void* block = SM_alloc(size);
    if (block == nullptr) UI_VISED__no_memory();
    return block;
}

void UI_VISED__internal_error(int line) { ERROR_internal(kSource, line, "Invalid sheet data"); }

// The buffer needs three characters, two digits and the terminator. A stored 150 is shown as 99
// and -4 as 0; only the text is limited, not the number.
void UI_VISED__number_text(char* text, int number) {
    // A number text holds two digits: a stored group may carry any number
    // (0 only when the last sheet was removed).
    const int shown = number < 0 ? 0 : number > UI_VISED_MAX_SHEETS ? UI_VISED_MAX_SHEETS : number;
    std::snprintf(text, 3, "%d", shown);
}

// Both records must already be allocated, since they are only filled here. The number starts at 1
// although the count is 0, because create_first_sheet titles its sheet from it.
void UI_VISED__init_sheet_list() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    const tag_t part = CONTEXT_ask_work_part();
    *e.list = UI_VISED__sheet_list_s{part, nullptr, 0, 1, nullptr};
    *e.part_sheets = VISED_part_sheets_s{part, nullptr, 0, 0};
}

// Expects an empty list whose current_number is 1. The heading text is set before the insertion
// because init_new_sheet copies it into the sheet.
void UI_VISED__create_first_sheet() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    copy_text(e.current_text, sizeof e.current_text, "1");
    copy_text(e.total_text, sizeof e.total_text, "1");
    copy_text(e.label_heading_text, sizeof e.label_heading_text, "User Label");
    UI_VISED__sheet_s* sheet = UI_VISED__insert_sheet(1);
    UI_VISED__init_new_sheet(sheet);
    sheet->next = nullptr;
}

// Sheets count from 1. A number past the end gives null, while one below 1 or a missing list is
// reported as an internal error.
UI_VISED__sheet_s* UI_VISED__ask_nth_sheet(int n) {
    UI_VISED__sheet_list_s* list = UI_VISED__editor().list;
    if (n < 1 || list == nullptr) {
        UI_VISED__internal_error(__LINE__);
        return nullptr;
    }
    // The step to the following sheet avoids the walk: with sheet 4 current, sheet 5 is its next
    // link. This holds only while current and current_number name the same sheet.
    if (n == list->current_number + 1 && list->current != nullptr) return list->current->next;
    UI_VISED__sheet_s* sheet = list->first;
    for (int i = 1; i < n && sheet != nullptr; ++i) sheet = sheet->next;
    return sheet;
}

// Places an empty sheet at position n and makes it current. It raises the count but not
// current_number, which the caller sets beforehand.
UI_VISED__sheet_s* UI_VISED__insert_sheet(int n) {
    UI_VISED__sheet_list_s* list = UI_VISED__editor().list;
    auto* data = static_cast<VISED_sheet_s*>(UI_VISED__alloc(sizeof(VISED_sheet_s)));
    std::memset(data, 0, sizeof *data);
    // Entry 0 is a real chart entry, so the zeroed block needs -1 to say that none is selected.
    data->selected_entry = -1;
    UI_VISED__sheet_s* sheet = nullptr;
    try {
        sheet = new_sheet_record();
    } catch (...) {
        // Nothing owns the data block yet, so it is freed here before the error goes on.
        SM_free(data);
        throw;
    }
    sheet->sheet = data;
    UI_VISED__sheet_s* after = nullptr;
    // With three sheets and n 2, the new sheet follows the first and the old second becomes the
    // third. With n 4 there is no such position yet, so it goes after the current sheet; with no
    // sheet before it, it becomes the head.
    if (n <= list->count) {
        after = n > 1 ? UI_VISED__ask_nth_sheet(n - 1) : nullptr;
        if (n > 1 && after == nullptr) UI_VISED__internal_error(__LINE__);
    } else {
        after = list->current;
    }
    if (after != nullptr) {
        sheet->next = after->next;
        after->next = sheet;
    } else {
        sheet->next = list->first;
        list->first = sheet;
    }
    ++list->count;
    list->current = sheet;
    return sheet;
}

// Overwrites the pointers without freeing them, so it must be given a sheet that owns nothing yet.
// The number and title come from current_number, which must already be that of the new sheet: 4
// gives "Sheet 4".
void UI_VISED__init_new_sheet(UI_VISED__sheet_s* sheet) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    sheet->context_flag = false;
    sheet->dim_locs = nullptr;
    sheet->scale = 1.0;
    VISED_sheet_s* data = sheet->sheet;
    data->part = e.list->part;
    data->selected_entry = -1;
    data->chart_expressions = nullptr;
    data->labels = nullptr;
    data->chart_count = 0;
    data->picture = nullptr;
    data->image_flag = data->drawn_flag = data->out_of_date_flag = 0;
    data->selection = nullptr;
    copy_text(data->label_heading, sizeof data->label_heading, e.label_heading_text);
    UI_VISED__number_text(e.current_text, e.list->current_number);
    std::snprintf(data->title, sizeof data->title, "Sheet %d", e.list->current_number);
    copy_text(e.title_text, sizeof e.title_text, data->title);
}

// Frees texts, lines with their points, and arcs, reading each next link before its node goes.
// Locations made by make_dim_locs point into these strings and must not be read afterwards.
void UI_VISED__free_picture(VISED_cgm_t* picture) {
    if (picture == nullptr) return;
    for (VISED_cgm_text_s* t = picture->texts; t != nullptr;) {
        VISED_cgm_text_s* next = t->next;
        SM_free(t->text);
        SM_free(t);
        t = next;
    }
    for (VISED_cgm_polyline_s* l = picture->polylines; l != nullptr;) {
        VISED_cgm_polyline_s* next = l->next;
        for (VISED_cgm_point_s* p = l->points; p != nullptr;) {
            VISED_cgm_point_s* after = p->next;
            SM_free(p);
            p = after;
        }
        SM_free(l);
        l = next;
    }
    for (VISED_cgm_arc_s* a = picture->arcs; a != nullptr;) {
        VISED_cgm_arc_s* next = a->next;
        SM_free(a);
        a = next;
    }
    SM_free(picture);
}

// chart_count tells how many labels to free, so it must still match the array when this is called.
// Afterwards the chart is empty in the same form a new sheet has.
void UI_VISED__release_chart(VISED_sheet_s* sheet) {
    for (int i = 0; sheet->labels != nullptr && i < sheet->chart_count; ++i) SM_free(sheet->labels[i]);
    SM_free(sheet->labels);
    SM_free(sheet->chart_expressions);
    sheet->labels = nullptr;
    sheet->chart_expressions = nullptr;
    sheet->chart_count = 0;
}

// Cuts both arrays to the first count entries, which must not exceed what they hold. Labels past
// the cut are not freed here; the caller must have freed or moved them.
void UI_VISED__trim_chart(VISED_sheet_s* sheet, int count) {
    sheet->chart_count = count;
    if (count == 0) {
        SM_free(sheet->labels);
        SM_free(sheet->chart_expressions);
        sheet->labels = nullptr;
        sheet->chart_expressions = nullptr;
        return;
    }
    // A shrink the allocator refuses keeps the larger block, which holds
    // the entries kept as well.
    const auto n = static_cast<std::size_t>(count);
    if (auto* e = static_cast<tag_t*>(SM_realloc(sheet->chart_expressions, sizeof(tag_t) * n))) sheet->chart_expressions = e;
    if (auto* l = static_cast<char**>(SM_realloc(sheet->labels, sizeof(char*) * n))) sheet->labels = l;
}

// Frees what the sheet data owns and then the data, but neither the list record nor its locations.
// As a side effect the part-sheets record is emptied, so a caller working from that record must
// keep its own pointers.
void UI_VISED__free_sheet_data(UI_VISED__sheet_s* sheet) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (sheet->sheet != nullptr) {
        UI_VISED__free_selection(sheet->sheet);
        UI_VISED__release_chart(sheet->sheet);
        UI_VISED__free_picture(sheet->sheet->picture);
        SM_free(sheet->sheet);
        sheet->sheet = nullptr;
    }
    // The part-sheets record's chain may hold the sheet just freed.
    *e.part_sheets = VISED_part_sheets_s{CONTEXT_ask_work_part(), nullptr, 0, 0};
}

// Clearing drawn_flag makes the next make_image fit the context again and build new locations.
void UI_VISED__reset_sheet_display(UI_VISED__sheet_s* sheet) {
    UI_VISED__free_dim_locs(sheet);
    if (sheet->sheet != nullptr) sheet->sheet->drawn_flag = 0;
    sheet->scale = 1.0;
}

// Empties the list but keeps the list record and its part. The shared context goes first, even
// when there is no list, and current_number returns to 1 for create_first_sheet.
void UI_VISED__free_all_sheets() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__delete_context();
    if (e.list == nullptr) return;
    for (UI_VISED__sheet_s* sheet = e.list->first; sheet != nullptr;) {
        UI_VISED__sheet_s* next = sheet->next;
        UI_VISED__free_dim_locs(sheet);
        UI_VISED__free_sheet_data(sheet);
        SM_free(sheet);
        sheet = next;
    }
    e.list->first = nullptr;
    e.list->count = 0;
    e.list->current_number = 1;
    e.list->current = nullptr;
    e.update_running = false;
}

// Replaces the list by the group stored with the part and takes ownership of its sheets. If the
// load fails or yields no sheet, the editor still ends up with one new sheet.
void UI_VISED__load_sheets() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    // This must precede the load, because freeing a sheet also empties the part-sheets record and
    // would wipe a group already read into it.
    UI_VISED__free_all_sheets();
    VISED_part_sheets_s* stored = e.part_sheets;
    if (VISED_load_sheet_group(stored) != 0) *stored = VISED_part_sheets_s{e.list->part, nullptr, 0, 0};
    if (stored->first_sheet != nullptr) {
        e.list->current_number = stored->current;
        e.list->count = 0;
        e.list->part = stored->part;
        UI_VISED__sheet_s** tail = &e.list->first;
        VISED_sheet_s* data = stored->first_sheet;
        for (int i = 0; i < stored->count && data != nullptr; ++i) {
            VISED_sheet_s* next = data->next;
            // SM_alloc is called directly because a raise here would leave the remaining sheets
            // with no owner.
            UI_VISED__sheet_s* sheet = static_cast<UI_VISED__sheet_s*>(SM_alloc(sizeof(UI_VISED__sheet_s)));
            if (sheet == nullptr) {
                // The sheets not taken over go back; the list keeps what it has.
                stored->first_sheet = data;
                stored->count -= i;
                for (VISED_sheet_s* s = data; s != nullptr;) {
                    VISED_sheet_s* after = s->next;
                    // free_sheet_data expects a list record, so each leftover is wrapped in one on
                    // the stack. The loop runs on local pointers since that call empties the
                    // stored record.
                    UI_VISED__sheet_s loose{s, false, nullptr, 1.0, nullptr};
                    UI_VISED__free_sheet_data(&loose);
                    s = after;
                }
                break;
            }
            *sheet = UI_VISED__sheet_s{data, false, nullptr, 1.0, nullptr};
            // The stored chain is cut here and the list's own links carry the order from now on;
            // copy_list_to_part_sheets joins the chain again for storing.
            data->next = nullptr;
            *tail = sheet;
            tail = &sheet->next;
            ++e.list->count;
            data = next;
        }
        stored->first_sheet = nullptr;  // the list owns the sheets now
        // The stored number may not fit the sheets taken over: 5 with three sheets becomes 1.
        if (e.list->current_number < 1 || e.list->current_number > e.list->count) e.list->current_number = 1;
        e.list->current = UI_VISED__ask_nth_sheet(e.list->current_number);
        UI_VISED__number_text(e.current_text, e.list->current_number);
        UI_VISED__number_text(e.total_text, e.list->count);
    }
    // A record that names another part without bringing sheets still decides which part the list
    // belongs to.
    if (e.list->part != stored->part) {
        UI_VISED__free_all_sheets();
        e.list->part = stored->part;
    }
    if (e.list->first == nullptr) UI_VISED__create_first_sheet();
}

// Chains the sheets' data in list order for the store call. The record only borrows them, so the
// list stays the owner.
void UI_VISED__copy_list_to_part_sheets() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    // When the last sheet was freed, free_sheet_data already left the record without a chain and
    // with zero counts.
    if (e.list->count == 0) return;
    *e.part_sheets = VISED_part_sheets_s{e.list->part, nullptr, e.list->count, e.list->current_number};
    VISED_sheet_s** tail = &e.part_sheets->first_sheet;
    for (UI_VISED__sheet_s* sheet = e.list->first; sheet != nullptr; sheet = sheet->next) {
        *tail = sheet->sheet;
        tail = &sheet->sheet->next;
    }
    *tail = nullptr;
}

void UI_VISED__store_sheets() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (!e.sheets_changed) return;
    UI_VISED__copy_list_to_part_sheets();
    // The flag stays set when the host refuses the group: the next store
    // point tries again.
    if (VISED_store_sheet_group(e.part_sheets) == 0) e.sheets_changed = false;
}

// Unlinks sheet n, which should be the current one, and makes its predecessor current, or the new
// head when n is 1.
void UI_VISED__remove_sheet(int n) {
    UI_VISED__sheet_list_s* list = UI_VISED__editor().list;
    if (n > list->count || n < 1) {
        UI_VISED__internal_error(__LINE__);
        return;
    }
    UI_VISED__sheet_s* removed = nullptr;
    if (n > 1) {
        UI_VISED__sheet_s* before = UI_VISED__ask_nth_sheet(n - 1);
        if (before == nullptr || before->next == nullptr) {
            UI_VISED__internal_error(__LINE__);
            return;
        }
        removed = before->next;
        before->next = removed->next;
        list->current = before;
    } else {
        removed = list->first;
        list->first = removed->next;
        list->current = list->first;
    }
    // Removing sheet 3 of 4 leaves number 2 and count 3. Removing the first of three keeps number
    // 1, now held by the former second sheet, and removing the only sheet gives 0.
    if (list->current_number > 1 || list->count == 1) --list->current_number;
    --list->count;
    // The update question still needs the sheet's data, so it comes after the unlinking but before
    // the data is freed.
    if (removed->sheet != nullptr && removed->sheet->out_of_date_flag) UI_VISED__ask_update_model(removed, false);
    UI_VISED__reset_sheet_display(removed);
    UI_VISED__free_sheet_data(removed);
    SM_free(removed);
}

// The new sheet follows the current one: on sheet 2 of 4 it becomes 3 and the later ones move up
// by one.
void UI_VISED__add_sheet() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (e.list->count + 1 > UI_VISED_MAX_SHEETS) {
        UI_VISED__show_number_error(2);
        return;
    }
    // The old sheet is left while current and current_number still point to it.
    UI_VISED__leave_sheet(e.dialog);
    ++e.list->current_number;
    UI_VISED__sheet_s* sheet = UI_VISED__insert_sheet(e.list->current_number);
    UI_VISED__init_new_sheet(sheet);
}

// Returns -1 for a valid number, and otherwise the index of the message for show_number_error.
// With 15 sheets, "12 " gives 12, "20" gives 3, "-2" gives 0 and "3x" or an empty text gives 4; n
// is written only on success.
int UI_VISED__check_number(const char* text, int count, int* n) {
    char* end = nullptr;
    const long value = std::strtol(text != nullptr ? text : "", &end, 10);
    while (end != nullptr && *end == ' ') ++end;
    if (text == nullptr || end == text || *end != '\0') return 4;
    // strtol holds an overflowing number at the limits of long, so such input still ends as too
    // large or negative. The later cast to int is exact because the value is at most count.
    if (value > count) return 3;
    if (value < 0) return 0;
    if (value == 0) return 1;
    *n = static_cast<int>(value);
    return -1;
}

// Makes a chart entry for each text that names an expression of the work part, in picture order
// and with repeats kept. The old chart is released first; without a picture it is left alone.
void UI_VISED__chart_from_picture(VISED_sheet_s* sheet) {
    const VISED_cgm_t* picture = sheet->picture;
    if (picture == nullptr) return;
    UI_VISED__release_chart(sheet);
    const tag_t part = CONTEXT_ask_work_part();
    int found = 0;
    const std::size_t room = static_cast<std::size_t>(picture->text_count > 0 ? picture->text_count : 0);
    if (room == 0) return;
    sheet->chart_expressions = static_cast<tag_t*>(UI_VISED__alloc(sizeof(tag_t) * room));
    // The loop stops at room as well as at the end of the list, so a text_count smaller than the
    // real number of texts cannot overrun the array.
    for (const VISED_cgm_text_s* t = picture->texts; t != nullptr && static_cast<std::size_t>(found) < room;
         t = t->next) {
        const tag_t exp = t->text != nullptr ? EXP_ask_exp_of_var(part, t->text) : NULL_TAG;
        if (exp != NULL_TAG) sheet->chart_expressions[found++] = exp;
    }
    if (found == 0) {
        SM_free(sheet->chart_expressions);
        sheet->chart_expressions = nullptr;
        return;
    }
    // chart_count is still 0 here, so on failure the sheet is left with a valid empty chart once
    // the expressions are freed.
    sheet->labels = static_cast<char**>(SM_alloc(sizeof(char*) * static_cast<std::size_t>(found)));
    if (sheet->labels == nullptr) {
        SM_free(sheet->chart_expressions);
        sheet->chart_expressions = nullptr;
        UI_VISED__no_memory();
    }
    for (int i = 0; i < found; ++i) sheet->labels[i] = nullptr;
    // With ten texts of which four name expressions, room was made for ten and is now cut to four.
    // This call also sets chart_count, so the labels must exist and be null by then.
    UI_VISED__trim_chart(sheet, found);
}

// Keeps the entries whose expression still has an object, moving them down in place so that
// expressions and labels stay paired. If the second of three is gone, the third becomes the
// second, so an index taken earlier may name another entry.
void UI_VISED__drop_stale_entries(VISED_sheet_s* sheet) {
    int kept = 0;
    for (int i = 0; i < sheet->chart_count; ++i) {
        if (EXP_ask_object_of_exp(sheet->chart_expressions[i]) != nullptr) {
            sheet->chart_expressions[kept] = sheet->chart_expressions[i];
            sheet->labels[kept++] = sheet->labels[i];
        } else {
            SM_free(sheet->labels[i]);
        }
    }
    if (kept != sheet->chart_count) UI_VISED__trim_chart(sheet, kept);
}

void UI_VISED__show_number_error(int index) {
    // The bounds follow the five messages of the table, and check_number and add_sheet use its
    // positions as codes, so the table, the bounds and those codes must change together.
    if (index < 0 || index > 4) {
        ERROR_internal(kSource, __LINE__, "Invalid error index  %d", index);
        return;
    }
    const char* lines[1] = {kNumberMessages[index]};
    mtErrorDialog("Visual Editor", lines, 1, false, nullptr);
}
