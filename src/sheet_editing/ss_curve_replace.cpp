// Replacement of a given curve in the curve lists, without interaction: the
// old curve's first shown entry takes the new curve.
#include "hxmodel/curve_pick_lists.h"
#include "sheet_editing/ss_curve_lists.h"
#include "sheet_editing/ss_curve_pick_list.h"

using namespace sscurve;

namespace {

// Hides the old curve's first shown entry of the list and gives its position;
// 0 when the list shows no such entry.
int take_entry(int list, tag_t old_curve, int count) {
    std::vector<PickEntry> entries = read_pick_list(list);
    const std::size_t at = first_shown(entries, old_curve, count);
    if (at == entries.size()) return 0;
    entries[at].shown = 0;
    write_pick_list(list, entries);
    return entries[at].position;
}

}  // namespace

void j4380f(int* n_primary, tag_t* primary, int* n_cross, tag_t* cross, int* primary_list, int* cross_list,
            int* scratch_list, const tag_t pair[2], int* build, int* done) {
    *done = 0;
    const int show_ends = 1;
    j4380d(primary_list, cross_list, n_primary, primary, n_cross, cross, &show_ends, build);
    int list_number = 1;
    int position = take_entry(*primary_list, pair[1], *n_primary);
    tag_t* curves = primary;
    if (position == 0) {
        list_number = 2;
        position = take_entry(*cross_list, pair[1], *n_cross);
        curves = cross;
    }
    if (position == 0) return;
    curves[position - 1] = pair[0];
    double point[3];
    label_point(pair[0], LabelAt::start, point);
    const int operation = kReplacement;
    j2427(primary_list, cross_list, scratch_list, &pair[0], point, &list_number, &position, &operation);
    *done = 1;
}

void j43ssr2(int* count, tag_t* curves, int* directions, int* list, int* scratch_list, const tag_t pair[2],
             int* direction, int* build, int* done) {
    *done = 0;
    const int show_ends = 1;
    j43ss2(list, count, curves, directions, &show_ends, build);
    int position = take_entry(*list, pair[1], *count);
    if (position == 0) return;
    curves[position - 1] = pair[0];
    directions[position - 1] = *direction;
    double point[3];
    label_point(pair[0], label_at_direction(*direction), point);
    const int operation = kReplacement;
    j43ss5(list, scratch_list, &pair[0], point, &position, &operation);
    *done = 1;
}
