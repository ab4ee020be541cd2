// Adding, removing and replacing one curve of a single curve list whose
// curves carry directions.
#include "hxdisplay/highlight.h"
#include "hxmodel/curve_pick_lists.h"
#include "sheet_editing/ss_curve_lists.h"
#include "sheet_editing/ss_curve_pick_list.h"

using namespace sscurve;

namespace {

// Lets the user insert, remove or replace one curve of a list held as two parallel arrays, curves
// and directions, with a shared count. Every entry point wraps the caller's pointers in a Single,
// so changes go straight into the caller's arrays, and then asks for list positions through a
// Pick. Adding and replacing also ask for a new curve, whose direction comes from the place where
// it was picked. The arrays are changed first and the change is then recorded in the work lists,
// so both must keep the same numbering, which starts at 1.
struct Single {
    int* count;
    tag_t* curves;
    int* directions;
    int* list;
    int* scratch_list;
    int* build;

    void redisplay(int show_ends) const { j43ss2(list, count, curves, directions, &show_ends, build); }
    void show_entry(int position) const {
        const int flag = 1;
        j43ss4(list, &position, &flag);
    }
    void record(tag_t tag, const double point[3], int position, int operation) const {
        j43ss5(list, scratch_list, &tag, point, &position, &operation);
    }
};

// Position 0 stands for no entry, since positions start at 1; the range tests in j43ssd and j43ssr
// rely on that default when a question ends without a pick.
struct Pick {
    tag_t tag = NULL_TAG;
    int position = 0;
    double point[3] = {0, 0, 0};
};

int ask_indicator(const Single& s, const char* text, Pick* pick) {
    const C_MSG_s cue = C_MSG_title(text);
    int answer = kCancel;
    j43ss3(&cue, s.list, &pick->tag, &pick->position, pick->point, &answer);
    return answer;
}

// A curve picked with its direction (arrow shown); the answer of the pick.
int select_directed(const char* text, SS_curve_pick_s* picked) {
    prepare_curve_filter();
    const C_MSG_s cue = C_MSG_title(text);
    int answer = kCancel;
    double at[3] = {0, 0, 0};
    b109(&cue, 0, &answer, &picked->curve, at);
    // Without a pick the function returns before an arrow is drawn, so the caller has no arrow to
    // take back.
    if (answer != kPicked) return answer;
    picked->direction = picked_direction(picked->curve, at);
    b601c(picked->curve, picked->direction, 1);
    return answer;
}

// Undoes the display of select_directed. The arrow is removed with the same direction it was drawn
// with, so the record must not change in between.
void let_go(const SS_curve_pick_s& picked) {
    b601c(picked.curve, picked.direction, -1);
    gt310(picked.curve);
}


}  // namespace

void j43ssa(int* count, tag_t* curves, int* directions, int* list, int* scratch_list, int* build, int* changed,
            SS_curve_pick_s* added, int* answer, const int* capacity) {
    const Single s{count, curves, directions, list, scratch_list, build};
    *changed = 0;
    // Tested before any question, so the later insertion has room for one more entry: with a
    // capacity of 4, a count of 3 goes on and a count of 4 is refused.
    if (*count >= *capacity) {
        show_error_cue("Invalid Curve Indicator Selection");
        *answer = kBack;
        return;
    }
    for (;;) {
        SS_curve_pick_s picked{NULL_TAG, 1};
        const int selected = select_directed("Select the Curve to Be Added", &picked);
        if (is_ending(selected)) {
            *answer = selected;
            return;
        }
        if (selected != kPicked) {
            gt310(picked.curve);
            continue;
        }
        // Repeats only the two indicator questions and keeps the new curve. Back at the first
        // question leaves this loop, and the outer one asks for another curve.
        for (bool reselect = true; reselect;) {
            reselect = false;
            s.show_entry(1);
            s.show_entry(*count);
            s.redisplay(1);
            Pick before;
            const int first_answer = ask_indicator(s, "Select the Curve Indicator Before the New Curve", &before);
            if (first_answer == kBack) {
                let_go(picked);
                break;
            }
            if (is_ending(first_answer)) {
                let_go(picked);
                *answer = first_answer;
                return;
            }
            s.redisplay(1);
            Pick after;
            const int second_answer = ask_indicator(s, "Select the Curve Indicator After the New Curve", &after);
            if (second_answer != kBack && is_ending(second_answer)) {
                let_go(picked);
                *answer = second_answer;
                return;
            }
            // Back at the second question lands here too, because the test above excludes it: the
            // first indicator is shown again and the first question is repeated.
            if (second_answer != kPicked) {
                s.show_entry(before.position);
                reselect = true;
                continue;
            }
            // The check receives the positions by address and may change them, so the copies keep
            // the picked ones for showing those indicators again.
            const Pick shown_before = before, shown_after = after;
            if (!neighbours(&before.position, &after.position, *count, curves)) {
                s.show_entry(shown_before.position);
                s.show_entry(shown_after.position);
                show_error_cue("Invalid Curve Indicator Selection");
                reselect = true;
                continue;
            }
            // The larger position makes the order of the two picks irrelevant: 2 and 3, or 3 and
            // 2, both give slot 3, between the neighbours.
            const int position = std::max(before.position, after.position);
            double point[3];
            label_point(picked.curve, label_at_direction(picked.direction), point);
            // Both insertions need the old count, so it is raised only after the second; otherwise
            // curves and directions would no longer match.
            insert_at(curves, *count, position, picked.curve);
            insert_at(directions, *count, position, picked.direction);
            ++*count;
            s.record(picked.curve, point, position, kInsertion);
            *changed = 1;
            *added = picked;
            *build = 1;
            // The curve keeps its highlight and arrow: the caller takes them off.
            *answer = second_answer;
            return;
        }
    }
}

