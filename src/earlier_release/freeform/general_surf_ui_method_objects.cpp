// The objects of one general-surface string: adding and removing curves,
// body edges and whole curve features, the direction a pick gives a string
// and the pick point of each object, the edge references and curve
// snapshots that stand for picked edges, and the string list handed to the
// host.
#include <algorithm>
#include <cmath>
#include <vector>

#include "earlier_release/freeform/general_surf_ui_method.h"
#include "earlier_release/freeform/general_surf_ui_method_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxentity/ki_edge.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxfeature/feature_data.h"
#include "hxmodel/gen_pktpad_calls.h"
#include "hxmodelgeom/bcurve_feature.h"
#include "hxmodelgeom/gensurf_calls.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace gensurf_internal {

// Evaluates the first tolerance expression in the work part at the time of the call, so an edited
// expression takes effect at the next pick. Without data, without tolerances or with a null first
// entry the result stays 0.0.
double chaining_tolerance(const GENSURF_ui_data_s* data) {
    double value = 0.0;
    if (data && data->tolerances && data->tolerances[0])
        EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), data->tolerances[0], &value);
    return value;
}

bool is_edge_reference(tag_t tag) {
    // A class id of 0 answers false before the tag's class is asked at all.
    return tag != NULL_TAG && Norvik::EDGE_REFERENCEClassId != 0 &&
           OM_check_tag_class(tag, Norvik::EDGE_REFERENCEClassId);
}

bool is_edge(tag_t tag) {
    int type = 0, subtype = 0;
    // A tag whose type cannot be read counts as no edge, so callers go on to treat it as a plain
    // object.
    return RM_ask_entity_type_and_subtype(tag, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
           subtype == ENTITY_SUBTYPE_EDGE;
}

// Gives the curve that stands for an object in direction and end point enquiries. A body edge is
// first turned into its edge reference, an edge reference yields its curve snapshot, and any other
// tag is returned unchanged. The result may be NULL_TAG, which the callers test.
tag_t curve_of_object(GENSURF_ui_data_s* data, tag_t object) {
    const tag_t reference = is_edge(object) ? CMP_ask_eref_of_edge(object) : object;
    if (!is_edge_reference(reference)) return reference;
    // Asked before the snapshot is requested: only a reference whose snapshot was not alive yet is
    // noted here, so that drop_snapshot and the final clean-up know to delete it.
    if (!EREF_is_snapshot_alive(reference, data->frec)) insert(data->snapshot_set, reference);
    int error = 0;
    return CMP_ask_curve_snapshot(reference, data->frec, 0, 0, &error);
}

void drop_snapshot(GENSURF_ui_data_s* data, tag_t reference) {
    // Plain curves and references whose snapshot is not listed in the set are not found here, so
    // this can be called for any entry of a string without checking its kind first.
    auto at = std::find(data->snapshot_set.begin(), data->snapshot_set.end(), reference);
    if (at == data->snapshot_set.end()) return;
    // The reference leaves the set before its snapshot is deleted, so the later clean-up does not
    // delete the same snapshot a second time.
    data->snapshot_set.erase(at);
    CMP_delete_snapshot(reference, data->frec);
}

bool contains(const std::vector<tag_t>& set, tag_t tag) {
    return std::find(set.begin(), set.end(), tag) != set.end();
}

// Keeps a vector as a set in order of first insertion; the result tells whether the tag was new.
// The search is linear.
bool insert(std::vector<tag_t>& set, tag_t tag) {
    if (contains(set, tag)) return false;
    set.push_back(tag);
    return true;
}

tag_t* host_copy(const std::vector<tag_t>& tags) {
    // Null comes back both for an empty list and for a failed allocation, so a caller has to look
    // at the list's size to tell the two apart.
    if (tags.empty()) return nullptr;
    auto* block = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (block == nullptr) return nullptr;  // no memory: the caller hands out nothing
    std::copy(tags.begin(), tags.end(), block);
    return block;
}

}  // namespace gensurf_internal

using namespace gensurf_internal;

