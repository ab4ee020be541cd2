// The criteria editor "Edit Check Criteria": its entry, the builder that
// turns the pages' tables into dialog items, the dialog-level callbacks
// (Apply, startup, close, page switch) with the shared face parameters'
// copies between pages, OK with its validation per class, and the pages'
// "Reset".
#include "analysis/ui_vdac_config.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "analysis/ui_vdac.h"
#include "frame/scope_guards.h"
#include "hxcore/environment.h"
#include "hxmessages/messages.h"

namespace {

using E = UI_VDAC__elem_t;
using F = UI_VDAC__follow_t;
using Ui = UI_VDAC__criteria_ui_t;

// Runs the criteria dialog in a loop: copies the requested classes into an editable record, builds
// the items from page tables, and writes accepted blocks back to the configuration. Callbacks find
// their element through references or rows inside that record, and the list of open pages is
// static state rebuilt for each call. Each block is merged into a scratch copy and committed only
// if the engine's validation accepts it, on Apply for the active page and on OK for every
// requested class. A refused OK or a page's "Reset" goes round the loop, which builds the items
// anew from the record.
constexpr const char* kTitle = "Edit Check Criteria";
constexpr const char* kCue = "Choose Check Criteria";
constexpr const char* kDebugVariable = "QJOV_UI_VDAC_DISPLAY_DEBUG_OPTIONS";
constexpr const char* kLogChoices[] = {"Brief", "Full"};
constexpr const char* kFontButtons[] = {"Add", "Remove"};
// Must stay larger than UI_VDAC_LABEL_CHARS, because UI_VDAC__crit_make_label writes its
// terminator at that index.
constexpr int kLabelText = 513;
// Offsets from UI_VDAC_CRIT_DIALOG_FIRST. These items belong to no page and follow the last page
// in the dialog.
enum DialogLevel { APPLY_ITEM, SLOT_ITEM, STARTUP_ITEM, CLOSE_ITEM, EVENT_ITEM };

// The pages of the running call, in dialog order (static, rebuilt per call).
struct PageEntry {
    // Element ids, not dialog positions; first and last both belong to the page.
    int first;
    int last;
    int kind;
    // Set for the pages that show the shared face parameters.
    bool shared;
};
// There is a single instance, so only one editor can run at a time.
struct EditorState {
    PageEntry pages[UI_VDAC_CRIT_PAGES];
    int page_count = 0;
    bool debug = false;
    bool synchronising = false;
};
EditorState& state() {
    static EditorState s;
    return s;
}

Ui* ui_of(void* client) { return static_cast<Ui*>(client); }

// The shared face parameters shown again on every page but the one given
// (its number in the dialog); nothing for a page without them.
void UI_VDAC__crit_sync_shared(int page, Ui* ui, DLG_cb_data_s* dialog) {
    EditorState& s = state();
    // Other code can ask through UI_VDAC__crit_synchronising whether a value is being set by this
    // copying rather than by the user.
    s.synchronising = true;
    brevel::ScopeExit clear([&] { s.synchronising = false; });
    // Leaves before the shown values are updated, so a caller that needs them updated for such a
    // page must do it itself.
    if (page < 0 || page >= s.page_count || !s.pages[page].shared) return;
    const PageEntry& from = s.pages[page];
    for (int p = 0; p < UI_VDAC_SHARED_PARAMS; ++p) {
        UI_VDAC__shared_param_t& shared = ui->shared[p];
        // The items are bound to the shown value, while the edited one holds what the user last
        // entered.
        shared.shown = shared.edited;
        for (int kind : {UI_VDAC_PAGE_SURFACES, UI_VDAC_PAGE_TOPOLOGY, UI_VDAC_PAGE_SOLIDS}) {
            // A parameter may sit on a page as a labelled field or as a bare value, so both are
            // looked up; one that is absent has no position and is skipped.
            for (E place : {E::shared_field, E::shared_value}) {
                const int id = UI_VDAC__crit_find_id(kind, place, p);
                const int pos = UI_VDAC__crit_position(ui, id);
                if (pos < 0 || (id > from.first && id < from.last)) continue;
                QJUI_value_cb_s value{};
                value.item_index = pos;
                // Both members are filled, so the same code serves integer and real items.
                value.integer = shared.edited.integer;
                value.real = shared.edited.real;
                mtSetItemValue(dialog, pos, &value);
            }
        }
    }
    clear.end();
}

// ---------------------------------------------------------------- validation and commits

// A drawing block copied with its own valid-font lines.
void copy_drawing_block(const VDAC_drawing_criteria_s& from, VDAC_drawing_criteria_s* to) {
    // The items can be copied as bytes, but the lines are nodes owned by their list. Assigning the
    // whole block would make two lists share the same nodes, and each would delete them.
    std::memcpy(to->items, from.items, sizeof to->items);
    // The old lines go first, so the two blocks must be different ones; a block copied onto itself
    // would lose its fonts.
    VDAC_sm_delete_line_list(&to->valid_fonts);
    for (const VDAC_sm_line_s* line = from.valid_fonts.first; line != nullptr; line = line->next) {
        int length = 0;
        VDAC_sm_add_line(&to->valid_fonts, line->text, &length);
    }
}

// Merges, validates and, when the engine accepts, commits the block of a
// page kind; whether it was accepted.
bool commit_page(Ui* ui, int kind) {
    VDAC_cfg_s& cfg = ui->options->cfg;
    const VDAC_part_s* part = ui->options->part;
    // A refusal leaves the configuration as it was, since only the scratch copy has been changed
    // by then. Kinds without validation count as accepted.
    switch (kind) {
        case UI_VDAC_PAGE_CURVES: {
            VDAC_curve_criteria_s scratch = cfg.curve_criteria;
            UI_VDAC__crit_curves_from_ui(&ui->classes[VDAC_class_curves], &scratch);
            if (!VDAC_cfg_validate_curves(&scratch, part)) return false;
            cfg.curve_criteria = scratch;
            return true;
        }
        // Both pages edit the one face block, so committing either of them commits the criteria of
        // both.
        case UI_VDAC_PAGE_SURFACES:
        case UI_VDAC_PAGE_TOPOLOGY: {
            VDAC_face_criteria_s scratch = cfg.face_criteria;
            UI_VDAC__crit_faces_from_ui(&ui->classes[VDAC_class_faces], ui->shared, &scratch);
            if (!VDAC_cfg_validate_faces(&scratch, part)) return false;
            cfg.face_criteria = scratch;
            return true;
        }
        case UI_VDAC_PAGE_SOLIDS: {
            // The solids are merged and validated together with face criteria, which hold the
            // shared parameters. This face copy is dropped afterwards; only the solid block is
            // committed.
            VDAC_face_criteria_s faces = cfg.face_criteria;
            VDAC_solid_criteria_s scratch = cfg.solid_criteria;
            UI_VDAC__crit_solids_from_ui(&ui->classes[VDAC_class_solids], ui->shared, &faces, &scratch);
            if (!VDAC_cfg_validate_solids(&scratch, &faces, part)) return false;
            cfg.solid_criteria = scratch;
            return true;
        }
        case UI_VDAC_PAGE_DRAWINGS: {
            // Starts empty and gets a line list of its own instead of being assigned from the
            // configuration, whose font nodes it would otherwise share and delete on leaving.
            VDAC_drawing_criteria_s scratch{};
            VDAC_sm_init_line_list(cfg.drawing_criteria.valid_fonts.sm_head, &scratch.valid_fonts);
            brevel::ScopeExit drop([&] { VDAC_sm_delete_line_list(&scratch.valid_fonts); });
            // The committed items are the base over which the values from the page are then
            // merged.
            std::memcpy(scratch.items, cfg.drawing_criteria.items, sizeof scratch.items);
            UI_VDAC__crit_drawing_rows_from_ui(&ui->classes[VDAC_class_drawings], &scratch);
            UI_VDAC__crit_drawings_from_ui(ui, &scratch);
            const bool accepted = VDAC_cfg_validate_drawings(&scratch);
            if (accepted) copy_drawing_block(scratch, &cfg.drawing_criteria);
            drop.end();
            return accepted;
        }
        case UI_VDAC_PAGE_DEBUG:
            VDAC_set_debug(&ui->debug);
            return true;
        default:
            return true;
    }
}

// "Reset" of a page: the class block from the saved configuration, the
// face pages keeping the other face page's criteria as edited.
void reset_page(Ui* ui, int kind) {
    UI_VDAC_options_s* o = ui->options;
    VDAC_cfg_s& cfg = o->cfg;
    UI_VDAC__class_ui_t* faces = &ui->classes[VDAC_class_faces];
    // The restored block goes into the configuration at once, without validation and without
    // waiting for OK; the editable rows are then refilled from it.
    switch (kind) {
        case UI_VDAC_PAGE_CURVES:
            cfg.curve_criteria = o->saved_cfg.curve_criteria;
            UI_VDAC__crit_curves_to_ui(&cfg.curve_criteria, &ui->classes[VDAC_class_curves]);
            break;
        case UI_VDAC_PAGE_SURFACES:
            cfg.face_criteria = o->saved_cfg.face_criteria;
            // The whole face block has just been restored, so the topology edits are merged back
            // from the rows before the rows are refilled. In the reverse order the refill would
            // overwrite those edits.
            UI_VDAC__crit_topology_from_ui(false, faces, ui->shared, &cfg.face_criteria);
            UI_VDAC__crit_faces_to_ui(&cfg.face_criteria, faces, ui->shared);
            break;
        case UI_VDAC_PAGE_TOPOLOGY:
            cfg.face_criteria = o->saved_cfg.face_criteria;
            // The mirror case: the surface edits are merged back, so only the topology criteria
            // return to their saved values.
            UI_VDAC__crit_surfaces_from_ui(false, faces, ui->shared, &cfg.face_criteria);
            UI_VDAC__crit_faces_to_ui(&cfg.face_criteria, faces, ui->shared);
            break;
        case UI_VDAC_PAGE_SOLIDS:
            cfg.solid_criteria = o->saved_cfg.solid_criteria;
            UI_VDAC__crit_solids_to_ui(o, &ui->classes[VDAC_class_solids], ui->shared);
            break;
        case UI_VDAC_PAGE_DRAWINGS:
            // Copies line by line, so the saved configuration keeps its own font list for the next
            // reset.
            copy_drawing_block(o->saved_cfg.drawing_criteria, &cfg.drawing_criteria);
            UI_VDAC__crit_drawings_to_ui(&cfg.drawing_criteria, &ui->classes[VDAC_class_drawings], &ui->valid_fonts);
            break;
        default:
            break;
    }
}

// Gives -1 for a page number outside the table, including the -1 that callbacks start from.
int page_kind_at(int page) {
    const EditorState& s = state();
    return page >= 0 && page < s.page_count ? s.pages[page].kind : -1;
}

// Commits the active page only and leaves the dialog open. A refusal rings the bell and keeps the
// entered values for correction.
int UI_VDAC__crit_apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Ui* ui = ui_of(client);
    int page = -1;
    MT_ask_active_property_page(dialog, &page);
    // Done here for every page, because the synchronising call returns early on a page without
    // shared parameters.
    for (UI_VDAC__shared_param_t& shared : ui->shared) shared.shown = shared.edited;
    ui->active_page = page;
    UI_VDAC__crit_sync_shared(page, ui, dialog);
    UI_VDAC_set_status_area("");
    const int kind = page_kind_at(page);
    if (kind < 0) return 1;
    if (!commit_page(ui, kind)) MT_ring_bell();
    return 1;
}

