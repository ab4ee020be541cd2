// Trim and Extend's selection side: data sets and the working list, the
// filter, curve snapshots of an edited feature's edges, collectors from the
// picks, side vectors on face sets and the preview.
#include "earlier_release/solids/trex_ui_select.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/manip.h"
#include "hxdialog/mt.h"
#include "hxmessages/messages.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_cand_list.h"
#include "hxdialog/git_selection_cue.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_pick_gesture.h"
#include "hxeval/cae_util.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/face_trim.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxfeature/cmp_display.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_labels.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmodel/gen_pktpad_sheet_normal.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"

namespace {

// The class codes es0017 answers. Snapshot curves are of the curve class, but TREX__pick_class
// counts them as edges, so lists are compared by that function and not by the raw code.
constexpr int kClassCurve = 1, kClassFace = 2, kClassPasses = 4, kClassEdge = 5;
// Given to the dialog's selection and to each set's vector handle, so both react to the same
// gestures.
constexpr int kGestureMask = 180;

TREX_ui_data_s* record_of(void* client) { return static_cast<TREX_ui_data_s*>(client); }

// The objects the dialog lit, each once: lighting the working list again
// puts out what is no longer in it.
std::vector<tag_t>& lit() {
    // Shared by the whole program, not kept in the dialog record. Only objects the host really
    // highlighted are in it, so whatever lights or puts out an object has to go through this list.
    static std::vector<tag_t> objects;
    return objects;
}

// Answers the host's code, 0 for success. Callers change lit() only on 0.
int light_one(tag_t object, bool on) {
    SEL_selected_object_s record{};
    record.object = object;
    return on ? SEL_highlight_single(&record) : SEL_unhighlight_single(&record);
}

// An object the host could not put out stays counted as lit.
void unlight(tag_t object) {
    auto at = std::find(lit().begin(), lit().end(), object);
    if (at == lit().end()) return;
    // The object is looked up again because an iterator from before the host call would not
    // survive a change to the list.
    if (light_one(object, false) == 0) lit().erase(std::find(lit().begin(), lit().end(), object));
}

// A null curve finds nothing. This matters because an entry whose snapshot could not be made has a
// null curve itself and would otherwise match.
const TREX_snapshot_entry_s* entry_of_curve(const TREX_ui_data_s* ui, tag_t curve) {
    for (int i = 0; curve != NULL_TAG && i < ui->n_snapshots; ++i)
        if (ui->snapshots[i].curve == curve) return &ui->snapshots[i];
    return nullptr;
}

// An edge that has an entry but no curve does not count as shown, so the filter still lets the
// user pick the edge itself.
bool shown_as_snapshot(const TREX_ui_data_s* ui, tag_t edge) {
    for (int i = 0; edge != NULL_TAG && i < ui->n_snapshots; ++i)
        if (ui->snapshots[i].edge == edge && ui->snapshots[i].curve != NULL_TAG) return true;
    return false;
}

// A copy of the tags, empty for a null list. Callers can replace or free the list while they go
// through the result.
std::vector<tag_t> tags_of(const SEL_list_s* list) {
    std::vector<tag_t> tags;
    for (int i = 0; list != nullptr && i < list->count; ++i) tags.push_back(list->objects[i].object);
    return tags;
}

// The first face of an edge (host tags); NULL_TAG for none.
tag_t first_face_of_edge(tag_t edge) {
    int count = 0;
    tag_t* faces = nullptr;
    brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
    // The query takes the kernel tag of the edge and answers kernel faces, hence the translation
    // on the way in and on the way out. The array is freed on each return path.
    if (JQ_EDGE_ask_faces(ES_solid_ask_keldon_tag(edge), &count, &faces) != 0 || count == 0) return NULL_TAG;
    return qxlook(faces[0]);
}

// The query's failure also gives 0; the filter takes an edge with 0 or 1 faces as laminar.
int face_count_of_edge(tag_t edge) {
    int count = 0;
    tag_t* faces = nullptr;
    brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
    if (JQ_EDGE_ask_faces(ES_solid_ask_keldon_tag(edge), &count, &faces) != 0) return 0;
    return count;
}

// The body one pick lies on: the kernel body when creating, the top body
// reference relative to the edited feature when editing.
tag_t body_of_object(const TREX_ui_data_s* ui, tag_t object) {
    tag_t entity = object;
    // A snapshot curve has no body of its own, so its edge is asked. If that edge no longer has a
    // kernel entity the answer is NULL_TAG.
    if (const TREX_snapshot_entry_s* e = entry_of_curve(ui, object)) entity = e->edge;
    const int c = es0017(entity);
    if ((c != kClassFace && c != kClassEdge) || ES_solid_ask_keldon_tag(entity) == NULL_TAG) return NULL_TAG;
    if (ui->editing) return CM_reference_ask_top_bref(ASSO_lookup_into_eid_ref_map(entity), ui->appl.feature);
    tag_t body = NULL_TAG;
    const tag_t kernel = ES_solid_ask_keldon_tag(entity);
    if (c == kClassFace ? JQ_FACE_ask_body(kernel, &body) != 0 : JQ_EDGE_ask_body(kernel, &body) != 0) return NULL_TAG;
    return body;
}

// Frees the array only, since the sets hold the list structure by value. What is left is a valid
// empty list.
void free_list_objects(SEL_list_s* list) {
    SM_free(list->objects);
    *list = SEL_list_s{0, nullptr};
}

// The rules a list's entries carry are the selection's: a set keeps single picks.
void take_list(SEL_list_s* into, SEL_list_p from) {
    // The old picks go first, so `from` must not share its array with `into`. A null `from` leaves
    // the set empty.
    free_list_objects(into);
    if (from == nullptr) return;
    for (int i = 0; i < from->count; ++i) from->objects[i].rule = nullptr;
    *into = *from;
    // Only the header is freed: the object array now belongs to `into`.
    SM_free(from);
}

// The first pick speaks for the whole list, because the filter keeps faces and edges from mixing.
// An empty list holds no faces here, while holds_edges accepts it, so callers that allow an empty
// face list test the count themselves.
bool holds_faces(TREX_ui_data_s* ui, const SEL_list_s* list) {
    return list->count > 0 && TREX__pick_class(ui, list->objects[0].object) == kClassFace;
}

bool holds_edges(TREX_ui_data_s* ui, const SEL_list_s* list) {
    return list->count == 0 || TREX__pick_class(ui, list->objects[0].object) == kClassEdge;
}

// Whether the feature an object's reference belongs to is older than the
// edited one: for an edge the later of the features either side of it, for
// a face its own. An object without a reference passes.
bool older_than_edited(const TREX_ui_data_s* ui, tag_t object) {
    const tag_t reference = ASSO_lookup_into_eid_ref_map(object);
    if (reference == NULL_TAG) return true;
    FEATURE_RECORD_p_t first = nullptr, second = nullptr;
    const int c = es0017(object);
    if (c == kClassEdge) {
        // When the label cannot be read the object passes, as one without a reference does.
        if (EREF_ask_edge_label_of_eref(reference, &first, &second) != 0) return true;
    } else if (c == kClassFace) {
        if (FREF_ask_face_label_of_fref(reference, &first) != 0) return true;
    } else {
        return true;
    }
    // Stays -1 when neither feature is known.
    int newest = -1;
    for (FEATURE_RECORD_p_t feature : {first, second})
        if (feature != nullptr) newest = std::max(newest, FREC_ask_time_stamp(feature));
    // The comparison is strict, so topology made by the edited feature itself is refused. With the
    // edited feature at stamp 25, an edge between features 12 and 30 gives 30 and is refused; one
    // between 12 and 20 passes.
    return newest < FREC_ask_time_stamp(ui->appl.feature);
}

// Whether the object may join the working list; the steps of the filter in order.
bool accepts(TREX_ui_data_s* ui, tag_t object) {
    // The adjusted object replaces the one passed in, and all the tests below look at it.
    object = SEL_adjust_for_context_scope(object);
    // The preview's own geometry is on screen too, but it is replaced with the preview and cannot
    // serve as a reference.
    if (ui->preview != nullptr && ui->preview->is_object_in_preview(object)) return false;
    if (ui->editing && !older_than_edited(ui, object)) return false;
    const int c = es0017(object);
    // This class skips the tests on option, list and body below, but not those on preview and age
    // above.
    if (c == kClassPasses) return true;
    SEL_list_p working = SEL_ask_list(&ui->selection);
    brevel::ScopeExit free_working([working] { SEL_free_list(working); });
    // Stands in for a null working list, so the tests below can read the count without checking
    // the pointer.
    const SEL_list_s empty{0, nullptr};
    const SEL_list_s* list = working != nullptr ? working : &empty;
    const int option = ui->appl.to_option;
    const bool tools = ui->selection_mode == 1;
    if (c == kClassCurve) {
        // The only curves that may be picked are the snapshot curves standing for edges of the
        // edited feature.
        if (!ui->editing || entry_of_curve(ui, object) == nullptr) return false;
    } else if (c == kClassFace) {
        if (option != TREX_TO_UNTIL_SELECTED || !(list->count == 0 || holds_faces(ui, list))) return false;
    } else if (c == kClassEdge) {
        // Targets take laminar edges only. Tools take none for a distance, laminar ones for until
        // selected, and otherwise also edges between two faces: a two-face tool edge passes under
        // the percentage option but not under until selected.
        const bool laminar = face_count_of_edge(object) <= 1;
        if (!holds_edges(ui, list)) return false;
        // The curve on screen already stands for this edge; accepting both would put the same edge
        // in the list twice.
        if (ui->editing && shown_as_snapshot(ui, object)) return false;
        if (!tools && !laminar) return false;
        if (tools && option == TREX_TO_DISTANCE) return false;
        if (tools && option == TREX_TO_UNTIL_SELECTED && !laminar) return false;
    } else {
        return false;
    }
    // One set stays on one body. The first pick that has a body decides it, and when no pick has
    // one the test is left out.
    if (list->count > 0) {
        const tag_t body = TREX__body_of_list(ui, list);
        if (body != NULL_TAG && body_of_object(ui, object) != body) return false;
    }
    if (c == kClassFace) {
        const tag_t body = body_of_object(ui, object);
        // A body may give faces to only one set of each kind. The current set is skipped because
        // its picks are the working list, which was compared above.
        const TREX_sets_s sets = tools ? TREX__tool_sets(ui) : TREX__target_sets(ui);
        for (int i = 0; i < sets.count; ++i) {
            if (i == ui->current_set) continue;
            const SEL_list_s* other = &sets.sets[i]->selection_list;
            if (holds_faces(ui, other) && TREX__body_of_list(ui, other) == body) return false;
        }
    }
    return true;
}

void set_sc_methods(TREX_ui_data_s* ui) {
    UI_SC_data_s& d = ui->sc_data;
    // sc_methods holds two pairs, the face method followed by the curve method: 0 and 1 for
    // targets, 2 and 3 for tools. TREX__select_cb stores the toolbar's choice by the same layout.
    const int base = ui->selection_mode == 1 ? 2 : 0;
    // Has to come before the assignments, which fill in the initialised record.
    UI_SC_init_sc_data(&d);
    // Face rules are offered only for until selected, the one option under which the filter
    // accepts faces.
    if (ui->appl.to_option == TREX_TO_UNTIL_SELECTED) {
        d.face_rule = ui->sc_methods[base];
        d.face_rule_mask = 55;
        d.option = 17;
    } else {
        d.face_rule = 0;
        d.face_rule_mask = 0;
        d.option = 1;
    }
    d.curve_rule = ui->sc_methods[base + 1];
    d.curve_rule_mask = 39;
    d.selection = &ui->selection;
    d.distance_tolerance = MODL_ask_distance_tol();
    d.chaining_tolerance = MODL_ask_distance_tol();
    d.angle_tolerance = TOLER_ask_angular_tol();
    // Objects gathered by a rule go through the same test as single picks.
    d.filter = TREX__collector_filter_cb;
    d.filter_data = ui;
    d.feature = ui->appl.feature;
    d.flags = 1;
}

// Snapshot entries for the edge picks of a list; the shown curves take the
// edges' places in it. `rules` has the rule each pick was collected by (null
// for a single pick): the entry keeps its own copy.
void make_snapshot_entries(TREX_ui_data_s* ui, SEL_list_s* list, bool target_list,
                           const std::vector<std::pair<tag_t, const SC_rule_s*>>& rules) {
    Norvik::FEATURE_RECORD* feature = ui->appl.feature;
    // The tags are copied first because take_list replaces the list's array inside the loop.
    const std::vector<tag_t> picks = tags_of(list);
    for (tag_t edge : picks) {
        const tag_t eref = ASSO_lookup_into_eid_ref_map(edge);
        if (eref == NULL_TAG || es0017(edge) != kClassEdge) continue;
        if (!EREF_is_snapshot_alive(eref, feature)) continue;
        // Whether a target collector refers to the same edge; this decides below for live tool
        // edges under the percentage option.
        bool in_target = false;
        for (int i = 0; i < ui->appl.n_target_sets && !in_target; ++i) {
            int n = 0;
            tag_t* erefs = nullptr;
            if (TREX_get_erefs(ui->appl.target_sets[i]->collector, &n, &erefs) == 0)
                for (int k = 0; k < n; ++k) in_target = in_target || erefs[k] == eref;
            SM_free(erefs);
        }
        // A reference without a kernel entity: the edge no longer exists in the current body, so
        // the curve is the only thing left to show. Such an edge always goes on to get an entry. A
        // live one is left as it is when the feature is suppressed, or when it is a tool edge
        // under percentage that no target shares.
        const bool gone = ASSO_ask_keld_tag_of_eref(eref) == NULL_TAG;
        if (!gone && (FREC_is_suppressed(feature) ||
                      !(target_list || ui->appl.to_option != TREX_TO_PERCENTAGE || in_target)))
            continue;
        int status = 0;
        const tag_t curve = CMP_ask_curve_snapshot(eref, feature, false, -1, &status);
        // Growing may move the array, so no pointer to an entry may be kept across this call. On
        // failure the old array is still held by the record and the entries made so far stay
        // usable.
        auto* grown = static_cast<TREX_snapshot_entry_s*>(
            SM_realloc(ui->snapshots, sizeof(TREX_snapshot_entry_s) * static_cast<std::size_t>(ui->n_snapshots + 1)));
        if (grown == nullptr) return;
        ui->snapshots = grown;
        const SC_rule_s* rule = nullptr;
        for (const auto& [member, by] : rules)
            if (member == edge) rule = by;
        // The rules passed in live only as long as the caller's array, hence the copy, which
        // TREX__free_snapshots releases. The entry is recorded even without a curve.
        ui->snapshots[ui->n_snapshots++] = TREX_snapshot_entry_s{eref, edge, TREX__copy_rule(rule), curve};
        // With no curve to show, the edge keeps its place in the list.
        if (curve == NULL_TAG) continue;
        // The exchange is made on a copy that is handed over at the end, so a failed copy leaves
        // the list unchanged.
        SEL_list_p copy = SEL_copy_selection_list(list);
        if (copy == nullptr) continue;
        if (SEL_find_in_list(copy, curve) < 0) SEL_add_tag_to_list(copy, curve);
        CMP_display_snapshot(1, 0, curve);
        // Put out while the edge is being exchanged, so that only its curve can be lit from here
        // on.
        unlight(edge);
        SEL_remove_object_from_list(copy, edge);
        take_list(list, copy);
    }
}

}  // namespace

