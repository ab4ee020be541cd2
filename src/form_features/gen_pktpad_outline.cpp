// General pocket and pad: the placement and floor (top) outlines. Picks in
// the outline steps, through a section or as plain picks, keep the host
// record's outline lists in step; a datum axis alone in an outline step
// means "derive this outline from the other by a taper along the axis".
// Stored edges show as snapshot curves; an edit loads the stored feature
// into every step before the dialog opens.
#include <algorithm>
#include <vector>

#include "form_features/gen_pktpad_ui.h"
#include "frame/scope_guards.h"
#include "frame/step_objects.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/es_point.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmp_display.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_version.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/sc_section_query.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxmodel/varoff.h"

namespace {

// Turns picks and section edits into entries of two tag arrays in the host record, one for each
// outline. Single picks come in through the selected and deselected callbacks, which ask the
// engine for the current step; section edits come in through GEN_PKTPAD_section_changed_cb, which
// finds the step from the section pointer. Both ways meet in add_to_outline and
// remove_from_outline. Readers go through GEN_PKTPAD_ask_step_objects, which chooses between the
// engine's selection and the record's list. A snapshot table in the module state links displayed
// curves to the stored references they stand for, from the load of a feature until
// GEN_PKTPAD_erase_snapshots.
constexpr int kEntityDatumAxis = 196, kEntitySolid = 70;

bool is_axis(tag_t object) { return RM_ask_entity_type(object) == kEntityDatumAxis; }
bool is_outline_step(int step) {
    return step == GEN_PKTPAD_STEP_PLACEMENT_OUTLINE || step == GEN_PKTPAD_STEP_FLOOR_OUTLINE;
}

// Both members point into the record itself, so appending or removing through a slot changes the
// record's own count and array, also when the array moves as it grows.
struct OutlineSlot {
    int* count;
    tag_t** objects;
};
// A step other than the placement outline gets the floor list, so callers check is_outline_step
// first or pass a step that is known to be an outline step.
OutlineSlot outline_of(GEN_PKTPAD_data_s* record, int step) {
    if (step == GEN_PKTPAD_STEP_PLACEMENT_OUTLINE) return {&record->n_placement_outline, &record->placement_outline};
    return {&record->n_floor_outline, &record->floor_outline};
}

// Gives null until GEN_PKTPAD_init_selection_intent_cb has linked the section records to the
// dialog's data; callers test for that.
UI_SC_section_data_s* section_record(GEN_PKTPAD_ui_data_t* ui, int step) {
    return step == GEN_PKTPAD_STEP_PLACEMENT_OUTLINE ? ui->placement_section : ui->floor_section;
}

// A new feature is built on sections; an edit follows what the stored feature uses. Where this is
// false, GEN_PKTPAD_ask_step_objects reads the engine's selection instead of the record's list.
bool section_form(UI_STEPS_data_p steps, const GEN_PKTPAD_ui_data_t* ui) {
    return UI_STEPS_ask_mode(steps) == UI_STEPS_CREATE || GEN_PKTPAD_uses_outline_sections(ui->record->feature);
}

// What an outline list keeps of an object: an edge as its edge reference.
tag_t outline_form(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    // The solid type alone does not decide: an object of type 70 with another subtype is kept as
    // it is. Comparisons with list entries must pass the object through here first, or an edge
    // would not match its own entry.
    if (type == kEntitySolid && subtype == ENTITY_SUBTYPE_EDGE) return EREF_ask_eref_of_edge(ES_solid_ask_keldon_tag(object));
    return object;
}

}  // namespace

// Replaces the objects of a step without the change counting as a pick: the flag makes
// GEN_PKTPAD_selection_changed_cb return at once. An empty list just leaves the step cleared.
void GEN_PKTPAD_set_step_objects(UI_STEPS_data_p steps, int step, const std::vector<tag_t>& objects) {
    GEN_PKTPAD_module_s& m = GEN_PKTPAD_module();
    // The earlier value is put back, not false, so a call made while the flag is already set does
    // not switch the guard off for its caller.
    const bool before = m.setting_selection;
    m.setting_selection = true;
    brevel::ScopeExit restore([&] { m.setting_selection = before; });
    UI_STEPS_clear_selected_array(steps, step);
    if (!objects.empty()) UI_STEPS_set_selected_array(steps, step, objects.data(), static_cast<int>(objects.size()));
}