int UI_VDAC__crit_close_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Ui* ui = ui_of(client);
    // The next build binds its items to the shown values, so this carries the edits over when a
    // refused OK opens the dialog again.
    for (UI_VDAC__shared_param_t& shared : ui->shared) shared.shown = shared.edited;
    int page = -1;
    MT_ask_active_property_page(dialog, &page);
    ui->active_page = page;
    const int kind = page_kind_at(page);
    // The page is remembered by its first element id, since its number in the dialog depends on
    // which classes the call requests.
    UI_VDAC__crit_remembered_page() = kind >= 0 ? state().pages[page].first : 0;
    return 1;
}

int UI_VDAC__crit_event_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    // The page number of a switch event comes in the real member. That page is the one left out of
    // the copying.
    if (value->integer == hx::dialog::kPageSwitchEvent)
        UI_VDAC__crit_sync_shared(static_cast<int>(value->real), ui_of(client), dialog);
    return 1;
}

int UI_VDAC__crit_startup_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Ui* ui = ui_of(client);
    // The opposite direction to closing: the edited values start from what the items show.
    for (UI_VDAC__shared_param_t& shared : ui->shared) shared.edited = shared.shown;
    if (ui->active_page > 0) MT_set_active_property_page(dialog, ui->active_page);
    UI_VDAC__crit_apply_availability(dialog, ui);
    return 1;
}

