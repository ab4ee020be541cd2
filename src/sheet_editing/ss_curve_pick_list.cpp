// Pick-list records, label points and indicators of the curve-list edits.
#include "sheet_editing/ss_curve_pick_list.h"

#include <cstdlib>

#include "frame/scope_guards.h"
#include "hxcore/wf.h"
#include "hxdisplay/legacy_marks.h"
#include "hxentity/ki_edge.h"
#include "hxeval/ev_handles.h"
#include "hxmodel/curve_pick_lists.h"
#include "hxpartdoc/context_ftn.h"
#include "hxpartdoc/part.h"

namespace sscurve {

namespace {
// The ends of a curve: its points at the start and the end of its interval.
bool curve_ends(tag_t curve, double a[3], double b[3]) {
    // Both points come from one evaluator handle, and the result is true only if both evaluations
    // succeed; otherwise the points must not be used.
    double interval[2];
    if (es0330(&curve, interval) != 0) return false;
    int handle = evfcu(curve);
    if (handle == 0) return false;
    // The evaluator is closed on every way out, a host error's included.
    brevel::ScopeExit close([&handle] { evfcf(&handle); });
    return evfce(&handle, 0, interval[0], a) == 0 && evfce(&handle, 0, interval[1], b) == 0;
}
}  // namespace

// Positions one apart pass without any evaluation. Otherwise one of them must be 1, and j4380e
// compares the last curve with the ends of the first. In a closed list of 5, positions 1 and 4
// become 5 and 4 and pass, whereas 1 and 5 become 5 and 5 and are refused.
bool neighbours(int* a, int* b, int count, const tag_t* curves) {
    if (std::abs(*a - *b) == 1) return true;
    int* first = *a == 1 ? a : *b == 1 ? b : nullptr;
    // Besides ruling out a single curve, this keeps the reads of curves[0] and curves[count - 1]
    // inside the array.
    if (first == nullptr || count < 2) return false;
    double start[3], end[3];
    if (!curve_ends(curves[0], start, end)) return false;
    int flag = 0;
    tag_t last = curves[count - 1];
    j4380e(&last, start, end, &flag);
    if (flag == 0) return false;
    *first = count;
    return std::abs(*a - *b) == 1;
}

std::vector<PickEntry> read_pick_list(int list) {
    std::vector<PickEntry> entries;
    int count = 0;
    if (wf243(list) != 0 || wf212(list, 1, &count) != 0 || count < 0) return entries;
    for (int i = 0; i < count; ++i) {
        PickEntry e;
        // A failed read drops the entries already read, so a caller gets the whole list or none of
        // it.
        if (wf215(list, 1, &e.tag) != 0 || wf212(list, 1, &e.position) != 0 || wf212(list, 1, &e.shown) != 0 ||
            wf213(list, 3, e.point) != 0)
            return {};
        entries.push_back(e);
    }
    return entries;
}

void write_pick_list(int list, const std::vector<PickEntry>& entries) {
    // Back to the start, dropping what the list held.
    wf243(list);
    wf241(list, 0);
    const int count = static_cast<int>(entries.size());
    wf222(list, 1, &count);
    // The field order is the stream's format: read_pick_list and the redisplay of the indicators
    // read tag, position, shown flag and point in this same order.
    for (const PickEntry& e : entries) {
        wf225(list, 1, &e.tag);
        wf222(list, 1, &e.position);
        wf222(list, 1, &e.shown);
        wf223(list, 3, e.point);
    }
}

bool label_point(tag_t curve, LabelAt at, double point[3]) {
    point[0] = point[1] = point[2] = 0;
    double interval[2] = {0, 0};
    if (es0330(&curve, interval) != 0) return false;
    double t = interval[0];
    // One hundredth of the way into the interval: from 0 to 2, the label stands at 0.02.
    if (at == LabelAt::near_start) t += 0.01 * (interval[1] - interval[0]);
    if (at == LabelAt::end) t = interval[1];
    int handle = evfcu(curve);
    if (handle == 0) return false;
    brevel::ScopeExit close([&handle] { evfcf(&handle); });
    const bool evaluated = evfce(&handle, 0, t, point) == 0;
    // A failed evaluation may have written part of the point, and the list building stores the
    // point without looking at the result.
    if (!evaluated) point[0] = point[1] = point[2] = 0;
    return evaluated;
}

// Only -1 means reversed; any other value, 0 included, gives the start.
LabelAt label_at_direction(int direction) { return direction == -1 ? LabelAt::end : LabelAt::start; }

void show_marker(const double point[3], int code) {
    const int draw = -1, work = 0;
    gt502(&draw, &code, point, &work);
}

// In context the mapping overwrites the caller's pick, so it must not be mapped a second time.
int picked_direction(tag_t curve, double pick[3]) {
    if (context_ftn_ask_in_context()) {
        const int from = CONTEXT_DISPLAYED_PART, to = CONTEXT_WORK_PART;
        context_ftn_adjust_point(&from, pick, &to, pick);
    }
    int direction = 1;
    double work[3];
    em21(&curve, pick, &direction, work);
    // em21 reports the reversed direction as 2, which becomes the -1 used in the direction arrays.
    return direction == 2 ? -1 : 1;
}

// Positions outside 1 to count are skipped, so the caller can index its arrays with the position
// of the entry found.
std::size_t first_shown(const std::vector<PickEntry>& entries, tag_t curve, int count) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].shown == 1 && entries[i].tag == curve && entries[i].position >= 1 && entries[i].position <= count)
            return i;
    return entries.size();
}

void prepare_curve_filter() {
    b120();
    b124();
    b123(9);
}

void show_error_cue(const char* text) {
    const C_MSG_s cue = C_MSG_title(text);
    gt112(&cue);
}

}  // namespace sscurve
