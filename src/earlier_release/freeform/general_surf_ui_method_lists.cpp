// The section and guide string lists of the general-surface dialogs: slots
// for `count` strings and `spare` free ones, grown five at a time, with the
// operations the dialogs use to add, remove, reorder and read strings.
#include <algorithm>
#include <cstring>
#include <utility>

#include "earlier_release/freeform/general_surf_ui_method.h"
#include "earlier_release/freeform/general_surf_ui_method_internal.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxfeature/cmp_profile.h"

using gensurf_internal::valid_index;

// Sets up the rule the other functions keep: the vector holds count + spare slots, with the
// strings in use first.
void GENSURF_STRING_init(GENSURF_STRING_s* list) {
    if (list == nullptr) return;
    list->count = 0;
    list->spare = GENSURF_SPARE_SLOTS;
    list->slots.assign(GENSURF_SPARE_SLOTS, GENSURF_STRING_slot_s{});
}

// Leaves both counters at 0, a state the list can grow from again, because
// GENSURF_STRING_add_space acts when spare is 0.
void GENSURF_STRING_free(GENSURF_STRING_s* list) {
    if (list == nullptr) return;
    list->slots.clear();
    list->slots.shrink_to_fit();
    list->count = 0;
    list->spare = 0;
}

GENSURF_STRING_s* GENSURF_STRING_get_string(GENSURF_ui_data_s* data, bool sections) {
    if (data == nullptr) return nullptr;
    return sections ? &data->sections : &data->guides;
}

// Looks only at strings within the count; picks waiting in the next spare slot do not count yet.
bool GENSURF_STRING_has_string(const GENSURF_STRING_s* list) {
    if (list == nullptr) return false;
    for (int i = 0; i < list->count; ++i)
        if (!list->slots[static_cast<std::size_t>(i)].objects.empty()) return true;
    return false;
}

// Grows only when no spare slot is left: five strings and no spare become ten slots. The resize
// may move the slots, so pointers and references to them must not be kept across this call.
void GENSURF_STRING_add_space(GENSURF_ui_data_s* data, bool sections) {
    GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
    if (list == nullptr || list->spare != 0) return;
    // The vector keeps its capacity, so growing by five slots copies nothing
    // that is already there more than a constant number of times overall.
    list->slots.resize(static_cast<std::size_t>(list->count + GENSURF_SPARE_SLOTS));
    list->spare = GENSURF_SPARE_SLOTS;
}

void GENSURF_STRING_increase_index(GENSURF_ui_data_s* data, bool sections) {
    GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
    if (list == nullptr) return;
    // Makes sure that a slot exists at the position about to be counted, as after
    // GENSURF_STRING_free.
    if (list->spare == 0) GENSURF_STRING_add_space(data, sections);
    // The slot holds the picks of the string being committed (spare slots
    // are empty otherwise).
    ++list->count;
    --list->spare;
    // Refills at once when the last spare slot was used, so the next string has a slot for its
    // picks. Four strings with one spare become five with none, then five with five.
    GENSURF_STRING_add_space(data, sections);
}

// Inserts a string behind the one at index after; -1 puts it at the front. The objects, references
// and points are parallel arrays of num_objects entries.
int GENSURF_STRING_add_string(GENSURF_ui_data_s* data, bool sections, int after, int direction, int num_objects,
                              double* pick_points, tag_t* objects, tag_t* references, int num_features,
                              tag_t* features) {
    // The list owns the blocks from here on, whatever happens.
    struct Blocks {
        // Declared before the argument checks, so the caller's blocks are freed on a refusal as
        // well as after a successful copy.
        void* blocks[4];
        ~Blocks() {
            for (void* block : blocks) SM_free(block);
        }
    } owned{{pick_points, objects, references, features}};
    GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
    if (list == nullptr || after < -1 || after >= list->count || num_objects < 0 || num_features < 0 ||
        (num_objects > 0 && (objects == nullptr || references == nullptr || pick_points == nullptr)) ||
        (num_features > 0 && features == nullptr))
        return GENSURF_ERR_BAD_INDEX;
    GENSURF_STRING_add_space(data, sections);
    GENSURF_STRING_slot_s slot;
    slot.direction = direction;
    for (int i = 0; i < num_objects; ++i) {
        slot.objects.push_back(objects[i]);
        slot.references.push_back(references[i]);
        // The points lie flat, three coordinates for each object: object 2 reads entries 6, 7 and
        // 8.
        slot.pick_points.push_back({pick_points[3 * i], pick_points[3 * i + 1], pick_points[3 * i + 2]});
        // Counts how often each object occurs in the string, as the same object can be given more
        // than once.
        ++slot.occurrences[objects[i]];
    }
    slot.features.assign(features, features + num_features);
    // The slot at `count` is free: rotate it to after + 1.
    const auto at = list->slots.begin() + (after + 1);
    list->slots[static_cast<std::size_t>(list->count)] = std::move(slot);
    // The new string moves forward and those behind it shift by one. With three strings and after
    // 0, slot 3 goes to position 1, and the old 1 and 2 become 2 and 3.
    std::rotate(at, list->slots.begin() + list->count, list->slots.begin() + list->count + 1);
    ++list->count;
    --list->spare;
    return 0;
}