// Used by TREX__build_collectors to turn the curves back into their edges before rules are made.
const TREX_snapshot_entry_s* TREX__snapshot_of_curve(const TREX_ui_data_s* ui, tag_t curve) {
    return entry_of_curve(ui, curve);
}

tag_t TREX__first_face_of_edge(tag_t edge) { return first_face_of_edge(edge); }

// A null body is never found, so picks whose body is unknown do not count as matching each other.
bool TREX__body_in_sets(TREX_ui_data_s* ui, tag_t body, TREX_sets_s sets) {
    for (int i = 0; body != NULL_TAG && i < sets.count; ++i)
        if (TREX__body_of_list(ui, &sets.sets[i]->selection_list) == body) return true;
    return false;
}

// Brings the highlights in line with the working list and touches only the differences: with A and
// B lit and B and C in the list, A goes out, C is lit and B is left alone. With `on` false the
// wanted list is empty and everything goes out.
void TREX__light_working_list(TREX_ui_data_s* ui, bool on) {
    std::vector<tag_t> shown;
    if (on) {
        SEL_list_p working = SEL_ask_list(&ui->selection);
        shown = tags_of(working);
        SEL_free_list(working);
    }
    // Goes through a copy, since unlight erases from lit() itself.
    for (tag_t object : std::vector<tag_t>(lit()))
        if (std::find(shown.begin(), shown.end(), object) == shown.end()) unlight(object);
    for (tag_t object : shown)
        if (std::find(lit().begin(), lit().end(), object) == lit().end() && light_one(object, true) == 0)
            lit().push_back(object);
}

