// The chains of the replace-defining-objects dialog: where each pick goes
// so that every chain stays one connected run of curves, and the kernel
// lists that hold the chains.
#include "form_features/sweep_replace_chain.h"

#include <array>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/rm_state.h"
#include "hxentity/topology.h"
#include "hxeval/evc.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"

namespace {

constexpr const char* kSource = "sweep_replace_string_menu";
constexpr const char* kInconsistent = "Serious system error. Save the parts and restart the application";
// An object's start point and then its end point, x, y, z each. The reals of position p begin at
// (p - 1) * 6 + 1, so the third object has 13 to 18.
constexpr int kRealsPerObject = 6;

[[noreturn]] void inconsistent(int line) { SWEEP__replace_inconsistent(line); }

using Point = std::array<double, 3>;

tag_t entry(tag_t list, int position) {
    tag_t item = NULL_TAG;
    KI_gtinli(list, position, &item);
    return item;
}

// Position (from 1) of the tag in the list, 0 when absent.
int find(tag_t list, tag_t object) {
    int position = -1;
    KI_srchil(list, static_cast<int>(object), &position);
    return position > 0 ? position : 0;
}

void ends_of(const SWEEP_chain_s& chain, int position, double start[3], double end[3]) {
    double reals[kRealsPerObject] = {};
    KI_gtrlli(chain.end_points, (position - 1) * kRealsPerObject + 1, kRealsPerObject, reals);
    for (int i = 0; i < 3; ++i) {
        start[i] = reals[i];
        end[i] = reals[3 + i];
    }
}

void swap_points(double a[3], double b[3]) {
    for (int i = 0; i < 3; ++i) std::swap(a[i], b[i]);
}

// Without a record the tolerance is 0, and only points with equal coordinates coincide.
double tolerance_of(const SWEEP_replace_data_s* data) { return data->record ? data->record->tolerances[0] : 0; }

// Only the four classes that add an object to a chain are valid here. The undo and drop classes
// raise the error, since SWEEP__undo_list_pick chooses its chain itself.
SWEEP_chain_s& target_chain(SWEEP_replace_data_s* data) {
    switch (data->pick_class) {
        case SWEEP_PICK_ORIGINAL_SECTION: return data->chains[SWEEP_ORIGINAL_SECTION];
        case SWEEP_PICK_ORIGINAL_GUIDE: return data->chains[SWEEP_ORIGINAL_GUIDE];
        case SWEEP_PICK_NEW_SECTION: return data->chains[SWEEP_NEW_SECTION];
        case SWEEP_PICK_NEW_GUIDE: return data->chains[SWEEP_NEW_GUIDE];
        default: inconsistent(__LINE__);
    }
}

// A one-object chain: the current object joins behind it, turning either
// round so that the chain's end meets the current start.
int join_single(SWEEP_replace_data_s* data, SWEEP_chain_s& chain, double t) {
    // With the chain's object running a to b, the pick must end up starting at b. For a chain from
    // (0,0,0) to (1,0,0) and a pick from (0,0,0) to (0,1,0), the starts meet, so the chain is
    // turned to run from (1,0,0) to (0,0,0) and the pick is appended.
    double a[3], b[3];
    ends_of(chain, 1, a, b);
    if (SWEEP__points_coincide(t, a, b)) return 0;
    double* s = data->current_start;
    double* e = data->current_end;
    bool reverse_chain = false;
    if (SWEEP__points_coincide(t, s, a) || SWEEP__points_coincide(t, s, b)) {
        reverse_chain = !SWEEP__points_coincide(t, s, b);
    } else if (SWEEP__points_coincide(t, e, a) || SWEEP__points_coincide(t, e, b)) {
        // The current object runs toward the chain: turned round it starts at
        // its end; meeting the chain's start, the chain turns round as well.
        reverse_chain = !SWEEP__points_coincide(t, e, b);
        // The swap comes after reverse_chain is worked out, because that test needs the pick's end
        // as it was before turning.
        swap_points(s, e);
    } else {
        return 0;
    }
    if (reverse_chain) {
        const double reals[kRealsPerObject] = {b[0], b[1], b[2], a[0], a[1], a[2]};
        KI_ptrlli(chain.end_points, 1, kRealsPerObject, reals);
    }
    data->position = 0;
    return 1;
}

// The current object fills a gap the chain has; 0 when it fits none.
int fill_gap(SWEEP_replace_data_s* data, SWEEP_chain_s& chain, double t) {
    double* s = data->current_start;
    double* e = data->current_end;
    bool gap_found = false;
    double free_end[3] = {};
    // Looks for an object whose end meets the pick, then requires the next object to start at the
    // pick's other end. With objects along x from 0 to 1 and from 2 to 3, a pick from 2 to 1 is
    // turned to run from 1 to 2 and gets position 2, ahead of the second object.
    for (int i = 1; i <= chain.count; ++i) {
        double start[3], end[3];
        ends_of(chain, i, start, end);
        if (gap_found) {
            if (!SWEEP__points_coincide(t, start, free_end)) return 0;
            data->position = i;
            return 1;
        }
        bool touches_end = false;
        // The object before this one did not end at the pick, so a pick touching this start could
        // close only one side of a gap.
        if (SWEEP__point_touches_ends(t, start, s, e, &touches_end)) return 0;
        if (!SWEEP__point_touches_ends(t, end, s, e, &touches_end)) continue;
        if (static_cast<int>(entry(chain.joined, i)) != 0) return 0;
        if (touches_end) swap_points(s, e);  // it starts where object i ends
        for (int k = 0; k < 3; ++k) free_end[k] = e[k];
        gap_found = true;
    }
    return 0;
}

}  // namespace

