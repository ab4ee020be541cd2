// The criteria editor's copies between the engine's class blocks and the
// working copies the pages are bound to, with the criteria the editor
// derives from others when it merges a page back.
#include <iterator>

#include "analysis/ui_vdac_config.h"

namespace {

// The four flag bits that a row holds as separate ints. row_from_ui clears exactly this mask
// before setting bits again, so a bit missing here could never be switched off from a page.
constexpr unsigned kRowBits = VDAC_ITEM_ACTIVE | VDAC_ITEM_FULL_LOG | VDAC_ITEM_NO_EMBED | VDAC_ITEM_SPIKE_CUT;

// The row keeps a pointer to the item itself, not a copy, so the block has to outlive the row's
// use of it. The label is not set here.
void row_to_ui(const VDAC_item_s& item, UI_VDAC__criterion_row_t* row) {
    row->item = &item;
    row->value = item.value;
    row->active = (item.flags & VDAC_ITEM_ACTIVE) ? 1 : 0;
    row->full_log = (item.flags & VDAC_ITEM_FULL_LOG) ? 1 : 0;
    row->no_embed = (item.flags & VDAC_ITEM_NO_EMBED) ? 1 : 0;
    row->spike_cut = (item.flags & VDAC_ITEM_SPIKE_CUT) ? 1 : 0;
}

// Bits other than the given one pass through unchanged, which lets the derived criteria adjust one
// flag at a time.
void set_flag(unsigned& flags, unsigned bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// The row's value and its four bits; the item's other bits stay.
void row_from_ui(const UI_VDAC__criterion_row_t& row, VDAC_item_s* item) {
    item->value = row.value;
    unsigned flags = item->flags & ~kRowBits;
    set_flag(flags, VDAC_ITEM_ACTIVE, row.active != 0);
    set_flag(flags, VDAC_ITEM_FULL_LOG, row.full_log != 0);
    set_flag(flags, VDAC_ITEM_NO_EMBED, row.no_embed != 0);
    set_flag(flags, VDAC_ITEM_SPIKE_CUT, row.spike_cut != 0);
    item->flags = flags;
}

// A derived criterion: active when `on`, with the log detail (and value)
// of its source.
void derive(VDAC_item_s* target, bool on, const VDAC_item_s& source, bool take_value) {
    // `on` is decided by the caller and need not match the source's own active bit. The target's
    // no-embed and spike/cut bits are left as they were.
    set_flag(target->flags, VDAC_ITEM_ACTIVE, on);
    set_flag(target->flags, VDAC_ITEM_FULL_LOG, (source.flags & VDAC_ITEM_FULL_LOG) != 0);
    if (take_value) target->value = source.value;
}

// The face criteria split by page. The two lists share no index, so merging one page never
// overwrites the other's criteria. 17 and 18 are in neither, because the topology merge derives
// them from 2 and 3.
constexpr int kSurfaceCriteria[] = {12, 7, 8, 10, 0, 5, 19, 20, 4, 21, 22, 9, 14, 30};
constexpr int kTopologyCriteria[] = {23, 11, 1, 2, 3, 13, 16, 24, 25, 26, 27, 6, 28, 15, 29, 31, 32, 33, 34, 35};
// Indices into the face parameters, not into the solid criteria: the solids page edits these four
// values of the face block.
constexpr int kSolidSharedParams[] = {5, 0, 1, 6};

}  // namespace

// An index outside 0 to 3 gives null; the loops in this file stay in range and dereference the
// result unchecked.
const VDAC_item_s* UI_VDAC__curve_param(const VDAC_curve_criteria_s* block, int index) {
    const VDAC_item_s* params[] = {&block->param_0, &block->param_1, &block->param_2, &block->param_3};
    return index >= 0 && index < 4 ? params[index] : nullptr;
}
// Casting const away is sound here because the block was passed in as non-const.
VDAC_item_s* UI_VDAC__curve_param(VDAC_curve_criteria_s* block, int index) {
    return const_cast<VDAC_item_s*>(UI_VDAC__curve_param(static_cast<const VDAC_curve_criteria_s*>(block), index));
}
const VDAC_item_s* UI_VDAC__face_param(const VDAC_face_criteria_s* block, int index) {
    const VDAC_item_s* params[] = {&block->param_0, &block->param_1, &block->param_2, &block->param_3,
                                   &block->param_4, &block->param_5, &block->param_6};
    return index >= 0 && index < UI_VDAC_SHARED_PARAMS ? params[index] : nullptr;
}
VDAC_item_s* UI_VDAC__face_param(VDAC_face_criteria_s* block, int index) {
    return const_cast<VDAC_item_s*>(UI_VDAC__face_param(static_cast<const VDAC_face_criteria_s*>(block), index));
}

void UI_VDAC__crit_curves_to_ui(const VDAC_curve_criteria_s* block, UI_VDAC__class_ui_t* ui) {
    ui->fields[0] = block->edge_curve_check;
    ui->fields[1] = block->segment_check;
    // The parameters share the row array with the criteria and sit behind them: parameter 2 lands
    // in row 12 + 2 = 14.
    for (int p = 0; p < 4; ++p) row_to_ui(*UI_VDAC__curve_param(block, p), &ui->rows[UI_VDAC_CURVE_PARAM_ROW + p]);
    for (int c = 0; c < VDAC_CURVE_ITEMS; ++c) row_to_ui(block->items[c], &ui->rows[c]);
}

void UI_VDAC__crit_curves_from_ui(const UI_VDAC__class_ui_t* ui, VDAC_curve_criteria_s* block) {
    block->edge_curve_check = ui->fields[0];
    block->segment_check = ui->fields[1];
    // Only the value goes back for a parameter; its flags in the block stay untouched, unlike
    // those of the criteria below.
    for (int p = 0; p < 4; ++p) UI_VDAC__curve_param(block, p)->value = ui->rows[UI_VDAC_CURVE_PARAM_ROW + p].value;
    for (int c = 0; c < VDAC_CURVE_ITEMS; ++c) row_from_ui(ui->rows[c], &block->items[c]);
    VDAC_item_s* items = block->items;
    const bool segments = block->segment_check != 0;
    // The derivations read the block's items, so they must follow the row copy, and they replace
    // what rows 7 and 8 just wrote. With the segment check on, an active item 2 of value 0.5 makes
    // item 7 active with 0.5; with it off, item 7 turns inactive but still takes the value and log
    // detail.
    derive(&items[7], segments && (items[2].flags & VDAC_ITEM_ACTIVE), items[2], true);
    derive(&items[8], segments && (items[3].flags & VDAC_ITEM_ACTIVE), items[3], true);
    // This follows the spike/cut bit of item 10, not its active bit, and item 11 keeps the value
    // from its own row.
    derive(&items[11], (items[10].flags & VDAC_ITEM_SPIKE_CUT) != 0, items[10], false);
}

void UI_VDAC__crit_faces_to_ui(const VDAC_face_criteria_s* block, UI_VDAC__class_ui_t* ui,
                               UI_VDAC__shared_param_t shared[UI_VDAC_SHARED_PARAMS]) {
    ui->fields[0] = block->segment_check;
    for (int p = 0; p < UI_VDAC_SHARED_PARAMS; ++p) {
        // The entry points into the block, while `shown` is a separate copy that the fields can
        // change without touching the block. `edited` is not initialised here.
        shared[p].item = UI_VDAC__face_param(block, p);
        shared[p].shown = shared[p].item->value;
    }
    for (int c = 0; c < VDAC_FACE_ITEMS; ++c) row_to_ui(block->items[c], &ui->rows[c]);
}

void UI_VDAC__crit_shared_from_ui(const UI_VDAC__class_ui_t* ui, const UI_VDAC__shared_param_t* shared,
                                  VDAC_face_criteria_s* block) {
    // The topology merge reads this switch from the block for items 17 and 18, so it has to be
    // stored before they are derived.
    block->segment_check = ui->fields[0];
    for (int p = 0; p < UI_VDAC_SHARED_PARAMS; ++p) UI_VDAC__face_param(block, p)->value = shared[p].shown;
}

void UI_VDAC__crit_surfaces_from_ui(bool with_shared, const UI_VDAC__class_ui_t* ui,
                                    const UI_VDAC__shared_param_t* shared, VDAC_face_criteria_s* block) {
    if (with_shared) UI_VDAC__crit_shared_from_ui(ui, shared, block);
    // Item 8 is in the list too, so its value and sub-check bits come from row 8; only its active
    // and log bits are then replaced from row 7.
    for (int c : kSurfaceCriteria) row_from_ui(ui->rows[c], &block->items[c]);
    // "Tiny Patch" (criterion 7's toggle and menu) drives criterion 8.
    set_flag(block->items[8].flags, VDAC_ITEM_ACTIVE, ui->rows[7].active != 0);
    set_flag(block->items[8].flags, VDAC_ITEM_FULL_LOG, ui->rows[7].full_log != 0);
}

void UI_VDAC__crit_topology_from_ui(bool with_shared, const UI_VDAC__class_ui_t* ui,
                                    const UI_VDAC__shared_param_t* shared, VDAC_face_criteria_s* block) {
    // Without the shared part, the block's current segment check decides the derivations below.
    if (with_shared) UI_VDAC__crit_shared_from_ui(ui, shared, block);
    for (int c : kTopologyCriteria) row_from_ui(ui->rows[c], &block->items[c]);
    VDAC_item_s* items = block->items;
    const bool segments = block->segment_check != 0;
    // Item 16 was just copied from row 16 and keeps that value. Items 17 and 18 have no row copy,
    // so their value comes from 2 and 3 and their sub-check bits stay as the block had them.
    derive(&items[16], (items[13].flags & VDAC_ITEM_SPIKE_CUT) != 0, items[13], false);
    derive(&items[17], segments && (items[2].flags & VDAC_ITEM_ACTIVE), items[2], true);
    derive(&items[18], segments && (items[3].flags & VDAC_ITEM_ACTIVE), items[3], true);
}

void UI_VDAC__crit_faces_from_ui(const UI_VDAC__class_ui_t* ui, const UI_VDAC__shared_param_t* shared,
                                 VDAC_face_criteria_s* block) {
    // The surfaces merge runs first because it stores the shared parameters and the segment check,
    // which the topology merge then relies on without storing them again.
    UI_VDAC__crit_surfaces_from_ui(true, ui, shared, block);
    UI_VDAC__crit_topology_from_ui(false, ui, shared, block);
}

void UI_VDAC__crit_solids_to_ui(const UI_VDAC_options_s* options, UI_VDAC__class_ui_t* ui,
                                UI_VDAC__shared_param_t shared[UI_VDAC_SHARED_PARAMS]) {
    const VDAC_face_criteria_s& faces = options->cfg.face_criteria;
    // Entries 2, 3 and 4 of `shared` are not touched, so they hold whatever was there before.
    for (int p : kSolidSharedParams) {
        shared[p].item = UI_VDAC__face_param(&faces, p);
        shared[p].shown = shared[p].item->value;
    }
    const VDAC_solid_criteria_s& solids = options->cfg.solid_criteria;
    ui->fields[0] = solids.apply_brep_checks;
    for (int c = 0; c < VDAC_SOLID_ITEMS; ++c) row_to_ui(solids.items[c], &ui->rows[c]);
}

void UI_VDAC__crit_solids_from_ui(const UI_VDAC__class_ui_t* ui, const UI_VDAC__shared_param_t* shared,
                                  VDAC_face_criteria_s* faces, VDAC_solid_criteria_s* solids) {
    for (int c = 0; c < VDAC_SOLID_ITEMS; ++c) row_from_ui(ui->rows[c], &solids->items[c]);
    solids->apply_brep_checks = ui->fields[0];
    // Criterion 1 follows row 0's toggle and log detail, overriding what the loop copied from row
    // 1; its value still comes from row 1.
    set_flag(solids->items[1].flags, VDAC_ITEM_ACTIVE, ui->rows[0].active != 0);
    set_flag(solids->items[1].flags, VDAC_ITEM_FULL_LOG, ui->rows[0].full_log != 0);
    for (int p : kSolidSharedParams) UI_VDAC__face_param(faces, p)->value = shared[p].shown;
}

void UI_VDAC__crit_drawings_to_ui(const VDAC_drawing_criteria_s* block, UI_VDAC__class_ui_t* ui,
                                  VDAC_sm_line_list_s* valid_fonts) {
    for (int c = 0; c < VDAC_DRAWING_ITEMS; ++c) row_to_ui(block->items[c], &ui->rows[c]);
    // Emptying first keeps a repeated call from adding the fonts twice. The target must not be the
    // block's own list, which would be emptied before it is read.
    VDAC_sm_delete_line_list(valid_fonts);
    for (const VDAC_sm_line_s* line = block->valid_fonts.first; line != nullptr; line = line->next) {
        int length = 0;
        VDAC_sm_add_line(valid_fonts, line->text, &length);
    }
}

void UI_VDAC__crit_drawing_rows_from_ui(const UI_VDAC__class_ui_t* ui, VDAC_drawing_criteria_s* block) {
    // The block's valid fonts are not written here; UI_VDAC__crit_drawings_from_ui refills them
    // separately.
    for (int c = 0; c < VDAC_DRAWING_ITEMS; ++c) row_from_ui(ui->rows[c], &block->items[c]);
}
