// The string, face-set and spine steps of the section surface's creation
// methods: one step machine walks each method's table of steps, lets the
// user go back one step at a time and ends with the method's parameter step.
#pragma once

#include <span>

#include "surfaces_from_curves/secsrf_cycle.h"

namespace brevel::secsrf {

enum class StepKind {
    string,           // SECSRF_get_profile into the slot
    optional_string,  // SECSRF_get_opt_profile into the slot
    slope_or_tangent, // method 7's start slope: optional when the start string lies on a face
    face_set,         // SECSRF_get_face_wall into face set `slot` (0 or 1)
    spine,
    optional_spine,   // a spine the user may skip with OK
    rho,              // the parameter steps
    sweeper_pivot,    // the clay sweeper's pivot on its shape string (slot)
    radius,
    radius_angle,
    linear_tangent,
    circular_tangent,
};

// Cues of the face-set steps and their strings, shared by the methods' steps.
inline constexpr const char* first_faces_cue = "##01Select first set of faces";
inline constexpr const char* second_faces_cue = "##01Select second set of faces";
inline constexpr const char* first_face_string_cue = "##01Section*Select string on first set of faces";
inline constexpr const char* second_face_string_cue = "##01Section*Select string on second set of faces";
inline constexpr const char* spine_step_cue = "##01Section*Select spine";

struct Step {
    StepKind kind;
    const char* cue;
    int slot;  // string slot, or face set
};

// The steps of a method 1..15 or 17..20 in order; empty for another number.
std::span<const Step> steps_of(int method);

// Runs the steps into the cycle from step `first` on and sets
// cycle.response: 3 when all are done (strings then unhighlighted, the
// selections kept), 1 for Back at step 0 and 2 for Cancel (every selection
// of the steps let go). From step 0 the slots, the spine and the face sets
// start empty; from a later step what the earlier ones selected stays. A
// host exception lets go of the selections before it leaves. Answers 0.
int run_steps(Cycle& cycle, std::span<const Step> steps, std::size_t first = 0);
// The steps' string slots and spine unselected (or only unhighlighted) and
// the face sets unhighlighted.
void let_go_of_selections(Cycle& cycle, std::span<const Step> steps, bool unselect);

// The step functions of the creation methods (each runs its method's steps
// into the cycle and answers 0).
int five_points(Cycle& cycle);
int four_points_slope(Cycle& cycle);
int three_points_two_slope(Cycle& cycle);
int three_points_apex(Cycle& cycle);
int two_points_apex_rho(Cycle& cycle);
int two_points_two_slope_rho(Cycle& cycle);
int two_points_slope_arc(Cycle& cycle);
int three_points_arc(Cycle& cycle);
int three_points_fillet(Cycle& cycle);
int two_points_rho_fillet(Cycle& cycle);
int two_points_two_slope_highlight(Cycle& cycle);
int two_points_apex_highlight(Cycle& cycle);
int two_points_highlight_fillet(Cycle& cycle);
int two_points_radius(Cycle& cycle);
int two_points_two_slope_cubic(Cycle& cycle);
int point_radius_angle_arc(Cycle& cycle);
int linear_tangent(Cycle& cycle);
int circular_tangent(Cycle& cycle);
int full_circle(Cycle& cycle);

}  // namespace brevel::secsrf