// ---------------------------------------------------------------- building

// Whether an element is sensitive as the dialog opens.
bool initially_sensitive(const Ui* ui, int kind, const UI_VDAC__element_t& e) {
    // Elements that follow nothing, or have no group, open enabled.
    if (e.follow == F::none || e.group < 0) return true;
    const UI_VDAC__criterion_row_t& row = ui->classes[UI_VDAC__crit_class_of(kind)].rows[e.group];
    // For example, a field that follows its row's toggle opens disabled while that criterion is
    // inactive; the other elements follow the row's spike_cut switch.
    return e.follow == F::toggle ? row.active != 0 : row.spike_cut != 0;
}

// The client is handed back when the item is activated, so it must outlive the dialog. The element
// references, rows and shared parameters used here all lie in the editor's record, which does.
void add_callback(MT_item_s* item, MT_callback_t callback, void* client) {
    mtVaAddExtendedAttributes(-2, 1, item, 5, MT_REASON_ACTIVATE, callback, client, 0, 0, 0);
}

// A value field bound to its own shown value; a real or an integer field
// by the item's kind.
void add_field(Ui* ui, MT_item_s* item, int id, const VDAC_item_s* bound_item, QF_VDAC_item_u value, const char* label,
               MT_callback_t callback, void* client) {
    // The field edits a copy with a slot of its own per element id; the row itself is reached
    // through the callback's client.
    ui->field_values[id] = value;
    if (bound_item->flags & VDAC_ITEM_INTEGER)
        mtVaAddItems(MT_INTEGER_ITEM, item, &ui->field_values[id].integer, label, 0);
    else
        mtVaAddItems(MT_REAL_ITEM, item, &ui->field_values[id].real, label, 0);
    if (callback != nullptr) add_callback(item, callback, client);
}

