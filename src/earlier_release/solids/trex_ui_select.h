// Trim and Extend's selection side: the data sets behind the working list,
// the selection filter, curve snapshots of an edited feature's edges, the
// smart collectors made from the picks, the side-vector handles of face
// sets and the preview.
#pragma once

#include "earlier_release/solids/trex_ui.h"

// The sets of one kind and their count.
struct TREX_sets_s {
    int count;
    TREX_data_set_s** sets;
};
TREX_sets_s TREX__target_sets(TREX_ui_data_s* ui);
TREX_sets_s TREX__tool_sets(TREX_ui_data_s* ui);
// The set the working list belongs to.
TREX_data_set_s* TREX__current_set(TREX_ui_data_s* ui);
// A new empty set of the host allocator appended to the targets or tools.
TREX_data_set_s* TREX__append_set(TREX_ui_data_s* ui, bool tool);

// Solid-entity class of a pick: 1 curve, 2 face, 4 passes, 5 edge (a
// snapshot curve counts as its edge); 0 for an empty set.
int TREX__pick_class(TREX_ui_data_s* ui, tag_t object);
int TREX__set_kind(TREX_ui_data_s* ui, const TREX_data_set_s* set);
// The body a set's picks lie on (kernel body creating, top body reference
// editing); NULL_TAG for none.
tag_t TREX__body_of_list(TREX_ui_data_s* ui, const SEL_list_s* list);
// The snapshot entry whose curve this is; null for none.
const TREX_snapshot_entry_s* TREX__snapshot_of_curve(const TREX_ui_data_s* ui, tag_t curve);
// The first face of an edge (host tags); NULL_TAG for none.
tag_t TREX__first_face_of_edge(tag_t edge);
// Whether a set of these lies on the body.
bool TREX__body_in_sets(TREX_ui_data_s* ui, tag_t body, TREX_sets_s sets);
// Whether every target set has a tool set on the same body.
bool TREX__targets_have_tools_on_body(TREX_ui_data_s* ui);

// Lights the working list (on), or puts out what the dialog lit.
void TREX__light_working_list(TREX_ui_data_s* ui, bool on);
void TREX__swap_working_list(TREX_ui_data_s* ui);
void TREX__copy_working_list(TREX_ui_data_s* ui);
void TREX__build_sc_data(TREX_ui_data_s* ui);
void TREX__load_feature_lists(TREX_ui_data_s* ui);
int TREX__build_collectors(TREX_ui_data_s* ui);
// Editing a feature that is not suppressed: tool rules on the body of a
// body reference that meta features put under others (face and edge rules
// on a body) are made again on the top body the edited feature sees.
void TREX__rebind_meta_tool_rules(TREX_ui_data_s* ui, int n_rules, SC_rule_s* rules);
int TREX__delete_dropped_refs(TREX_ui_data_s* ui);
void TREX__update_vectors(TREX_ui_data_s* ui);
void TREX__update_preview(TREX_ui_data_s* ui);
void TREX__delete_preview(TREX_ui_data_s* ui);
int TREX__filter_cb(tag_t object, QJUI_selection_s* selection, void* client);
int TREX__collector_filter_cb(tag_t object, void* reserved1, void* reserved2, void* client);
int TREX__select_cb(void* client, QJUI_selection_s* selection);
int TREX__reverse_vector_cb(MANIP_options_s* handle);
int TREX__initialize_vector(TREX_ui_data_s* ui, TREX_data_set_s* set, bool tool);
// Rule members under a deselect gesture: a snapshot curve picked through its
// entry's rule is offered as "All of Intent" (every curve of the rule goes)
// before the plain curve (the others stay, as single picks).
int TREX__candidate_list_cb(QJUI_selection_s* selection, logical deselect, int* count, SEL_selected_object_s** candidates,
                            void* client);
int TREX__selection_cue_cb(QJUI_selection_s* selection, const SEL_selected_object_s* candidate, char* cue, void* client);
// Releases the gesture's objects (`picked` when the host gives no list) and
// the curves their rule ties to them.
void TREX__deselect_picks(TREX_ui_data_s* ui, QJUI_selection_s* selection, tag_t picked);
// A rule in a block of its own (boundary included); null for none or no memory.
SC_rule_s* TREX__copy_rule(const SC_rule_s* rule);
// Item 15: the vector handles once per initialisation, then the working list.
int TREX__dialog_init_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);

// Frees the snapshot entries (their curves off the display first), every
// set's list and handle.
void TREX__free_snapshots(TREX_ui_data_s* ui);
void TREX__undisplay_snapshots(TREX_ui_data_s* ui);
void TREX__free_set_lists(TREX_ui_data_s* ui);