namespace {

// Copies the host's block into a vector and frees it. A null section and a failed query both give
// an empty list, so callers cannot tell them from a section without curves.
std::vector<tag_t> section_curves(SC_section* section) {
    int n = 0;
    tag_t* curves = nullptr;
    if (section == nullptr || SC_section_ask_entities(section, &n, &curves, nullptr) != 0) return {};
    std::vector<tag_t> out(curves, curves + n);
    SM_free(curves);
    return out;
}

// Takes one picked object into a step. A datum axis replaces whatever the step holds and stays out
// of the record's list; anything else drops an axis from the step and is appended to the list.
// Repeats are not looked for here: the section callback tests for them before it calls.
int add_to_outline(GEN_PKTPAD_ui_data_t* ui, UI_STEPS_data_p steps, int step, tag_t object) {
    GEN_PKTPAD_data_s* record = ui->record;
    if (is_axis(object)) {
        // The axis alone stands for the outline: the taper follows it.
        GEN_PKTPAD_empty_section(steps, step);
        // The engine draws the step's objects as it takes them; drawing the
        // axis once more would leave it lit after the axis is dropped.
        GEN_PKTPAD_set_step_objects(steps, step, {object});
        // The option is set before the refresh, so that the dialog item is redrawn from the new
        // value.
        ui->taper_vector_option = GEN_PKTPAD_OPTION_DATUM_AXIS;
        GEN_PKTPAD_refresh_item(ui, GEN_PKTPAD_ITEM_TAPER_VECTOR);
        record->taper_direction = 1;
        return 0;
    }
    // A curve and an axis exclude each other in an outline step, so a curve arriving after an axis
    // pushes the axis out of the selection.
    std::vector<tag_t> selection = brevel::step_object_list(steps, step);
    if (std::any_of(selection.begin(), selection.end(), is_axis)) {
        // The remaining objects keep their order, as remove_if moves them forward without
        // rearranging them.
        selection.erase(std::remove_if(selection.begin(), selection.end(), is_axis), selection.end());
        GEN_PKTPAD_set_step_objects(steps, step, selection);
        UI_STEPS_draw_selected_objects(steps, 0);
    }
    OutlineSlot slot = outline_of(record, step);
    // A failed append leaves the list as it was, and the caller learns of it through the error
    // code.
    return GEN_PKTPAD_append_tag(slot.objects, slot.count, outline_form(object)) ? 0 : GEN_PKTPAD_ERR_NO_MEMORY;
}

// Takes one object out of the record's list together with the alignment points that lie on it. The
// object may be a snapshot curve, which is first turned back into the stored reference it was made
// from.
int remove_from_outline(GEN_PKTPAD_ui_data_t* ui, int step, tag_t object) {
    // add_to_outline puts no axis into the list, so there is nothing to take out.
    if (is_axis(object)) return 0;
    tag_t stored = outline_form(object);
    GEN_PKTPAD_snapshot_table_s& table = GEN_PKTPAD_module().snapshots;
    // If the picked curve stands in row 2 of the table, references[2] is the entry to remove from
    // the outline. The row is blanked and not closed up, so the two arrays stay parallel and
    // GEN_PKTPAD_erase_snapshots passes over it.
    for (int i = 0; i < table.count; ++i) {
        // Blanked rows hold NULL_TAG, so without the second test a null object would match one of
        // them.
        if (table.curves[i] != stored || stored == NULL_TAG) continue;
        CMP_display_snapshot(2, 0, stored);
        stored = table.references[i];
        table.curves[i] = NULL_TAG;
        break;
    }
    OutlineSlot slot = outline_of(ui->record, step);
    GEN_PKTPAD_remove_tag(slot.objects, slot.count, stored);
    // The points are found by the stored form of the curve, so this has to use the translated tag
    // and not the object that was picked.
    return GEN_PKTPAD_delete_points_on_curve(ui, step, stored);
}

// A section that is not the floor's counts as the placement's, also while no floor section record
// is linked.
int outline_step_of(GEN_PKTPAD_ui_data_t* ui, const SC_section* section) {
    if (ui->floor_section && ui->floor_section->section == section) return GEN_PKTPAD_STEP_FLOOR_OUTLINE;
    return GEN_PKTPAD_STEP_PLACEMENT_OUTLINE;
}

void set_item40_sensitivity(GEN_PKTPAD_ui_data_t* ui, bool sensitive) {
    if (ui->dialog) mtChangeItemSensitivity(ui->dialog, GEN_PKTPAD_ITEM_REVERSE_REGION, sensitive);
}

// Redraws an outline step's temporary display and items.
void refresh_step(UI_STEPS_data_p steps, int step) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    const bool pocket = ui->record->kind == GEN_PKTPAD_POCKET;
    // The old drawings go first: the label is overwritten below, and after that nothing here could
    // name them for deletion.
    if (ui->display_label != 0) {
        DSS_TEMP_view_spec_s views{};
        DSS_TEMP_get_view_spec_from_opt(-3, &views);
        DSS_TEMP_delete_by_label(views, ui->display_label, false);
    }
    // The drawing calls below lie between this new label and DSS_TEMP_end_label. The stored number
    // is what the next refresh and GEN_PKTPAD_exit_cb use to delete them.
    ui->display_label = DSS_TEMP_new_label();
    const int own = step;
    const int other = step == GEN_PKTPAD_STEP_PLACEMENT_OUTLINE ? GEN_PKTPAD_STEP_FLOOR_OUTLINE
                                                                : GEN_PKTPAD_STEP_PLACEMENT_OUTLINE;
    // The label names the opposite outline, since that is where a taper for this step would start.
    // In the floor step this is the placement outline for both kinds; in the placement step a pad
    // says top where a pocket says floor.
    const char* label = step == GEN_PKTPAD_STEP_FLOOR_OUTLINE ? "From Placement Outline"
                        : pocket                              ? "From Floor Outline"
                                                              : "From Top Outline";
    if (ui->dialog) mtChangeItemLabel(ui->dialog, GEN_PKTPAD_ITEM_TAPER_LABEL, label);
    // A step with curves shows their direction. A step without them shows the taper vector at the
    // other outline, but just when the taper goes by a vector and not along a datum axis.
    if (GEN_PKTPAD_outline_has_curves(steps, own)) {
        // The floor outline shows its open side only while the placement has none.
        const bool with_side = step == GEN_PKTPAD_STEP_PLACEMENT_OUTLINE || ui->record->n_placement_outline == 0;
        GEN_PKTPAD_show_outline_direction(steps, own, with_side);
    } else if (ui->record->taper_direction == 1 && ui->taper_vector_option != GEN_PKTPAD_OPTION_DATUM_AXIS) {
        GEN_PKTPAD_show_taper_vector(steps, other);
    }
    // The other outline is drawn without its side, so at most the current step's outline asks for
    // one.
    if (GEN_PKTPAD_outline_has_curves(steps, other)) GEN_PKTPAD_show_outline_direction(steps, other, false);
    DSS_TEMP_end_label(ui->display_label);
}

}  // namespace

