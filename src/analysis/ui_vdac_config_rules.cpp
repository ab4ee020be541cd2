// The rules every page of the criteria editor shares: which items follow a
// toggle or a sub-check, the criterion chains, the value ranges, the twin
// "Segment Check" toggles, the shared face parameters' fields, and the
// availability of criteria the engine restricts.
#include <initializer_list>

#include "analysis/ui_vdac_config.h"

namespace {

using E = UI_VDAC__elem_t;
using F = UI_VDAC__follow_t;
using Ui = UI_VDAC__criteria_ui_t;

// ---------------------------------------------------------------- chains

// A criterion of a chain: the criteria it needs on, and those that keep it on.
struct ChainLink {
    int kind;
    int criterion;
    // Switched on together with this criterion. The list must be complete, since
    // UI_VDAC__crit_toggle_cb does not go on to the links of the criteria it switches on; that is
    // why 3 names both 2 and 1.
    std::initializer_list<int> requires_on;
    // Direct dependents are enough: 1 names 2 but not 3, because 3 being on implies that 2 is on
    // as well.
    std::initializer_list<int> kept_on_by;
};
const ChainLink kChains[] = {
    {UI_VDAC_PAGE_CURVES, 3, {2, 1}, {}},
    {UI_VDAC_PAGE_CURVES, 2, {1}, {3}},
    {UI_VDAC_PAGE_CURVES, 1, {}, {2}},
    {UI_VDAC_PAGE_TOPOLOGY, 3, {2, 1}, {}},
    {UI_VDAC_PAGE_TOPOLOGY, 2, {1}, {3}},
    {UI_VDAC_PAGE_TOPOLOGY, 28, {1}, {}},
    {UI_VDAC_PAGE_TOPOLOGY, 1, {}, {2, 28}},
};
const ChainLink* chain_link(int kind, int criterion) {
    for (const ChainLink& link : kChains)
        if (link.kind == kind && link.criterion == criterion) return &link;
    return nullptr;
}

// For callbacks whose client data is an element reference; the value callbacks further down get a
// criterion row or a shared parameter instead and must not use it.
const UI_VDAC__element_ref_t& ref_of(void* client) { return *static_cast<UI_VDAC__element_ref_t*>(client); }

// The rule that keeps a toggle on while a toggle depending on it is on:
// the toggle is set back on and the value becomes 1.
void UI_VDAC__crit_keep_on(const ChainLink& link, DLG_cb_data_s* dialog, Ui* ui, QJUI_value_cb_s* value) {
    if (value->integer != 0) return;
    for (int dependent : link.kept_on_by) {
        const int pos = UI_VDAC__crit_position(ui, UI_VDAC__crit_find_id(link.kind, E::toggle, dependent));
        if (pos < 0) continue;
        QJUI_value_cb_s asked{};
        mtAskItemValue(dialog, pos, &asked);
        if (asked.integer == 0) continue;
        // Both steps are needed: the item shows on again, and the changed value makes
        // UI_VDAC__crit_toggle_cb record the criterion as active. Switching curve criterion 1 off
        // while 2 is on ends this way.
        UI_VDAC__crit_set_toggle(dialog, ui, UI_VDAC__crit_find_id(link.kind, E::toggle, link.criterion), 1);
        value->integer = 1;
        return;
    }
}

// The toggles a criterion governs besides its own: another row's toggle,
// and for some the class's "Segment Check" (on the page named).
struct Governs {
    int class_index;
    int criterion;
    int toggle_of;
    int segment_page;  // -1 none
};
// These criteria have no toggle of their own on a page, so their availability acts on the toggle
// of another row. Face criterion 17, for one, acts on toggle 2 and on the topology page's Segment
// Check.
constexpr Governs kGoverns[] = {
    {VDAC_class_curves, 7, 2, UI_VDAC_PAGE_CURVES},
    {VDAC_class_curves, 8, 3, UI_VDAC_PAGE_CURVES},
    {VDAC_class_curves, 11, 10, -1},
    {VDAC_class_faces, 8, 7, -1},
    {VDAC_class_faces, 16, 13, -1},
    {VDAC_class_faces, 17, 2, UI_VDAC_PAGE_TOPOLOGY},
    {VDAC_class_faces, 18, 3, UI_VDAC_PAGE_TOPOLOGY},
    {VDAC_class_solids, 1, 0, -1},
    {VDAC_class_solids, 8, 7, -1},
};

void set_governed(DLG_cb_data_s* dialog, const Ui* ui, int class_index, int criterion, bool on) {
    int toggle = criterion;
    int segment_page = -1;
    for (const Governs& g : kGoverns)
        if (g.class_index == class_index && g.criterion == criterion) {
            toggle = g.toggle_of;
            segment_page = g.segment_page;
        }
    // Faces match two pages; on the one without this toggle the search gives -1, which
    // UI_VDAC__crit_set_sensitive ignores.
    for (int kind = 0; kind < UI_VDAC_PAGE_DEBUG; ++kind) {
        if (UI_VDAC__crit_class_of(kind) != class_index) continue;
        UI_VDAC__crit_set_sensitive(dialog, ui, on, {UI_VDAC__crit_find_id(kind, E::toggle, toggle)});
    }
    // The curves page holds its Segment Check as class toggle 1, the topology page as the segment
    // twin, hence two lookups.
    if (segment_page == UI_VDAC_PAGE_CURVES) UI_VDAC__crit_set_sensitive(dialog, ui, on, {UI_VDAC__crit_find_id(segment_page, E::class_toggle, 1)});
    if (segment_page == UI_VDAC_PAGE_TOPOLOGY) UI_VDAC__crit_set_sensitive(dialog, ui, on, {UI_VDAC__crit_find_id(segment_page, E::segment_twin, 0)});
}

}  // namespace

