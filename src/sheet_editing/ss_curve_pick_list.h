// What the curve-list edits share: the pick-list entries, the label points
// of the indicators, the markers and the classic curve selection.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxdialog/gt.h"

namespace sscurve {

inline constexpr int kBack = 1, kCancel = 2, kPicked = 5;
inline constexpr int kRemoval = 1, kInsertion = 2, kReplacement = 3;
inline constexpr int kMarkerIndicator = 4, kMarkerPicked = 3;

struct PickEntry {
    tag_t tag = NULL_TAG;
    int position = 0;
    int shown = 0;
    double point[3] = {0, 0, 0};
};

// Where on its curve an indicator stands.
enum class LabelAt { start, near_start, end };

// The entries of a pick list, read from its start (empty for a list with
// none or a stream that is not one).
std::vector<PickEntry> read_pick_list(int list);
// Writes the list anew: the count, then the entries.
void write_pick_list(int list, const std::vector<PickEntry>& entries);
// The label point of a curve; false (and the origin) for a curve the host
// cannot evaluate.
bool label_point(tag_t curve, LabelAt at, double point[3]);
LabelAt label_at_direction(int direction);
void show_marker(const double point[3], int code);
// Prepares the classic filter for curves.
void prepare_curve_filter();
void show_error_cue(const char* text);
// The entry at 1-based `position` of an array of `count` makes room for
// `value` (the later ones move up) or leaves (the later ones move down).
template <typename T>
void insert_at(T* array, int count, int position, T value) {
    for (int i = count; i >= position; --i) array[i] = array[i - 1];
    array[position - 1] = value;
}
template <typename T>
void remove_at(T* array, int count, int position) {
    for (int i = position; i < count; ++i) array[i - 1] = array[i];
}
// The direction of a curve picked at `pick` (work-part coordinates after the
// context mapping): 1 along it, -1 reversed.
int picked_direction(tag_t curve, double pick[3]);
// The first entry shown for `curve`, or entries.size().
std::size_t first_shown(const std::vector<PickEntry>& entries, tag_t curve, int count);
// Whether two positions of a list of `count` curves are neighbours. A
// position 1 stands for the last one where the host takes the last curve
// for the first (a closed list): it is then changed to `count`.
bool neighbours(int* a, int* b, int count, const tag_t* curves);
// Answers 1 to 4 end a step.
inline bool is_ending(int answer) { return answer >= 1 && answer <= 4; }

}  // namespace sscurve