void SWEEP__replace_inconsistent(int line) { ERROR_raise(kSource, line, ERROR_INTERNAL_CODE, "%s", kInconsistent); }

// Index 0 is for sections and 1 for guides, as in the functions below. Each chain is reset before
// its lists are made, because the assignment would wipe the new tags. Old lists are not deleted
// here.
void SWEEP__create_chain_lists(SWEEP_replace_data_s* data) {
    for (int type = 0; type < 2; ++type) {
        KI_crlist(KI_LIST_TYPE_INTEGERS, &data->all_objects[type]);
        KI_crlist(KI_LIST_TYPE_INTEGERS, &data->members[type]);
    }
    for (SWEEP_chain_s& chain : data->chains) {
        chain = SWEEP_chain_s{};
        KI_crlist(KI_LIST_TYPE_INTEGERS, &chain.objects);
        KI_crlist(KI_LIST_TYPE_REALS, &chain.end_points);
        KI_crlist(KI_LIST_TYPE_INTEGERS, &chain.joined);
    }
}

// Tags are set to null as the lists go, so a second call finds nothing left to delete.
void SWEEP__delete_chain_lists(SWEEP_replace_data_s* data) {
    const auto drop = [](tag_t& list) {
        if (list != NULL_TAG) KI_delist(list);
        list = NULL_TAG;
    };
    for (int type = 0; type < 2; ++type) {
        drop(data->all_objects[type]);
        drop(data->members[type]);
    }
    for (SWEEP_chain_s& chain : data->chains) {
        drop(chain.objects);
        drop(chain.end_points);
        drop(chain.joined);
        chain.count = 0;
    }
}

// A datum axis succeeds with both points at zero, which SWEEP__find_chain_position would take for
// a closed curve, so SWEEP__classify_pick treats it separately. Edge points come from the kernel
// and are scaled to part units; other objects are evaluated at their two curve limits.
bool SWEEP__ask_object_end_points(tag_t object, double start[3], double end[3]) {
    for (int i = 0; i < 3; ++i) start[i] = end[i] = 0;
    if (RM_ask_entity_type(object) == ENTITY_TYPE_DATUM_AXIS) return true;
    if (RM_ask_entity_type(object) == ENTITY_TYPE_SOLID && RM_ask_entity_subtype(object) == ENTITY_SUBTYPE_EDGE) {
        if (KI_ougeef(ES_solid_ask_keldon_tag(object), start, end) != 0) return false;
        for (int i = 0; i < 3; ++i) {
            start[i] *= qxsfac.kernel_to_part;
            end[i] *= qxsfac.kernel_to_part;
        }
        return true;
    }
    void* evaluator = nullptr;
    if (EVC_initialize(object, &evaluator) != 0) return false;
    brevel::ScopeExit free_evaluator{[&] { EVC_free(evaluator); }};
    double limits[2] = {0, 0};
    if (EVC_ask_curve_limits(evaluator, limits) != 0) return false;
    return EVC_evaluate(evaluator, 0, limits[0], start) == 0 && EVC_evaluate(evaluator, 0, limits[1], end) == 0;
}