namespace {

// A string object must be a curve or a body edge.
bool is_string_object(tag_t object) {
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0) return false;
    return type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_CONIC ||
           type == ENTITY_TYPE_SPLINE || (type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_EDGE);
}

void internal_removal_error(GENSURF_ui_data_s* data, bool sections, int index, tag_t object) {
    ERROR_internal(kSource, __LINE__,
                   sections ? "Cannot remove object %d from section string %d of work_ptr (&%p)\n"
                            : "Cannot remove object %d from guide string %d of work_ptr (&%p)\n",
                   static_cast<int>(object), index, static_cast<void*>(data));
}

// The feature tags a string object is owned by, asked in the host's order.
tag_t owning_feature(tag_t object) {
    // The first enquiry that yields a record decides, and the remaining ones are not asked.
    for (auto ask : {DCRV_ask_feature_of_dcurve, BCURVE_ask_frec_of_eid, ABC_ask_frec_of_eid, COS_ask_frec_of_eid})
        if (FEATURE_RECORD_p_t frec = ask(object)) return CM_ask_eid_of_object(frec);
    return NULL_TAG;
}

bool belongs_to_recorded_feature(const GENSURF_STRING_slot_s& slot, tag_t object) {
    // With no recorded feature the answer is known, which spares the owner enquiries for strings
    // made of single curves and edges.
    if (slot.features.empty()) return false;
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
        subtype == ENTITY_SUBTYPE_BODY)
        return false;
    const tag_t owner = owning_feature(object);
    return owner != NULL_TAG && contains(slot.features, owner);
}

// What a string shows as selected: its objects outside its recorded
// features, then those features.
std::vector<tag_t> selected_items(const GENSURF_STRING_slot_s& slot) {
    // With objects {a, b, c} where b and c come from the recorded feature F, the result is {a, F}:
    // two items for three objects. Positions in this list therefore do not match positions in the
    // slot's objects.
    std::vector<tag_t> items;
    for (tag_t object : slot.objects)
        if (!belongs_to_recorded_feature(slot, object)) items.push_back(object);
    items.insert(items.end(), slot.features.begin(), slot.features.end());
    return items;
}

void recompute_direction(GENSURF_ui_data_s* data, GENSURF_STRING_slot_s& slot) {
    double point[3];
    // The slot must hold at least one object, as front() is used on both lists. The pick point is
    // copied because GENSURF_STRING_get_dir takes a writable point; passing true also tells it to
    // use the point as it is.
    std::copy(slot.pick_points.front().begin(), slot.pick_points.front().end(), point);
    slot.direction = GENSURF_STRING_get_dir(true, data, chaining_tolerance(data), slot.objects.front(), point);
}

void erase_position(GENSURF_ui_data_s* data, GENSURF_STRING_slot_s& slot, std::size_t position) {
    // The objects, references and pick points are parallel lists, so one position is erased from
    // all three. The snapshot and the occurrence count go first, since both are looked up through
    // the entries about to be erased.
    drop_snapshot(data, slot.references[position]);
    // An object that was added twice goes from 2 to 1 and still counts as present; the entry
    // disappears only at 0, because the duplicate check and feature removal test whether the key
    // exists.
    if (--slot.occurrences[slot.objects[position]] == 0) slot.occurrences.erase(slot.objects[position]);
    slot.objects.erase(slot.objects.begin() + static_cast<std::ptrdiff_t>(position));
    slot.references.erase(slot.references.begin() + static_cast<std::ptrdiff_t>(position));
    slot.pick_points.erase(slot.pick_points.begin() + static_cast<std::ptrdiff_t>(position));
}

// Resets a string to the state before its first pick. The recorded features are deliberately not
// touched here: feature removal holds an iterator into that list across this call.
void empty_slot(GENSURF_ui_data_s* data, GENSURF_STRING_slot_s& slot) {
    for (tag_t reference : slot.references) drop_snapshot(data, reference);
    slot.objects.clear();
    slot.references.clear();
    slot.pick_points.clear();
    slot.occurrences.clear();
    // The next object added finds the list empty and derives a new direction from its own pick.
    slot.direction = 0;
}

}  // namespace

