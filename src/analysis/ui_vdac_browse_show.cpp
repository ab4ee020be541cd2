// What the violation browser shows of one violation: its objects, layers,
// values, sub-entities and points in the grid, its highlight with markers,
// and for the object shown its other violations or its neighbours.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "analysis/ui_vdac.h"
#include "analysis/ui_vdac_browse.h"
#include "analysis/ui_vdac_select.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/rm_state.h"
#include "hxmessages/messages.h"

namespace {

// Turns one violation into what the browser shows: texts in the grid, a highlight in the view, and
// one object's errors or neighbours in a list. Everything passes through the shared browse record.
// Showing a violation copies the engine's item into it and notes where its object tags lie, and
// the object display later reads those tags, so it has nothing to show until a violation has
// registered its objects. Texts are written to the grid first and sent to the dialog by a separate
// relabel step. The record's tag list is scratch space shared by the points, the highlight and the
// fit.
constexpr VDAC_tdm_e_t kMarkerOff = 1;
constexpr VDAC_tdm_e_t kMarkerShown = 2;
constexpr const char* kBlank[1] = {" "};

// The caption may use its whole buffer; the other cells are cut to UI_VDAC_CELL_TEXT, 23
// characters and the terminator.
int cell_size(int cell) { return cell == UI_VDAC_CODE_CAPTION ? UI_VDAC_CAPTION_TEXT : UI_VDAC_CELL_TEXT; }

// Changes only the stored text, cut to the cell's size; the dialog shows it after
// UI_VDAC__relabel_cell.
__attribute__((format(printf, 3, 4))) void set_cell(UI_VDAC__browse_data_t* b, int cell, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(b->grid[cell].text, static_cast<std::size_t>(cell_size(cell)), format, args);
    va_end(args);
}

// Touches only cells flagged as values, so the fixed captions in the grid survive.
void empty_value_cells(UI_VDAC__browse_data_t* b, int from) {
    for (int cell = from; cell < UI_VDAC_CELLS; ++cell)
        if (b->grid[cell].flags & UI_VDAC_CELL_VALUE) set_cell(b, cell, " ");
}

void layer_text(tag_t object, char* text, std::size_t size) {
    if (RM_is_entity_displayable(object))
        std::snprintf(text, size, "%d", ES_ask_entity_layer(object));
    else
        std::snprintf(text, size, "-/-");
}

// A code whose item was not created has position -1 and is skipped, so callers need not check
// which items exist.
void set_sensitive(DLG_cb_data_s* dialog, const UI_VDAC__browse_data_t* b, int code, bool on) {
    if (b->position_of[code] >= 0) mtChangeItemSensitivity(dialog, b->position_of[code], on);
}

void relabel(DLG_cb_data_s* dialog, const UI_VDAC__browse_data_t* b, int code, const char* text) {
    if (b->position_of[code] >= 0) mtChangeItemLabel(dialog, b->position_of[code], text);
}

// The sub-entity ids and points of the violation, by point-info mode.
void show_points(const VDAC_ce_item_list_s* entry, UI_VDAC__browse_data_t* b) {
    const VDAC_ce_item_s& item = b->item;
    // The first two members of the filled list are the two ids shown; a missing one is shown as 0.
    UI_VDAC_ask_ce_item_eids(entry, true, b->tag_list, nullptr);
    const VDAC_sm_list_member_s* first = b->tag_list ? b->tag_list->first : nullptr;
    const VDAC_sm_list_member_s* second = first ? first->next : nullptr;
    set_cell(b, 10, "%u", static_cast<unsigned>(first ? first->tag : 0));
    // The axes step by three cells: the first point fills cells 13, 16 and 19, the second 14, 17
    // and 20, the last cell of the grid.
    if (item.flags & (VDAC_CE_ONE_POINT | VDAC_CE_TWO_POINTS))
        for (int axis = 0; axis < 3; ++axis) set_cell(b, 13 + 3 * axis, "%g", item.point_1[axis]);
    if (b->point_info_mode == 2) {
        set_cell(b, 11, "%u", static_cast<unsigned>(second ? second->tag : 0));
        if (item.flags & VDAC_CE_TWO_POINTS)
            for (int axis = 0; axis < 3; ++axis) set_cell(b, 14 + 3 * axis, "%g", item.point_2[axis]);
    }
    if (b->tag_list) VDAC_sm_delete_list_members(b->tag_list);
}

void show_values(UI_VDAC__browse_data_t* b) {
    const VDAC_ce_item_s& item = b->item;
    // Returning here leaves cells 7 and 8 as they are; UI_VDAC__show_violation has already blanked
    // the value cells.
    if (item.flags & VDAC_CE_NO_VALUE) return;
    // The one flag decides which member is read for both values, so they are integers together or
    // reals together.
    if (item.flags & VDAC_CE_INTEGER) {
        set_cell(b, 7, "%d", item.value_1.integer);
        if (item.flags & VDAC_CE_VALUE_2) set_cell(b, 8, "%d", item.value_2.integer);
    } else {
        set_cell(b, 7, "%18.12g", item.value_1.real);
        if (item.flags & VDAC_CE_VALUE_2) set_cell(b, 8, "%18.12g", item.value_2.real);
    }
}

// Fills the current errors or neighbours list of the object shown and loads
// it into its dialog list; false when the object has none.
using ListFill = int (*)(tag_t object, UI_VDAC__object_list_t* list, bool sasig);

// Keeps nodes[i] and texts[i] in step, so a selected row leads back to its engine node. Entries
// beyond the capacity are left out.
int fill_errors(tag_t object, UI_VDAC__object_list_t* list, bool sasig) {
    int count = 0;
    for (VDAC_fo_ce_s* node = VDAC_ce_ask_fo_cckey_errors(object); node && count < list->capacity; node = node->next) {
        list->nodes[count] = node;
        UI_VDAC__criterion_text(node->info, sasig, list->list.texts[count], list->width);
        ++count;
    }
    return count;
}

// The unnamed parameter is there only to match ListFill; a neighbour's text is its tag in decimal.
int fill_neighbours(tag_t object, UI_VDAC__object_list_t* list, bool) {
    int count = 0;
    for (VDAC_fo_neighbors_s* node = VDAC_ce_ask_fo_neighbors(object); node && count < list->capacity;
         node = node->next) {
        list->nodes[count] = node;
        std::snprintf(list->list.texts[count], static_cast<std::size_t>(list->width), "%u",
                      static_cast<unsigned>(node->tag));
        ++count;
    }
    return count;
}

// Puts in a single blank row and disables the list, so that the blank cannot be picked as an
// entry.
void show_blank(DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b, int code) {
    const int position = b->position_of[code];
    if (position < 0) return;
    mtDeleteAllListItems(dialog, position);
    mtInsertListItems(dialog, position, 0, 1, kBlank);
    mtChangeItemSensitivity(dialog, position, false);
}

void refill_list(DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b, int reason, bool neighbours) {
    UI_VDAC__object_list_t* lists = neighbours ? b->neighbours : b->errors;
    const int code = neighbours ? UI_VDAC_CODE_NEIGHBOURS : UI_VDAC_CODE_ERRORS;
    // A reference to the record's pointer, so the assignments below change the record itself.
    UI_VDAC__object_list_t*& current = neighbours ? b->current_neighbours : b->current_errors;
    if (reason == UI_VDAC_REASON_RESET) {
        // A null tag makes the next object differ from the slot, which forces a fresh fill.
        for (int i = 0; i < 2; ++i) lists[i].tag = NULL_TAG, lists[i].list.count = 0, lists[i].selected = -1;
        show_blank(dialog, b, code);
        return;
    }
    const int index = b->object_index;
    if (index < 0 || index > 1 || b->object_tags[index] == nullptr || *b->object_tags[index] == NULL_TAG) return;
    const tag_t object = *b->object_tags[index];
    UI_VDAC__object_list_t* list = &lists[index];
    current = list;
    // Both objects have their own slot but share one dialog list. After going from object 0 to 1
    // and back, slot 0 still matches its tag while the dialog holds the rows of object 1, so a
    // change of object must reload. With other reasons a matching tag keeps the rows and the
    // selection.
    const bool refill_same = reason == UI_VDAC_REASON_OBJECT || (neighbours && reason == UI_VDAC_REASON_INFO_MODE);
    if (list->tag == object && !refill_same) return;
    list->tag = object;
    list->selected = -1;
    const ListFill fill = neighbours ? fill_neighbours : fill_errors;
    list->list.count = list->capacity > 0 ? fill(object, list, b->criteria_code) : 0;
    if (list->list.count == 0) {
        // An object without neighbours leaves no current list, whereas the errors keep pointing at
        // their empty one.
        if (neighbours) current = nullptr;
        show_blank(dialog, b, code);
        return;
    }
    UI_VDAC__load_list(dialog, b, code, list->list);
    set_sensitive(dialog, b, code, true);
}

}  // namespace

