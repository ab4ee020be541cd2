// Reference-mapping items: the engine that matches every reference
// (parent) of a placed, edited or replaced feature set with an object of
// the work part, through a reference map. One engine state per process:
// one reference list at a time. This header holds the engine's records and
// the services placement, edit, replace and module reparenting call around
// the dialog: module prompts, the missing-reference check, the results of
// the mapping dialog, parent reuse, matching one reference and the copy of
// a selection intent.
#pragma once

#include "frame/brevel_export.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/types.h"
#include "hxmodel/cmcp_references.h"
#include "hxsteps/sc_collector.h"

struct MT_item_s;
struct QJUI_selection_s;
struct UI_UTIL_mapping_results_s;
struct UI_UTIL_mapping_display_data_t;
struct UI_STEPS_data_s;
struct DLG_cb_data_s;

// Collector data of the items: what an intent edit of a reference works on.
struct CMCP_sc_data_t {
    Norvik::FEATURE_RECORD* feature;           // the edited feature, set by the caller
    UI_SC_data_s sc_data;                       // the host's smart-collector data
    UI_SC_section_data_s section_data;          // the host's section data
    tag_t reference;                            // the reference whose intent is edited
    tag_t intent;                               // the collector or section built for it
    int intent_class;
    bool edit_active;
    bool keep_current;                          // keeps the current reference once; cleared where used
    int mode;                                   // 1 while a placed feature is edited
    UI_UTIL_mapping_display_data_t* display;    // the mapping display
    CMCP_intent_filter_t intent_filter;         // of the edited reference
};

// Copy data: the entries, their count and the reference map.
struct CMCP_copy_data_t {
    CMCP_parent_select_c* entries;
    int count;
    Norvik::OM_tag_map* map;
};

// Application data, owned by the caller.
using CMCP_client_filter_t = int (*)(tag_t candidate, int type, void* data);
struct CMCP_appl_data_t {
    CMCP_sc_data_t* sc_data;
    UI_STEPS_data_s* steps;                     // null in the item-dialog form
    DLG_cb_data_s* dialog;                      // the dialog a callback saw last
    CMCP_copy_data_t* copy_data;
    UI_UTIL_MAPPING__dir_t direction;           // the direction handle
    int reserved;
    Norvik::FEATURE_RECORD* limiting_feature;   // newer work-part objects are not selectable
    bool back_allowed;
    bool guard_incomplete_intents;
    CMCP_client_filter_t client_filter;
    void* client_filter_data;
};

void CMCP_init_cmcp_sc_data(CMCP_sc_data_t* data);
void CMCP_init_cmcp_appl_data(CMCP_sc_data_t* sc_data, UI_STEPS_data_s* steps, CMCP_copy_data_t* copy_data,
                              CMCP_appl_data_t* data);
CMCP_sc_data_t* CMCP_ask_ui_sc_data(CMCP_appl_data_t* data);
UI_STEPS_data_s* CMCP_ask_ui_steps_data(CMCP_appl_data_t* data);
CMCP_copy_data_t* CMCP_ask_copy_data(CMCP_appl_data_t* data);

// The item engine: 3 items for a list of entries, else 0.
BREVEL_API int CMCP_ref_ask_num_item(CMCP_parent_select_c* entries);
// Builds the reference items from `first` on (selection, list, Reverse
// Direction, Complete; no selection in the step form, where `appl` holds
// step data) and returns the index after them, where it writes the
// end-of-intent entry. Unmapped references get the matches found without
// the user; those still unmapped go into `unmapped`. The entries, map, set
// and prompt stay the caller's.
BREVEL_API int CMCP_ref_set_item(CMCP_parent_select_c* entries, int count, const bool* start_sides, MT_item_s* items,
                                 int first, int mode, Norvik::OM_tag_map* map, Norvik::OM::Set* unmapped, char* prompt,
                                 CMCP_appl_data_t* appl);
// Starts the built items over on other references (or the same ones after
// a change), with no current reference: what the previous references showed
// goes, and the list shows the new rows.
void CMCP_ref_reset_dialog(DLG_cb_data_s* dialog, CMCP_parent_select_c* entries, int count, int mode,
                           Norvik::OM_tag_map* map, Norvik::OM::Set* unmapped, CMCP_appl_data_t* appl);