// The vector form of GEN_PKTPAD_ask_step_objects; it copies the block and frees it, so the caller
// has nothing to release.
std::vector<tag_t> GEN_PKTPAD_step_objects(UI_STEPS_data_p steps, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    GEN_PKTPAD_ask_step_objects(steps, step, &objects, &count);
    std::vector<tag_t> out(objects, objects + count);
    SM_free(objects);
    return out;
}

// Answers what a step holds, in a block the caller frees with SM_free. There are three sources:
// the engine's selection for a step that is no outline or for the list form, a lone datum axis
// from the selection, and otherwise a copy of the record's outline list.
int GEN_PKTPAD_ask_step_objects(UI_STEPS_data_p steps, int step, tag_t** objects, int* count) {
    *objects = nullptr;
    *count = 0;
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    if (!is_outline_step(step) || !section_form(steps, ui)) return UI_STEPS_ask_selected_array(steps, step, objects, count);
    const std::vector<tag_t> selection = brevel::step_object_list(steps, step);
    // The axis is tested first because it lives in the step's selection alone; the record's list
    // does not show it.
    if (selection.size() == 1 && is_axis(selection[0])) {
        *count = hx::copy_to_block(selection, objects);
        return 0;
    }
    // A copy is handed out so that the caller's SM_free cannot release the record's own array.
    OutlineSlot slot = outline_of(ui->record, step);
    *count = hx::copy_to_block(std::vector<tag_t>(*slot.objects, *slot.objects + *slot.count), objects);
    return 0;
}

// True when the step holds something other than a lone datum axis. No objects or one axis give
// false; one curve, or two objects of whatever type, give true.
bool GEN_PKTPAD_outline_has_curves(UI_STEPS_data_p steps, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    GEN_PKTPAD_ask_step_objects(steps, step, &objects, &count);
    // The pointer is captured by value, so the guard has to be made after the query has filled it;
    // made earlier it would free null and leak the block.
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return count > 0 && objects != nullptr && !(count == 1 && is_axis(objects[0]));
}

// Works on the engine's current step and not on a step passed in; outside the outline steps it
// changes nothing and returns 0.
int GEN_PKTPAD_add_outline_object(tag_t object, UI_STEPS_data_p steps) {
    const int step = UI_STEPS_ask_step(steps);
    if (!is_outline_step(step)) return 0;
    return add_to_outline(GEN_PKTPAD_ui_of(steps), steps, step, object);
}

int GEN_PKTPAD_remove_outline_object(tag_t object, UI_STEPS_data_p steps) {
    const int step = UI_STEPS_ask_step(steps);
    if (!is_outline_step(step)) return 0;
    return remove_from_outline(GEN_PKTPAD_ui_of(steps), step, object);
}

