// "Replace Defining Objects": the user swaps curves, edges or datum axes of
// an existing sweep's section or guide string for others. Shift and the
// first mouse button release objects of the string (they go into its
// original chain), the first mouse button picks the objects that replace
// them (the new chain); on OK the host replaces the original chain by the
// new one. For extrusions and revolutions the guide is the object that
// gives the direction, and replacing it sets a new direction.
#include "form_features/sweep_replace_dialog.h"

#include <utility>

#include "form_features/sweep_edit.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/rm_state.h"
#include "hxentity/topology.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/topology_refs.h"
#include "hxgeom/smart_direction.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"

namespace {

// The order is a contract: SWEEP__replace_dialog fills its items array in this order, and the host
// callbacks address items by these values. A new item needs its entry before kItemCount and its
// initializer at the same place in that array.
enum Item { kStringTypeItem, kFilterItem, kOpenItem, kOkItem, kSelectionItem, kItemCount };
// The values are positions in kFilters, since the radio box stores the chosen index and set_filter
// switches on it.
enum Filter { kAllFilter, kCurveFilter, kEdgeFilter, kDatumAxisFilter };

constexpr const char* kStringTypes[] = {"##01Section", "Guide"};
constexpr const char* kFilters[] = {"All", "Curve", "Edge", "Datum Axis"};
// The order matters, because set_filter passes slices of this table: the curve filter takes the
// first kCurveTripleCount rows (0 to 3), the edge filter row 4 and the datum axis filter row 5. A
// curve row added after row 3 would shift the two single rows, so both index constants would have
// to move with it.
constexpr int kAllTriples[6][3] = {{3, 0, -1}, {5, 0, -1}, {6, -1, -1}, {9, 0, -1}, {70, 3, 1}, {196, 0, -1}};
constexpr int kCurveTripleCount = 4, kEdgeTriple = 4, kAxisTriple = 5;
constexpr int kSelectGesture = 1, kRectangleSelectGesture = 5;

// Kept between runs: the filter choice, and whether the guide of an
// extrusion or revolution was ever picked (never cleared).
int& kept_filter() {
    // Returned by reference so that the dialog's radio box can point straight at the static value,
    // and the next run starts with the last choice.
    static int choice = kAllFilter;
    return choice;
}
// Set when a guide pick of an extrusion or revolution is handled, and read in
// SWEEP__apply_replacement to decide whether the option flags are written back to the feature.
bool& direction_picked() {
    static bool picked = false;
    return picked;
}

SWEEP_replace_data_s* data_of(void* client) { return static_cast<SWEEP_replace_data_s*>(client); }

// A null record gives false, so the callers can ask before the editing record has been loaded.
bool directs(const SWEEP__ap_s* r) {
    return r && (SWEEP_is_an_extruded_frec(r->feature) || SWEEP_is_a_revolved_frec(r->feature));
}
bool is_tube(const SWEEP__ap_s* r) { return r && SWEEP_is_a_cable_frec(r->feature); }
bool is_datum_axis(tag_t object) { return RM_ask_entity_type(object) == ENTITY_TYPE_DATUM_AXIS; }
bool is_solid_edge(tag_t object) {
    return RM_ask_entity_type(object) == ENTITY_TYPE_SOLID && RM_ask_entity_subtype(object) == ENTITY_SUBTYPE_EDGE;
}
bool is_straight_edge(tag_t edge) {
    int type = 0;
    return JQ_EDGE_ask_type(ES_solid_ask_keldon_tag(edge), &type) == 0 && type == JQ_EDGE_TYPE_LINEAR;
}
// The kernel list stores ints, hence the cast. Positions count from 1, so the starting value of -1
// and a result of 0 both mean not found.
bool in_list(tag_t list, tag_t object) {
    int position = -1;
    KI_srchil(list, static_cast<int>(object), &position);
    return position > 0;
}
bool guide_directs(const SWEEP_replace_data_s* d) { return d->string_type == SWEEP_STRING_GUIDE && directs(d->record); }
// The direction of an extrusion or revolution comes from a curve, not an axis.
bool direction_from_curve(const SWEEP__ap_s* r) {
    // The test is a negation: an extrusion or revolution counts here unless its guide is exactly
    // one datum axis. One with no guide curve at all therefore also gives true.
    return directs(r) && !(r->guide_count == 1 && r->guide_curves && is_datum_axis(r->guide_curves[0]));
}

void set_filter(int choice, QJUI_selection_s* selection) {
    switch (choice) {
        case kCurveFilter: SEL_enable_filter_triples(selection, kCurveTripleCount, kAllTriples); return;
        case kEdgeFilter: SEL_enable_filter_triples(selection, 1, &kAllTriples[kEdgeTriple]); return;
        case kDatumAxisFilter: SEL_enable_filter_triples(selection, 1, &kAllTriples[kAxisTriple]); return;
        default: SEL_enable_filter_triples(selection, 6, kAllTriples); return;
    }
}

// The guide of an extrusion or revolution: lines, straight edges and datum
// axes, and a new one only while the new guide does not match the original.
bool direction_object_accepted(const SWEEP_replace_data_s* d, tag_t object) {
    // Releasing is open regardless of the counts. For selecting, an original must have been
    // released first: with nothing released the counts are 0 and 0 and the pick is refused; after
    // one release they are 0 and 1 and a pick is allowed; once that pick is in they are 1 and 1
    // and a further one is refused.
    const bool open = !d->selecting ||
                      d->chains[SWEEP_NEW_GUIDE].count != d->chains[SWEEP_ORIGINAL_GUIDE].count;
    if (!open) return false;
    const int type = RM_ask_entity_type(object);
    // is_solid_edge has to come before is_straight_edge, which asks the solid kernel about the
    // object and so needs an edge.
    return type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_DATUM_AXIS || (is_solid_edge(object) && is_straight_edge(object));
}

// Decides by kind of object, before the chains are looked at. Datum axes and solids that are not
// edges fail the first test in the block. An edge needs an existing edge reference and must not
// belong to the sweep being edited, or the sweep would depend on its own result. Other objects go
// by membership: one to select must not be in the string yet, one to release must be.
bool string_object_accepted(const SWEEP_replace_data_s* d, tag_t object) {
    const int type = RM_ask_entity_type(object);
    if (type == ENTITY_TYPE_DATUM_AXIS || type == ENTITY_TYPE_SOLID) {
        if (!is_solid_edge(object)) return false;
        if (EREF_find_eref_of_edge(object) == NULL_TAG) return false;
        return d->record == nullptr || frec_by_eid(object) != d->record->feature;
    }
    const bool member = in_list(d->members[d->string_type], object);
    return d->selecting ? !member : member;
}

// Whether a pick of the object (selecting or not) is allowed; sets the
// dialog's current object to it, or to 0 when refused.
bool pick_allowed(SWEEP_replace_data_s* d, tag_t object, bool selecting) {
    // The lists hold prototypes, so an occurrence picked in an assembly is mapped to its prototype
    // before it is compared with them.
    if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
    // Stored before the checks run, because both acceptance functions read d->selecting to tell a
    // new object from a release.
    d->selecting = selecting ? 1 : 0;
    bool allowed = false;
    // A direction guide is judged by its kind and the chain counts alone; its pick is not
    // classified until apply_pick. For the other strings the classification is part of the answer,
    // so an object that does not join its chain is refused here.
    if (guide_directs(d))
        allowed = direction_object_accepted(d, object);
    else
        allowed = string_object_accepted(d, object) && SWEEP__classify_pick(d, object) == 1;
    d->current = allowed ? object : NULL_TAG;
    return allowed;
}

// A new guide of an extrusion or revolution gives the direction and its point.
void take_direction(SWEEP_replace_data_s* d, QJUI_selection_s* selection, tag_t object) {
    SWEEP__ap_s* r = d->record;
    // A datum axis supplies both values itself. The function returns before the flags below, so
    // guide_snapshot_flags, option_flags and direction_from_object keep their values.
    if (is_datum_axis(object)) {
        DAXIS_ask_direction(object, r->direction);
        DAXIS_ask_point(object, r->axis_point);
        return;
    }
    int straight = 0;
    double point[3], vector[3];
    // On an error nothing has been copied yet, so the record keeps its previous point and
    // direction.
    if (SWEEP__direction_from_picked_curve(r->feature, selection, object, &straight, point, vector) != 0) return;
    for (int i = 0; i < 3; ++i) {
        r->axis_point[i] = point[i];
        r->direction[i] = vector[i];
    }
    // The three settings change together, so they agree on whether the direction follows the
    // object. For a curve that cannot define a direction the point and vector are still taken
    // over, but the link to the object is switched off.
    if (straight) {
        r->guide_snapshot_flags |= SWEEP_GUIDE_AT_END;
        r->option_flags |= SWEEP_OPT_DIR_FROM_OBJECT;
        r->direction_from_object = 1;
    } else {
        r->guide_snapshot_flags &= ~SWEEP_GUIDE_AT_END;
        r->option_flags &= ~SWEEP_OPT_DIR_FROM_OBJECT;
        r->direction_from_object = 0;
    }
    if (!is_solid_edge(object)) b601(r->axis_point, r->direction);
}

void apply_pick(SWEEP_replace_data_s* d, tag_t object, bool selected) {
    // Classified afresh, because the two effect functions work from the class, position and end
    // points this call sets. The filter has already let the pick through, so a refusal now means
    // that the dialog's state is inconsistent.
    if (!SWEEP__classify_pick(d, object)) SWEEP__replace_inconsistent(__LINE__);
    const int c = d->pick_class;
    // The class must fit the kind of pick. Selecting accepts 1 and 2 (an original taken back) and
    // 7 and 8 (a new object added); releasing accepts 3 and 4 (a new object dropped) and 5 and 6
    // (a member moved to the original chain). Class 5 arriving with selected true, for instance,
    // matches neither flag and ends in the internal error.
    const bool undo = selected ? (c == SWEEP_PICK_UNDO_ORIGINAL_SECTION || c == SWEEP_PICK_UNDO_ORIGINAL_GUIDE)
                               : (c == SWEEP_PICK_DROP_NEW_SECTION || c == SWEEP_PICK_DROP_NEW_GUIDE);
    const bool move = selected ? (c == SWEEP_PICK_NEW_SECTION || c == SWEEP_PICK_NEW_GUIDE)
                               : (c == SWEEP_PICK_ORIGINAL_SECTION || c == SWEEP_PICK_ORIGINAL_GUIDE);
    d->current = object;
    if (undo)
        SWEEP__undo_list_pick(d, object);
    else if (move)
        SWEEP__move_to_replace_list(d, object);
    else
        SWEEP__replace_inconsistent(__LINE__);
}

// The pick may have changed the ends of the chains, so the old markers are erased before the new
// ones are drawn.
void redraw_end_markers(SWEEP_replace_data_s* d) {
    if (d->string_type == SWEEP_STRING_GUIDE) {
        SWEEP__erase_guide_end_markers(d);
        SWEEP__show_guide_end_markers(d);
    } else {
        SWEEP__erase_section_end_markers(d);
        SWEEP__show_section_end_markers(d);
    }
}

int filter_proc(tag_t object, QJUI_selection_s* selection, void* client) {
    return SWEEP__replace_filter_cb(object, selection, client);
}
int selection_proc(QJUI_selection_s* selection, tag_t object, logical selected, void* client) {
    return SWEEP__replace_selection_cb(selection, object, selected, client);
}
int string_type_proc(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return SWEEP__string_type_changed_cb(data_of(client), value->integer);
}
int filter_choice_proc(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return SWEEP__replace_filter_changed_cb(data_of(client), value->integer);
}
// A failed load is reported inside SWEEP__replace_init_cb, so 0 is returned in that case too.
int open_proc(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    SWEEP__replace_init_cb(dialog, data_of(client));
    return 0;
}
int ok_proc(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) { return SWEEP__replace_ok_cb(data_of(client)); }

// The first warning OK gives, null when the chains may be applied.
const char* ok_refusal(const SWEEP_replace_data_s* d) {
    struct Pair {
        int original, added;
        const char *no_new, *no_original;
    };
    const Pair pairs[] = {
        {SWEEP_ORIGINAL_SECTION, SWEEP_NEW_SECTION, "No new section string chosen", "No original section string chosen"},
        {SWEEP_ORIGINAL_GUIDE, SWEEP_NEW_GUIDE, "No new guide string chosen", "No original guide string chosen"},
    };
    // Both chains of a string must be filled or both empty. Two originals with no new object give
    // the first text, no original with one new object the second. Two empty chains pass, so OK
    // with nothing picked is accepted and changes no string.
    for (const Pair& p : pairs) {
        const int o = d->chains[p.original].count, n = d->chains[p.added].count;
        if (o > 0 && n == 0) return p.no_new;
        if (o == 0 && n > 0) return p.no_original;
    }
    // Indexed by chain number, so the texts must stay in the order of SWEEP_chain_index. Empty and
    // one-object chains have no gap and pass.
    const char* const gaps[] = {"Chosen original section string is not contiguous",
                                "Chosen new section string is not contiguous",
                                "Chosen original guide string is not contiguous",
                                "Chosen new guide string is not contiguous"};
    for (int chain = SWEEP_ORIGINAL_SECTION; chain <= SWEEP_NEW_GUIDE; ++chain)
        if (SWEEP__chain_has_gap(&d->chains[chain])) return gaps[chain];
    return nullptr;
}

void take_back_display(SWEEP_replace_data_s* d) {
    // Only the string on show needs its profile display restored; the other one was unhighlighted
    // when the user switched away from it. The woken and unblanked curves are kept per string, so
    // both sets are gone through.
    SWEEP__show_string_objects(d, d->string_type, 1);
    for (int type = 0; type < 2; ++type) {
        SWEEP__turnoff_sleep_curves(d->sleeping[type]);
        SWEEP__turnoff_blank_curves(d->blanked[type]);
    }
}

void turn_off_snapshots(const SWEEP_replace_data_s* d) {
    if (d->snapshot_count == 0) return;
    // The host call wants an array, so the linked nodes are copied into a temporary block. The
    // loop is bounded by snapshot_count as well as by the end of the list, so it cannot write past
    // the block. If the block cannot be had, the snapshots are left as they are.
    auto* snapshots = static_cast<tag_t*>(SM_calloc(static_cast<std::size_t>(d->snapshot_count), sizeof(tag_t)));
    if (snapshots == nullptr) return;
    int n = 0;
    for (const SWEEP_snapshot_node_s* node = d->snapshots; node && n < d->snapshot_count; node = node->next)
        snapshots[n++] = node->snapshot;
    SWEEP__turnoff_snapshots(n, snapshots);
    SM_free(snapshots);
}

// Replaces one string's original chain by its new chain.
int replace_string(SWEEP_replace_data_s* d, int string, bool* replaced) {
    const SWEEP_chain_s& original = d->chains[string == 0 ? SWEEP_ORIGINAL_SECTION : SWEEP_ORIGINAL_GUIDE];
    const SWEEP_chain_s& added = d->chains[string == 0 ? SWEEP_NEW_SECTION : SWEEP_NEW_GUIDE];
    // A string that was not edited is no error: 0 is returned and *replaced keeps its value, so
    // the other string can still be handled.
    if (original.count == 0 || added.count == 0) return 0;
    Norvik::FEATURE_RECORD* feature = d->record->feature;
    tag_t *original_references = nullptr, *original_curves = nullptr, *new_references = nullptr, *new_curves = nullptr;
    // Set up before the first array is requested, so the arrays are released on each return below,
    // including when the second request fails after the first succeeded.
    brevel::ScopeExit free_arrays{[&] {
        SM_free(original_references);
        SM_free(original_curves);
        SM_free(new_references);
        SM_free(new_curves);
    }};
    int error = SWEEP__list_reference_arrays(feature, original.count, original.objects, d->snapshots,
                                             &original_references, &original_curves);
    if (error == 0)
        error = SWEEP__list_reference_arrays(feature, added.count, added.objects, d->snapshots, &new_references,
                                             &new_curves);
    if (error != 0) return error;
    // The new references are checked before the record is touched, so a refusal leaves this string
    // as it was.
    if (!SWEEP__check_time_stamp_grefs(feature, added.count, new_references)) return SWEEP_ERR_REPLACE_TIME_STAMP;
    SWEEP__replace_string_objects(d->record, string, original.count, original_curves, original_references, added.count,
                                  new_curves, new_references, &error);
    if (error == 0) *replaced = true;
    return error;
}

}  // namespace