// Every page other than the curves takes the caption of the face criteria.
const char* caption_of(const Ui* ui, int kind) {
    const VDAC_cfg_s& cfg = ui->options->cfg;
    const char* caption = kind == UI_VDAC_PAGE_CURVES ? cfg.curve_criteria.param_caption : cfg.face_criteria.param_caption;
    return caption != nullptr ? caption : "";
}

void add_element(Ui* ui, int kind, int id, MT_item_s* item) {
    const UI_VDAC__element_t& e = UI_VDAC__crit_element(id);
    const UI_VDAC__page_table_t& page = UI_VDAC__crit_page_table(kind);
    const int class_index = UI_VDAC__crit_class_of(kind);
    UI_VDAC__class_ui_t* c = class_index >= 0 ? &ui->classes[class_index] : nullptr;
    // Stays null for a page without a class and for an element with a negative index, so the cases
    // that use the row rely on the page table giving a valid one.
    UI_VDAC__criterion_row_t* row = c != nullptr && e.index >= 0 ? &c->rows[e.index] : nullptr;
    void* ref = &ui->refs[id];
    // Lets a callback find both the record and the element from its single client pointer; the
    // slot lies in the record, so its address holds while the dialog runs.
    ui->refs[id] = UI_VDAC__element_ref_t{ui, id};
    switch (e.kind) {
        case E::tab:
            // A page without a tab text of its own takes the name of its class from the
            // configuration.
            mtVaAddItems(MT_PAGE_BEGIN_ITEM, item,
                         page.tab != nullptr ? page.tab : ui->options->cfg.class_names[page.class_name], 0);
            break;
        case E::log_details:
        case E::fixed_label:
            mtVaAddItems(MT_LABEL_ITEM, item, e.text, 0);
            break;
        case E::toggle:
            mtVaAddItems(MT_TOGGLE_ITEM, item, &row->active, e.text != nullptr ? e.text : row->label, 0);
            add_callback(item, UI_VDAC__crit_toggle_cb, ref);
            break;
        case E::no_embed:
            mtVaAddItems(MT_TOGGLE_ITEM, item, &row->no_embed, e.text, 0);
            add_callback(item, UI_VDAC__crit_no_embed_cb, ref);
            break;
        case E::spike_cut:
            mtVaAddItems(MT_TOGGLE_ITEM, item, &row->spike_cut, e.text, 0);
            add_callback(item, UI_VDAC__crit_spike_cut_cb, ref);
            break;
        case E::menu:
            mtVaAddItems(MT_OPTION_MENU_ITEM, item, &row->full_log, "", 2, kLogChoices, 0);
            break;
        case E::real_value:
        case E::int_value:
            // Both kinds come here because add_field decides between integer and real by the flags
            // of the criterion, not by the element's kind.
            add_field(ui, item, id, row->item, row->value, "", UI_VDAC__crit_value_cb, row);
            break;
        case E::plain_value:
            // Bound straight to the row without a callback, unlike the fields above, which edit a
            // copy.
            mtVaAddItems(MT_REAL_ITEM, item, &row->value.real, "", 0);
            break;
        case E::name_label:
            mtVaAddItems(MT_LABEL_ITEM, item, row->item->name, 0);
            break;
        case E::row_label:
            mtVaAddItems(MT_LABEL_ITEM, item, row->label, 0);
            break;
        case E::param_field: {
            // The index counts from the first parameter row: index 2 means row
            // UI_VDAC_CURVE_PARAM_ROW + 2.
            UI_VDAC__criterion_row_t* param = &c->rows[UI_VDAC_CURVE_PARAM_ROW + e.index];
            add_field(ui, item, id, param->item, param->value, param->item->name, UI_VDAC__crit_value_cb, param);
            break;
        }
        case E::shared_field:
        case E::shared_value: {
            // The items for a parameter on different pages are bound to the same shown value. An
            // edit reaches the items of the other pages through the synchronising call.
            UI_VDAC__shared_param_t* shared = &ui->shared[e.index];
            const char* label = e.kind == E::shared_field ? shared->item->name : "";
            if (shared->item->flags & VDAC_ITEM_INTEGER)
                mtVaAddItems(MT_INTEGER_ITEM, item, &shared->shown.integer, label, 0);
            else
                mtVaAddItems(MT_REAL_ITEM, item, &shared->shown.real, label, 0);
            add_callback(item, UI_VDAC__crit_shared_value_cb, shared);
            break;
        }
        case E::shared_label:
            mtVaAddItems(MT_LABEL_ITEM, item, ui->shared[e.index].item->name, 0);
            break;
        case E::separator:
            mtVaAddItems(MT_SEPARATOR_ITEM, item, 0);
            break;
        case E::caption:
            mtVaAddItems(MT_LABEL_ITEM, item, caption_of(ui, kind), 0);
            break;
        case E::class_toggle:
            mtVaAddItems(MT_TOGGLE_ITEM, item, &c->fields[e.index], e.text, 0);
            break;
        case E::segment_twin:
            // Bound to field 0, the value that a class toggle with index 0 also uses, so two items
            // can stand for one setting.
            mtVaAddItems(MT_TOGGLE_ITEM, item, &c->fields[0], e.text, 0);
            add_callback(item, UI_VDAC__crit_segment_twin_cb, ref);
            break;
        case E::font_list:
            ui->font_list_values[e.index] = -1;  // no row selected as the list opens
            mtVaAddItems(MT_MULTI_LIST_ITEM, item, &ui->font_list_values[e.index], e.text, 0);
            MT_add_list_procs(item, UI_VDAC_OnListLoadProcCallBack, &ui->views[e.index].list);
            break;
        case E::font_buttons:
            mtVaAddItems(MT_BUTTON_ROW_ITEM, item, "", ui->font_layout.count, ui->font_layout.labels, 0);
            add_callback(item, UI_VDAC__crit_font_buttons_cb, ui);
            break;
        case E::reset:
            // Has no callback: pressing it ends the dialog run with the button's position as the
            // response, and the loop in UI_VDAC_OnEditCriteria then resets the page.
            mtVaAddItems(MT_BUTTON_ITEM, item, e.text, "reset.bmp", 0);
            break;
        case E::debug_toggle:
            mtVaAddItems(MT_TOGGLE_ITEM, item, &ui->debug.switches[e.index], e.text, 0);
            break;
        case E::page_end:
            mtVaAddItems(MT_PAGE_END_ITEM, item, 0);
            break;
    }
    // Taken from the rows on each build, so a reopened dialog starts with the availability that
    // the current values call for.
    item->insensitive = !initially_sensitive(ui, kind, e);
}

