// What happens while the reference items run: the current reference and
// the way the engine moves on to the next one that needs the user, the
// selection configured for its types with the prompt line, the list, the
// direction handle with Reverse Direction, the Complete button and the
// dialog's OK, Cancel and mapping-dialog ends. Picks and candidates are in
// cmcp_ref_picks.cpp.
#include <cstdio>
#include <set>
#include <string>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/preview_display.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxmessages/message_catalogue.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/sc_collector.h"
#include "udf/cmcp_ref_engine.h"
#include "udf/cmcp_ui.h"

namespace {

using brevel::udf::engine_match;
using brevel::udf::is_smart_collector;
using brevel::udf::kStandardGestureMask;
using brevel::udf::needs_match;
using brevel::udf::ReferenceEngine;
ReferenceEngine& engine() { return brevel::udf::reference_engine(); }

constexpr int kGestureBitSnapping = 0x800000;
// Button numbers for mtChangeNavButtonSensitivity: back is 1 and next is 0.
constexpr int kNavigationBack = 1;
constexpr int kNavigationNext = 0;
// Compared in type_name with the type of a filter triple, to name it in the prompt.
constexpr int kEntityLine = 3;
constexpr int kEntityArc = 5;
constexpr int kEntityConic = 6;
constexpr int kEntitySpline = 9;

CMCP_appl_data_t* appl_of(void* data) { return static_cast<CMCP_appl_data_t*>(data); }
CMCP_sc_data_t* sc_of(CMCP_appl_data_t* appl) { return CMCP_ask_ui_sc_data(appl); }
// This is the mode of the dialog's intent data. engine().mode is a separate value with its own
// meaning of 1 and 2, so the two must not be swapped.
bool edit_mode(CMCP_appl_data_t* appl) { return sc_of(appl) != nullptr && sc_of(appl)->mode == 1; }
using brevel::udf::intent_edit_open;

// Null stands for no current reference: current is -1 after the last one, and an index beyond the
// entries is treated the same way.
CMCP_parent_select_c* current_entry() {
    ReferenceEngine& e = engine();
    return e.current >= 0 && e.current < e.count && e.entries != nullptr ? &e.entries[e.current] : nullptr;
}

tag_t current_reference() {
    const CMCP_parent_select_c* entry = current_entry();
    return entry != nullptr ? entry->reference : NULL_TAG;
}

// ---- choosing the current reference ------------------------------------

bool displayable(int index) {
    // A row without facts counts as not displayable, which makes it qualify for the user's
    // attention. The sign is tested before the cast, since -1 would become a huge index.
    const auto& facts = engine().facts;
    return index >= 0 && static_cast<std::size_t>(index) < facts.size() && facts[static_cast<std::size_t>(index)].displayable;
}

// The index is not checked here, so it must lie within the entries. choose_current guarantees that
// by taking it modulo the count.
bool qualifies(int index) {
    const CMCP_parent_select_c& entry = engine().entries[index];
    return !displayable(index) || engine().mode == 1 || (entry.additional_parent && !entry.accepted);
}

// The next reference that needs the user, from the current one (or the one
// after it with `advance`); with `wrap` the first when none does.
void choose_current(bool wrap, bool advance) {
    ReferenceEngine& e = engine();
    const CMCP_parent_select_c* current = current_entry();
    // Without advance the current row is kept while it still lacks its match, so a repeated call
    // does not jump away from what the user is working on.
    if (!advance && current != nullptr && (!displayable(e.current) || e.mode == 1) && needs_match(*current)) return;
    int start = 0;
    // With 5 rows, row 3 current and advance set, the rows are tried in the order 4, 0, 1, 2, 3.
    // The current row comes last and can be chosen again if it is the one left. Without advance it
    // is tried first.
    if (e.current >= 0 && e.current < e.count) start = advance ? (e.current + 1) % e.count : e.current;
    for (int n = 0; n < e.count; ++n) {
        const int i = (start + n) % e.count;
        if (qualifies(i) && needs_match(e.entries[i])) {
            e.current = i;
            return;
        }
    }
    // No row needs the user: row 0 is shown when wrapping, otherwise -1 says there is no current
    // reference. An empty list gives -1 too.
    e.current = wrap && e.count > 0 ? 0 : -1;
}

// ---- buttons -----------------------------------------------------------

void enable_buttons(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl) {
    if (dialog == nullptr) return;
    // A missing appl counts as permission to go back. When going back is not allowed the button
    // keeps its state and is not switched off here.
    const bool back = appl == nullptr || appl->back_allowed;
    if (back) mtChangeNavButtonSensitivity(dialog, kNavigationBack, true);
    mtChangeNavButtonSensitivity(dialog, kNavigationNext, true);
    mtChangeItemSensitivity(dialog, engine().complete_item, true);
}

void ok_becomes_default(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl) {
    if (dialog == nullptr) return;
    // An edit walks through the rows one by one, so with 4 rows the default changes on row 3 and
    // not before.
    if (edit_mode(appl) && engine().current != engine().count - 1) return;
    MT_set_default_action(dialog, MT_CANCEL_RESPONSE, MT_CANCEL_RESPONSE);
}

void complete_becomes_default(DLG_cb_data_s* dialog) {
    if (dialog == nullptr) return;
    MT_set_default_action(dialog, engine().complete_item, MT_CANCEL_RESPONSE);
    mtChangeItemSensitivity(dialog, engine().complete_item, true);
}

// Counterpart of enable_buttons, used while an intent lacks its match. Both directions go off
// without a look at back_allowed.
void navigation_off(DLG_cb_data_s* dialog) {
    if (dialog == nullptr) return;
    mtChangeNavButtonSensitivity(dialog, kNavigationBack, false);
    mtChangeNavButtonSensitivity(dialog, kNavigationNext, false);
}

// Each row number is checked against the entry count and the facts before either is read, so a row
// beyond them is skipped.
bool incomplete_intent() {
    ReferenceEngine& e = engine();
    // Only the rows of intents can be incomplete: the rest are not looked at.
    for (const int i : e.intent_rows)
        if (i < e.count && static_cast<std::size_t>(i) < e.facts.size() && e.facts[static_cast<std::size_t>(i)].intent &&
            needs_match(e.entries[i]))
            return true;
    return false;
}

// For such a pair the button updates do not make OK the default, and finish_step moves on instead
// of ending while the map still lacks references.
bool current_is_collector_to_collector() {
    const tag_t reference = current_reference();
    return is_smart_collector(reference) && is_smart_collector(engine_match(reference));
}

void update_buttons(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl) {
    if (appl == nullptr || appl->copy_data == nullptr || appl->sc_data == nullptr) return;
    // In mode 2 incomplete intents do not hold the user back, so this test comes before theirs.
    if (engine().mode == 2) return enable_buttons(dialog, appl);
    if (incomplete_intent()) {
        // Without the guard an incomplete intent changes nothing here, and the buttons stay as
        // default_action_for left them. With it, Complete becomes the default and navigation is
        // blocked until the match exists.
        if (!appl->guard_incomplete_intents) return;
        complete_becomes_default(dialog);
        return navigation_off(dialog);
    }
    if (!current_is_collector_to_collector()) ok_becomes_default(dialog, appl);
    enable_buttons(dialog, appl);
}

void reverse_sensitive(DLG_cb_data_s* dialog, bool sensitive) {
    if (dialog != nullptr) mtChangeItemSensitivity(dialog, engine().direction_item, sensitive);
}

// ---- selection, filter and prompt --------------------------------------

QJUI_selection_s* engine_selection() { return &engine().selection; }

// Leaves nothing selectable between two references. set_reference_filter or open_intent_edit
// switches the selection on again for the next one, starting with the gesture mask.
void selection_off() {
    QJUI_selection_s* selection = engine_selection();
    SEL_disable_all_types(&selection->type_filter);
    selection->triple_count = 0;
    GIT_set_gesture_mask(selection, 0);
    GIT_set_snap_toolbar(selection, 0);
}

void set_reference_filter(const CMCP_parent_select_c& entry) {
    QJUI_selection_s* selection = engine_selection();
    GIT_set_gesture_mask(selection, kStandardGestureMask);
    // A feature reference without triples is selected through the feature filters. Any other
    // reference goes by its triples, even if it has none.
    if (entry.triple_count <= 0 && OM_check_tag_class(entry.reference, Norvik::FEATURE_RECORDClassId)) {
        SEL_enable_all_solid_curve_features(selection, true);
        SEL_enable_all_dual_features(selection);
    } else {
        int triples[SEL_max_filter_triples][3] = {};
        // Triples beyond the host's limit are dropped, because the array has room for that many. A
        // negative count skips the loop and is passed on as 0.
        const int n = entry.triple_count < SEL_max_filter_triples ? entry.triple_count : SEL_max_filter_triples;
        for (int i = 0; i < n; ++i) {
            triples[i][0] = entry.triples[i].type;
            triples[i][1] = entry.triples[i].subtype;
            triples[i][2] = entry.triples[i].detail;
        }
        SEL_enable_filter_triples(selection, n > 0 ? n : 0, triples);
    }
    SEL_set_object_selection(selection, 15);
    GIT_set_snap_toolbar(selection, entry.snapping ? 1 : 0);
    // The bit is set or removed after the mask was set at the top, since setting the mask later
    // would undo it.
    entry.snapping ? GIT_add_gesture_bits(selection, kGestureBitSnapping)
                   : GIT_remove_gesture_bits(selection, kGestureBitSnapping);
}

// A scope outside this set leaves the default scope as it is: 3 is applied, 2 is not.
void apply_scope(const CMCP_parent_select_c& entry) {
    static const std::set<int> scopes{0, 1, 3, 4, 5, 8};
    if (scopes.count(entry.scope) > 0) SEL_set_default_scope(entry.scope);
}

// Null means there is no name for the type, and show_prompt leaves it out. Type 70 is told apart
// by its subtype.
const char* type_name(const SEL_filter_triple_s& triple) {
    switch (triple.type) {
    case 70: return triple.subtype == 2 ? "Face" : triple.subtype == 3 ? "Edge" : triple.subtype == 0 ? "Body" : nullptr;
    case 197: return "Datum Plane";
    case 196: return "Datum Axis";
    case kEntityLine: return "Line";
    case kEntityArc: return "Circle";
    case kEntityConic: return "Conic";
    case kEntitySpline: return "Spline";
    case 134: return "Sketch";
    default: return nullptr;
    }
}

void show_prompt(const CMCP_parent_select_c* entry) {
    std::string line = engine().prompt != nullptr ? nat110(engine().prompt) : "";
    if (entry != nullptr) {
        line += " -  ";
        std::set<std::string> seen;
        std::string names;
        for (int i = 0; i < entry->triple_count; ++i) {
            const char* name = type_name(entry->triples[i]);
            // Duplicates are found by the name before nat110, so triples for a face, an edge and
            // another face give two names joined by a slash.
            if (name == nullptr || !seen.insert(name).second) continue;
            if (!names.empty()) names += "/";
            names += nat110(name);
        }
        line += names.empty() ? std::string() : names;
        // The separator ends in two spaces. If no name follows, one of them is removed.
        if (names.empty()) line.pop_back();
    }
    mtPromptArea(line.c_str());
}

// ---- direction handle --------------------------------------------------

bool show_direction(CMCP_appl_data_t* appl, tag_t reference, tag_t match) {
    if (appl == nullptr) return false;
    UI_UTIL_MAPPING__dir_t& dir = appl->direction;
    // The handle's objects are created on first need and then moved, so later calls reuse them.
    if (dir.shaft_object == NULL_TAG)
        UI_UTIL_mapping_create_disp_objects(CONTEXT_ask_root_part(), UI_UTIL_mapping_ask_work_view(), &dir);
    double origin[3] = {}, direction[3] = {};
    bool start_side = false;
    // Without a direction the handle is not touched: an earlier one would stay visible, so callers
    // hide it first.
    if (CMCP_ui_display_ask_point_direction(reference, match, origin, direction, &start_side) != 1) return false;
    double point[3] = {};
    int reverse = 0, side = 0;
    // The stored flags decide which way the handle points. A caller that changes them has to store
    // them before it calls this.
    CMCP_ask_object_pick_point(reference, match, point, &reverse, &side);
    for (int i = 0; i < 3; ++i) {
        dir.origin[i] = origin[i];
        dir.direction[i] = direction[i];
    }
    dir.flip = reverse != 0;
    UI_UTIL_mapping_show_direction(&dir, true);
    // Uses appl->dialog, which is why the callbacks set that field before they show or hide the
    // handle.
    reverse_sensitive(appl->dialog, true);
    return true;
}

void hide_direction(CMCP_appl_data_t* appl) {
    if (appl == nullptr) return;
    UI_UTIL_MAPPING__dir_t& dir = appl->direction;
    UI_UTIL_mapping_show_direction(&dir, false);
    for (int i = 0; i < 3; ++i) dir.origin[i] = 0, dir.direction[i] = 0;
    // The handle is reset to the direction 0, 0, 1 and not to a zero vector, which would have no
    // direction.
    dir.direction[2] = 1;
    dir.flip = false;
    reverse_sensitive(appl->dialog, false);
}

void delete_direction(CMCP_appl_data_t* appl) {
    if (appl == nullptr) return;
    // Hiding comes first because it still works on the objects that the next call deletes. It also
    // turns Reverse Direction off.
    hide_direction(appl);
    UI_UTIL_mapping_delete_disp_objects(&appl->direction);
}

// ---- highlights --------------------------------------------------------

void put_out_highlights() {
    ReferenceEngine& e = engine();
    const tag_t match = e.highlighted_match;
    const tag_t reference = e.highlighted_reference;
    // The tags are copied and then cleared before the host is called, so a failure leaves no old
    // tags behind. current_object is cleared with them, so Reverse Direction has no object until a
    // match is shown again.
    e.highlighted_match = e.highlighted_reference = e.current_object = NULL_TAG;
    // Both go out even when the host fails on the first.
    brevel::end_all([match] { CMCP_unhighlight_object(match); }, [reference] { CMCP_unhighlight_object(reference); });
}

void light_match(tag_t match, bool into_list) {
    ReferenceEngine& e = engine();
    // The entity that is really lit is remembered, and not the match, so that put_out_highlights
    // switches off the same one.
    e.highlighted_match = MOD_UI_disp_entity_of_ref(match) != NULL_TAG ? MOD_UI_disp_entity_of_ref(match) : match;
    CMCP_highlight_object(e.highlighted_match);
    // A collector's contents come into the list through open_intent_edit, so the collector itself
    // is not added.
    if (!into_list || is_smart_collector(match)) return;
    if (e.selection_list == nullptr) SEL_initialize_selection_list(&e.selection_list);
    if (e.selection_list != nullptr && SEL_find_in_list(e.selection_list, e.highlighted_match) < 0)
        SEL_add_tag_to_list(e.selection_list, e.highlighted_match);
}

void light_reference(tag_t reference) {
    ReferenceEngine& e = engine();
    const tag_t shown = MOD_UI_disp_entity_of_ref(reference);
    e.highlighted_reference = shown != NULL_TAG ? shown : reference;
    CMCP_highlight_object(e.highlighted_reference);
}

}  // namespace

