// Pick lists of the classic curve-list edits, kept in the work lists'
// record streams in the layout the library writes.
#include "hxmodel/curve_pick_lists.h"

#include <cmath>
#include <vector>

#include "hxcore/wf.h"
#include "hxdisplay/classic_view.h"
#include "hxeval/ev_handles.h"
#include "standin/host_call.h"

namespace {

// One entry of the stream in memory. Once renumber has run, position equals the index plus 1,
// which is what lets set_shown find an entry by its position alone.
struct Entry {
    tag_t tag = NULL_TAG;
    int position = 0, shown = 0;
    double point[3] = {0, 0, 0};
};

// The entries of a list, read from its start; empty for a list without a
// well-formed stream.
std::vector<Entry> load(int list) {
    std::vector<Entry> entries;
    int count = 0;
    // A refused read or a negative count gives the same empty result as a list with no entries, so
    // an insertion at position 1 then writes a fresh stream.
    if (wf243(list) != 0 || wf212(list, 1, &count) != 0 || count < 0) return {};
    for (int i = 0; i < count; ++i) {
        Entry e;
        // The field order must match store: tag, position, shown flag, point. One failed read also
        // drops the entries already read, so no caller works on half a list.
        if (wf215(list, 1, &e.tag) != 0 || wf212(list, 1, &e.position) != 0 || wf212(list, 1, &e.shown) != 0 ||
            wf213(list, 3, e.point) != 0)
            return {};
        entries.push_back(e);
    }
    return entries;
}

// Rewrites the whole stream, even for a change to one flag. The count goes first because load
// needs it to know how many entries follow.
void store(int list, const std::vector<Entry>& entries) {
    wf243(list);
    wf241(list, 0);
    const int count = static_cast<int>(entries.size());
    wf222(list, 1, &count);
    for (const Entry& e : entries) {
        wf225(list, 1, &e.tag);
        wf222(list, 1, &e.position);
        wf222(list, 1, &e.shown);
        wf223(list, 3, e.point);
    }
}

// Closes the gaps in the numbering after an edit: with the second of three entries taken out, the
// old third goes from 3 to 2.
void renumber(std::vector<Entry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].position = static_cast<int>(i) + 1;
}

void edit(int list, tag_t tag, const double point[3], int position, int operation) {
    std::vector<Entry> entries = load(list);
    // Position 0 wraps to a huge index here, so each branch below tests position >= 1 as well as
    // the upper bound.
    const auto at = static_cast<std::size_t>(position - 1);
    Entry fresh{tag, position, 1, {point[0], point[1], point[2]}};
    if (operation == 1 && position >= 1 && at < entries.size()) {
        entries.erase(entries.begin() + static_cast<long>(at));
    } else if (operation == 2 && position >= 1 && at <= entries.size()) {
        // Unlike the other two operations, an insertion may name one place past the end: position
        // 4 in a list of three appends.
        entries.insert(entries.begin() + static_cast<long>(at), fresh);
    } else if (operation == 3 && position >= 1 && at < entries.size()) {
        entries[at] = fresh;
    } else {
        // An unknown operation or a position out of range leaves the stream unwritten.
        return;
    }
    renumber(entries);
    store(list, entries);
}

void set_shown(int list, int position, int flag) {
    std::vector<Entry> entries = load(list);
    if (position < 1 || static_cast<std::size_t>(position) > entries.size()) return;
    entries[static_cast<std::size_t>(position - 1)].shown = flag;
    store(list, entries);
}

// Answers 0 for a null or unknown list number, or when the chosen list's pointer is null; the
// callers take 0 as no list and do nothing.
int list_of(const int* primary, const int* cross, const int* number) {
    if (number == nullptr) return 0;
    if (*number == 1 && primary) return *primary;
    if (*number == 2 && cross) return *cross;
    return 0;
}

double distance(const double a[3], const double b[3]) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

}  // namespace