// Numbers the elements of the requested pages without gaps and keeps both directions: position_of
// from id to position, id_of back again. If the first kind of page is not requested, the next one
// starts at position 0.
void build_items(Ui* ui) {
    ui->item_count = 0;
    // Elements of pages that are not requested keep -1, which the lookups treat as not in the
    // dialog.
    for (int& pos : ui->position_of) pos = -1;
    // Claims the next position for an element and gives back its initialised item; each call uses
    // up one position.
    const auto take = [ui](int id) {
        const int pos = ui->item_count++;
        ui->position_of[id] = pos;
        ui->id_of[pos] = id;
        MT_initialize_item(&ui->items[pos]);
        return &ui->items[pos];
    };
    for (int kind = 0; kind < UI_VDAC_CRIT_PAGES; ++kind) {
        if (!ui->requested[kind]) continue;
        const int first = UI_VDAC__crit_first_id(kind);
        for (int k = 0; k < UI_VDAC__crit_page_table(kind).count; ++k) add_element(ui, kind, first + k, take(first + k));
    }
    mtVaAddItems(MT_APPLY_CB_ITEM, take(UI_VDAC_CRIT_DIALOG_FIRST + APPLY_ITEM), UI_VDAC__crit_apply_cb, ui, 0);
    mtVaAddItems(MT_ROLE22_CB_ITEM, take(UI_VDAC_CRIT_DIALOG_FIRST + SLOT_ITEM), static_cast<MT_callback_t>(nullptr), nullptr,
                 0);
    mtVaAddItems(MT_OPEN_CB_ITEM, take(UI_VDAC_CRIT_DIALOG_FIRST + STARTUP_ITEM), UI_VDAC__crit_startup_cb, ui, 0);
    mtVaAddItems(MT_CLOSE_CB_ITEM, take(UI_VDAC_CRIT_DIALOG_FIRST + CLOSE_ITEM), UI_VDAC__crit_close_cb, ui, 0);
    mtVaAddItems(MT_ROLE32_CB_ITEM, take(UI_VDAC_CRIT_DIALOG_FIRST + EVENT_ITEM), UI_VDAC__crit_event_cb, ui, 0);
}

