// The reference items of a placement, edit or replace: building them into
// the caller's dialog (or step), the matches found without the user (by
// name, by rebuilding a collector from its inputs, by the replace in
// progress, by a module's prompts), the list of references with its marks,
// the completion of the map before the placement runs, and the end of the
// engine.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/bref.h"
#include "hxfeature/cm_object.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/flex.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxmodelcore/shd_display.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps.h"
#include "udf/cmcp_ref_engine.h"
#include "udf/cmcp_ui.h"
#include "udf/udfcm_util.h"
#include "udf/udfs_replace_state.h"

namespace {

using brevel::udf::engine_match;
using brevel::udf::has_output;
using brevel::udf::is_smart_collector;
using brevel::udf::kReferenceTextSize;
using brevel::udf::ReferenceEngine;
using brevel::udf::ReferenceFacts;
// The functions here hand their work on through this one shared state rather than through
// arguments, so a change to entries, count or map is seen by each of them.
ReferenceEngine& engine() { return brevel::udf::reference_engine(); }

// The kItemKind numbers go to mtVaAddItems; the entity numbers below them are compared with the
// type and subtype that RM answers.
constexpr int kSelectionItemKind = 20;
constexpr int kListItemKind = 13;
constexpr int kButtonItemKind = 10;
constexpr int kEndOfIntentItemKind = 23;
constexpr int kEntitySolid = 70;
// Means an edge only together with kEntitySolid; named_match_of_input tests both.
constexpr int kSubtypeEdge = 3;
constexpr int kEntityDatumAxis = 196;
constexpr int kEntityDatumPlane = 197;
constexpr int kMaxVisibleRows = 8;

// A null tag answers 0, which equals none of the entity constants, so callers need no null test of
// their own.
int entity_type(tag_t object) {
    int type = 0, subtype = 0;
    if (object != NULL_TAG) RM_ask_entity_type_and_subtype(object, &type, &subtype);
    return type;
}

// The loop takes each pointer by reference so that the stored element is cleared too. The texts
// come from SM_calloc in load_reference_list and must go back through SM_free before the vector is
// cleared or reassigned.
void free_list_texts() {
    for (char*& text : engine().list_texts) {
        SM_free(text);
        text = nullptr;
    }
    engine().list_texts.clear();
}

// The pointer is cleared after the free, so a second call, as when apply is followed by the end of
// the dialog, does nothing.
void free_selection_list() {
    if (engine().selection_list != nullptr) SEL_free_list(engine().selection_list);
    engine().selection_list = nullptr;
}

// ---- pick points -------------------------------------------------------

bool start_side_of(const bool* start_sides, int index) { return start_sides != nullptr && start_sides[index]; }

// The start side of the entry whose reference is one of the pair's
// reference tags; clear without entries or when none is.
bool start_side_of_pair(tag_t reference, const CMCP_parent_select_c* entries, int count, const bool* start_sides) {
    if (entries == nullptr) return false;
    int n = 0;
    tag_t* references = nullptr;
    CMCP_ask_tags_refs(reference, &n, &references);
    brevel::ScopeExit free_references([&references] { SM_free(references); });
    // The pair's references form the outer loop, so the first reference with an entry decides,
    // whatever the order of the entries.
    for (int r = 0; r < n; ++r)
        for (int i = 0; i < count; ++i)
            if (entries[i].reference == references[r]) return start_side_of(start_sides, i);
    return false;
}

// Pick points for the pairs already in the map that have none: at the
// origin of the object's reference direction, reverse clear.
void restore_pick_points(const CMCP_parent_select_c* entries, int count, const bool* start_sides) {
    int n = 0;
    tag_t* references = nullptr;
    tag_t* objects = nullptr;
    // The two arrays run in parallel: references[i] is mapped to objects[i]. Both belong to this
    // function, and the guard frees them on every way out.
    OM_flatten_tag_map(engine().map, &n, &references, &objects);
    brevel::ScopeExit free_pairs([&] {
        SM_free(references);
        SM_free(objects);
    });
    for (int i = 0; i < n; ++i) {
        double point[3] = {}, direction[3] = {};
        int reverse = 0, start_side = 0;
        if (objects[i] == NULL_TAG) continue;
        // An answer of 1 means the pair already has a pick point, which is kept rather than
        // overwritten.
        if (CMCP_ask_object_pick_point(references[i], objects[i], point, &reverse, &start_side) == 1) continue;
        // Without a reference direction there is no origin to use, so the pair is left without a
        // pick point; give_pick_point falls back to zeros instead.
        if (CMCP_get_ref_direction(objects[i], point, direction) != 0) continue;
        // A reference in a part not loaded (a stub) keeps no pick point of its own.
        const tag_t reference = TAG_ask_tag_loaded(references[i]) ? references[i] : NULL_TAG;
        // The side is looked up with the map's own reference, not with the one cleared above for a
        // stub, so an unloaded reference still finds its entry's side.
        const bool side = start_side_of_pair(references[i], entries, count, start_sides);
        CMCP_set_object_pick_point(reference, objects[i], point, 0, side ? 1 : 0);
    }
}

// A mapped entry whose pair has no pick point gets one at the origin of
// the match's reference direction.
void give_pick_point(const CMCP_parent_select_c& entry, tag_t match, bool start_side) {
    // The pick point is asked and stored under the reference object when the match has one, while
    // the direction is asked of the match itself. The same object must be used for asking and
    // storing, or an existing point would not be found.
    const tag_t match_reference = MOD_UI_ask_ref_of_disp_entity(match);
    const tag_t object = match_reference != NULL_TAG ? match_reference : match;
    double point[3] = {}, direction[3] = {};
    int reverse = 0, side = 0;
    if (CMCP_ask_object_pick_point(entry.reference, object, point, &reverse, &side) == 1) return;
    // A match with no direction still gets a point, at 0, 0, 0. The reset is needed because the
    // failed call may have written part of the array.
    if (CMCP_get_ref_direction(match, point, direction) != 0) point[0] = point[1] = point[2] = 0;
    CMCP_set_object_pick_point(entry.reference, object, point, 0, start_side ? 1 : 0);
}

// ---- automatic matches -------------------------------------------------

// The object of the work part named like `input`'s display entity, for a
// temporary entry with the entry's scope and the entity's types; an edge,
// datum axis or datum plane stands for its reference object.
tag_t named_match_of_input(tag_t shown, int scope) {
    // The probe plays the part of an entry for the name search. It takes its triples from the
    // shown entity but its scope from the caller; the entity's own scope is asked for and dropped.
    CMCP_parent_select_c probe;
    CMCP_init_cmcp_parent_select(&probe);
    brevel::ScopeExit free_probe([&probe] { CMCP_free_cmcp_parent_select(&probe); });
    int own_scope = 0;
    CMCP_ask_triple_of_tag(shown, &probe.triples, &probe.triple_count, &own_scope);
    probe.scope = scope;
    tag_t match = CMCP_find_eid_from_named_eid(shown, &probe);
    // A match that is no longer alive counts as no match, so a collector is not rebuilt on a
    // deleted entity.
    if (match == NULL_TAG || !RM_ask_alive_state(match)) return NULL_TAG;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(match, &type, &subtype);
    const bool edge = type == kEntitySolid && subtype == kSubtypeEdge;
    if (edge || type == kEntityDatumAxis || type == kEntityDatumPlane) {
        const tag_t reference = MOD_UI_ask_ref_of_disp_entity(match);
        // Without a reference object the match stays the display entity itself; the missing
        // reference does not turn a found match into none.
        if (reference != NULL_TAG) match = reference;
    }
    return match;
}

// A collector (or section) of the work part rebuilt from the name matches
// of its inputs; NULL_TAG when an input has no live match.
tag_t rebuild_collector_by_names(const CMCP_parent_select_c& entry) {
    // Each input is mapped to its match by name, then the collector is copied through a closure
    // that holds this map. The new collector is only returned; CMCP_ref_set_item reports it as
    // resolved.
    int n = 0;
    tag_t* inputs = nullptr;
    CMCP_ask_sc_ui_parents(entry.reference, &n, &inputs);
    brevel::ScopeExit free_inputs([&inputs] { SM_free(inputs); });
    // The guards run in reverse order of their making, so the closure is deleted before the sets
    // and the map it was made with. Keep the declarations in this order.
    Norvik::OM_tag_map* inputs_map = OM_create_tag_map();
    brevel::ScopeExit delete_map([inputs_map] { OM_delete_object(inputs_map); });
    for (int i = 0; i < n; ++i) {
        const tag_t shown = MOD_UI_disp_entity_of_ref(inputs[i]);
        // An input that shows nothing is left out of the map and the rebuild goes on, whereas an
        // input that shows something but has no match ends the rebuild.
        if (shown == NULL_TAG) continue;
        const tag_t match = named_match_of_input(shown, entry.scope);
        if (match == NULL_TAG) return NULL_TAG;
        CMCP_insert_ref_object_to_map(inputs_map, inputs[i], match);
    }
    Norvik::OM::Set* sources = OM_create_tag_set();
    brevel::ScopeExit delete_sources([sources] { OM_delete_object(sources); });
    Norvik::OM::Set* copies = OM_create_tag_set();
    brevel::ScopeExit delete_copies([copies] { OM_delete_object(copies); });
    Norvik::CMCP_closure* closure = Norvik::CMCP_closureFactory::with_data(sources, copies, nullptr, inputs_map);
    brevel::ScopeExit delete_closure([closure] { CMCP_delete_closure(closure); });
    return SC_copy_through_closure(entry.reference, closure, CONTEXT_ask_work_part());
}

// Matches through the prompt name the module gives this reference. As a side effect the entry's
// missing triples and scope are filled in, whether or not a match was found.
tag_t module_match(int index, CMCP_parent_select_c& entry, tag_t shown) {
    // Stays empty when the module has no name for this index; a longer name is cut to 132
    // characters and the terminator.
    char decoded[133] = {};
    if (const char* name = CMCP_ask_module_ref_name(index)) std::snprintf(decoded, sizeof decoded, "%s", name);
    tag_t match = NULL_TAG;
    UDFCM__UTIL_find_udf_init_values(2, nullptr, 0, nullptr, shown, entry.name, decoded, &match);
    // Only an entry without triples is filled, so types it already has are kept. The old block is
    // freed first because the call below writes a new pointer over it.
    if (entry.triple_count == 0) {
        SM_free(entry.triples);
        entry.triples = nullptr;
        UDFCM__UTIL_ask_triple_for_opt(CMCP_ask_module_ref_code(index), &entry.triples, &entry.triple_count,
                                       &entry.scope);
    }
    return match;
}

// Tries the sources in a fixed order: a module's prompts alone decide when a module is placed;
// otherwise a collector is rebuilt from its inputs and anything else is searched by name, and then
// a replace in progress may step in.
tag_t automatic_match(int index) {
    ReferenceEngine& e = engine();
    CMCP_parent_select_c& entry = e.entries[index];
    const tag_t shown = MOD_UI_disp_entity_of_ref(entry.reference);
    if (e.module) return module_match(index, entry, shown);
    tag_t match = is_smart_collector(entry.reference) ? rebuild_collector_by_names(entry)
                                                      : CMCP_find_eid_from_named_eid(shown, &entry);
    // In deform mode the replace's answer wins even over a match found above, and even when it is
    // NULL_TAG. In a plain replace it only fills the gap when nothing was found.
    if (FLEX_replace_is_insert_in_replace_deform_mode())
        match = UDFS_REPLACE_find_maching_eid(&entry, e.count, e.entries);
    else if (match == NULL_TAG && UDFS_REPLACE_is_insert_in_replace())
        match = UDFS_REPLACE_find_maching_eid(&entry, e.count, e.entries);
    return match;
}

// ---- list marks --------------------------------------------------------

// The reference object of an entry: a solid entity's reference object, else
// the object itself when it is a reference or body reference (while the
// list loads: any object of the feature model).
tag_t reference_object(tag_t reference, bool loading) {
    // A solid entity is answered here whatever comes back, so one without a reference object gives
    // NULL_TAG and the class tests below are not tried.
    if (entity_type(reference) == kEntitySolid) return MOD_UI_ask_ref_of_disp_entity(reference);
    if (OM_check_tag_class(reference, Norvik::CM_referenceClassId) || OM_check_tag_class(reference, Norvik::BREFClassId))
        return reference;
    return loading && OM_check_tag_class(reference, Norvik::CM_objectClassId) ? reference : NULL_TAG;
}

// The original parent may stand in for a match in mode 2 only; the host is not asked in other
// modes. The list marks and CMCP_ref_apply share this test, so that a row marked done for this
// reason is also mapped on apply if its entry has map_on_apply.
bool may_keep_parent(CMCP_parent_select_c& entry) {
    return engine().mode == 2 && CMCP_is_valid_to_use_org_parent(&entry);
}

// The mark for the first fill of the list. It is more generous than mark_on_refresh: any match
// counts, even a collector without output, and so does an accepted additional parent.
bool mark_when_loaded(CMCP_parent_select_c& entry) {
    if (engine_match(entry.reference) != NULL_TAG || may_keep_parent(entry)) return true;
    if (entry.additional_parent && entry.accepted) return true;
    // In mode 0 a curve that has no reference object and is not an additional parent is shown as
    // done although nothing is mapped to it.
    return engine().mode == 0 && SHD_rm_curve_type(entry.reference) &&
           reference_object(entry.reference, true) == NULL_TAG && !entry.additional_parent;
}

// SEL_find_in_list answers a position, so 0 is a hit and only a negative answer means absent.
// Without a list nothing counts as selected.
bool in_selection_list(tag_t object) {
    SEL_list_p list = engine().selection_list;
    return list != nullptr && SEL_find_in_list(list, object) >= 0;
}

// Besides giving the mark, this changes the display: a match that is shown but not selected loses
// its highlight. It is therefore not a pure query.
bool mark_on_refresh(CMCP_parent_select_c& entry) {
    const tag_t match = engine_match(entry.reference);
    if (match != NULL_TAG) {
        // A matched collector is done only once it has output, so its mark can change while the
        // match stays the same. That is why refresh_reference_list looks at such rows every time.
        if (is_smart_collector(match)) return has_output(match);
        const tag_t shown = MOD_UI_disp_entity_of_ref(match);
        if (shown == NULL_TAG) return true;
        if (!in_selection_list(shown)) DSS_HILT_unhighlight_object(shown);
        return true;
    }
    // Since may_keep_parent needs mode 2, an unmatched row in any mode other than 0 and 2 is shown
    // as open.
    if (engine().mode != 0) return may_keep_parent(entry);
    if (reference_object(entry.reference, false) != NULL_TAG || entry.additional_parent) return false;
    return SHD_rm_curve_type(entry.reference);
}

// "(+)_Name" or "(-)_Name": leading blanks dropped, first letter upper case.
void write_list_text(char* text, const CMCP_parent_select_c& entry, bool done) {
    const char* name = entry.name;
    while (*name == ' ') ++name;
    // A name too long for the row is cut to fit it.
    if (std::snprintf(text, kReferenceTextSize, "%s%s", done ? "(+)_" : "(-)_", name) < 0) text[0] = '\0';
    // Index 4 is the first character after the four-character mark: "(+)_edge" becomes "(+)_Edge".
    // With an empty name it is the terminator, which toupper leaves alone. The cast keeps a
    // negative char from reaching toupper, where it would be undefined.
    text[4] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[4])));
}

