// Helpers shared by the files of the general-surface data layer.
#pragma once

#include "earlier_release/freeform/general_surf_ui_method.h"

namespace gensurf_internal {

inline constexpr const char* kSource = "brevel/no/ind/general_surf_ui_method";
inline constexpr int kEditedList = 0;

// Value texts (ranges, tolerances) of the work data and of the dialogs on
// it: `count` blank texts of kValueTextSize bytes, null when a block cannot
// be had (nothing is left allocated then); and their release, which nulls
// the variable.
inline constexpr int kValueTextSize = 1024;
char** new_texts(int count);
void free_texts(char**& texts, int count);

inline bool valid_index(const GENSURF_STRING_s* list, int index) {
    return list != nullptr && index >= 0 && index < list->count;
}
inline GENSURF_STRING_slot_s* slot_of(GENSURF_ui_data_s* data, bool sections, int index) {
    GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
    return valid_index(list, index) ? &list->slots[static_cast<std::size_t>(index)] : nullptr;
}
// The string picks go into: a string of the list, or the next spare slot,
// the string being picked that finishing commits
// (GENSURF_STRING_increase_index keeps what it holds). The second form
// takes the next slot only once a pick went into it.
inline GENSURF_STRING_slot_s* picking_slot_of(GENSURF_ui_data_s* data, bool sections, int index) {
    GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
    if (list == nullptr || index < 0 || index > list->count) return nullptr;
    if (static_cast<std::size_t>(index) >= list->slots.size()) return nullptr;
    return &list->slots[static_cast<std::size_t>(index)];
}
inline GENSURF_STRING_slot_s* started_slot_of(GENSURF_ui_data_s* data, bool sections, int index) {
    GENSURF_STRING_slot_s* slot = picking_slot_of(data, sections, index);
    if (slot == nullptr) return nullptr;
    if (slot_of(data, sections, index) == nullptr && slot->objects.empty()) return nullptr;
    return slot;
}
// The chaining tolerance: the value of the first tolerance text.
double chaining_tolerance(const GENSURF_ui_data_s* data);
// Whether the tag is a live edge reference object.
bool is_edge_reference(tag_t tag);
// Whether the tag is a host body edge.
bool is_edge(tag_t tag);
// The curve that stands for a string object (a reference or an object),
// NULL_TAG when there is none; see the snapshot set for edge references.
tag_t curve_of_object(GENSURF_ui_data_s* data, tag_t object);
// Deletes the reference's snapshot and drops it from the snapshot set when
// it is a member; nothing otherwise.
void drop_snapshot(GENSURF_ui_data_s* data, tag_t reference);
// Membership and insertion of the ordered tag sets of the work data.
bool contains(const std::vector<tag_t>& set, tag_t tag);
bool insert(std::vector<tag_t>& set, tag_t tag);
// A new host block holding the tags (null for none).
tag_t* host_copy(const std::vector<tag_t>& tags);
// A string's direction cone, worked out in the work part, is drawn where the
// work occurrence shows it: in an assembly context point and direction go
// through the occurrence's transform; outside one they stay.
void cone_into_work_occurrence(double point[3], double direction[3]);

}  // namespace gensurf_internal
