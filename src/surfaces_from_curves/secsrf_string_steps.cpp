// The step machine of the section surface's creation methods and each
// method's steps as data.
#include "surfaces_from_curves/secsrf_string_steps.h"

#include <algorithm>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxsteps/secsrf_steps.h"
#include "surfaces_from_curves/secsrf_bridge.h"
#include "surfaces_from_curves/secsrf_parm_steps.h"

namespace brevel::secsrf {
namespace {

// Handed to the face-set selection only; the string and spine steps pass just their cue.
constexpr const char* title = "##01Section";
constexpr const char* start_edge = "##01Section*Select start edge";
constexpr const char* start_tangent = "##01Section*Select start";
constexpr const char* end_edge = "##01Section*Select end edge";
constexpr const char* guide = "##01Section*Select guide";
constexpr const char* start_slope = "##01Section*Select start slope control";
// Replaces the table's cue for method 7 when the start string lies on a face; run_step makes that
// choice, so the table itself names only the mandatory cue.
constexpr const char* start_slope_optional =
    "##01Section*Select start slope control, enter OK to use face tangent as slope";
constexpr const char* end_slope = "##01Section*Select end slope control";
constexpr const char* first_interior = "##01Section*Select first interior";
constexpr const char* second_interior = "##01Section*Select second interior";
constexpr const char* third_interior = "##01Section*Select third interior";
constexpr const char* shoulder = "##01Section*Select shoulder";
constexpr const char* apex = "##01Section*Select apex";
constexpr const char* highlight_start = "##01Section*Select highlight start";
constexpr const char* highlight_end = "##01Section*Select hHighlight end";
constexpr const char* first_face_string = first_face_string_cue;
constexpr const char* second_face_string = second_face_string_cue;
constexpr const char* orientation = "##01Section*Select orientation curve";
constexpr const char* spine_cue = spine_step_cue;
constexpr const char* first_faces = first_faces_cue;
constexpr const char* second_faces = second_faces_cue;
constexpr const char* tangent_faces = "##01Select set of tangent faces";

using K = StepKind;
// The slot of -1 is never used as an index: slot_of sends spine kinds to cycle.spine before it
// looks at the slot.
constexpr Step spine{K::spine, spine_cue, -1};

// In these tables the row order is the order in which the user is asked, while the last number is
// the place in cycle.strings (or cycle.faces for a face set). Reordering rows changes the dialog
// only; changing a slot changes where the selection is stored.
constexpr Step m1[] = {{K::string, start_edge, 0},      {K::string, first_interior, 1}, {K::string, second_interior, 2},
                       {K::string, third_interior, 3},  {K::string, end_edge, 4},       spine};
constexpr Step m2[] = {{K::string, start_edge, 0},      {K::string, start_slope, 1},    {K::string, first_interior, 2},
                       {K::string, second_interior, 3}, {K::string, end_edge, 4},       spine};
// Asking order and slot order differ here: the shoulder is asked third but stored in slot 4, after
// the end edge (2) and end slope (3).
constexpr Step m3[] = {{K::string, start_edge, 0}, {K::string, start_slope, 1}, {K::string, shoulder, 4},
                       {K::string, end_edge, 2},   {K::string, end_slope, 3},   spine};
constexpr Step m4[] = {{K::string, start_edge, 0}, {K::string, shoulder, 3}, {K::string, end_edge, 2},
                       {K::string, apex, 1},       spine};
// A parameter step has neither cue nor slot, hence nullptr and -1; it comes last because it builds
// on the strings and spine already selected.
constexpr Step m5[] = {{K::string, start_edge, 0}, {K::string, end_edge, 2}, {K::string, apex, 1}, spine,
                       {K::rho, nullptr, -1}};
constexpr Step m6[] = {{K::string, start_edge, 0}, {K::string, start_slope, 1}, {K::string, end_edge, 2},
                       {K::string, end_slope, 3},  spine,                        {K::rho, nullptr, -1}};
constexpr Step m7[] = {{K::string, start_edge, 0}, {K::slope_or_tangent, start_slope, 1}, {K::string, end_edge, 2}, spine};
constexpr Step m8[] = {{K::string, start_edge, 0}, {K::string, first_interior, 1}, {K::string, end_edge, 2}, spine};
// Slot 0 appears twice without a clash: the face set goes to cycle.faces[0], the string on it to
// cycle.strings[0]. The shoulder takes string slot 2, since 0 and 1 belong to the two face
// strings.
constexpr Step m9[] = {{K::face_set, first_faces, 0},  {K::string, first_face_string, 0}, {K::string, shoulder, 2},
                       {K::face_set, second_faces, 1}, {K::string, second_face_string, 1}, spine};
constexpr Step m10[] = {{K::face_set, first_faces, 0},  {K::string, first_face_string, 0},
                        {K::face_set, second_faces, 1}, {K::string, second_face_string, 1},
                        spine,                          {K::rho, nullptr, -1}};
constexpr Step m11[] = {{K::string, start_edge, 0},      {K::string, start_slope, 1},   {K::string, end_edge, 2},
                        {K::string, end_slope, 3},       {K::string, highlight_start, 4}, {K::string, highlight_end, 5},
                        spine};
constexpr Step m12[] = {{K::string, start_edge, 0},      {K::string, end_edge, 2},      {K::string, apex, 1},
                        {K::string, highlight_start, 3}, {K::string, highlight_end, 4}, spine};
constexpr Step m13[] = {{K::face_set, first_faces, 0},    {K::string, first_face_string, 0},
                        {K::face_set, second_faces, 1},   {K::string, second_face_string, 1},
                        {K::string, highlight_start, 2},  {K::string, highlight_end, 3},
                        spine};
// The end edge sits in slot 1 here, not in slot 2 as in the methods that keep a slope or apex
// between the edges.
constexpr Step m14[] = {{K::string, start_edge, 0}, {K::string, end_edge, 1}, spine, {K::radius, nullptr, -1}};
constexpr Step m15[] = {{K::string, start_edge, 0}, {K::string, start_slope, 1}, {K::string, end_edge, 2},
                        {K::string, end_slope, 3},  spine};
constexpr Step m17[] = {{K::face_set, first_faces, 0}, {K::string, first_face_string, 0}, spine,
                        {K::radius_angle, nullptr, -1}};
constexpr Step m18[] = {{K::face_set, tangent_faces, 0}, {K::string, start_tangent, 0}, spine,
                        {K::linear_tangent, nullptr, -1}};
constexpr Step m19[] = {{K::face_set, tangent_faces, 0}, {K::string, start_tangent, 0}, spine,
                        {K::circular_tangent, nullptr, -1}};
constexpr Step m20[] = {{K::string, guide, 0}, {K::optional_string, orientation, 1}, spine, {K::radius, nullptr, -1}};

struct MethodSteps {
    int method;
    std::span<const Step> steps;
};
// There is no entry for 16, so steps_of(16) gives an empty span. A new method needs a row here
// besides its own table.
constexpr MethodSteps all_steps[] = {{1, m1},   {2, m2},   {3, m3},   {4, m4},   {5, m5},   {6, m6},   {7, m7},
                                     {8, m8},   {9, m9},   {10, m10}, {11, m11}, {12, m12}, {13, m13}, {14, m14},
                                     {15, m15}, {17, m17}, {18, m18}, {19, m19}, {20, m20}};

bool is_string(K kind) { return kind == K::string || kind == K::optional_string || kind == K::slope_or_tangent; }
// Relies on the order of StepKind: rho and every kind declared after it count as parameter steps,
// so a new selection kind has to be declared before rho.
bool is_parameter(K kind) { return kind >= K::rho; }
bool is_spine(K kind) { return kind == K::spine || kind == K::optional_spine; }

bool tangent_method(std::span<const Step> steps) {
    return std::any_of(steps.begin(), steps.end(),
                       [](const Step& s) { return s.kind == K::linear_tangent || s.kind == K::circular_tangent; });
}

// Call it only for string and spine kinds. A parameter step's slot of -1 would index before the
// array, and a face set's slot would pick an unrelated string.
CMP_profile_s* slot_of(Cycle& cycle, const Step& step) {
    return is_spine(step.kind) ? &cycle.spine : &cycle.strings[step.slot];
}

// Unhighlights a face set's faces, gives the array back and empties it.
void release_faces(Cycle& cycle, int set) {
    // The faces are unhighlighted while the array still exists. Null and a count of 0 afterwards
    // let the loops over the face sets pass over this one.
    for (int i = 0; i < cycle.face_count[set]; ++i) DSS_HILT_unhighlight_object(cycle.faces[set][i]);
    SM_free(cycle.faces[set]);
    cycle.faces[set] = nullptr;
    cycle.face_count[set] = 0;
}

// Touches the display only: the arrays and counts stay in the cycle, unlike in release_faces.
void unhighlight_faces(Cycle& cycle) {
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < cycle.face_count[set]; ++i) DSS_HILT_unhighlight_object(cycle.faces[set][i]);
}

// Every string slot of the method and the spine, unselected (the user left)
// or only unhighlighted (the selections stay for the creation).
void let_go_of_strings(Cycle& cycle, std::span<const Step> steps, bool unselect) {
    for (const Step& s : steps)
        if (is_string(s.kind) || is_spine(s.kind))
            unselect ? SECSRF_unselect_profile(slot_of(cycle, s)) : SECSRF_unhilite_profile(slot_of(cycle, s));
}

// Method 7: whether the start string's edges lie on a face, so that the
// face tangent may stand for the start slope.
bool start_on_face(Cycle& cycle) {
    // Builds a temporary profile from string slot 0 just for the test; it is deleted on the one
    // path that follows a successful build, whatever the check answers. No profile, a failed check
    // or no face found all mean that the slope must be selected.
    CM_profile* start = CMP_set_cm_from_cmp(&cycle.strings[0], 0, 0, nullptr, distance_tolerance(), 1);
    if (start == nullptr) return false;
    tag_t face = NULL_TAG;
    const int status = SECSRF_ck_edge_in_profile(start, 1, &face);
    CMP_delete_profile(1, nullptr, start);
    return status == 0 && face != NULL_TAG;
}

// These steps return nothing; they report through cycle.response, which the walk reads afterwards.
void run_parameter_step(Cycle& cycle, const Step& step) {
    switch (step.kind) {
        case K::rho: return ask_rho_data(cycle);
        case K::radius: return ask_radius_data(cycle);
        case K::radius_angle: return ask_radius_angle_options(cycle);
        case K::linear_tangent: return ask_linear_tangent_options(cycle);
        case K::circular_tangent: return ask_circular_tangent_options(cycle);
        case K::sweeper_pivot: return ask_sweeper_pivot_step(cycle, step.slot);
        default: return;
    }
}

// Runs one step; a step the host fails answers its error code.
int run_step(Cycle& cycle, const Step& step) {
    // A reference, so the selection calls write the user's answer straight into the cycle.
    int& response = cycle.response;
    switch (step.kind) {
        case K::string:
            return SECSRF_get_profile(step.cue, 0, nullptr, slot_of(cycle, step), &response);
        case K::optional_string:
            return SECSRF_get_opt_profile(step.cue, 0, nullptr, slot_of(cycle, step), &response);
        case K::slope_or_tangent:
            // Tested each time the step runs, so going back and picking another start string can
            // turn the slope from optional to mandatory or the reverse.
            if (start_on_face(cycle))
                return SECSRF_get_opt_profile(start_slope_optional, 0, nullptr, slot_of(cycle, step), &response);
            return SECSRF_get_profile(step.cue, 0, nullptr, slot_of(cycle, step), &response);
        case K::face_set:
            return SECSRF_get_face_wall(step.cue, nullptr, &cycle.faces[step.slot], &cycle.face_count[step.slot],
                                        title, &response);
        case K::spine:
            return SECSRF_get_profile(step.cue, 1, nullptr, &cycle.spine, &response);
        case K::optional_spine:
            return SECSRF_get_opt_profile(step.cue, 1, nullptr, &cycle.spine, &response);
        default:
            run_parameter_step(cycle, step);
            return 0;
    }
}

// Takes back what the step had selected, so that it asks again.
void undo_step(Cycle& cycle, const Step& step) {
    // Parameter steps fall through both branches, as they hold no selection to take back.
    if (step.kind == K::face_set)
        release_faces(cycle, step.slot);
    else if (is_string(step.kind) || is_spine(step.kind))
        SECSRF_unselect_profile(slot_of(cycle, step));
}

// Walks the table with one index: OK moves it forward, Back moves it back and clears the step it
// lands on, anything else leaves. It answers 0 on every path, so callers have to read
// cycle.response for the outcome.
int walk_steps(Cycle& cycle, std::span<const Step> steps, std::size_t first) {
    // Only a fresh start empties the cycle; a later start relies on what the earlier steps stored.
    // The face pointers are overwritten, not freed, so arrays the cycle still owns must be dealt
    // with before a start at step 0.
    if (first == 0) {
        for (const Step& s : steps)
            if (is_string(s.kind)) CMP_reset_cmp_profile(slot_of(cycle, s));
        CMP_reset_cmp_profile(&cycle.spine);
        for (int set = 0; set < 2; ++set) cycle.faces[set] = nullptr, cycle.face_count[set] = 0;
    }
    // Done for a later start too, so a method with a rho step (5, 6 and 10) enters the walk with
    // rho_method 1 each time.
    if (std::any_of(steps.begin(), steps.end(), [](const Step& s) { return s.kind == K::rho; })) cycle.rho_method = 1;
    const bool shows_spine_direction = tangent_method(steps);
    // Covers an empty table: the loop does not run and the method ends as accepted.
    cycle.response = response_ok;

    std::size_t i = first;
    while (i < steps.size()) {
        const Step& step = steps[i];
        // A step the host fails ends the method as a Cancel would.
        if (run_step(cycle, step) != 0) cycle.response = response_cancel;
        const int response = cycle.response;
        if (response == response_ok) {
            // Methods 18 and 19 show the spine's direction as soon as the spine is accepted, so it
            // is visible during the parameter step that follows.
            if (is_spine(step.kind) && shows_spine_direction) SECSRF_display_profile_dir(&cycle.spine, nullptr, 1);
            ++i;
            continue;
        }
        // Has to precede undo_step and let_go_of_strings, because the call still needs the
        // selected spine that these unselect.
        if (is_parameter(step.kind) && shows_spine_direction) SECSRF_display_profile_dir(&cycle.spine, nullptr, -1);
        // In method 5, Back at the rho step (index 4) goes to index 3, unselects the spine and
        // asks for it again. The walk may pass below `first` this way, down to step 0.
        if (response == response_back && i > 0) {
            --i;
            undo_step(cycle, steps[i]);
            continue;
        }
        // Back at the first step or Cancel anywhere: the user leaves the method.
        let_go_of_strings(cycle, steps, true);
        unhighlight_faces(cycle);
        // Set last from the saved answer; any response other than OK or Back, a failed step
        // included, leaves as Cancel.
        cycle.response = response == response_back ? response_back : response_cancel;
        return 0;
    }
    // Accepted: only the highlighting goes, since the creation still reads the selected strings
    // and faces.
    let_go_of_strings(cycle, steps, false);
    unhighlight_faces(cycle);
    cycle.response = response_ok;
    return 0;
}

}  // namespace