// Compares squares, which spares the root; a distance equal to the tolerance is meant to match. At
// 0.01, a shift of 0.008 in both x and y is too far, since 0.000128 exceeds 0.0001, although each
// axis alone is within range.
bool SWEEP__points_coincide(double tolerance, const double a[3], const double b[3]) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz <= tolerance * tolerance;
}

// The start is tried first, so *touches_end is false when the point lies within tolerance of both
// ends.
bool SWEEP__point_touches_ends(double tolerance, const double point[3], const double start[3], const double end[3],
                               bool* touches_end) {
    *touches_end = false;
    if (SWEEP__points_coincide(tolerance, point, start)) return true;
    *touches_end = SWEEP__points_coincide(tolerance, point, end);
    return *touches_end;
}

void SWEEP__insert_list_entry(int position, tag_t tag, const double start[3], const double end[3], int* count,
                              tag_t objects, tag_t joined, tag_t end_points) {
    const double reals[kRealsPerObject] = {start[0], start[1], start[2], end[0], end[1], end[2]};
    const int one = 1;
    const int n = *count;
    if (position == 0 || position > n) {
        KI_ptinli(objects, tag);
        KI_ptinli(joined, static_cast<tag_t>(1));
        KI_ptrlli(end_points, n * kRealsPerObject + 1, kRealsPerObject, reals);
    } else {
        // The entries from the position on move one place back.
        const int tail = n - position + 1;
        // The tail is read in full before anything is overwritten. With four entries and position
        // 2, entries 2 to 4 move to 3 to 5, and their 18 reals, read from index 7, are written
        // back from 13.
        std::vector<int> tail_objects(static_cast<std::size_t>(tail)), tail_marks(static_cast<std::size_t>(tail));
        std::vector<double> tail_points(static_cast<std::size_t>(tail * kRealsPerObject));
        for (int i = 0; i < tail; ++i) {
            tail_objects[static_cast<std::size_t>(i)] = static_cast<int>(entry(objects, position + i));
            tail_marks[static_cast<std::size_t>(i)] = static_cast<int>(entry(joined, position + i));
        }
        KI_gtrlli(end_points, (position - 1) * kRealsPerObject + 1, tail * kRealsPerObject, tail_points.data());
        const int tag_word = static_cast<int>(tag);
        KI_ptinli(objects, position, 1, &tag_word);
        KI_ptinli(objects, position + 1, tail, tail_objects.data());
        KI_ptinli(joined, position, 1, &one);
        KI_ptinli(joined, position + 1, tail, tail_marks.data());
        KI_ptrlli(end_points, (position - 1) * kRealsPerObject + 1, kRealsPerObject, reals);
        KI_ptrlli(end_points, position * kRealsPerObject + 1, tail * kRealsPerObject, tail_points.data());
        // The entry in front now meets the new one, which clears the gap mark that an earlier
        // removal may have left.
        if (position > 1) KI_ptinli(joined, position - 1, 1, &one);
    }
    ++*count;
}

