// Copy/paste services of the host for the references (parents) of copied or
// placed features: the reference entry records and their arrays, the
// outside parents of a feature list, the selection filter of an object, the
// reference map with the objects a match implies, and what the references
// put out (collector members, wireframe curves) before and after mapping.
// The pick points kept per (reference, object) pair are in hxmodel/cmcp.h.
#pragma once

#include <utility>
#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"

// Error codes of the reference services.
inline constexpr int CMCP_ERR_NO_OBJECT = 1090010;     // a null or dead object, or a feature list entry that is no feature
inline constexpr int CMCP_ERR_BAD_ARGUMENT = 1090011;  // no map or array where one is needed, or a negative count

inline constexpr int CMCP_reference_name_size = 260;

// Makes an additional parent for a defining expression: the new point, the
// entry's reference, the entry's name, the new entry's name to fill
// (CMCP_reference_name_size bytes), the callback's data; sets *existing_first
// when the existing entry is to stay before the new one.
using CMCP_create_parent_cb_t = void (*)(tag_t point, tag_t reference, const char* name, char* new_name, void* data,
                                         logical* existing_first);
// Candidate filter of a reference's selection intent: the candidate, its
// type, the pair (reference, intent) and the collector data; 1 accepts.
using CMCP_intent_filter_t = int (*)(tag_t candidate, int type, const tag_t pair[2], void* collector_data);

// A reference entry. Arrays of entries come from the host allocator; the
// triples and the two sets are the entry's own (CMCP_free_cmcp_parent_select
// frees them, a copy makes its own).
struct CMCP_parent_select_c {
    tag_t reference;                       // the definition's object; key of the reference map
    char name[CMCP_reference_name_size];   // as the reference list shows it
    SEL_filter_triple_s* triples;          // the types a match may have (SM_alloc'd)
    int triple_count;                      // 0 or less: any solid or curve feature for a feature reference
    int scope;                             // 1: the work part only
    int type_mask;                         // or'ed into the suggested type of a selection intent
    int intent_flags;
    int intent_class;                      // 1 a section; 2, 4 or 8 a collector; 0 none
    logical intent_flag8;
    Norvik::OM::Set* equivalent_refs;      // tag set: references that may take a copy of this one's match
    Norvik::OM::Set* intent_inputs;        // tag set: the references this one's intent is built from
    logical rule_option;                   // 1 after initialisation
    CMCP_intent_filter_t intent_filter;
    CMCP_create_parent_cb_t create_parent;
    void* create_data;
    logical snapping;
    logical additional_parent;
    logical accepted;
    logical intent_option;
    logical map_on_apply;
};

// --- entries -------------------------------------------------------------

// Clears the entry (nothing owned, no reference) and sets its rule option.
void CMCP_init_cmcp_parent_select(CMCP_parent_select_c* entry);
// The same for each of `count` entries of the caller's array.
void CMCP_init_cmcp_parent_select_array(CMCP_parent_select_c* entries, int count);
// Makes `to` (an initialised entry) a copy of `from` with triples and sets
// of its own; what `to` owned before is freed first.
void CMCP_copy_cmcp_parent_select(const CMCP_parent_select_c* from, CMCP_parent_select_c* to);
// The same, except that `to` keeps its own reference and name (a collapsed
// reference taking the filter and flags of a candidate parent).
void CMCP_copy_old_cmcp_parent_select(const CMCP_parent_select_c* from, CMCP_parent_select_c* to);
// Frees what the entry owns and clears those fields; the entry stays.
void CMCP_free_cmcp_parent_select(CMCP_parent_select_c* entry);
// Frees what each of the `count` entries owns, then the array itself.
void CMCP_free_cmcp_parent_select_array(CMCP_parent_select_c* entries, int count);

// The selection filter for an object: one triple {type, subtype, -1} for an
// entity, none for a feature (any solid or curve feature); *scope 1 when the
// object lies in the work part, else 0. *triples is SM_free'd by the caller
// (null with none). 0, or CMCP_ERR_NO_OBJECT with nothing allocated.
int CMCP_ask_triple_of_tag(tag_t object, SEL_filter_triple_s** triples, int* triple_count, int* scope);

