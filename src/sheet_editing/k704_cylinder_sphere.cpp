// Cylindrical and spherical surfaces: by values and an axis or a centre, or
// from a picked arc.
#include "hxcore/error.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/highlight.h"
#include "hxentity/kernel_surfaces.h"
#include "sheet_editing/k704_prompts.h"
#include "sheet_editing/k704_surfaces.h"

using namespace k704;

namespace {

// How a definition routine starts from its method code: the menu (state 0)
// for no method, straight into the method otherwise.
bool enter_method(int* method, int* step_state) {
    // A negative code comes from a caller whose kernel call failed. State -1 makes the value
    // methods ask again, just as 0 does, but without the menu.
    if (*method < 0) {
        *method = -*method;
        *step_state = -1;
        return false;
    }
    *step_state = *method > 0 ? 1 : 0;
    // True asks the caller to show the menu first.
    return *method == 0;
}

// The method menu: 1 or 2 handed back, else 3 with *method chosen.
int choose_method(C_MSG_PTR title, const char* items, int* method) {
    for (;;) {
        const C_MSG_s cue = compose(title, "Choose Definition Method");
        // A copy goes to the menu, so *method keeps its value when the user backs out or cancels.
        int chosen = *method;
        const int answer = menu(&cue, items, &chosen);
        if (answer == kBack || answer == kCancel) return answer;
        // Answers below the first item choose nothing, so the menu is shown again. From there on,
        // subtracting 4 turns answer 5 into method 1 and 6 into method 2.
        if (answer < kFirst) continue;
        *method = answer - 4;
        return kDone;
    }
}

}  // namespace

// Asks for the diameter when the state is 0 or below, then for the axis; a positive state keeps
// the diameter and starts at the axis.
void k70121(C_MSG_PTR title, int* /*variant*/, int* step_state, int* axis_code, double point[3], double axis[3],
            double* diameter, double* height, int* answer) {
    for (;;) {
        if (*step_state <= 0) {
            const C_MSG_s cue = compose(title, "Enter Parameters");
            *height = 0;
            // The item list names two values, but the count passed is 1 and only the diameter is
            // read back. The height stays 0, and k7042 does not pass it to the kernel.
            double entered[2] = {*diameter, *height};
            const int given = values(&cue, "Diameter*Height*", 1, entered);
            if (given == kBack || given == kCancel) {
                *answer = given;
                return;
            }
            if (given == kAgain) continue;
            *diameter = entered[0];
        }
        // The code is negated only when an axis is accepted, so a later visit, after Back from the
        // sense question, passes in the negated code.
        const int axis_answer = k704::axis("Define Cylindrical Axis", axis_code, point, axis);
        if (axis_answer == kBack) {
            *step_state = 0;
            continue;
        }
        if (axis_answer == kCancel) {
            *answer = kCancel;
            return;
        }
        *axis_code = -*axis_code;
        *answer = kDone;
        return;
    }
}

// Takes diameter, point and axis from one picked arc, so there is no separate axis step and the
// step state is ignored. Returning from the sense question means picking an arc again.
void k70122(C_MSG_PTR title, int* /*variant*/, int* /*step_state*/, double point[3], double axis[3],
            double* diameter, double* height, int* answer) {
    *height = 0;
    for (;;) {
        // Set on each pass, so the filter is in force again before a repeated pick.
        filter_arcs({199, 200, 201});
        const C_MSG_s cue = compose(title, "Select Arc");
        tag_t arc = NULL_TAG;
        const int picked = pick_arc(&cue, diameter, point, axis, &arc);
        if (picked == kBack || picked == kCancel) {
            *answer = picked;
            return;
        }
        if (picked != kFirst) continue;
        b601(point, axis);
        gt310(arc);
        *answer = kDone;
        return;
    }
}