int GENSURF_STRING_get_dir(bool on_object, GENSURF_ui_data_s* data, double tolerance, tag_t object, double* point) {
    // Direction 1 is the answer whenever no direction can be worked out: null arguments, no curve
    // for the object, or a failed enquiry.
    if (data == nullptr || point == nullptr) return 1;
    tag_t curve = curve_of_object(data, object);
    if (curve == NULL_TAG) return 1;
    if (!on_object) {
        int end = 0;
        double nearest[3];
        // For a pick that is not on the object, the point handed back by em21 replaces the
        // caller's point in place, so the caller sees it too. When em21 fails the original point
        // is used.
        if (em21(&curve, point, &end, nearest) == 0) std::copy(nearest, nearest + 3, point);
    }
    int direction = 1;
    if (CMP_get_sel_direction(curve, point, tolerance, &direction) != 0) return 1;
    return direction;
}

void GENSURF_STRING_get_endpoint(GENSURF_ui_data_s* data, tag_t object, int direction, double tolerance,
                                 double* point_out) {
    const tag_t curve = data ? curve_of_object(data, object) : NULL_TAG;
    double start[3], start_tangent[3], end[3], end_tangent[3];
    // On failure point_out is left untouched. Callers rely on this: a new object then keeps the
    // user's pick as its pick point, and a reversed string keeps the old one.
    if (curve == NULL_TAG || SWEEP_ask_qj_endpoints(curve, start, start_tangent, end, end_tangent) != 0) {
        ERROR_internal(kSource, __LINE__, "Wrong object type for string\n");
        return;
    }
    int at_start = 0;
    // The start is chosen if a selection there would give the wanted direction, otherwise the end.
    // If the start gives 1, direction 1 picks the start and direction -1 picks the end. A failed
    // enquiry also leads to the end.
    const bool start_gives_direction =
        CMP_get_sel_direction(curve, start, tolerance, &at_start) == 0 && at_start == direction;
    const double* chosen = start_gives_direction ? start : end;
    if (point_out) std::copy(chosen, chosen + 3, point_out);
}

int GENSURF_STRING_reverse_direction(GENSURF_ui_data_s* data, bool sections, int index) {
    GENSURF_STRING_slot_s* slot = started_slot_of(data, sections, index);
    if (slot == nullptr) return GENSURF_ERR_BAD_INDEX;
    slot->direction = -slot->direction;
    const double tolerance = chaining_tolerance(data);
    // Each pick point is derived from the string's direction, so all of them are recomputed after
    // the sign changes. The stored references serve directly as input, since the curve lookup
    // accepts edge references as well as curves.
    for (std::size_t i = 0; i < slot->references.size(); ++i)
        GENSURF_STRING_get_endpoint(data, slot->references[i], slot->direction, tolerance, slot->pick_points[i].data());
    return 0;
}

int GENSURF_STRING_add_eid_to_ind_string(bool on_object, GENSURF_ui_data_s* data, bool sections,
                                         bool check_duplicate, int index, double* point, tag_t object) {
    GENSURF_STRING_slot_s* slot = picking_slot_of(data, sections, index);
    if (slot == nullptr || point == nullptr) return GENSURF_ERR_BAD_INDEX;
    if (!is_string_object(object)) return GENSURF_ERR_BAD_OBJECT;
    // A repeated pick is reported as success with nothing added. Without check_duplicate the same
    // object may enter several times, and the occurrence count keeps track of that.
    if (check_duplicate && slot->occurrences.count(object) > 0) return 0;
    tag_t reference = NULL_TAG;
    // An edge becomes its edge reference and a snapshot curve goes back to the reference it was
    // made from; other curves stand for themselves.
    GENSURF_convert_eids_to_grefs(data, 1, &object, &reference);
    const double tolerance = chaining_tolerance(data);
    // Only the first object decides the direction, and this has to happen before the end point
    // below is computed from it. With on_object false this call may also move the caller's point.
    if (slot->objects.empty()) slot->direction = GENSURF_STRING_get_dir(on_object, data, tolerance, object, point);
    // Starts as the user's pick and is overwritten by the curve end that matches the direction; if
    // no end can be found, the pick itself is stored.
    std::array<double, 3> pick{point[0], point[1], point[2]};
    GENSURF_STRING_get_endpoint(data, reference, slot->direction, tolerance, pick.data());
    // The three lists grow together and the count follows, which keeps every position valid across
    // all of them.
    slot->objects.push_back(object);
    slot->references.push_back(reference);
    slot->pick_points.push_back(pick);
    ++slot->occurrences[object];
    return 0;
}