void SWEEP__init_replace_data(SWEEP_replace_data_s* d, SWEEP__ap_s* cached) {
    *d = SWEEP_replace_data_s{};
    // The caller still owns this record: record_loaded stays 0, which keeps
    // SWEEP__free_replace_data from freeing it. The assignment above wipes the whole structure, so
    // data that already owns lists or sets must be freed before it is set up again.
    d->record = cached;
    SWEEP__create_chain_lists(d);
    for (int type = 0; type < 2; ++type) {
        d->sleeping[type] = OM_create_tag_set();
        d->blanked[type] = OM_create_tag_set();
    }
}

// Every part goes even when a host error stops another; the first error
// then passes on.
void SWEEP__free_replace_data(SWEEP_replace_data_s* d) {
    brevel::end_all(
        [d] { SWEEP__delete_chain_lists(d); },
        [d] {
            for (int type = 0; type < 2; ++type) {
                if (d->selections[type]) SEL_free_list(d->selections[type]);
                d->selections[type] = nullptr;
                for (Norvik::OM::Set** set : {&d->sleeping[type], &d->blanked[type]}) {
                    if (*set) OM_delete_object(*set);
                    *set = nullptr;
                }
            }
        },
        [d] {
            while (d->snapshots) {
                // The successor is read before the node is freed.
                SWEEP_snapshot_node_s* next = d->snapshots->next;
                SM_free(d->snapshots);
                d->snapshots = next;
            }
            d->snapshots_tail = nullptr;
            d->snapshot_count = 0;
        },
        [d] { SEL_clear_list(&d->selection); },
        [d] {
            // Both fields are cleared before the record is freed, so a second call finds nothing
            // to free. A record that was not loaded here is the caller's and is just forgotten.
            SWEEP__ap_s* const record = std::exchange(d->record, nullptr);
            const bool loaded = std::exchange(d->record_loaded, 0) != 0;
            if (loaded && record) SWEEP__free_ap(0, 1, nullptr, record);
        });
}