void GEN_PKTPAD_outline_selected_cb(const SEL_selected_object_s* selected, UI_STEPS_data_p steps) {
    GEN_PKTPAD_add_outline_object(selected->object, steps);
}

void GEN_PKTPAD_outline_deselected_cb(const SEL_selected_object_s* selected, UI_STEPS_data_p steps) {
    GEN_PKTPAD_remove_outline_object(selected->object, steps);
}

// Brings the record's list in line with a section after the host has changed it. It does not get
// the curves that changed, so it reads all the section's curves and compares them with the list:
// an addition appends what is missing, a removal drops what the section no longer has.
int GEN_PKTPAD_section_changed_cb(SC_section* section, void*, logical added, void* data) {
    auto* ui = static_cast<GEN_PKTPAD_ui_data_t*>(data);
    // The data pointer is the client data that fill_outline_intent stored. Without steps there is
    // no selection or display to keep in line.
    if (ui == nullptr || ui->steps == nullptr) return 0;
    UI_STEPS_data_p steps = ui->steps;
    const int step = outline_step_of(ui, section);
    OutlineSlot slot = outline_of(ui->record, step);
    // Read before the list changes, because the additions below raise the count while the choice
    // of the starting curve and the test for repeats still depend on the earlier state.
    const bool first = *slot.count == 0;
    tag_t seed = NULL_TAG;
    // Only the first addition looks for the curve that was picked. If no seed is found, seed stays
    // NULL_TAG and the section's own order is used.
    if (added && first) {
        tag_t entity = NULL_TAG;
        const double help[3] = {0, 0, 0};
        double at[3] = {0, 0, 0};
        if (UI_SC_ask_seed_entity(&entity, help, at) == 0 && entity != NULL_TAG) {
            int n = 0;
            tag_t* from_seed = nullptr;
            SC_section_ask_seed_curves(section, entity, &n, &from_seed);
            if (n > 0) seed = from_seed[0];
            SM_free(from_seed);
        }
    } else if (!added && first) {
        // Nothing is listed, so a removal has nothing to drop and the redraw is skipped too.
        return 0;
    }
    std::vector<tag_t> curves = section_curves(section);
    // An addition that yields no curves leaves the list, the display and the items untouched.
    if (added && curves.empty()) return 0;
    bool emptied = false;
    if (added) {
        if (first) {
            // The outline starts at the picked curve, whatever order the section lists.
            auto it = std::find(curves.begin(), curves.end(), seed);
            // This is a swap and not a rotation: curves a, b, c, d with seed c become c, b, a, d.
            if (it != curves.end()) std::iter_swap(curves.begin(), it);
        }
        for (tag_t curve : curves) {
            const tag_t stored = outline_form(curve);
            // The first addition starts from an empty list and takes in each curve; later ones
            // pass over those already listed. The array is read through the slot on each turn
            // because an append may move it.
            if (!first && std::find(*slot.objects, *slot.objects + *slot.count, stored) != *slot.objects + *slot.count)
                continue;
            add_to_outline(ui, steps, step, curve);
        }
    } else {
        // The section's curves are brought into stored form before the comparison. With e1, c2, e3
        // listed and only c2 left in the section, e1 and e3 are removed.
        std::vector<tag_t> held;
        for (tag_t curve : curves) held.push_back(outline_form(curve));
        // A section without curves, or one that cannot be read, empties the whole list.
        emptied = held.empty();
        const std::vector<tag_t> listed(*slot.objects, *slot.objects + *slot.count);  // a copy: removal changes it
        for (tag_t object : listed)
            if (emptied || std::find(held.begin(), held.end(), object) == held.end())
                remove_from_outline(ui, step, object);
    }
    // The list must be final by now, since the redraw, the items and the sensitivity below all
    // read the outline through it.
    refresh_step(steps, step);
    GEN_PKTPAD_update_outline_items(steps);
    // An emptied outline switches the item off without asking; otherwise the usual sensitivity
    // callback decides.
    set_item40_sensitivity(ui, !emptied && GEN_PKTPAD_item_sensitivity_cb(steps, GEN_PKTPAD_ITEM_REVERSE_REGION));
    return 0;
}