// The working toggles made consistent before a display, in chain order.
void UI_VDAC__crit_normalise_chains(Ui* ui) {
    for (const ChainLink& link : kChains) {
        UI_VDAC__class_ui_t& c = ui->classes[UI_VDAC__crit_class_of(link.kind)];
        // Pages not requested keep their rows as they are. This only switches criteria on: with
        // curve criterion 3 active and 1 and 2 off, all three end up active.
        if (!ui->requested[link.kind] || !c.rows[link.criterion].active) continue;
        for (int needed : link.requires_on) c.rows[needed].active = 1;
    }
}

// ---------------------------------------------------------------- callbacks

int UI_VDAC__crit_toggle_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Ui* ui = ref_of(client).ui;
    const int id = ref_of(client).id;
    const int kind = UI_VDAC__crit_kind_of_id(id);
    const int criterion = UI_VDAC__crit_element(id).index;
    UI_VDAC__class_ui_t& c = ui->classes[UI_VDAC__crit_class_of(kind)];
    const ChainLink* link = chain_link(kind, criterion);
    // Must come before the value is stored, because it may turn an off back into an on.
    if (link != nullptr) UI_VDAC__crit_keep_on(*link, dialog, ui, value);
    c.rows[criterion].active = value->integer != 0 ? 1 : 0;
    UI_VDAC__crit_set_followers(dialog, ui, kind, criterion, F::toggle, c.rows[criterion].active != 0);
    // Each criterion pulled on gets its row, its toggle and its followers updated here, so the
    // working state and the dialog agree. Switching topology criterion 28 on does this for
    // criterion 1.
    if (link != nullptr && c.rows[criterion].active) {
        for (int needed : link->requires_on) {
            c.rows[needed].active = 1;
            UI_VDAC__crit_set_toggle(dialog, ui, UI_VDAC__crit_find_id(kind, E::toggle, needed), 1);
            UI_VDAC__crit_set_followers(dialog, ui, kind, needed, F::toggle, true);
        }
    }
    return 1;
}

int UI_VDAC__crit_no_embed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    const int id = ref_of(client).id;
    const int kind = UI_VDAC__crit_kind_of_id(id);
    ref_of(client).ui->classes[UI_VDAC__crit_class_of(kind)].rows[UI_VDAC__crit_element(id).index].no_embed = value->integer != 0;
    return 1;
}

int UI_VDAC__crit_spike_cut_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Ui* ui = ref_of(client).ui;
    const int id = ref_of(client).id;
    const int kind = UI_VDAC__crit_kind_of_id(id);
    const int criterion = UI_VDAC__crit_element(id).index;
    ui->classes[UI_VDAC__crit_class_of(kind)].rows[criterion].spike_cut = value->integer != 0;
    // For curve row 10 this wakes or greys the label and value of criterion 11.
    UI_VDAC__crit_set_followers(dialog, ui, kind, criterion, F::sub_check, value->integer != 0);
    return 1;
}

int UI_VDAC__crit_segment_twin_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Ui* ui = ref_of(client).ui;
    const int kind = UI_VDAC__crit_kind_of_id(ref_of(client).id);
    // One field stands behind the toggles of both pages, so the other toggle is set to match it.
    ui->classes[VDAC_class_faces].fields[0] = value->integer != 0;
    const int other = kind == UI_VDAC_PAGE_SURFACES ? UI_VDAC_PAGE_TOPOLOGY : UI_VDAC_PAGE_SURFACES;
    UI_VDAC__crit_set_toggle(dialog, ui, UI_VDAC__crit_find_id(other, E::segment_twin, 0), value->integer != 0);
    return 1;
}

