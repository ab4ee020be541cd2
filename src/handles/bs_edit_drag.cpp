// The per-move undo marks and the line drag of the move-pole drag dialog.
#include "handles/bs_edit_drag.h"

#include <cstdio>

#include "hxmodel/bs_face_edit.h"
#include "hxundo/undo.h"

namespace brevel::bsedit {

double micro_factor(int choice) {
    static constexpr double kFactors[] = {0.1, 0.01, 0.001, 0.0001};
    if (choice < 0 || choice >= 4) return kFactors[0];
    return kFactors[choice];
}

int constraint_for_selection(int selection_mode, int constraint) {
    if (selection_mode != BS_EDIT_SINGLE && constraint == ON_TANGENT_PLANE) return ALONG_NORMAL;
    return constraint;
}

std::string MoveMarks::next_name() const {
    char name[32];
    std::snprintf(name, sizeof name, "Move Pole-%d", moves() + 1);
    return name;
}

int MoveMarks::add_move() {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, next_name().c_str());
    if (mark != 0) marks_.push_back(mark);
    return mark;
}

void MoveMarks::undone() {
    if (!marks_.empty()) marks_.pop_back();
}

void MoveMarks::publish() {
    // Marks the designer has since undone past no longer exist; the host
    // answers those with an error that changes nothing.
    for (int mark : marks_) UNDO_QJ_set_mark_visibility(mark, nullptr, UNDO_QJ_visible);
    marks_.clear();
}

void LineDrag::press(bool micro, double factor) {
    first_motion_ = true;
    micro_ = micro;
    factor_ = factor;
}

double LineDrag::motion(double t) {
    if (micro_) t *= factor_;
    if (first_motion_) {
        // Where the cursor grabbed the line becomes where the pole already is.
        offset_ = last_ - t;
        first_motion_ = false;
    }
    last_ = t + offset_;
    return last_;
}

void point_on_line(const double p[3], const double q[3], double t, double out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = (1 - t) * p[k] + t * q[k];
}

}  // namespace brevel::bsedit
