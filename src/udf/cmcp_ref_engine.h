// The reference-mapping engine's one state per process, shared by the item
// builder, its services and the interaction callbacks, with the small
// questions all of them ask of references and their matches.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "udf/cmcp_ref_items.h"

namespace brevel::udf {

inline constexpr int kReferenceTextSize = 256;
// Restored on every selection the engine configures anew.
inline constexpr int kStandardGestureMask = 0x202584;

// What the engine keeps of one reference while the items run: whether it is
// a displayable entity or a selection intent (asked once, when the items
// are built), and the match and text its row showed last.
struct ReferenceFacts {
    bool displayable = false;
    bool intent = false;
    bool shown_as_intent = false;  // its display entity is a selection intent
    bool row_known = false;
    tag_t row_match = NULL_TAG;
    std::string row_text;
};

struct ReferenceEngine {
    CMCP_parent_select_c* entries = nullptr;  // the caller's, never freed here
    int count = 0;
    int current = -1;
    int mode = 0;
    Norvik::OM_tag_map* map = nullptr;
    Norvik::OM::Set* unmapped = nullptr;
    char* prompt = nullptr;
    // Item positions in the caller's array; -1 for none.
    int selection_item = -1;
    int list_item = -1;
    int direction_item = -1;
    int complete_item = -1;
    std::vector<char*> list_texts;  // host blocks of kReferenceTextSize, null until the list loads
    int list_value = -1;
    QJUI_selection_s selection{};   // the item-dialog form's own selection
    SEL_list_p selection_list = nullptr;
    SEL_filter_s filter{};
    tag_t current_object = NULL_TAG;
    tag_t highlighted_match = NULL_TAG;
    tag_t highlighted_reference = NULL_TAG;
    tag_t preselected = NULL_TAG;
    int last_curve_type = 1;
    int last_face_type = 1;
    int section_options[3] = {};
    bool module = false;
    std::vector<char*> module_names;  // host blocks, null for none
    std::vector<int> module_codes;
    // One per entry while the items run.
    std::vector<ReferenceFacts> facts;
    // Rows of each reference, the rows whose reference is an intent or shown
    // as one, and the rows to mark again at the next refresh (every row
    // after the map was read anew): an event that changes one match marks
    // one row, whatever the count.
    std::unordered_map<tag_t, std::vector<int>> rows_of;
    std::vector<int> intent_rows;
    std::vector<int> dirty_rows;
    std::vector<int> intent_matched_rows;  // rows whose match was an intent when marked
    bool every_row_dirty = true;
    // The map as it was read when the items were built (or the caller last
    // handed it back, after the mapping dialog), kept up to date with every
    // change the engine makes itself: an event reads no part of the map
    // from the host, whatever its size.
    bool snapshot = false;
    std::unordered_map<tag_t, tag_t> matches;
};
ReferenceEngine& reference_engine();

tag_t match_of(Norvik::OM_tag_map* map, tag_t reference);
// Reads the engine's map anew (where the caller may have changed it: the
// items built or reset, the mapping dialog's results entered); an event
// keeps the reading it finds (read only when none is held); note_match
// keeps the reading current with a change the engine makes itself.
void take_map_snapshot();
void keep_map_snapshot();
void note_match(tag_t reference, tag_t object);
void drop_map_snapshot();
// The current engine map's match of a reference.
tag_t engine_match(tag_t reference);
bool is_section(tag_t object);
bool is_collector(tag_t object);
bool is_smart_collector(tag_t object);
// Whether a section or collector puts out anything now.
bool has_output(tag_t intent);
// Whether the entry's reference needs the user's attention: unmapped, or
// mapped to a smart collector without output.
bool needs_match(const CMCP_parent_select_c& entry);

// What the engine learns of its references when the items are built or
// reset: the facts of each row and the rows' indexes.
void learn_references();
// The list marks anew after a change; with a dialog its rows are replaced.
void refresh_reference_list(DLG_cb_data_s* dialog);
// Intents completed without a pick (copies of an equivalent reference's
// match, intents mapped through the map from their mapped inputs), and the
// components of datum coordinate systems in mode 1 (for the current pair, or
// every pair of the map with no reference current); the list is refreshed
// when anything was entered.
void complete_collector_references(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl);
void propagate_datum_csys(DLG_cb_data_s* dialog);
// Intent edits (cmcp_ref_intent.cpp): whether one is open; opening one for
// a reference and the intent to edit (class 0: the reference's own);
// finishing it (what was collected becomes the reference's match); closing
// it; hiding the edited reference's and the built intent's display. Picks
// while a section is edited start its collection (true when the toolbar's
// rule asks for no further curves) and show it; picks while a collector is
// edited go into its list.
bool intent_edit_open(CMCP_appl_data_t* appl);
void open_intent_edit(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, tag_t reference, tag_t intent, int intent_class);
void finish_intent(CMCP_appl_data_t* appl);
void close_intent_edit(CMCP_appl_data_t* appl);
void hide_intents(CMCP_appl_data_t* appl);
tag_t section_to_build(CMCP_appl_data_t* appl);
bool start_section_collection(CMCP_appl_data_t* appl, int reason);
void show_collected_section(CMCP_appl_data_t* appl);
void collect_into_collector(const SEL_pick_data_s& pick);
// The collectors' candidate filter and selection-rule callback while an
// intent is edited (client data: the collector data).
int intent_candidate_filter(tag_t candidate, void* reserved1, void* reserved2, void* data);
void intent_toolbar_cb(void* data);
// The direction handle of a reference and its match (interaction side).
bool show_intent_direction(CMCP_appl_data_t* appl, tag_t reference, tag_t match);
void hide_intent_direction(CMCP_appl_data_t* appl);
// Shows a section's curves: drawn solid, of normal width and awake, moved
// to the work layer when asked (not while editing in context) and lit when
// asked, redrawn and seen through the model; width display is on for the
// call only (highlight side).
void show_section_curves(tag_t section, bool to_work_layer, bool highlight);
// Puts out a section's lit curves and hides its display (highlight side).
void hide_section_display(tag_t section);
// What the pick handler uses of the interaction: the current entry (null
// for none), the selection set for an entry's types, the highlights put
// out, a row selected, and the finish step (1 when the dialog may end).
CMCP_parent_select_c* current_reference_entry();
void set_selection_for(const CMCP_parent_select_c& entry);
void put_out_reference_highlights();
void select_reference_row(DLG_cb_data_s* dialog, int row);
int finish_reference_step(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool force, bool advance);
void advance_step(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl, bool wrap, bool advance);
// The end-of-intent routine of the items (interaction side).
int end_of_intent(DLG_cb_data_s* dialog, void* appl, QJUI_value_cb_s* value);

}  // namespace brevel::udf

// The engine's callbacks: candidate filter and pick handler of its
// selection, list row chosen, Reverse Direction, Complete.
int CMCP_filterCB(tag_t* candidate, int type, void* appl, QJUI_selection_s* selection);
int CMCP_selectCB(DLG_cb_data_s* dialog, void* appl, SEL_pick_data_s* pick);
int CMCP_list_CB(DLG_cb_data_s* dialog, void* appl, QJUI_value_cb_s* value);
int CMCP_direction_CB(DLG_cb_data_s* dialog, void* appl, QJUI_value_cb_s* value);
int CMCP_reference_CB(DLG_cb_data_s* dialog, void* appl, QJUI_value_cb_s* value);
// Snap points whose base object lies in the work part must be older than
// the limiting feature.
logical CMCP_snap_candidate_CB(QJUI_selection_s* selection, const GIT_snap_data_s* snap);