// The parents of the features that lie outside the list, in list order and
// each feature's parents in their order, each once: one entry per parent
// (its reference, its name, its filter and scope; map-on-apply as
// `map_on_apply` asks) in *parents (free with
// CMCP_free_cmcp_parent_select_array; null with none) and, when asked, a new
// tag set of the parents in *parent_set (OM_delete_object). The two further
// options are journaled only. 0, or CMCP_ERR_BAD_ARGUMENT, CMCP_ERR_NO_OBJECT
// or OM_ERR_NO_MEMORY with the outputs cleared and nothing made.
int CMCP_ask_ext_parents_of_frecs(FEATURE_RECORD_p_t* features, int count, logical map_on_apply, logical option2,
                                  logical option3, CMCP_parent_select_c** parents, int* parent_count,
                                  Norvik::OM::Set** parent_set);
// Whether the object passes the entry's filter: a live object whose type and
// subtype fit one of its triples (-1 fits any); with no triples, any live
// feature or entity.
logical CMCP_check_selection(tag_t object, const CMCP_parent_select_c* entry);

// The inputs of a selection intent: a collector's rule seeds, ends and
// boundary faces, a section's curves, each once (SM_free; null with none).
// 0, or CMCP_ERR_NO_OBJECT for anything else, CMCP_ERR_BAD_ARGUMENT for a
// null output.
int CMCP_ask_sc_ui_parents(tag_t collector, int* count, tag_t** inputs);

// --- the reference map ---------------------------------------------------

// The object of the work part matched by name to `named` for the entry:
// the match programmed for `named` (hx::cmcp::set_name_match) when it is
// still alive and passes the entry's filter, else NULL_TAG.
tag_t CMCP_find_eid_from_named_eid(tag_t named, const CMCP_parent_select_c* entry);
// Maps the reference to the object, replacing an earlier match; a null
// object clears the entry of a reference in the map (it keeps its place
// with 0 and counts as unmapped). 0, or CMCP_ERR_BAD_ARGUMENT (no map) or
// CMCP_ERR_NO_OBJECT (a null reference, or a null object for a reference
// not in the map), the map unchanged.
int CMCP_insert_ref_object_to_map(Norvik::OM_tag_map* map, tag_t reference, tag_t object);
// Adds to the map the pairs that mapping `reference` to `object` implies
// (hx::cmcp::set_implied), each whose reference is not mapped yet, and takes
// those references out of the unmapped tag set (may be null). 0, or
// CMCP_ERR_BAD_ARGUMENT for no map.
int CMCP_add_imply_object_to_map(tag_t reference, tag_t object, Norvik::OM_tag_map* map, Norvik::OM::Set* unmapped);

// Per entry, a new tag set of what the reference puts out (a collector's
// members, else the reference itself) and one of what its match puts out
// (empty when the map has none, or no map is given): two arrays of `count`
// sets (SM_free; each set OM_delete_object), *set_count = count. 0, or
// CMCP_ERR_BAD_ARGUMENT or OM_ERR_NO_MEMORY with the outputs cleared.
int CMCP_ask_output_of_ui_parents_of_frecs(int count, const CMCP_parent_select_c* entries, Norvik::OM_tag_map* map,
                                           int* set_count, Norvik::OM::Set*** before_sets,
                                           Norvik::OM::Set*** after_sets);

// One curve among the references (or their matches).
struct CMCP_wireframe_data_s {
    tag_t reference;   // the entry's reference
    tag_t curve;       // the reference itself, or its match when a map is given
    double start[3];   // the curve's first point
    double end[3];     // and its last
};
// The curves with points among the entries' references (no map) or their
// matches (a map): an array (CMCP_free_wireframe_data; null with none). 0, or
// CMCP_ERR_BAD_ARGUMENT with the outputs cleared.
int CMCP_get_wireframe_data(int count, const CMCP_parent_select_c* entries, Norvik::OM_tag_map* map, int* data_count,
                            CMCP_wireframe_data_s** data);
void CMCP_free_wireframe_data(int count, CMCP_wireframe_data_s* data);