int SWEEP__load_replace_data(SWEEP_replace_data_s* d) {
    SWEEP__ap_s* cached = d->record;
    if (cached == nullptr) return SWEEP_ERR_NOT_A_SWEEP;
    const Norvik::SWEEP_based_parms* parms = SWEEP_parms_of(cached->feature);
    const bool live = parms != nullptr && parms->profile_data != NULL_TAG;
    const int mode = cached->mode;
    // The mode is changed only for the duration of the call below and put back straight after it,
    // before the result is examined, so the caller's record is unchanged even when no editing
    // record comes back.
    if (live) cached->mode = 3;
    logical flag = false;
    int error = 0;
    SWEEP__ap_s* r = SWEEP__ask_editing_ap(cached->feature, nullptr, &flag, &error);
    if (live) cached->mode = mode;
    if (r == nullptr) return error != 0 ? error : SWEEP_ERR_NOT_A_SWEEP;
    // Taken over before the error is tested: a record that comes back together with an error is
    // then owned by the data and freed with it.
    d->record = r;
    d->record_loaded = 1;
    if (error != 0) return error;
    r->mode = SWEEP_MODE_EDIT;
    if (!flag) {
        if (!is_tube(r)) SWEEP__set_default_profile(false, r, &error);
        if (r->type == SWEEP_TYPE_EXTRUDE_DEFAULT_DIR) SWEEP__check_default_ext_dir(r);
    }
    for (SEL_list_p& list : d->selections)
        if (SEL_initialize_selection_list(&list) != 0) return CMP_ERR_NO_MEMORY;
    // A tube starts on its guide, as SWEEP__replace_init_cb disables its section entry. Only the
    // starting string is built here; the other is built when the user first switches to it.
    d->string_type = is_tube(r) ? SWEEP_STRING_GUIDE : SWEEP_STRING_SECTION;
    error = SWEEP__build_string_list(d, d->string_type);
    d->loaded[d->string_type] = 1;
    if (error == 0) SWEEP__show_string_objects(d, d->string_type, 2);
    return error;
}