// A view of the record's array, not a copy. TREX__append_set replaces that array, so ask again
// after appending.
TREX_sets_s TREX__target_sets(TREX_ui_data_s* ui) { return {ui->appl.n_target_sets, ui->appl.target_sets}; }
TREX_sets_s TREX__tool_sets(TREX_ui_data_s* ui) { return {ui->appl.n_tool_sets, ui->appl.tool_sets}; }

TREX_data_set_s* TREX__current_set(TREX_ui_data_s* ui) {
    const TREX_sets_s sets = ui->selection_mode == 1 ? TREX__tool_sets(ui) : TREX__target_sets(ui);
    // Null when the index is past the last set, for example before one has been appended; callers
    // check for it.
    return ui->current_set < sets.count ? sets.sets[ui->current_set] : nullptr;
}

TREX_data_set_s* TREX__append_set(TREX_ui_data_s* ui, bool tool) {
    // References to the record's own fields, so the new array and count take effect there
    // directly.
    int& count = tool ? ui->appl.n_tool_sets : ui->appl.n_target_sets;
    TREX_data_set_s**& sets = tool ? ui->appl.tool_sets : ui->appl.target_sets;
    auto* set = static_cast<TREX_data_set_s*>(SM_calloc(1, sizeof(TREX_data_set_s)));
    if (set == nullptr) return nullptr;
    if (TREX_init_data_set(set) != 0) {
        SM_free(set);
        return nullptr;
    }
    // The new array is complete before the old one is freed, so running out of memory leaves the
    // existing sets as they were. Only the pointers are copied: the sets keep their addresses,
    // which the linked vector handles depend on.
    auto** grown = static_cast<TREX_data_set_s**>(SM_alloc(sizeof(TREX_data_set_s*) * static_cast<std::size_t>(count + 1)));
    if (grown == nullptr) {
        SM_free(set);
        return nullptr;
    }
    for (int i = 0; i < count; ++i) grown[i] = sets[i];
    grown[count] = set;
    SM_free(sets);
    sets = grown;
    ++count;
    return set;
}

