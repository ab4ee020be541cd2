// Adding, removing and replacing one curve of a curve mesh: the primary
// list (1) and the cross list (2).
#include "hxdisplay/highlight.h"
#include "hxmodel/curve_pick_lists.h"
#include "sheet_editing/ss_curve_lists.h"
#include "sheet_editing/ss_curve_pick_list.h"

using namespace sscurve;

namespace {

constexpr int kPrimary = 1, kCross = 2;

// The caller's arrays and counts bundled with the three record lists and the build flag. The
// members are the caller's own pointers, so a change made through count() or curves() is already
// in the caller's data, even from these const methods.
struct Mesh {
    int* n_primary;
    tag_t* primary;
    int* n_cross;
    tag_t* cross;
    int* primary_list;
    int* cross_list;
    int* scratch_list;
    int* build;

    // List 1 is the primary one; any other number falls to the cross list.
    int* count(int list) const { return list == kPrimary ? n_primary : n_cross; }
    tag_t* curves(int list) const { return list == kPrimary ? primary : cross; }
    void redisplay(int show_ends) const {
        j4380d(primary_list, cross_list, n_primary, primary, n_cross, cross, &show_ends, build);
    }
    // Sets the shown flag of one entry to 1, used to bring back an indicator whose pick is being
    // dropped.
    void show_entry(int list, int position) const {
        const int flag = 1;
        j2428(primary_list, cross_list, &list, &position, &flag);
    }
    // Reports a change that the arrays already hold. The position is 1-based, and the operation is
    // one of kRemoval, kInsertion or kReplacement.
    void record(tag_t tag, const double point[3], int list, int position, int operation) const {
        j2427(primary_list, cross_list, scratch_list, &tag, point, &list, &position, &operation);
    }
};

// One indicated curve.
struct Pick {
    tag_t tag = NULL_TAG;
    int position = 0, list = 0;
    double point[3] = {0, 0, 0};
};

// Asks for one shown indicator of either list. The pick may be used only when the answer is
// kPicked; on an ending it names no curve.
int ask_indicator(const Mesh& m, const char* text, Pick* pick) {
    const C_MSG_s cue = C_MSG_title(text);
    int mode = 0, answer = kCancel;
    j2422(&cue, m.primary_list, m.cross_list, &mode, &pick->tag, &pick->position, &pick->list, pick->point, &answer);
    return answer;
}

// The filter is prepared before each question, so every selection starts from the same curve
// filter. The curve counts only when the answer is not an ending.
int select_curve(const char* text, tag_t* curve) {
    prepare_curve_filter();
    const C_MSG_s cue = C_MSG_title(text);
    int answer = kCancel;
    b100(&cue, 0, &answer, curve);
    return answer;
}

// Compares with the current count of the pick's own list, so the result holds only until that list
// changes.
bool is_end(const Mesh& m, const Pick& p) { return p.position == 1 || p.position == *m.count(p.list); }

// The list both picks are to be read in, the end-curve pick re-expressed
// there; 0 when the picks do not share a list.
int target_list(const Mesh& m, Pick* first, Pick* second) {
    // Picks in different lists can still agree when one is an end curve: j2425 looks up its label
    // point in the other pick's list. If both are ends, the first is the one translated. A lookup
    // that does not land in the other pick's list gives 0 and leaves both picks unchanged.
    if (first->list == second->list) return first->list;
    Pick* end = is_end(m, *first) ? first : is_end(m, *second) ? second : nullptr;
    if (end == nullptr) return 0;
    const Pick& other = end == first ? *second : *first;
    int position = end->position, list = end->list;
    double point[3];
    j2425(m.primary_list, m.cross_list, &other.list, end->point, &end->tag, &position, &list, point);
    if (list != other.list) return 0;
    end->position = position;
    end->list = list;
    return list;
}


}  // namespace