void SWEEP__replace_init_cb(DLG_cb_data_s* dialog, SWEEP_replace_data_s* d) {
    if (const int error = SWEEP__load_replace_data(d); error != 0) {
        SWEEP__edit_replace_error(error);
        return;
    }
    // The menu was created before the record was loaded and so shows the initial string type. It
    // is set again here because a tube has moved to the guide.
    QJUI_value_cb_s value{};
    value.integer = d->string_type;
    mtSetItemValue(dialog, kStringTypeItem, &value);
    const SWEEP__ap_s* r = d->record;
    // For an extrusion or revolution the guide entry is enabled only when the guide is a single
    // line or datum axis. One driven by an edge, or by two curves, keeps the entry disabled; other
    // sweeps have it enabled.
    const bool guide_replaceable =
        !directs(r) || (r->guide_count == 1 && r->guide_curves &&
                        (RM_ask_entity_type(r->guide_curves[0]) == ENTITY_TYPE_LINE || is_datum_axis(r->guide_curves[0])));
    mtChangeSensWithinItem(dialog, kStringTypeItem, SWEEP_STRING_GUIDE, guide_replaceable);
    if (is_tube(r)) mtChangeSensWithinItem(dialog, kStringTypeItem, SWEEP_STRING_SECTION, false);
}