int GENSURF_STRING_remove_string(GENSURF_ui_data_s* data, bool sections, int index) {
    GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
    if (!valid_index(list, index)) return GENSURF_ERR_BAD_INDEX;
    GENSURF_STRING_slot_s& slot = list->slots[static_cast<std::size_t>(index)];
    // The snapshots have to go while the slot still holds its references; the erase below destroys
    // them.
    for (tag_t reference : slot.references) gensurf_internal::drop_snapshot(data, reference);
    list->slots.erase(list->slots.begin() + index);
    // A blank slot at the end keeps the size at count + spare. Picks not yet committed move down
    // with the rest and stay at the position right after the last string.
    list->slots.emplace_back();
    --list->count;
    ++list->spare;
    return 0;
}

// Whole slots change places, so direction, references and features stay with their objects.
int GENSURF_STRING_swap_string(GENSURF_ui_data_s* data, bool sections, int i, int j) {
    GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
    if (!valid_index(list, i) || !valid_index(list, j)) return GENSURF_ERR_BAD_INDEX;
    std::swap(list->slots[static_cast<std::size_t>(i)], list->slots[static_cast<std::size_t>(j)]);
    return 0;
}

// Gives -1 for an empty list as well as for missing work data, so the result needs a check before
// it is used as an index.
int GENSURF_STRING_ask_last_string_index(GENSURF_ui_data_s* data, bool sections) {
    const GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
    return list ? list->count - 1 : -1;
}

int GENSURF_STRING_move_last_to_index(GENSURF_ui_data_s* data, bool sections, int index) {
    GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
    if (!valid_index(list, index)) return GENSURF_ERR_BAD_INDEX;
    // The strings from index on shift back by one and keep their order: A B C D with index 1
    // becomes A D B C. With the last index nothing moves.
    std::rotate(list->slots.begin() + index, list->slots.begin() + list->count - 1,
                list->slots.begin() + list->count);
    return 0;
}

int GENSURF_STRING_ask_num_objects_in_string(GENSURF_ui_data_s* data, bool sections, int index) {
    // Also accepts the index right after the last string, so picks in progress are counted.
    // GENSURF_STRING_ask_direction accepts only strings within the count.
    const GENSURF_STRING_slot_s* slot = gensurf_internal::picking_slot_of(data, sections, index);
    return slot != nullptr ? static_cast<int>(slot->objects.size()) : 0;
}

int GENSURF_STRING_ask_direction(GENSURF_ui_data_s* data, bool sections, int index) {
    const GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
    // An invalid index gives 0, which cannot be told apart from a stored direction of 0.
    return valid_index(list, index) ? list->slots[static_cast<std::size_t>(index)].direction : 0;
}

void GENSURF_STRING_clean_empty_strings(GENSURF_ui_data_s* data, int* removed_sections, int* removed_guides) {
    int removed[2] = {0, 0};
    for (const bool sections : {true, false}) {
        GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
        if (list == nullptr) continue;
        // The string that moves into a removed one's place is checked too:
        // skipping it would leave an empty string for the host to refuse.
        for (int i = 0; i < list->count;) {
            if (!list->slots[static_cast<std::size_t>(i)].objects.empty()) {
                ++i;
                continue;
            }
            // Done before the removal, while the index still means the empty string.
            GENSURF_STRING_display_one_string(true, sections, i, data, 0);
            GENSURF_STRING_remove_string(data, sections, i);
            ++removed[sections ? 0 : 1];
        }
    }
    // Either output may be null when the caller does not need that number.
    if (removed_sections) *removed_sections = removed[0];
    if (removed_guides) *removed_guides = removed[1];
}
