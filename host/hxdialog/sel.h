// Selection inside item dialogs: the selection record a selection item is
// bound to, its filter procedure and pick callback, the lists of selected
// objects handed to the library, and the default selection scope.
#pragma once

#include <cstddef>
#include <vector>

#include "hxcore/types.h"

struct QJUI_selection_s;
struct DLG_cb_data_s;

// Asked before a pick is accepted: 1 accepts the object.
typedef int (*SEL_filter_proc_t)(tag_t object, QJUI_selection_s* selection, void* user_data);
// Told after an object was selected (selected true) or released.
typedef int (*SEL_pick_cb_t)(QJUI_selection_s* selection, tag_t object, logical selected, void* user_data);

// The reason-coded form of the two callbacks (the second SEL_set_defaults).
// Reasons of a gesture: 1 an object selected, 3 one released, 5 an object
// selected as the next of a chain, 31 a snap point indicated (no object:
// the position is the snap's), 33 an object double-clicked. A preselection
// (the cursor resting on an object, gesture 13) comes with reason 1 and the
// gesture 13; any other gesture equals its reason.
inline constexpr int SEL_REASON_SELECT = 1;
inline constexpr int SEL_REASON_DESELECT = 3;
inline constexpr int SEL_REASON_CHAIN = 5;
inline constexpr int SEL_REASON_SNAP_POINT = 31;
inline constexpr int SEL_REASON_DOUBLE_CLICK = 33;
inline constexpr int SEL_GESTURE_PRESELECTION = 13;
struct SEL_pick_data_s {
    int reason;
    int gesture;
    tag_t object;           // NULL_TAG for a snap point
    double pick_point[3];   // where the object was picked, in model space
    tag_t view;             // the view picked in (NULL_TAG: the work view)
    QJUI_selection_s* selection;
};
// Asked before a candidate is offered, with its entity type (0 for no
// entity); may put another object in its place (a feature for its face).
// 1 accepts.
typedef int (*SEL_candidate_filter_t)(tag_t* candidate, int type, void* client_data, QJUI_selection_s* selection);
// Told of every gesture on the record with its reason; the dialog is the
// one whose selection item took it (null outside a dialog).
typedef int (*SEL_select_cb_t)(DLG_cb_data_s* dialog, void* client_data, SEL_pick_data_s* pick);

inline constexpr int SEL_max_filter_triples = 16;

// One type a selection accepts, as records of other services hand it over
// (-1 in a field: any).
struct SEL_filter_triple_s {
    int type;
    int subtype;
    int detail;
};
static_assert(sizeof(SEL_filter_triple_s) == 3 * sizeof(int), "the host's filter triple");

// A selection context, owned by the caller; the objects it holds are kept by
// the host (SEL_ask_list hands out a copy).
// The types a selection accepts, with its own copy of the selection's flag word.
struct SEL_filter_s {
    int flags;
    int triple_count;
    int triples[SEL_max_filter_triples][3];  // {type, subtype, detail}
    // The host entity types and subtype-table entries enabled on the record
    // (SEL_enable_rm_types, SEL_enable_rm_subtypes); none enabled: any.
    int rm_type_count;
    int rm_types[SEL_max_filter_triples];
    int rm_subtype_count;
    int rm_subtypes[SEL_max_filter_triples];
};

struct QJUI_selection_s {
    int type_flags;
    int options;
    SEL_filter_proc_t filter;
    SEL_pick_cb_t pick;
    void* user_data;  // passed to the filter and pick procedures
    int triple_count;
    int triples[SEL_max_filter_triples][3];  // {type, subtype, detail}
    int selection_flags;   // how picks are made (single, with or without a dialog, ...)
    SEL_filter_s type_filter;  // the types the multi-target step dialogs enable
};

struct SC_rule_s;

// A picked object with its pick point, its entity type and subtype where
// the maker of the record gives them (0 otherwise), and the selection-intent
// rule a collector brought it in by (null for a plain pick; the list's
// maker owns the rule).
struct SEL_selected_object_s {
    tag_t object;
    double pick_point[3];
    int type = 0;
    int subtype = 0;
    SC_rule_s* rule = nullptr;
    // A candidate standing for every member of a rule carries the rule here
    // (the all-of-intent marker); null for any other.
    SC_rule_s* all_of_intent = nullptr;
};

// A list of selected objects from the host allocator; freed with SEL_free_list.
struct SEL_list_s {
    int count;
    SEL_selected_object_s* objects;
};
typedef SEL_list_s* SEL_list_p;

inline constexpr int SEL_scope_work_part = 1;
inline constexpr int SEL_scope_across_parts = 3;