// Takes away the rules that supply a section's curves, as the curves themselves are results of the
// rules. Several curves can come from one rule, so each rule number is collected once.
void GEN_PKTPAD_empty_section(UI_STEPS_data_p steps, int step) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    UI_SC_section_data_s* record = section_record(ui, step);
    if (record == nullptr || record->section == nullptr) return;
    std::vector<int> rules;
    for (tag_t curve : section_curves(record->section)) {
        // The start value -1 marks a curve for which no rule was reported; such a curve adds
        // nothing to the list.
        int rule = -1;
        SC_section_ask_rule_of_entity(record->section, curve, &rule);
        if (rule >= 0 && std::find(rules.begin(), rules.end(), rule) == rules.end()) rules.push_back(rule);
    }
    // The highest first, so the numbers of the others stay good.
    std::sort(rules.rbegin(), rules.rend());
    // Collected rules 0, 2 and 1 are removed as 2, 1, 0.
    for (int rule : rules) SC_section_remove_rule(record->section, rule);
}

// Gives the section's tag and brings a caller's curve list up to date with it, keeping the
// caller's order where it can. The tag is set only if the section has curves. Without a section,
// count and list stay untouched. The list must be a block that SM_free can release, as it may be
// replaced.
int GEN_PKTPAD_collect_section(UI_STEPS_data_p steps, int step, tag_t* section, int* count, tag_t** list) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    UI_SC_section_data_s* record = section_record(ui, step);
    *section = NULL_TAG;
    if (record == nullptr || record->section == nullptr) return 0;
    const std::vector<tag_t> curves = section_curves(record->section);
    if (!curves.empty()) *section = OM_ask_object_tag(record->section);
    // A caller that passes no list gets just the number of curves.
    if (list == nullptr) {
        *count = static_cast<int>(curves.size());
        return 0;
    }
    // The count is used only when there is a list, so a null list counts as empty whatever the
    // count says. The copy also lets the old block be freed further down.
    std::vector<tag_t> old(*list, *list + (*list ? *count : 0));
    std::vector<tag_t> sorted_old = old, sorted_new = curves;
    std::sort(sorted_old.begin(), sorted_old.end());
    std::sort(sorted_new.begin(), sorted_new.end());
    // Sorted copies are compared, so a mere difference in order counts as no change, and the
    // caller keeps both its block and its order.
    if (!old.empty() && sorted_old == sorted_new) return 0;
    // The new curves in the old list's order where they match, the others after.
    std::vector<tag_t> arranged;
    // An old list a, b, c and section curves c, d, a give a, c, d: b has gone, a and c keep their
    // old order, and d follows.
    for (tag_t t : old)
        if (std::find(curves.begin(), curves.end(), t) != curves.end()) arranged.push_back(t);
    for (tag_t t : curves)
        if (std::find(arranged.begin(), arranged.end(), t) == arranged.end()) arranged.push_back(t);
    tag_t* made = nullptr;
    const int n = hx::copy_to_block(arranged, &made);
    // An empty result is not taken for a failed allocation; it goes on and replaces the old list
    // with a count of 0.
    if (!arranged.empty() && made == nullptr) return 0;  // no memory: the old list stays
    // The old block is released only once the new one is in hand, so that a failure above cannot
    // leave the caller without a list.
    SM_free(*list);
    *list = made;
    *count = n;
    return 0;
}

void GEN_PKTPAD_refresh_outline_step(UI_STEPS_data_p steps) {
    const int step = UI_STEPS_ask_step(steps);
    if (is_outline_step(step)) refresh_step(steps, step);
}

// Adjusts the dialog after the current outline has gained its first curve or lost its last one. It
// reads the outline through GEN_PKTPAD_outline_has_curves, so the list must be changed before this
// is called.
void GEN_PKTPAD_update_outline_items(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    const int step = UI_STEPS_ask_step(steps);
    if (!is_outline_step(step)) return;
    const bool curves = GEN_PKTPAD_outline_has_curves(steps, step);
    const int shown = GEN_PKTPAD_module().outline_group_shown;
    // The visibility is worked out again only if what is shown contradicts the outline: shown as 1
    // without curves, or as 0 with curves. Another value of the flag triggers nothing.
    if ((shown == 1 && !curves) || (shown == 0 && curves)) GEN_PKTPAD_item_visibility_cb(ui->dialog, steps);
    // Alignment needs curves in both outlines, so losing them here sets the method back to 0,
    // which also closes the two point steps in GEN_PKTPAD_step_sensitivity_cb.
    if (!curves && ui->dialog) {
        ui->record->alignment_method = 0;
        GEN_PKTPAD_refresh_item(ui, GEN_PKTPAD_ITEM_ALIGNMENT_METHOD);
    }
}

void GEN_PKTPAD_hide_sections_cb(UI_STEPS_data_p steps) {
    const int step = UI_STEPS_ask_step(steps);
    if (step != GEN_PKTPAD_STEP_PLACEMENT_POINTS && step != GEN_PKTPAD_STEP_FLOOR_POINTS) return;
    // These are the sections stored in the record, not the ones the dialog works with; a new
    // feature that stores none has nothing to hide here.
    const GEN_PKTPAD_data_s* record = GEN_PKTPAD_ui_of(steps)->record;
    for (tag_t section : {record->placement_section, record->floor_section})
        if (section != NULL_TAG) UI_SC_section_hide(static_cast<SC_section*>(TAG_ask_pointer_of_tag(section)), true);
}