// The list item calls this to get its rows. Each text is also noted in the row's facts, so that a
// later refresh can tell which rows really changed.
int load_reference_list(void* descriptor, MT_list_loader_t loader, void*) {
    ReferenceEngine& e = engine();
    // Growing keeps the texts already allocated, so a second load writes into the same blocks
    // instead of leaking them.
    e.list_texts.resize(static_cast<std::size_t>(e.count), nullptr);
    for (int i = 0; i < e.count; ++i) {
        char*& text = e.list_texts[static_cast<std::size_t>(i)];
        if (text == nullptr) text = static_cast<char*>(SM_calloc(kReferenceTextSize, 1));
        if (text == nullptr) continue;
        write_list_text(text, e.entries[i], mark_when_loaded(e.entries[i]));
        // The facts are sized by learn_references; a row beyond them is still shown but not
        // remembered.
        if (static_cast<std::size_t>(i) < e.facts.size()) {
            ReferenceFacts& facts = e.facts[static_cast<std::size_t>(i)];
            facts.row_known = true;
            facts.row_match = engine_match(e.entries[i].reference);
            facts.row_text = text;
        }
        loader(descriptor, text);
    }
    return 0;
}

// ---- the items ---------------------------------------------------------

logical dbclick_on_handle(QJUI_selection_s*, tag_t object, void*);