void j43ssd(int* count, tag_t* curves, int* directions, int* list, int* scratch_list, int* build, int* changed,
            tag_t* removed, int* answer) {
    const Single s{count, curves, directions, list, scratch_list, build};
    *changed = 0;
    // At least two curves must remain: a count of 3 may drop to 2, a count of 2 is refused.
    if (*count <= 2) {
        show_error_cue("Too Few Curves - Cannot Delete");
        *answer = kBack;
        return;
    }
    s.redisplay(0);
    Pick pick;
    const int picked = ask_indicator(s, "Select the Curve Indicator of the Curve to Be Removed", &pick);
    if (is_ending(picked)) {
        *answer = picked;
        return;
    }
    if (pick.position < 1 || pick.position > *count) {
        *answer = kBack;
        return;
    }
    // As with insertion, both arrays are shortened with the old count before it is lowered.
    remove_at(curves, *count, pick.position);
    remove_at(directions, *count, pick.position);
    --*count;
    s.record(pick.tag, pick.point, pick.position, kRemoval);
    *removed = pick.tag;
    *changed = 1;
    *answer = picked;
}

void j43ssr(int* count, tag_t* curves, int* directions, int* list, int* scratch_list, int* build, int* changed,
            SS_curve_swap_s* swap, int* answer) {
    const Single s{count, curves, directions, list, scratch_list, build};
    *changed = 0;
    *answer = kCancel;
    *swap = SS_curve_swap_s{NULL_TAG, 0, NULL_TAG};
    for (;;) {
        s.redisplay(1);
        Pick old;
        const int picked = ask_indicator(s, "Select the Curve Indicator of the Curve to Be Replaced", &old);
        if (is_ending(picked)) {
            *answer = picked;
            return;
        }
        SS_curve_pick_s inserted{NULL_TAG, 1};
        const int selected = select_directed("Select the Curve to Be Inserted", &inserted);
        // Back at the curve question, or a position outside the list, starts over with the
        // question for the old curve. The check protects the array writes below, which use the
        // position minus 1.
        if (selected == kBack || (selected == kPicked && (old.position < 1 || old.position > *count))) {
            s.show_entry(old.position);
            continue;
        }
        if (is_ending(selected) || selected != kPicked) {
            *answer = selected;
            return;
        }
        double point[3];
        label_point(inserted.curve, label_at_direction(inserted.direction), point);
        // The new curve takes the old one's slot, so the count and the other positions stay as
        // they are.
        curves[old.position - 1] = inserted.curve;
        directions[old.position - 1] = inserted.direction;
        s.record(inserted.curve, point, old.position, kReplacement);
        *changed = 1;
        *swap = SS_curve_swap_s{inserted.curve, inserted.direction, old.tag};
        *answer = selected;
        return;
    }
}