int UI_VDAC__crit_value_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // The client here is the criterion's row itself, and the flags of the row's item tell which
    // member of the value union is in use.
    auto* row = static_cast<UI_VDAC__criterion_row_t*>(client);
    const VDAC_item_s* item = row->item;
    QF_VDAC_item_u entered{};
    if (item->flags & VDAC_ITEM_INTEGER) {
        entered.integer = value->integer;
        // Only an entry within the limits replaces the stored value; otherwise the row keeps its
        // previous one. With limits 1 to 10, typing 15 leaves the old number in place.
        if (entered.integer >= item->min_int && entered.integer <= item->max_int) {
            row->value = entered;
        } else if (entered.integer != 0 && !VDAC_cfg_is_item_value_in_range(entered, item)) {
            // An entry of zero outside the limits is dropped without the bell.
            MT_ring_bell();
        }
    } else {
        entered.real = value->real;
        if (entered.real >= item->min && entered.real <= item->max) {
            row->value = entered;
        } else if (entered.real > 0.0 && !VDAC_cfg_is_item_value_in_range(entered, item)) {
            // Reals are quiet for zero and negative entries alike, unlike integers, where a
            // negative one can ring.
            MT_ring_bell();
        }
    }
    return 1;
}

int UI_VDAC__crit_shared_value_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    // One parameter can have fields on several pages; while they are being synchronised, values
    // arriving here leave `edited` untouched.
    if (UI_VDAC__crit_synchronising()) return 1;
    auto* shared = static_cast<UI_VDAC__shared_param_t*>(client);
    if (shared->item->flags & VDAC_ITEM_INTEGER) shared->edited.integer = value->integer;
    else shared->edited.real = value->real;
    return 1;
}

// ---------------------------------------------------------------- availability

void UI_VDAC__crit_apply_availability(DLG_cb_data_s* dialog, const Ui* ui) {
    const UI_VDAC_options_s* o = ui->options;
    struct ClassAvailability {
        int class_index;
        int page;
        bool restricted;
        const int* enabled;
        int count;
    };
    const ClassAvailability classes[] = {
        {VDAC_class_curves, UI_VDAC_PAGE_CURVES, o->restrict_curve_criteria, o->curve_criterion_enabled,
         VDAC_CURVE_ITEMS},
        {VDAC_class_faces, UI_VDAC_PAGE_SURFACES, o->restrict_face_criteria, o->face_criterion_enabled,
         VDAC_FACE_ITEMS},
        {VDAC_class_solids, UI_VDAC_PAGE_SOLIDS, o->restrict_solid_criteria, o->solid_criterion_enabled,
         VDAC_SOLID_ITEMS},
    };
    for (const ClassAvailability& c : classes) {
        if (!ui->requested[c.page] || !c.restricted) continue;
        // All off first, then the enabled ones on, because several criteria can share a toggle.
        // Faces 7 and 8 both act on toggle 7: with 7 enabled and 8 not, a single pass would let 8
        // grey it again.
        for (int k = 0; k < c.count; ++k) set_governed(dialog, ui, c.class_index, k, false);
        for (int k = 0; k < c.count; ++k)
            if (c.enabled[k] != 0) set_governed(dialog, ui, c.class_index, k, true);
        // Under a solids restriction the B-Rep toggle goes grey whatever single criteria are
        // enabled.
        if (c.class_index == VDAC_class_solids)
            UI_VDAC__crit_set_sensitive(dialog, ui, false, {UI_VDAC__crit_find_id(UI_VDAC_PAGE_SOLIDS, E::class_toggle, 0)});
    }
}

void UI_VDAC__crit_set_toggle(DLG_cb_data_s* dialog, const UI_VDAC__criteria_ui_t* ui, int id, int on) {
    const int pos = UI_VDAC__crit_position(ui, id);
    // An item without a place in the dialog is left alone, so callers can pass the result of a
    // failed lookup.
    if (pos < 0) return;
    QJUI_value_cb_s value{};
    value.item_index = pos;
    value.integer = on;
    mtSetItemValue(dialog, pos, &value);
}

// Makes each listed item sensitive or not; identifiers without a position
// below the number of items are skipped.
void UI_VDAC__crit_set_sensitive(DLG_cb_data_s* dialog, const Ui* ui, bool on, std::initializer_list<int> ids) {
    for (int id : ids) {
        // A negative identifier ends the whole list, so one that may be missing belongs alone or
        // last; the callers here pass one identifier at a time.
        if (id < 0) return;
        const int pos = UI_VDAC__crit_position(ui, id);
        if (pos >= 0 && pos < ui->item_count) mtChangeItemSensitivity(dialog, pos, on);
    }
}

// The items of a page that follow criterion `group`'s toggle or sub-check.
void UI_VDAC__crit_set_followers(DLG_cb_data_s* dialog, const Ui* ui, int kind, int group, F follow, bool on) {
    const UI_VDAC__page_table_t& page = UI_VDAC__crit_page_table(kind);
    // Element k has the identifier first id plus k. On the curves page, group 10 with F::sub_check
    // selects just the label and value of criterion 11; with F::toggle it selects the spike check,
    // menu and value of 10.
    for (int k = 0; k < page.count; ++k)
        if (page.elements[k].group == group && page.elements[k].follow == follow)
            UI_VDAC__crit_set_sensitive(dialog, ui, on, {UI_VDAC__crit_first_id(kind) + k});
}

