// The swoop cycle of the section surface command: a rectangle from two
// corners in the work coordinate system, the swoop feature made in it, and
// its shape drag.
#include <algorithm>
#include <cmath>

#include "frame/scope_guards.h"
#include "handles/swoop_drag.h"
#include "hxdialog/gt.h"
#include "hxfeature/cmerr.h"
#include "hxmath/wcs_map.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "surfaces_from_curves/secsrf_bridge.h"
#include "surfaces_from_curves/secsrf_cycle.h"
#include "surfaces_from_curves/secsrf_methods.h"

namespace brevel::secsrf {
namespace {

constexpr double kSameCoordinate = 1e-5;
constexpr int kFrameValues = 14;
constexpr int kControlValues = 25;
constexpr int kOk = 3;
constexpr int kPosition = 5;

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// The point goes to the displayed part first and is then mapped in place by map11; to_absolute
// takes the same two steps backwards, so the order in both must change together.
void to_work(const double point[3], double out[3]) {
    CONTEXT_adjust_point(CONTEXT_WORK_PART, point, CONTEXT_DISPLAYED_PART, out);
    map11(out, out);
}

void to_absolute(const double point[3], double out[3]) {
    map10(point, out);
    CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, out, CONTEXT_WORK_PART, out);
}

double length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A zero vector is left as it is, which avoids a division by zero.
void unit(double v[3]) {
    const double l = length(v);
    if (l > 0)
        for (int k = 0; k < 3; ++k) v[k] /= l;
}

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

enum class Corners { made, linear, same };

// The two other corners of the rectangle in work coordinates, or why there
// is no rectangle.
Corners other_corners(const double p1[3], const double p2[3], double a[3], double b[3]) {
    const bool x_differs = std::fabs(p1[0] - p2[0]) > kSameCoordinate;
    const bool y_differs = std::fabs(p1[1] - p2[1]) > kSameCoordinate;
    const bool z_differs = std::fabs(p1[2] - p2[2]) > kSameCoordinate;
    // The first pair of differing axes decides, so x and y win even when z differs too. P1 (0,0,0)
    // and P2 (4,3,1) give A (4,0,1) and B (0,3,0); the sides P1-A and A-P2 are still
    // perpendicular.
    if (x_differs && y_differs) {
        a[0] = p2[0], a[1] = p1[1], a[2] = p2[2];
        b[0] = p1[0], b[1] = p2[1], b[2] = p1[2];
    } else if (x_differs && z_differs) {
        a[0] = p2[0], a[1] = p1[1], a[2] = p1[2];
        b[0] = p1[0], b[1] = p1[1], b[2] = p2[2];
    } else if (y_differs && z_differs) {
        a[0] = p1[0], a[1] = p1[1], a[2] = p2[2];
        b[0] = p1[0], b[1] = p2[1], b[2] = p1[2];
    } else {
        // One differing axis leaves the corners on a line parallel to it, and none means the same
        // point; in both cases a and b stay unwritten.
        return x_differs || y_differs || z_differs ? Corners::linear : Corners::same;
    }
    return Corners::made;
}

// Step 4: the frame from the corners (absolute) P1, A and P2.
void frame_of(const double p1[3], const double a[3], const double p2[3], double frame[kFrameValues]) {
    double first[3], second[3], normal[3], second_axis[3];
    for (int k = 0; k < 3; ++k) {
        frame[k] = (p1[k] + p2[k]) / 2;
        first[k] = a[k] - p1[k];
        second[k] = p2[k] - a[k];
    }
    // Both lengths are taken before unit changes first, since the frame keeps the sizes beside the
    // directions.
    const double first_length = length(first);
    const double second_length = length(second);
    unit(first);
    cross(first, second, normal);
    unit(normal);
    // Normal times first gives a right-handed set. With P1 (0,0,0), A (4,0,0) and P2 (4,3,0) the
    // centre is (2,1.5,0), the axes are x, y and z, and the lengths are 4 and 3.
    cross(normal, first, second_axis);
    unit(second_axis);
    std::copy(first, first + 3, frame + 3);
    std::copy(second_axis, second_axis + 3, frame + 6);
    std::copy(normal, normal + 3, frame + 9);
    frame[12] = first_length;
    frame[13] = second_length;
}

}  // namespace