// Position 0 means the last entry, matching the append case of SWEEP__insert_list_entry, and a
// position past the end is ignored. Removing entry 2 of 3 first sets the mark of entry 1 to 0,
// then takes one object, one mark and reals 7 to 12, so the three lists stay in step.
void SWEEP__remove_list_entry(int position, int* count, tag_t objects, tag_t joined, tag_t end_points) {
    const int n = *count;
    if (n <= 0) return;
    if (position == 0) position = n;
    if (position > n) return;
    if (n > 1 && position > 1 && position < n) {
        const int gap = 0;
        KI_ptinli(joined, position - 1, 1, &gap);
    }
    KI_delivl(objects, position, 1);
    KI_delivl(joined, position, 1);
    KI_delivl(end_points, (position - 1) * kRealsPerObject + 1, kRealsPerObject);
    --*count;
}

// Returns 1 when the pick fits and sets data->position for the insertion: 0 appends, and another
// value is the place it takes. It may turn current_start and current_end round, so the insertion
// must use them as left here.
int SWEEP__find_chain_position(SWEEP_replace_data_s* data) {
    const double t = tolerance_of(data);
    double* s = data->current_start;
    double* e = data->current_end;
    if (SWEEP__points_coincide(t, s, e)) return 0;  // a closed curve never joins a chain
    SWEEP_chain_s& chain = target_chain(data);
    if (chain.count == 0) {
        data->position = 0;
        return 1;
    }
    if (chain.count == 1) return join_single(data, chain, t);
    double first[3], unused[3], last[3];
    ends_of(chain, 1, first, unused);
    ends_of(chain, chain.count, unused, last);
    bool end_touches_first = false, end_touches_last = false;
    const bool touches_first = SWEEP__point_touches_ends(t, first, s, e, &end_touches_first);
    const bool touches_last = SWEEP__point_touches_ends(t, last, s, e, &end_touches_last);
    // For a chain starting at (0,0,0), a pick from (0,0,0) to (0,1,0) is turned to end at (0,0,0)
    // and goes in front.
    if (touches_first && !touches_last) {
        if (!end_touches_first) swap_points(s, e);  // its end meets the chain's start
        data->position = 1;
        return 1;
    }
    // A pick that touches both ends of the chain also comes here and is appended, closing the run.
    if (touches_last) {
        if (end_touches_last) swap_points(s, e);  // its start meets the chain's end
        data->position = 0;
        return 1;
    }
    return fill_gap(data, chain, t);
}

// Sets the class, position and end points that the move and undo functions rely on, so it must run
// before them. While selecting, an unknown object is new and one in the original chain is an undo.
// While deselecting, an added object is dropped and another known one is an original to replace.
// Returns 0 when the pick has no use.
int SWEEP__classify_pick(SWEEP_replace_data_s* data, tag_t object) {
    if (!SWEEP__ask_object_end_points(object, data->current_start, data->current_end)) return 0;
    const bool guide = data->string_type == SWEEP_STRING_GUIDE;
    const tag_t all = data->all_objects[guide ? 1 : 0];
    const SWEEP_chain_s& original = data->chains[guide ? SWEEP_ORIGINAL_GUIDE : SWEEP_ORIGINAL_SECTION];
    const SWEEP_chain_s& added = data->chains[guide ? SWEEP_NEW_GUIDE : SWEEP_NEW_SECTION];
    if (data->selecting) {
        if (find(all, object) == 0) {
            data->pick_class = guide ? SWEEP_PICK_NEW_GUIDE : SWEEP_PICK_NEW_SECTION;
        } else {
            const int position = find(original.objects, object);
            if (position == 0) return 0;
            data->pick_class = guide ? SWEEP_PICK_UNDO_ORIGINAL_GUIDE : SWEEP_PICK_UNDO_ORIGINAL_SECTION;
            data->position = position;
            return 1;
        }
    } else {
        if (const int position = find(added.objects, object); position != 0) {
            data->pick_class = guide ? SWEEP_PICK_DROP_NEW_GUIDE : SWEEP_PICK_DROP_NEW_SECTION;
            data->position = position;
            return 1;
        }
        if (find(all, object) == 0) return 0;
        data->pick_class = guide ? SWEEP_PICK_ORIGINAL_GUIDE : SWEEP_PICK_ORIGINAL_SECTION;
    }
    // Set only for picks that join a chain. The undo and drop branches return earlier, so current
    // does not name their object.
    data->current = object;
    // A datum axis has no ends to join by: it only starts an empty chain
    // (the direction of an extrusion or revolution).
    if (RM_ask_entity_type(object) == ENTITY_TYPE_DATUM_AXIS && target_chain(data).count == 0) {
        data->position = 0;
        return 1;
    }
    return SWEEP__find_chain_position(data);
}