int TREX__pick_class(TREX_ui_data_s* ui, tag_t object) {
    if (entry_of_curve(ui, object) != nullptr) return kClassEdge;
    return es0017(object);
}

// 0 for an empty set, otherwise the class of its first pick.
int TREX__set_kind(TREX_ui_data_s* ui, const TREX_data_set_s* set) {
    if (set->selection_list.count == 0) return 0;
    return TREX__pick_class(ui, set->selection_list.objects[0].object);
}

// Picks without a body are passed over until one has it.
tag_t TREX__body_of_list(TREX_ui_data_s* ui, const SEL_list_s* list) {
    for (int i = 0; list != nullptr && i < list->count; ++i)
        if (const tag_t body = body_of_object(ui, list->objects[i].object); body != NULL_TAG) return body;
    return NULL_TAG;
}

// False without targets, and false as soon as one target set has no known body or no tool set on
// the same body. Targets on bodies A and B need tools on both.
bool TREX__targets_have_tools_on_body(TREX_ui_data_s* ui) {
    const TREX_sets_s targets = TREX__target_sets(ui);
    if (targets.count == 0) return false;
    for (int i = 0; i < targets.count; ++i)
        if (!TREX__body_in_sets(ui, TREX__body_of_list(ui, &targets.sets[i]->selection_list), TREX__tool_sets(ui))) return false;
    return true;
}