// The step machine; a host exception from a step lets go of the method's
// selections before it leaves.
int run_steps(Cycle& cycle, std::span<const Step> steps, std::size_t first) {
    try {
        return walk_steps(cycle, steps, first);
    } catch (...) {
        // The cleanup calls the host as well and may throw in turn. Catching that here and logging
        // it lets the bare throw below pass on the step's own exception, not the cleanup's.
        try {
            let_go_of_strings(cycle, steps, true);
            unhighlight_faces(cycle);
        } catch (...) {
            log_dropped_host_error();
        }
        throw;
    }
}

// Gives callers outside the walk the same cleanup. The face arrays stay allocated in the cycle
// even when `unselect` is true.
void let_go_of_selections(Cycle& cycle, std::span<const Step> steps, bool unselect) {
    let_go_of_strings(cycle, steps, unselect);
    unhighlight_faces(cycle);
}

// The span points into the constant tables above, so it stays valid for the whole run; an unknown
// number gives an empty one.
std::span<const Step> steps_of(int method) {
    for (const MethodSteps& m : all_steps)
        if (m.method == method) return m.steps;
    return {};
}

// The generated functions leave `first` at its default of 0, so each call starts with empty slots.
// The number ties the name to its table row; a wrong one would compile and silently run another
// method's steps.
#define SECSRF_STEP_FUNCTION(name, method) \
    int name(Cycle& cycle) { return run_steps(cycle, steps_of(method)); }