// The marks tell whether an entry's end meets the next one: insertion writes 1, and a removal from
// inside the chain leaves a 0 behind. Fewer than two objects cannot have a gap.
bool SWEEP__chain_has_gap(const SWEEP_chain_s* chain) {
    if (chain->count <= 1) return false;
    for (int i = 1; i <= chain->count; ++i)
        if (static_cast<int>(entry(chain->joined, i)) == 0) return true;
    return false;
}

// Carries out a joining pick that SWEEP__classify_pick accepted. An original leaves the members
// list and a new object enters it, while both kinds go into their chain. An object other than the
// classified one raises the error, since position and end points would belong to something else.
void SWEEP__move_to_replace_list(SWEEP_replace_data_s* data, tag_t object) {
    if (object != data->current) inconsistent(__LINE__);
    const int c = data->pick_class;
    const bool guide = c == SWEEP_PICK_ORIGINAL_GUIDE || c == SWEEP_PICK_NEW_GUIDE;
    const tag_t members = data->members[guide ? 1 : 0];
    SWEEP_chain_s& chain = target_chain(data);
    if (c == SWEEP_PICK_ORIGINAL_SECTION || c == SWEEP_PICK_ORIGINAL_GUIDE) {
        const int member = find(members, object);
        if (member == 0) inconsistent(__LINE__);
        KI_delivl(members, member, 1);
        mtStatusArea(nat110(guide ? "Remove guide string from original list" : "Remove section string from original list"));
    } else {
        KI_ptinli(members, object);
        mtStatusArea(nat110(guide ? "Add guide string to new list" : "Add section string to new list"));
    }
    SWEEP__insert_list_entry(data->position, object, data->current_start, data->current_end, &chain.count,
                             chain.objects, chain.joined, chain.end_points);
}

// The reverse of SWEEP__move_to_replace_list: an original returns to the members and a dropped
// object leaves them, and either is taken out of its chain. Only the undo and drop classes are
// accepted.
void SWEEP__undo_list_pick(SWEEP_replace_data_s* data, tag_t object) {
    const int c = data->pick_class;
    const bool guide = c == SWEEP_PICK_UNDO_ORIGINAL_GUIDE || c == SWEEP_PICK_DROP_NEW_GUIDE;
    const tag_t members = data->members[guide ? 1 : 0];
    if (c == SWEEP_PICK_UNDO_ORIGINAL_SECTION || c == SWEEP_PICK_UNDO_ORIGINAL_GUIDE) {
        SWEEP_chain_s& chain = data->chains[guide ? SWEEP_ORIGINAL_GUIDE : SWEEP_ORIGINAL_SECTION];
        // Catches a position that no longer fits the chain before either list is changed.
        if (entry(chain.objects, data->position) != object) inconsistent(__LINE__);
        KI_ptinli(members, object);
        SWEEP__remove_list_entry(data->position, &chain.count, chain.objects, chain.joined, chain.end_points);
        mtStatusArea(nat110(guide ? "Add guide string to original list" : "Add section string to original list"));
    } else if (c == SWEEP_PICK_DROP_NEW_SECTION || c == SWEEP_PICK_DROP_NEW_GUIDE) {
        SWEEP_chain_s& chain = data->chains[guide ? SWEEP_NEW_GUIDE : SWEEP_NEW_SECTION];
        const int member = find(members, object);
        if (member == 0) inconsistent(__LINE__);
        KI_delivl(members, member, 1);
        SWEEP__remove_list_entry(data->position, &chain.count, chain.objects, chain.joined, chain.end_points);
        mtStatusArea(nat110(guide ? "Remove guide string from new list" : "Remove section string from new list"));
    } else {
        inconsistent(__LINE__);
    }
}