void TREX__copy_working_list(TREX_ui_data_s* ui) {
    // The list SEL_ask_list answers is handed over to the set, which frees it later. Without a
    // current set nothing is asked, so nothing is left to free.
    if (TREX_data_set_s* set = TREX__current_set(ui)) take_list(&set->selection_list, SEL_ask_list(&ui->selection));
}

// Depends on the selection mode and the option, so it has to run again after either changes.
void TREX__build_sc_data(TREX_ui_data_s* ui) {
    if (ui->editing) SEL_enable_all_wires(&ui->selection, false);
    set_sc_methods(ui);
}

// Loads the set that the mode and index now point to. The picks of the previous set are not saved
// here: they must already have been copied by TREX__copy_working_list, as TREX__select_cb does
// after each pick.
void TREX__swap_working_list(TREX_ui_data_s* ui) {
    TREX__light_working_list(ui, false);
    TREX_data_set_s* set = TREX__current_set(ui);
    const SEL_list_s empty{0, nullptr};
    // Without a current set the selection is emptied, so no picks of another set remain in it.
    SEL_replace_list(&ui->selection, set != nullptr ? &set->selection_list : const_cast<SEL_list_s*>(&empty));
    TREX__build_sc_data(ui);
    UI_SC_enable_collectors(&ui->sc_data);
    TREX__light_working_list(ui, true);
    TREX__set_cue(ui);
}