void UI_VDAC__relabel_cell(DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b, int cell) {
    if (!(b->grid[cell].flags & UI_VDAC_CELL_HIDDEN)) relabel(dialog, b, cell, b->grid[cell].text);
}

// Replaces the rows instead of appending; a count of zero leaves the list empty.
void UI_VDAC__load_list(DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b, int code, const UI_VDAC__list_data_t& list) {
    const int position = b->position_of[code];
    if (position < 0) return;
    mtDeleteAllListItems(dialog, position);
    if (list.count > 0) mtInsertListItems(dialog, position, 0, list.count, list.texts);
}

void UI_VDAC__unhighlight_neighbours(UI_VDAC__browse_data_t* b) { UI_VDAC_hilite_objects(b->neighbour_tags, false); }

namespace {
// The view fitted once to the ids of every violation of the criterion.
void fit_all(UI_VDAC__browse_data_t* b) {
    VDAC_ce_tag_list_lh_s* all = b->fit_tags;
    brevel::ScopeExit empty_lists([&] {
        brevel::end_all([&] { VDAC_sm_delete_list_members(b->tag_list); },
                        [&] { VDAC_sm_delete_list_members(all); });
    });
    // Ids left from an earlier fit would widen the view, so the collection starts empty.
    VDAC_sm_delete_list_members(all);
    for (const VDAC_ce_item_list_s* entry : b->index) {
        UI_VDAC_ask_ce_item_eids(entry, b->markers, b->tag_list, nullptr);
        for (const VDAC_sm_list_member_s* m = b->tag_list->first; m != nullptr; m = m->next)
            if (VDAC_sm_list_member_s* member = VDAC_sm_new_list_member(all)) member->tag = m->tag;
    }
    UI_VDAC_fit_objects(all);
    empty_lists.end();
}
}  // namespace