// A type flag of the record: a pick in the item dialog's selection item
// bound to it ends the dialog with SEL_PICKED_RESPONSE (the free-form
// editor's face and body dialogs).
inline constexpr int SEL_TYPE_PICK_ENDS_DIALOG = 64;
inline constexpr int SEL_PICKED_RESPONSE = -1;

// Clears the record (and the objects it held) and sets its procedures and
// the client data they get.
int SEL_set_defaults(QJUI_selection_s* selection, int type_flags, int options, SEL_filter_proc_t filter,
                     SEL_pick_cb_t pick, void* user_data);
// The same with the reason-coded callbacks: the filter is asked for every
// candidate and may replace it, and the select callback hears selections,
// releases, chain picks, snap points, double clicks and preselections with
// their reasons (the stand-in's toolkit hands the dialog along).
int SEL_set_defaults(QJUI_selection_s* selection, int type_flags, int options, SEL_candidate_filter_t filter,
                     SEL_select_cb_t select, void* client_data);
// Without either callback: the first form.
inline int SEL_set_defaults(QJUI_selection_s* selection, int type_flags, int options, std::nullptr_t, std::nullptr_t,
                            void* user_data) {
    return SEL_set_defaults(selection, type_flags, options, SEL_filter_proc_t{}, SEL_pick_cb_t{}, user_data);
}
// Up to SEL_max_filter_triples triples; 1 when there are more.
int SEL_enable_filter_triples(QJUI_selection_s* selection, int count, const int (*triples)[3]);
// Selects into the record the bodies of the work part whose name is `name`
// (through the record's filter); `mode` 1 adds to what is held. Returns the
// number of bodies selected.
int SEL_process_name_selection(QJUI_selection_s* selection, const char* name, int mode);
// Enables host entity types, or entries of the host's subtype table, on the
// record (added to those enabled; SEL_set_defaults, SEL_clear_filter and
// SEL_disable_all_types on its type filter clear them). Once any is
// enabled a pick into the record must be of one of them: an entity of an
// enabled type (70 takes a body, face or edge, 71 a face), a face (entry
// 72), an edge (73) or a body (71) of an enabled entry. 0, or 1 for a null
// record or types, or more than fit (nothing enabled).
int SEL_enable_rm_types(QJUI_selection_s* selection, int count, const int* types);
int SEL_enable_rm_subtypes(QJUI_selection_s* selection, int count, const int* entries);
// Enables object-manager classes on the record (the host's class numbers, as
// given); recorded: the stand-in's picks are judged by entity types and
// subtype entries alone, so a class enables nothing more. 0, or 1 for a null
// record or classes.
int SEL_enable_om_classes(QJUI_selection_s* selection, int count, const int* classes);
// A copy of the objects the record holds, or null when it holds none.
SEL_list_p SEL_ask_list(const QJUI_selection_s* selection);
// The objects the record holds as an array from the host allocator (SM_free;
// null with a count of 0 when it holds none). 0, or 1 for a null record or
// output, or no memory (count 0, null array).
int SEL_extract_objects(const QJUI_selection_s* selection, int* count, tag_t** objects);
// The object at *cursor (start at 0), advancing it; NULL_TAG past the end.
tag_t SEL_find_next_in_list(SEL_list_p list, int* cursor);
// The first and the last object of the list; NULL_TAG for an empty or null list.
tag_t SEL_find_head_of_list(SEL_list_p list);
tag_t SEL_find_tail_of_list(SEL_list_p list);
// Appends the object with a zero pick point (as SEL_initialize_selected_object
// and SEL_add_to_list). 0, or 1 for a null list or object, or no memory.
int SEL_add_tag_to_list(SEL_list_p list, tag_t object);
// Position of the object in the list, or -1.
int SEL_find_in_list(SEL_list_p list, tag_t object);
// 0 when removed, 1 when the object was not in the list.
int SEL_remove_object_from_list(SEL_list_p list, tag_t object);
void SEL_free_list(SEL_list_p list);

// Lists a host service keeps (the lists of a multi-target step dialog's
// steps): SEL_free_list empties a kept list instead of freeing it.