namespace brevel::udf {
// Declared ahead because finish_step calls it and stands before its definition.
void advance_step(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool wrap, bool advance);
}

namespace {

// ---- advance and finish ------------------------------------------------

void default_action_for(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool wrap) {
    if (appl == nullptr) return;
    // Without the guard Complete is the default and navigation stays open, whether or not an
    // intent is incomplete.
    if (!appl->guard_incomplete_intents) {
        complete_becomes_default(dialog);
        return enable_buttons(dialog, appl);
    }
    if (appl->copy_data != nullptr && engine().mode != 2 && incomplete_intent()) {
        complete_becomes_default(dialog);
        return navigation_off(dialog);
    }
    // Wrapping in an edit makes Complete the default, and neither of the two makes it OK. If just
    // one holds, the default is left alone. update_buttons runs after this in advance_step and can
    // still change it.
    if (wrap && edit_mode(appl))
        complete_becomes_default(dialog);
    else if (!wrap && !edit_mode(appl) && !current_is_collector_to_collector())
        ok_becomes_default(dialog, appl);
    enable_buttons(dialog, appl);
}

void select_row(DLG_cb_data_s* dialog, int row) {
    if (dialog == nullptr || row < 0) return;
    // Cleared first so that the new row is the single one selected.
    mtDeselectAllListItems(dialog, engine().list_item);
    mtSelectListItems(dialog, engine().list_item, 1, &row);
}

void make_current_shown(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl) {
    ReferenceEngine& e = engine();
    // Needs a valid current row. advance_step returns earlier when there is none.
    const CMCP_parent_select_c& entry = e.entries[e.current];
    light_reference(entry.reference);
    select_row(dialog, e.current);
    apply_scope(entry);
    const tag_t match = engine_match(entry.reference);
    if (is_smart_collector(MOD_UI_disp_entity_of_ref(entry.reference))) {
        // In an edit the reference's own intent is changed, otherwise its match. A reference
        // without a match passes NULL_TAG, and the intent is then built from nothing.
        const tag_t edited = edit_mode(appl) ? entry.reference : match;
        brevel::udf::open_intent_edit(dialog, appl, entry.reference, edited, entry.intent_class);
    } else {
        set_reference_filter(entry);
    }
    show_prompt(&entry);
    if (match == NULL_TAG) {
        if (edit_mode(appl)) CMCP_unhighlight_object(e.highlighted_reference);
        return;
    }
    // Reverse Direction works on this object, so it is set before the handle that enables the
    // button is shown.
    e.current_object = match;
    if (sc_of(appl) != nullptr) show_direction(appl, entry.reference, match);
    light_match(match, true);
}

// Checks the map and moves on (force: even with an intent edit open).
// 1 when the dialog may end, 0 when it stays.
int finish_step(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool force, bool advance) {
    if (appl == nullptr) {
        enable_buttons(dialog, nullptr);
        return 1;
    }
    delete_direction(appl);
    CMCP_sc_data_t* sc = sc_of(appl);
    if (sc == nullptr) {
        enable_buttons(dialog, appl);
        return 1;
    }
    // Remembered now because close_intent_edit clears the reference that marks the edit as open.
    const bool open = intent_edit_open(appl);
    // What was collected has to be in the map before the missing references are counted, or the
    // reference just completed would still count as missing.
    if (open) brevel::udf::finish_intent(appl);
    const CMCP_copy_data_t* copy = appl->copy_data;
    const bool missing = copy != nullptr && CMCP_check_missing_refs(false, copy->entries, copy->count, copy->map) == 0;
    update_buttons(dialog, appl);
    const bool incomplete = incomplete_intent();
    const bool collector_to_collector = current_is_collector_to_collector();
    // With no edit open the map alone decides: an incomplete intent moves the dialog on to the
    // next reference, otherwise it may end.
    if (!open) {
        if (incomplete) {
            sc->keep_current = false;
            brevel::udf::advance_step(dialog, appl, false, advance);
            return 0;
        }
        ok_becomes_default(dialog, appl);
        enable_buttons(dialog, appl);
        return 1;
    }
    // Without force the match has been entered but the edit remains open for more picks.
    if (!force) return 0;
    // Both tags are read before the edit closes, which sets them to NULL_TAG.
    const tag_t reference = sc->reference;
    const tag_t built = sc->intent;
    brevel::udf::close_intent_edit(appl);
    // A collector built but not taken as the reference's match goes with the next update.
    if (built != NULL_TAG && engine_match(reference) != built) UPDATE_log_entity_to_be_deleted(built);
    brevel::udf::refresh_reference_list(dialog);
    if (!incomplete && !edit_mode(appl)) {
        ok_becomes_default(dialog, appl);
        enable_buttons(dialog, appl);
        // The current pair of collectors is finished but another reference still has no match, so
        // the step goes on to it instead of ending.
        if (missing && collector_to_collector) {
            sc->keep_current = false;
            brevel::udf::advance_step(dialog, appl, false, advance);
            return 0;
        }
        return 1;
    }
    if (advance) {
        // An edit visits each row even if nothing is missing: with 3 rows and row 1 current it
        // goes on to row 2, and after row 2 it falls through to the end.
        const bool not_last = edit_mode(appl) && engine().current != engine().count - 1;
        if (incomplete || missing || not_last) {
            sc->keep_current = false;
            brevel::udf::advance_step(dialog, appl, false, advance);
            return 0;
        }
        // The last row is done: no reference is current any more, so neither reversing nor
        // selecting has a target.
        engine().current = -1;
        reverse_sensitive(dialog, false);
        selection_off();
    }
    // Holds the dialog open once. The flag is cleared as it is used, so the next call can end the
    // step.
    if (sc->keep_current) {
        sc->keep_current = false;
        return 0;
    }
    ok_becomes_default(dialog, appl);
    enable_buttons(dialog, appl);
    return 1;
}

}  // namespace