// Ends the display of the snapshots still in the table and frees both arrays. Blanked rows were
// already handled when their curve was deselected.
void GEN_PKTPAD_erase_snapshots() {
    GEN_PKTPAD_snapshot_table_s& table = GEN_PKTPAD_module().snapshots;
    for (int i = 0; i < table.count; ++i)
        if (table.curves[i] != NULL_TAG) CMP_display_snapshot(2, 0, table.curves[i]);
    SM_free(table.curves);
    SM_free(table.references);
    // The reset gives null arrays and a count of 0, the state from which GEN_PKTPAD_append_tag can
    // start again.
    table = GEN_PKTPAD_snapshot_table_s{};
}

namespace {

// A step's objects from a stored outline list: stored edges as snapshot
// curves (an edge whose snapshot fails is left out), repeats skipped.
std::vector<tag_t> outline_selection(const GEN_PKTPAD_data_s* record, const tag_t* outline, int count) {
    GEN_PKTPAD_snapshot_table_s& table = GEN_PKTPAD_module().snapshots;
    std::vector<tag_t> selection;
    for (int i = 0; i < count; ++i) {
        tag_t object = outline[i];
        // A negative entity type marks an entry that needs a snapshot before it can be shown;
        // other entries go into the selection as they are.
        if (RM_ask_entity_type(object) < 0) {
            int error = 0;
            const tag_t curve = CMP_ask_curve_snapshot(object, record->feature, 0, -1, &error);
            if (error != 0 || curve == NULL_TAG) continue;
            // The two arrays share one count, so each append advances a local copy. With a count
            // of 3, both values go to index 3 and only then does the count become 4. If the second
            // append fails, the count stays 3 and the next snapshot overwrites the unmatched
            // curve.
            int n = table.count;
            if (!GEN_PKTPAD_append_tag(&table.curves, &n, curve)) continue;
            n = table.count;
            if (!GEN_PKTPAD_append_tag(&table.references, &n, object)) continue;
            table.count = n;
            CMP_display_snapshot(1, 0, curve);
            object = curve;
        }
        if (std::find(selection.begin(), selection.end(), object) == selection.end()) selection.push_back(object);
    }
    return selection;
}

// Resolves stored face references to the objects a step can select. References that no longer lead
// to a face are skipped and two that lead to the same object give one entry, so the result may be
// shorter than count.
std::vector<tag_t> faces_of_references(const tag_t* references, int count) {
    std::vector<tag_t> faces;
    for (int i = 0; i < count; ++i) {
        const tag_t target = FREF_ask_top_targets_of_fref_1(references[i]);
        tag_t face = NULL_TAG;
        if (FREF_ask_face_of_fref_1(references[i], 1, target, &face) != 0 || face == NULL_TAG) continue;
        const tag_t object = qxlook(face);
        if (object != NULL_TAG && std::find(faces.begin(), faces.end(), object) == faces.end()) faces.push_back(object);
    }
    return faces;
}

// Fills a face step from the first source that applies: the collector, then the face references,
// then a plane for kind 1 or 2.
void load_faces(UI_STEPS_data_p steps, int step, tag_t collector, const tag_t* references, int count, int kind,
                tag_t plane) {
    if (collector != NULL_TAG) {
        UI_STEPS_set_step_data_from_collector(steps, step, collector);
    } else if (count > 0) {
        // If none of the references resolves, the step stays empty; the plane is not tried as a
        // replacement.
        const std::vector<tag_t> faces = faces_of_references(references, count);
        if (!faces.empty()) UI_STEPS_set_selected_array(steps, step, faces.data(), static_cast<int>(faces.size()));
    } else if (kind == 1 || kind == 2) {
        // Kind 1 holds a stored id that must first be turned into the plane object; kind 2 holds
        // the object to select.
        const tag_t object = kind == 1 ? GEN_PKTPAD_plane_object_eid(plane) : plane;
        if (object != NULL_TAG) UI_STEPS_set_selected_array(steps, step, &object, 1);
    }
}

void load_outline(UI_STEPS_data_p steps, int step, tag_t section, const tag_t* outline, int count) {
    if (section != NULL_TAG) return;  // the section record shows it
    // Besides building the selection, this call fills the snapshot table, through which
    // remove_from_outline later finds the stored edges.
    const std::vector<tag_t> selection = outline_selection(GEN_PKTPAD_ui_of(steps)->record, outline, count);
    if (!selection.empty())
        UI_STEPS_set_selected_array(steps, step, selection.data(), static_cast<int>(selection.size()));
}

// A point object on the curve at the normalised parameter; NULL_TAG when the
// curve cannot be evaluated.
tag_t point_on_curve(tag_t curve, double parameter) {
    int form = 0;
    void* evaluator = nullptr;
    if (evcrvu(curve, &form, &evaluator) != 0 || evaluator == nullptr) return NULL_TAG;
    double range[2] = {0, 1}, at[3] = {0, 0, 0};
    // The range must be read first, and the && keeps that order. With a range of 2 to 6, parameter
    // 0.25 is evaluated at 0.25 * 4 + 2 = 3.
    const bool ok = evcrvp(evaluator, range) == 0 &&
                    evcrve(evaluator, parameter * (range[1] - range[0]) + range[0], 0, at) == 0;
    // The evaluator is released whether or not the evaluation succeeded.
    evcrvf(evaluator);
    return ok ? ES_create_point(at) : NULL_TAG;
}

// The stored alignment pairs as point objects of steps 9 and 11.
void load_alignment_points(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    const GEN_PKTPAD_data_s* record = ui->record;
    const int n = record->n_alignment_pairs;
    if (n <= 0) return;
    // One row for each outline ties the stored arrays to the dialog arrays and the step they fill,
    // so that a single loop serves both sides.
    const struct {
        int* count;
        tag_t** points;
        tag_t** curves;
        double** parameters;
        const tag_t* stored_curves;
        const double* stored_parameters;
        int step;
    } sides[] = {{&ui->n_placement_points, &ui->placement_points, &ui->placement_point_curves,
                  &ui->placement_point_parameters, record->alignment_placement_curves,
                  record->alignment_placement_parameters, GEN_PKTPAD_STEP_PLACEMENT_POINTS},
                 {&ui->n_floor_points, &ui->floor_points, &ui->floor_point_curves, &ui->floor_point_parameters,
                  record->alignment_floor_curves, record->alignment_floor_parameters, GEN_PKTPAD_STEP_FLOOR_POINTS}};
    for (const auto& side : sides) {
        auto* points = static_cast<tag_t*>(SM_calloc(static_cast<std::size_t>(n), sizeof(tag_t)));
        auto* curves = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(n) * sizeof(tag_t)));
        auto* parameters = static_cast<double*>(SM_alloc(static_cast<std::size_t>(n) * sizeof(double)));
        // If one of the three blocks is missing, this side is left out with its count unchanged,
        // and the loop goes on with the other side.
        if (points == nullptr || curves == nullptr || parameters == nullptr) {
            SM_free(points);
            SM_free(curves);
            SM_free(parameters);
            continue;
        }
        // The dialog's array keeps NULL_TAG for a point that could not be made, so index i means
        // the same pair in all its arrays and on both sides. The list built here holds only the
        // real points, since those alone can be selected.
        std::vector<tag_t> made;
        for (int i = 0; i < n; ++i) {
            curves[i] = side.stored_curves[i];
            parameters[i] = side.stored_parameters[i];
            points[i] = point_on_curve(curves[i], parameters[i]);
            if (points[i] != NULL_TAG) {
                DSS_regenerate_object(points[i]);
                made.push_back(points[i]);
            }
        }
        *side.count = n;
        *side.points = points;
        *side.curves = curves;
        *side.parameters = parameters;
        if (!made.empty()) UI_STEPS_set_selected_array(steps, side.step, made.data(), static_cast<int>(made.size()));
    }
}