int GENSURF_STRING_remove_eid_from_ind_string(GENSURF_ui_data_s* data, bool sections, int index, tag_t object) {
    GENSURF_STRING_slot_s* slot = started_slot_of(data, sections, index);
    if (slot == nullptr) return GENSURF_ERR_BAD_INDEX;
    if (slot->objects.empty()) {
        internal_removal_error(data, sections, index, object);
        return GENSURF_ERR_BAD_OBJECT;
    }
    // The last object is handled apart because recompute_direction needs a remaining first object;
    // here the direction goes back to 0 instead.
    if (slot->objects.size() == 1) {
        empty_slot(data, *slot);
        return 0;
    }
    // Finds the first occurrence, so an object present twice loses its earlier position and stays
    // in the string.
    const auto at = std::find(slot->objects.begin(), slot->objects.end(), object);
    if (at == slot->objects.end()) {
        // The counts stay as they are: lowering them would drop an object
        // that is still in the string.
        internal_removal_error(data, sections, index, object);
        return GENSURF_ERR_BAD_OBJECT;
    }
    const auto position = static_cast<std::size_t>(at - slot->objects.begin());
    erase_position(data, *slot, position);
    // The direction hangs on the first object alone. Removing a from {a, b, c} makes b the first
    // and the direction is derived again from b's stored pick point; removing b or c leaves it as
    // it is.
    if (position == 0) recompute_direction(data, *slot);
    return 0;
}

// Adds all curves of a feature as single objects and then records the feature itself, so that the
// selection shows one item for them. For an empty string the curves are first sorted and turned so
// that the picked end leads; otherwise they are appended in the order the feature gives them.
int GENSURF_STRING_add_feature_to_ind_string(GENSURF_ui_data_s* data, bool sections, bool check_duplicate,
                                             int index, double* point, tag_t feature) {
    GENSURF_STRING_slot_s* slot = picking_slot_of(data, sections, index);
    if (slot == nullptr || point == nullptr) return GENSURF_ERR_BAD_INDEX;
    if (check_duplicate && contains(slot->features, feature)) return 0;
    int count = 0;
    tag_t* block = nullptr;
    const int asked = DCRV_ask_dcurves_of_feature(feature, &count, &block);
    // The curves are copied so that the host's block can be released before any of the returns
    // below. A null block counts as no curves, whatever the count says.
    std::vector<tag_t> curves(block, block + (block ? count : 0));
    SM_free(block);
    if (asked != 0) return asked;
    const double tolerance = chaining_tolerance(data);
    if (slot->objects.empty() && !curves.empty()) {
        // The sort puts the curves in sequence, which the next steps need: the front and the back
        // are then taken as the two candidates for the start of the string.
        if (const int error = CPROJ_sort_proj_curves(static_cast<int>(curves.size()), curves.data(), tolerance))
            return error;
        const tag_t ends[2] = {curves.front(), curves.back()};
        tag_t closest = NULL_TAG;
        if (CMP_find_closest_curve_from_pick_pt(2, ends, point, &closest) != 0 || closest == NULL_TAG) {
            ERROR_internal(kSource, __LINE__, "Cannot find the direction of the selection");
            return GENSURF_ERR_BAD_OBJECT;
        }
        double start[3], end[3];
        if (em20(closest, start, end) == 0) {
            const auto far = [&](const double* p) { return std::hypot(p[0] - point[0], p[1] - point[1], p[2] - point[2]); };
            // The pick moves to the nearer end of the chosen curve, with the start winning a tie.
            // The caller's point changes, and the loop below uses it as already lying on the
            // curve.
            const double* nearer = far(start) <= far(end) ? start : end;
            std::copy(nearer, nearer + 3, point);
        }
        // With sorted curves {a, b, c} and a pick near c, the list becomes {c, b, a}. Curve c is
        // then added first and sets the direction of the whole string. A single curve is both
        // front and back and stays as it is.
        if (closest != curves.front()) std::reverse(curves.begin(), curves.end());
    }
    // Curves already in the string are skipped, as the duplicate check is on for each of them
    // regardless of this function's own flag.
    for (tag_t curve : curves)
        if (const int error = GENSURF_STRING_add_eid_to_ind_string(true, data, sections, true, index, point, curve))
            return error;
    // Recorded after all its curves are in. From here on selected_items shows the feature in place
    // of those curves.
    slot->features.push_back(feature);
    return 0;
}