namespace brevel::udf {

void advance_step(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool wrap, bool advance) {
    ReferenceEngine& e = engine();
    propagate_datum_csys(dialog);
    if (intent_edit_open(appl)) {
        // An open edit is not interrupted unless the caller wants to advance; the current
        // reference then stays.
        if (!advance) {
            if (e.mode == 2) enable_buttons(dialog, appl);
            return;
        }
        // Finish before close: finishing reads the reference and intent that closing clears.
        finish_intent(appl);
        close_intent_edit(appl);
    }
    // Must be set before hide_direction, which disables Reverse Direction through this field.
    if (appl != nullptr) appl->dialog = dialog;
    // The old reference's highlights, handle and filter go before a new row is chosen, because the
    // tags they depend on are overwritten when the next one is shown.
    put_out_highlights();
    hide_direction(appl);
    selection_off();
    complete_collector_references(dialog, appl);
    choose_current(wrap, advance);
    // With several rows an edit starts over at row 0 instead of running out. With a single row it
    // ends without a current reference.
    if (e.current < 0 && edit_mode(appl) && e.count > 1) e.current = 0;
    if (e.current < 0) {
        reverse_sensitive(dialog, false);
        show_prompt(nullptr);
        return update_buttons(dialog, appl);
    }
    default_action_for(dialog, appl, wrap);
    make_current_shown(dialog, appl);
    // Repeated after the row is shown because opening an intent can change what the buttons depend
    // on.
    update_buttons(dialog, appl);
}

// This and the short functions below make helpers of the unnamed namespace callable from other
// files, which cannot link to them directly.
bool show_intent_direction(CMCP_appl_data_t* appl, tag_t reference, tag_t match) {
    return show_direction(appl, reference, match);
}
void hide_intent_direction(CMCP_appl_data_t* appl) { hide_direction(appl); }

CMCP_parent_select_c* current_reference_entry() { return current_entry(); }
void set_selection_for(const CMCP_parent_select_c& entry) { set_reference_filter(entry); }
void put_out_reference_highlights() { put_out_highlights(); }
void select_reference_row(DLG_cb_data_s* dialog, int row) { select_row(dialog, row); }
int finish_reference_step(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool force, bool advance) {
    return finish_step(dialog, appl, force, advance);
}

// Closes without finish_intent, so what was collected since is not entered into the map here. The
// displays are hidden before closing because hide_intents reads the tags that closing clears.
int end_of_intent(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    CMCP_appl_data_t* appl = appl_of(data);
    // The edit closes even when the host fails to hide a display.
    brevel::end_all([appl] { hide_direction(appl); }, [appl] { hide_intents(appl); },
                    [appl] { if (intent_edit_open(appl)) close_intent_edit(appl); });
    return 0;
}

}  // namespace brevel::udf