int SWEEP__string_type_changed_cb(SWEEP_replace_data_s* d, int type) {
    const int old = d->string_type;
    if (type == old || (type != SWEEP_STRING_SECTION && type != SWEEP_STRING_GUIDE)) return 0;
    if (!d->loaded[old]) return 0;  // the loading failed and was reported: the dialog stays empty
    d->string_type = type;
    SEL_clear_list(&d->selection);
    // The first visit to a string builds its lists. A later visit must not, or the picks already
    // made would be lost; it brings back the selection saved for that string.
    if (!d->loaded[type]) {
        if (SWEEP__build_string_list(d, type) != 0) SWEEP__replace_inconsistent(__LINE__);
        d->loaded[type] = 1;
    } else {
        SEL_replace_list(&d->selection, d->selections[type]);
    }
    SWEEP__show_string_objects(d, old, 0);
    SWEEP__show_string_objects(d, type, 2);
    if (direction_from_curve(d->record)) {
        // The direction marker stands for the guide's end markers.
        if (type == SWEEP_STRING_GUIDE) {
            SWEEP__erase_guide_end_markers(d);
            b601(d->record->axis_point, d->record->direction);
        } else {
            b609(d->record->axis_point, d->record->direction);
        }
    }
    return 0;
}

int SWEEP__replace_filter_changed_cb(SWEEP_replace_data_s* d, int choice) {
    kept_filter() = choice;
    set_filter(choice, &d->selection);
    return 0;
}