// The transfer mode of the references (0 copy the originals, 1 prompt for
// new parents, 2 instances): the rows are marked again for it.
void CMCP_ref_change_type(DLG_cb_data_s* dialog, int mode, CMCP_appl_data_t* appl);
// The current reference (-1 for none), and whether its match shows a
// direction the user may reverse.
int CMCP_ref_ask_current_index(CMCP_appl_data_t* appl);
bool CMCP_ref_ask_dir_sensitivity(CMCP_appl_data_t* appl);
// Completes the map before the placement runs (parents kept, objects the
// matches imply).
BREVEL_API void CMCP_ref_apply();
// The end of the engine: pick points forgotten, highlights put out, list
// freed, an open intent edit closed.
BREVEL_API void CMCP_ref_end_dialog(CMCP_appl_data_t* appl);
BREVEL_API void CMCP_ref_end_dialog_1(DLG_cb_data_s* dialog, CMCP_appl_data_t* appl);

// Callbacks the callers put in their own item lists.
int CMCP_sc_ok_CB(DLG_cb_data_s* dialog, void* appl, int* response);
int CMCP_sc_cancel_CB(DLG_cb_data_s* dialog, void* appl, void* callback_data);
int CMCP_sc_panic_CB(DLG_cb_data_s* dialog, void* appl, void* callback_data);
BREVEL_API void CMCP_ref_map_CB(CMCP_appl_data_t* appl, DLG_cb_data_s* dialog);
// Double-click filter of the reference selection: the last selected object
// is a handle of a display object.
logical UI_dbclick_on_handle_filter_cb(QJUI_selection_s* selection, tag_t object, void* data);

// Module mode and its prompts ("prompt~~name~~code"), set before the items
// are built: each prompt is decoded, its prompt text written back in place
// and its name and code kept. With false the names and codes are freed and
// module mode ends.
void CMCP_set_module_for_ref(bool module, char** prompts, int count);
// Whether module mode is on, and the name and code kept for prompt `index`
// (null and 0 when none).
bool CMCP_ask_module_for_ref();
const char* CMCP_ask_module_ref_name(int index);
int CMCP_ask_module_ref_code(int index);

// -2 when every entry is satisfied or, asked, the user goes on anyway; 0
// otherwise.
BREVEL_API int CMCP_check_missing_refs(bool ask, CMCP_parent_select_c* entries, int count, Norvik::OM_tag_map* map);
// Whether the entry's reference may keep its own parent object.
BREVEL_API bool CMCP_is_valid_to_use_org_parent(CMCP_parent_select_c* entry);
// With a non-zero flag every additional parent is accepted without a match.
BREVEL_API void CMCP_synchronize_with_exp_transfer_mode(CMCP_parent_select_c* entries, int count, int transfer);
// Enters the mapping dialog's results into the reference map, asking before
// a result repeats a match (until "Yes Always"; "No" stops).
BREVEL_API void CMCP_process_map(int count, UI_UTIL_mapping_results_s* results, Norvik::OM_tag_map* translation,
                                 Norvik::OM_tag_map* map, bool* yes_always);
// A copy of a section or collector made by the host; 0 for anything else or
// when the copy fails.
tag_t CMCP_clone_sc_tag(tag_t intent);
// Maps the reference to the object, putting out the old match's highlight.
void CMCP_resolved_reference(tag_t reference, tag_t object, UI_STEPS_data_s* steps);

// Highlights or puts out a reference or its match (a section's curves, a
// collector's outputs, else the object), with its direction in the mapping
// split view; a null tag or an object not loaded is passed over.
BREVEL_API void CMCP_highlight_object(tag_t object);
BREVEL_API void CMCP_unhighlight_object(tag_t object);

namespace brevel::udf {
// The engine's mode (0, 1 or 2) and map as the items were built; tests and
// the item builder set them.
void set_reference_engine(int mode, Norvik::OM_tag_map* map);
}  // namespace brevel::udf