int CMCP_list_CB(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    // Taken before anything else, since finishing an open edit below can change the map.
    brevel::udf::keep_map_snapshot();
    CMCP_appl_data_t* appl = appl_of(data);
    ReferenceEngine& e = engine();
    brevel::udf::propagate_datum_csys(dialog);
    if (appl != nullptr) appl->dialog = dialog;
    MT_list_query_s query{};
    if (dialog == nullptr || mtQueryList(dialog, e.list_item, &query) != 0) return 0;
    brevel::ScopeExit free_query([&query] { mtFreeListQuery(&query); });
    // The first selected row counts. No selection, or a row outside the entries, changes nothing.
    if (query.selected_count < 1 || query.selected[0] < 0 || query.selected[0] >= e.count) return 0;
    const int row = query.selected[0];
    const CMCP_parent_select_c& entry = e.entries[row];
    apply_scope(entry);
    set_reference_filter(entry);
    show_prompt(&entry);
    // The row is current before the open edit is finished. finish_step still completes the right
    // reference, because it takes that from the edit and not from this index.
    e.current = row;
    put_out_highlights();
    if (sc_of(appl) != nullptr) {
        // Forced, so that the edit of the row being left is closed: open_intent_edit below would
        // otherwise do nothing.
        if (intent_edit_open(appl))
            finish_step(dialog, appl, true, false);
        else
            update_buttons(dialog, appl);
    }
    hide_direction(appl);
    const tag_t match = engine_match(entry.reference);
    if (is_smart_collector(entry.reference) && sc_of(appl) != nullptr) {
        tag_t edited = match;
        // Class 1 is a section. With no match yet, an empty one is made so that the edit has a
        // section to collect into.
        if (edited == NULL_TAG && entry.intent_class == 1) edited = brevel::udf::section_to_build(appl);
        brevel::udf::open_intent_edit(dialog, appl, entry.reference, edited, entry.intent_class);
    }
    const bool shown = match != NULL_TAG && show_direction(appl, entry.reference, match);
    // put_out_highlights cleared this above. It is set again just when a direction is shown, which
    // is also when Reverse Direction is enabled.
    if (shown) e.current_object = match;
    reverse_sensitive(dialog, shown);
    if (sc_of(appl) != nullptr && !edit_mode(appl)) {
        light_reference(entry.reference);
        if (match != NULL_TAG) light_match(match, !is_smart_collector(entry.reference));
    }
    // Selected again at the end, as finishing an edit refreshes the list and may have moved the
    // selection.
    select_row(dialog, row);
    return 0;
}