void TREX__load_feature_lists(TREX_ui_data_s* ui) {
    for (bool tool : {false, true}) {
        const TREX_sets_s sets = tool ? TREX__tool_sets(ui) : TREX__target_sets(ui);
        for (int i = 0; i < sets.count; ++i) {
            TREX_data_set_s* set = sets.sets[i];
            if (set->collector == NULL_TAG) continue;
            int n_rules = 0;
            SC_rule_s* rules = nullptr;
            // The entries of collected_by point into this array, so it must last until
            // make_snapshot_entries has copied the rules at the end of the pass.
            brevel::ScopeExit free_rules([&rules] { SM_free(rules); });
            if (SC_collector_ask_rules(set->collector, &n_rules, &rules) != 0) continue;
            SEL_list_p list = nullptr;
            if (SEL_initialize_selection_list(&list) != 0 || list == nullptr) continue;
            // One rule at a time, so each pick knows the rule that collected it
            // (the first that did); a single pick has none.
            std::vector<std::pair<tag_t, const SC_rule_s*>> collected_by;
            for (int r = 0; r < n_rules; ++r) {
                // Whatever lies from this index on was added by the current rule. If the list held
                // 3 picks and the second rule adds 2, indexes 3 and 4 are paired with rules[1].
                const int before = list->count;
                if (UI_SC_ask_selection_list_from_rules(1, &rules[r], list) != 0) continue;
                for (int k = before; k < list->count && rules[r].type != SC_RULE_SINGLE; ++k)
                    collected_by.emplace_back(list->objects[k].object, &rules[r]);
            }
            // The set must own the list before the snapshots are made, because the curves are
            // exchanged for edges in the set's list.
            take_list(&set->selection_list, list);
            // The references the set starts with; TREX__delete_dropped_refs later compares them
            // with the collector's current ones to find what the edit dropped.
            SM_free(set->start_erefs);
            set->start_erefs = nullptr;
            set->n_start_erefs = 0;
            TREX_get_erefs(set->collector, &set->n_start_erefs, &set->start_erefs);
            make_snapshot_entries(ui, &set->selection_list, !tool, collected_by);
            for (tag_t object : tags_of(&set->selection_list)) unlight(object);
        }
    }
    // Comes last, so the selection receives the list with the curves already in place of their
    // edges.
    if (TREX_data_set_s* set = TREX__current_set(ui)) SEL_replace_list(&ui->selection, &set->selection_list);
}

int TREX__filter_cb(tag_t object, QJUI_selection_s*, void* client) {
    return accepts(record_of(client), object) ? 1 : 0;
}

int TREX__collector_filter_cb(tag_t object, void*, void*, void* client) {
    return accepts(record_of(client), object) ? 1 : 0;
}

int TREX__select_cb(void* client, QJUI_selection_s* selection) {
    TREX_ui_data_s* ui = record_of(client);
    const int gesture = SEL_ask_gesture(selection);
    // These gestures leave the picks, the methods and the preview untouched.
    if (gesture == 12 || gesture == 13 || gesture == 14) return 0;
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    if (gesture == GIT_GESTURE_SELECT) {
        // Set before the list changes, so the mark lies ahead of the first pick's effects.
        TREX__set_first_selection_mark(ui);
        ui->data_changed = true;
        // The pick joins the working list (once).
        if (pick.object != NULL_TAG) SEL_add_to_list(selection, pick.object);
    } else if (gesture == GIT_GESTURE_DESELECT) {
        ui->data_changed = true;
        // Not a plain removal: the pick may take the other curves of its rule with it, or free
        // them from the rule.
        TREX__deselect_picks(ui, selection, pick.object);
    }
    // The set must have the new picks before the refresh at the end, since the checks on bodies
    // read the sets' lists and not the selection.
    TREX__copy_working_list(ui);
    UI_SC_toolbar_method_data_s method{};
    if (UI_SC_ask_toolbar_method(&method) == 0) {
        const int base = ui->selection_mode == 1 ? 2 : 0;
        // A value of 0 keeps the method remembered for this kind of set. The face method is stored
        // only under until selected, where face rules are in use.
        if (method.method != 0) ui->sc_methods[base + 1] = method.method;
        if (ui->appl.to_option == TREX_TO_UNTIL_SELECTED && method.flags != 0) ui->sc_methods[base] = method.flags;
    }
    TREX__refresh(ui);
    return 0;
}