void j2423(const int* primary_list, const int* cross_list, const int* mode, const double screen[3], tag_t* tag,
           int* position, int* list_number, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), primary_list, cross_list, mode, screen, tag, position, list_number, point);
    if (call.programmed() || list_number == nullptr) return;
    *list_number = 0;
    if (screen == nullptr) return;
    int vseq = 0;
    dsp599(&vseq);
    double best = HUGE_VAL;
    int best_list = 0;
    Entry winner;
    const int lists[2] = {primary_list ? *primary_list : 0, cross_list ? *cross_list : 0};
    for (int n = 0; n < 2; ++n) {
        for (const Entry& e : load(lists[n])) {
            double at[3];
            // The flag must be exactly 1, and an entry whose label point does not map to the
            // screen is passed over.
            if (e.shown != 1 || map501(&vseq, e.point, at) != 0) continue;
            // Screen depth is left out: a label 3 across and 4 up from the pick is 5 away whatever
            // its third coordinate.
            if (const double d = std::hypot(at[0] - screen[0], at[1] - screen[1]); d < best)
                best = d, best_list = n + 1, winner = e;
        }
    }
    // With no candidate, the tag, position and point outputs are not written.
    if (best_list == 0) return;
    // Hiding goes by the stored position, so it relies on positions matching the order of the
    // entries. The winner is a copy and outlives the rewritten list.
    set_shown(lists[best_list - 1], winner.position, 0);
    *list_number = best_list;
    if (tag) *tag = winner.tag;
    if (position) *position = winner.position;
    if (point)
        for (int k = 0; k < 3; ++k) point[k] = winner.point[k];
}

void j2425(const int* primary_list, const int* cross_list, const int* other, const double point[3], const tag_t* tag,
           int* position, int* list_number, double out_point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), primary_list, cross_list, other, point, tag, position, list_number, out_point);
    if (call.programmed() || list_number == nullptr) return;
    *list_number = 0;
}

void j2427(const int* primary_list, const int* cross_list, const int* scratch_list, const tag_t* tag,
           const double point[3], const int* list_number, const int* position, const int* operation) {
    hx::HostCall call(HX_CALL_SITE(__func__), primary_list, cross_list, scratch_list, tag, point, list_number, position, operation);
    if (call.programmed() || tag == nullptr || point == nullptr || position == nullptr || operation == nullptr) return;
    if (const int list = list_of(primary_list, cross_list, list_number); list != 0)
        edit(list, *tag, point, *position, *operation);
}

void j43ss5(const int* list, const int* scratch_list, const tag_t* tag, const double point[3], const int* position,
            const int* operation) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, scratch_list, tag, point, position, operation);
    if (call.programmed() || list == nullptr || tag == nullptr || point == nullptr || position == nullptr ||
        operation == nullptr)
        return;
    edit(*list, *tag, point, *position, *operation);
}

void j2428(const int* primary_list, const int* cross_list, const int* list_number, const int* position,
           const int* flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), primary_list, cross_list, list_number, position, flag);
    if (call.programmed() || position == nullptr || flag == nullptr) return;
    if (const int list = list_of(primary_list, cross_list, list_number); list != 0) set_shown(list, *position, *flag);
}

void j43ss4(const int* list, const int* position, const int* flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, position, flag);
    if (call.programmed() || list == nullptr || position == nullptr || flag == nullptr) return;
    set_shown(*list, *position, *flag);
}

void j4380e(const tag_t* last, const double a[3], const double b[3], int* flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), last, a, b, flag);
    if (call.programmed() || flag == nullptr) return;
    *flag = 0;
    double interval[2], start[3], end[3];
    if (last == nullptr || a == nullptr || b == nullptr || es0330(last, interval) != 0) return;
    int handle = evfcu(*last);
    // Evaluates the curve at the two limits es0330 gave. The chain stops at the first failure, and
    // evfcf below runs either way.
    const bool read = handle != 0 && evfce(&handle, 0, interval[0], start) == 0 && evfce(&handle, 0, interval[1], end) == 0;
    evfcf(&handle);
    constexpr double tolerance = 1e-6;
    // A curve from (0,0,0) to (10,0,0) answers 1 for A at (10,0,0) and B at the origin through the
    // second pair. An end 1e-6 or more off does not match.
    if (read && ((distance(start, a) < tolerance && distance(end, b) < tolerance) ||
                 (distance(start, b) < tolerance && distance(end, a) < tolerance)))
        *flag = 1;
}

namespace {
// The names follow the order in which the routine hands its arguments to HostCall, so a changed
// parameter list needs both changed together.
const hx::ParameterNames j2425_names{
    "j2425", {"primary_list", "cross_list", "other", "point", "tag", "position", "list_number", "out_point"}};
const hx::ParameterNames j4380e_names{"j4380e", {"last", "a", "b", "flag"}};
}  // namespace