// Used only when the references have their own item dialog. The item is given the address of the
// engine's selection, so that object must outlive this call and cannot be a local.
void build_selection_item(MT_item_s* item, CMCP_appl_data_t* appl) {
    ReferenceEngine& e = engine();
    SEL_set_defaults(&e.selection, 9604, 256, CMCP_filterCB, CMCP_selectCB, appl);
    GIT_register_snap_candidate_cb(&e.selection, CMCP_snap_candidate_CB);
    GIT_add_gesture_bits(&e.selection, 0x200000);
    mtVaAddItems(kSelectionItemKind, item, &e.selection, "", 0);
    SEL_set_object_selection(&e.selection, 15);
}

// Reads the item indices from the engine, so CMCP_ref_set_item must have set them before this
// call. It serves both the item dialog and the step.
void build_list_and_buttons(MT_item_s* items, CMCP_appl_data_t* appl, int end_item) {
    ReferenceEngine& e = engine();
    mtVaAddItems(kListItemKind, &items[e.list_item], &e.list_value, "", 0);
    MT_add_list_procs(&items[e.list_item], load_reference_list, appl);
    mtVaAddItems(kButtonItemKind, &items[e.direction_item], "Reverse Direction", "reverse_direction", 0);
    mtVaAddItems(kButtonItemKind, &items[e.complete_item], "Complete reference and start next reference",
                 "add_new_lc", 0);
    mtVaAddItems(kEndOfIntentItemKind, &items[end_item], brevel::udf::end_of_intent, static_cast<void*>(appl), 0);
    GIT_register_dbclick_filter_cb(&e.selection, dbclick_on_handle, nullptr);
}

