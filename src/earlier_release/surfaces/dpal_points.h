// The rules of the alignment-point editor that need no host: where a point
// set's handle may move along its section, how a dragged or typed parameter
// is brought within them, where a set picked on one section goes on every
// section, which junctions of a section's curves are corners, and how the
// default sets share out the corners of sections that have fewer than the
// most. Parameters are those of each section's curve, [t0, t1]; handles of
// a section are listed in set order, so their parameters ascend.
#pragma once

#include <vector>

namespace dpal {

inline constexpr double kParameterTolerance = 1e-10;
inline constexpr double kTypedMargin = 0.001;     // a typed value keeps this far from a neighbour
inline constexpr double kDragStep = 0.0001;       // dragged parameters snap to multiples of it
inline constexpr int kFreeDragModifier = 4;       // the drag modifier that leaves the parameter free

// A section's curve range and the parameters of its handles in set order.
struct SectionHandles {
    double t0 = 0, t1 = 1;
    bool closed = false;
    std::vector<double> parameters;
};

// How far the handle at `position` (from 1) may move: between its
// neighbours, the range's ends standing in for missing ones. On a closed
// curve the first handle of three or more wraps across the seam (lower is
// then the last handle's parameter, upper the second's: lower > upper); a
// closed curve with fewer than three handles keeps the whole range, as
// does a position outside the section's handles.
struct Limits {
    double lower = 0, upper = 0;
    bool wrapped() const { return lower > upper; }
};
Limits parameter_limits(const SectionHandles& section, int position);

// A dragged parameter: quantised to the drag step unless the free modifier
// is held, then brought within the limits (the nearer limit, upper on a
// tie). A snapped position is never quantised.
double quantised(double t);
double within_limits(double t, const Limits& limits);

// Whether a typed parameter may stand for the handle at `position` (from 1)
// of `count`: it keeps kTypedMargin from each neighbour, and may reach the
// range's end where there is no neighbour.
bool typed_parameter_fits(double t, const SectionHandles& section, const Limits& limits, int position, int count);

// The curve parameter a percentage of the range stands for, and back.
double parameter_of_percent(const SectionHandles& section, double percent);
double percent_of_parameter(const SectionHandles& section, double t);

// Where a set picked at parameter `t` on one section goes: the 1-based
// position among the section's handles (count + 1 appends) and the
// fraction of the interval it lies in.
struct Insertion {
    int position = 1;
    double fraction = 0;
};
Insertion insertion_of(const SectionHandles& picked, double t);
// The parameter the new set's handle takes on another section: the same
// fraction of the interval at the same place.
double parameter_on_section(const SectionHandles& section, const Insertion& insertion);

// A junction of two curves is a corner when either derivative there is no
// longer than the length tolerance, or their directions differ by more than
// 0.1 degree (a reversal counts as no turn).
bool is_corner(const double end_derivative[3], const double start_derivative[3], double length_tolerance);

// A section with fewer corners than the default set count: the reference
// section's corner places (normalised arc lengths) are the slots; each of
// the section's own corners, in order, takes the nearest slot none took
// before it (a strictly nearer slot wins: the lowest on a tie). The slots
// come back ascending.
std::vector<double> slots_taking_corners(std::vector<double> slots, const std::vector<double>& corners);
// A section with at least as many corners as slots: each slot in turn takes
// the nearest corner no slot took before. Ascending.
std::vector<double> slots_taking_nearest_corners(const std::vector<double>& slots, const std::vector<double>& corners);

// The default sets of sections from their corners (normalised arc lengths
// along each section, in order): the set count is the most corners any
// section has, the first section with that many is the reference (-1 for
// none); with no corner anywhere there is no set, and when every section is
// kept out of the corner count there are two sets and no reference.
struct DefaultPlan {
    int count = 0;
    int reference = -1;
};
DefaultPlan default_plan(const std::vector<std::vector<double>>& corners, const std::vector<bool>& excluded);
// How a section places the plan's sets: at equal parameter steps (no corner
// of its own), at its corner points (as many as sets), or at normalised arc
// lengths (fewer corners than sets: the reference's corners are the slots
// its own take, see slots_taking_corners).
struct DefaultPlacement {
    enum Kind { equal_steps, corner_points, arc_lengths } kind = equal_steps;
    std::vector<double> fractions;  // arc_lengths only
};
DefaultPlacement default_placement(const DefaultPlan& plan, const std::vector<std::vector<double>>& corners,
                                   int section);
// The parameters of n points at equal steps strictly inside [t0, t1].
std::vector<double> equal_steps(double t0, double t1, int n);
// The slots of a section that joins sets which do not come from its
// defaults: the template's slots (normalised lengths) take its corners,
// each corner the nearest free slot when it has fewer corners than slots,
// else each slot the nearest free corner. Ascending.
std::vector<double> template_slots(const std::vector<double>& slots, const std::vector<double>& corners);

// What a gesture the host reports on the editor's selection context does.
enum class GestureAction {
    none,
    select,          // the last selected object becomes the current handle, its field shown
    deselect_all,    // no current handle
    preselect,       // a handle under the cursor: its set's polyline superhighlighted
    drag_start,
    drag_step,       // the current handle follows the cursor
    drag_end,
    snap_point,      // a new set at the snap point, or the current handle moved there
};
GestureAction gesture_action(int code);

}  // namespace dpal
