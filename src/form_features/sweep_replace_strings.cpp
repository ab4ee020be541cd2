// The strings of the replace-defining-objects dialog: their lists built
// from the sweep's profiles, their highlight and end markers, the direction
// a picked line gives an extrusion or revolution, and the references and
// curves a chain hands to the host's replacement.
#include <cmath>

#include "form_features/sweep_replace_chain.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/ki_edge.h"
#include "hxentity/rm_state.h"
#include "hxeval/evc.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxfeature/topology_refs.h"
#include "hxpartdoc/part.h"

namespace {

// Turns the curves of a sweep's section or guide string into objects the user can see and pick,
// and turns chained objects back into references and curves. SWEEP__build_string_list fills the
// selection, the object lists and the snapshot nodes of one string; the highlight functions read
// those lists and nodes afterwards, and SWEEP__list_reference_arrays uses such nodes to trade a
// snapshot for the profile entry it was made from. End markers are drawn and erased from points
// kept in the chain. Positions in the KI lists count from 1, positions in the C arrays from 0.
constexpr int kHighlighted = 5, kAsBefore = 2, kAsSnapshot = 4;
constexpr int kRealsPerObject = 6;

bool is_datum_axis(tag_t object) { return RM_ask_entity_type(object) == ENTITY_TYPE_DATUM_AXIS; }
bool is_solid_edge(tag_t object) {
    return RM_ask_entity_type(object) == ENTITY_TYPE_SOLID && RM_ask_entity_subtype(object) == ENTITY_SUBTYPE_EDGE;
}

// Position counts from 1, so a loop over a C array has to pass its index plus one.
tag_t list_entry(tag_t list, int position) {
    tag_t item = NULL_TAG;
    KI_gtinli(list, position, &item);
    return item;
}

// A null list counts as empty, so callers can loop over a string that was never loaded without
// testing it first.
int list_count(tag_t list) {
    int count = 0;
    if (list != NULL_TAG) KI_colist(list, &count);
    return count;
}

const SWEEP_snapshot_node_s* node_of_snapshot(const SWEEP_snapshot_node_s* nodes, tag_t snapshot) {
    for (const SWEEP_snapshot_node_s* n = nodes; n != nullptr; n = n->next)
        if (n->snapshot == snapshot) return n;
    return nullptr;
}

// Adding at the tail keeps the nodes in the order the entries were read; the first node becomes
// head and tail at once.
void append_node(SWEEP_replace_data_s* data, tag_t profile_object, tag_t source, tag_t snapshot) {
    auto* node = static_cast<SWEEP_snapshot_node_s*>(SM_calloc(1, sizeof(SWEEP_snapshot_node_s)));
    if (node == nullptr) return;
    *node = {profile_object, source, snapshot, nullptr};
    if (data->snapshots_tail)
        data->snapshots_tail->next = node;
    else
        data->snapshots = node;
    data->snapshots_tail = node;
    ++data->snapshot_count;
}

// A snapshot about to go is woken and shown when its display data hides it.
void make_visible(tag_t snapshot) {
    // Only a condemned snapshot is touched; one in any other state keeps its sleep and blank
    // status.
    if (!RM_ask_condemned_state(snapshot)) return;
    RM_display_data_s display{};
    if (RM_ask_display_data(snapshot, &display) != 0 || display.blank_status == 0) return;
    RM_set_sleep_state(snapshot, false);
    ES_write_blank_status(snapshot, 0);
}

// The object a profile entry stands for in the dialog; NULL_TAG with *error
// when its snapshot cannot be made.
tag_t object_of_profile_entry(SWEEP_replace_data_s* data, tag_t entry, int* error) {
    *error = 0;
    if (RM_ask_entity_type(entry) > 0) return entry;  // a curve or datum axis kept as it is
    // An entry that refers to an edge gives the edge itself, so neither a snapshot nor a node is
    // made for it.
    const tag_t edge = CMP_ask_edge_of_eref(entry);
    if (edge != NULL_TAG) return edge;
    const tag_t named = ASSO_ask_qj_eid_of_eref(entry);
    Norvik::FEATURE_RECORD* feature = data->record ? data->record->feature : nullptr;
    const tag_t snapshot = CMP_ask_curve_snapshot(entry, feature, 0, -1, error);
    // A null snapshot that comes without an error is given CMP_ERR_NO_SNAPSHOT, so the caller can
    // rely on *error alone.
    if (*error != 0 || snapshot == NULL_TAG) {
        if (*error == 0) *error = CMP_ERR_NO_SNAPSHOT;
        return NULL_TAG;
    }
    make_visible(snapshot);
    // The node ties the snapshot to its profile entry, which SWEEP__list_reference_arrays needs
    // later. Where the entry has no named object, the entry itself stands as the source.
    append_node(data, entry, named != NULL_TAG ? named : entry, snapshot);
    return snapshot;
}

// A plain curve the user could not pick is woken or shown for the dialog
// and remembered, to go back at its end.
void wake_curve(SWEEP_replace_data_s* data, int type, tag_t curve) {
    // Datum axes and solid edges keep their state and are not remembered.
    if (is_datum_axis(curve) || is_solid_edge(curve)) return;
    if (RM_ask_sleep_state(curve)) {
        // Sleeping and blanked curves are kept in separate sets because one curve can be both, and
        // only what was changed here belongs in a set.
        OM_insert_into_tag_set(data->sleeping[type], curve);
        RM_set_sleep_state(curve, false);
    }
    if (ES_is_blanked(curve)) {
        OM_insert_into_tag_set(data->blanked[type], curve);
        ES_write_blank_status(curve, 0);
    }
}

// The object goes into two lists: as a bare tag into the dialog's selection, and with its type and
// subtype into the list of its own string.
void add_to_selection(SWEEP_replace_data_s* data, int type, tag_t object) {
    SEL_add_to_list(&data->selection, object);
    SEL_selected_object_s selected{};
    SEL_initialize_selected_object(&selected, object, 0, 0);
    selected.type = RM_ask_entity_type(object);
    selected.subtype = RM_ask_entity_subtype(object);
    SEL_add_to_list(data->selections[type], &selected);
}

// Each object has six reals in end_points, its first point and then its second. The last marker
// sits on the second point of the last object, the first marker on the first point of the first
// object, and both vectors run from first to second point. A chain of one object or none gets no
// markers.
void show_chain_markers(SWEEP_chain_s& chain) {
    if (chain.count <= 1) return;
    chain.markers_shown = 1;
    double reals[kRealsPerObject];
    // With three objects the read starts at (3 - 1) * 6 + 1 = 13 and takes reals 13 to 18, those
    // of the third object.
    KI_gtrlli(chain.end_points, (chain.count - 1) * kRealsPerObject + 1, kRealsPerObject, reals);
    for (int i = 0; i < 3; ++i) {
        chain.last_marker_point[i] = reals[3 + i];
        chain.last_marker_vector[i] = reals[3 + i] - reals[i];
    }
    KI_gtrlli(chain.end_points, 1, kRealsPerObject, reals);
    for (int i = 0; i < 3; ++i) {
        chain.first_marker_point[i] = reals[i];
        chain.first_marker_vector[i] = reals[3 + i] - reals[i];
    }
    SWEEP__show_end_marker(chain.last_marker_point, chain.last_marker_vector);
    SWEEP__show_end_marker(chain.first_marker_point, chain.first_marker_vector);
}

// The flag lets the erase be called at any time: a chain whose markers were not drawn, or are
// already erased, is left alone.
void erase_chain_markers(SWEEP_chain_s& chain) {
    if (!chain.markers_shown) return;
    // The stored points are used instead of end_points, which may have changed since the markers
    // were drawn.
    b609(chain.last_marker_point, chain.last_marker_vector);
    b609(chain.first_marker_point, chain.first_marker_vector);
    chain.markers_shown = 0;
}

double distance(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

// Only the first string of the profile is read. Without a record, profile or string the count is 0
// and the result is 0 with nothing added. An entry that gives no object ends the loop with its
// error, and the objects before it stay in the lists.
int SWEEP__build_string_list(SWEEP_replace_data_s* data, int type) {
    const CMP_profile_s* profile =
        data->record ? (type == SWEEP_STRING_GUIDE ? data->record->guide_profile : data->record->section_profile)
                     : nullptr;
    const tag_t first = profile && profile->strings != NULL_TAG ? list_entry(profile->strings, 1) : NULL_TAG;
    // The display changes of all entries are bracketed as one series; the guard closes it on the
    // early error return too.
    DSS_ATTR_begin_series_of_changes(-1);
    brevel::ScopeExit end_series{[] { DSS_ATTR_end_series_of_changes(); }};
    const int count = list_count(first);
    for (int i = 1; i <= count; ++i) {
        int error = 0;
        const tag_t object = object_of_profile_entry(data, list_entry(first, i), &error);
        if (error != 0) return error;
        add_to_selection(data, type, object);
        // Both lists start out with the same objects in the same order.
        KI_ptinli(data->all_objects[type], object);
        KI_ptinli(data->members[type], object);
        wake_curve(data, type, object);
    }
    return 0;
}

// A datum axis knows only on and off, so every mode but kHighlighted turns its highlight off.
// Other objects take the mode as it is, with an occurrence replaced by its prototype.
void SWEEP__highlight_string_object(tag_t object, int mode) {
    if (is_datum_axis(object)) {
        if (mode == kHighlighted)
            DSS_HILT_highlight_object(object);
        else
            DSS_HILT_unhighlight_object(object);
        return;
    }
    CMP_hilite_gref(mode, OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object);
}

// Mode 2 draws the end markers and highlights the members. Other modes erase the markers; mode 1
// also gives members that are snapshots, but not edges, the kAsSnapshot look. These modes are not
// the ones passed on to the highlight call, where 2 is kAsBefore.
void SWEEP__show_string_objects(SWEEP_replace_data_s* data, int type, int mode) {
    const bool guide = type == SWEEP_STRING_GUIDE;
    if (mode == 2) {
        if (guide)
            SWEEP__show_guide_end_markers(data);
        else
            SWEEP__show_section_end_markers(data);
    } else if (guide) {
        SWEEP__erase_guide_end_markers(data);
    } else {
        SWEEP__erase_section_end_markers(data);
    }
    const tag_t members = data->members[type];
    const int count = list_count(members);
    for (int i = 1; i <= count; ++i) {
        const tag_t object = list_entry(members, i);
        if (mode == 2)
            SWEEP__highlight_string_object(object, kHighlighted);
        else if (mode == 1 && node_of_snapshot(data->snapshots, object) != nullptr && !is_solid_edge(object))
            CMP_hilite_gref(kAsSnapshot, object);
        else
            SWEEP__highlight_string_object(object, kAsBefore);
    }
}

// Point and vector are copied because the conversion from work part to displayed part writes its
// result in place and the caller's values must stay in work part coordinates.
void SWEEP__show_end_marker(const double point[3], const double vector[3]) {
    double at[3] = {point[0], point[1], point[2]};
    double along[3] = {vector[0], vector[1], vector[2]};
    if (CONTEXT_ask_in_context()) {
        CONTEXT_adjust_point(CONTEXT_WORK_PART, at, CONTEXT_DISPLAYED_PART, at);
        CONTEXT_adjust_direction(CONTEXT_WORK_PART, along, CONTEXT_DISPLAYED_PART, along);
    }
    DSS_TEMP_display_coneheads(-3, 0, 2, 2, 0.6, 1.0, 0.075, 3, 1, at, along);
}

void SWEEP__show_section_end_markers(SWEEP_replace_data_s* data) {
    show_chain_markers(data->chains[SWEEP_ORIGINAL_SECTION]);
    show_chain_markers(data->chains[SWEEP_NEW_SECTION]);
}

void SWEEP__show_guide_end_markers(SWEEP_replace_data_s* data) {
    show_chain_markers(data->chains[SWEEP_ORIGINAL_GUIDE]);
    show_chain_markers(data->chains[SWEEP_NEW_GUIDE]);
}

void SWEEP__erase_section_end_markers(SWEEP_replace_data_s* data) {
    erase_chain_markers(data->chains[SWEEP_ORIGINAL_SECTION]);
    erase_chain_markers(data->chains[SWEEP_NEW_SECTION]);
}

void SWEEP__erase_guide_end_markers(SWEEP_replace_data_s* data) {
    erase_chain_markers(data->chains[SWEEP_ORIGINAL_GUIDE]);
    erase_chain_markers(data->chains[SWEEP_NEW_GUIDE]);
}

// Gives the direction of the picked curve, pointing towards the end nearer the pick: *point is the
// far end and *vector runs from there to the near end.
int SWEEP__direction_from_picked_curve(Norvik::FEATURE_RECORD* feature, QJUI_selection_s* selection, tag_t curve,
                                       int* straight, double point[3], double vector[3]) {
    double pick[3] = {0, 0, 0};
    // The pick point is copied out before the list is freed. If the curve is not in the selection,
    // the pick stays at the origin.
    if (SEL_list_p held = SEL_ask_list(selection)) {
        const int at = SEL_find_in_list(held, curve);
        if (at >= 0)
            for (int i = 0; i < 3; ++i) pick[i] = held->objects[at].pick_point[i];
        SEL_free_list(held);
    }
    tag_t evaluated = curve;
    // An edge is evaluated through a curve snapshot, while a curve is evaluated directly.
    if (is_solid_edge(curve)) {
        int error = 0;
        evaluated = CMP_ask_curve_snapshot(curve, feature, 0, -1, &error);
        if (error != 0) return error;
    }
    int nearer_end = 1;
    double nearest[3];
    *straight = em21(&evaluated, pick, &nearer_end, nearest) == 0 ? 1 : 0;
    void* evaluator = nullptr;
    if (EVC_initialize(evaluated, &evaluator) != 0) return CMP_ERR_NOT_A_CURVE;
    // Set up only after the evaluator exists, so it is freed on every return below.
    brevel::ScopeExit free_evaluator{[&] { EVC_free(evaluator); }};
    double limits[2], start[3], end[3];
    if (EVC_ask_curve_limits(evaluator, limits) != 0 || EVC_evaluate(evaluator, 0, limits[0], start) != 0 ||
        EVC_evaluate(evaluator, 0, limits[1], end) != 0)
        return CMP_ERR_NOT_A_CURVE;
    // For a line from (0,0,0) to (10,0,0) picked at (9,0,0) the distances are 9 and 1, so the end
    // is nearer, the point is (0,0,0) and the vector (10,0,0). A tie counts as nearer the start.
    const bool start_nearer = distance(pick, start) <= distance(pick, end);
    const double* far = start_nearer ? end : start;
    const double* near = start_nearer ? start : end;
    for (int i = 0; i < 3; ++i) {
        point[i] = far[i];
        vector[i] = near[i] - far[i];
    }
    return 0;
}

// Fills two parallel arrays, a reference and a curve for each object of the chain. On success the
// caller owns both; on an error both are freed and set to null. At least one element is allocated,
// so a count of 0 still gives arrays and a null pointer means memory ran out.
int SWEEP__list_reference_arrays(Norvik::FEATURE_RECORD* feature, int count, tag_t objects,
                                 const SWEEP_snapshot_node_s* snapshots, tag_t** references, tag_t** curves) {
    *references = static_cast<tag_t*>(SM_calloc(count > 0 ? count : 1, sizeof(tag_t)));
    *curves = static_cast<tag_t*>(SM_calloc(count > 0 ? count : 1, sizeof(tag_t)));
    const auto release = [&] {
        SM_free(*references);
        SM_free(*curves);
        *references = *curves = nullptr;
    };
    if (*references == nullptr || *curves == nullptr) {
        release();
        return CMP_ERR_NO_MEMORY;
    }
    // A datum axis stands for a direction or axis only in an extrusion or revolution; in any other
    // sweep it takes the last branch below.
    const bool directs = SWEEP_is_an_extruded_frec(feature) || SWEEP_is_a_revolved_frec(feature);
    for (int i = 0; i < count; ++i) {
        const tag_t object = list_entry(objects, i + 1);
        tag_t& reference = (*references)[i];
        tag_t& curve = (*curves)[i];
        if (is_datum_axis(object) && directs) {
            reference = EREF_ask_eref_of_daxis(object);
            curve = object;
        } else if (is_solid_edge(object)) {
            reference = EREF_find_eref_of_edge(object);
            int error = 0;
            curve = CMP_ask_curve_snapshot(reference, feature, 0, -1, &error);
            // A missing reference without an error code is reported as CMP_ERR_NO_SNAPSHOT, so a
            // failure never returns 0.
            if (error != 0 || reference == NULL_TAG) {
                release();
                return error != 0 ? error : CMP_ERR_NO_SNAPSHOT;
            }
        } else {
            // A snapshot made by this dialog is handed over under its profile entry; an object
            // without a node is its own reference.
            const SWEEP_snapshot_node_s* node = node_of_snapshot(snapshots, object);
            reference = node ? node->profile_object : object;
            curve = object;
        }
    }
    return 0;
}