int SWEEP__replace_filter_cb(tag_t object, QJUI_selection_s* selection, void* client) {
    // The host asks the filter for picks that select; a gesture it reports says which.
    const int gesture = SEL_ask_gesture(selection);
    // A negative gesture means none was reported and counts as selecting. Gestures other than the
    // two select ones are judged as releases.
    const bool selecting = gesture < 0 || gesture == kSelectGesture || gesture == kRectangleSelectGesture;
    return pick_allowed(data_of(client), object, selecting) ? 1 : 0;
}

int SWEEP__replace_selection_cb(QJUI_selection_s* selection, tag_t picked, logical selected, void* client) {
    SWEEP_replace_data_s* d = data_of(client);
    // A release does not pass the host's filter: a refused one is held again.
    if (!selected && !pick_allowed(d, picked, false)) {
        SEL_add_to_list(selection, picked);
        return 0;
    }
    const tag_t object = OCC_is_occurrence(picked) ? OCC_ask_prototype_of_occ(picked) : picked;
    const bool guide = guide_directs(d);
    if (guide) direction_picked() = true;
    // This list mirrors what the host shows as selected, but by prototype. The two must stay in
    // step: a selected object already in it, or a released one missing from it, raises the
    // internal error.
    SEL_list_p list = d->selections[d->string_type];
    if (selected) {
        if (SEL_find_in_list(list, object) >= 0) SWEEP__replace_inconsistent(__LINE__);
        SEL_selected_object_s record{};
        SEL_initialize_selected_object(&record, object, 0, 0);
        SEL_add_to_list(list, &record);
    } else {
        if (SEL_remove_object_from_list(list, object) != 0) SWEEP__replace_inconsistent(__LINE__);
    }
    apply_pick(d, object, selected);
    // The lists and chains were handled through the prototype, so the display of the occurrence
    // that was actually picked is dealt with separately.
    if (!selected && picked != object) {
        if (is_datum_axis(picked))
            DSS_HILT_unhighlight_object(picked);
        else
            CMP_hilite_gref(2, picked);
    }
    // The direction is taken only once the pick has gone into the chain. A release leaves the
    // point and direction in the record until a new object replaces them.
    if (guide && selected) take_direction(d, selection, object);
    if (guide && !selected && !is_datum_axis(object)) b609(d->record->axis_point, d->record->direction);
    redraw_end_markers(d);
    return 0;
}