// Must go through the kinds in the same order as build_items, because the page numbers the dialog
// reports are used as indexes into this table.
void build_page_table(const Ui* ui) {
    EditorState& s = state();
    s.page_count = 0;
    for (int kind = 0; kind < UI_VDAC_CRIT_PAGES; ++kind) {
        if (!ui->requested[kind]) continue;
        const int first = UI_VDAC__crit_first_id(kind);
        const bool shared = kind == UI_VDAC_PAGE_SURFACES || kind == UI_VDAC_PAGE_TOPOLOGY || kind == UI_VDAC_PAGE_SOLIDS;
        // A first id of 40 with 25 elements gives 64 as the last id.
        s.pages[s.page_count++] = PageEntry{first, first + UI_VDAC__crit_page_table(kind).count - 1, kind, shared};
    }
}

// The labels of a class's rows; the rows that use the alternative name or
// the alternative code are the class's own.
void make_labels(Ui* ui, int class_index, int rows, std::initializer_list<int> alt_names,
                 std::initializer_list<int> alt_codes, bool all_alt_codes) {
    const bool sasig = (ui->options->cfg.flags & (1u << 8)) != 0;
    for (int k = 0; k < rows; ++k) {
        bool alt_name = false, alt_code = all_alt_codes;
        // For the faces, row 5 takes the alternative name and rows 7 and 8 the alternative code;
        // the other rows use the standard ones.
        for (int a : alt_names) alt_name |= a == k;
        for (int a : alt_codes) alt_code |= a == k;
        UI_VDAC__crit_make_label(alt_name, alt_code, sasig, ui, &ui->classes[class_index].rows[k]);
    }
}

// For each requested class the rows are loaded first, since the labels are made from the items the
// rows point to; then its pages are marked as requested.
void copy_classes(Ui* ui, const int* classes) {
    UI_VDAC_options_s* o = ui->options;
    if (classes[VDAC_class_curves]) {
        UI_VDAC__crit_curves_to_ui(&o->cfg.curve_criteria, &ui->classes[VDAC_class_curves]);
        make_labels(ui, VDAC_class_curves, VDAC_CURVE_ITEMS, {4}, {}, false);
        ui->requested[UI_VDAC_PAGE_CURVES] = true;
    }
    if (classes[VDAC_class_faces]) {
        UI_VDAC__crit_faces_to_ui(&o->cfg.face_criteria, &ui->classes[VDAC_class_faces], ui->shared);
        make_labels(ui, VDAC_class_faces, VDAC_FACE_ITEMS, {5}, {7, 8}, false);
        // One class opens two pages, which share its rows.
        ui->requested[UI_VDAC_PAGE_SURFACES] = ui->requested[UI_VDAC_PAGE_TOPOLOGY] = true;
    }
    if (classes[VDAC_class_solids]) {
        UI_VDAC__crit_solids_to_ui(o, &ui->classes[VDAC_class_solids], ui->shared);
        make_labels(ui, VDAC_class_solids, VDAC_SOLID_ITEMS, {}, {1}, false);
        ui->requested[UI_VDAC_PAGE_SOLIDS] = true;
    }
    if (classes[VDAC_class_drawings]) {
        UI_VDAC__crit_drawings_to_ui(&o->cfg.drawing_criteria, &ui->classes[VDAC_class_drawings], &ui->valid_fonts);
        make_labels(ui, VDAC_class_drawings, VDAC_DRAWING_ITEMS, {}, {}, true);
        ui->requested[UI_VDAC_PAGE_DRAWINGS] = true;
    }
}