void attach_item_dialog_callbacks(MT_item_s* items, CMCP_appl_data_t* appl) {
    ReferenceEngine& e = engine();
    // Two rows more than there are entries, up to the limit: 3 entries give 5 rows, 6 or more give
    // 8.
    const int rows = e.count + 2 < kMaxVisibleRows ? e.count + 2 : kMaxVisibleRows;
    // The arguments are an untyped variable list that the compiler cannot check, so their number,
    // type and order must be kept exactly. The list answers both a changed value and a selection
    // with CMCP_list_CB; the buttons are placed by the indices of the list and of the direction
    // button.
    mtVaAddExtendedAttributes(-2, 1, &items[e.list_item], 5, MT_REASON_VALUE_CHANGED, CMCP_list_CB, appl,
                              MT_REASON_LIST_SELECTION, CMCP_list_CB, appl, 0, 12, 1, 6, rows, 0,  //
                              1, &items[e.direction_item], 5, MT_REASON_ACTIVATE, CMCP_direction_CB, appl, 0, 3, 0, 8,
                              1, e.list_item, 9, 2, 0,  //
                              1, &items[e.complete_item], 5, MT_REASON_ACTIVATE, CMCP_reference_CB, appl, 0, 3, 1, 8,
                              1, e.list_item, 8, 2, e.direction_item, 0, 0);
}

