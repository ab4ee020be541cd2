// Replace Features: the user swaps a group of features of the work part
// (the originals) for another group (the replacements), and the children of
// the originals get new parents among the replacements' outputs. A
// three-step dialog (originals, replacements, parent map), a delete
// confirmation, the "Redefine Reference" mapping and the host's replace,
// all under the undo mark "Replace Features".
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "frame/ui_util_mapping.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxfeature/frec.h"
#include "hxmodel/cmcp_references.h"
#include "udf/cmcp_ref_items.h"

struct DLG_cb_data_s;
struct MT_item_s;
struct UI_STEPS_data_s;

// One per command, in the entry's frame; the step engine's application data.
struct MODL_REDEF_replace_ui_data_t {
    tag_t originals_body;                    // top body reference of the body-based originals; 0 for none
    Norvik::FEATURE_RECORD* datum_original;  // the first datum taken as an original
    Norvik::FEATURE_RECORD* curve_original;  // the first curve feature taken as an original
    tag_t replacements_body;                 // top body reference of the body-based replacements
    Norvik::OM::Set* originals;              // "Features to Replace"
    Norvik::OM::Set* replacements;
    Norvik::OM::Set* eligible_originals;     // every feature the first step lists
    Norvik::OM::Set* eligible_replacements;  // every feature the second step lists
    Norvik::OM::Set* list_highlights;        // lit because their rows are selected
    UI_STEPS_data_s* steps;
    Norvik::FEATURE_RECORD* first_original;  // in part order, refreshed with the first step's lists
    CMCP_parent_select_c* parent_refs;
    int n_parent_refs;
    Norvik::OM_tag_map* parent_map;          // original parent -> new parent
    Norvik::OM_tag_map* reference_map;       // labelled object of an original -> its counterpart
    Norvik::OM::Set* unresolved_parents;     // tag set the reference items fill
    char lists_changed;
    Norvik::OM::Set* dependents;             // children of the originals to reparent
    int last_ok_reference;                   // -1 for none
    int use_copy;                            // "Use Copy of Replacement Features"
    int retain_originals;                    // "Retain Original Features"
    CMCP_appl_data_t appl_data;
    CMCP_sc_data_t sc_data;
    UI_UTIL_mapping_display_data_t* display;
    int display_active;                      // non-zero once the two-view layout exists
    UI_UTIL_mapping_display_data_t display_data;
    // The rows of the lists as they were filled last: row i of a list shows
    // the i-th feature of its vector (the lists map back by identity).
    std::vector<Norvik::FEATURE_RECORD*> eligible_rows;
    std::vector<Norvik::FEATURE_RECORD*> originals_rows;
    std::vector<Norvik::FEATURE_RECORD*> replacements_rows;
};

// The items of the step dialog: 0 to 6 are the step engine's.
enum MODL_REDEF_item_t {
    MODL_REDEF_ALL_IN_BODY = 7,
    MODL_REDEF_LEFT_GROUP = 8,
    MODL_REDEF_ELIGIBLE_LABEL = 9,
    MODL_REDEF_ELIGIBLE_LIST = 10,
    MODL_REDEF_ADD = 11,
    MODL_REDEF_REMOVE = 12,
    MODL_REDEF_LEFT_GROUP_END = 13,
    MODL_REDEF_MIDDLE_GROUP = 14,
    MODL_REDEF_ORIGINALS_LABEL = 15,
    MODL_REDEF_ORIGINALS_LIST = 16,
    MODL_REDEF_REPLACEMENTS_LABEL = 17,
    MODL_REDEF_REPLACEMENTS_LIST = 18,
    MODL_REDEF_MIDDLE_GROUP_END = 19,
    MODL_REDEF_RIGHT_GROUP = 20,
    MODL_REDEF_DEPENDENTS_LABEL = 21,
    MODL_REDEF_DEPENDENTS_LIST = 22,
    MODL_REDEF_RIGHT_GROUP_END = 23,
    MODL_REDEF_USE_COPY = 24,
    MODL_REDEF_RETAIN = 25,
    MODL_REDEF_REFERENCES = 26,
    MODL_REDEF_ITEM_COUNT = 30,
};
enum MODL_REDEF_step_t { MODL_REDEF_ORIGINALS_STEP = 0, MODL_REDEF_REPLACEMENTS_STEP = 1, MODL_REDEF_PARENT_STEP = 2 };

// The command; a non-null feature is the first original.
BREVEL_API void MODL_REDEF_replace_frecs_ui(Norvik::FEATURE_RECORD* frec);

// May the feature be an original, or a replacement, now.
bool MODL_REDEF__is_valid_repl_frec(MODL_REDEF_replace_ui_data_t* data, Norvik::FEATURE_RECORD* frec);
bool MODL_REDEF__is_valid_replm_frec(MODL_REDEF_replace_ui_data_t* data, Norvik::FEATURE_RECORD* frec);
// Chooses or unchooses a feature in step 0 (originals) or 1 (replacements).
void MODL_REDEF__process_selected_frec(bool all_in_body, int step, MODL_REDEF_replace_ui_data_t* data,
                                       Norvik::FEATURE_RECORD* frec);
void MODL_REDEF__process_deselected_frec(bool all_in_body, int step, MODL_REDEF_replace_ui_data_t* data,
                                         Norvik::FEATURE_RECORD* frec);
// Refill the lists of the first and of the second step.
void MODL_REDEF__populate_list_for_repl_step(MODL_REDEF_replace_ui_data_t* data);
void MODL_REDEF__populate_list_for_replm_step(MODL_REDEF_replace_ui_data_t* data);
// The features whose rows are selected in list `item`: the count, and with
// `frecs` a host block the caller frees (null for none).
void MODL_REDEF__find_selected_frecs_of_list(int item, DLG_cb_data_s* dialog, int* count,
                                             Norvik::FEATURE_RECORD*** frecs);
int MODL_REDEF__ask_num_embed_items();
// Fills items 7 to 29.
void MODL_REDEF__embed_dialog(MT_item_s* items, MODL_REDEF_replace_ui_data_t* data);

namespace brevel::modl_redef {
// The three toggles that outlive a run: "All in Body", "Use Copy of
// Replacement Features", "Retain Original Features".
struct Remembered {
    int all_in_body = 0;
    int use_copy = 0;
    int retain_originals = 1;
};
Remembered& remembered();
// The step dialog run with the record as application data: -2 OK, -3
// Cancel, -4 Back.
int run_step_dialog(MODL_REDEF_replace_ui_data_t* data);
// The record whose step dialog runs now (null when none).
MODL_REDEF_replace_ui_data_t* running_record();
// Step 3: entering it, its filter, the OK and step-control callbacks.
void enter_parent_step(MODL_REDEF_replace_ui_data_t* data);
bool parent_step_filter(MODL_REDEF_replace_ui_data_t* data, tag_t object);
int parent_step_ok(UI_STEPS_data_s* steps);
int parent_step_control(UI_STEPS_data_s* steps, int from, int to);
// The set's features in part order.
std::vector<Norvik::FEATURE_RECORD*> sorted_features(Norvik::OM::Set* set);
// The filter of the "Redefine Reference" mapping (client data: the record):
// non-zero accepts the candidate for the object being mapped.
int mapping_filter(tag_t* candidate, void* host_arg, QJUI_selection_s* selection,
                   UI_UTIL_mapping_filter_data_t* filter, void* client);
}  // namespace brevel::modl_redef