// Works on the criterion's index, not only on the violation shown. With no violations, switching
// on does nothing and switching off still clears the neighbours.
void UI_VDAC__highlight_all(UI_VDAC__browse_data_t* b, bool on) {
    b->all_highlighted = false;
    if (b->violation_count <= 0) {
        if (!on) UI_VDAC__unhighlight_neighbours(b);
        return;
    }
    if (on) {
        // The fit is done once for all ids, which is why the calls below pass false for fitting.
        if (b->fit_objects) fit_all(b);
        for (const VDAC_ce_item_list_s* entry : b->index)
            UI_VDAC_hilite(entry, true, b->markers, b->markers, kMarkerShown, false, b->tag_list);
        b->all_highlighted = true;
        return;
    }
    for (const VDAC_ce_item_list_s* entry : b->index) {
        // Highlighting passed b->markers as the third argument. Taking it off with both true and
        // false clears the display even if that setting has changed since.
        UI_VDAC_hilite(entry, false, true, b->markers, kMarkerOff, false, b->tag_list);
        UI_VDAC_hilite(entry, false, false, b->markers, kMarkerOff, false, b->tag_list);
    }
    UI_VDAC__unhighlight_neighbours(b);
    // Its highlight went with the others, so there is nothing left to take off later.
    b->current_item = nullptr;
}

// Call this before b->markers changes, because the highlight is taken off with the setting in
// force now, not the one it was put on with.
void UI_VDAC__unhighlight_current(UI_VDAC__browse_data_t* b) {
    if (b->current_item != nullptr)
        UI_VDAC_hilite(b->current_item, false, b->markers, b->markers, kMarkerOff, false, b->tag_list);
    b->current_item = nullptr;
    UI_VDAC__unhighlight_neighbours(b);
}

void UI_VDAC__clear_violation_display(DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b, bool caption) {
    UI_VDAC__unhighlight_current(b);
    for (int cell = 1; cell < UI_VDAC_CELLS; ++cell) {
        if (!(b->grid[cell].flags & UI_VDAC_CELL_VALUE)) continue;
        set_cell(b, cell, " ");
        UI_VDAC__relabel_cell(dialog, b, cell);
    }
    // The caption is cleared only on request, so a caller can keep the criterion's text while the
    // values go blank.
    if (caption) {
        set_cell(b, UI_VDAC_CODE_CAPTION, " ");
        UI_VDAC__relabel_cell(dialog, b, UI_VDAC_CODE_CAPTION);
    }
}