int CMCP_direction_CB(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    brevel::udf::keep_map_snapshot();
    CMCP_appl_data_t* appl = appl_of(data);
    ReferenceEngine& e = engine();
    if (appl != nullptr && dialog != nullptr) appl->dialog = dialog;
    const tag_t reference = current_reference();
    double point[3] = {};
    int reverse = 0, start_side = 0;
    // Without a stored pick point there is nothing to reverse, and the handle stays as it is.
    if (CMCP_ask_object_pick_point(reference, e.current_object, point, &reverse, &start_side) != 1) return 0;
    hide_direction(appl);
    // A section is turned around itself, so its flags go back to 0; keeping them would reverse it
    // twice. For other objects both flags are flipped: reverse 0 and start side 1 become 1 and 0.
    if (brevel::udf::is_section(e.current_object)) {
        SC_section_reverse(static_cast<SC_section*>(TAG_ask_pointer_of_tag(e.current_object)));
        reverse = start_side = 0;
    } else {
        reverse = !reverse;
        start_side = !start_side;
    }
    // Stored before the handle is shown again, because show_direction reads the flags back from
    // the map.
    CMCP_set_object_pick_point(reference, e.current_object, point, reverse, start_side);
    if (appl != nullptr) appl->direction.flip = reverse != 0;
    show_direction(appl, reference, e.current_object);
    return 0;
}