// The record of a selected object: the object and a zero pick point.
int SEL_initialize_selected_object(SEL_selected_object_s* record, tag_t object, int view, int mode);
// Appends a copy of the record; 0, or 1 for a null list or record.
int SEL_add_to_list(SEL_list_p list, const SEL_selected_object_s* record);
// Makes *list a new empty list (host allocator, SEL_free_list) that objects
// can be added to; whatever *list held before is not freed. 0, or 1 (and a
// null *list) when no memory is left.
int SEL_initialize_selection_list(SEL_list_p* list);
// 0 when removed, 1 when the object was not in the list.
int SEL_find_and_remove_from_list(SEL_list_p list, tag_t object);
// Calls `apply` for each object in order with `data`.
int SEL_apply_to_list(SEL_list_p list, void (*apply)(SEL_selected_object_s* object, void* data), void* data);
// The same; with `unhighlight` 1 each object's highlight is removed after
// `apply` (which may then be empty: null).
int SEL_apply_to_list(SEL_list_p list, void (*apply)(SEL_selected_object_s* object, void* data), void* data,
                      int unhighlight);
// Replaces the objects a selection record holds by those of the list.
int SEL_replace_list(QJUI_selection_s* selection, SEL_list_p list);
// Filter records: no type enabled (no triple, no entity type or subtype
// entry), or up to SEL_max_filter_triples more
// triples (1 when there are more; the record keeps what fitted).
int SEL_disable_all_types(SEL_filter_s* filter);
// Enables curves (lines, arcs, conics, splines) and edges in the filter;
// `flag` is the host's option (recorded). 0, or 1 for a null or full filter.
int SEL_enable_all_wires_and_edges(SEL_filter_s* filter, logical flag);
int SEL_enable_filter_triples(SEL_filter_s* filter, const int (*triples)[3], int count, int mode);

// Default scope: 1 work part, 3 across parts. Push and pop are paired around a
// dialog; the set call changes the current level. Each returns 0 or 1 for a
// bad scope or a pop without push.
int SEL_set_default_scope(int scope);
int SEL_ask_default_scope();
int SEL_push_default_scope(int scope);
// The object a filter should judge for a candidate in the current default
// scope: within the work part (1) an entity occurrence answers the object it
// stands for; anything else answers itself.
tag_t SEL_adjust_for_context_scope(tag_t object);
int SEL_pop_default_scope();

namespace hx::selection {
// The objects a selection record holds (the stand-in's view, for the toolkit and tests).
const std::vector<tag_t>& held(const QJUI_selection_s* selection);
// Whether the record's enabled entity types and subtype entries take the
// object (any object when none is enabled).
bool types_take(const QJUI_selection_s* selection, tag_t object);
// The rule a held object was selected through (the context's block); null for none.
const SC_rule_s* held_rule(const QJUI_selection_s* selection, tag_t object);
// The reason-coded callbacks a record was given (the second
// SEL_set_defaults; the record's own layout is the host's and holds the
// first form's): null in the first form.
SEL_candidate_filter_t candidate_filter(const QJUI_selection_s* selection);
SEL_select_cb_t select_cb(const QJUI_selection_s* selection);
// Whether a pick into the record counts: its enabled types, then the
// post-filter in force (hxdialog/sel_scope.h), then its filter procedure
// (or its candidate filter, which may put another object in *object).
bool offered(QJUI_selection_s* selection, tag_t object);
bool offered(QJUI_selection_s* selection, tag_t* object);
// Asks `offered`, then holds the object (the candidate filter's choice) and
// tells the pick callback, or the select callback with reason 1 (and
// `dialog`). Returns false when the object was refused or already held.
bool pick(QJUI_selection_s* selection, tag_t object, DLG_cb_data_s* dialog = nullptr);
// Releases a held object and tells the pick callback (or the select callback
// with reason 3); false when not held.
bool release(QJUI_selection_s* selection, tag_t object, DLG_cb_data_s* dialog = nullptr);
// A gesture of the reason-coded form on the record, told to its select
// callback: reason 1 or 5 holds the object first when `offered` takes it
// (false when refused or held), 3 releases it (false when not held); 31, 33
// and a preselection (gesture 13) hold nothing. The callback's answer is
// not the toolkit's concern. False for a record without a select callback.
bool gesture(QJUI_selection_s* selection, const SEL_pick_data_s& pick, DLG_cb_data_s* dialog = nullptr);
void replace(QJUI_selection_s* selection, const std::vector<tag_t>& objects);
// A new empty list the host keeps; freed with drop_kept_list.
SEL_list_p make_kept_list();
bool is_kept(const SEL_list_s* list);
void drop_kept_list(SEL_list_p list);
std::vector<tag_t> tags_of(const SEL_list_s* list);
}  // namespace hx::selection

// Single selection outside a dialog: the user picks an object (answer 4, the
// list holds it, host allocator, SEL_free_list) or answers 1 Back, 2 Cancel
// or 3 OK (the list is null). Objects the record's filter triples or filter
// procedure refuse cannot be picked: the selection keeps waiting. A picked
// object is highlighted; the caller unhighlights it.
int SEL_select_single(const char* cue, const char* title, QJUI_selection_s* selection, SEL_list_p* list);