SECSRF_STEP_FUNCTION(five_points, 1)
SECSRF_STEP_FUNCTION(four_points_slope, 2)
SECSRF_STEP_FUNCTION(three_points_two_slope, 3)
SECSRF_STEP_FUNCTION(three_points_apex, 4)
SECSRF_STEP_FUNCTION(two_points_apex_rho, 5)
SECSRF_STEP_FUNCTION(two_points_two_slope_rho, 6)
SECSRF_STEP_FUNCTION(two_points_slope_arc, 7)
SECSRF_STEP_FUNCTION(three_points_arc, 8)
SECSRF_STEP_FUNCTION(three_points_fillet, 9)
SECSRF_STEP_FUNCTION(two_points_rho_fillet, 10)
SECSRF_STEP_FUNCTION(two_points_two_slope_highlight, 11)
SECSRF_STEP_FUNCTION(two_points_apex_highlight, 12)
SECSRF_STEP_FUNCTION(two_points_highlight_fillet, 13)
SECSRF_STEP_FUNCTION(two_points_radius, 14)
SECSRF_STEP_FUNCTION(two_points_two_slope_cubic, 15)
SECSRF_STEP_FUNCTION(point_radius_angle_arc, 17)
SECSRF_STEP_FUNCTION(linear_tangent, 18)
SECSRF_STEP_FUNCTION(circular_tangent, 19)
SECSRF_STEP_FUNCTION(full_circle, 20)
#undef SECSRF_STEP_FUNCTION

}  // namespace brevel::secsrf