// Translates a stored projection into the dialog's option: 1 copies the vector, 2 selects the axis
// in its own step, 3 marks a stored one. For another value the option keeps what it had.
void load_projection(UI_STEPS_data_p steps, int projection, const double* vector, tag_t axis, int* option,
                     double* ui_vector, int axis_step) {
    if (projection == 1) {
        *option = GEN_PKTPAD_OPTION_SPECIFIED;
        std::copy(vector, vector + 3, ui_vector);
    } else if (projection == 2) {
        *option = GEN_PKTPAD_OPTION_DATUM_AXIS;
        const tag_t object = GEN_PKTPAD_axis_object_eid(axis);
        if (object != NULL_TAG) UI_STEPS_set_selected_array(steps, axis_step, &object, 1);
    } else if (projection == 3) {
        *option = GEN_PKTPAD_OPTION_STORED;
    }
}

}  // namespace

// Expects the host record to be filled from the feature already, and the steps to be set up,
// because it reads the one and selects in the other. Entries that cannot be resolved are left out,
// and the result is 0 even then.
int GEN_PKTPAD_load_feature_into_steps(UI_STEPS_data_p steps) {
    GEN_PKTPAD_ui_data_t* ui = GEN_PKTPAD_ui_of(steps);
    GEN_PKTPAD_data_s* record = ui->record;
    load_faces(steps, GEN_PKTPAD_STEP_PLACEMENT_FACE, record->placement_face_collector, record->placement_faces,
               record->n_placement_faces, record->placement_kind, record->placement_plane);
    load_outline(steps, GEN_PKTPAD_STEP_PLACEMENT_OUTLINE, record->placement_section, record->placement_outline,
                 record->n_placement_outline);
    load_faces(steps, GEN_PKTPAD_STEP_FLOOR_FACE, record->floor_face_collector, record->floor_faces,
               record->n_floor_faces, record->floor_kind, record->floor_plane);
    load_outline(steps, GEN_PKTPAD_STEP_FLOOR_OUTLINE, record->floor_section, record->floor_outline,
                 record->n_floor_outline);
    // Stored pairs are shown only for method 1, the same value that makes the point steps
    // available.
    if (record->alignment_method == 1) load_alignment_points(steps);
    load_projection(steps, record->placement_projection, record->placement_projection_vector,
                    record->placement_projection_axis, &ui->placement_projection_option,
                    ui->placement_projection_vector, GEN_PKTPAD_STEP_PLACEMENT_PROJECTION);
    load_projection(steps, record->floor_projection, record->floor_projection_vector, record->floor_projection_axis,
                    &ui->floor_projection_option, ui->floor_projection_vector, GEN_PKTPAD_STEP_FLOOR_PROJECTION);
    // The stored direction serves as the option as it stands; the axis case below replaces it.
    ui->taper_vector_option = record->taper_direction;
    if (record->taper_direction == 1 && record->taper_axis != NULL_TAG) {
        ui->taper_vector_option = GEN_PKTPAD_OPTION_DATUM_AXIS;
        const tag_t object = GEN_PKTPAD_axis_object_eid(record->taper_axis);
        // The axis stands in for the outline that has no curves of its own: with placement curves
        // stored it goes to the floor outline step, without them to the placement outline step.
        const int step = record->n_placement_outline > 0 ? GEN_PKTPAD_STEP_FLOOR_OUTLINE : GEN_PKTPAD_STEP_PLACEMENT_OUTLINE;
        if (object != NULL_TAG) UI_STEPS_set_selected_array(steps, step, &object, 1);
    } else if (record->taper_direction == 1) {
        std::copy(record->taper_vector, record->taper_vector + 3, ui->taper_vector);
    }
    // A stored axis takes precedence over the floor mode. With neither an axis nor mode 1, the
    // translation option is left as it was.
    if (record->translation_axis != NULL_TAG) {
        ui->translation_option = GEN_PKTPAD_TRANSLATION_DATUM_AXIS;
        const tag_t object = GEN_PKTPAD_axis_object_eid(record->translation_axis);
        if (object != NULL_TAG) UI_STEPS_set_selected_array(steps, GEN_PKTPAD_STEP_TRANSLATION, &object, 1);
    } else if (record->floor_mode == 1) {
        ui->translation_option = GEN_PKTPAD_TRANSLATION_SPECIFIED;
    }
    return 0;
}