// Two nested loops: the outer one asks for the new curve, the inner one for the two indicators it
// goes between. Leaving the inner loop by break returns to the curve selection, while reselect
// repeats the indicator questions with the same curve. The arrays are touched only after both
// picks have passed every check.
void j4380a(int* n_primary, tag_t* primary, int* n_cross, tag_t* cross, int* primary_list, int* cross_list,
            int* scratch_list, int* build, int* changed, int* answer, const int* primary_capacity,
            const int* cross_capacity) {
    const Mesh m{n_primary, primary, n_cross, cross, primary_list, cross_list, scratch_list, build};
    *changed = 0;
    for (;;) {
        tag_t added = NULL_TAG;
        const int selected = select_curve("Select Curve*To Be Added", &added);
        if (is_ending(selected)) {
            *answer = selected;
            return;
        }
        if (selected != kPicked) {
            gt310(added);
            continue;
        }
        for (bool reselect = true; reselect;) {
            reselect = false;
            // A removal builds the lists with the end entries flagged as not shown, and a
            // redisplay draws the ends without changing the stored flags. An insertion may lie
            // next to an end, so the end entries are flagged here first.
            for (int list : {kPrimary, kCross}) {
                m.show_entry(list, 1);
                m.show_entry(list, *m.count(list));
            }
            m.redisplay(1);
            Pick before;
            const int first_answer = ask_indicator(m, "Select Curve*Before New Curve", &before);
            // Back is tested before is_ending, which would also accept it and end the whole edit
            // instead of one step.
            if (first_answer == kBack) {
                gt310(added);
                break;
            }
            if (is_ending(first_answer)) {
                gt310(added);
                *answer = first_answer;
                return;
            }
            if (first_answer != kPicked) {
                m.show_entry(before.list, before.position);
                reselect = true;
                continue;
            }
            m.redisplay(1);
            Pick after;
            const int second_answer = ask_indicator(m, "Select Curve*After New Curve", &after);
            // Back here returns to the first indicator question, not to the curve selection; the
            // other endings leave the routine.
            if (second_answer == kBack || second_answer != kPicked) {
                if (second_answer != kBack && is_ending(second_answer)) {
                    gt310(added);
                    *answer = second_answer;
                    return;
                }
                m.show_entry(before.list, before.position);
                reselect = true;
                continue;
            }
            // target_list and neighbours may rewrite the list and position of a pick. The copies
            // keep the entries as indicated, which are the ones to show again after a refusal.
            const Pick shown_before = before, shown_after = after;
            const int list = target_list(m, &before, &after);
            // insert_at writes one element past the current count, so a list already at its
            // capacity has to be refused before it.
            const bool full = list != 0 && *m.count(list) >= (list == kPrimary ? *primary_capacity : *cross_capacity);
            if (list == 0 || full || !neighbours(&before.position, &after.position, *m.count(list), m.curves(list))) {
                m.show_entry(shown_before.list, shown_before.position);
                m.show_entry(shown_after.list, shown_after.position);
                show_error_cue("Error-RESELECT Curves");
                reselect = true;
                continue;
            }
            // The new curve takes the higher position and pushes that curve up: between 2 and 3 it
            // becomes 3, and the old third curve becomes the fourth.
            const int position = std::max(before.position, after.position);
            double point[3];
            label_point(added, LabelAt::start, point);
            // insert_at needs the count from before the insertion, so the count is raised only
            // afterwards.
            insert_at(m.curves(list), *m.count(list), position, added);
            ++*m.count(list);
            m.record(added, point, list, position, kInsertion);
            *changed = 1;
            gt310(added);
            *answer = second_answer;
            return;
        }
    }
}

void j4380b(int* n_primary, tag_t* primary, int* n_cross, tag_t* cross, int* primary_list, int* cross_list,
            int* scratch_list, int* build, int* changed, int* answer) {
    const Mesh m{n_primary, primary, n_cross, cross, primary_list, cross_list, scratch_list, build};
    *changed = 0;
    // With two curves or fewer in both lists there are only end curves, and those may not be
    // removed. Counts of 2 and 3 pass, since the second list has one interior curve.
    if (*n_primary <= 2 && *n_cross <= 2) {
        show_error_cue("Too Few Curves - Cannot Delete");
        *answer = kBack;
        return;
    }
    // Only interior curves may go.
    m.redisplay(0);
    Pick pick;
    const int picked = ask_indicator(m, "Select Curve*To Be Removed", &pick);
    if (is_ending(picked)) {
        *answer = picked;
        return;
    }
    int* count = m.count(pick.list);
    // Keeps a position outside the array from reaching remove_at; the arrays stay as they were and
    // the answer is Back.
    if (pick.position < 1 || pick.position > *count) {
        *answer = kBack;
        return;
    }
    // remove_at works with the old count: removing 2 of 5 moves curves 3 to 5 down one place, and
    // the count then becomes 4.
    remove_at(m.curves(pick.list), *count, pick.position);
    --*count;
    m.record(pick.tag, pick.point, pick.list, pick.position, kRemoval);
    *changed = 1;
    *answer = picked;
}

void j4380c(int* n_primary, tag_t* primary, int* n_cross, tag_t* cross, int* primary_list, int* cross_list,
            int* scratch_list, int* build, int* changed, int* answer, tag_t pair[2]) {
    const Mesh m{n_primary, primary, n_cross, cross, primary_list, cross_list, scratch_list, build};
    *changed = 0;
    *answer = kCancel;
    // Cleared first, so every way out without a replacement hands back (0, 0).
    pair[0] = pair[1] = NULL_TAG;
    for (;;) {
        m.redisplay(1);
        Pick old;
        const int picked = ask_indicator(m, "Select Curve*To Be Replaced", &old);
        if (is_ending(picked)) {
            *answer = picked;
            return;
        }
        tag_t inserted = NULL_TAG;
        const int selected = select_curve("Select Curve*To Be Inserted", &inserted);
        // Back undoes only the first pick: its indicator is shown again and the question for the
        // old curve is repeated.
        if (selected == kBack) {
            m.show_entry(old.list, old.position);
            continue;
        }
        if (is_ending(selected)) {
            *answer = selected;
            return;
        }
        if (old.position < 1 || old.position > *m.count(old.list)) {
            m.show_entry(old.list, old.position);
            continue;
        }
        double point[3];
        label_point(inserted, LabelAt::start, point);
        // The new curve takes over the slot, so the count and the positions of the other curves
        // stay the same.
        m.curves(old.list)[old.position - 1] = inserted;
        m.record(inserted, point, old.list, old.position, kReplacement);
        *changed = 1;
        pair[0] = inserted;
        pair[1] = old.tag;
        *answer = selected;
        return;
    }
}