// OK: every requested block merged and validated in class order; the
// accepted ones are committed. Whether every block was accepted.
bool commit_all(Ui* ui) {
    // The topology page is not listed, because committing the surfaces already covers the whole
    // face block.
    static constexpr int kOrder[] = {UI_VDAC_PAGE_CURVES, UI_VDAC_PAGE_SURFACES, UI_VDAC_PAGE_SOLIDS,
                                     UI_VDAC_PAGE_DRAWINGS};
    bool all = true;
    for (int kind : kOrder) {
        // A refusal does not stop the loop, so the accepted blocks are committed even when OK as a
        // whole fails.
        if (!ui->requested[kind] || commit_page(ui, kind)) continue;
        all = false;
        // This replaces the page stored on closing, so the dialog reopens at a refused block. If
        // the curves and the solids are both refused, the later one, the solids, wins.
        UI_VDAC__crit_remembered_page() = UI_VDAC__crit_first_id(kind);
    }
    if (state().debug) VDAC_set_debug(&ui->debug);
    return all;
}

}  // namespace

bool& UI_VDAC__crit_synchronising() { return state().synchronising; }

// Holds a page's first element id and survives between calls. The initial -1 matches no page, so
// the first run opens at the first page.
int& UI_VDAC__crit_remembered_page() {
    static int page = -1;
    return page;
}

void UI_VDAC__crit_make_label(bool alt_name, bool vda_alt, bool sasig, UI_VDAC__criteria_ui_t* ui,
                              UI_VDAC__criterion_row_t* row) {
    static char empty[] = "";
    const VDAC_item_s* item = row->item;
    const char* name = nat110(alt_name && item->alt_name != nullptr ? item->alt_name : item->name);
    char text[kLabelText];
    if (item->codes != nullptr) {
        // The SASIG code takes precedence over the alternative one when both are asked for.
        const char* code = item->codes[sasig ? 2 : vda_alt ? 1 : 0];
        std::snprintf(text, sizeof text, "%s (%s)", name ? name : "", code ? code : "");
    } else {
        std::snprintf(text, sizeof text, "%s", name ? name : "");
    }
    // Cuts an overlong label; a shorter text already ends before this position.
    text[UI_VDAC_LABEL_CHARS] = '\0';
    const int size = static_cast<int>(std::strlen(text)) + 1;
    // When the pool is full, the row gets a shared empty label instead of a pointer past the
    // pool's end.
    if (ui->pool_used + size > UI_VDAC_LABEL_POOL) {
        row->label = empty;
        return;
    }
    row->label = ui->pool + ui->pool_used;
    std::memcpy(row->label, text, static_cast<std::size_t>(size));
    // Labels lie one after another with their terminators: with 100 bytes used, a label of 11
    // characters takes 12 and the next starts at 112. Nothing is given back, so labels are made
    // once per call, before the dialog loop.
    ui->pool_used += size;
}