// Highlights or unhighlights the object of a selected-object record, as
// the highlight service counts it (hxdisplay/dss_hilt.h). 0, or 1 for a null
// record or NULL_TAG.
int SEL_highlight_single(const SEL_selected_object_s* object);
int SEL_unhighlight_single(const SEL_selected_object_s* object);
// Highlights or unhighlights every object of the list. 0, or 1 for a null list.
int SEL_highlight_list(const SEL_list_s* list);
int SEL_unhighlight_list(const SEL_list_s* list);

// Lists handed to popup label builders and actions.
// The number of objects in the list (0 for a null list).
int SEL_ask_num_objects_in_list(const SEL_list_s* list);
// The tags in order, an allocated array the caller frees with SM_free (null
// with a count of 0). Returns 0, or 1 for a null list.
int SEL_ask_tags_in_list(const SEL_list_s* list, int* count, tag_t** tags);
// The object under the cursor when the list was made: the host puts it first.
tag_t SEL_ask_current_object(const SEL_list_s* list);
// SEL_free_list; `free_objects` also drops the list's hold on its objects.
void SEL_free_list(SEL_list_p list, logical free_objects);
// The list of the selection the user is working on (the host keeps it), or
// null when no selection context is current.
SEL_list_s* SEL_ask_current_selection_context();

namespace hx::selection {
// A new list of `objects` in order, from the host allocator.
SEL_list_p make_list(const std::vector<tag_t>& objects);
// The selection context SEL_ask_current_selection_context answers; an empty
// vector ends the context.
void set_current_context(const std::vector<tag_t>& objects);
// The object under the cursor: the first of the current context, NULL_TAG
// when no context is current.
tag_t current_object();
}  // namespace hx::selection

// The selection type of an object: a feature answers SEL_type_feature, an
// entity of the part model its host entity type, anything else 0.
inline constexpr int SEL_type_feature = 205;
int SEL_ask_entity_type(tag_t object);

// Selection set-up of a selection context: the object selection mode, the
// selection type and the filter procedure (with the data it is given).
// Each returns 0, or 1 for a null context.
int SEL_set_object_selection(QJUI_selection_s* selection, int mode);
int SEL_set_type(QJUI_selection_s* selection, int type);
int SEL_set_filter_proc(QJUI_selection_s* selection, SEL_filter_proc_t filter, void* user_data);

// The pick list of a selection context (the objects it holds): a command
// that handles picks itself adds an object, takes one out, or empties the
// list when it ends. Each returns 0, or 1 for a null context, an object
// already held (add) or one not held (remove).
int SEL_add_to_list(QJUI_selection_s* selection, tag_t object);
// Adds the record's object with the rule data it carries (a block of the
// collectors' allocator, UI_SC_calloc): on 0 the context owns the block,
// hands it in the entries of the lists it gives (SEL_ask_list) and frees it
// when the object leaves; on 1 the block stays the caller's.
int SEL_add_to_list(QJUI_selection_s* selection, const SEL_selected_object_s* record);
int SEL_find_and_remove_from_list(QJUI_selection_s* selection, tag_t object);
int SEL_clear_list(QJUI_selection_s* selection);

// The stack of current selection contexts: a command that handles picks and
// gestures itself pushes a context the host owns, and pops it when it is
// done. The host may pop a context itself (the dialog it was pushed in
// closes); it then tells the pop callback first, so its owner lets go.
typedef void (*SEL_pop_cb_t)(QJUI_selection_s* selection, void* client_data);
// A new, cleared context on top of the stack; null when the host cannot make one.
QJUI_selection_s* SEL_push_current_selection(SEL_pop_cb_t pop_cb, void* client_data);
// Pops the top context without calling its pop callback; 1 when none is pushed.
int SEL_pop_current_selection();
// The top context, or null.
QJUI_selection_s* SEL_ask_current_selection();

namespace hx::selection {
std::size_t pushed_count();
// The host pops the top context itself, calling its pop callback.
void host_pops_current();
// The host pops the contexts pushed while more than `open_dialogs` dialogs were open.
void dialogs_closed_to(std::size_t open_dialogs);
}  // namespace hx::selection

// Every object of the view that the current selection filter takes, as the
// host's Select All gives them: an array of the host allocator (SM_free;
// null with a count of 0 for none). 0 or the host's code (recorded: none).
int SEL_process_all_selection(tag_t view, int* count, tag_t** objects);
