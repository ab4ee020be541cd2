// The host-free rules of the alignment-point editor: limits, dragged and
// typed parameters, where a new set goes, corners and their slots.
#include "earlier_release/surfaces/dpal_points.h"

#include <algorithm>
#include <cmath>

namespace dpal {

namespace {

constexpr double kPi = 3.14159265358979323846;

double length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The nearest of `candidates` not yet taken, searched from a distance of
// 1.0 (normalised lengths); -1 for none. A strictly nearer one wins.
int nearest_free(double place, const std::vector<double>& candidates, const std::vector<bool>& taken) {
    int best = -1;
    // A candidate has to be nearer than this to be found at all, and of two at the same distance
    // the one with the lower index stays.
    double best_distance = 1.0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (taken[i]) continue;
        const double d = std::fabs(candidates[i] - place);
        if (d < best_distance) {
            best = static_cast<int>(i);
            best_distance = d;
        }
    }
    return best;
}

}  // namespace

Limits parameter_limits(const SectionHandles& section, int position) {
    Limits limits{section.t0, section.t1};
    const int count = static_cast<int>(section.parameters.size());
    // With fewer than three handles on a closed section there are no two distinct neighbours to
    // stay between, so the whole range is open.
    if (section.closed && count < 3) return limits;
    // Also covers position 0, which position_of gives for a handle that is not in the list.
    if (position < 1 || position > count) return limits;
    const auto at = [&](int p) { return section.parameters[static_cast<std::size_t>(p - 1)]; };
    // The first handle of a closed section lies between the last and the second across the seam,
    // so lower may exceed upper: handles at 0.1, 0.4 and 0.8 give lower 0.8 and upper 0.4.
    if (section.closed && position == 1) return {at(count), at(2)};
    if (position > 1) limits.lower = at(position - 1);
    if (position < count) limits.upper = at(position + 1);
    return limits;
}

double quantised(double t) { return std::trunc(t * 10000.0 + 0.5) * kDragStep; }

// A value within the tolerance comes back unchanged, which move_current relies on to see whether
// it was limited. Wrapped limits accept both outer parts: with lower 0.8 and upper 0.4, 0.9 and
// 0.2 pass, while 0.5 goes to 0.4, the nearer end.
double within_limits(double t, const Limits& limits) {
    if (!limits.wrapped()) {
        if (limits.lower - kParameterTolerance <= t && t <= limits.upper + kParameterTolerance) return t;
    } else if (t >= limits.lower - kParameterTolerance || t <= limits.upper + kParameterTolerance) {
        return t;
    }
    return std::fabs(t - limits.lower) < std::fabs(t - limits.upper) ? limits.lower : limits.upper;
}

bool typed_parameter_fits(double t, const SectionHandles& section, const Limits& limits, int position, int count) {
    // Wrapped limits leave two pieces, from the lower limit up to t1 and from t0 up to the upper
    // limit. Of the two range ends only t1 is accepted, not t0.
    if (section.closed && limits.lower - kParameterTolerance > limits.upper)
        return (limits.lower + kTypedMargin < t && t < section.t1 + kParameterTolerance) ||
               (section.t0 + kParameterTolerance < t && t < limits.upper - kTypedMargin);
    // The typed margin keeps a handle clear of its neighbours. The first handle has none below it
    // and may sit on its lower limit; the last may likewise sit on its upper one.
    if (position == 1) return limits.lower - kParameterTolerance < t && t < limits.upper - kTypedMargin;
    if (position == count) return limits.lower + kTypedMargin < t && t < limits.upper + kParameterTolerance;
    return limits.lower + kTypedMargin < t && t < limits.upper - kTypedMargin;
}

double parameter_of_percent(const SectionHandles& section, double percent) {
    // On a range from 2 to 6, 25 percent is 2 + 0.25 * 4 = 3.
    return section.t0 + percent / 100.0 * (section.t1 - section.t0);
}

double percent_of_parameter(const SectionHandles& section, double t) {
    const double range = section.t1 - section.t0;
    // An empty range would divide by zero, so it reads as 0 percent.
    return range == 0 ? 0 : (t - section.t0) / range * 100.0;
}

Insertion insertion_of(const SectionHandles& picked, double t) {
    const std::vector<double>& h = picked.parameters;
    const int a = static_cast<int>(h.size());
    // Two handles at the same parameter leave a gap of no width; the fraction is then 0 instead of
    // a division by zero.
    const auto fraction = [](double v, double lo, double hi) { return hi == lo ? 0.0 : (v - lo) / (hi - lo); };
    const auto append = [&](double from) { return Insertion{a + 1, fraction(t, from, picked.t1)}; };
    if (a == 0) return append(picked.t0);
    // Looks for the first gap that holds t, widened by the tolerance, so a pick on a handle
    // between two gaps counts for the earlier one.
    for (int d = 1; d < a; ++d)
        if (h[d - 1] - kParameterTolerance < t && t < h[d] + kParameterTolerance)
            return {d + 1, fraction(t, h[d - 1], h[d])};
    if (h[0] - kParameterTolerance > t) return {1, fraction(t, picked.t0, h[0])};
    // Past the last handle the gap runs to the end of the range: with handles at 0.2 and 0.6 on 0
    // to 1, a pick at 0.8 is position 3, fraction 0.5.
    return append(h[static_cast<std::size_t>(a - 1)]);
}