// Flattening is used here just for the count; both arrays still have to be freed.
bool map_is_empty(Norvik::OM_tag_map* map) {
    int n = 0;
    tag_t* references = nullptr;
    tag_t* objects = nullptr;
    OM_flatten_tag_map(map, &n, &references, &objects);
    SM_free(references);
    SM_free(objects);
    return n == 0;
}

// Used when there is nothing to show. It drops the entries and all that was derived from them, but
// leaves the map, the mode, the item indices and the highlights as they were.
void reset_engine() {
    ReferenceEngine& e = engine();
    free_list_texts();
    e.facts.clear();
    e.rows_of.clear();
    e.intent_rows.clear();
    brevel::udf::drop_map_snapshot();
    e.prompt = nullptr;
    e.unmapped = nullptr;
    e.entries = nullptr;
    e.count = 0;
    e.current = -1;
}

// Judges the last object in the selection, not the object passed in. With an empty selection the
// type stays 0 and the answer is false. The list asked for is freed here once the tag has been
// copied out.
logical dbclick_on_handle(QJUI_selection_s* selection, tag_t, void*) {
    SEL_list_p list = SEL_ask_list(selection);
    const tag_t last = SEL_find_tail_of_list(list);
    SEL_free_list(list);
    int type = 0, subtype = 0;
    if (last != NULL_TAG) RM_ask_entity_type_and_subtype(last, &type, &subtype);
    return type == 149 && subtype == 2;
}

}  // namespace

// Gives the filter, which is local to this file, a name that other code can register.
logical UI_dbclick_on_handle_filter_cb(QJUI_selection_s* selection, tag_t object, void* data) {
    return dbclick_on_handle(selection, object, data);
}