int TREX__dialog_init_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    TREX_ui_data_s* ui = record_of(client);
    // The handles are set up once per request; the collector set-up and the refresh below run at
    // each call.
    if (ui->handles_pending) {
        ui->handles_pending = 0;
        MANIP_options_s* previous = nullptr;
        // Links all handles into one chain, tools before targets: two tool sets and one target set
        // give tool 1, tool 2, target 1.
        for (TREX_sets_s kind : {TREX__tool_sets(ui), TREX__target_sets(ui)})
            for (int i = 0; i < kind.count; ++i) {
                MANIP_options_s* handle = &kind.sets[i]->vector;
                // The defaults come first, and the client, callbacks and mask are then set on top
                // of them.
                MANIP_init_defaults_for_vector(handle, dialog, &ui->selection, true, TREX__reverse_vector_cb);
                handle->client = ui;
                if (previous != nullptr) previous->next = handle;
                previous = handle;
                // A pick made while a handle is active takes the same path and the same filter as
                // one made in the dialog.
                handle->select_cb = TREX__select_cb;
                handle->filter_cb = TREX__filter_cb;
                handle->client_gesture_mask = kGestureMask;
            }
        // The chain starts at the first tool set's handle.
        if (ui->appl.n_tool_sets > 0) MANIP_init_selection(&ui->appl.tool_sets[0]->vector);
        // Releasing a curve of a rule offers "All of Intent" (the context the
        // selection set up takes them).
        if (ui->appl.n_tool_sets + ui->appl.n_target_sets > 0) {
            SEL_register_cand_list_cb(&ui->selection, TREX__candidate_list_cb, ui);
            GIT_register_selection_cue_cb(&ui->selection, TREX__selection_cue_cb, ui);
        }
    }
    TREX__build_sc_data(ui);
    UI_SC_enable_collectors(&ui->sc_data);
    TREX__refresh(ui);
    if (TREX_data_set_s* set = TREX__current_set(ui)) {
        // The set's list is the lasting one, so the selection is filled from it before the
        // highlights are matched to it.
        SEL_replace_list(&ui->selection, &set->selection_list);
        TREX__light_working_list(ui, true);
    }
    GIT_set_gesture_mask(&ui->selection, kGestureMask);
    return 1;
}

// Only takes the curves off the screen. It needs the entries, so it has to run before
// TREX__free_snapshots.
void TREX__undisplay_snapshots(TREX_ui_data_s* ui) {
    for (int i = 0; i < ui->n_snapshots; ++i)
        if (ui->snapshots[i].curve != NULL_TAG) CMP_display_snapshot(2, 0, ui->snapshots[i].curve);
}

void TREX__free_snapshots(TREX_ui_data_s* ui) {
    // One call frees a whole rule, because TREX__copy_rule puts the boundary tags in the same
    // block.
    for (int i = 0; i < ui->n_snapshots; ++i) SM_free(ui->snapshots[i].rule);
    SM_free(ui->snapshots);
    ui->snapshots = nullptr;
    // With the count at 0, searches by curve or edge find nothing afterwards.
    ui->n_snapshots = 0;
}

// Empties the sets without removing them: their collectors and starting references stay.
void TREX__free_set_lists(TREX_ui_data_s* ui) {
    for (TREX_sets_s kind : {TREX__target_sets(ui), TREX__tool_sets(ui)})
        for (int i = 0; i < kind.count; ++i) {
            TREX_data_set_s* set = kind.sets[i];
            free_list_objects(&set->selection_list);
            // Only a handle that has a display is deleted.
            if (set->vector.display != NULL_TAG) MANIP_delete_vector(&set->vector);
            set->handle_state = 0;
        }
    SEL_clear_list(&ui->selection);
}