// The counterpart of insertion_of: finds the same gap in this section's list and goes the same
// fraction into it. A section without handles uses its whole range, and a position beyond its list
// means the gap after its last handle.
double parameter_on_section(const SectionHandles& section, const Insertion& insertion) {
    const std::vector<double>& h = section.parameters;
    const int a = static_cast<int>(h.size());
    double lo = section.t0, hi = section.t1;
    if (a > 0) {
        if (insertion.position <= 1) {
            hi = h[0];
        } else if (insertion.position > a) {
            lo = h[static_cast<std::size_t>(a - 1)];
        } else {
            lo = h[static_cast<std::size_t>(insertion.position - 2)];
            hi = h[static_cast<std::size_t>(insertion.position - 1)];
        }
    }
    return lo + insertion.fraction * (hi - lo);
}

bool is_corner(const double end_derivative[3], const double start_derivative[3], double length_tolerance) {
    const double a = length(end_derivative), b = length(start_derivative);
    // A derivative this short has no usable direction, so the place counts as a corner; this also
    // keeps the division below away from zero.
    if (a <= length_tolerance || b <= length_tolerance) return true;
    const double cosine = (end_derivative[0] * start_derivative[0] + end_derivative[1] * start_derivative[1] +
                           end_derivative[2] * start_derivative[2]) /
                          (a * b);
    // The directions may differ by a tenth of a degree before it is a corner. The absolute cosine
    // makes exactly opposite directions count as smooth too.
    return std::fabs(std::fabs(cosine) - 1.0) > 1.0 - std::cos(0.1 * kPi / 180.0);
}

std::vector<double> slots_taking_corners(std::vector<double> slots, const std::vector<double>& corners) {
    std::vector<bool> taken(slots.size(), false);
    for (double corner : corners) {
        const int slot = nearest_free(corner, slots, taken);
        if (slot < 0) continue;
        slots[static_cast<std::size_t>(slot)] = corner;
        taken[static_cast<std::size_t>(slot)] = true;
    }
    // A corner can land on the other side of a neighbouring slot, so the order is restored here.
    std::sort(slots.begin(), slots.end());
    return slots;
}

// Here the slots choose: a slot at 0.5 with corners at 0.1, 0.45 and 0.9 moves to 0.45. A slot
// that finds no corner keeps its place, and corners left over are unused.
std::vector<double> slots_taking_nearest_corners(const std::vector<double>& slots, const std::vector<double>& corners) {
    std::vector<bool> taken(corners.size(), false);
    std::vector<double> placed = slots;
    for (std::size_t s = 0; s < slots.size(); ++s) {
        const int corner = nearest_free(slots[s], corners, taken);
        if (corner < 0) continue;
        placed[s] = corners[static_cast<std::size_t>(corner)];
        taken[static_cast<std::size_t>(corner)] = true;
    }
    std::sort(placed.begin(), placed.end());
    return placed;
}

DefaultPlan default_plan(const std::vector<std::vector<double>>& corners, const std::vector<bool>& excluded) {
    DefaultPlan plan;
    const bool all_excluded =
        !excluded.empty() && std::all_of(excluded.begin(), excluded.end(), [](bool e) { return e; });
    if (all_excluded) return {2, -1};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // An excluded section counts as having no corners. A section beyond the end of the
        // excluded list is not excluded.
        const int count = i < excluded.size() && excluded[i] ? 0 : static_cast<int>(corners[i].size());
        // Strictly more corners are needed to take over, so among equal sections the earliest
        // stays the reference.
        if (count > plan.count) plan = {count, static_cast<int>(i)};
    }
    return plan;
}

DefaultPlacement default_placement(const DefaultPlan& plan, const std::vector<std::vector<double>>& corners,
                                   int section) {
    DefaultPlacement out;
    const std::vector<double>& own = corners[static_cast<std::size_t>(section)];
    if (own.empty() || plan.reference < 0) return out;
    // As many corners as planned points: each point can sit on a corner. Otherwise the reference
    // section's corners serve as slots, and this section's own corners replace the nearest ones.
    if (static_cast<int>(own.size()) == plan.count) {
        out.kind = DefaultPlacement::corner_points;
        return out;
    }
    out.kind = DefaultPlacement::arc_lengths;
    out.fractions = slots_taking_corners(corners[static_cast<std::size_t>(plan.reference)], own);
    return out;
}

std::vector<double> equal_steps(double t0, double t1, int n) {
    std::vector<double> out;
    // The ends are left out: three steps on 0 to 1 give 0.25, 0.5 and 0.75. For n below 1 the
    // result is empty.
    for (int j = 1; j <= n; ++j) out.push_back(t0 + j * (t1 - t0) / (n + 1));
    return out;
}

std::vector<double> template_slots(const std::vector<double>& slots, const std::vector<double>& corners) {
    // The shorter list does the choosing, so that its members get first call on the nearest
    // partners; with equal lengths the slots choose.
    if (corners.size() < slots.size()) return slots_taking_corners(slots, corners);
    return slots_taking_nearest_corners(slots, corners);
}

GestureAction gesture_action(int code) {
    struct Row {
        int code;
        GestureAction action;
    };
    static constexpr Row kGestures[] = {
        {1, GestureAction::select},      {3, GestureAction::deselect_all}, {13, GestureAction::preselect},
        {14, GestureAction::preselect},  {16, GestureAction::drag_start},  {17, GestureAction::drag_step},
        {21, GestureAction::drag_end},   {32, GestureAction::drag_end},    {30, GestureAction::snap_point},
        {31, GestureAction::snap_point},
    };
    for (const Row& row : kGestures)
        if (row.code == code) return row.action;
    // A code that is not in the table maps to none, which DPAL__gesture_cb ignores.
    return GestureAction::none;
}

}  // namespace dpal