int SWEEP__replace_ok_cb(SWEEP_replace_data_s* d) {
    if (const char* warning = ok_refusal(d)) {
        mtWarningDialog("Warning", &warning, 1, false, nullptr);
        return 0;
    }
    const SWEEP__ap_s* r = d->record;
    const int o = d->chains[SWEEP_ORIGINAL_SECTION].count, n = d->chains[SWEEP_NEW_SECTION].count;
    const int og = d->chains[SWEEP_ORIGINAL_GUIDE].count, ng = d->chains[SWEEP_NEW_GUIDE].count;
    // Swept features need equal counts in each string: two originals against three new section
    // curves are refused here, while an extrusion may make that exchange. If both strings differ,
    // the section text is shown.
    if (r && SWEEP_is_a_swept_frec(r->feature) && (o != n || og != ng)) {
        const char* text = o == n ? "The number of objects selected for the new guide must be equal to\n"
                                    "the number of objects selected for the original guide."
                                  : "The number of objects selected for the new section must be equal to\n"
                                    "the number of objects selected for the original section.";
        mtMessage(MT_MESSAGE_WARNING, &text, 1);
        return 0;
    }
    return 1;
}

int SWEEP__apply_replacement(SWEEP_replace_data_s* d) {
    SWEEP__ap_s* r = d->record;
    if (r == nullptr || !d->record_loaded) return 0;
    int error = 0;
    bool replaced = false;
    // The section goes first, and an error there keeps the guide from being tried.
    for (int string = 0; string < 2 && error == 0; ++string) error = replace_string(d, string, &replaced);
    Norvik::SWEEP_based_parms* parms = SWEEP_parms_of(r->feature);
    // Reached after an error too: if the section was replaced and the guide then failed, the
    // feature is still logged for update.
    if (direction_picked() && directs(r) && parms != nullptr) {
        // The parameters are logged before their flags are written, so that undo can restore the
        // earlier values.
        Norvik::OM::OM__log(parms);
        parms->option_flags = r->option_flags;
        UPDATE_log_object_to_update(r->feature->Tag());
    } else if (replaced) {
        UPDATE_log_object_to_update(r->feature->Tag());
    }
    return error;
}