// Returns false before changing anything when there is no entry or the engine cannot give its
// item; the previous violation then stays shown and highlighted.
bool UI_VDAC__show_violation(const VDAC_ce_item_list_s* entry, const char* text, bool add_objects,
                             DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b) {
    VDAC_ce_item_s found{};
    if (entry == nullptr || !VDAC_ce_ask_item(entry, &found)) return false;
    b->item = found;
    const VDAC_ce_item_s& item = b->item;
    set_cell(b, UI_VDAC_CODE_CAPTION, "%s", text);
    empty_value_cells(b, 2);
    // The addresses of the fields in b->item are stored, not the tags. Showing another violation
    // later with add_objects false overwrites the item in place, and the same pointers then give
    // the new tags.
    if (add_objects && item.object_1 != NULL_TAG && b->object_count < 2)
        b->object_tags[b->object_count++] = &b->item.object_1;

    char second_id[UI_VDAC_CAPTION_TEXT] = "";
    char second_layer[UI_VDAC_CELL_TEXT] = "";
    if ((item.flags & VDAC_CE_OBJECT_2) && item.object_2 != NULL_TAG) {
        if (add_objects && b->object_count < 2) b->object_tags[b->object_count++] = &b->item.object_2;
        std::snprintf(second_id, sizeof second_id, "%u", static_cast<unsigned>(item.object_2));
        layer_text(item.object_2, second_layer, sizeof second_layer);
    } else if ((item.flags & VDAC_CE_MODEL_ERROR) && item.criterion >= 0) {
        const VDAC_item_s* criterion = VDAC_cfg_ask_criterion_ptr(&b->options->cfg, item.error_class, item.criterion);
        if (criterion != nullptr && criterion->name != nullptr)
            std::snprintf(second_id, sizeof second_id, "%s", criterion->name);
    }
    const unsigned first_id = static_cast<unsigned>(item.object_1);
    // Objects 1201 and 1305 give "1201; 1305", a single one gives "1201". Two ids of ten digits
    // need 22 characters and still fit the cell; a long criterion name is cut.
    if (second_id[0] != '\0')
        set_cell(b, 3, "%u; %s", first_id, second_id);
    else
        set_cell(b, 3, "%u", first_id);
    char first_layer[UI_VDAC_CELL_TEXT];
    layer_text(item.object_1, first_layer, sizeof first_layer);
    if (second_layer[0] != '\0')
        set_cell(b, 5, "%s; %s", first_layer, second_layer);
    else
        set_cell(b, 5, "%s", first_layer);
    show_values(b);
    if (b->point_info_mode == 1 || b->point_info_mode == 2) show_points(entry, b);
    for (int cell = 1; cell < UI_VDAC_CELLS; ++cell) UI_VDAC__relabel_cell(dialog, b, cell);

    // The old highlight goes before the new one is drawn: if both violations share an object, the
    // reverse order could take the new highlight off it.
    if (b->current_item != nullptr)
        UI_VDAC_hilite(b->current_item, false, b->markers, b->markers, kMarkerOff, false, b->tag_list);
    UI_VDAC__unhighlight_neighbours(b);
    UI_VDAC_hilite(entry, true, b->markers, b->markers, kMarkerShown, b->fit_objects != 0, b->tag_list);
    b->current_item = entry;
    // For a model error the first value is an error code, so its message goes to the status area.
    if (item.flags & VDAC_CE_MODEL_ERROR) UI_VDAC_set_status_area(ERROR_decode(item.value_1.integer));
    return true;
}

// A reset forgets the objects and puts placeholders in the texts; any other reason reads the tag
// of the chosen object. Both then update the labels and pass the reason on to the list that
// info_mode selects, 1 for errors and 2 for neighbours.
void UI_VDAC__show_object_info(DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b, int reason) {
    if (reason == UI_VDAC_REASON_RESET) {
        b->object_count = 0;
        b->object_tags[0] = b->object_tags[1] = nullptr;
        std::snprintf(b->object_id_text, sizeof b->object_id_text, " ");
        std::snprintf(b->object_type_text, sizeof b->object_type_text, "Object");
    } else {
        if (b->object_count < 1 || b->object_index > 1) return;
        // With one object there is nothing to choose, and index 1 would have no tag behind it, so
        // the index is forced to 0.
        if (b->object_count == 1) {
            set_sensitive(dialog, b, UI_VDAC_CODE_OBJECT_ID, false);
            b->object_index = 0;
        } else if (b->info_mode != 0) {
            set_sensitive(dialog, b, UI_VDAC_CODE_OBJECT_ID, true);
        }
        const tag_t object = *b->object_tags[b->object_index];
        if (object == NULL_TAG) return;
        std::snprintf(b->object_id_text, sizeof b->object_id_text, "%u", static_cast<unsigned>(object));
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(object, &type, &subtype);
        // Stays in place for each pair not matched below: type 70 with subtype 2 becomes "Face",
        // with subtype 1 it remains "Object".
        const char* kind = "Object";
        if (type == 3 || type == 5 || type == 6 || type == 9) kind = "Curve";
        if (type == 70 && subtype == 0) kind = "Body";
        if (type == 70 && subtype == 2) kind = "Face";
        if (type == 70 && subtype == 3) kind = "Edge";
        std::snprintf(b->object_type_text, sizeof b->object_type_text, "%s", kind);
    }
    relabel(dialog, b, UI_VDAC_CODE_OBJECT_TYPE, b->object_type_text);
    relabel(dialog, b, UI_VDAC_CODE_OBJECT_ID_TEXT, b->object_id_text);
    if (b->info_mode == 1) refill_list(dialog, b, reason, false);
    if (b->info_mode == 2) refill_list(dialog, b, reason, true);
}
