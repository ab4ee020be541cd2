// The curve indicators of the curve-list edits: pick lists built from the
// arrays or shown again, and the indicator the user points at.
#include <cmath>

#include "hxcore/wf.h"
#include "hxdialog/gt_pick.h"
#include "hxdisplay/classic_view.h"
#include "hxmodel/curve_pick_lists.h"
#include "hxmodel/ss_edge_queries.h"
#include "hxpartdoc/context_ftn.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/ss_curve_lists.h"
#include "sheet_editing/ss_curve_pick_list.h"

using namespace sscurve;

namespace {

// Whether the entry at `index` of `count` is shown: the ends only with
// show_ends.
int shown_flag(int index, int count, int show_ends) {
    const bool end = index == 0 || index == count - 1;
    return end && show_ends == 0 ? 0 : 1;
}

// Writes a pick list anew from the arrays and shows its indicators.
// `directions` null: a mesh list, whose end labels move into the curve.
void build_list(int list, int count, const tag_t* curves, const int* directions, int show_ends) {
    std::vector<PickEntry> entries;
    for (int i = 0; i < count; ++i) {
        PickEntry e;
        e.tag = curves[i];
        e.position = i + 1;
        e.shown = shown_flag(i, count, show_ends);
        LabelAt at = LabelAt::start;
        if (directions != nullptr)
            at = label_at_direction(directions[i]);
        else if (i == 0 || i == count - 1)
            at = LabelAt::near_start;
        // A curve the host cannot evaluate is labelled at the origin.
        label_point(e.tag, at, e.point);
        if (e.shown == 1) show_marker(e.point, kMarkerIndicator);
        entries.push_back(e);
    }
    write_pick_list(list, entries);
}

// Shows the indicators of a built list again, the ends by show_ends.
void redisplay_list(int list, int show_ends) {
    int count = 0;
    if (wf243(list) != 0 || wf212(list, 1, &count) != 0) return;
    for (int i = 0; i < count; ++i) {
        int flag = 0;
        double point[3];
        if (wf235(list, 1) != 0 || wf232(list, 1) != 0 || wf212(list, 1, &flag) != 0 || wf213(list, 3, point) != 0)
            return;
        if (i == 0 || i == count - 1) flag = show_ends != 0 ? 1 : 0;
        if (flag == 1) show_marker(point, kMarkerIndicator);
    }
}

// A label point (work part) on the screen, mapped for context first.
bool on_screen(const double label[3], const int* vseq, double screen[3]) {
    double point[3] = {label[0], label[1], label[2]};
    if (context_ftn_ask_in_context()) {
        const int from = CONTEXT_WORK_PART, to = CONTEXT_DISPLAYED_PART;
        context_ftn_adjust_point(&from, point, &to, point);
    }
    return map501(vseq, point, screen) == 0;
}

}  // namespace

void j4380d(int* primary_list, int* cross_list, int* n_primary, const tag_t* primary, int* n_cross,
            const tag_t* cross, const int* show_ends, int* build) {
    if (*build != 0) {
        build_list(*primary_list, *n_primary, primary, nullptr, *show_ends);
        build_list(*cross_list, *n_cross, cross, nullptr, *show_ends);
        *build = 0;
        return;
    }
    redisplay_list(*primary_list, *show_ends);
    redisplay_list(*cross_list, *show_ends);
}

void j43ss2(int* list, int* count, const tag_t* curves, const int* directions, const int* show_ends, int* build) {
    if (*build != 0) {
        build_list(*list, *count, curves, directions, *show_ends);
        *build = 0;
        return;
    }
    redisplay_list(*list, *show_ends);
}

void j2422(C_MSG_PTR cue, int* primary_list, int* cross_list, int* mode, tag_t* tag, int* position,
           int* list_number, double point[3], int* answer) {
    for (;;) {
        double screen[3] = {0, 0, 0};
        int asked = 0, response = kCancel;
        gt133(cue, &asked, &response, screen);
        if (is_ending(response)) {
            *answer = response;
            return;
        }
        *list_number = 0;
        j2423(primary_list, cross_list, mode, screen, tag, position, list_number, point);
        // Nothing shown near: the question stands.
        if (*list_number == 0) continue;
        show_marker(point, kMarkerPicked);
        *answer = kPicked;
        return;
    }
}

void j43ss3(C_MSG_PTR cue, int* list, tag_t* tag, int* position, double point[3], int* answer) {
    for (;;) {
        double screen[3] = {0, 0, 0};
        int asked = 0, response = kCancel;
        gt133(cue, &asked, &response, screen);
        if (is_ending(response)) {
            *answer = response;
            return;
        }
        std::vector<PickEntry> entries = read_pick_list(*list);
        int vseq = 0;
        dsp599(&vseq);
        double best = HUGE_VAL;
        std::size_t winner = entries.size();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            double at[3], distance = 0;
            if (entries[i].shown != 1 || !on_screen(entries[i].point, &vseq, at)) continue;
            h200(at, screen, &distance);
            if (distance < best) best = distance, winner = i;  // the earlier entry on a tie
        }
        if (winner == entries.size()) continue;
        PickEntry& e = entries[winner];
        e.shown = 0;
        write_pick_list(*list, entries);
        *tag = e.tag;
        *position = e.position;
        for (int k = 0; k < 3; ++k) point[k] = e.point[k];
        show_marker(e.point, kMarkerPicked);
        *answer = kPicked;
        return;
    }
}