// Removes the alignment points that refer to a curve leaving its outline. The three arrays are
// closed up together so that index i keeps naming one point, its curve and its parameter.
int GEN_PKTPAD_delete_points_on_curve(GEN_PKTPAD_ui_data_t* ui, int step, tag_t curve) {
    const bool placement = step == GEN_PKTPAD_STEP_PLACEMENT_OUTLINE;
    int* count = placement ? &ui->n_placement_points : &ui->n_floor_points;
    tag_t* points = placement ? ui->placement_points : ui->floor_points;
    tag_t* curves = placement ? ui->placement_point_curves : ui->floor_point_curves;
    double* parameters = placement ? ui->placement_point_parameters : ui->floor_point_parameters;
    bool deleted = false;
    // The last first, so the positions of the earlier ones stay good.
    for (int i = *count - 1; i >= 0; --i) {
        if (curves[i] != curve) continue;
        if (points[i] != NULL_TAG) UPDATE_log_object_to_delete(points[i]);
        // With curves a, b, a, c and curve a to go, i = 2 leaves a, b, c and i = 0 then leaves b,
        // c.
        for (int j = i + 1; j < *count; ++j) {
            points[j - 1] = points[j];
            curves[j - 1] = curves[j];
            parameters[j - 1] = parameters[j];
        }
        --*count;
        deleted = true;
    }
    // The point objects were only logged in the loop; one update deletes them all, and it is left
    // out when nothing matched.
    return deleted ? UPDATE_do_delete_no_update() : 0;
}