int GENSURF_STRING_remove_feature_from_ind_string(GENSURF_ui_data_s* data, bool sections, int index,
                                                  tag_t feature) {
    GENSURF_STRING_slot_s* slot = started_slot_of(data, sections, index);
    if (slot == nullptr) return GENSURF_ERR_BAD_INDEX;
    // The iterator stays valid until the erase at the end, because removing curves and emptying
    // the slot do not change the feature list.
    const auto at = std::find(slot->features.begin(), slot->features.end(), feature);
    if (at == slot->features.end()) {
        // Nothing is removed: the string's counts stay as they are.
        internal_removal_error(data, sections, index, feature);
        return GENSURF_ERR_BAD_OBJECT;
    }
    int count = 0;
    tag_t* block = nullptr;
    DCRV_ask_dcurves_of_feature(feature, &count, &block);
    const std::vector<tag_t> curves(block, block + (block ? count : 0));
    SM_free(block);
    for (tag_t curve : curves) {
        // A curve the user already took out singly is passed over; asking for its removal would
        // report an internal error.
        if (slot->occurrences.count(curve) == 0) continue;
        GENSURF_STRING_remove_eid_from_ind_string(data, sections, index, curve);
    }
    if (slot->objects.empty()) empty_slot(data, *slot);
    slot->features.erase(at);
    return 0;
}

int GENSURF_STRING_get_sel_objects(GENSURF_ui_data_s* data, bool sections, int index, int* count, tag_t** objects) {
    // The outputs are cleared before any check, so a failing call still leaves the caller with a
    // count of 0 and a null list.
    if (count) *count = 0;
    if (objects) *objects = nullptr;
    GENSURF_STRING_slot_s* slot = started_slot_of(data, sections, index);
    if (slot == nullptr || count == nullptr || objects == nullptr) return GENSURF_ERR_BAD_INDEX;
    const std::vector<tag_t> items = selected_items(*slot);
    *objects = host_copy(items);
    // A null block is an error only if there was something to copy; an empty string succeeds with
    // null and 0.
    if (*objects == nullptr && !items.empty()) return OM_ERR_NO_MEMORY;
    *count = static_cast<int>(items.size());
    return 0;
}

// Flattens the strings into one item list with a length for each. Strings that show {a, F} and {b}
// give lengths {2, 1} and items {a, F, b}, in the order of the slots.
int GENSURF_STRING_to_CMP_STRING(GENSURF_STRING_s* list, CMP_STRING_s* strings, tag_t** start_objects) {
    if (start_objects) *start_objects = nullptr;
    if (list == nullptr || strings == nullptr) return GENSURF_ERR_BAD_INDEX;
    std::vector<int> n_items, directions;
    std::vector<tag_t> items, starts;
    for (int i = 0; i < list->count; ++i) {
        const GENSURF_STRING_slot_s& slot = list->slots[static_cast<std::size_t>(i)];
        const std::vector<tag_t> own = selected_items(slot);
        n_items.push_back(static_cast<int>(own.size()));
        directions.push_back(slot.direction);
        items.insert(items.end(), own.begin(), own.end());
        // If the first object is hidden behind its feature, the item list no longer tells which
        // curve the string starts with, so that curve is handed out separately. Otherwise the
        // entry is NULL_TAG.
        const bool first_of_feature = !slot.objects.empty() && belongs_to_recorded_feature(slot, slot.objects.front());
        starts.push_back(first_of_feature ? slot.objects.front() : NULL_TAG);
    }
    // An empty list is a success that leaves the host's string record untouched.
    if (list->count == 0) return 0;
    const int error = CMP_create_string_list(list->count, n_items.data(), items.data(), directions.data(), strings);
    if (error != 0) return error;
    if (start_objects) {
        *start_objects = host_copy(starts);
        if (*start_objects == nullptr && !starts.empty()) {
            // The created list is released again, so a failed call leaves the caller nothing to
            // free.
            CMP_free_string_list(strings);
            return OM_ERR_NO_MEMORY;
        }
    }
    return 0;
}

