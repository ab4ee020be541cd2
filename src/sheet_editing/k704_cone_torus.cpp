// Conical and toroidal surfaces: a cone by two coaxial arcs, by diameters
// and height, or by a diameter and its half angle; a torus by its radii and
// axis. Degenerate values are refused with their cues and asked again.
#include <cmath>

#include "hxcore/error.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/highlight.h"
#include "hxentity/kernel_surfaces.h"
#include "hxmath/classic_math.h"
#include "hxundo/undo.h"
#include "sheet_editing/k704_prompts.h"
#include "sheet_editing/k704_surfaces.h"

using namespace k704;

namespace {

// Leads the user through defining a cone or a torus and has the kernel build the surface, as a
// chain of steps that Back retraces. k7044 and k7045 own the values and pass them by pointer to
// the definition routines, which run the value, axis and normal-sense steps. A step state of 0 or
// below asks for the values first; a positive one goes straight to the axis. When the kernel
// refuses, the method code is negated and the definition runs again with the earlier values still
// in place. Lengths are converted to kernel units just before the kernel call.
constexpr double kDegrees = 57.29577951308235;

// What pick_arc fills in for one arc. The cone's axis comes from the base arc's normal alone; the
// top arc gives its diameter and centre.
struct Arc {
    double diameter = 0, centre[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
    tag_t tag = NULL_TAG;
};

// Leaves the undo button as it was found.
void restore_undo_button(bool was_unlocked) {
    if (was_unlocked)
        unlock_undo_button();
    else
        lock_undo_button();
}

// A cone from a base arc and a top arc on its axis.
int cone_from_arcs(C_MSG_PTR title, double point[3], double axis[3], double diameters[2], double* height) {
    // Read before the first pick, because the routine itself locks and unlocks the button below;
    // each return puts this state back.
    const bool was_unlocked = undo_is_unlocked();
    for (;;) {
        filter_arcs({});
        // After Back from the top arc the button is still locked from line-up of the first pick,
        // so it is released again, provided the caller had it unlocked.
        if (was_unlocked) unlock_undo_button();
        Arc base, top;
        const C_MSG_s base_cue = compose(title, "Select Base Arc");
        const int first = pick_arc(&base_cue, &base.diameter, base.centre, base.normal, &base.tag);
        if (first == kBack || first == kCancel) {
            restore_undo_button(was_unlocked);
            return first;
        }
        if (first == kDone || first == kAgain) continue;
        if (first != kFirst) {
            ERROR_internal("k7044", __LINE__, "Unexpected result %d", first);
            continue;
        }
        // Undo stays locked while a base arc is held and the top arc is still being asked for.
        lock_undo_button();
        int second = kAgain;
        while (second == kDone || second == kAgain) {
            const C_MSG_s top_cue = compose(title, "Select Top Arc");
            second = pick_arc(&top_cue, &top.diameter, top.centre, top.normal, &top.tag);
        }
        if (second == kBack || second == kCancel) {
            gt310(base.tag);
            // Back on the top arc drops the base arc and asks for it again; the routine itself is
            // left by Back only at the base pick.
            if (second == kBack) continue;
            restore_undo_button(was_unlocked);
            return kCancel;
        }
        diameters[0] = base.diameter;
        diameters[1] = top.diameter;
        // Signed distance of the top centre from the base centre along the base normal; any
        // sideways offset between the two centres does not count.
        double h = 0;
        for (int k = 0; k < 3; ++k) {
            point[k] = base.centre[k];
            axis[k] = base.normal[k];
            h += (top.centre[k] - base.centre[k]) * axis[k];
        }
        // Turns the axis towards the larger arc, whichever way the base normal pointed. With base
        // 4, top 2 and h = 3 the tests differ, so the axis is reversed and h becomes -3; with base
        // 4, top 6 and h = 3 both stay. Axis and height must change sign together, or the top
        // centre would land on the wrong side of the base.
        if ((diameters[1] >= diameters[0]) != (h > 0)) {
            for (int k = 0; k < 3; ++k) axis[k] = -axis[k];
            h = -h;
        }
        *height = h;
        // Comes after the possible reversal, so b601 gets the axis that is handed back.
        b601(point, axis);
        gt310(base.tag);
        gt310(top.tag);
        restore_undo_button(was_unlocked);
        return kDone;
    }
}

// The cone's axis step of the two value methods.
int cone_axis(int* axis_code, double point[3], double axis[3]) {
    *axis_code = 0;
    // The cone asks for its axis from code 0 each time, unlike k70151, which starts again from the
    // code it was entered with.
    const int answer = k704::axis("Define Conical Axis", axis_code, point, axis);
    if (answer != kBack && answer != kCancel) {
        *axis_code = -*axis_code;
        return kDone;
    }
    return answer;
}

// Runs method, values, axis and sense as one loop and returns kDone, kBack or kCancel. The sign of
// *method picks the entry: 0 opens the menu, a negative code repeats that method from its values,
// a positive one goes to its axis step. The arc method has no step state and starts with its
// picks.
int cone_definition(C_MSG_PTR title, int* variant, int* method, int* axis_code, double point[3], double axis[3],
                    double diameters[2], double* height, int* sense) {
    int step_state = 0;
    bool ask_method = true;
    if (*method < 0) {
        *method = -*method;
        step_state = -1;
        ask_method = false;
    } else if (*method > 0) {
        step_state = 1;
        ask_method = false;
    }
    for (;;) {
        if (ask_method) {
            const C_MSG_s cue = compose(title, "Choose Definition Method");
            int chosen = *method;
            const int answer = menu(&cue, "Two Coaxial Arcs*Diameters, Height*Diameter, Half Angle*", &chosen);
            if (answer == kBack || answer == kCancel) return answer;
            if (answer < kFirst) continue;
            *method = answer - 4;
            // Clears a state of 1 left by Back from the sense question. Without this, going from
            // the arcs through the menu to a value method would skip its values.
            step_state = 0;
        }
        int step = kCancel;
        if (*method == 1)
            step = cone_from_arcs(title, point, axis, diameters, height);
        else if (*method == 2)
            k70142(title, &step_state, axis_code, point, axis, diameters, height, &step);
        else
            k70143(title, variant, &step_state, axis_code, point, axis, diameters, height, &step);
        // The value methods handle Back from the axis themselves, so kBack here means the user
        // left the first step of the method.
        if (step == kBack) {
            ask_method = true;
            continue;
        }
        if (step == kCancel) return kCancel;
        if (step != kDone) {
            ERROR_internal("k7044", __LINE__, "Unexpected value (%d)", step);
            ask_method = true;
            continue;
        }
        *sense = 1;
        // Only variant 2 asks; otherwise the sense stays 1.
        if (*variant == 2) {
            const int asked = ask_sense("Towards Axis*Away From Axis*", sense, PastItems::internal_error, "k7044");
            if (asked == kBack) {
                // The values are known, so Back returns to the axis step. The arc method ignores
                // the state and asks for its arcs again.
                step_state = 1;
                ask_method = false;
                continue;
            }
            if (asked == kCancel) return kCancel;
        }
        return kDone;
    }
}

}  // namespace

// Asks for both diameters and the height, then the axis. Entries are copied out only once
// accepted, and Back from the axis sets the state to 0 so that the values are offered again.
void k70142(C_MSG_PTR title, int* step_state, int* axis_code, double point[3], double axis[3], double diameters[2],
            double* height, int* answer) {
    for (;;) {
        if (*step_state <= 0) {
            const C_MSG_s cue = compose(title, "Enter Parameters");
            double entered[3] = {diameters[0], diameters[1], *height};
            const int given = values(&cue, "Axis Pt. Diam.*Top Diameter*Height*", 3, entered);
            if (given == kBack || given == kCancel) {
                *answer = given;
                return;
            }
            if (given == kAgain) continue;
            diameters[0] = entered[0];
            diameters[1] = entered[1];
            *height = entered[2];
        }
        const int axis_answer = cone_axis(axis_code, point, axis);
        if (axis_answer == kBack) {
            *step_state = 0;
            continue;
        }
        *answer = axis_answer;
        return;
    }
}

// Turns a diameter and half angle into the two diameters and height that k7044 expects, so both
// value methods share one path to the kernel.
void k70143(C_MSG_PTR title, int* /*variant*/, int* step_state, int* axis_code, double point[3], double axis[3],
            double diameters[2], double* height, int* answer) {
    for (;;) {
        if (*step_state <= 0) {
            // Recovers the angle to offer from the stored diameters and height. The starting
            // values 2, 0 and 1 give a half difference of 1 over a rise of 1, which is 45 degrees.
            const double half_difference = std::fabs(diameters[0] - diameters[1]) / 2, rise = std::fabs(*height);
            double half_angle = 0;
            h053(&half_difference, &rise, &half_angle);
            const C_MSG_s cue = compose(title, "Enter Parameters");
            double entered[2] = {diameters[1], half_angle * kDegrees};
            const int given = values(&cue, "Axis Pt. Diam.*Half Angle*", 2, entered);
            if (given == kBack || given == kCancel) {
                *answer = given;
                return;
            }
            if (given == kAgain) continue;
            // Only status 3 lets the angle through. At 90 degrees the tangent below has no finite
            // value. Nothing has been stored yet, so a refused angle leaves the earlier values
            // alone.
            const double range[2] = {0, 90};
            int mode = 0, status = 0;
            h804(&entered[1], range, &mode, &status);
            if (status != 3) {
                const C_MSG_s wrong = C_MSG_title("Invalid Cone Angle");
                gt112(&wrong);
                continue;
            }
            // The second diameter is the one at height 1 along the axis: diameter 10 with 45
            // degrees gives 10 + 2 * 1 = 12. The division by kDegrees turns degrees into radians
            // for std::tan.
            diameters[0] = entered[0];
            diameters[1] = entered[0] + 2 * std::tan(entered[1] / kDegrees);
            *height = 1;
        }
        const int axis_answer = cone_axis(axis_code, point, axis);
        if (axis_answer == kBack) {
            *step_state = 0;
            continue;
        }
        *answer = axis_answer;
        return;
    }
}

// Repeats the definition until the kernel accepts it or the user leaves; *surface stays NULL_TAG
// on Back and Cancel. A *mode of 0 makes the variant 2, which asks for the normal sense.
void k7044(int* mode, tag_t* surface, int* sense, int* answer) {
    const C_MSG_s title = C_MSG_title("Define Conical Surface");
    int variant = *mode == 0 ? 2 : 3, method = 0, axis_code = 0;
    double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, diameters[2] = {2, 0}, height = 1;
    *surface = NULL_TAG;
    for (;;) {
        *answer = cone_definition(&title, &variant, &method, &axis_code, point, axis, diameters, &height, sense);
        if (*answer != kDone) return;
        // The kernel's axis runs from the larger diameter's end to the smaller's.
        double direction[3] = {axis[0], axis[1], axis[2]};
        // Works on a copy, so the user's axis survives a retry. Diameters 4 and 2 with height 3
        // reverse the direction, while 10 and 12 with height 1 keep it; both then point to the
        // larger end.
        if ((diameters[0] > diameters[1]) == (height > 0))
            for (double& c : direction) c = -c;
        // The angle depends on a ratio of lengths, so it needs no conversion to kernel units.
        const double half_difference = std::fabs(diameters[0] - diameters[1]) / 2, rise = std::fabs(height);
        double half_angle = 0;
        h053(&half_difference, &rise, &half_angle);
        double at[3];
        to_kernel(point, at);
        tag_t made = NULL_TAG;
        if (const int error = qxcosu(at, direction, to_kernel(diameters[0]), to_kernel(diameters[1]),
                                     -half_angle * kDegrees, &made);
            error != 0) {
            show_kernel_error(error);
            // A negative method makes cone_definition skip the menu and ask for this method's
            // input again.
            method = -method;
            continue;
        }
        *surface = made;
        return;
    }
}

// Asks for the radii, refuses those that make no torus, then asks for the axis.
void k70151(C_MSG_PTR title, int* step_state, int* axis_code, double centre[3], double axis[3], double radii[2],
            int* answer) {
    // The code is negated after every axis question, even on Back, so each new try must start from
    // this saved one.
    const int entry_code = *axis_code;
    for (;;) {
        if (*step_state <= 0) {
            const C_MSG_s cue = compose(title, "Enter Major,Minor Radii");
            double entered[2] = {radii[0], radii[1]};
            const int given = values(&cue, "Major Radius*Minor Radius*", 2, entered);
            if (given == kBack || given == kCancel) {
                *answer = given;
                return;
            }
            if (given == kAgain) continue;
            const char* refusal = nullptr;
            // A negative major radius passes only when the minor one outweighs it: -2 and 3 sum to
            // 1 and pass, -3 and 2 sum to -1 and are refused.
            if (entered[0] == entered[1])
                refusal = "Major and Minor Radius Cannot Be Equal";
            else if (!(entered[1] > 0))
                refusal = "Minor Radius Must Be Positive";
            else if (entered[0] < 0 && !(entered[0] + entered[1] > 0))
                refusal = "Minor Radius Too Small";
            if (refusal != nullptr) {
                const C_MSG_s wrong = C_MSG_title(refusal);
                gt112(&wrong);
                continue;
            }
            radii[0] = entered[0];
            radii[1] = entered[1];
        }
        *axis_code = entry_code;
        const int axis_answer = k704::axis("Define Toroidal Axis", axis_code, centre, axis);
        *axis_code = -*axis_code;
        if (axis_answer == kBack) {
            *step_state = 0;
            continue;
        }
        *answer = axis_answer == kCancel ? kCancel : kDone;
        return;
    }
}

// A torus has one method and so no menu: code 0 becomes 1 and starts with the radii, a negative
// code also asks for them, and a positive one starts at the axis. Back from the radii leaves the
// routine.
void k7015i(C_MSG_PTR title, int* variant, int* method, int* axis_code, double centre[3], double axis[3],
            double radii[2], int* sense, int* answer) {
    int step_state = 1;
    if (*method == 0) {
        *method = 1;
        step_state = 0;
    } else if (*method < 0) {
        *method = -*method;
        step_state = -1;
    }
    for (;;) {
        int step = kCancel;
        k70151(title, &step_state, axis_code, centre, axis, radii, &step);
        if (step != kDone) {
            *answer = step;
            return;
        }
        *sense = 1;
        if (*variant == 2) {
            const int asked =
                ask_sense("Towards Spine Circle*Away From Spine Circle*", sense, PastItems::step_back, "k7045");
            if (asked == kBack) {
                // Back from the sense question keeps the radii and asks for the axis again.
                step_state = 1;
                continue;
            }
            if (asked == kCancel) {
                *answer = kCancel;
                return;
            }
        }
        *answer = kDone;
        return;
    }
}

// Same retry scheme as k7044, but the axis goes to the kernel as the user gave it.
void k7045(int* mode, tag_t* surface, int* sense, int* answer) {
    const C_MSG_s title = C_MSG_title("Define Toroidal Surface");
    int variant = *mode == 0 ? 2 : 3, method = 0, axis_code = 0;
    double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, radii[2] = {1, 0.5};
    *surface = NULL_TAG;
    for (;;) {
        k7015i(&title, &variant, &method, &axis_code, centre, axis, radii, sense, answer);
        if (*answer != kDone) return;
        double at[3];
        to_kernel(centre, at);
        tag_t made = NULL_TAG;
        if (const int error = qxtosu(at, axis, to_kernel(radii[0]), to_kernel(radii[1]), &made); error != 0) {
            show_kernel_error(error);
            // Brings the radii prompt back, with the refused radii as its starting values.
            method = -method;
            continue;
        }
        *surface = made;
        return;
    }
}