int CMCP_reference_CB(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    brevel::udf::keep_map_snapshot();
    CMCP_appl_data_t* appl = appl_of(data);
    const int before = engine().current;
    if (finish_step(dialog, appl, true, true) == 1) enable_buttons(dialog, appl);
    if (engine().current < 0) ok_becomes_default(dialog, appl);
    // finish_step may already have moved on, for example from row 2 to row 4. A second advance
    // would skip a reference, so it happens just when the row is unchanged.
    if (engine().current == before) brevel::udf::advance_step(dialog, appl, false, true);
    return 0;
}

int CMCP_sc_ok_CB(DLG_cb_data_s* dialog, void* data, int*) {
    brevel::udf::keep_map_snapshot();
    CMCP_appl_data_t* appl = appl_of(data);
    delete_direction(appl);
    // The answer is not used: OK returns 1 even if finish_step would stay. Force makes it close an
    // edit that is still open.
    finish_step(dialog, appl, true, true);
    return 1;
}

int CMCP_sc_cancel_CB(DLG_cb_data_s* dialog, void* data, void*) {
    CMCP_appl_data_t* appl = appl_of(data);
    put_out_highlights();
    delete_direction(appl);
    // With no edit open the highlights and the handle were all there was to remove.
    if (!intent_edit_open(appl)) return 1;
    CMCP_sc_data_t* sc = sc_of(appl);
    // Read first, since finish_intent can store a new collector in this field and closing clears
    // it.
    const tag_t built = sc->intent;
    // The edit closes even when the host fails on a display or the finish.
    brevel::end_all([&] { if (brevel::udf::is_collector(built)) CMCP_unhighlight_object(built); },
                    [&] { brevel::udf::finish_intent(appl); },
                    [&] { brevel::udf::close_intent_edit(appl); });
    (void)dialog;
    return 1;
}

// Ends in the same way as Cancel, including the closing of an open edit.
int CMCP_sc_panic_CB(DLG_cb_data_s* dialog, void* data, void* callback_data) {
    return CMCP_sc_cancel_CB(dialog, data, callback_data);
}

void CMCP_ref_map_CB(CMCP_appl_data_t* appl, DLG_cb_data_s* dialog) {
    brevel::udf::take_map_snapshot();
    // Wrapping makes row 0 current when no reference needs the user, so the dialog opens on a row
    // instead of on none. Without entries just the snapshot is taken.
    if (engine().entries != nullptr) brevel::udf::advance_step(dialog, appl, true, false);
}