void ask_swoop_rectangle(int* response, double frame[kFrameValues], double controls[kControlValues]) {
    std::fill_n(controls, kControlValues, 0.5);
    const C_MSG_s first_prompt = C_MSG_title("Define rectangle corner 1   ");
    const C_MSG_s second_prompt = C_MSG_title("Define rectangle corner 2   ");
    for (;;) {
        double p1[3] = {}, p2[3] = {};
        int mode = 0, option = 0, answer = 0;
        b401(&first_prompt, &mode, &option, &answer, p1);
        if (answer != kOk && answer != kPosition) {
            *response = answer;
            return;
        }
        // The rectangle display gets the first corner before the second is asked for, because the
        // rubberband callback is not handed p1 here.
        gts_wcs_rectangle(p1);
        b401_rubberband(&second_prompt, &mode, &option, &answer, p2, gtcb_wcs_rectangle);
        // Back at the second corner returns to the first corner, while Back at the first one
        // leaves with that answer.
        if (answer == response_back) continue;
        if (answer == response_cancel || answer == 4) {
            *response = response_cancel;
            return;
        }
        double w1[3], w2[3], wa[3], wb[3];
        to_work(p1, w1);
        to_work(p2, w2);
        // Corners are compared in work coordinates so that the sides follow the work axes; the
        // frame itself is built from absolute points.
        const Corners corners = other_corners(w1, w2, wa, wb);
        if (corners != Corners::made) {
            tell(corners == Corners::linear ? "Linear points - reselect" : "Same point - reselect");
            continue;
        }
        double a[3], b[3];
        to_absolute(wa, a);
        to_absolute(wb, b);
        frame_of(p1, a, p2, frame);
        *response = response_ok;
        return;
    }
}

// The return value stays 0 on every path. How the cycle went is told through cycle.response,
// because run_cycle ends the whole command on a nonzero status.
int create_swoop(Cycle& cycle) {
    HelpContext help("DSN_fff_swoop");
    remembered().bridge_option = 4;
    cycle.method = swoop_method;
    for (int set = 0; set < 2; ++set) cycle.faces[set] = nullptr, cycle.face_count[set] = 0;
    CMP_reset_cmp_profile(&cycle.spine);
    cycle.ints[1] = 1;
    cycle.response = response_ok;

    double frame[kFrameValues] = {}, controls[kControlValues] = {};
    int answer = 0;
    ask_swoop_rectangle(&answer, frame, controls);
    // From here on Back and Cancel undo the whole cycle.
    cycle.rollback = true;
    if (answer != response_ok) {
        cycle.response = answer;
        return 0;
    }
    // The real block holds the 14 frame values in places 0 to 13 and the 25 control values in
    // places 14 to 38.
    std::copy_n(frame, kFrameValues, cycle.reals);
    std::copy_n(controls, kControlValues, cycle.reals + kFrameValues);
    mtStatusAreaImmediate("Creating swoop feature");
    char tolerance_text[40] = {};
    EXP_format_value(distance_tolerance(), tolerance_text);
    double unread[SECSRF_real_values] = {};
    cycle.feature = nullptr;
    SECSRF_create_frec(swoop_method, cycle.section_type, tolerance_text, 0, "", nullptr, nullptr, nullptr, cycle.strings,
                       nullptr, 0, nullptr, 0, 0, cycle.spine_curve, cycle.ints, cycle.reals, nullptr, &cycle.feature,
                       unread, &cycle.error);
    if (cycle.error == 0 && cycle.feature == nullptr) cycle.error = FREC_ERR_NO_FEATURE;
    // The feature pointer is cleared on failure, and run_cycle undoes the mark on response_failed
    // before it starts another cycle.
    if (cycle.error != 0) {
        cmerr(cycle.error);
        cycle.feature = nullptr;
        forget_spine_representation(cycle);
        cycle.response = response_failed;
        return 0;
    }
    bool used = false;
    // The drag's result is shifted by 5 onto the response scale, so -2 is stored as 3 and -3 as 2.
    // The feature is already set here, so run_cycle skips its own creation.
    cycle.response = SWOOP_drag(cycle.feature, 0, &used) + 5;
    return 0;
}

}  // namespace brevel::secsrf