// Runs method, values and sense as one loop for k7042. Back moves one step: from the sense
// question into the method, from the method's first step to the menu, from the menu out to the
// caller.
void k7012i(C_MSG_PTR title, int* variant, int* method, int* axis_code, double point[3], double axis[3],
            double* diameter, double* height, int* sense, int* answer) {
    int step_state = 0;
    bool ask_method = enter_method(method, &step_state);
    for (;;) {
        if (ask_method) {
            const int chosen = choose_method(title, "Diameter*Arc/Circle*", method);
            if (chosen != kDone) {
                *answer = chosen;
                return;
            }
            // Needed because Back from the sense question leaves the state at 1. If the user then
            // goes from the arc method through the menu to the diameter method, a state of 1 would
            // skip the diameter prompt and keep the arc's value.
            step_state = 0;
        }
        int step = kCancel;
        if (*method == 2)
            k70122(title, variant, &step_state, point, axis, diameter, height, &step);
        else
            k70121(title, variant, &step_state, axis_code, point, axis, diameter, height, &step);
        if (step == kBack) {
            ask_method = true;
            continue;
        }
        if (step != kDone) {
            *answer = step;
            return;
        }
        *sense = 1;
        // Other variants keep the sense of 1 without a question.
        if (*variant == 2) {
            const int asked = ask_sense("Towards Axis*Away From Axis*", sense, PastItems::keep_natural, "k7042");
            if (asked == kBack) {
                // The method again, its values known: the axis step.
                step_state = 1;
                // Still true if the menu was shown earlier, in which case Back would land on the
                // menu instead of the method.
                ask_method = false;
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

// Repeats the definition until the kernel makes the surface or the user leaves; *surface is set
// only on success. A *mode of 0 gives variant 2, which asks for the normal sense.
void k7042(int* mode, tag_t* surface, int* sense, int* answer) {
    const C_MSG_s title = C_MSG_title("Define Cylindrical Surface");
    int variant = *mode == 0 ? 2 : 3, method = 0, axis_code = 0;
    double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, diameter = 1, height = 0;
    *surface = NULL_TAG;
    for (;;) {
        k7012i(&title, &variant, &method, &axis_code, point, axis, &diameter, &height, sense, answer);
        if (*answer != kDone) return;
        double at[3];
        to_kernel(point, at);
        tag_t made = NULL_TAG;
        if (const int error = qxcysu(at, axis, to_kernel(diameter), &made); error != 0) {
            show_kernel_error(error);
            // The negated code sends k7012i back into the same method without its menu, with the
            // other values kept from this try.
            method = -method;
            continue;
        }
        *surface = made;
        return;
    }
}

// Asks for the diameter when the state is 0 or below, then for the centre.
void k70131(C_MSG_PTR title, int* step_state, int* point_code, double centre[3], double* diameter, int* answer) {
    for (;;) {
        if (*step_state <= 0) {
            double entered[1] = {*diameter};
            const int given = values(title, "Diameter*", 1, entered);
            if (given == kBack || given == kCancel) {
                *answer = given;
                return;
            }
            if (given == kAgain) continue;
            *diameter = entered[0];
        }
        // The centre has its own loop because the state may still be 0 or below here: repeating
        // through the outer loop would ask for the diameter again. Only Back breaks out to that
        // prompt.
        for (;;) {
            const C_MSG_s cue = C_MSG_title("Define Sphere Center");
            int option = 0, given = kCancel;
            // b401 works on a copy, so the centre changes only when an answer is accepted.
            double at[3] = {centre[0], centre[1], centre[2]};
            b401(&cue, point_code, &option, &given, at);
            if (given == kBack) {
                *step_state = 0;
                break;
            }
            if (given == kCancel) {
                *answer = kCancel;
                return;
            }
            if (given < kFirst) continue;
            for (int k = 0; k < 3; ++k) centre[k] = at[k];
            *answer = kDone;
            return;
        }
    }
}

// Takes the arc's centre and diameter as the sphere's own, which holds for an arc of a great
// circle. The step state is ignored, as there is nothing to skip.
void k70132(C_MSG_PTR title, int* /*step_state*/, double centre[3], double* diameter, int* answer) {
    for (;;) {
        filter_arcs({});
        const C_MSG_s cue = compose(title, "Select Arc of Great Circle");
        // pick_arc needs somewhere to put the normal; a sphere has no use for it.
        double normal[3];
        tag_t arc = NULL_TAG;
        const int picked = pick_arc(&cue, diameter, centre, normal, &arc);
        if (picked == kBack || picked == kCancel) {
            *answer = picked;
            return;
        }
        if (picked != kFirst) continue;
        gt310(arc);
        *answer = kDone;
        return;
    }
}

// The sphere's counterpart of k7012i, with the same step order and Back rules; a point code for
// the centre takes the place of the axis code.
void k7013i(C_MSG_PTR title, int* variant, int* method, int* point_code, double centre[3], double* diameter,
            int* sense, int* answer) {
    int step_state = 0;
    bool ask_method = enter_method(method, &step_state);
    for (;;) {
        if (ask_method) {
            const int chosen = choose_method(title, "Center, Diameter*Great Circle*", method);
            if (chosen != kDone) {
                *answer = chosen;
                return;
            }
            // Drops a state of 1 left by the sense question, so that a newly chosen method asks
            // for its diameter.
            step_state = 0;
        }
        int step = kCancel;
        if (*method == 2)
            k70132(title, &step_state, centre, diameter, &step);
        else
            k70131(title, &step_state, point_code, centre, diameter, &step);
        if (step == kBack) {
            ask_method = true;
            continue;
        }
        if (step != kDone) {
            *answer = step;
            return;
        }
        *sense = 1;
        if (*variant == 2) {
            const int asked = ask_sense("Towards Center*Away From Center*", sense, PastItems::keep_natural, "k7043");
            if (asked == kBack) {
                // Returns to the centre with the diameter kept; the great circle method picks its
                // arc again.
                step_state = 1;
                ask_method = false;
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

// Holds centre, diameter and point code across tries, so a definition the kernel refuses starts
// again from what was entered. Only the centre and diameter are converted to kernel units, into
// separate values, which leaves the originals fit for the next prompt.
void k7043(int* mode, tag_t* surface, int* sense, int* answer) {
    const C_MSG_s title = C_MSG_title("Define Spherical Surface");
    int variant = *mode == 0 ? 2 : 3, method = 0, point_code = 0;
    double centre[3] = {0, 0, 0}, diameter = 1;
    *surface = NULL_TAG;
    for (;;) {
        k7013i(&title, &variant, &method, &point_code, centre, &diameter, sense, answer);
        if (*answer != kDone) return;
        double at[3];
        to_kernel(centre, at);
        tag_t made = NULL_TAG;
        if (const int error = qxspsu(at, to_kernel(diameter), &made); error != 0) {
            show_kernel_error(error);
            // Makes k7013i repeat the same method from its first prompt instead of opening the
            // menu.
            method = -method;
            continue;
        }
        *surface = made;
        return;
    }
}