namespace brevel::udf {

// Must run after each change of entries or count, because the facts are indexed by entry. It
// forgets what the rows showed and marks every row dirty, so the next refresh writes them all.
void learn_references() {
    ReferenceEngine& e = engine();
    e.facts.assign(static_cast<std::size_t>(e.count), ReferenceFacts{});
    e.rows_of.clear();
    e.intent_rows.clear();
    e.dirty_rows.clear();
    e.intent_matched_rows.clear();
    e.every_row_dirty = true;
    for (int i = 0; i < e.count && e.entries != nullptr; ++i) {
        const tag_t reference = e.entries[i].reference;
        ReferenceFacts& facts = e.facts[static_cast<std::size_t>(i)];
        facts.displayable = RM_displayable_entity(reference);
        facts.intent = is_smart_collector(reference);
        facts.shown_as_intent = is_smart_collector(MOD_UI_disp_entity_of_ref(reference));
        // Several entries may share one reference: if entries 0 and 2 do, its list is 0, 2, and a
        // new match concerns both rows.
        e.rows_of[reference].push_back(i);
        // An entry counts as an intent when either its reference or the entity that shows it is a
        // collector.
        if (facts.intent || facts.shown_as_intent) e.intent_rows.push_back(i);
    }
}

namespace {
// The rows a refresh marks: every row after the map was read anew, else
// those whose match changed and those matched to an intent (whose output
// may have changed), each once, in order.
std::vector<int> rows_to_mark() {
    ReferenceEngine& e = engine();
    std::vector<int> rows;
    // Facts that do not fit the entry count cannot tell what changed, so this case is treated like
    // a map read anew.
    if (e.every_row_dirty || e.facts.size() != static_cast<std::size_t>(e.count)) {
        e.facts.resize(static_cast<std::size_t>(e.count));
        rows.resize(static_cast<std::size_t>(e.count));
        for (int i = 0; i < e.count; ++i) rows[static_cast<std::size_t>(i)] = i;
    } else {
        rows = e.dirty_rows;
        rows.insert(rows.end(), e.intent_matched_rows.begin(), e.intent_matched_rows.end());
        // Sorting comes first because std::unique drops only neighbouring duplicates: dirty rows
        // 4, 1 and intent rows 1, 3 give 1, 3, 4.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    // The notes are used up here, before the caller walks the returned copy. The caller adds the
    // intent rows again as it goes, ready for the next refresh.
    e.every_row_dirty = false;
    e.dirty_rows.clear();
    e.intent_matched_rows.clear();
    return rows;
}
}  // namespace

// Brings the texts up to date with the map. With a null dialog only the stored texts change; with
// one, the changed rows are also replaced on screen.
void refresh_reference_list(DLG_cb_data_s* dialog) {
    ReferenceEngine& e = engine();
    char text[kReferenceTextSize] = {};
    for (const int i : rows_to_mark()) {
        if (i < 0 || i >= e.count) continue;
        ReferenceFacts& facts = e.facts[static_cast<std::size_t>(i)];
        const tag_t match = engine_match(e.entries[i].reference);
        const bool intent_match = match != NULL_TAG && is_smart_collector(match);
        // Noted before any of the early exits below, so a row matched to an intent is looked at
        // again next time even if its text did not change now.
        if (intent_match) e.intent_matched_rows.push_back(i);
        // A row whose match is as it was shows what it showed, unless the
        // match is an intent, whose output may have changed.
        if (facts.row_known && facts.row_match == match && !intent_match) continue;
        // The mark is computed before the texts are compared, so its unhighlighting happens even
        // when the row turns out to read the same.
        write_list_text(text, e.entries[i], mark_on_refresh(e.entries[i]));
        facts.row_match = match;
        const bool changed = !facts.row_known || facts.row_text != text;
        facts.row_known = true;
        if (!changed) continue;
        facts.row_text = text;
        const auto at = static_cast<std::size_t>(i);
        // The stored text is null until the list has been loaded; until then only the facts hold
        // the row's text.
        if (at < e.list_texts.size() && e.list_texts[at] != nullptr)
            std::snprintf(e.list_texts[at], kReferenceTextSize, "%s", text);
        if (dialog != nullptr) mtReplaceListPosition(dialog, e.list_item, i, text);
    }
}

}  // namespace brevel::udf

int CMCP_ref_ask_num_item(CMCP_parent_select_c* entries) { return entries != nullptr ? 3 : 0; }

// Takes over the caller's entries, map, unmapped set and prompt by pointer, so they must live
// until the engine ends. It then builds the items, looks for a match for each unmapped entry, and
// collects in the unmapped set those still open.
int CMCP_ref_set_item(CMCP_parent_select_c* entries, int count, const bool* start_sides, MT_item_s* items, int first,
                      int mode, Norvik::OM_tag_map* map, Norvik::OM::Set* unmapped, char* prompt,
                      CMCP_appl_data_t* appl) {
    ReferenceEngine& e = engine();
    UI_STEPS_data_s* steps = CMCP_ask_ui_steps_data(appl);
    CMCP_sc_data_t* sc_data = CMCP_ask_ui_sc_data(appl);
    if (sc_data != nullptr) sc_data->intent = NULL_TAG;
    // With no entries an item dialog gets no items and `first` comes back unchanged; a step still
    // gets its list and buttons.
    if (count == 0 && steps == nullptr) {
        reset_engine();
        return first;
    }

    // Must come before the assign below, which would overwrite the pointers and lose the blocks.
    free_list_texts();
    e.entries = entries;
    e.count = count;
    e.mode = mode;
    e.map = map;
    e.unmapped = unmapped;
    e.prompt = prompt;
    e.current = -1;
    e.last_curve_type = e.last_face_type = 1;
    e.section_options[0] = e.section_options[1] = e.section_options[2] = 0;
    e.current_object = e.highlighted_match = e.highlighted_reference = e.preselected = NULL_TAG;
    e.list_texts.assign(static_cast<std::size_t>(count), nullptr);
    e.selection = QJUI_selection_s{};
    // Reads the entries and the count, so it has to follow their setting above.
    brevel::udf::learn_references();
    brevel::udf::take_map_snapshot();

    const bool item_dialog = steps == nullptr;
    // With first = 10 an item dialog gets the selection at 10, the list at 11, the buttons at 12
    // and 13 and the end item at 14. A step has no selection item, marked by -1, and its list
    // starts at 10.
    e.selection_item = item_dialog ? first : -1;
    e.list_item = item_dialog ? first + 1 : first;
    e.direction_item = e.list_item + 1;
    e.complete_item = e.list_item + 2;
    const int end_item = e.list_item + 3;

    // An empty map has no pairs, so pick points left from earlier use are forgotten. This must
    // happen before the calls below that set new ones.
    if (map_is_empty(map)) CMCP_init_object_pick_point();
    if (sc_data != nullptr) {
        // Only in mode 1 are the start sides passed on; otherwise each restored pick point gets a
        // clear side.
        const bool edit = sc_data->mode == 1;
        restore_pick_points(edit ? entries : nullptr, count, edit ? start_sides : nullptr);
    }
    if (item_dialog) build_selection_item(&items[e.selection_item], appl);
    build_list_and_buttons(items, appl, end_item);
    if (item_dialog) attach_item_dialog_callbacks(items, appl);

    for (int i = 0; i < count; ++i) {
        CMCP_parent_select_c& entry = entries[i];
        tag_t match = engine_match(entry.reference);
        if (match == NULL_TAG) {
            match = automatic_match(i);
            // A new match is reported as resolved, while one already in the map only gets a pick
            // point if it lacks one.
            if (match != NULL_TAG) CMCP_resolved_reference(entry.reference, match, steps);
        } else {
            give_pick_point(entry, match, start_side_of(start_sides, i));
        }
        if (match == NULL_TAG && unmapped != nullptr) OM_insert_into_tag_set(unmapped, entry.reference);
    }
    brevel::udf::refresh_reference_list(nullptr);
    return end_item;
}

// Puts other entries into a dialog that is already built. Unlike CMCP_ref_set_item it creates no
// items and looks for no automatic matches; only the rows of the list are exchanged.
void CMCP_ref_reset_dialog(DLG_cb_data_s* dialog, CMCP_parent_select_c* entries, int count, int mode,
                           Norvik::OM_tag_map* map, Norvik::OM::Set* unmapped, CMCP_appl_data_t* appl) {
    // What the previous references showed goes first: their highlights and
    // direction marks, and the current reference.
    CMCP_ref_end_dialog_1(dialog, appl);
    ReferenceEngine& e = engine();
    e.entries = entries;
    e.count = entries != nullptr ? count : 0;
    e.mode = mode;
    e.map = map;
    e.unmapped = unmapped;
    e.current = -1;
    brevel::udf::learn_references();
    brevel::udf::take_map_snapshot();
    brevel::udf::refresh_reference_list(nullptr);
    // The engine already holds the new references here; without a dialog or a built list only the
    // redrawing is left out.
    if (dialog == nullptr || e.list_item < 0) return;
    std::vector<const char*> rows;
    // These pointers lead into the strings of the facts, so the facts must not change before the
    // rows are inserted.
    for (const ReferenceFacts& facts : e.facts) rows.push_back(facts.row_text.c_str());
    mtDeleteAllListItems(dialog, e.list_item);
    if (!rows.empty()) mtInsertListItems(dialog, e.list_item, 0, static_cast<int>(rows.size()), rows.data());
}

void CMCP_ref_change_type(DLG_cb_data_s* dialog, int mode, CMCP_appl_data_t* appl) {
    ReferenceEngine& e = engine();
    if (appl != nullptr && dialog != nullptr) appl->dialog = dialog;
    e.mode = mode;
    // Every row is marked again for the new mode.
    for (ReferenceFacts& facts : e.facts) facts.row_known = false;
    // Both settings are needed: this flag brings every row into the pass, and the cleared
    // row_known keeps refresh from skipping rows whose match is the same.
    e.every_row_dirty = true;
    brevel::udf::take_map_snapshot();
    brevel::udf::refresh_reference_list(dialog);
}

int CMCP_ref_ask_current_index(CMCP_appl_data_t*) { return engine().current; }

// True only when a current entry exists, it has a match and the host can give a direction for the
// pair. The values asked for are thrown away; only the answer counts.
bool CMCP_ref_ask_dir_sensitivity(CMCP_appl_data_t*) {
    const ReferenceEngine& e = engine();
    if (e.entries == nullptr || e.current < 0 || e.current >= e.count) return false;
    const tag_t reference = e.entries[e.current].reference;
    const tag_t match = engine_match(reference);
    double origin[3] = {}, direction[3] = {};
    bool start_side = false;
    return match != NULL_TAG &&
           CMCP_ui_display_ask_point_direction(reference, match, origin, direction, &start_side) == 1;
}

// Completes the map for entries with map_on_apply: a missing match is filled from the original
// parent where that is allowed, then the implied objects are added. Highlights go afterwards, and
// a failed copy is reported last.
void CMCP_ref_apply() {
    ReferenceEngine& e = engine();
    brevel::udf::take_map_snapshot();
    tag_t failed_intent = NULL_TAG;
    for (int i = 0; i < e.count && e.entries != nullptr; ++i) {
        CMCP_parent_select_c& entry = e.entries[i];
        if (!entry.map_on_apply) continue;
        tag_t match = engine_match(entry.reference);
        if (match == NULL_TAG && may_keep_parent(entry)) {
            if (is_smart_collector(entry.reference)) {
                // A collector is mapped to a copy of itself, while any other reference is mapped
                // directly to itself.
                match = CMCP_clone_sc_tag(entry.reference);
                if (match == NULL_TAG) {
                    // Only the first failure is kept for the message; the entry is skipped and the
                    // loop goes on.
                    if (failed_intent == NULL_TAG) failed_intent = entry.reference;
                    continue;
                }
            } else {
                match = entry.reference;
            }
            // The match is noted in the engine only when the insertion answered 0, so the engine
            // does not claim a pair the map refused.
            if (CMCP_insert_ref_object_to_map(e.map, entry.reference, match) == 0)
                brevel::udf::note_match(entry.reference, match);
        }
        if (match != NULL_TAG)
            CMCP_add_imply_object_to_map(entry.reference, MOD_UI_disp_entity_of_ref(match), e.map, e.unmapped);
    }
    // The host added the implied objects: the reading is read anew when asked.
    brevel::udf::drop_map_snapshot();
    free_selection_list();
    // The tags are copied and the fields cleared before the display calls, so
    // CMCP_ref_end_dialog_1 will not undo the same highlights again.
    const tag_t match = e.highlighted_match;
    const tag_t reference = e.highlighted_reference;
    e.highlighted_match = e.highlighted_reference = NULL_TAG;
    brevel::end_all([match] { CMCP_unhighlight_object(match); }, [reference] { CMCP_unhighlight_object(reference); });
    // The other entries were completed first: a failed copy stops only its own.
    if (failed_intent != NULL_TAG)
        ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "Cannot clone selection intent %d",
                    static_cast<int>(failed_intent));
}