// Adding takes the selected rows of view 1 and marks their fonts valid; removing takes those of
// view 0 and clears the mark. Only the font table is changed directly, and both lists are then
// rebuilt from it.
int UI_VDAC__crit_font_buttons_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Ui* ui = ui_of(client);
    ui->font_button = value->integer;
    if (value->integer != 0 && value->integer != 1) {
        ui->font_button = -1;
        return 1;
    }
    const bool add = value->integer == 0;
    const int from_view = add ? 1 : 0;
    const int list_pos = UI_VDAC__crit_position(ui, UI_VDAC__crit_find_id(UI_VDAC_PAGE_DRAWINGS, E::font_list, from_view));
    MT_list_query_s query{};
    if (list_pos < 0 || mtQueryList(dialog, list_pos, &query) != 0) return 1;
    brevel::ScopeExit free_query([&] { mtFreeListQuery(&query); });
    const UI_VDAC__font_view_t& view = ui->views[from_view];
    for (int i = 0; i < query.selected_count; ++i) {
        const int row = query.selected[i];
        // A row number is only meaningful through the view's own mapping to the font table, so the
        // views must not be rebuilt until all selected rows have been handled.
        if (row >= 0 && row < view.list.count) ui->font_table[view.fonts[row]].valid = add ? 1 : 0;
    }
    free_query.end();
    UI_VDAC__crit_rebuild_font_views(ui);
    // Both lists are reloaded, since a font that leaves one view appears in the other.
    for (int v = 0; v < 2; ++v) {
        const int pos = UI_VDAC__crit_position(ui, UI_VDAC__crit_find_id(UI_VDAC_PAGE_DRAWINGS, E::font_list, v));
        if (pos < 0) continue;
        mtDeleteAllListItems(dialog, pos);
        mtInsertListItems(dialog, pos, 0, ui->views[v].list.count, ui->views[v].list.texts);
    }
    return 1;
}

// Edits options->cfg in place and returns the dialog's response. The record lives on the heap for
// the whole call, as the items, labels and callbacks all point into it.
int UI_VDAC_OnEditCriteria(const int* classes, UI_VDAC_options_s* options) {
    auto owned = std::make_unique<Ui>();
    Ui* ui = owned.get();
    ui->options = options;
    ui->active_page = -1;
    ui->font_button = -1;
    MT_init_attributes(&ui->attributes, 0);
    MT_init_button_layout_options(&ui->font_layout, 2, kFontButtons, -1, 2, nullptr, false);
    EditorState& s = state();
    s.page_count = 0;
    const char* variable = ENV_translate_variable(kDebugVariable);
    // A value such as "1" turns the debug page on; one that begins with "0" leaves it off.
    s.debug = variable != nullptr && variable[0] != '0';

    // The working valid fonts draw from the engine's font memory.
    VDAC_sm_head_s* font_head = VDAC_sm_get_sm_head_ptr(VDAC_module_ask_dr_root());
    VDAC_sm_init_line_list(font_head != nullptr ? font_head : options->cfg.sm_head, &ui->valid_fonts);
    brevel::ScopeExit drop_fonts([&] { VDAC_sm_delete_line_list(&ui->valid_fonts); });
    copy_classes(ui, classes);
    if (s.debug) {
        VDAC_ask_debug(&ui->debug);
        ui->requested[UI_VDAC_PAGE_DEBUG] = true;
    }
    options->cue = kCue;
    build_page_table(ui);
    // With no class requested and the debug page off there is nothing to edit, so the call
    // succeeds without opening a dialog.
    if (s.page_count == 0) {
        drop_fonts.end();
        return MT_OK_RESPONSE;
    }
    // Each turn builds the items again from the record. Only an accepted OK, a cancel or a back
    // response leaves the loop.
    for (;;) {
        UI_VDAC__crit_normalise_chains(ui);
        if (ui->requested[UI_VDAC_PAGE_DRAWINGS]) UI_VDAC__crit_fill_font_views(ui);
        build_items(ui);
        ui->active_page = 0;
        // Turns the remembered element id into this dialog's page number; if that page is not open
        // now, the first one is used.
        for (int page = 0; page < s.page_count; ++page)
            if (s.pages[page].first == UI_VDAC__crit_remembered_page()) ui->active_page = page;
        const int response = mtDialogExtended(options->cue, kTitle, ui->item_count, ui->items, &ui->attributes);
        if (response == MT_OK_RESPONSE) {
            UI_VDAC_set_status_area("");
            // After a refusal the bell rings and the dialog opens again with the user's values
            // still in the record.
            if (commit_all(ui)) {
                drop_fonts.end();
                return response;
            }
            MT_ring_bell();
            continue;
        }
        // Nothing is undone here: blocks already written by Apply or by a page's reset stay in the
        // configuration.
        if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) {
            UI_VDAC_set_status_area("");
            drop_fonts.end();
            return response;
        }
        if (response >= 0 && response < ui->item_count) {
            // The remaining responses are positions of pressed items. Only a reset button has an
            // effect, and the next turn then shows the restored values.
            const int id = ui->id_of[response];
            if (id < UI_VDAC_CRIT_DIALOG_FIRST && UI_VDAC__crit_element(id).kind == E::reset) reset_page(ui, UI_VDAC__crit_kind_of_id(id));
        }
    }
}