// Turns stored references into objects that can be shown and picked. Plain curves pass through, a
// reference with a usable edge gives that edge, and otherwise the reference's curve snapshot takes
// its place. An error stops the loop, with only the entries before it filled in.
int GENSURF_convert_grefs_to_eids(GENSURF_ui_data_s* data, int n, const tag_t* references, tag_t* objects_out) {
    if (data == nullptr || (n > 0 && (references == nullptr || objects_out == nullptr))) return GENSURF_ERR_BAD_INDEX;
    for (int i = 0; i < n; ++i) {
        const tag_t reference = references[i];
        if (!is_edge_reference(reference)) {
            objects_out[i] = reference;
            continue;
        }
        const tag_t edge = EREF_ask_qj_eid_of_eref(reference);
        // A tag alone is not enough: the edge is used only if the solid entity behind it still
        // exists.
        if (edge != NULL_TAG && JQ_ENTITY_is(ES_solid_ask_keldon_tag(edge))) {
            objects_out[i] = edge;
            continue;
        }
        int error = 0;
        const tag_t snapshot = CMP_ask_curve_snapshot(reference, data->frec, 0, 0, &error);
        // A missing snapshot without an error code of its own still has to fail, hence the
        // substitute code.
        if (snapshot == NULL_TAG) return error != 0 ? error : CMP_ERR_NO_SNAPSHOT;
        CMP_hilite_gref(5, snapshot);
        // The node links the snapshot curve to its reference. GENSURF_convert_eids_to_grefs needs
        // it to find the way back when the user picks that curve.
        data->snapshot_nodes.push_back({reference, edge, snapshot});
        objects_out[i] = snapshot;
    }
    return 0;
}

void GENSURF_convert_eids_to_grefs(GENSURF_ui_data_s* data, int n, const tag_t* objects, tag_t* references_out) {
    if (data == nullptr || objects == nullptr || references_out == nullptr) return;
    for (int i = 0; i < n; ++i) {
        // The object is read before the output is written, so both arrays may be the same.
        const tag_t object = objects[i];
        references_out[i] = object;
        if (is_edge(object)) {
            references_out[i] = CMP_ask_eref_of_edge(object);
            continue;
        }
        // The first node with this curve wins; without a match the object itself remains as its
        // own reference.
        for (const GENSURF_snapshot_node_s& node : data->snapshot_nodes)
            if (node.curve == object) {
                references_out[i] = node.reference;
                break;
            }
    }
}

void GENSURF_ui_data_clean_snapshot(GENSURF_ui_data_s* data) {
    if (data == nullptr) return;
    for (const GENSURF_snapshot_node_s& node : data->snapshot_nodes) CMP_hilite_gref(4, node.curve);
    // The set is moved out and cleared before any snapshot is deleted, so no reference remains
    // listed if a deletion throws. The explicit clear is needed because a moved-from vector has no
    // guaranteed content.
    const std::vector<tag_t> members = std::move(data->snapshot_set);
    data->snapshot_set.clear();
    brevel::end_each(members, [data](tag_t reference) { CMP_delete_snapshot(reference, data->frec); });
}

void GENSURF_add_grefs_to_snapshot_set(GENSURF_ui_data_s* data, int n, const tag_t* references) {
    if (data == nullptr || references == nullptr) return;
    for (int i = 0; i < n; ++i)
        if (is_edge_reference(references[i])) insert(data->snapshot_set, references[i]);
}