// --- recorded ------------------------------------------------------------
// Journaled with their arguments; they answer what a test programs (0,
// false) and clear their outputs.

// Completes the map by matching the curves of before and after.
int CMCP_process_automap(int before_count, const CMCP_wireframe_data_s* before, int after_count,
                         const CMCP_wireframe_data_s* after, Norvik::OM_tag_map* map);
// The references whose objects `object` is made from (SM_free).
int CMCP_ask_tags_refs(tag_t object, int* count, tag_t** references);
// The parents of a feature, expressions among them (SM_free).
int CMCP_ask_parent_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** parents);
// Whether the parent is an output of the entry's collector (it then fills the entry).
logical CMCP_ask_parent_of_output_of_sc(const CMCP_parent_select_c* parent, CMCP_parent_select_c* entry);
// The maps of the single-output collectors among the entries to their
// output: of the references and of their matches.
int CMCP_ask_output_of_single_output_collectors(int count, const CMCP_parent_select_c* entries,
                                                Norvik::OM_tag_map* map, Norvik::OM_tag_map* reference_outputs,
                                                Norvik::OM_tag_map* match_outputs);
int CMCP_post_process_parent_select_data(int count, CMCP_parent_select_c* entries);
// Deletes the collectors made for the entries that the map does not use.
int CMCP_clean_unsed_scs(int count, const CMCP_parent_select_c* entries, Norvik::OM_tag_map* map);
// Whether the candidate is among the inputs of the features.
logical CMCP_ref_is_part_of_all_input_set(Norvik::OM::Set* features, tag_t candidate);
// Reports a feature the paste could not make, with the caller's source and line.
void CMCP_register_paste_failed_feature(const char* source, int line, tag_t definition, tag_t instance, int code);

namespace hx::cmcp {

// Parent entries for these objects, as CMCP_ask_ext_parents_of_frecs makes
// them (and, when asked, a new tag set of the objects). 0 or OM_ERR_NO_MEMORY.
int parent_entries(const std::vector<tag_t>& objects, bool map_on_apply, CMCP_parent_select_c** parents,
                   int* parent_count, Norvik::OM::Set** parent_set);

// The match CMCP_find_eid_from_named_eid answers for `named` (NULL_TAG: none).
void set_name_match(tag_t named, tag_t match);
// The pairs mapping `reference` to `object` implies.
void set_implied(tag_t reference, tag_t object, std::vector<std::pair<tag_t, tag_t>> pairs);
// The faces, sections and collectors a feature is placed on beside its
// parent features (session line `parents FEATURE FACE...`), a face kept as
// a new reference object of it (undoable, as hx::feature::entity_reference
// makes them), a section or collector as itself: parents of the feature
// that travel as references.
void set_placement_faces(tag_t feature, const std::vector<tag_t>& faces);
std::vector<tag_t> placement_references_of(tag_t feature);
// The feature's parents as a copy of it needs them: its parent features,
// then the references of the live faces, sections and collectors it is
// placed on.
std::vector<tag_t> parents_of(tag_t feature);

}  // namespace hx::cmcp

// The library's reference items as the host's paste dialog calls them back
// (hxmodel/cmcp_copy_buffer.cpp), each by the type the library exports it
// with. The library's application record is its own: the dialog hands none.
struct CMCP_appl_data_t;
struct MT_item_s;
struct DLG_cb_data_s;
using CMCP_ref_set_item_f = int (*)(CMCP_parent_select_c* entries, int count, const bool* start_sides, MT_item_s* items,
                                    int first, int mode, Norvik::OM_tag_map* map, Norvik::OM::Set* unmapped,
                                    char* prompt, CMCP_appl_data_t* appl);
using CMCP_ref_map_CB_f = void (*)(CMCP_appl_data_t* appl, DLG_cb_data_s* dialog);
using CMCP_check_missing_refs_f = int (*)(bool ask, CMCP_parent_select_c* entries, int count, Norvik::OM_tag_map* map);
using CMCP_ref_apply_f = void (*)();
using CMCP_ref_end_dialog_f = void (*)(CMCP_appl_data_t* appl);