// The full end: it also forgets the pick points, which CMCP_ref_end_dialog_1 does not do itself.
// That one also runs when references are merely exchanged.
void CMCP_ref_end_dialog(CMCP_appl_data_t* appl) {
    // The engine ends even when the host fails to forget the pick points.
    brevel::end_all([] { CMCP_init_object_pick_point(); },
                    [appl] { CMCP_ref_end_dialog_1(appl != nullptr ? appl->dialog : nullptr, appl); });
}

void CMCP_ref_end_dialog_1(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl) {
    ReferenceEngine& e = engine();
    // Tells whether there is anything to take down. On a second call the entries are null, so the
    // highlights and the direction flag are left alone.
    const bool held = e.entries != nullptr;
    // These copies are needed because the fields are cleared below, before the display calls that
    // use the tags.
    const tag_t preselected = e.preselected;
    const tag_t match = e.highlighted_match;
    const tag_t reference = e.highlighted_reference;
    // The engine is empty before any display call: a host error in one of
    // them leaves nothing half ended.
    if (held) {
        free_list_texts();
        free_selection_list();
        e.current_object = e.preselected = e.highlighted_match = e.highlighted_reference = NULL_TAG;
        e.entries = nullptr;
        e.prompt = nullptr;
        e.unmapped = nullptr;
        e.facts.clear();
        e.rows_of.clear();
        e.intent_rows.clear();
    }
    brevel::udf::drop_map_snapshot();
    e.current = -1;
    e.count = 0;
    // Runs on the copied tags once the engine is empty. The intent is ended whenever there is
    // collector data, even if no entries were held.
    brevel::end_all([&] { if (held) CMCP_ui_display_direction_flag(NULL_TAG, preselected, false); },
                    [&] { if (held) CMCP_unhighlight_object(match); },
                    [&] { if (held) CMCP_unhighlight_object(reference); },
                    [&] { if (CMCP_ask_ui_sc_data(appl) != nullptr) brevel::udf::end_of_intent(dialog, appl, nullptr); });
}