int SWEEP__replace_dialog(SWEEP_replace_data_s* d, SWEEP_replace_result_s* result) {
    brevel::UndoButtonLock lock;
    // The item holds a pointer to this variable, so it has to live until the dialog returns.
    int shown_type = d->string_type;
    MT_item_s items[kItemCount] = {
        SWEEP_dialog_item(MT_OPTION_MENU_ITEM, "String Type", &shown_type),
        SWEEP_dialog_item(MT_RADIO_BOX_ITEM, "Filter", &kept_filter()),
        SWEEP_dialog_item(MT_OPEN_CB_ITEM, "", nullptr),
        SWEEP_dialog_item(MT_OK_CB_ITEM, "", nullptr),
        SWEEP_dialog_item(MT_SELECTION_ITEM, "", &d->selection),
    };
    const std::pair<MT_callback_t, int> entries[] = {{open_proc, kOpenItem}, {ok_proc, kOkItem}};
    for (const auto& [callback, item] : entries) {
        items[item].callback = callback;
        items[item].client_data = d;
    }
    mtVaAddExtendedAttributes(-2, 1, &items[kStringTypeItem], 5, MT_REASON_VALUE_CHANGED, string_type_proc, d, 0, 0,
                              1, &items[kFilterItem], 5, MT_REASON_VALUE_CHANGED, filter_choice_proc, d, 0, 0, 0);
    items[kStringTypeItem].choice_count = 2;
    items[kStringTypeItem].choices = kStringTypes;
    items[kFilterItem].choice_count = 4;
    items[kFilterItem].choices = kFilters;

    SEL_set_defaults(&d->selection, 132, 0, filter_proc, selection_proc, d);
    // Applies the choice kept from the last run, so that the selection agrees with the radio box
    // from the start.
    set_filter(kept_filter(), &d->selection);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    int answer = 0;
    {
        // The block ends the work part selection scope as soon as the dialog closes, before the
        // replacement is applied.
        brevel::SelectionScope scope(SEL_scope_work_part);
        answer = mtDialogExtended("Use Shift-MB1 to select original strings, MB1 to select new strings",
                                  "Replace Defining Objects", kItemCount, items, &attributes);
    }
    // Done for each answer, and before the replacement, while the snapshot nodes still exist.
    turn_off_snapshots(d);
    if (answer == MT_OK_RESPONSE) {
        result->error = SWEEP__apply_replacement(d);
    } else if (answer != MT_BACK_RESPONSE && answer != MT_CANCEL_RESPONSE) {
        ERROR_internal("sweep_replace_string_menu", __LINE__, "Unexpected replace dialog result %d", answer);
    }
    // Runs after the replacement whether or not that gave an error; the error travels to the
    // caller in result.
    take_back_display(d);
    return answer;
}

void SWEEP_replace_str_object(SWEEP__ap_s** record, int* response) {
    SWEEP_replace_data_s d{};
    // Owned from the start: a set-up a host error stops half-way gives
    // back the lists and sets it made.
    brevel::ScopeExit release{[&d] { SWEEP__free_replace_data(&d); }};
    SWEEP__init_replace_data(&d, *record);
    SWEEP_replace_result_s result{};
    *response = SWEEP__replace_dialog(&d, &result);
    // The caller keeps its own record on an error, and the loaded one is freed by the guard above.
    // *response has already been set and still holds the dialog's answer.
    if (result.error != 0) {
        CMERR_print_error(result.error);
        return;
    }
    // Ownership changes hands here: the caller's old record is freed, the loaded one takes its
    // place, and d lets go of it so that the guard does not free it as well. After Back or Cancel
    // this is skipped, so the loaded record is dropped and the caller's stays.
    if (*response == MT_OK_RESPONSE && d.record_loaded && d.record) {
        // The menu goes on with the record that now holds the new strings.
        SWEEP__free_ap(0, 1, nullptr, *record);
        *record = d.record;
        d.record = nullptr;
        d.record_loaded = 0;
    }
}
